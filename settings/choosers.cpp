#include "settings/choosers.h"

#include "platform/api/color_dialog.h"
#include "platform/x11/owned_windows.h"
#include "platform/api/ui_scale.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIconEngine>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

namespace {

std::unique_ptr<Choosers>& Installed()
{
    static std::unique_ptr<Choosers> choosers = std::make_unique<SystemChoosers>();
    return choosers;
}

// The file dialog's size at 96 dpi: wide enough for a file's name, size, type
// and date side by side. Its views ask for a fixed size in pixels whatever the
// dpi, so at a larger scale the dialog would open smaller than in proportion;
// it opens at this size at the desktop's scale (within the screen) instead.
constexpr QSize kFileDialogSizeAt96(800, 440);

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

// Keeps the texts of a file dialog's side bar and file list whole. The dialog
// sizes them in pixels once (the columns by its font, or as the user's Qt
// settings saved them, at whatever dpi that was), so a text longer than
// Qt's guess, or any text at a larger scale than the one saved, is cut off.
// Whenever the list is laid out anew (a folder listed, the view resized), the
// side bar is made as wide as its places need, the size, type and date
// columns as wide as their contents, and the name column takes the rest, at
// least as much as the names need (then the list scrolls sideways).
class TextKeeper final : public QObject
{
public:
    TextKeeper(QFileDialog& dialog, QTreeView& list, QSplitter& splitter, QAbstractItemView& sideBar)
        : QObject(&dialog), list_(list), splitter_(splitter), sideBar_(sideBar)
    {
        list.header()->setStretchLastSection(false);
        list.viewport()->installEventFilter(this);
        if (auto* const model = dialog.findChild<QFileSystemModel*>())
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] { Fit(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        FitSideBar();
        FitColumns();
    }

    void FitSideBar()
    {
        QList<int> sizes = splitter_.sizes();
        const int needed =
            sideBar_.sizeHintForColumn(0) + 2 * sideBar_.frameWidth() +
            (sideBar_.verticalScrollBar()->isVisible() ? sideBar_.verticalScrollBar()->width() : 0);
        const int index = splitter_.indexOf(&sideBar_);
        if (index < 0 || sizes.size() < 2 || sizes[index] >= needed)
            return;
        const int other = index == 0 ? 1 : 0;
        sizes[other] = std::max(0, sizes[other] - (needed - sizes[index]));
        sizes[index] = needed;
        splitter_.setSizes(sizes);
    }

    void FitColumns()
    {
        QHeaderView& header = *list_.header();
        int others = 0;
        for (int column = 1; column < header.count(); ++column) {
            if (header.isSectionHidden(column))
                continue;
            list_.resizeColumnToContents(column);
            others += header.sectionSize(column);
        }
        // (QTreeView keeps its own overload protected; the view's is public.)
        const int names = std::max(static_cast<const QAbstractItemView&>(list_).sizeHintForColumn(0),
                                   header.sectionSizeHint(0));
        header.resizeSection(0, std::max(names, list_.viewport()->width() - others));
    }

    QTreeView& list_;
    QSplitter& splitter_;
    QAbstractItemView& sideBar_;
};

// A file dialog at the desktop's scale.
void FitToScale(QFileDialog& dialog)
{
    dialog.setIconProvider(&(new IconProviderHolder(&dialog))->provider);
    auto* const list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* const splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* const sideBar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (list && splitter && sideBar)
        new TextKeeper(dialog, *list, *splitter, *sideBar); // owned by the dialog, as its child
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
