#pragma once
// Real input for time and date fields ("HH:mm", "MM/dd") on the test display.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace lmd::test {

// A click on a section of the field (0 the first), in the middle of its
// digits, where the field's own text cursor lands inside the section; the
// field has the focus afterwards.
inline void ClickSection(QDateTimeEdit& field, int section)
{
    QLineEdit* line = field.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const int inside = 3 * section + 1; // two digits and a separator each
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, line->height() / 2)) != inside)
        ++x;
    ASSERT_LT(x, line->width());
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
}

} // namespace lmd::test
