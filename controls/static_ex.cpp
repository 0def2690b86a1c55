/*
 * Runs the water-ripple picture control. The constructor converts the picture, fixes the control's
 * size, captures the source and render buffers and starts a repeating timer. Each tick may drop a
 * random drop and asks for a repaint. Each paint steps the water once, from the source buffer into
 * the render buffer, copies that buffer into the output surface and paints it. Mouse moves drop
 * small drops under the pointer, and left presses drop large ones.
 */
#include "controls/static_ex.h"

#include "platform/api/ui_scale.h"

#include <QMouseEvent>
#include <QPainter>

int CStaticEx::s_nTickCount = 0;

CStaticEx::CStaticEx(const QImage& picture, QWidget* parent) : QWidget(parent), m_timers(this)
{
    // Converting to RGB32 gives the buffer capture one pixel format, whatever format the picture
    // has.
    m_dcMem.Image() = picture.convertToFormat(QImage::Format_RGB32);
    // A picture control takes the size of its picture.
    setFixedSize(m_dcMem.Width(), m_dcMem.Height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves without a button pressed ripple too
    // The buffers are set up here, since the size is already fixed.
    PreSubclassWindow();
}

void CStaticEx::PreSubclassWindow()
{
    m_nWidth = width();
    m_nHeight = height();
    m_dibSource.CaptureFromDC(m_dcMem, m_nWidth, m_nHeight);
    m_dibRender.CaptureFromDC(m_dcMem, m_nWidth, m_nHeight);
    m_output.Create(m_nWidth, m_nHeight);
    m_water.Create(m_nWidth, m_nHeight);
    // Seeded from the random device, so each control drops its drops at different places.
    m_generator.seed(std::random_device{}());
    m_timers.SetTimer(kTimerId, kTimerMs);
}

bool CStaticEx::event(QEvent* event)
{
    if (event->type() == platform::WindowTimerEvent::EventType()) {
        OnTimer();
        return true;
    }
    return QWidget::event(event);
}

void CStaticEx::OnTimer()
{
    // The increment comes first, so the 30th tick counted across the process brings the first
    // drop.
    if (++s_nTickCount % kDropEvery == 0) {
        // Both the centre's x and y come from the width's range.
        const int w = m_nWidth;
        const int b = static_cast<int>(w * 0.3);
        using Uniform = std::uniform_int_distribution<int>;
        // Example: a width of 100 gives b = 30, so x and y each fall in 0 to 100, the radius in 18
        // to 30 and the height in 30 to 50.
        const int x = Uniform(0, w)(m_generator);
        const int y = Uniform(0, w)(m_generator);
        const int radius = Uniform(static_cast<int>(b * 0.6), b)(m_generator);
        const int height = Uniform(b, static_cast<int>(w * 0.5))(m_generator);
        m_water.AddDrop(x, y, radius, height, m_water.m_nPage);
    }
    update();
}

void CStaticEx::paintEvent(QPaintEvent*)
{
    // An empty picture paints nothing.
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // The water steps once per paint, so extra repaints, such as those caused by mouse moves, make
    // the ripples run faster.
    m_water.Render(m_dibSource.GetPixels(), m_dibRender.GetPixels());
    m_dibRender.Draw(m_output, 0, 0);
    QPainter painter(this);
    painter.drawImage(0, 0, m_output.Image());
}

void CStaticEx::DropAt(QPoint client, int radius, int height)
{
    // Drops are taken only inside the captured picture's rectangle.
    const QRect picture(0, 0, m_dibSource.GetWidth(), m_dibSource.GetHeight());
    // The field's rows run bottom-up: client row y is field row height - y.
    if (picture.contains(client))
        m_water.AddDrop(client.x(), m_nHeight - client.y(), radius, height, m_water.m_nPage);
}

void CStaticEx::mouseMoveEvent(QMouseEvent* event)
{
    DropAt(event->position().toPoint(), platform::Scaled(2), platform::Scaled(10));
    QWidget::mouseMoveEvent(event);
}

void CStaticEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        DropAt(event->position().toPoint(), platform::Scaled(20), platform::Scaled(200));
    QWidget::mousePressEvent(event);
}
