/*
 * Makes digits typed into a date or time field replace the whole section under the cursor, moving
 * on to the next section once it is full. The helper filters mouse releases, key presses and focus
 * loss on the field and on its inner line edit. A digit is consumed and sent again to the same
 * receiver with m_bTyping set, so the filter lets that copy through. Comparing the section text
 * before and after shows whether the field took it. m_nDigits counts the accepted digits of the
 * current entry, and the single-shot pause timer commits an entry that stopped at one digit.
 */
#include "controls/section_typing.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// A digit typed alone or with Shift counts, while Control, Alt or Meta make the key pass through
// untouched.
bool IsDigitKey(const QKeyEvent& event)
{
    const QString text = event.text();
    return text.size() == 1 && text.front().isDigit() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The largest value a section can take, with the field's other sections as
// they are (the day's depends on the month).
int SectionMaximum(const QDateTimeEdit& field, QDateTimeEdit::Section section)
{
    // The default of 99 covers the year and any other section, so two digits always fill them; for
    // a month, a first 1 gives 10 ≤ 12 and stays open, while a first 2 gives 20 > 12 and fills it.
    switch (section) {
    case QDateTimeEdit::HourSection:
        return 23;
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
        return 59;
    case QDateTimeEdit::MonthSection:
        return 12;
    case QDateTimeEdit::DaySection:
        // This is the number of days in the month of the field's current date, so in a 29-day
        // February a first 3 (30 > 29) fills the day at once.
        return field.date().daysInMonth();
    default:
        return 99;
    }
}

} // namespace

void SectionTyping::Attach(QDateTimeEdit& field)
{
    // The field deletes the helper together with itself through QObject parenting, so the caller
    // keeps no pointer.
    new SectionTyping(field); // owned by the field
}

SectionTyping::SectionTyping(QDateTimeEdit& field) : QObject(&field), m_field(field)
{
    m_pause.setSingleShot(true);
    // A pause longer than the platform's keyboard input interval ends a one-digit entry.
    m_pause.setInterval(QApplication::keyboardInputInterval());
    connect(&m_pause, &QTimer::timeout, this, [this] { EndEntry(); });
    // The inner line edit receives the keys and clicks before the field does, so both objects are
    // filtered.
    field.installEventFilter(this);
    if (QLineEdit* line = field.findChild<QLineEdit*>())
        line->installEventFilter(this);
}

bool SectionTyping::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The press has placed the field's cursor, and so its current section,
        // where the pointer was.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched != &m_field)
            StartEntry();
        break;
    case QEvent::KeyPress: {
        auto& key = static_cast<QKeyEvent&>(*event);
        // While m_bTyping is set, the key is TypeDigit's copy being sent again and must reach the
        // field; keys that are not digits also pass.
        if (m_bTyping || !IsDigitKey(key))
            break;
        TypeDigit(watched, key);
        // The original key is swallowed; the field only ever sees the copy.
        return true;
    }
    case QEvent::FocusOut:
        // Leaving the field drops the count without committing it, so after focus returns the next
        // digit starts the section anew.
        m_pause.stop();
        m_nDigits = 0;
        break;
    default:
        break;
    }
    return false;
}

void SectionTyping::StartEntry()
{
    m_pause.stop();
    // A pending one-digit entry is committed before the selection moves to the clicked section.
    if (m_nDigits > 0)
        m_field.interpretText(); // a single digit typed before the click stays
    m_nDigits = 0;
    // Selecting the whole section makes the next digit replace it instead of lengthening it.
    if (m_field.hasFocus())
        m_field.setSelectedSection(m_field.currentSection());
}

void SectionTyping::TypeDigit(QObject* receiver, QKeyEvent& event)
{
    // The first digit of an entry selects the section so the field replaces its text.
    if (m_nDigits == 0)
        m_field.setSelectedSection(m_field.currentSection());
    const QString before = m_field.sectionText(m_field.currentSection());
    m_bTyping = true;
    // The event is sent synchronously and re-enters eventFilter, where the set flag lets it
    // through; the flag is cleared right after.
    QCoreApplication::sendEvent(receiver, &event);
    m_bTyping = false;
    if (m_field.sectionText(m_field.currentSection()) == before)
        return; // refused: the section keeps what it had
    ++m_nDigits;
    // While the section is not yet full the pause timer restarts, and EndEntry commits the digit
    // if no other digit follows in time.
    if (!SectionFull()) {
        m_pause.start();
        return;
    }
    m_field.interpretText();
    m_nDigits = 0;
    m_pause.stop();
    // From the last section the selection stays where it is, selected again as a whole.
    const int next = m_field.currentSectionIndex() + 1;
    if (next < m_field.sectionCount())
        m_field.setCurrentSectionIndex(next);
    m_field.setSelectedSection(m_field.currentSection());
}

// Runs on the pause timeout; it commits the single digit and reselects the section, so the next
// digit starts it anew.
void SectionTyping::EndEntry()
{
    m_field.interpretText();
    m_nDigits = 0;
    m_field.setSelectedSection(m_field.currentSection());
}

bool SectionTyping::SectionFull() const
{
    const QDateTimeEdit::Section section = m_field.currentSection();
    const int value = m_field.sectionText(section).toInt();
    // Example: with hours, a first 3 gives 30 > 23 and is full after one digit, while a first 2
    // gives 20 ≤ 23 and waits for a second.
    return m_nDigits >= 2 || value * 10 > SectionMaximum(m_field, section);
}
