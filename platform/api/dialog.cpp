#include "platform/api/dialog.h"

#include "platform/api/crt.h"
#include "platform/api/ui_scale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

Qt::Alignment TextAlignment(unsigned style)
{
    if (style & SS_CENTER) // ES_CENTER has the same value
        return Qt::AlignHCenter;
    if (style & SS_RIGHT)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QWidget* CreateEdit(QWidget* parent, const ControlTemplate& t)
{
    if (t.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(t.text, parent);
        edit->setReadOnly(t.style & ES_READONLY);
        return edit;
    }
    auto* edit = new QLineEdit(t.text, parent);
    edit->setReadOnly(t.style & ES_READONLY);
    edit->setAlignment(TextAlignment(t.style) | Qt::AlignVCenter);
    if (t.style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    if (t.style & ES_NUMBER)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QWidget* CreateWidget(QWidget* parent, const ControlTemplate& t)
{
    switch (t.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(t.text, parent);
        label->setAlignment(TextAlignment(t.style) | Qt::AlignTop);
        label->setWordWrap(!(t.style & (SS_CENTER | SS_RIGHT)));
        if (t.style & SS_SUNKEN)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case ControlKind::Picture:
        return new QLabel(parent);
    case ControlKind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(t.style & SS_SUNKEN ? (QFrame::Panel | QFrame::Sunken)
                                                 : (QFrame::Box | QFrame::Sunken));
        return frame;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(t.text, parent);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(t.text, parent);
        button->setDefault(t.kind == ControlKind::DefPushButton);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(t.text, parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(t.text, parent);
        radio->setAutoExclusive(false); // exclusivity comes from its WS_GROUP run
        return radio;
    }
    case ControlKind::Edit:
        return CreateEdit(parent, t);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable((t.style & 0x3) != CBS_DROPDOWNLIST);
        return combo;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::Slider:
        return new QSlider(t.style & TBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    case ControlKind::Custom:
        return new QWidget(parent);
    }
    return new QWidget(parent);
}

// The dialogs' labels were laid out for a font whose kana are narrower and
// whose lines are lower than those of the fonts found here, and for Japanese
// texts, shorter than most translations. A label keeps the dialog's font, as
// its neighbours do; where its text does not fit its rectangle, the label
// takes free room around it instead: along its lines up to the controls
// beside it, towards the side its text is aligned to (right of a left-aligned
// label, left of a right-aligned one, both sides of a centred one) and, where
// that is not enough, towards the other side too; only where the text cannot
// be had on the lines of its rectangle so, on more lines, down to the controls
// below. Always within the group box or frame it lies in, and the dialog.
constexpr int kLabelGap = 1; // pixels kept free between a label and what bounds it

// The lines of text a label of this pixel height holds in font: its height in
// line spacings, rounded to the nearest, at least one.
int LabelLines(const QFont& font, int height)
{
    const int lineSpacing = QFontMetrics(font).lineSpacing();
    return std::max(1, (height + lineSpacing / 2) / lineSpacing);
}

// What bounds a label's room: the dialog or the group box or frame it lies in,
// and every other control (those that overlap the label's own rectangle are
// not in its way).
struct LabelSurroundings
{
    QRect bounds;
    std::vector<QRect> others;
};

LabelSurroundings SurroundingsOf(const ControlTemplate& label, const std::vector<ControlTemplate>& controls,
                                 QSize dialog)
{
    const QRect own = MapDialogRect(label.rect);
    LabelSurroundings around{QRect(QPoint(), dialog).adjusted(kLabelGap, 0, -kLabelGap, 0), {}};
    for (const ControlTemplate& t : controls) {
        if (&t == &label)
            continue;
        const QRect other = MapDialogRect(t.rect);
        const bool container = t.kind == ControlKind::GroupBox || t.kind == ControlKind::Frame;
        if (container && other.contains(own.topLeft()))
            around.bounds &= other.adjusted(kLabelGap, 0, -kLabelGap, -kLabelGap);
        else if (!other.intersects(own))
            around.others.push_back(other);
    }
    return around;
}

// The span [left, right) along the label's lines that is free for its text.
std::pair<int, int> RoomAlongTheLines(const QRect& rect, const LabelSurroundings& around)
{
    int left = around.bounds.left();
    int right = around.bounds.left() + around.bounds.width();
    for (const QRect& other : around.others) {
        if (other.bottom() < rect.top() || other.top() > rect.bottom())
            continue; // above or below its lines
        if (other.left() > rect.right())
            right = std::min(right, other.left() - kLabelGap);
        else if (other.right() < rect.left())
            left = std::max(left, other.right() + 1 + kLabelGap);
    }
    return {std::min(left, rect.left()), std::max(right, rect.left() + rect.width())};
}

// How far down the label's lines may reach under the span it takes.
int RoomBelow(const QRect& rect, const LabelSurroundings& around)
{
    int bottom = around.bounds.top() + around.bounds.height();
    for (const QRect& other : around.others) {
        if (other.top() > rect.bottom() && other.left() <= rect.right() && other.right() >= rect.left())
            bottom = std::min(bottom, other.top());
    }
    return std::max(bottom, rect.top() + rect.height());
}

// A label's text as the label lays it out, for a rectangle of a given height.
class LabelText
{
public:
    LabelText(const QLabel& label, int height)
        : label_(label), metrics_(label.font()),
          flags_(static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0)),
          linesHeight_(LabelLines(label.font(), height) * QFontMetrics(label.font()).lineSpacing())
    {
    }
    // Its extent in whole pixels, its lines broken at width.
    QSize At(int width) const
    {
        const QSizeF text =
            metrics_.boundingRect(QRectF(0, 0, width, QWIDGETSIZE_MAX), flags_, label_.text()).size();
        return {static_cast<int>(std::ceil(text.width() - 0.01)),
                static_cast<int>(std::ceil(text.height() - 0.01))};
    }
    // Whether it is whole at width on the lines of the rectangle.
    bool OnItsLines(int width) const
    {
        const QSize text = At(width);
        return text.width() <= width && text.height() <= linesHeight_;
    }
    int LinesHeight() const { return linesHeight_; }

private:
    const QLabel& label_;
    const QFontMetricsF metrics_;
    const int flags_;
    const int linesHeight_;
};

// The label's span along its lines, taken from the free room beside it: on
// the template's lines first, then on more; each towards the aligned side first.
QRect SpreadAlongTheLines(const LabelText& text, Qt::Alignment alignment, const QRect& rect,
                          const LabelSurroundings& around)
{
    const auto [left, right] = RoomAlongTheLines(rect, around);
    const int rectRight = rect.left() + rect.width();
    const int centre = rect.left() + rect.width() / 2;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const int aligned = horizontal == Qt::AlignRight     ? rectRight - left
                        : horizontal == Qt::AlignHCenter ? 2 * std::min(centre - left, right - centre)
                                                         : right - rect.left();
    const int all = right - left;
    const int widest = text.OnItsLines(aligned)              ? aligned
                       : text.OnItsLines(all)                ? all
                       : text.At(aligned).width() <= aligned ? aligned
                                                             : all;
    const int width = std::clamp(text.At(widest).width(), rect.width(), widest);
    const int wanted = horizontal == Qt::AlignRight     ? rectRight - width
                       : horizontal == Qt::AlignHCenter ? centre - width / 2
                                                        : rect.left();
    return {std::clamp(wanted, left, right - width), rect.top(), width, rect.height()};
}

// The label's rectangle: its template's, spread into free room among the
// dialog's other controls where its text needs more, and as tall as its lines
// need, down to the lowest letters of its last line.
QRect FitLabel(const QLabel& label, const ControlTemplate& t, const std::vector<ControlTemplate>& controls,
               QSize dialog)
{
    const QRect rect = MapDialogRect(t.rect);
    const LabelText text(label, rect.height());
    if (text.OnItsLines(rect.width()))
        return {rect.topLeft(), QSize(rect.width(), std::max(rect.height(), text.At(rect.width()).height()))};
    const LabelSurroundings around = SurroundingsOf(t, controls, dialog);
    QRect fitted = SpreadAlongTheLines(text, label.alignment(), rect, around);
    const int tallest = std::max(text.LinesHeight(), RoomBelow(fitted, around) - rect.top());
    fitted.setHeight(std::max(rect.height(), std::min(text.At(fitted.width()).height(), tallest)));
    return fitted;
}

// Puts the control of template t in its place among the dialog's controls.
void Place(QWidget* widget, const ControlTemplate& t, const std::vector<ControlTemplate>& controls,
           QSize dialog)
{
    QRect rect = MapDialogRect(t.rect);
    if (auto* label = qobject_cast<QLabel*>(widget);
        label && t.kind == ControlKind::Static && !t.text.isEmpty())
        rect = FitLabel(*label, t, controls, dialog);
    // A combo box's template height is that of its open list; closed it is one line.
    if (t.kind == ControlKind::ComboBox)
        rect.setHeight(std::min(rect.height(), widget->sizeHint().height()));
    widget->setGeometry(rect);
    widget->setEnabled(!(t.style & WS_DISABLED));
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(t.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setProperty("controlId", t.id);
    widget->setObjectName(QStringLiteral("control%1").arg(t.id));
}

} // namespace

// --- dialog units -----------------------------------------------------------------

namespace {

// units * base / divisor pixels at the scale, rounded to the nearest, halves
// away from zero (at scale 1 exactly MulDiv(units, base, divisor)).
int DialogUnitsToPixels(int units, int base, int divisor)
{
    return static_cast<int>(std::lround(units * base * UiScale() / divisor));
}

} // namespace

int DluToPixelsX(int x)
{
    return DialogUnitsToPixels(x, kDialogBaseX, 4);
}

int DluToPixelsY(int y)
{
    return DialogUnitsToPixels(y, kDialogBaseY, 8);
}

QRect MapDialogRect(const QRect& dlu)
{
    return {DluToPixelsX(dlu.x()), DluToPixelsY(dlu.y()), DluToPixelsX(dlu.width()),
            DluToPixelsY(dlu.height())};
}

// --- DialogControls ---------------------------------------------------------------

QString TemplateText(const QString& text)
{
    return text.isEmpty() ? text : QCoreApplication::translate(kTemplateContext, text.toUtf8().constData());
}

DialogControls::DialogControls(QWidget* dialog, const DialogTemplate& dialogTemplate)
    : dialog_(dialog), controls_(dialogTemplate.controls),
      size_(DluToPixelsX(dialogTemplate.size.width()), DluToPixelsY(dialogTemplate.size.height()))
{
    for (ControlTemplate& t : controls_)
        t.text = TemplateText(t.text);
    dialog_->setWindowTitle(TemplateText(dialogTemplate.caption));
    dialog_->setFont(ScaledFont(WindowsFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize)));
    dialog_->setFixedSize(size_);
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& t : controls_) {
        if (t.style & WS_GROUP)
            group = nullptr; // a new run begins
        QWidget* widget = CreateWidget(dialog_, t);
        Place(widget, t, controls_, size_);
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (!group) {
                group = new QButtonGroup(dialog_);
                group->setExclusive(true);
            }
            group->addButton(radio);
        }
        if (!items_.contains(t.id))
            items_[t.id] = widget;
    }
}

QWidget* DialogControls::Item(int id) const
{
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

const ControlTemplate* DialogControls::Template(int id) const
{
    const auto it =
        std::find_if(controls_.begin(), controls_.end(), [id](const auto& t) { return t.id == id; });
    return it == controls_.end() ? nullptr : &*it;
}

void DialogControls::Replace(int id, QWidget* widget)
{
    QWidget* const old = Item(id);
    const ControlTemplate* const t = Template(id);
    if (!old || !t || !widget)
        return;
    widget->setParent(dialog_);
    Place(widget, *t, controls_, size_);
    QWidget::setTabOrder(old, widget); // keep its place in the tab order
    items_[id] = widget;
    widget->show();
    delete old;
}

std::vector<int> DialogControls::RadioGroup(int firstId) const
{
    std::vector<int> ids;
    const auto first = std::find_if(controls_.begin(), controls_.end(),
                                    [firstId](const auto& t) { return t.id == firstId; });
    for (auto it = first; it != controls_.end(); ++it) {
        if (it != first && (it->style & WS_GROUP))
            break;
        if (it->kind == ControlKind::RadioButton)
            ids.push_back(it->id);
    }
    return ids;
}

// --- data exchange ----------------------------------------------------------------

void DataExchange::Fail(int id)
{
    if (failedId_ != 0)
        return;
    failedId_ = id;
    if (QWidget* const item = controls.Item(id))
        item->setFocus();
}

void DDX_Check(DataExchange& dx, int id, int& value)
{
    auto* box = dx.controls.ItemAs<QCheckBox>(id);
    if (!box)
        return;
    if (dx.m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value != 0 ? Qt::Checked : Qt::Unchecked);
}

void DDX_Check(DataExchange& dx, int id, bool& value)
{
    int state = value ? 1 : 0;
    DDX_Check(dx, id, state);
    value = state == 1;
}

void DDX_Radio(DataExchange& dx, int firstId, int& value)
{
    const std::vector<int> ids = dx.controls.RadioGroup(firstId);
    if (dx.m_bSaveAndValidate) {
        value = -1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto* radio = dx.controls.ItemAs<QRadioButton>(ids[i]);
            if (radio && radio->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (auto* radio = dx.controls.ItemAs<QRadioButton>(ids[i])) {
            // An exclusive group cannot uncheck its checked button directly.
            auto* group = radio->group();
            const bool exclusive = group && group->exclusive();
            if (group)
                group->setExclusive(false);
            radio->setChecked(static_cast<int>(i) == value);
            if (group)
                group->setExclusive(exclusive);
        }
    }
}

void DDX_Text(DataExchange& dx, int id, QString& value)
{
    QWidget* const item = dx.controls.Item(id);
    const bool save = dx.m_bSaveAndValidate;
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        save ? void(value = edit->text()) : edit->setText(value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(item)) {
        save ? void(value = text->toPlainText()) : text->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(item)) {
        save ? void(value = combo->currentText()) : combo->setCurrentText(value);
    } else if (auto* label = qobject_cast<QLabel*>(item)) {
        save ? void(value = label->text()) : label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        save ? void(value = button->text()) : button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(item)) {
        save ? void(value = group->title()) : group->setTitle(value);
    }
}

void DDX_Text(DataExchange& dx, int id, int& value)
{
    QString text = QString::number(value);
    DDX_Text(dx, id, text);
    if (!dx.m_bSaveAndValidate)
        return;
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok);
    if (ok)
        value = parsed;
    else
        dx.Fail(id);
}

void DDX_Slider(DataExchange& dx, int id, int& value)
{
    if (auto* slider = dx.controls.ItemAs<QSlider>(id))
        dx.m_bSaveAndValidate ? void(value = slider->value()) : slider->setValue(value);
}

void DDX_CBIndex(DataExchange& dx, int id, int& value)
{
    QWidget* const item = dx.controls.Item(id);
    if (auto* combo = qobject_cast<QComboBox*>(item))
        dx.m_bSaveAndValidate ? void(value = combo->currentIndex()) : combo->setCurrentIndex(value);
    else if (auto* list = qobject_cast<QListWidget*>(item))
        dx.m_bSaveAndValidate ? void(value = list->currentRow()) : list->setCurrentRow(value);
}

// --- system colours and metrics ---------------------------------------------------

COLORREF GetSysColor(int index)
{
    // Windows 10 defaults, as 0x00BBGGRR.
    static constexpr COLORREF kColors[] = {
        0xC8C8C8, // 0 scroll bar
        0x000000, // 1 desktop
        0xD1B499, // 2 active caption
        0xDBCDBF, // 3 inactive caption
        0xF0F0F0, // 4 menu
        0xFFFFFF, // 5 window
        0x646464, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0x000000, // 9 caption text
        0xB4B4B4, // 10 active border
        0xFCF7F4, // 11 inactive border
        0xABABAB, // 12 application workspace
        0xD77800, // 13 highlight
        0xFFFFFF, // 14 highlighted text
        0xF0F0F0, // 15 button face
        0xA0A0A0, // 16 button shadow
        0x6D6D6D, // 17 grey text
        0x000000, // 18 button text
        0x000000, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x696969, // 21 3D dark shadow
        0xE3E3E3, // 22 3D light
        0x000000, // 23 tooltip text
        0xE1FFFF, // 24 tooltip background
        0x000000, // 25 (unused)
        0xCC6600, // 26 hot-tracked item
        0xEAD1B9, // 27 active caption gradient
        0xF2E4D7, // 28 inactive caption gradient
        0xD77800, // 29 menu highlight
        0xF0F0F0, // 30 menu bar
    };
    if (index < 0 || index >= static_cast<int>(std::size(kColors)))
        return 0;
    return kColors[index];
}

QColor SysQColor(int index)
{
    const COLORREF c = GetSysColor(index);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 0;
        const QSize size = screen->geometry().size();
        return index == SM_CXSCREEN ? size.width() : size.height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 20;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

// --- fonts ------------------------------------------------------------------------

QString MapFontFamily(const QString& windowsFace)
{
    struct Entry
    {
        const char16_t* windowsFace;
        const char* family;
    };
    static const Entry table[] = {
        {u"Meiryo UI", "Noto Sans CJK JP"},
        {u"Meiryo", "Noto Sans CJK JP"},
        {u"\u30E1\u30A4\u30EA\u30AA", "Noto Sans CJK JP"}, // メイリオ
        {u"MS Shell Dlg", "Noto Sans CJK JP"},
        {u"MS Shell Dlg 2", "Noto Sans CJK JP"},
        {u"MS UI Gothic", "Noto Sans CJK JP"},
        {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", "Noto Sans CJK JP"}, // ＭＳ Ｐゴシック
        {u"MS PGothic", "Noto Sans CJK JP"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Arial", "Liberation Sans"},
        {u"Courier", "Liberation Mono"},
        {u"Courier New", "Liberation Mono"},
        {u"Consolas", "Liberation Mono"},
        {u"Verdana", "DejaVu Sans"},
        {u"Tahoma", "DejaVu Sans"},
    };
    const QString face = windowsFace.trimmed();
    for (const auto& entry : table) {
        if (face.compare(QStringView(entry.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.family);
    }
    return face;
}

QFont WindowsFont(const QString& face, int pointSize, int weight, bool italic)
{
    return WindowsFontFromHeight(face, -crt::MulDiv(pointSize, 96, 72), weight, italic);
}

QFont WindowsFontFromHeight(const QString& face, int height, int weight, bool italic)
{
    QFont font(MapFontFamily(face));
    // A positive height is the cell height: the character height is about 7/8 of it.
    const int pixels = height < 0 ? -height : height > 0 ? std::max(1, crt::MulDiv(height, 7, 8)) : 11;
    font.setPixelSize(std::max(1, pixels));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace platform
