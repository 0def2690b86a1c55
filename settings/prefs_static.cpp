/*
 * Paints a bordered caption strip. The background is a gradient from black at the left to the
 * button-face colour at the right, with a constant text engraved at its right end. It is built
 * into an image at the first paint, and each paint then draws the caption text over that image in
 * its own font.
 */
#include "settings/prefs_static.h"

#include "platform/api/dialog.h"
#include "platform/api/ui_scale.h"

#include <QPainter>

using namespace platform;

namespace {

constexpr int kTextInset = 5;
constexpr int kLogoHeight = 18;
constexpr int kLogoWeight = 700;

} // namespace

QImage CaptionGradient(int width, int height, COLORREF face)
{
    // A zero or negative size gives a null image, which is returned at once, so w2 below is never
    // zero.
    QImage gradient(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    if (gradient.isNull())
        return gradient;
    gradient.fill(Qt::black);
    // Strips are one pixel wide below 256 pixels, else width/128, so there are at most about 128
    // fills.
    const int band = width < 256 ? 1 : width / 128;
    const long long w2 = static_cast<long long>(width) * width;
    // Each channel falls off as c(1 - d²/w²), where d is the distance from the right edge. The
    // product is taken in long long so d*d*c cannot overflow. Example: width 100, c 200, d 50
    // gives 200 - 2500*200/10000 = 150.
    const auto shade = [&](int c, long long d) { return static_cast<int>(c - d * d * c / w2); };
    QPainter painter(&gradient);
    int x = width;
    long long d = 0;
    // The walk goes right to left and stops once x is at most one band, so the leftmost band keeps
    // the black fill.
    while (x > band) {
        x -= band;
        d += band;
        painter.fillRect(
            x, 0, band, height,
            QColor(shade(GetRValue(face), d), shade(GetGValue(face), d), shade(GetBValue(face), d)));
    }
    return gradient;
}

CPrefsStatic::CPrefsStatic(QWidget* parent) : QFrame(parent), m_crTextColor(GetSysColor(COLOR_BTNFACE))
{
    // A static with a border: one plain line around the client area.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPrefsStatic::SetText(const QString& text)
{
    m_strText = text;
    update();
}

// These values are only stored; CaptionFont builds the font from them at each paint.
void CPrefsStatic::SetFont(const QString& face, int height, int weight)
{
    m_csFontName = face;
    m_nFontSize = height;
    m_nFontWeight = weight;
}

QFont CPrefsStatic::CaptionFont() const
{
    // With no face name set, the widget's own font is used.
    return m_csFontName.isEmpty()
               ? font()
               : ScaledFont(WindowsFontFromHeight(m_csFontName, m_nFontSize, m_nFontWeight));
}

void CPrefsStatic::BuildBackground(QSize size)
{
    m_background = CaptionGradient(size.width(), size.height(), GetSysColor(COLOR_BTNFACE));
    if (m_background.isNull())
        return;
    QPainter painter(&m_background);
    painter.setFont(ScaledFont(WindowsFontFromHeight(m_csFontName, kLogoHeight, kLogoWeight)));
    // The engraved text ends a scaled kTextInset short of the right edge.
    const QRect text = QRect(QPoint(0, 0), size).adjusted(0, 0, -Scaled(kTextInset), 0);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    // Engraved: a light copy one pixel down and right, the shadow in place.
    painter.setPen(SysQColor(COLOR_BTNHIGHLIGHT));
    painter.drawText(text.translated(Scaled(QPoint(1, 1))), flags, m_strConstantText);
    painter.setPen(SysQColor(COLOR_BTNSHADOW));
    painter.drawText(text, flags, m_strConstantText);
}

void CPrefsStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event); // the border
    const QRect client = contentsRect();
    if (m_background.isNull())
        BuildBackground(client.size()); // once: later sizes keep this picture
    QPainter painter(this);
    painter.drawImage(client.topLeft(), m_background);
    if (m_strText.isEmpty())
        return;
    painter.setFont(CaptionFont());
    painter.setPen(ToQColor(m_crTextColor));
    // The caption is inset by the same scaled amount from the left.
    painter.drawText(client.adjusted(Scaled(kTextInset), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strText);
}
