/*
 * Turns mouse input into drags of two trackballs and into a zoom factor shared by reference, then
 * asks for a repaint. A left or right press sets that button's drag flag and begins a drag on its
 * trackball. Each move feeds every trackball whose flag is set, so both can turn at once, and the
 * release of the same button ends that drag.
 */
#include "about/trackball_ctrl.h"

#include <QMouseEvent>
#include <QWheelEvent>

CTrackballCtrl::CTrackballCtrl(double& zoom, QWidget* parent) : CGLCtrl(parent), m_zoom(zoom)
{
    setCursor(Qt::PointingHandCursor);
}

void CTrackballCtrl::SetTrackballRegion()
{
    // Before the control has a size, the trackballs keep their regions.
    if (width() <= 0 || height() <= 0)
        return;
    m_tbObject.Region(width(), height());
    m_tbRoom.Region(width(), height());
}

std::pair<gg::GgTrackball*, bool*> CTrackballCtrl::ButtonDrag(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        return {&m_tbObject, &m_bLeftDrag};
    if (button == Qt::RightButton)
        return {&m_tbRoom, &m_bRightDrag};
    // The middle and other buttons get no trackball, so press and release ignore them.
    return {nullptr, nullptr};
}

void CTrackballCtrl::mousePressEvent(QMouseEvent* event)
{
    if (const auto [trackball, dragging] = ButtonDrag(event->button()); trackball) {
        const QPoint p = event->position().toPoint();
        *dragging = true;
        trackball->BeginDrag(p.x(), p.y());
    }
    event->accept();
}

void CTrackballCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Without a drag, nothing changes and no repaint is asked for.
    if (!m_bLeftDrag && !m_bRightDrag)
        return;
    const QPoint p = event->position().toPoint();
    if (m_bLeftDrag)
        m_tbObject.Drag(p.x(), p.y());
    if (m_bRightDrag)
        m_tbRoom.Drag(p.x(), p.y());
    update();
    event->accept();
}

void CTrackballCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto [trackball, dragging] = ButtonDrag(event->button()); trackball) {
        const QPoint p = event->position().toPoint();
        *dragging = false;
        trackball->EndDrag(p.x(), p.y());
    }
    event->accept();
}

void CTrackballCtrl::wheelEvent(QWheelEvent* event)
{
    // Only the vertical wheel zooms; a sideways tilt is another message.
    const int delta = event->angleDelta().y();
    // A zero vertical delta, as from a pure sideways scroll, is left to the parent.
    if (delta == 0)
        return event->ignore();
    // Two notches up multiply the zoom by 1.44; one up and one down give 0.9996, not exactly 1.
    m_zoom *= delta > 0 ? kZoomIn : kZoomOut;
    update();
    event->accept();
}
