#pragma once
// A user at the colour dialog (platform/api/color_dialog.h) on the test display:
// real clicks and drags through the X server, keys and typing on its window,
// and the steps run inside the modal run that opens it. Header only: the gui
// suites of platform, controls and settings include it.
#include "platform/api/color_dialog.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace lmd::test {

// Runs open, which opens a colour dialog in a modal run; steps run inside
// that run once the dialog is shown (see WithShownDialog) and Qt knows where
// it stands, keeping its windows' places true as the program does
// (platform::KeepRealWindowPositions).
inline bool WithColorDialog(const std::function<void()>& open,
                            const std::function<void(platform::CColorDialog&)>& steps)
{
    platform::KeepRealWindowPositions();
    return WithShownDialog<platform::CColorDialog>(open, [&](platform::CColorDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlacedAsQtSeesIt(dialog); }));
        steps(dialog);
    });
}

// A real click of the left button at a point of a widget.
inline void ClickAt(const QWidget& widget, QPoint point)
{
    EXPECT_TRUE(Click(widget.mapToGlobal(point))) << widget.metaObject()->className();
}

// A real drag with the left button held, from one point of a widget to
// another through a few points on the way; each step once the widget has
// seen the one before (seen tells whether it shows the point it was given).
inline void DragIn(const QWidget& widget, QPoint from, QPoint to, const std::function<bool(QPoint)>& seen)
{
    const auto move = [&](QPoint point) {
        const QPoint global = widget.mapToGlobal(point);
        // (Not --sync: it would wait for a move from where the pointer already is.)
        return QStringList{"mousemove", QString::number(global.x()), QString::number(global.y())};
    };
    ASSERT_TRUE(Xdotool(move(from) + QStringList{"mousedown", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen(from); }));
    for (int i = 1; i <= 4; ++i) {
        const QPoint point = from + (to - from) * i / 4;
        ASSERT_TRUE(Xdotool(move(point)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen(point); })) << point.x() << "," << point.y();
    }
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(QGuiApplication::mouseButtons() & Qt::LeftButton); }));
}

// Types text into one of the dialog's value fields as a user does: a click
// into it, its old text selected, then the keys.
inline void TypeValue(const platform::CColorDialog& dialog, int id, const QString& text)
{
    auto* edit = dialog.Controls().ItemAs<QLineEdit>(id);
    ASSERT_NE(edit, nullptr);
    ClickAt(*edit, edit->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace lmd::test
