/*
 * Paints an owner-drawn push button and tracks its hover state. Each paint goes through DrawItem.
 * DrawItem stores the pressed, focus and enabled state in members, then runs the background,
 * border, picture and text steps in that order. The background step may shrink the rectangle by a
 * default frame, and the picture step narrows the caption rectangle that the text step centres in.
 * SetButtonBitmap uses CreateBitmapMask to turn a picture into an ARGB image with white made
 * transparent. Hover is tracked only for flat buttons and ends on leave, focus loss, deactivation
 * or disabling, while a click focuses the button and may show its menu.
 */
#include "controls/button_vq.h"

#include "controls/gdi_draw.h"
#include "platform/api/dialog.h"
#include "platform/api/ui_scale.h"

#include <QMouseEvent>
#include <QPainter>

using platform::COLORREF;

namespace {

// The colour SetButtonBitmap keys out of every picture as transparent.
constexpr COLORREF kWhite = 0xFFFFFF;

COLORREF Sys(int index)
{
    return platform::GetSysColor(index);
}

// The picture silhouette a disabled button shows: every pixel of the picture
// on white that is not white, in one colour; the rest transparent.
QImage Silhouette(const QImage& onWhite, COLORREF colour)
{
    // The output is ARGB32, so the 0 written for white pixels is fully transparent rather than
    // black.
    QImage out(onWhite.size(), QImage::Format_ARGB32);
    const QRgb ink = platform::ToPixel(colour);
    for (int y = 0; y < onWhite.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Only the low 24 bits are compared, so alpha is ignored: 0xFFFFFFFF and 0x00FFFFFF both
        // count as white and become transparent.
        for (int x = 0; x < onWhite.width(); ++x)
            dst[x] = (src[x] & 0xFFFFFF) == 0xFFFFFF ? 0 : ink;
    }
    return out;
}

} // namespace

// The image origin, pressed offset and focus inset are computed once here and stored, so each
// button keeps the scale it was built with.
CButtonVq::CButtonVq(const QString& text, QWidget* parent, bool defaultButton)
    : QPushButton(text, parent), m_ptImageOrg(platform::Scaled(QPoint(3, 3))),
      m_ptPressedOffset(platform::Scaled(QPoint(1, 1))), m_nFocusInset(platform::Scaled(3))
{
    SetDefaultColors();
    setDefault(defaultButton);
    // With auto-default off, taking focus does not make this button the dialog's default; only the
    // defaultButton argument does.
    setAutoDefault(false);
    // Mouse tracking delivers move events with no button held, which the flat hover logic in
    // mouseMoveEvent depends on.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

CButtonVq::~CButtonVq() = default;

void CButtonVq::SetDefaultColors()
{
    using namespace platform;
    // Colours sit in background/text pairs, background at even and text at odd indices, so
    // stepping by two gives all three states face and text colours.
    for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
        m_crColors[static_cast<std::size_t>(i)] = GetSysColor(COLOR_BTNFACE);
        m_crColors[static_cast<std::size_t>(i + 1)] = GetSysColor(COLOR_BTNTEXT);
    }
    update();
}

void CButtonVq::SetColor(ColorIndex index, COLORREF colour)
{
    // An index outside the six colours is ignored, with no repaint.
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return;
    m_crColors[static_cast<std::size_t>(index)] = colour;
    update();
}

void CButtonVq::SetFlat(bool flat)
{
    m_bIsFlat = flat;
    update();
}

void CButtonVq::FreeBitmaps()
{
    m_bitmap = QImage();
}

bool CButtonVq::CreateBitmapMask(const QImage& picture, COLORREF transparent, MaskedBitmap& out)
{
    if (picture.isNull())
        return false;
    // Converting to RGB32 lets each row be walked as QRgb values and makes every pixel opaque.
    out.picture = picture.convertToFormat(QImage::Format_RGB32);
    out.mask = QImage(picture.size(), QImage::Format_Mono);
    if (out.picture.isNull() || out.mask.isNull())
        return false;
    // Index 0 is black and index 1 white; the mask stores 1 where the picture matched the
    // transparent colour.
    out.mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Only RGB is compared: with white as the key, a picture pixel 0xFFFFFFFF matches 0xFFFFFF.
    const QRgb key = platform::ToPixel(transparent) & 0xFFFFFF;
    for (int y = 0; y < out.picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.picture.scanLine(y));
        for (int x = 0; x < out.picture.width(); ++x) {
            const bool clear = (row[x] & 0xFFFFFF) == key;
            out.mask.setPixel(x, y, clear ? 1 : 0);
            // Clearing a keyed pixel to opaque black means ORing the picture over the ANDed
            // background leaves the background unchanged there.
            if (clear)
                row[x] = 0xFF000000;
        }
    }
    return true;
}

int CButtonVq::SetButtonBitmap(const QImage& picture)
{
    // The old picture is dropped before any check, so a call that returns 1 or 2 leaves the button
    // with no picture.
    FreeBitmaps();
    if (picture.isNull()) {
        update();
        return 0;
    }
    // Unlike the null case, this return requests no repaint.
    if (picture.width() <= 0 || picture.height() <= 0)
        return 1;
    MaskedBitmap masked;
    if (!CreateBitmapMask(picture, kWhite, masked))
        return 2;
    // Mask ANDed, then picture ORed: the picture where the mask is clear, the
    // background where it is set. Kept as one image with that transparency.
    m_bitmap = masked.picture.convertToFormat(QImage::Format_ARGB32);
    // Every pixel with mask bit 1 becomes 0, fully transparent; all others stay opaque, so one
    // drawImage does the AND and OR steps.
    for (int y = 0; y < m_bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_bitmap.scanLine(y));
        for (int x = 0; x < m_bitmap.width(); ++x) {
            if (masked.mask.pixelIndex(x, y) == 1)
                row[x] = 0;
        }
    }
    update();
    return 0;
}

void CButtonVq::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter);
}

void CButtonVq::DrawItem(QPainter& painter)
{
    // The state is copied into members at each paint, so the drawing steps and subclasses using
    // IsPressed or IsFocused all see the same snapshot.
    m_bIsPressed = isDown();
    m_bIsFocused = hasFocus();
    m_bIsDisabled = !isEnabled();

    QRect itemRect = rect();
    // The background step may shrink itemRect by one pixel per side for the default frame; border,
    // picture and text then use the smaller rectangle.
    OnDrawBackground(painter, itemRect);
    OnDrawBorder(painter, itemRect);

    // captionRect starts as the whole item; DrawTheBitmap moves its left edge past the picture
    // when there is text.
    QRect captionRect = itemRect;
    const QString title = text();
    if (!m_bitmap.isNull())
        DrawTheBitmap(painter, !title.isEmpty(), itemRect, captionRect, m_bIsPressed, m_bIsDisabled);
    if (!title.isEmpty())
        DrawTheText(painter, title, itemRect, captionRect, m_bIsPressed, m_bIsDisabled);

    // A flat button draws the focus rectangle only after SetDrawFlatFocus(true); the inset is
    // measured from the possibly shrunk itemRect.
    if (m_bIsFocused && (!m_bIsFlat || m_bDrawFlatFocus))
        controls::DrawFocusRect(
            painter, itemRect.adjusted(m_nFocusInset, m_nFocusInset, -m_nFocusInset, -m_nFocusInset),
            Sys(platform::COLOR_BTNTEXT));
}

void CButtonVq::OnDrawBackground(QPainter& painter, QRect& rect)
{
    // A non-flat button that is focused or default gets a black one-pixel frame, and the caller's
    // rectangle shrinks to its inside; TextRect repeats this test.
    if (!m_bIsFlat && (m_bIsFocused || isDefault())) {
        controls::FrameRect(painter, rect, 0x000000);
        rect.adjust(1, 1, -1, -1);
    }
    // Hover or press takes priority over focus. Hover is only set on flat buttons, so a non-flat
    // button uses BK_IN only while pressed.
    const ColorIndex index = m_bMouseOnButton || m_bIsPressed ? BTNST_COLOR_BK_IN
                             : m_bIsFocused                   ? BTNST_COLOR_BK_FOCUS
                                                              : BTNST_COLOR_BK_OUT;
    controls::FillSolidRect(painter, rect, m_crColors[index]);
}

void CButtonVq::OnDrawBorder(QPainter& painter, const QRect& rect)
{
    using namespace platform;
    // When pressed, a non-flat button gets a plain shadow frame, and a flat one with borders
    // enabled gets a 3D rectangle with the hover colours swapped.
    if (m_bIsPressed) {
        if (!m_bIsFlat)
            controls::FrameRect(painter, rect, Sys(COLOR_BTNSHADOW));
        else if (m_bDrawBorder)
            controls::Draw3dRect(painter, rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
        return;
    }
    // A flat button that is not pressed shows its raised border only while hovered and with
    // borders enabled.
    if (m_bIsFlat) {
        if (m_bMouseOnButton && m_bDrawBorder)
            controls::Draw3dRect(painter, rect, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
        return;
    }
    // Windows coordinates: right and bottom are exclusive.
    const int left = rect.left();
    const int top = rect.top();
    // right and bottom are one past the last pixel: for left 0 and width 75, right is 75, whereas
    // QRect::right() would give 74.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // Four polylines make the raised border: highlight on the outer top and left, 3D light just
    // inside it, dark shadow on the outer bottom and right, button shadow just inside that.
    controls::Polyline(painter, {{left, bottom - 1}, {left, top}, {right, top}}, Sys(COLOR_BTNHIGHLIGHT));
    controls::Polyline(painter, {{left + 1, bottom - 1}, {left + 1, top + 1}, {right, top + 1}},
                       Sys(COLOR_3DLIGHT));
    controls::Polyline(painter, {{left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top - 1}},
                       Sys(COLOR_3DDKSHADOW));
    controls::Polyline(painter, {{left + 1, bottom - 2}, {right - 2, bottom - 2}, {right - 2, top}},
                       Sys(COLOR_BTNSHADOW));
}

QRect CButtonVq::TextRect() const
{
    QRect item = rect();
    if (!m_bIsFlat && (hasFocus() || isDefault())) // the default frame, as OnDrawBackground draws it
        item.adjust(1, 1, -1, -1);
    QRect caption = item;
    // PrepareImageRect is called with pressed false, so the result is the resting caption
    // position.
    if (!m_bitmap.isNull())
        PrepareImageRect(!text().isEmpty(), item, caption, false);
    return caption;
}

QRect CButtonVq::PrepareImageRect(bool hasText, const QRect& itemRect, QRect& captionRect, bool pressed) const
{
    const int pw = m_bitmap.width();
    const int ph = m_bitmap.height();
    // The picture is centred vertically: an item 24 high and a picture 16 high put the picture's
    // top 4 pixels below the item's top.
    QRect image(itemRect.left(), itemRect.top() + (itemRect.height() - ph) / 2, pw, ph);
    // With text, the picture sits m_ptImageOrg.x from the left and the caption starts past picture
    // plus gap: a gap of 3 and width 16 move the caption edge 19 pixels right. Without text, the
    // picture is centred horizontally.
    if (hasText) {
        image.moveLeft(itemRect.left() + m_ptImageOrg.x());
        captionRect.setLeft(captionRect.left() + pw + m_ptImageOrg.x());
    } else {
        image.moveLeft(itemRect.left() + (itemRect.width() - pw) / 2);
    }
    // Only the picture rectangle shifts here; DrawTheText shifts the caption itself.
    if (pressed)
        image.translate(m_ptPressedOffset);
    return image;
}

void CButtonVq::DrawTheBitmap(QPainter& painter, bool hasText, const QRect& itemRect, QRect& captionRect,
                              bool pressed, bool disabled)
{
    const QRect image = PrepareImageRect(hasText, itemRect, captionRect, pressed);
    if (!disabled) {
        painter.drawImage(image.topLeft(), m_bitmap);
        return;
    }
    // A disabled button with m_bShowDisabledBitmap off draws no picture at all.
    if (!m_bShowDisabledBitmap)
        return;
    // Embossed: the picture on white, its non-white pixels in the highlight
    // colour one pixel down and right, then in the shadow colour in place.
    QImage onWhite(m_bitmap.size(), QImage::Format_RGB32);
    // Drawing onto white turns the transparent pixels white, so Silhouette treats them as
    // background.
    onWhite.fill(Qt::white);
    {
        QPainter p(&onWhite);
        p.drawImage(0, 0, m_bitmap);
    }
    // The highlight goes one unscaled pixel down and right first, then the shadow covers it in
    // place, leaving a highlight rim at the bottom-right.
    painter.drawImage(image.topLeft() + QPoint(1, 1), Silhouette(onWhite, Sys(platform::COLOR_BTNHIGHLIGHT)));
    painter.drawImage(image.topLeft(), Silhouette(onWhite, Sys(platform::COLOR_BTNSHADOW)));
}

void CButtonVq::DrawTheText(QPainter& painter, const QString& text, const QRect&, QRect& captionRect,
                            bool pressed, bool disabled)
{
    // captionRect is DrawItem's local, so this shift lasts only for the current paint.
    if (pressed)
        captionRect.translate(m_ptPressedOffset);
    constexpr int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic;
    painter.setFont(font());
    // boundingRect measures the wrapped text, which is then centred both ways: caption width 100
    // and text width 40 put the text's left edge 30 pixels in.
    QRect centred = painter.boundingRect(captionRect, flags, text);
    centred.moveTo(captionRect.left() + (captionRect.width() - centred.width()) / 2,
                   captionRect.top() + (captionRect.height() - centred.height()) / 2);
    // Disabled text ignores the colour table and is embossed like the picture: highlight one pixel
    // down-right, shadow on top.
    if (disabled) {
        painter.setPen(platform::ToQColor(Sys(platform::COLOR_BTNHIGHLIGHT)));
        painter.drawText(centred.translated(1, 1), flags, text);
        painter.setPen(platform::ToQColor(Sys(platform::COLOR_BTNSHADOW)));
        painter.drawText(centred, flags, text);
        return;
    }
    // Same priority as the background: hover or press, then focus, then idle.
    const ColorIndex index = m_bMouseOnButton || pressed ? BTNST_COLOR_FG_IN
                             : m_bIsFocused              ? BTNST_COLOR_FG_FOCUS
                                                         : BTNST_COLOR_FG_OUT;
    painter.setPen(platform::ToQColor(m_crColors[index]));
    painter.drawText(centred, flags, text);
}

void CButtonVq::mouseMoveEvent(QMouseEvent* event)
{
    // The base handler runs first so QPushButton keeps its own press tracking.
    QPushButton::mouseMoveEvent(event);
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // Non-flat buttons never track hover. While the left button is held, hover can be cleared but
    // not newly set, so a drag entering from outside does not light the button.
    if ((leftHeld && !m_bMouseOnButton) || !m_bIsFlat)
        return;
    // Only a change of hover state repaints; further moves inside the button cost nothing.
    if (rect().contains(event->position().toPoint())) {
        if (!m_bMouseOnButton) {
            m_bMouseOnButton = true;
            update();
        }
    } else {
        CancelHover();
    }
}

void CButtonVq::CancelHover()
{
    // Repaints only when a flat button was actually hovered.
    if (m_bIsFlat && m_bMouseOnButton) {
        m_bMouseOnButton = false;
        update();
    }
}

void CButtonVq::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    CancelHover();
}

void CButtonVq::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CButtonVq::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // Losing window activation or becoming disabled also clears hover, so a flat border does not
    // stay lit.
    if ((event->type() == QEvent::ActivationChange && !isActiveWindow()) ||
        (event->type() == QEvent::EnabledChange && !isEnabled()))
        CancelHover();
}

void CButtonVq::OnClicked()
{
    // Every click focuses the button, whether or not a menu follows.
    setFocus(Qt::MouseFocusReason);
    // Only the menu's first submenu is shown; without a menu or a first submenu the click ends
    // here.
    CMenu* const popup = m_menu.IsMenu() ? m_menu.GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    // The popup opens at the button's bottom-left corner in global coordinates; 0 means no command
    // was chosen.
    const unsigned id = popup->TrackPopupMenu(mapToGlobal(QPoint(0, height())), *this);
    // The signal is queued, so receivers run after the menu has closed and this click handler has
    // returned.
    if (id != 0)
        QMetaObject::invokeMethod(
            this, [this, id] { emit MenuCommand(id); }, Qt::QueuedConnection);
}

void CButtonVq::OnMeasureItem(MEASUREITEMSTRUCT& measure)
{
    m_menu.MeasureItem(measure);
}

void CButtonVq::OnDrawItem(const DRAWITEMSTRUCT& draw)
{
    m_menu.DrawItem(draw);
}

platform::LRESULT CButtonVq::OnMenuChar(QChar character, unsigned flags, CMenu* menu)
{
    // Only owner-drawn menus are searched for a mnemonic; any other menu gets 0.
    return TavMenu::IsOwnerDrawnMenu(menu) ? TavMenu::FindMnemonicItem(character, flags, menu) : 0;
}
