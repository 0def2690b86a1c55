/*
 * Runs a colour drop-down button. A click opens one CColourPopup under the button. The popup's
 * notifications come back through OnPopupMessage, which updates the stored colour and passes them
 * on through Notify with the control id. m_popup is a guarded pointer, so clicks are ignored while
 * a popup exists. m_bPopupActive keeps the button drawn pressed and focused until a selection or
 * cancel arrives. paintEvent draws the frame, arrow, etched separator and patch, fading and
 * hatching the patch while disabled.
 */
#include "controls/color_button.h"

#include "controls/colour_popup.h"
#include "controls/gdi_draw.h"
#include "platform/api/dialog.h"
#include "platform/api/ui_scale.h"

#include <QPainter>
#include <QPainterPath>

using platform::COLORREF;

namespace {

// A disabled patch fades 70 % toward the button face.
COLORREF Faded(COLORREF colour)
{
    using namespace platform;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Each channel is 0.7 of the face plus 0.3 of the colour, truncated: face 255 and colour 0
    // give 178.
    const auto channel = [](int f, int c) { return static_cast<int>(0.7 * f + 0.3 * c); };
    return Rgb(channel(GetRValue(face), GetRValue(colour)), channel(GetGValue(face), GetGValue(colour)),
               channel(GetBValue(face), GetBValue(colour)));
}

} // namespace

CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent), m_DefaultColor(platform::GetSysColor(platform::COLOR_APPWORKSPACE))
{
    // Auto-default is off, so focusing the button does not make it the dialog's default.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF colour)
{
    m_Color = colour;
    update();
}

void CColorButton::SetDefaultColor(COLORREF colour)
{
    m_DefaultColor = colour;
    update();
}

int CColorButton::ControlId() const
{
    // Read from the dynamic property controlId; toInt gives 0 when the property is not set.
    return property("controlId").toInt();
}

void CColorButton::OnClicked()
{
    // While the guarded pointer still holds a popup, a click does nothing.
    if (m_popup)
        return;
    // Set before the popup is built, so the button paints as pressed and focused while the popup
    // is open.
    m_bPopupActive = true;
    update();
    // The popup is placed at the button's bottom-left in global coordinates and gets the current
    // colour and both box texts.
    m_popup =
        new CColourPopup(mapToGlobal(QPoint(0, height())), m_Color, this, m_strDefaultText, m_strCustomText);
    connect(m_popup, &CColourPopup::Notify, this,
            [this](unsigned message, COLORREF colour, int) { OnPopupMessage(message, colour); });
    // DROPDOWN is sent after the popup exists, so a receiver can reach it through Popup().
    emit Notify(WM_COLOR_DROPDOWN, m_Color, ControlId());
}

void CColorButton::OnPopupMessage(unsigned message, COLORREF colour)
{
    const int id = ControlId();
    switch (message) {
    // A selection sends CLOSEUP, SELECTED, then CHANGED only if the colour differs from the one
    // held before; picking the same colour again sends just two notifications.
    case WM_COLOR_SELECTED: {
        const COLORREF old = m_Color;
        m_Color = colour;
        m_bPopupActive = false;
        update();
        emit Notify(WM_COLOR_CLOSEUP, colour, id);
        emit Notify(WM_COLOR_SELECTED, colour, id);
        if (old != colour)
            emit Notify(WM_COLOR_CHANGED, colour, id);
        break;
    }
    case WM_COLOR_CANCELLED:
        m_bPopupActive = false;
        // Cancel stores whatever colour the popup reports, replacing any preview shown under track
        // selection.
        m_Color = colour;
        update();
        emit Notify(WM_COLOR_CLOSEUP, colour, id);
        emit Notify(WM_COLOR_CANCELLED, colour, id);
        break;
    case WM_COLOR_CHANGED:
        // Without track selection the patch stays as it was, but CHANGED is still passed on.
        if (m_bTrackSelection) {
            m_Color = colour;
            update();
        }
        emit Notify(WM_COLOR_CHANGED, colour, id);
        break;
    default:
        break;
    }
}

void CColorButton::paintEvent(QPaintEvent*)
{
    using namespace platform;
    QPainter painter(this);
    // An open popup counts as both pressed and focused.
    const bool selected = isDown() || m_bPopupActive;
    const bool focused = hasFocus() || m_bPopupActive;
    const bool disabled = !isEnabled();
    const int edgeX = Scaled(GetSystemMetrics(SM_CXEDGE));
    const int edgeY = Scaled(GetSystemMetrics(SM_CYEDGE));

    // 1-3. The push-button frame, the focus rectangle, the edge.
    QRect r = controls::DrawPushButtonFrame(painter, rect(), selected);
    if (selected)
        r.translate(Scaled(QPoint(1, 1)));
    if (focused)
        controls::DrawFocusRect(painter, r.adjusted(0, 0, -1, 0), GetSysColor(COLOR_BTNTEXT));
    r.adjust(edgeX, edgeY, -edgeX, -edgeY);

    // 4. The arrow, in Windows coordinates (right and bottom exclusive).
    const int right = r.left() + r.width();
    // d is the arrow's right point, half an edge inside the exclusive right edge; e is the
    // vertical middle of the rectangle.
    const int d = right - edgeX / 2;
    const int e = (r.top() + r.top() + r.height()) / 2;
    const QColor arrow = disabled ? SysQColor(COLOR_GRAYTEXT) : QColor(Qt::black);
    painter.setPen(arrow);
    painter.setBrush(arrow);
    // A downward triangle 4 scaled pixels wide and 2 high, with its tip 2 scaled pixels left of d.
    painter.drawPolygon(QPolygon({QPoint(d - Scaled(4), e - Scaled(1)), QPoint(d, e - Scaled(1)),
                                  QPoint(d - Scaled(2), e + Scaled(1))}),
                        Qt::WindingFill);
    painter.setBrush(Qt::NoBrush);

    // 5. The etched separator left of the arrow.
    r.setRight(d - edgeX / 2 - Scaled(4) - Scaled(1));
    controls::DrawEdge(painter, r, controls::EDGE_ETCHED, controls::BF_RIGHT);
    r.setRight(r.right() - (2 * edgeX + Scaled(1)));

    // 6-7. The colour patch.
    COLORREF patch = m_Color == CLR_DEFAULT ? m_DefaultColor : m_Color;
    if (disabled)
        patch = Faded(patch);
    controls::FillSolidRect(painter, r, patch);
    controls::FrameRect(painter, r, 0x000000);
    // A disabled patch also gets a black diagonal cross-hatch over the faded colour.
    if (disabled)
        painter.fillRect(r, QBrush(Qt::black, Qt::DiagCrossPattern));
}
