/*
 * Manages the pages of a tab control and switches them as the tab bar's selection changes. AddPage
 * and AddTemplatePage append to three parallel vectors indexed by tab number: the page record, its
 * id and its remembered focus widget. The bar's currentChanged signal runs OnSelChanging for the
 * old index held in m_nCurrent, then OnSelChange for the new one; together they hide, size and
 * show pages and move the focus. A filter on the bar passes the focus on to the current page and
 * saves it when the tabs lose it. DestroyPages empties the vectors once, and AddPage refuses pages
 * afterwards.
 */
#include "about/tab_ctrl_ssl.h"

#include "about/about_templates.h"
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

// --- CTabPageSSL --------------------------------------------------------------------

CTabPageSSL::CTabPageSSL(QWidget* parent) : QWidget(parent)
{
    hide(); // pages are created hidden; the tab control shows the selected one
}

bool CTabPageSSL::Create(int templateId)
{
    const platform::DialogTemplate* const t = about::FindDialogTemplate(templateId);
    // An unknown id leaves m_controls empty, so GetDlgItem and Controls keep returning null.
    if (!t)
        return false;
    m_controls.emplace(this, *t);
    return true;
}

void CTabPageSSL::keyPressEvent(QKeyEvent* event)
{
    // OK (Enter) and Cancel (Escape) of a page do nothing, and go no further.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        // Other keys go to the base class, which ignores them so that they reach the parent.
        QWidget::keyPressEvent(event);
    }
}

// --- CTabCtrlSSL --------------------------------------------------------------------

QRect PageRectInTabs(unsigned tabStyle, int rows, QSize item, int cx, int cy, int margin)
{
    // With vertical tabs the strip is rows item widths wide. For example, cx 300, cy 200, rows 1,
    // item width 40 and margin 4 on the left give x 44, y 4, width 252, height 192.
    if (tabStyle & TCS_VERTICAL) {
        const int g = rows * item.width();
        // TCS_RIGHT has the value of TCS_BOTTOM, so that bit means right only together with
        // TCS_VERTICAL.
        const int x = (tabStyle & TCS_RIGHT) ? margin : g + margin;
        return {x, margin, cx - g - 2 * margin, cy - 2 * margin};
    }
    // Horizontal tabs take rows item heights off the top, or off the bottom with TCS_BOTTOM, where
    // the page then starts at the margin.
    const int g = rows * item.height();
    const int y = (tabStyle & TCS_BOTTOM) ? margin : g + margin;
    return {margin, y, cx - 2 * margin, cy - g - 2 * margin};
}

namespace {

// Reads the same flags as PageRectInTabs, so the bar and the page area are on opposite sides.
QTabBar::Shape ShapeOf(unsigned tabStyle)
{
    if (tabStyle & TCS_VERTICAL)
        return (tabStyle & TCS_RIGHT) ? QTabBar::RoundedEast : QTabBar::RoundedWest;
    return (tabStyle & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
}

} // namespace

CTabCtrlSSL::CTabCtrlSSL(QWidget* parent, unsigned tabStyle)
    : QWidget(parent), m_tabStyle(tabStyle), m_tabBar(new QTabBar(this))
{
    m_tabBar->setShape(ShapeOf(tabStyle));
    // The control paints its own frame in paintEvent, so the bar's base line is left off.
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    // A click on a tab leaves the focus where it is (on the page being left, so
    // that the page remembers it); Tab reaches the tabs, and the arrow keys then
    // switch pages.
    m_tabBar->setFocusPolicy(Qt::TabFocus);
    // The filter sees the bar's focus events, which drive OnSetFocus and OnKillFocus.
    m_tabBar->installEventFilter(this);
    setFocusProxy(m_tabBar);
    // m_nCurrent still holds the previous selection here, so the old page is deactivated before
    // OnSelChange overwrites it with index.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        OnSelChanging(m_nCurrent);
        OnSelChange(index);
    });
}

CTabCtrlSSL::~CTabCtrlSSL()
{
    // DestroyPages returns at once when it has already run, so pages are never deleted twice.
    DestroyPages();
}

int CTabCtrlSSL::AddTemplatePage(const QString& caption, int pageId, int templateId)
{
    auto page = std::make_unique<CTabPageSSL>(this);
    // A failed Create frees the page through the unique_ptr, and no tab is added.
    if (!page->Create(templateId))
        return -1;
    CTabPageSSL* const raw = page.release(); // the tab control owns it from here
    return AddPage(caption, pageId, {raw, true});
}

int CTabCtrlSSL::AddPage(const QString& caption, int pageId, TabDelete tabDelete)
{
    // After DestroyPages, or for a null page, nothing is added and -1 is returned.
    if (m_bDestroyed || !tabDelete.pTabPage)
        return -1;
    // The new tab's index is the count before adding, for example 0 for the first tab.
    const int n = GetItemCount();
    {
        const QSignalBlocker quiet(m_tabBar); // the first tab selects itself
        m_tabBar->addTab(caption);
    }
    // The bar's size hint changes with each tab, so the bar is placed again.
    PlaceTabBar();
    m_pages.push_back(tabDelete);
    m_pageIds.push_back(pageId);
    QWidget* const page = tabDelete.pTabPage;
    // The page is reparented to the control whether or not the control owns it, and it stays
    // hidden until it is selected.
    page->setParent(this);
    page->hide();
    // Before the control has a size, the page is sized later by resizeEvent or OnSelChange.
    if (width() > 0 && height() > 0)
        ResizePage(n, width(), height());
    QWidget* focus = nullptr;
    // When OnInitPage returns true, the page's first direct child is remembered as its focus;
    // otherwise the widget that holds the application focus now is remembered.
    if (OnInitPage(n, pageId)) {
        const auto children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        focus = children.isEmpty() ? nullptr : children.first();
    } else {
        focus = QApplication::focusWidget();
    }
    // The three vectors grow together, so index n addresses the same tab in each of them.
    m_pageFocus.emplace_back(focus);
    // The blocked signal did not announce the first tab, so it is made current and shown here by
    // hand.
    if (n == 0) {
        m_nCurrent = 0;
        page->show();
    }
    return n;
}

QWidget* CTabCtrlSSL::GetPage(int index) const
{
    // Both bounds are checked, since DestroyPages clears the vector while the tabs stay in the
    // bar.
    if (index < 0 || index >= GetItemCount() || index >= static_cast<int>(m_pages.size()))
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].pTabPage;
}

QWidget* CTabCtrlSSL::PageFocus(int index) const
{
    if (!GetPage(index))
        return nullptr;
    // QPointer clears itself when its widget is deleted, so this can be null for a valid page.
    return m_pageFocus[static_cast<std::size_t>(index)];
}

void CTabCtrlSSL::ResizePage(int index, int cx, int cy)
{
    QWidget* const page = GetPage(index);
    if (!page)
        return;
    // The tab's own rect gives the strip size for a single row, so the page is laid out as if all
    // tabs fit in one row.
    const QRect item = m_tabBar->tabRect(index);
    const QRect place = PageRectInTabs(m_tabStyle, 1, item.size(), cx, cy, platform::Scaled(kPageMargin));
    // An area too small for the margins gives negative sizes, which are clamped to 0.
    page->setFixedSize(std::max(place.width(), 0), std::max(place.height(), 0));
    page->move(place.topLeft());
}

int CTabCtrlSSL::GetItemCount() const
{
    return m_tabBar->count();
}

int CTabCtrlSSL::GetCurSel() const
{
    return m_tabBar->currentIndex();
}

QString CTabCtrlSSL::GetItemText(int index) const
{
    return m_tabBar->tabText(index);
}

QWidget* CTabCtrlSSL::FocusOnPage(int index) const
{
    QWidget* const page = GetPage(index);
    QWidget* const focus = QApplication::focusWidget();
    // Only a focus widget inside the page counts, so focus on the tabs or elsewhere is never saved
    // as the page's.
    return page && focus && page->isAncestorOf(focus) ? focus : nullptr;
}

void CTabCtrlSSL::OnSelChanging(int index)
{
    // m_nCurrent is -1 before any page is added and after DestroyPages, and then no hook runs.
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    // The hook runs while the page is still visible, before its focus is saved and the page is
    // hidden.
    OnDeactivatePage(index, PageId(index));
    if (QWidget* const page = GetPage(index)) {
        // Only a focus that lies on the page overwrites the remembered widget; otherwise the
        // earlier one stays.
        if (QWidget* const focus = FocusOnPage(index))
            m_pageFocus[static_cast<std::size_t>(index)] = focus;
        page->hide();
    }
}

void CTabCtrlSSL::OnSelChange(int index)
{
    // m_nCurrent is updated even for an index with no page, so a later OnSelChanging skips the
    // hooks for it.
    m_nCurrent = index;
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    if (QWidget* const page = GetPage(index)) {
        // The page is sized to the control's current size before it is shown.
        ResizePage(index, width(), height());
        page->show();
        // Only a child that takes the focus gets it; otherwise the tabs keep it.
        QWidget* const focus = m_pageFocus[static_cast<std::size_t>(index)];
        if (focus && focus->focusPolicy() != Qt::NoFocus && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
    }
    // Runs after the page is shown and its remembered child focused.
    OnActivatePage(index, PageId(index));
}

void CTabCtrlSSL::OnSetFocus()
{
    // PageFocus returns null for an index with no page, such as -1.
    QWidget* const focus = PageFocus(m_nCurrent);
    // Unlike OnSelChange, the widget must also be visible here.
    if (focus && focus->focusPolicy() != Qt::NoFocus && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void CTabCtrlSSL::OnKillFocus()
{
    // The focus widget at this moment is saved only when it lies on the current page.
    if (QWidget* const focus = FocusOnPage(m_nCurrent))
        m_pageFocus[static_cast<std::size_t>(m_nCurrent)] = focus;
}

bool CTabCtrlSSL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabBar) {
        if (event->type() == QEvent::FocusIn) // handed on once the tabs have taken it
            QMetaObject::invokeMethod(this, &CTabCtrlSSL::OnSetFocus, Qt::QueuedConnection);
        else if (event->type() == QEvent::FocusOut)
            OnKillFocus();
    }
    // The event is never consumed here, so the tab bar still handles it.
    return QWidget::eventFilter(watched, event);
}

void CTabCtrlSSL::DestroyPages()
{
    if (m_bDestroyed)
        return;
    // Set first, so that AddPage refuses pages added from the hooks and a second call returns at
    // once.
    m_bDestroyed = true;
    // Last tab first, so each OnDestroyPage hook still finds the pages of lower indices in place.
    for (int i = static_cast<int>(m_pages.size()) - 1; i >= 0; --i) {
        OnDestroyPage(i, PageId(i));
        TabDelete& record = m_pages[static_cast<std::size_t>(i)];
        // A page the control does not own is only hidden, and it stays a child of the control.
        if (record.bDelete)
            delete record.pTabPage;
        else if (record.pTabPage)
            record.pTabPage->hide();
        record.pTabPage = nullptr; // the hooks of the tabs before see no page here
    }
    m_pages.clear();
    m_pageFocus.clear();
    m_pageIds.clear();
    // The tabs stay in the bar, but with m_nCurrent at -1 and no pages, later selection changes
    // call no hooks.
    m_nCurrent = -1;
}

// Returning true makes AddPage remember the page's first direct child as its focus.
bool CTabCtrlSSL::OnInitPage(int, int)
{
    return true;
}

// The other hooks do nothing by default.
void CTabCtrlSSL::OnActivatePage(int, int) {}
void CTabCtrlSSL::OnDeactivatePage(int, int) {}
void CTabCtrlSSL::OnDestroyPage(int, int) {}

void CTabCtrlSSL::PlaceTabBar()
{
    // The bar keeps its hinted thickness and spans the full length of the side its shape names.
    const QSize bar = m_tabBar->sizeHint();
    switch (m_tabBar->shape()) {
    case QTabBar::RoundedSouth:
        m_tabBar->setGeometry(0, height() - bar.height(), width(), bar.height());
        break;
    case QTabBar::RoundedWest:
        m_tabBar->setGeometry(0, 0, bar.width(), height());
        break;
    case QTabBar::RoundedEast:
        m_tabBar->setGeometry(width() - bar.width(), 0, bar.width(), height());
        break;
    // RoundedNorth, and any other shape, puts the bar along the top.
    default:
        m_tabBar->setGeometry(0, 0, width(), bar.height());
        break;
    }
}

void CTabCtrlSSL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceTabBar();
    // Only the current page is resized; the others are sized in OnSelChange when they are
    // selected.
    ResizePage(m_nCurrent, width(), height());
}

void CTabCtrlSSL::paintEvent(QPaintEvent*)
{
    // The frame around the page area.
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = m_tabBar->shape();
    // The frame covers the client area minus the bar's strip; for example, a bar 30 pixels high at
    // the top gives bottom 29, so the area starts at y 30.
    QRect area = rect();
    switch (m_tabBar->shape()) {
    case QTabBar::RoundedSouth:
        area.setBottom(m_tabBar->geometry().top() - 1);
        break;
    case QTabBar::RoundedWest:
        area.setLeft(m_tabBar->geometry().right() + 1);
        break;
    case QTabBar::RoundedEast:
        area.setRight(m_tabBar->geometry().left() - 1);
        break;
    default:
        area.setTop(m_tabBar->geometry().bottom() + 1);
        break;
    }
    frame.rect = area;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}
