// Time and date fields that take typed digits by section, on the test display:
// a click selects the section under the pointer, two digits fill it and move on,
// a single digit stays after a pause or a click elsewhere, and digits out of
// range are refused.
#include "controls/section_typing.h"
#include "tests/support/date_time_input.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

using lmd::test::ClickSection;

// A window with a time field, a date field and a plain text box to click into.
class SectionTypingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(360, 80);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        time->setGeometry(10, 10, 100, 26);
        date->setDisplayFormat(QStringLiteral("MM/dd"));
        date->setCalendarPopup(true);
        date->setGeometry(120, 10, 100, 26);
        other->setGeometry(230, 10, 100, 26);
        SectionTyping::Attach(*time);
        SectionTyping::Attach(*date);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Typed at the focused widget, key by key, as the keyboard does.
    static void Type(const QString& keys)
    {
        for (const QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }

    // The field's value as it shows once the typing has ended (a single digit
    // waits for the pause).
    static QString Ended(QDateTimeEdit& field, const QString& format)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.findChild<QLineEdit*>()->hasSelectedText(); }));
        return field.dateTime().toString(format);
    }

    QWidget window;
    QTimeEdit* time = new QTimeEdit(&window);
    QDateEdit* date = new QDateEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
};

TEST_F(SectionTypingTest, DigitsFillTheClickedSectionAndMoveOn)
{
    struct Case
    {
        const char* what;
        bool dateField;
        int section;      // clicked
        const char* keys; // typed at once
        const char* shows;
    };
    const Case cases[] = {
        {"hour, then minute", false, 0, "0448", "04:48"},
        {"minute", false, 1, "30", "12:30"},
        {"a single hour digit, kept after the pause", false, 0, "7", "07:34"},
        {"an hour digit no second can follow moves on", false, 0, "748", "07:48"},
        {"an hour out of range: the second digit is refused", false, 0, "25", "02:34"},
        {"a minute digit no second can follow ends the minute", false, 1, "6", "12:06"},
        {"month, then day", true, 0, "1224", "12/24"},
        {"day", true, 1, "09", "03/09"},
        {"a month out of range: the second digit is refused", true, 0, "13", "01/15"},
        {"a day past the month's end is the month's last", true, 0, "0229", "02/28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        time->setTime(QTime(12, 34));
        date->setDate(QDate(2026, 3, 15));
        other->setFocus();
        QDateTimeEdit& field = c.dateField ? static_cast<QDateTimeEdit&>(*date) : *time;
        ClickSection(field, c.section);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Ended(field, c.dateField ? "MM/dd" : "HH:mm"), QString::fromLatin1(c.shows));
    }
}

// After a pause, or a click on another section, the next digit starts a
// section anew; a click elsewhere keeps a single digit too.
TEST_F(SectionTypingTest, APauseOrAClickEndsTheEntry)
{
    time->setTime(QTime(12, 34));
    ClickSection(*time, 0);
    Type("2");
    QLineEdit* line = time->findChild<QLineEdit*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasSelectedText(); })); // the pause
    EXPECT_EQ(time->time(), QTime(2, 34));
    Type("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasSelectedText(); }));
    EXPECT_EQ(time->time(), QTime(1, 34));

    ClickSection(*time, 0);
    Type("1");
    ClickSection(*time, 1);
    EXPECT_EQ(time->time(), QTime(1, 34));
    Type("5");
    other->setFocus();
    EXPECT_EQ(time->time(), QTime(1, 5));
}

} // namespace
