/*
 * Shows a frameless, always-on-top start-up window that paints a grey border, a white client area,
 * the centred picture and two text lines, then closes itself. Create places the window and starts
 * the hold timer. When the hold timer fires, timerEvent swaps to the fade timer, which lowers
 * m_nAlpha and the window opacity each step until the alpha falls below kCloseBelow. A left click
 * or the end of the fade queues close(). closeEvent then stops both timers, and WA_DeleteOnClose
 * disposes of the widget.
 */
#include "app/splash_wnd.h"

#include "platform/api/dialog.h"
#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

// The window has a one-pixel border; the client area (where the picture and
// the texts are placed) starts inside it. Sizes and places at 96 dpi, taken at
// the desktop's scale.
constexpr int kBorder = 1;
constexpr QSize kPictureMargin(4, 4); // the window is the picture and this
const QColor kBorderColour(100, 100, 100);
const QColor kTextColour(0x0A, 0x0A, 0x0A);
constexpr QPoint kVersionAt(180, 140);
constexpr QPoint kAuthorAt(150, 160);

} // namespace

CSplashWnd::CSplashWnd(const QString& version) : CSplashWnd(version, platform::LoadScaledBitmap("SPLASH"))
{
}

CSplashWnd::CSplashWnd(const QString& version, QImage bitmap)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_strVersion(version),
      m_bitmap(std::move(bitmap))
{
    // Without its picture the splash keeps a size that holds its texts.
    const QSize size = m_bitmap.isNull() ? platform::Scaled(kFallbackSize)
                                         : m_bitmap.size() + platform::Scaled(kPictureMargin);
    m_nWidth = size.width();
    m_nHeight = size.height();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // the program lives as long as its clock, not its splash
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::BusyCursor);
}

void CSplashWnd::Create(const QRect& workArea)
{
    // Example: a 1920x1080 work area at (0,0) and a 300x200 window give x = 810, y = 440; a window
    // larger than the area starts left of or above it.
    const int x = workArea.left() + (workArea.width() - m_nWidth) / 2;
    const int y = workArea.top() + (workArea.height() - m_nHeight) / 2;
    setGeometry(x, y, m_nWidth, m_nHeight);
    setWindowOpacity(m_nAlpha / 255.0);
    m_holdTimer.start(kHoldMs, this);
    show();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int border = platform::Scaled(kBorder);
    painter.fillRect(rect(), kBorderColour);

    const QRect client = rect().adjusted(border, border, -border, -border);
    painter.fillRect(client, Qt::white);
    painter.translate(client.topLeft());
    if (!m_bitmap.isNull()) {
        // At scale 1 the client is the picture plus 2 px (margin 4, minus a 1 px border on each
        // side), so the picture sits 1 px in; a larger picture is drawn from 0 and clipped.
        const int x = m_bitmap.width() < client.width() ? (client.width() - m_bitmap.width()) / 2 : 0;
        const int y = m_bitmap.height() < client.height() ? (client.height() - m_bitmap.height()) / 2 : 0;
        painter.drawImage(x, y, m_bitmap);
    }
    painter.setFont(platform::ScaledFont(platform::WindowsFont("Meiryo UI", 10, 600)));
    painter.setPen(kTextColour);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.drawText(QRect(platform::Scaled(kVersionAt), client.size()), flags, m_strVersion);
    painter.drawText(QRect(platform::Scaled(kAuthorAt), client.size()), flags, QStringLiteral("by Tobelin"));
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CloseLater();
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_holdTimer.timerId()) {
        m_holdTimer.stop();
        m_fadeTimer.start(kFadeStepMs, this);
    } else if (event->timerId() == m_fadeTimer.timerId()) {
        m_nAlpha -= kFadeStep;
        setWindowOpacity((m_nAlpha & 0xFF) / 255.0);
        // From 255 in steps of 5 the alpha reaches 5 on the 50th step, so the fade lasts about 2.5
        // s.
        if (m_nAlpha < kCloseBelow) {
            m_fadeTimer.stop();
            CloseLater();
        }
    } else {
        QWidget::timerEvent(event);
    }
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    m_holdTimer.stop();
    m_fadeTimer.stop();
    event->accept();
}

void CSplashWnd::CloseLater()
{
    // Queued, so the close runs from the event loop once the current mouse or timer handler has
    // returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
