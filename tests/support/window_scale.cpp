/*
 * Measures a shown window against the desktop scale that platform::UiScale reports.
 * TextFitProblems walks the window and its child widgets and sends each shown label, button, combo
 * box or tab bar to a checker. The checker takes the text's extent from the control's font and the
 * room for it from the control's style, or from the caller's TextArea, and Check turns each
 * overflow into one line. SizeAtScale and FontsAtScale compare sizes with 96-dpi values times the
 * scale, allowing rounding only when the scale is not 1. ScreenOnceDrawn and SaveWindowScreen poll
 * the screen until it matches the widget's own rendering, then return or save that grab.
 */
#include "tests/support/window_scale.h"

#include "platform/api/ui_scale.h"
#include "tests/support/screens.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <cmath>
#include <cstdlib>

namespace lmd::test {
namespace {

// The text as it shows: "&&" is one "&", a single "&" marks the mnemonic.
QString ShownText(const QString& text)
{
    // Each '&' with a character after it is dropped and that character kept as it is, so "&&"
    // gives "&" and "&Save" gives "Save"; a trailing '&' stays, since nothing follows it.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Identifies a control in a problem line by its class name and object name, for example QLabel
// "title"; an unnamed control shows empty quotes.
QString Name(const QWidget& control)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(control.metaObject()->className()), control.objectName());
}

// One line when the needed size exceeds the available one.
void Check(QStringList& problems, const QWidget& control, const QString& text, QSize needed, QSize available)
{
    // Both extents must fit, so a text that is only too wide or only too tall is still reported;
    // equal sizes count as fitting.
    if (needed.width() <= available.width() && needed.height() <= available.height())
        return;
    problems << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                    .arg(Name(control), text)
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(available.width())
                    .arg(available.height());
}

// A single line as the style draws it: without tab stops, a tab as a blank.
QSize LineSize(const QFontMetrics& metrics, const QString& text)
{
    // The height is the font's full line height rather than the glyphs' ink, so a one-line control
    // needs at least that much room.
    return {metrics.horizontalAdvance(ShownText(text).replace(u'\t', u' ')), metrics.height()};
}

void CheckLabel(QStringList& problems, const QLabel& label)
{
    // An empty label has nothing to measure, and a label showing a pixmap does not draw its text,
    // so both pass.
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return;
    // The margin on every side; the indent on the side the text is aligned to.
    const int margin = label.margin();
    const int indent = std::max(0, label.indent());
    const Qt::Alignment align = label.alignment();
    // Example: margin 2 and indent 5 on a left-aligned, vertically centred label with a 100x20
    // contents rectangle give a 91x16 area, because the indent applies to the left side only.
    const QRect area = label.contentsRect().adjusted(
        margin + (align & Qt::AlignLeft ? indent : 0), margin + (align & Qt::AlignTop ? indent : 0),
        -margin - (align & Qt::AlignRight ? indent : 0), -margin - (align & Qt::AlignBottom ? indent : 0));
    // AutoText follows Qt's own guess from the text, so the label's markup is measured the way the
    // label renders it.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        // With word wrap, the document breaks lines at the area's width and the check falls on the
        // resulting height; without it, -1 lets each line run to its natural width.
        document.setTextWidth(label.wordWrap() ? area.width() : -1);
        needed = document.documentLayout()->documentSize().toSize();
    } else {
        // In fractions of a pixel, as the label lays its lines out.
        const int flags = static_cast<int>(align) | (label.wordWrap() ? Qt::TextWordWrap : 0);
        // (A carriage return before a line feed starts no line of its own.)
        const QString text = QString(label.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A height of 1 << 20 leaves vertical room practically unlimited, so only the width shapes
        // the layout and the result's height is the full text height.
        const QSizeF exact =
            QFontMetricsF(label.font()).boundingRect(QRectF(0, 0, area.width(), 1 << 20), flags, text).size();
        // Subtracting 0.01 before rounding up absorbs floating-point noise: an exact width of
        // 80.004 needs 80 pixels, while 80.3 needs 81.
        needed = QSize(static_cast<int>(std::ceil(exact.width() - 0.01)),
                       static_cast<int>(std::ceil(exact.height() - 0.01)));
    }
    Check(problems, label, label.text(), needed, area.size());
}

void CheckButton(QStringList& problems, const QAbstractButton& button, const TextArea& textArea)
{
    if (button.text().isEmpty())
        return;
    QSize needed = LineSize(button.fontMetrics(), button.text());
    QRect area;
    // A caller's TextArea takes precedence; when none is given or it returns nullopt, the style's
    // contents rectangle for the button's kind is used.
    if (const std::optional<QRect> own = textArea ? textArea(button) : std::nullopt) {
        area = *own;
    } else {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        // Check boxes and radio buttons ask for their own contents sub-element, which leaves out
        // the indicator; any other QAbstractButton is measured as a push button.
        if (qobject_cast<const QCheckBox*>(&button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(&button))
            contents = QStyle::SE_RadioButtonContents;
        area = button.style()->subElementRect(contents, &option, &button);
        // Only on the push-button path is the icon's width added to the text's, with 4 pixels of
        // spacing; a caller's area is compared with the text alone.
        if (contents == QStyle::SE_PushButtonContents && !button.icon().isNull())
            needed.rwidth() += button.iconSize().width() + 4;
    }
    Check(problems, button, button.text(), needed, area.size());
}

void CheckCombo(QStringList& problems, const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    // Every item is measured against the same edit-field rectangle of the closed combo box.
    const QRect area =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    for (int i = 0; i < combo.count(); ++i) {
        QSize needed = LineSize(combo.fontMetrics(), combo.itemText(i));
        if (!combo.itemIcon(i).isNull())
            needed.rwidth() += combo.iconSize().width() + 4;
        Check(problems, combo, combo.itemText(i), needed, area.size());
    }
}

void CheckTabs(QStringList& problems, const QTabBar& tabs)
{
    // The style's horizontal padding inside a tab, added to each tab's text width.
    const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    for (int i = 0; i < tabs.count(); ++i) {
        const QRect tab = tabs.tabRect(i);
        QSize needed = LineSize(tabs.fontMetrics(), tabs.tabText(i));
        needed.rwidth() += space;
        // A tab beyond the bar's right edge is cut off as well.
        const QSize available(std::min(tab.width(), tabs.width() - tab.left()), tab.height());
        Check(problems, tabs, tabs.tabText(i), needed, available);
    }
}

bool Shown(const QWidget& control, const QWidget& window)
{
    // Skips controls that are hidden themselves or by an ancestor below the window, and controls
    // laid out with zero width or height.
    return control.isVisibleTo(&window) && !control.rect().isEmpty();
}

} // namespace

bool SizeAtScale(QSize size, QSize size96, int slack)
{
    const double scale = platform::UiScale();
    // At scale 1 sizes must match exactly and slack is ignored. Example: scale 1.5 with slack 1
    // allows 1.75 pixels, so a 200-pixel side at 96 dpi passes at 299 to 301 and fails at 298.
    const double allowed = scale == 1.0 ? 0.0 : 0.5 * scale + slack;
    return std::abs(size.width() - size96.width() * scale) <= allowed &&
           std::abs(size.height() - size96.height() * scale) <= allowed;
}

QStringList TextFitProblems(const QWidget& window, const TextArea& textArea)
{
    QStringList problems;
    QList<QWidget*> controls = window.findChildren<QWidget*>();
    controls.prepend(const_cast<QWidget*>(&window)); // a tooltip is a label itself
    for (const QWidget* control : controls) {
        // The window itself is checked whether or not it counts as shown; every other control must
        // pass Shown.
        if (control != &window && !Shown(*control, window))
            continue;
        // The first matching type wins, so a QCheckBox or QRadioButton, being a QAbstractButton,
        // goes to CheckButton; widgets of other types are not examined.
        if (const auto* label = qobject_cast<const QLabel*>(control))
            CheckLabel(problems, *label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            CheckButton(problems, *button, textArea);
        else if (const auto* combo = qobject_cast<const QComboBox*>(control))
            CheckCombo(problems, *combo);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(control))
            CheckTabs(problems, *tabs);
    }
    return problems;
}

std::set<int> FontPixelSizes(const QWidget& window)
{
    // The window's own font is always included, so the set is never empty.
    std::set<int> sizes{QFontInfo(window.font()).pixelSize()};
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const bool showsText =
            qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
            qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control) ||
            qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTabBar*>(control) ||
            qobject_cast<const QGroupBox*>(control);
        // Only widget types that show text contribute, and only while shown, so a hidden control's
        // font cannot fail FontsAtScale.
        if (showsText && Shown(*control, window))
            sizes.insert(QFontInfo(control->font()).pixelSize());
    }
    return sizes;
}

bool FontsAtScale(const QWidget& window, const std::set<int>& sizes96)
{
    const double scale = platform::UiScale();
    for (const int size : FontPixelSizes(window)) {
        const bool known = std::any_of(sizes96.begin(), sizes96.end(), [&](int size96) {
            // Example: sizes96 {12, 13} at scale 1.5 expect 18 and 20 (19.5 rounds up), so any
            // size from 17 to 21 is accepted; at scale 1 only 12 and 13 are. The first size that
            // matches none gives false.
            return std::abs(size - std::lround(size96 * scale)) <= (scale == 1.0 ? 0 : 1);
        });
        if (!known)
            return false;
    }
    return true;
}

QImage ScreenOnceDrawn(const QWidget& widget)
{
    const QPointer<const QWidget> alive(&widget);
    // The widget's own rendering, without any window frame, is the reference the screen must
    // reach.
    const QImage drawn = const_cast<QWidget&>(widget).grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The global area is computed before waiting, so it stays usable if the widget is destroyed
    // meanwhile.
    const QRect area(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    QImage shown;
    QTest::qWaitFor(
        [&] {
            shown = GrabScreen().copy(area).convertToFormat(QImage::Format_RGB32);
            // Polls until the screen matches or the widget is gone, for at most 3000 ms; on a
            // timeout the last grab is returned anyway.
            return !alive || shown == drawn; // a popup may close itself meanwhile
        },
        3000);
    return shown;
}

QString SaveWindowScreen(const QWidget& window, const QString& name)
{
    const QPointer<const QWidget> alive(&window);
    // The frame is recorded first, so the window's last position can still be grabbed if it closes
    // during the wait.
    const QRect frame = window.frameGeometry();
    // Used only to wait for the screen to settle; its image is discarded because the saved grab
    // must include the frame.
    ScreenOnceDrawn(window);
    return SaveScreen(GrabScreen().copy(alive ? alive->frameGeometry() : frame), name);
}

} // namespace lmd::test
