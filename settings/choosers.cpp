#include "settings/choosers.h"

#include "platform/color_dialog.h"
#include "platform/owned_windows.h"
#include "platform/ui_scale.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QScreen>
#include <QStringList>

namespace {

std::unique_ptr<Choosers>& Installed()
{
    static std::unique_ptr<Choosers> choosers = std::make_unique<SystemChoosers>();
    return choosers;
}

// The size Qt gives its file dialog at 96 dpi. Its views ask for a fixed
// size in pixels whatever the dpi, so at a larger scale the dialog would open
// smaller than in proportion; it opens at this size at the desktop's scale
// (within the screen) instead.
constexpr QSize kFileDialogSizeAt96(624, 412);

// An icon that fills every size it is drawn at: where the icon it wraps has
// no drawing that large (the style's and the theme's icons often stop at 16
// or 32 pixels), its largest smaller one is resampled smoothly, when drawn
// (on the GUI thread; the file system model makes its icons on a thread of its own).
class GrowingIconEngine final : public QIconEngine
{
public:
    explicit GrowingIconEngine(QIcon icon) : icon_(std::move(icon)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap pixmap = icon_.pixmap(size, mode, state);
        if (pixmap.isNull() || pixmap.size() == size)
            return pixmap;
        return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new GrowingIconEngine(icon_); }

private:
    QIcon icon_;
};

// The file system's icons, each filling the icon size of the view that shows
// it: the views' icon sizes follow the desktop's scale, the icons would not.
class GrowingIconProvider final : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return Growing(QFileIconProvider::icon(type)); }
    QIcon icon(const QFileInfo& info) const override { return Growing(QFileIconProvider::icon(info)); }

private:
    static QIcon Growing(QIcon icon)
    {
        return icon.isNull() ? icon : QIcon(new GrowingIconEngine(std::move(icon)));
    }
};

// A provider that lives as long as the dialog it serves (a child made after
// the dialog's own, so destroyed after its file system model).
class IconProviderHolder final : public QObject
{
public:
    using QObject::QObject;
    GrowingIconProvider provider;
};

// A file dialog at the desktop's scale.
void FitToScale(QFileDialog& dialog)
{
    dialog.setIconProvider(&(new IconProviderHolder(&dialog))->provider);
    QSize size = platform::Scaled(kFileDialogSizeAt96);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

// The file or folder chosen in the dialog, run modally to parent's window.
std::optional<QString> Chosen(QFileDialog& dialog, QWidget* parent)
{
    FitToScale(dialog);
    if (platform::RunModal(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtNameFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> SystemChoosers::ChooseFile(QWidget* parent, const FileChooserRequest& request)
{
    QFileDialog dialog(nullptr, request.title, request.initialFolder, QtNameFilter(request.filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.defaultExtension);
    return Chosen(dialog, parent);
}

std::optional<QString> SystemChoosers::ChooseFolder(QWidget* parent, const QString& title,
                                                    const QString& startFolder)
{
    QFileDialog dialog(nullptr, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Chosen(dialog, parent);
}

std::optional<platform::COLORREF> SystemChoosers::ChooseColor(QWidget* parent, platform::COLORREF initial)
{
    platform::CColorDialog dialog(initial);
    if (platform::RunModal(dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetColor();
}

std::optional<QString> RecordingChoosers::ChooseFile(QWidget*, const FileChooserRequest& request)
{
    files.push_back(request);
    return fileAnswer;
}

std::optional<QString> RecordingChoosers::ChooseFolder(QWidget*, const QString& title,
                                                       const QString& startFolder)
{
    folders.push_back({title, startFolder});
    return folderAnswer;
}

std::optional<platform::COLORREF> RecordingChoosers::ChooseColor(QWidget*, platform::COLORREF initial)
{
    colors.push_back(initial);
    return colorAnswer;
}

Choosers& PageChoosers()
{
    return *Installed();
}

std::unique_ptr<Choosers> SetPageChoosers(std::unique_ptr<Choosers> choosers)
{
    std::unique_ptr<Choosers> previous = std::move(Installed());
    Installed() = choosers ? std::move(choosers) : std::make_unique<SystemChoosers>();
    return previous;
}

ScopedRecordingChoosers::ScopedRecordingChoosers()
{
    auto recorder = std::make_unique<RecordingChoosers>();
    recorder_ = recorder.get();
    previous_ = SetPageChoosers(std::move(recorder));
}

ScopedRecordingChoosers::~ScopedRecordingChoosers()
{
    SetPageChoosers(std::move(previous_));
}
