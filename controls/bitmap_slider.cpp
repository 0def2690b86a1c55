/*
 * Implements a slider widget drawn from pictures, with a position that maps linearly onto the
 * pixels between the margins. Pos2Pixel turns the position into the thumb centre's pixel.
 * MoveThumb does the reverse for mouse drags. paintEvent splits the channel at that pixel and
 * centres the thumb on it. Mouse and key handlers change m_nPos within the range, then Post queues
 * a Notify signal carrying the control id and the position as they were when posted.
 * SetChannelBitmaps fixes the slider's length, so a thumb set without a channel measures against
 * the widget's current size instead.
 */
#include "controls/bitmap_slider.h"

#include "controls/button_vq.h"
#include "controls/gdi_draw.h"
#include "platform/api/ui_scale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// A thumb picture at the desktop's scale, transparent where the picture has
// the colour of its top-left pixel; drawn opaque, those pixels are black (as
// the mask leaves them). Null without the picture.
QImage ThumbPicture(const platform::ResourceId& id, bool transparent)
{
    // The unscaled picture is loaded only to read its top-left pixel as the key colour; the null
    // check comes first because pixel(0, 0) has no pixel to read on a null image.
    const QImage plain = platform::LoadBitmap(id);
    if (plain.isNull())
        return plain;
    const QImage keyed = platform::LoadScaledKeyedBitmap(id, plain.pixel(0, 0));
    if (transparent)
        return keyed;
    // Painting the keyed picture over black leaves black wherever it was transparent, matching
    // what the mask leaves.
    QImage opaque(keyed.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter(&opaque).drawImage(0, 0, keyed);
    return opaque;
}

} // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

int CBitmapSlider::ControlId() const
{
    return property("controlId").toInt();
}

bool CBitmapSlider::CreateMask(QImage& bitmap, QImage& mask)
{
    if (bitmap.isNull())
        return false;
    CButtonVq::MaskedBitmap masked;
    // On failure the bitmap and mask are left as they were.
    if (!CButtonVq::CreateBitmapMask(bitmap, platform::FromPixel(bitmap.pixel(0, 0)), masked))
        return false;
    bitmap = std::move(masked.picture);
    mask = std::move(masked.mask);
    return true;
}

bool CBitmapSlider::SetChannelBitmaps(const platform::ResourceId& channel, const platform::ResourceId& active)
{
    // Both pictures are loaded before any member changes, so a failed load keeps the previous
    // channel.
    QImage picture = platform::LoadScaledBitmap(channel);
    QImage activePicture = platform::LoadScaledBitmap(active);
    if (picture.isNull() || activePicture.isNull())
        return false;
    m_bmChannel = std::move(picture);
    m_bmChannelActive = std::move(activePicture);
    m_bChannelActive = true;
    m_nWidth = m_bmChannel.width();
    m_nHeight = m_bmChannel.height();
    resize(m_nWidth, m_nHeight);
    m_bChannel = true;
    update();
    return true;
}

bool CBitmapSlider::SetThumbBitmaps(const platform::ResourceId& thumb, const platform::ResourceId& active,
                                    bool transparent)
{
    QImage picture = ThumbPicture(thumb, transparent);
    QImage activePicture = ThumbPicture(active, transparent);
    if (picture.isNull() || activePicture.isNull())
        return false;
    m_bmThumb = std::move(picture);
    m_bmThumbActive = std::move(activePicture);
    m_bThumbActive = true;
    m_nThumbWidth = m_bmThumb.width();
    m_nThumbHeight = m_bmThumb.height();
    // With a channel already set, its size stays the slider's length.
    if (!m_bChannel) {
        m_nWidth = width();
        m_nHeight = height();
    }
    m_bThumb = true;
    update();
    return true;
}

void CBitmapSlider::SetRange(int minimum, int maximum)
{
    // m_nPos is not re-clamped here, so a position outside the new range stays until the next
    // SetPos or move.
    m_nMin = minimum;
    m_nMax = maximum;
}

void CBitmapSlider::SetPos(int position)
{
    // Range 0..100: SetPos(150) gives 100, SetPos(-5) gives 0.
    m_nPos = std::max(m_nMin, std::min(position, m_nMax));
    update();
}

void CBitmapSlider::SetMargins(int left, int top, int right, int bottom)
{
    m_nMarginLeft = platform::Scaled(left);
    m_nMarginTop = platform::Scaled(top);
    m_nMarginRight = platform::Scaled(right);
    m_nMarginBottom = platform::Scaled(bottom);
    update();
}

void CBitmapSlider::DrawFocusRect(bool draw)
{
    m_bDrawFocusRect = draw;
    update();
}

void CBitmapSlider::SetVertical(bool vertical)
{
    m_bVertical = vertical;
    update();
}

int CBitmapSlider::Pos2Pixel(int position) const
{
    // Example: width 200, thumb 20, margins 5 and 5 give travel 170; position 50 in 0..100 maps to
    // 10 + 5 + 85 = 100.
    const int travel = Length() - MarginAfter() - ThumbLength() - MarginBefore();
    // An empty range keeps the thumb at its start rather than dividing by zero.
    const double fraction =
        m_nMax == m_nMin ? 0.0 : static_cast<double>(position - m_nMin) / (m_nMax - m_nMin);
    return ThumbLength() / 2 + MarginBefore() + static_cast<int>(travel * fraction);
}

void CBitmapSlider::MoveThumb(int cursor)
{
    if (!m_bLButtonDown || !isEnabled())
        return;
    // The centre is held between the first and last centres the thumb can reach; in the example
    // above, 15 and 185.
    const int first = MarginBefore() + ThumbLength() / 2;
    const int last = Length() - ThumbLength() / 2 - MarginAfter();
    const int centre = std::max(first, std::min(cursor - m_nMouseOffset, last));
    if (centre == Pos2Pixel(m_nPos))
        return;
    // No travel (a thumb as long as the channel) leaves only the minimum.
    const int travel = Length() - MarginBefore() - ThumbLength() - MarginAfter();
    // Inverse of Pos2Pixel, truncated: centre 100 gives (100 - 10 - 5) / 170 * 100 + 0 = 50.
    const int position =
        travel <= 0 ? m_nMin
                    : static_cast<int>(static_cast<double>(centre - ThumbLength() / 2 - MarginBefore()) /
                                           travel * (m_nMax - m_nMin) +
                                       m_nMin);
    m_nPos = std::max(m_nMin, std::min(position, m_nMax));
    update();
    // MOVING is posted only when the thumb centre actually changed pixel.
    Post(WM_BITMAPSLIDER_MOVING);
}

void CBitmapSlider::Post(unsigned message)
{
    // The id and position are captured now, so later moves do not alter what this notification
    // delivers; the signal is emitted later from the event loop.
    QMetaObject::invokeMethod(
        this, [this, message, id = ControlId(), position = m_nPos] { emit Notify(message, id, position); },
        Qt::QueuedConnection);
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_bLButtonDown = true;
    const QPoint at = event->position().toPoint();
    const int cursor = m_bVertical ? at.y() : at.x();
    const int fromCentre = cursor - Pos2Pixel(m_nPos);
    // Away from the thumb it jumps under the cursor; on it, it keeps the grab point.
    m_nMouseOffset = std::abs(fromCentre) > ThumbLength() / 2 ? 0 : fromCentre;
    MoveThumb(cursor);
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    MoveThumb(m_bVertical ? at.y() : at.x());
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bLButtonDown = false;
    update();
    // MOVED is posted on every left release, even when the position did not change.
    Post(WM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event)
{
    int position = m_nPos;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Page steps use m_nPage (20 unless set); SetPos clamps, so keys at either end still post
        // MOVED without moving.
        position -= m_nPage;
        break;
    case Qt::Key_PageDown:
        position += m_nPage;
        break;
    case Qt::Key_End:
        position = m_nMax;
        break;
    case Qt::Key_Home:
        position = m_nMin;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        ++position;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        --position;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    SetPos(position);
    Post(WM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_bFocus = true;
    update();
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_bFocus = false;
    update();
}

void CBitmapSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The drawing starts from the device context's background colour.
    painter.fillRect(rect(), Qt::white);
    const bool enabled = isEnabled();
    const int pixel = Pos2Pixel(m_nPos);
    if (m_bChannel) {
        if (m_bChannelActive && enabled) {
            // The active picture up to the thumb centre, the channel after it.
            const QRect before = m_bVertical ? QRect(0, 0, m_nWidth, pixel) : QRect(0, 0, pixel, m_nHeight);
            const QRect after = m_bVertical ? QRect(0, pixel, m_nWidth, m_nHeight - pixel)
                                            : QRect(pixel, 0, m_nWidth - pixel, m_nHeight);
            painter.drawImage(after.topLeft(), m_bmChannel, after);
            painter.drawImage(before.topLeft(), m_bmChannelActive, before);
        } else {
            painter.drawImage(0, 0, m_bmChannel);
        }
    }
    if (m_bThumb && enabled) {
        // The active thumb shows only while the left button is held.
        const QImage& thumb = m_bLButtonDown && m_bThumbActive ? m_bmThumbActive : m_bmThumb;
        // The thumb is centred on the pixel along the axis and offset by the left or top margin
        // across it.
        const QPoint at = m_bVertical ? QPoint(m_nMarginLeft, pixel - m_nThumbHeight / 2)
                                      : QPoint(pixel - m_nThumbWidth / 2, m_nMarginTop);
        painter.drawImage(at, thumb);
    }
    if (m_bDrawFocusRect && m_bFocus && enabled)
        controls::DrawFocusRect(painter, rect(), 0x000000);
}
