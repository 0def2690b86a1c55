// Benchmarks of the settings dialog: opening it with the launcher's pages and
// painting it, then visiting each page in turn (made on its first visit, as
// the dialog makes them); and switching between pages already made, each
// painted. Run on a desktop at 96 dpi and at 200 % (Xft.dpi 192, or
// QT_FONT_DPI=192) to compare the costs at scale 1 and 2.
#include "platform/api/ui_scale.h"
#include "settings/settings_dialog.h"
#include "settings/settings_pages.h"

#include <QPixmap>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<CSettingsDialog> OpenDialog()
{
    auto dialog = std::make_unique<CSettingsDialog>();
    AddSettingsPages(*dialog);
    dialog->SetTreeImageList(LoadImageList("TREE_ITEM_IMAGE", 16, 0x000000));
    dialog->SetTitle("LMD Settings");
    dialog->SetLogoText("LMD");
    dialog->show();
    return dialog;
}

// Shows page i as a click on its tree item does, and paints the dialog.
void ShowPage(CSettingsDialog& dialog, int i)
{
    QTreeWidget* tree = dialog.Tree();
    tree->setCurrentItem(tree->topLevelItem(i));
    benchmark::DoNotOptimize(dialog.grab());
}

void SetScaleCounter(benchmark::State& state)
{
    state.counters["scale"] = platform::UiScale();
}

// BM_SettingsOpenAndVisitEveryPage: the dialog opened and painted, then each of
// its seven pages made, shown and painted, and the dialog closed.
void BM_SettingsOpenAndVisitEveryPage(benchmark::State& state)
{
    for (auto _ : state) {
        auto dialog = OpenDialog();
        benchmark::DoNotOptimize(dialog->grab());
        for (int i = 1; i < dialog->PageCount(); ++i)
            ShowPage(*dialog, i);
        dialog->reject();
    }
    SetScaleCounter(state);
}
BENCHMARK(BM_SettingsOpenAndVisitEveryPage)->Unit(benchmark::kMillisecond);

// BM_SettingsSwitchPage: one switch to the next page, every page made already,
// and the dialog painted.
void BM_SettingsSwitchPage(benchmark::State& state)
{
    auto dialog = OpenDialog();
    for (int i = 0; i < dialog->PageCount(); ++i)
        ShowPage(*dialog, i);
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % dialog->PageCount();
        ShowPage(*dialog, page);
    }
    dialog->reject();
    SetScaleCounter(state);
}
BENCHMARK(BM_SettingsSwitchPage)->Unit(benchmark::kMillisecond);

} // namespace
