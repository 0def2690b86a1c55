/*
 * Builds the settings dialog from its template, puts the page tree and caption bar in place of
 * their template entries, and hides the page-area marker and Apply. AddPage registers page
 * factories; the first show turns them into tree items, and a page is made only when its item
 * first becomes current. OnSelChanged then hides the previous page and shows the new one. The
 * first setVisible(true) runs the one-time setup; accept runs the data exchange of every page that
 * was made, and both accept and reject destroy the pages and keep the current index for the next
 * opening.
 */
#include "settings/settings_dialog.h"

#include "platform/api/ui_scale.h"
#include "settings/prefs_static.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using namespace platform;

namespace {

constexpr QSize kTreeImageSize(16, 16);
constexpr int kPageInset = 2;

} // namespace

// The left and right edges of each slice are scaled from 96-dpi positions separately, so
// neighbouring slices meet without gaps or overlap even when scaled widths round differently. A
// slice whose width differs from Scaled(cx) is stretched to it. The loop ends once a slice's right
// edge would pass the strip, so a trailing part narrower than cx yields no image.
ImageList LoadImageList(const ResourceId& bitmap, int cx, COLORREF mask)
{
    const QImage strip = LoadScaledKeyedBitmap(bitmap, ToPixel(mask));
    ImageList images;
    if (strip.isNull() || cx <= 0)
        return images;
    // Image i spans 96-dpi pixels i * cx to (i + 1) * cx of the strip.
    const QSize size(Scaled(cx), strip.height());
    for (int left96 = 0; Scaled(left96 + cx) <= strip.width(); left96 += cx) {
        const QImage image =
            strip.copy(Scaled(left96), 0, Scaled(left96 + cx) - Scaled(left96), strip.height());
        images.emplace_back(QPixmap::fromImage(
            image.size() == size ? image
                                 : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    return images;
}

// Built on the first call and kept for the program's life. The constructor replaces the two Custom
// entries with real widgets, and the frame entry only gives the page area's position.
const DialogTemplate& CSettingsDialog::Template()
{
    static const DialogTemplate dialog{
        QStringLiteral("Dialog"),
        {351, 212},
        {
            {IDC_PAGE_TREE, ControlKind::Custom, {7, 7, 70, 180}, WS_TABSTOP, {}},
            {IDC_CAPTION_BAR, ControlKind::Custom, {80, 7, 259, 16}, 0, {}},
            {IDC_PAGE_FRAME, ControlKind::Frame, {80, 25, 257, 162}, 0, {}},
            {IDOK, ControlKind::DefPushButton, {225, 191, 50, 14}, WS_TABSTOP, QStringLiteral("OK")},
            {IDCANCEL,
             ControlKind::PushButton,
             {287, 191, 50, 14},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "キャンセル")},
            {IDC_APPLY,
             ControlKind::PushButton,
             {142, 191, 50, 14},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "適用")},
        },
    };
    return dialog;
}

// The dialog has no Qt parent. The owner is held in a QPointer, so it reads as null if that window
// is deleted first, and CenterOnWorkArea then falls back to the primary screen.
CSettingsDialog::CSettingsDialog(QWidget* owner)
    : QDialog(nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner), m_controls(this, Template())
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    tree->setIconSize(Scaled(kTreeImageSize));
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The raw pointer is kept for later use once the widget has been handed to m_controls in place
    // of the template entry.
    m_tree = tree.release();
    m_controls.Replace(IDC_PAGE_TREE, m_tree);
    m_captionBar = new CPrefsStatic;
    m_controls.Replace(IDC_CAPTION_BAR, m_captionBar);
    m_controls.Item(IDC_PAGE_FRAME)->hide(); // only marks the page area
    m_controls.Item(IDC_APPLY)->hide();

    // Clicks go through the overridden accept and reject, so OK saves page data and both buttons
    // destroy the pages and record the current index.
    connect(m_controls.ItemAs<QPushButton>(IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(m_controls.ItemAs<QPushButton>(IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    // Selection changes in the tree are the only path that switches pages and sets m_pCurrentPage.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnSelChanged(current, previous); });
}

CSettingsDialog::~CSettingsDialog()
{
    DestroyPages();
}

void CSettingsDialog::AddPage(PageFactory factory, int templateId, const QString& caption,
                              const QString& parentCaption)
{
    // After the first show the tree is already built, so a late page would get no item.
    if (m_bInitialized)
        return;
    // The page's position in m_pages becomes its tree item's data, its image index and the index
    // used by SetInitialPage and InitialPage.
    auto info = std::make_unique<_PageInfo>();
    info->nTemplateID = templateId;
    info->factory = std::move(factory);
    info->strCaption = caption;
    info->strParentCaption = parentCaption;
    m_pages.push_back(std::move(info));
}

int CSettingsDialog::CurrentPageIndex() const
{
    // Linear search by pointer; -1 while no page has become current.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == m_pCurrentPage)
            return static_cast<int>(i);
    return -1;
}

void CSettingsDialog::setVisible(bool visible)
{
    // The window is set up once, as it is shown for the first time.
    if (visible && !m_bInitialized) {
        // The flag is set before OnInitDialog and never cleared, so later shows of the same dialog
        // skip the setup.
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CSettingsDialog::OnInitDialog()
{
    const QWidget* marker = m_controls.Item(IDC_PAGE_FRAME);
    const int inset = Scaled(kPageInset);
    // Example: a marker at (100, 40) sized 400 by 300, with an inset of 2, gives a page rectangle
    // at (102, 42) sized 396 by 296.
    m_rcPage = marker->geometry().adjusted(inset, inset, -inset, -inset);
    setWindowIcon(LoadIcon("LMD_ICON_GEAR"));
    setWindowTitle(m_strTitle);
    m_captionBar->SetFont(QStringLiteral("Verdana"), 14, 700);
    m_captionBar->SetTextColor(GetSysColor(COLOR_BTNFACE));
    m_captionBar->SetConstantText(m_strLogoText);
    InitTreeCtrl();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        ExpandBranch(m_tree->topLevelItem(i));
    // An index outside the page list shows no page. When ShowPage's setCurrentItem changes the
    // item, it fires currentItemChanged, and OnSelChanged then records the page as current.
    if (m_nInitialPage >= 0 && m_nInitialPage < PageCount())
        ShowPage(m_pages[static_cast<std::size_t>(m_nInitialPage)].get(), true);
    m_controls.Item(IDC_APPLY)->setEnabled(false);
    CenterOnWorkArea();
}

void CSettingsDialog::CenterOnWorkArea()
{
    const QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return; // no monitor to ask: the dialog stays where it is
    const QRect work = screen->availableGeometry();
    // Centres the dialog within availableGeometry, the screen minus its reserved areas. For
    // example, a 1920 by 1040 work area at the origin and a 600 by 400 dialog give (660, 320).
    move(work.left() + (work.width() - width()) / 2, work.top() + (work.height() - height()) / 2);
}

void CSettingsDialog::InitTreeCtrl()
{
    // Only items already in the tree are searched, so a parent caption must belong to a page added
    // earlier. An unmatched or empty parent caption puts the item at top level.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        _PageInfo& info = *m_pages[i];
        QTreeWidgetItem* parent = FindTreeItemByText(info.strParentCaption);
        auto item = std::make_unique<QTreeWidgetItem>(QStringList{info.strCaption});
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        if (i < m_treeImages.size())
            item->setIcon(0, m_treeImages[i]);
        info.item = item.get();
        if (parent)
            parent->addChild(item.release());
        else
            m_tree->addTopLevelItem(item.release());
    }
}

QTreeWidgetItem* CSettingsDialog::FindTreeItemByText(const QString& caption) const
{
    // Null stands for the root.
    if (caption.isEmpty() || m_tree->topLevelItemCount() == 0)
        return nullptr;
    // With duplicate captions, the first item in depth-first order becomes the parent.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) // depth first, in tree order
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

void CSettingsDialog::ExpandBranch(QTreeWidgetItem* item)
{
    // Expands every item that has children, at any depth.
    if (item->childCount() > 0)
        item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandBranch(item->child(i));
}

CSettingsDialog::_PageInfo* CSettingsDialog::PageOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    // Items whose data is not an int, or is out of range, map to no page.
    return ok && index >= 0 && index < PageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

void CSettingsDialog::ShowPage(_PageInfo* info, bool show)
{
    if (!info)
        return;
    // The caption is cleared first, so hiding a page leaves the bar empty and only a shown page
    // sets it again.
    m_captionBar->SetText(QString());
    if (info->factory) {
        // setParent is repeated because the factory may give the page any parent, and
        // QWidget::setParent also hides the widget, which is why visibility is set below each
        // time. The page's OnInitDialog runs its first exchange into the controls before the page
        // is placed in m_rcPage.
        if (!info->pWnd) {
            info->pWnd = info->factory(this);
            CPropertyPage* page = info->pWnd.get();
            page->setParent(this);
            page->stackUnder(m_tree);
            QWidget::setTabOrder(m_tree, page);
            page->OnInitDialog();
            page->setGeometry(m_rcPage);
        }
        info->pWnd->setVisible(show);
        if (show) {
            info->pWnd->setFocus();
            m_tree->setCurrentItem(info->item);
        }
    }
    if (show)
        m_captionBar->SetText(info->strCaption);
}

void CSettingsDialog::OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    _PageInfo* info = PageOf(current);
    // Selecting an item without a page keeps the previous page visible.
    if (!info)
        return;
    ShowPage(PageOf(previous), false);
    ShowPage(info, true);
    m_pCurrentPage = info;
}

void CSettingsDialog::SavePageData()
{
    for (const auto& info : m_pages)
        if (info->pWnd)
            info->pWnd->UpdateData(true);
}

void CSettingsDialog::DestroyPages()
{
    for (const auto& info : m_pages)
        info->pWnd.reset();
}

void CSettingsDialog::StoreCurrentPageIndex()
{
    if (const int index = CurrentPageIndex(); index >= 0)
        m_nInitialPage = index;
}

void CSettingsDialog::accept()
{
    // The exchange must read the controls before DestroyPages deletes them; pages that were never
    // made are not touched.
    SavePageData();
    DestroyPages();
    QDialog::accept();
    // Runs after the dialog has ended; if no page became current, the index given to
    // SetInitialPage stays.
    StoreCurrentPageIndex();
}

void CSettingsDialog::reject()
{
    // No data exchange here: the pages' members are not updated from their controls.
    DestroyPages();
    QDialog::reject();
    StoreCurrentPageIndex();
}

void CSettingsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would call reject, so the key is consumed here.
        event->accept(); // Escape never closes the dialog
        return;
    }
    QDialog::keyPressEvent(event);
}
