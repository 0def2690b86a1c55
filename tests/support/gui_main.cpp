// Entry point of the gui and gl test executables: one QApplication on the test
// display (xcb, no high-DPI scaling, the windows at the desktop's scale, as the
// clock itself runs), then GoogleTest.
// Listing the tests (ctest's discovery) needs no display, so it makes none.
#include "platform/api/gl.h"
#include "platform/api/language.h"
#include "platform/api/loaded_modules.h"
#include "platform/api/ui_scale.h"
#include "tests/support/seat_input.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// QtTest's checks (QVERIFY, QCOMPARE, QTRY_VERIFY ...) report to QtTest, not to
// GoogleTest: outside QTest::qExec a failed one only raises QtTest's failure flag
// and returns from the test body, and GoogleTest would call the test passed. The
// flag cannot be lowered again, so the first test that raised it is named and the
// whole run fails (ctest runs one test a process, so that is the test's verdict).
class QtTestChecks : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (m_firstFailed.empty() && QTest::currentTestFailed())
            m_firstFailed = std::string(test.test_suite_name()) + "." + test.name();
    }

    // Turns a passing result into a failure when a QtTest check failed.
    int Verdict(int result) const
    {
        if (m_firstFailed.empty())
            return result;
        std::fprintf(stderr, "A QtTest check (QVERIFY, QCOMPARE, QTRY_...) failed in %s\n",
                     m_firstFailed.c_str());
        return 1;
    }

private:
    std::string m_firstFailed;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // In the Wayland test session (sway) the seat has a pointer from before
    // the application starts to its end, as a user's session has: XWayland
    // makes its pointer device as the seat's first pointer comes, and Qt
    // would meet it as a device plugged in meanwhile (whose set-up Qt 6.4
    // leaks).
    const auto seatPointer = qgetenv("LMD_TEST_DESKTOP") == "sway" ? std::make_unique<lmd::test::SeatPointer>()
                                                                    : nullptr;
    const platform::QtStartEnvironment startEnvironment; // as the clock starts
    QApplication app(argc, argv);
    startEnvironment.RestoreUsers();
    platform::InstallTranslations(); // the user's language, before any window
    platform::InstallScaledStyle();
    platform::InitGlut(&argc, argv);   // as the clock does at start-up
    auto* qtChecks = new QtTestChecks; // GoogleTest's listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(qtChecks);
    const int result = qtChecks->Verdict(RUN_ALL_TESTS());
    // The leak check at exit finds the GL driver's data still in place.
    platform::KeepLoadedModulesToExit();
    return result;
}
