#pragma once
// SectionTyping: digits typed into a time or date field go where the user
// clicked, as in a time picker. A click selects the whole section under the
// pointer (hour, minute; month, day); typed digits replace it, and once it is
// full (two digits, or one that no second digit could follow) the next section
// is selected. A single digit is kept when the user pauses (longer than the
// keyboard input interval) or clicks elsewhere; the next digit then starts the
// section anew. A digit that would take the section out of its range is refused,
// and the section keeps what it had.
//
// Qt's own field places the text cursor inside the clicked section, where a
// digit would make the section one digit too long: it refuses it, and the field
// keeps its value unless the section was selected first.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QDateTimeEdit;
class QKeyEvent;

class SectionTyping : public QObject
{
public:
    // Makes the field take typed digits by section, for its lifetime (the
    // helper is the field's child).
    static void Attach(QDateTimeEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SectionTyping(QDateTimeEdit& field);

    // Selects the field's current section whole; the next digit starts it anew.
    void StartEntry();
    // The digit goes to the field; a full section hands over to the next one.
    void TypeDigit(QObject* receiver, QKeyEvent& event);
    // The pause after a single digit: the digit is kept as the section's value.
    void EndEntry();
    bool SectionFull() const;

    QDateTimeEdit& m_field;
    QTimer m_pause;
    int m_nDigits = 0;      // digits typed into the current section's entry
    bool m_bTyping = false; // a digit is being handed to the field
};
