// Opening a text file for editing on the real desktop: real processes, with
// stand-ins for xdg-open, xdg-mime, the text editor and the terminal on a
// PATH of their own, each writing the arguments it was given to a file.
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_opener.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/shown_windows.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace platform;
using namespace lmd::test;

class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("bin") && QDir(root.path()).mkpath("data/applications") &&
                    QDir(root.path()).mkpath("my clock"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A program in bin that writes its arguments, one a line, to <name>.args
    // and then does what tail says.
    void AddProgram(const QString& name, const QByteArray& tail = "exit 0") const
    {
        QFile script(root.filePath("bin/" + name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Args(name).toUtf8() + ".part'\n/bin/mv '" +
                     Args(name).toUtf8() + ".part' '" + Args(name).toUtf8() + "'\n" + tail + "\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }
    // The stand-ins alone on the PATH, desktop files only under data, and the
    // editors given (unset when nullopt).
    std::map<const char*, std::optional<QByteArray>> StandInsOnly(std::optional<QByteArray> editor) const
    {
        return {{"PATH", root.filePath("bin").toUtf8()},
                {"XDG_DATA_HOME", root.filePath("data").toUtf8()},
                {"XDG_DATA_DIRS", root.filePath("none").toUtf8()},
                {"VISUAL", std::nullopt},
                {"EDITOR", std::move(editor)}};
    }
    QString Args(const QString& name) const { return root.filePath(name + ".args"); }
    // What the program was given, once it has run.
    QStringList ArgumentsOf(const QString& name, int withinMs = 10000) const
    {
        QFile file(Args(name));
        if (!QTest::qWaitFor([&] { return file.exists(); }, withinMs) || !file.open(QIODevice::ReadOnly))
            return {"(not run)"};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir root;
    const QString path = root.filePath("my clock/lmd_rss.ini");
};

TEST_F(DesktopOpenerTest, EveryStepOfTheChainStartsItsProgramWithThePathAsOneArgument)
{
    struct Case
    {
        const char* name;
        QByteArray xdgOpen;    // what xdg-open does once it has written its arguments
        QByteArray textEditor; // what xdg-mime answers for text/plain
        QByteArray editor;     // $EDITOR
        QString ran;           // the program that gets the file
        QStringList arguments;
    };
    const Case cases[] = {
        {"the associated program", "exit 0", "", "", "xdg-open", {path}},
        {"the text editor", "exit 3", "echo fake-editor.desktop", "", "fake-editor", {"--line", path}},
        {"$EDITOR in a terminal",
         "exit 4",
         "exit 1",
         "fake-editor -x",
         "x-terminal-emulator",
         {"-e", "fake-editor", "-x", path}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* program : {"xdg-open", "xdg-mime", "fake-editor", "x-terminal-emulator"})
            QFile::remove(Args(program));
        AddProgram("xdg-open", c.xdgOpen);
        AddProgram("xdg-mime", c.textEditor);
        AddProgram("fake-editor");
        AddProgram("x-terminal-emulator");
        QFile entry(root.filePath("data/applications/fake-editor.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=fake-editor --line %f\n");
        entry.close();
        const ScopedEnvironment environment(
            {{"PATH", root.filePath("bin").toUtf8()},
             {"XDG_DATA_HOME", root.filePath("data").toUtf8()},
             {"XDG_DATA_DIRS", root.filePath("none").toUtf8()},
             {"VISUAL", std::nullopt},
             {"EDITOR", c.editor.isEmpty() ? std::nullopt : std::optional(c.editor)}});
        QWidget owner;
        SystemDesktop().OpenTextFile(owner, path, "Lumidial");
        EXPECT_EQ(ArgumentsOf(c.ran), c.arguments);
        EXPECT_EQ(ArgumentsOf("xdg-open"), QStringList{path});
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.findChildren<QObject*>().isEmpty(); }))
            << "the opener stays after its work";
    }
}

TEST_F(DesktopOpenerTest, WhenNoProgramOpensTheFileAMessageNamesIt)
{
    AddProgram("xdg-open", "exit 3");
    AddProgram("xdg-mime", "exit 1");
    const ScopedEnvironment environment(StandInsOnly("nano")); // but no terminal
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    SystemDesktop().OpenTextFile(owner, path, "Lumidial");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = ShownWindow<QMessageBox>()) != nullptr; }, 10000));
    EXPECT_TRUE(box->text().contains(path)) << box->text().toStdString();
    EXPECT_EQ(box->windowTitle(), "Lumidial");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownWindow<QMessageBox>() == nullptr; }));
}

// A window that closes while xdg-open is still at work takes the opener with
// it: no message for a window that is gone, no editor started after it.
TEST_F(DesktopOpenerTest, AWindowGoneMeanwhileEndsTheOpener)
{
    AddProgram("xdg-open", "/bin/sleep 0.5\nexit 3");
    AddProgram("xdg-mime", "echo fake-editor.desktop");
    const ScopedEnvironment environment(StandInsOnly(std::nullopt));
    auto owner = std::make_unique<QWidget>();
    SystemDesktop().OpenTextFile(*owner, path, "Lumidial");
    EXPECT_EQ(ArgumentsOf("xdg-open"), QStringList{path});
    owner.reset();
    QTest::qWait(1000); // xdg-open would have answered by now, the message box shown
    EXPECT_EQ(ShownWindow<QMessageBox>(), nullptr);
    EXPECT_FALSE(QFile::exists(Args("xdg-mime")));
}

// An xdg-open that searches a while for a method and then finds none ("no
// method available", status 3) has opened nothing: the desktop's text editor
// takes the file, in a terminal since its entry says Terminal=true.
TEST_F(DesktopOpenerTest, NoMethodFoundAfterAWhileHandsTheFileToTheTextEditorInATerminal)
{
    const QByteArray searching = QByteArray::number(TextFileOpener::kAnswerWithinMs / 1000 + 1);
    AddProgram("xdg-open",
               "/bin/sleep " + searching + "\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3");
    AddProgram("xdg-mime", "echo vim.desktop");
    AddProgram("x-terminal-emulator");
    QFile entry(root.filePath("data/applications/vim.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Vim\nTryExec=vim\nExec=vim %F\nTerminal=true\n");
    entry.close();
    const ScopedEnvironment environment(StandInsOnly(std::nullopt));
    QWidget owner;
    SystemDesktop().OpenTextFile(owner, path, "Lumidial");
    EXPECT_EQ(ArgumentsOf("x-terminal-emulator", 60000), (QStringList{"-e", "vim", path}));
    EXPECT_EQ(ShownWindow<QMessageBox>(), nullptr);
}

// The runner on real processes: the exit status, the output, a program that
// cannot start, and a runner destroyed while its program runs.
TEST(QProcessRunnerTest, ReportsHowProgramsEnded)
{
    QProcessRunner runner;
    std::vector<RunOutcome> outcomes;
    const auto record = [&](const RunOutcome& outcome) { outcomes.push_back(outcome); };
    runner.Run({"sh", {"-c", "echo 'one line'; exit 3"}}, record);
    runner.Run({"/nonexistent/program", {}}, record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }));
    const RunOutcome& failed = outcomes[0].started ? outcomes[1] : outcomes[0];
    const RunOutcome& exited = outcomes[0].started ? outcomes[0] : outcomes[1];
    EXPECT_FALSE(failed.started);
    EXPECT_TRUE(exited.started && exited.exitedNormally);
    EXPECT_EQ(exited.exitCode, 3);
    EXPECT_EQ(exited.output, "one line\n");
    EXPECT_LT(exited.elapsedMs, TextFileOpener::kAnswerWithinMs);
    EXPECT_TRUE(runner.StartDetached({"true", {}}));
    EXPECT_FALSE(runner.StartDetached({"/nonexistent/program", {}}));

    bool called = false;
    {
        QProcessRunner shortLived;
        shortLived.Run({"sleep", {"30"}}, [&](const RunOutcome&) { called = true; });
    } // stopped at once, without a word
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
