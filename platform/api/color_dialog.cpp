/*
 * A colour dialog laid out from a dialog template, with five widgets of its own in the template's
 * Custom slots: a basic and a custom swatch grid, a hue/saturation field, a luminance bar and a
 * sample. The dialog holds the colour twice, as RGB in m_colour and as HLS in m_hls. Every change
 * goes through SetColour or SetHls, which derive the other form, push both into all controls
 * through ShowColour and then re-mark a matching swatch through MarkSwatch. The widgets report the
 * user's moves only by their Chosen and Moved signals. Their setters emit nothing, so pushing the
 * state back never loops. The custom colours sit in a function-static array that every dialog in
 * the process shares.
 */
#include "platform/api/color_dialog.h"

#include "platform/api/ui_scale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A sunken edge of the desktop's one-pixel width around rect: shadow on the
// top and left, highlight on the bottom and right. Returns the rectangle inside it.
QRect DrawSunkenEdge(QPainter& painter, const QRect& rect)
{
    // The corners are decided by order: the highlight strips are drawn last, so the bottom-left
    // and top-right corner pixels take the highlight. Bottom and right are inclusive in QRect,
    // hence the "- edge + 1". For example, a rect with top 0 and height 10 at edge 1 puts the
    // highlight on row 9.
    const int edge = Scaled(1);
    const QColor shadow = SysQColor(COLOR_BTNSHADOW);
    const QColor light = SysQColor(COLOR_BTNHIGHLIGHT);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), edge), shadow);
    painter.fillRect(QRect(rect.left(), rect.top(), edge, rect.height()), shadow);
    painter.fillRect(QRect(rect.left(), rect.bottom() - edge + 1, rect.width(), edge), light);
    painter.fillRect(QRect(rect.right() - edge + 1, rect.top(), edge, rect.height()), light);
    return rect.adjusted(edge, edge, -edge, -edge);
}

// Gives the same inset that DrawSunkenEdge returns, but draws nothing. Widgets use it outside
// painting to map pixels to values in exactly the area that paint fills.
QRect InsideEdge(const QRect& rect)
{
    const int edge = Scaled(1);
    return rect.adjusted(edge, edge, -edge, -edge);
}

// value * (span - 1) / range, rounded: a value's pixel over span pixels.
int PixelOf(int value, int range, int span)
{
    // Using span - 1 maps 0 to the first pixel and range to the last one. For example, value 50
    // with range 100 over 201 pixels gives 50 * 200 / 100 = pixel 100, the middle.
    return static_cast<int>(std::lround(static_cast<double>(value) * (span - 1) / range));
}

// The reverse, clamped to 0 .. range.
int ValueOf(int pixel, int range, int span)
{
    // A span of 0 or 1 pixel cannot spread any values, so it answers 0 rather than divide by zero.
    // For example, pixel 100 with range 100 over 201 pixels gives 100 * 100 / 200 = 50. A pixel
    // beyond either end, as in a drag past the area, clamps to 0 or range.
    if (span <= 1)
        return 0;
    return std::clamp(static_cast<int>(std::lround(static_cast<double>(pixel) * range / (span - 1))), 0,
                      range);
}

// The largest value each field takes.
int ValueMax(int id)
{
    // OnValueEdited clamps typed text to this bound. Any id not listed here, that is the red,
    // green and blue fields, gets 255.
    switch (id) {
    case CColorDialog::IDC_HUE:
        return kHlsHueSteps - 1;
    case CColorDialog::IDC_SATURATION:
    case CColorDialog::IDC_LUMINANCE_VALUE:
        return kHlsMax;
    default:
        return 255;
    }
}

// The luminance control stands this far above and below the field, so that
// its arrow fits at both ends of the bar.
constexpr int kArrowRoomDlu = 4;

} // namespace

// --- the dialog -------------------------------------------------------------------

const DialogTemplate& CColorDialog::Template()
{
    const unsigned tab = WS_TABSTOP;
    const unsigned number = WS_TABSTOP | ES_NUMBER;
    // Built once and shared by every dialog. The luminance control is grown by kArrowRoomDlu at
    // both ends: top 7 - 4 = 3 and height 110 + 8 = 118. BarArea takes the same room back off, so
    // the bar lines up with the field's rows 7 .. 116.
    static const DialogTemplate dialog{
        QT_TRANSLATE_NOOP("DialogTemplate", "色の設定"),
        QSize(332, 190),
        {
            {IDC_BASIC_LABEL, ControlKind::Static, QRect(7, 7, 140, 9), 0,
             QT_TRANSLATE_NOOP("DialogTemplate", "基本色(&B):")},
            {IDC_BASIC, ControlKind::Custom, QRect(7, 17, 140, 84), tab | WS_GROUP, {}},
            {IDC_CUSTOM_LABEL, ControlKind::Static, QRect(7, 106, 140, 9), 0,
             QT_TRANSLATE_NOOP("DialogTemplate", "作成した色(&C):")},
            {IDC_CUSTOM, ControlKind::Custom, QRect(7, 116, 140, 28), tab | WS_GROUP, {}},
            {IDC_DEFINE, ControlKind::PushButton, QRect(7, 150, 140, 14), WS_DISABLED | tab,
             QT_TRANSLATE_NOOP("DialogTemplate", "色の作成(&D) >>")},
            {IDOK, ControlKind::DefPushButton, QRect(7, 169, 46, 14), tab | WS_GROUP, QStringLiteral("OK")},
            {IDCANCEL, ControlKind::PushButton, QRect(57, 169, 50, 14), tab,
             QT_TRANSLATE_NOOP("DialogTemplate", "キャンセル")},
            {IDC_FIELD, ControlKind::Custom, QRect(156, 7, 130, 110), tab | WS_GROUP, {}},
            {IDC_LUMINANCE,
             ControlKind::Custom,
             QRect(292, 7 - kArrowRoomDlu, 22, 110 + 2 * kArrowRoomDlu),
             tab | WS_GROUP,
             {}},
            {IDC_SAMPLE, ControlKind::Custom, QRect(156, 123, 44, 26), 0, {}},
            {IDC_SAMPLE_LABEL, ControlKind::Static, QRect(152, 151, 52, 9), SS_CENTER,
             QT_TRANSLATE_NOOP("DialogTemplate", "色|純色(O)")},
            {IDC_HUE_LABEL, ControlKind::Static, QRect(203, 125, 47, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "色合い(&E):")},
            {IDC_HUE, ControlKind::Edit, QRect(252, 123, 22, 12), number | WS_GROUP, {}},
            {IDC_SATURATION_LABEL, ControlKind::Static, QRect(203, 140, 47, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "鮮やかさ(&S):")},
            {IDC_SATURATION, ControlKind::Edit, QRect(252, 138, 22, 12), number, {}},
            {IDC_LUMINANCE_LABEL, ControlKind::Static, QRect(203, 155, 47, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "明るさ(&L):")},
            {IDC_LUMINANCE_VALUE, ControlKind::Edit, QRect(252, 153, 22, 12), number, {}},
            {IDC_RED_LABEL, ControlKind::Static, QRect(277, 125, 24, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "赤(&R):")},
            {IDC_RED, ControlKind::Edit, QRect(303, 123, 22, 12), number, {}},
            {IDC_GREEN_LABEL, ControlKind::Static, QRect(277, 140, 24, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "緑(&G):")},
            {IDC_GREEN, ControlKind::Edit, QRect(303, 138, 22, 12), number, {}},
            {IDC_BLUE_LABEL, ControlKind::Static, QRect(277, 155, 24, 9), SS_RIGHT,
             QT_TRANSLATE_NOOP("DialogTemplate", "青(&U):")},
            {IDC_BLUE, ControlKind::Edit, QRect(303, 153, 22, 12), number, {}},
            {IDC_ADD, ControlKind::PushButton, QRect(156, 169, 169, 14), tab | WS_GROUP,
             QT_TRANSLATE_NOOP("DialogTemplate", "色の追加(&A)")},
        },
    };
    return dialog;
}

// A function-static table, one copy for every dialog. SetColours copies at most as many entries as
// the basic grid has cells.
const std::array<COLORREF, CColorDialog::kBasicCount>& CColorDialog::BasicColors()
{
    // Hues across (0, 30, 60, 120, 180, 220, 270 and 320 degrees), fully
    // saturated, from light (luminance 200) down to dark (40); the greys from
    // black to white in the last row.
    static const std::array<COLORREF, kBasicCount> colours = {
        0xAAAAFF, 0xAAD5FF, 0xAAFFFF, 0xAAFFAA, 0xFFFFAA, 0xFFC6AA, 0xFFAAD5, 0xE3AAFF, //
        0x5555FF, 0x55AAFF, 0x55FFFF, 0x55FF55, 0xFFFF55, 0xFF8E55, 0xFF55AA, 0xC655FF, //
        0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF5500, 0xFF0080, 0xAA00FF, //
        0x0000AA, 0x0055AA, 0x00AAAA, 0x00AA00, 0xAAAA00, 0xAA3900, 0xAA0055, 0x7100AA, //
        0x000055, 0x002B55, 0x005555, 0x005500, 0x555500, 0x551C00, 0x55002B, 0x390055, //
        0x000000, 0x242424, 0x494949, 0x6D6D6D, 0x929292, 0xB6B6B6, 0xDBDBDB, 0xFFFFFF,
    };
    return colours;
}

std::array<COLORREF, CColorDialog::kCustomCount>& CColorDialog::CustomColors()
{
    // Every slot starts white. Being function-static, the array keeps what OnAdd writes for the
    // rest of the process, so a later dialog opens with the colours added in an earlier one.
    static std::array<COLORREF, kCustomCount> colours = [] {
        std::array<COLORREF, kCustomCount> white{};
        white.fill(0xFFFFFF);
        return white;
    }();
    return colours;
}

// The colour is masked to its low 24 bits because MarkSwatch compares it with swatch colours by
// ==.
CColorDialog::CColorDialog(COLORREF initial, QWidget* parent)
    : QDialog(parent), m_controls(this, Template()), m_basic(new ColourGrid(kGridColumns, 6)),
      m_custom(new ColourGrid(kGridColumns, 2)), m_field(new HueSaturationField), m_bar(new LuminanceBar),
      m_sample(new ColourSample), m_colour(initial & 0xFFFFFF), m_hls(HlsFromRgb(m_colour))
{
    // The template's five Custom entries get their widgets here, before any code below touches
    // them.
    m_controls.Replace(IDC_BASIC, m_basic);
    m_controls.Replace(IDC_CUSTOM, m_custom);
    m_controls.Replace(IDC_FIELD, m_field);
    m_controls.Replace(IDC_LUMINANCE, m_bar);
    m_controls.Replace(IDC_SAMPLE, m_sample);
    m_basic->SetColours({BasicColors().begin(), BasicColors().end()});
    m_custom->SetColours({CustomColors().begin(), CustomColors().end()});

    // Each label leads to the control after it.
    const std::pair<int, int> buddies[] = {
        {IDC_BASIC_LABEL, IDC_BASIC},
        {IDC_CUSTOM_LABEL, IDC_CUSTOM},
        {IDC_HUE_LABEL, IDC_HUE},
        {IDC_SATURATION_LABEL, IDC_SATURATION},
        {IDC_LUMINANCE_LABEL, IDC_LUMINANCE_VALUE},
        {IDC_RED_LABEL, IDC_RED},
        {IDC_GREEN_LABEL, IDC_GREEN},
        {IDC_BLUE_LABEL, IDC_BLUE},
    };
    // With a buddy, a label's & mnemonic moves the focus to its control.
    for (const auto& [label, control] : buddies)
        m_controls.ItemAs<QLabel>(label)->setBuddy(m_controls.Item(control));
    // Three digits hold the largest field value, 255. The textEdited signal fires only on the
    // user's edits and not on setText, so the refills done by ShowColour never call OnValueEdited
    // again.
    for (const int id : {IDC_HUE, IDC_SATURATION, IDC_LUMINANCE_VALUE, IDC_RED, IDC_GREEN, IDC_BLUE}) {
        auto* edit = m_controls.ItemAs<QLineEdit>(id);
        edit->setMaxLength(3);
        connect(edit, &QLineEdit::textEdited, this, [this, id] { OnValueEdited(id); });
        connect(edit, &QLineEdit::editingFinished, this, &CColorDialog::OnValueFinished);
    }

    // Source::Swatch keeps SetColour from calling MarkSwatch. That call could move the mark off
    // the clicked swatch: choosing a custom swatch that equals a basic colour would mark the basic
    // one instead.
    connect(m_basic, &ColourGrid::Chosen, this, [this](int index) {
        m_custom->Select(-1);
        SetColour(m_basic->Colour(index), Source::Swatch);
    });
    connect(m_custom, &ColourGrid::Chosen, this, [this](int index) {
        m_basic->Select(-1);
        // The next Add overwrites the custom swatch the user last chose.
        m_customSlot = index;
        SetColour(m_custom->Colour(index), Source::Swatch);
    });
    // Field moves keep the luminance, and bar moves keep hue and saturation. The HLS goes straight
    // into SetHls instead of being derived again from the RGB, so the cross and the arrow stay
    // where the user put them.
    connect(m_field, &HueSaturationField::Moved, this, [this](int hue, int saturation) {
        SetHls({hue, saturation, m_hls.luminance});
    });
    connect(m_bar, &LuminanceBar::Moved, this, [this](int luminance) {
        SetHls({m_hls.hue, m_hls.saturation, luminance});
    });
    connect(m_controls.ItemAs<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CColorDialog::OnAdd);
    connect(m_controls.ItemAs<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_controls.ItemAs<QPushButton>(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);

    // The controls are filled first and the swatch is marked after, because MarkSwatch and the
    // focus choice below read the selections.
    ShowColour();
    MarkSwatch();
    // The Add slot starts at the custom swatch that matches the initial colour. With none,
    // Selected() is -1 and the slot is 0.
    m_customSlot = std::max(0, m_custom->Selected());
    // The focus starts on the marked swatch's grid, else on the field.
    if (m_basic->Selected() >= 0)
        m_basic->setFocus();
    else if (m_custom->Selected() >= 0)
        m_custom->setFocus();
    else
        m_field->setFocus();
}

CColorDialog::~CColorDialog() = default;

// Here the RGB leads and the HLS is derived from it. typedId is passed through so that the field
// being typed into keeps its text.
void CColorDialog::SetColour(COLORREF colour, Source source, int typedId)
{
    m_colour = colour;
    m_hls = HlsFromRgb(colour);
    ShowColour(typedId);
    if (source != Source::Swatch)
        MarkSwatch();
}

// An HLS change never comes from a swatch, so the mark is always looked up again.
void CColorDialog::SetHls(HlsColour hls, int typedId)
{
    m_hls = hls;
    m_colour = RgbFromHls(hls);
    ShowColour(typedId);
    MarkSwatch();
}

// The field, bar and sample setters repaint only when their values change, and they emit nothing.
// This method therefore never loops back into SetColour or SetHls.
void CColorDialog::ShowColour(int typedId)
{
    m_field->SetPosition(m_hls.hue, m_hls.saturation);
    m_bar->SetColour(m_hls);
    m_sample->SetColour(m_colour);
    // The field the user types into keeps its text; the others follow.
    const auto show = [this, typedId](int id, int value) {
        // Skipping the typed field keeps its cursor and partial text. For example, "12" typed on
        // the way to "120" is not replaced by the value the colour conversion gives back.
        if (id != typedId)
            m_controls.ItemAs<QLineEdit>(id)->setText(QString::number(value));
    };
    show(IDC_HUE, m_hls.hue);
    show(IDC_SATURATION, m_hls.saturation);
    show(IDC_LUMINANCE_VALUE, m_hls.luminance);
    show(IDC_RED, GetRValue(m_colour));
    show(IDC_GREEN, GetGValue(m_colour));
    show(IDC_BLUE, GetBValue(m_colour));
}

void CColorDialog::MarkSwatch()
{
    // The grid's current selection is kept while it still matches, so the mark does not jump to
    // the first of several equal cells. This matters for the custom swatches, which all start
    // white.
    const auto find = [this](const ColourGrid& grid) {
        if (grid.Selected() >= 0 && grid.Colour(grid.Selected()) == m_colour)
            return grid.Selected();
        for (int i = 0; i < grid.Count(); ++i)
            if (grid.Colour(i) == m_colour)
                return i;
        return -1;
    };
    m_basic->Select(find(*m_basic));
    // At most one grid carries the mark. The basic grid wins when both hold the colour.
    m_custom->Select(m_basic->Selected() >= 0 ? -1 : find(*m_custom));
}

// Values over the bound are clamped and written back. For example, 300 typed into the red field
// becomes 255. r, g and b are read before the switch, so editing one channel keeps the other two.
void CColorDialog::OnValueEdited(int id)
{
    auto* edit = m_controls.ItemAs<QLineEdit>(id);
    if (edit->text().isEmpty())
        return; // nothing to take yet; the field is refilled when the user leaves it
    int value = edit->text().toInt();
    if (value > ValueMax(id)) {
        value = ValueMax(id);
        edit->setText(QString::number(value));
    }
    const int r = GetRValue(m_colour);
    const int g = GetGValue(m_colour);
    const int b = GetBValue(m_colour);
    switch (id) {
    case IDC_HUE:
        return SetHls({value, m_hls.saturation, m_hls.luminance}, id);
    case IDC_SATURATION:
        return SetHls({m_hls.hue, value, m_hls.luminance}, id);
    case IDC_LUMINANCE_VALUE:
        return SetHls({m_hls.hue, m_hls.saturation, value}, id);
    case IDC_RED:
        return SetColour(Rgb(value, g, b), Source::Other, id);
    case IDC_GREEN:
        return SetColour(Rgb(r, value, b), Source::Other, id);
    default:
        return SetColour(Rgb(r, g, value), Source::Other, id);
    }
}

// This rewrites every field, the one just left included, since no typed id is passed.
void CColorDialog::OnValueFinished()
{
    // The field left shows the value in force (an empty field, "007").
    ShowColour();
}

// The current colour goes into the shared array and into the grid, then the slot advances
// round-robin. From the last slot, (last + 1) % kCustomCount wraps to 0. MarkSwatch then marks the
// basic swatch if one holds the colour, else a custom cell that matches.
void CColorDialog::OnAdd()
{
    CustomColors()[static_cast<std::size_t>(m_customSlot)] = m_colour;
    m_custom->SetColour(m_customSlot, m_colour);
    m_customSlot = (m_customSlot + 1) % kCustomCount;
    MarkSwatch();
}

// --- swatch grid ------------------------------------------------------------------

ColourGrid::ColourGrid(int columns, int rows, QWidget* parent)
    : QWidget(parent), m_columns(columns), m_rows(rows),
      m_colours(static_cast<std::size_t>(columns * rows), 0xFFFFFF)
{
    // With a strong focus the grid takes focus by Tab and by click, and it receives the arrow
    // keys.
    setFocusPolicy(Qt::StrongFocus);
}

void ColourGrid::SetColours(const std::vector<COLORREF>& colours)
{
    // Extra entries are dropped. Cells with no entry keep their colour, which is white from the
    // constructor.
    std::copy_n(colours.begin(), std::min(colours.size(), m_colours.size()), m_colours.begin());
    update();
}

void ColourGrid::SetColour(int index, COLORREF colour)
{
    if (index < 0 || index >= Count())
        return;
    m_colours[static_cast<std::size_t>(index)] = colour;
    update();
}

COLORREF ColourGrid::Colour(int index) const
{
    // An index out of range answers 0 instead of reading outside the vector.
    return index >= 0 && index < Count() ? m_colours[static_cast<std::size_t>(index)] : 0;
}

void ColourGrid::Select(int index)
{
    // Any index out of range, -1 included, means no selection. A repaint happens only on a change.
    index = index >= 0 && index < Count() ? index : -1;
    if (index != m_selected) {
        m_selected = index;
        update();
    }
}

// The edges come from cumulative integer division, so the cells differ by at most a pixel and
// together fill the widget. For width 100 and 8 columns, column 1 spans 12 .. 24 and column 7
// spans 87 .. 99.
QRect ColourGrid::CellRect(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const int column = index % m_columns;
    const int row = index / m_columns;
    const int left = column * width() / m_columns;
    const int top = row * height() / m_rows;
    return QRect(QPoint(left, top),
                 QPoint((column + 1) * width() / m_columns - 1, (row + 1) * height() / m_rows - 1));
}

int ColourGrid::CellAt(QPoint point) const
{
    // A point outside the widget gives -1. Choose then clears the selection without emitting
    // Chosen.
    if (!rect().contains(point))
        return -1;
    const int column = std::min(point.x() * m_columns / width(), m_columns - 1);
    const int row = std::min(point.y() * m_rows / height(), m_rows - 1);
    return row * m_columns + column;
}

// Only a valid cell emits Chosen. Select has already turned an invalid index into -1.
void ColourGrid::Choose(int index)
{
    Select(index);
    if (m_selected >= 0)
        emit Chosen(m_selected);
}

void ColourGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Each swatch is inset by gap inside its cell. The selection frame lies line + 1 outside the
    // swatch, so at scale 1 a one-pixel gap separates the black frame from the swatch edge.
    const int gap = Scaled(3);
    const int line = Scaled(1);
    for (int i = 0; i < Count(); ++i) {
        const QRect cell = CellRect(i);
        const QRect swatch = cell.adjusted(gap, gap, -gap, -gap);
        // Only the inside of the edge is filled, so the colour fill and the sunken edge never
        // overlap.
        painter.fillRect(InsideEdge(swatch), ToQColor(m_colours[static_cast<std::size_t>(i)]));
        DrawSunkenEdge(painter, swatch);
        if (i != m_selected)
            continue;
        // The selected swatch: a black frame in the gap around it, and the
        // focus frame around that while the grid has the focus.
        const QRect frame = swatch.adjusted(-line - 1, -line - 1, line + 1, line + 1);
        const QColor black(Qt::black);
        painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), line), black);
        painter.fillRect(QRect(frame.left(), frame.bottom() - line + 1, frame.width(), line), black);
        painter.fillRect(QRect(frame.left(), frame.top(), line, frame.height()), black);
        painter.fillRect(QRect(frame.right() - line + 1, frame.top(), line, frame.height()), black);
        if (hasFocus()) {
            QPen dots(black, line, Qt::DotLine);
            painter.setPen(dots);
            painter.setBrush(Qt::NoBrush);
            // A pen's stroke is centred on the rectangle's outline. Insetting by half the pen
            // width keeps the dotted frame inside the cell at larger scales.
            const int half = line / 2;
            painter.drawRect(cell.adjusted(half, half, -half - line + 1, -half - line + 1));
        }
    }
}

void ColourGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Choose(CellAt(event->position().toPoint()));
}

void ColourGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -m_columns;
        break;
    case Qt::Key_Down:
        step = m_columns;
        break;
    default:
        return QWidget::keyPressEvent(event); // Enter and Escape go on to the dialog
    }
    // With no selection, any arrow goes to cell 0. A step off the grid, such as Up in the top row,
    // is ignored. Left from the start of a row goes to the end of the previous row.
    const int next = m_selected < 0 ? 0 : m_selected + step;
    if (next >= 0 && next < Count())
        Choose(next);
    event->accept();
}

void ColourGrid::focusInEvent(QFocusEvent* event)
{
    // The focus frame is drawn only while the grid has focus, so both focus changes repaint it.
    update();
    QWidget::focusInEvent(event);
}

void ColourGrid::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

// --- hue/saturation field ---------------------------------------------------------

HueSaturationField::HueSaturationField(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel, the sunken edge plus an image the size of the area inside it.
    // Qt therefore need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect HueSaturationField::ColourArea() const
{
    return InsideEdge(rect());
}

// Hue runs left to right. Saturation is inverted, so full saturation is the top row.
QPoint HueSaturationField::PointOf(int hue, int saturation) const
{
    const QRect area = ColourArea();
    return area.topLeft() + QPoint(PixelOf(hue, kHlsHueSteps - 1, area.width()),
                                   PixelOf(kHlsMax - saturation, kHlsMax, area.height()));
}

// Through ValueOf, a point past the area pins to its edge, so a drag outside keeps the nearest
// values.
std::pair<int, int> HueSaturationField::ValuesAt(QPoint point) const
{
    const QRect area = ColourArea();
    const QPoint at = point - area.topLeft();
    return {ValueOf(at.x(), kHlsHueSteps - 1, area.width()),
            kHlsMax - ValueOf(at.y(), kHlsMax, area.height())};
}

// Used only to show the dialog's state, so it does not emit Moved.
void HueSaturationField::SetPosition(int hue, int saturation)
{
    if (hue == m_hue && saturation == m_saturation)
        return;
    m_hue = hue;
    m_saturation = saturation;
    update();
}

void HueSaturationField::MoveTo(std::pair<int, int> values)
{
    MoveTo(values.first, values.second);
}

// Clamping before the comparison means Left at hue 0 gives -1, then 0, which equals the current
// hue, so nothing is emitted.
void HueSaturationField::MoveTo(int hue, int saturation)
{
    hue = std::clamp(hue, 0, kHlsHueSteps - 1);
    saturation = std::clamp(saturation, 0, kHlsMax);
    if (hue == m_hue && saturation == m_saturation)
        return;
    SetPosition(hue, saturation);
    emit Moved(hue, saturation);
}

// The image depends only on the size, at a fixed luminance of kHlsFullLuminance, so it is rebuilt
// here and not on each paint.
void HueSaturationField::resizeEvent(QResizeEvent*)
{
    // One colour per device pixel, hue and saturation taken between the steps.
    const QRect area = ColourArea();
    m_colours = QImage(area.size(), QImage::Format_RGB32);
    // Spans are floored at 1 so that a one-pixel area does not divide by zero. For width 201 the
    // span is 200, and x = 100 gives half of kHlsHueSteps - 1, which may be fractional.
    const double hueSpan = std::max(1, area.width() - 1);
    const double saturationSpan = std::max(1, area.height() - 1);
    for (int y = 0; y < area.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, so each scan line can be written as a
        // QRgb array.
        auto* row = reinterpret_cast<QRgb*>(m_colours.scanLine(y));
        const double saturation = kHlsMax - y * kHlsMax / saturationSpan;
        for (int x = 0; x < area.width(); ++x)
            row[x] = ToPixel(RgbFromHls(x * (kHlsHueSteps - 1) / hueSpan, saturation, kHlsFullLuminance));
    }
}

void HueSaturationField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = DrawSunkenEdge(painter, rect());
    painter.drawImage(area.topLeft(), m_colours);
    // The cross: four black arms around the colour's point, a gap at its middle.
    painter.setClipRect(area);
    const QPoint at = PointOf(m_hue, m_saturation);
    const int thick = Scaled(3);
    const int gap = Scaled(3);
    const int reach = Scaled(10);
    const int half = thick / 2;
    const QColor black(Qt::black);
    // Each arm has length reach - gap, leaving a hole of 2 * gap + 1 pixels centred on the point.
    // At scale 1 the left arm spans x-10 .. x-4, the right arm x+4 .. x+10, and the hole x-3 ..
    // x+3. The half offset centres the three-pixel thickness on the point.
    painter.fillRect(QRect(at.x() - reach, at.y() - half, reach - gap, thick), black);
    painter.fillRect(QRect(at.x() + gap + 1, at.y() - half, reach - gap, thick), black);
    painter.fillRect(QRect(at.x() - half, at.y() - reach, thick, reach - gap), black);
    painter.fillRect(QRect(at.x() - half, at.y() + gap + 1, thick, reach - gap), black);
}

void HueSaturationField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MoveTo(ValuesAt(event->position().toPoint()));
}

// A move event carries no single button, so the held buttons are checked. The cross follows for as
// long as the left button is down.
void HueSaturationField::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        MoveTo(ValuesAt(event->position().toPoint()));
}

void HueSaturationField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return MoveTo(m_hue - 1, m_saturation);
    case Qt::Key_Right:
        return MoveTo(m_hue + 1, m_saturation);
    case Qt::Key_Up:
        // Up raises saturation because saturation grows toward the top of the field.
        return MoveTo(m_hue, m_saturation + 1);
    case Qt::Key_Down:
        return MoveTo(m_hue, m_saturation - 1);
    default:
        return QWidget::keyPressEvent(event);
    }
}

// --- luminance bar ----------------------------------------------------------------

LuminanceBar::LuminanceBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QRect LuminanceBar::BarArea() const
{
    // The bar is inset by kArrowRoomDlu at both ends. This leaves room for the arrow, which
    // reaches up to Scaled(6) above and below its tip, when the luminance is 0 or kHlsMax.
    const int room = DluToPixelsY(kArrowRoomDlu);
    return QRect(0, room, DluToPixelsX(10), height() - 2 * room);
}

QRect LuminanceBar::ArrowStrip() const
{
    const QRect bar = BarArea();
    // The strip starts 2 DLU to the right of the bar and runs to the widget's right edge, since
    // the bar starts at x 0.
    return QRect(bar.right() + 1 + DluToPixelsX(2), 0, width() - bar.width() - DluToPixelsX(2), height());
}

int LuminanceBar::YOf(int luminance) const
{
    const QRect area = InsideEdge(BarArea());
    // Measured inside the bar's edge with the top row at kHlsMax, matching how paintEvent colours
    // the rows.
    return area.top() + PixelOf(kHlsMax - luminance, kHlsMax, area.height());
}

int LuminanceBar::LuminanceAt(int y) const
{
    const QRect area = InsideEdge(BarArea());
    return kHlsMax - ValueOf(y - area.top(), kHlsMax, area.height());
}

// The whole HLS is kept because the bar's colours depend on hue and saturation. A repaint happens
// only on a change, and nothing is emitted.
void LuminanceBar::SetColour(HlsColour hls)
{
    if (hls == m_hls)
        return;
    m_hls = hls;
    update();
}

// The bar updates its own luminance before emitting. When the dialog then pushes the same HLS back
// through SetColour, the values are equal and the repaint is skipped.
void LuminanceBar::MoveTo(int luminance)
{
    luminance = std::clamp(luminance, 0, kHlsMax);
    if (luminance == m_hls.luminance)
        return;
    m_hls.luminance = luminance;
    update();
    emit Moved(luminance);
}

void LuminanceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The bar: one colour per device row, the luminance taken between the steps.
    const QRect area = DrawSunkenEdge(painter, BarArea());
    // The span is floored at 1 against a one-row bar. Each paint recomputes the rows from kHlsMax
    // at the top to 0 at the bottom, because hue and saturation change.
    const double span = std::max(1, area.height() - 1);
    for (int y = 0; y < area.height(); ++y) {
        const double luminance = kHlsMax - y * kHlsMax / span;
        painter.fillRect(QRect(area.left(), area.top() + y, area.width(), 1),
                         ToQColor(RgbFromHls(m_hls.hue, m_hls.saturation, luminance)));
    }
    // The arrow, pointing at the bar from the strip beside it.
    const QRect strip = ArrowStrip();
    const int y = YOf(m_hls.luminance);
    // The size is capped by the strip width. The tip lies on the strip's left edge at the
    // luminance row, with the base size pixels to the right, spanning y - size .. y + size.
    const int size = std::min(strip.width(), Scaled(6));
    const QPoint arrow[] = {
        {strip.left(), y}, {strip.left() + size, y - size}, {strip.left() + size, y + size}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::black));
    painter.drawPolygon(arrow, 3);
}

void LuminanceBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MoveTo(LuminanceAt(event->position().toPoint().y()));
}

void LuminanceBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        MoveTo(LuminanceAt(event->position().toPoint().y()));
}

void LuminanceBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        return MoveTo(m_hls.luminance + 1);
    case Qt::Key_Down:
        return MoveTo(m_hls.luminance - 1);
    case Qt::Key_PageUp:
        // Page keys step 10, and MoveTo clamps the result to 0 .. kHlsMax.
        return MoveTo(m_hls.luminance + 10);
    case Qt::Key_PageDown:
        return MoveTo(m_hls.luminance - 10);
    default:
        return QWidget::keyPressEvent(event);
    }
}

// --- sample -----------------------------------------------------------------------

ColourSample::ColourSample(QWidget* parent) : QWidget(parent)
{
}

void ColourSample::SetColour(COLORREF colour)
{
    // A repaint happens only when the colour differs.
    if (colour != m_colour) {
        m_colour = colour;
        update();
    }
}

void ColourSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The edge is drawn first, and the colour fills the rectangle DrawSunkenEdge returns inside
    // it.
    painter.fillRect(DrawSunkenEdge(painter, rect()), ToQColor(m_colour));
}

} // namespace platform
