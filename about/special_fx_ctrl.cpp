/*
 * Shows a picture through simulated water. PreSubclassWindow loads the current picture onto
 * m_dcPicture, captures it into a source DIB and a render DIB, sizes the water field to match,
 * sizes the frame, and starts the timer. Each timer tick only asks for a repaint. paintEvent
 * renders the source pixels through the water into the render DIB, draws that over a grey-filled
 * frame and shows the frame. Mouse moves and clicks add drops under the pointer; when a second
 * picture exists, a click swaps pictures first.
 */
#include "about/special_fx_ctrl.h"

#include "platform/api/ui_scale.h"

#include <QMouseEvent>
#include <QPainter>

CSpecialFXCtrl::CSpecialFXCtrl(QWidget* parent)
    : QWidget(parent), m_timers(this, [this](int) { update(); })
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the frame covers the whole client area
    setMouseTracking(true);                // moves without a button ripple too
}

const QImage* CSpecialFXCtrl::Picture(int index) const
{
    // Index 0 selects the first picture, and any other index the second.
    const QImage* const picture = index == 0 ? m_pBitmap1 : m_pBitmap2;
    return picture && !picture->isNull() ? picture : nullptr;
}

void CSpecialFXCtrl::PreSubclassWindow()
{
    m_nCurrent = 0;
    LoadPicture();
    m_frame.Create(width(), height());
    m_timers.SetTimer(kTimerId, kTimerMs);
}

void CSpecialFXCtrl::LoadPicture()
{
    const QImage* const picture = Picture(m_nCurrent);
    // Without a picture the control shows its grey ground only.
    const int w = picture ? picture->width() : 0;
    const int h = picture ? picture->height() : 0;
    m_dcPicture.Create(w, h);
    if (picture) {
        QPainter painter(&m_dcPicture.Image());
        painter.drawImage(0, 0, *picture);
    }
    // Both DIBs are released and recaptured, so their size follows the new picture. The source
    // keeps the undisturbed pixels, and the render DIB receives the rippled ones.
    m_dibSource.DeleteObject();
    m_dibRender.DeleteObject();
    m_dibSource.CaptureFromDC(m_dcPicture, w, h);
    m_dibRender.CaptureFromDC(m_dcPicture, w, h);
    // Recreating the field makes the water calm on the new picture.
    m_water.Create(w, h);
}

void CSpecialFXCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frame is resized only after set-up has created it; until then paintEvent draws nothing.
    if (!m_frame.IsNull())
        m_frame.Create(width(), height());
}

void CSpecialFXCtrl::paintEvent(QPaintEvent*)
{
    if (m_frame.IsNull())
        return;
    m_frame.Fill(kGround);
    if (m_dibSource.HasSection()) {
        m_water.Render(m_dibSource.GetPixels(), m_dibRender.GetPixels());
        m_dibRender.Draw(m_frame, 0, 0);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame.Image());
}

void CSpecialFXCtrl::DropAt(QPoint client, int radius, int height)
{
    const int h = m_dibSource.GetHeight();
    // Points off the picture are ignored. For example, with a height of 100, client row 0 becomes
    // field row 99.
    if (QRect(0, 0, m_dibSource.GetWidth(), h).contains(client))
        m_water.AddDrop(client.x(), h - client.y() - 1, radius, height, m_water.m_nPage);
}

void CSpecialFXCtrl::mouseMoveEvent(QMouseEvent* event)
{
    DropAt(event->position().toPoint(), platform::Scaled(kMoveDropRadius), kMoveDropHeight);
    QWidget::mouseMoveEvent(event);
}

void CSpecialFXCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (Picture(1)) {
            // Toggles between pictures 0 and 1.
            m_nCurrent = (m_nCurrent + 1) % 2;
            LoadPicture();
            update();
        }
        DropAt(event->position().toPoint(), platform::Scaled(kClickDropRadius), kClickDropHeight);
    }
    QWidget::mousePressEvent(event);
}
