// Opening a text file for editing: the chain from the associated program to
// the text editor, $VISUAL/$EDITOR in a terminal and the message, driven
// through a runner that answers from a script; and the desktop entries'
// Exec lines.
#include "platform/desktop/desktop_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace platform;
using Result = TextFileOpener::Result;

// Joins the program and its arguments with '|' so a whole command compares as one string; gedit
// with kPath gives "gedit|/home/me/my clock/lmd_rss.ini", and an argument holding a space, like
// "my editor", stays visibly whole.
QString Line(const Command& command)
{
    return (QStringList{command.program} + command.arguments).join(u'|');
}

// The space in the folder name shows whether the path reaches each program as one argument.
const QString kPath = QStringLiteral("/home/me/my clock/lmd_rss.ini");

// A normal exit with the given status; the cases vary the time to check the opener's timing rule,
// as with status 4 at 60000 ms counting as handled while status 4 at 40 ms falls through to the
// text editor.
RunOutcome Exited(int code, qint64 ms = 40, QByteArray output = {})
{
    return {.started = true,
            .exitedNormally = true,
            .exitCode = code,
            .elapsedMs = ms,
            .output = std::move(output)};
}
// What DeliverAll hands back for any program missing from answers.
RunOutcome NotStarted()
{
    return {.started = false, .exitedNormally = false, .exitCode = -1, .elapsedMs = 0, .output = {}};
}
// Started but not exited normally, with exit code 0; its case expects the text editor to take
// over, so exitedNormally must be checked before exitCode.
RunOutcome Crashed()
{
    return {.started = true, .exitedNormally = false, .exitCode = 0, .elapsedMs = 40, .output = {}};
}

// Answers each run from the script, by program, once the test delivers it;
// starts on their own only the programs it has.
class ScriptedRunner final : public ProcessRunner
{
public:
    std::map<QString, RunOutcome> answers; // by program; a program not listed cannot start
    std::set<QString> installed;           // the programs StartDetached finds
    std::vector<QString> runs;             // Line() of each run, in order
    std::vector<QString> starts;           // Line() of each start tried, in order
    // Runs wait here, in order, until DeliverAll, so a test can check that Open reports nothing
    // before xdg-open has ended.
    std::deque<std::pair<QString, std::function<void(const RunOutcome&)>>> waiting;

    // Only records and queues; done is never called from inside Run.
    void Run(const Command& command, std::function<void(const RunOutcome&)> done) override
    {
        runs.push_back(Line(command));
        waiting.emplace_back(command.program, std::move(done));
    }
    // Answers at once from installed, so the opener's tries through several terminals all happen
    // within one delivery.
    bool StartDetached(const Command& command) override
    {
        starts.push_back(Line(command));
        return installed.contains(command.program);
    }
    // Ends the runs one after another, as their programs would.
    void DeliverAll()
    {
        // Loops until empty because a callback may queue a further run, such as the xdg-mime query
        // after xdg-open, which this same loop then delivers.
        while (!waiting.empty()) {
            // The entry is taken out before done runs, so a run that done queues lands behind and
            // is not the one popped.
            auto [program, done] = std::move(waiting.front());
            waiting.pop_front();
            const auto answer = answers.find(program);
            done(answer != answers.end() ? answer->second : NotStarted());
        }
    }
};

// Gives each test a temporary folder that stands as the only place the opener looks for desktop
// files.
class TextFileOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(applications.isValid()); }

    void WriteDesktopFile(const QString& name, const QByteArray& contents) const
    {
        const QString file = applications.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }

    QTemporaryDir applications;
};

TEST_F(TextFileOpenerTest, EachStepTakesOverWhenTheOneBeforeOpensNothing)
{
    // The command lines expected for xdg-open and for the query that asks xdg-mime for the
    // text/plain default.
    const QString xdgOpen = "xdg-open|" + kPath;
    const QString query = "xdg-mime|query|default|text/plain";
    struct Case
    {
        const char* name;
        RunOutcome opened;                    // how xdg-open ends
        std::optional<RunOutcome> textEditor; // how the query for the text editor ends (none: cannot start)
        QByteArray desktopFile;               // editor.desktop's contents, none for no file
        QString visual, editor;
        std::set<QString> installed;
        Result result;
        std::vector<QString> runs;
        std::vector<QString> starts;
    };
    // gedit runs directly, while nano's entry has Terminal=true, so its command goes through
    // x-terminal-emulator and then xterm until one starts.
    const QByteArray gedit = "[Desktop Entry]\nName=Text Editor\nExec=gedit %U\n";
    const QByteArray nano = "[Desktop Entry]\nName=nano\nExec=nano %F\nTerminal=true\n";
    // xdg-mime's answer ends in a newline, which must not become part of the desktop file id.
    const QByteArray editorDesktop = "editor.desktop\n";
    // xdg-open ends so, and the desktop's text editor takes the file.
    const auto toTextEditor = [&](const char* name, const RunOutcome& opened) {
        // xdg-mime names editor.desktop, gedit is installed and takes the file, and only xdg-open
        // and the query are run.
        return Case{name,
                    opened,
                    Exited(0, 10, editorDesktop),
                    gedit,
                    {},
                    {},
                    {"gedit"},
                    Result::TextEditor,
                    {xdgOpen, query},
                    {"gedit|" + kPath}};
    };
    // "Editors named but no terminal" traces the whole fallback: nano's entry, then $VISUAL vi,
    // then $EDITOR nano, each tried in both terminals, six starts that all fail because nothing is
    // installed, hence NotOpened. With "vim -p" the first terminal succeeds, so $EDITOR is never
    // tried.
    const Case cases[] = {
        {"the associated program takes it", Exited(0), {}, {}, {}, {}, {}, Result::Associated, {xdgOpen}, {}},
        {"a program took it and ran for a while, then failed",
         Exited(4, 60000),
         {},
         {},
         {},
         {},
         {},
         Result::Associated,
         {xdgOpen},
         {}},
        toTextEditor("nothing handles the type: the text editor", Exited(3)),
        toTextEditor("the handler fails at once: the text editor", Exited(4)),
        toTextEditor("xdg-open crashes: the text editor", Crashed()),
        toTextEditor("no xdg-open: the text editor", NotStarted()),
        {"a terminal text editor, in the first terminal there is",
         Exited(3),
         Exited(0, 10, editorDesktop),
         nano,
         {},
         {},
         {"xterm"},
         Result::TextEditor,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|nano|" + kPath, "xterm|-e|nano|" + kPath}},
        {"no method found after half a minute: the terminal text editor",
         Exited(3, 30000),
         Exited(0, 10, editorDesktop),
         nano,
         {},
         {},
         {"x-terminal-emulator"},
         Result::TextEditor,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|nano|" + kPath}},
        toTextEditor("a file xdg-open did not find, after a while: the text editor", Exited(2, 6000)),
        {"the text editor is not installed: $VISUAL",
         Exited(3),
         Exited(0, 10, editorDesktop),
         gedit,
         "vim -p",
         "nano",
         {"x-terminal-emulator"},
         Result::Terminal,
         {xdgOpen, query},
         {"gedit|" + kPath, "x-terminal-emulator|-e|vim|-p|" + kPath}},
        {"no text editor named: $EDITOR when $VISUAL is unset",
         Exited(3),
         Exited(0, 10, ""),
         {},
         {},
         "'my editor' --wait",
         {"x-terminal-emulator"},
         Result::Terminal,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|my editor|--wait|" + kPath}},
        {"the named desktop file does not exist: $EDITOR",
         Exited(3),
         Exited(0, 10, "missing.desktop\n"),
         {},
         {},
         "nano",
         {"xterm"},
         Result::Terminal,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|nano|" + kPath, "xterm|-e|nano|" + kPath}},
        {"no xdg-mime: $EDITOR",
         Exited(3),
         std::nullopt,
         gedit,
         {},
         "nano",
         {"x-terminal-emulator", "gedit"},
         Result::Terminal,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|nano|" + kPath}},
        {"nothing at all",
         Exited(3),
         Exited(1),
         {},
         {},
         {},
         {"gedit"},
         Result::NotOpened,
         {xdgOpen, query},
         {}},
        {"editors named but no terminal",
         Exited(4),
         Exited(0, 10, editorDesktop),
         nano,
         "vi",
         "nano",
         {},
         Result::NotOpened,
         {xdgOpen, query},
         {"x-terminal-emulator|-e|nano|" + kPath, "xterm|-e|nano|" + kPath,
          "x-terminal-emulator|-e|vi|" + kPath, "xterm|-e|vi|" + kPath,
          "x-terminal-emulator|-e|nano|" + kPath, "xterm|-e|nano|" + kPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so a case without a desktop file cannot find the previous case's file.
        QFile::remove(applications.filePath("editor.desktop"));
        if (!c.desktopFile.isEmpty())
            WriteDesktopFile("editor.desktop", c.desktopFile);
        // The opener takes ownership of the runner; the reference stays for driving deliveries and
        // reading what was run.
        auto runner = std::make_unique<ScriptedRunner>();
        ScriptedRunner& script = *runner;
        script.answers["xdg-open"] = c.opened;
        if (c.textEditor)
            script.answers["xdg-mime"] = *c.textEditor;
        script.installed = c.installed;
        // The settings are $VISUAL, $EDITOR and the folders to search; the $EDITOR-only cases show
        // an empty $VISUAL counting as unset.
        TextFileOpener opener(std::move(runner), {c.visual, c.editor, {applications.path()}});
        std::vector<Result> results;
        opener.Open(kPath, [&](Result result) { results.push_back(result); });
        EXPECT_TRUE(results.empty()); // nothing is known before xdg-open has ended
        script.DeliverAll();
        // Exactly one result per Open, given only after every run has ended.
        EXPECT_EQ(results, std::vector<Result>{c.result});
        EXPECT_EQ(script.runs, c.runs);
        EXPECT_EQ(script.starts, c.starts);
    }
}

TEST_F(TextFileOpenerTest, ExecLinesGiveTheCommandWithItsFieldCodesFilledIn)
{
    // An absolute path with a space and a name that starts with '-' must still come out as one
    // unchanged argument.
    const QString path = QStringLiteral("/tmp/a b/-list.ini");
    struct Case
    {
        const char* name;
        QByteArray entry;
        // nullopt: no command can be made from the entry.
        std::optional<std::vector<QString>> commands; // Line() of each
    };
    // %i becomes --icon and the Icon value, %c the Name, %k the entry's own path (hence %1, filled
    // in below), and %% a literal %; Terminal=true yields one command per terminal, and an Exec
    // left with no program yields nullopt.
    const Case cases[] = {
        {"one file", "[Desktop Entry]\nExec=gedit %f\n", {{"gedit|" + path}}},
        {"a list of URLs", "[Desktop Entry]\nExec=kate -b %U\n", {{"kate|-b|" + path}}},
        {"no field code: the path appended", "[Desktop Entry]\nExec=mousepad\n", {{"mousepad|" + path}}},
        {"icon, name, own file, percent",
         "[Desktop Entry]\nName=My Ed\nIcon=my-ed\nExec=ed %i %c %k 100%% %f\n",
         {{"ed|--icon|my-ed|My Ed|" + QStringLiteral("%1/e.desktop") + "|100%|" + path}}},
        {"no icon: %i is dropped", "[Desktop Entry]\nExec=ed %i %f\n", {{"ed|" + path}}},
        {"deprecated codes stand for nothing", "[Desktop Entry]\nExec=ed %d %m %f\n", {{"ed|" + path}}},
        {"quoted arguments and escapes",
         "[Desktop Entry]\nExec=\"/opt/my ed/ed\" \"--title=\\\\\"x\\\\\"\" %f\n",
         {{"/opt/my ed/ed|--title=\"x\"|" + path}}},
        {"a code inside an argument", "[Desktop Entry]\nExec=ed --file=%f\n", {{"ed|--file=" + path}}},
        {"in a terminal",
         "[Desktop Entry]\nExec=vim\nTerminal=true\n",
         {{"x-terminal-emulator|-e|vim|" + path, "xterm|-e|vim|" + path}}},
        {"another group's Exec is not the entry's",
         "[Desktop Entry]\nName=x\n[Desktop Action new]\nExec=ed --new\n", std::nullopt},
        {"no Exec", "[Desktop Entry]\nName=x\n", std::nullopt},
        {"an Exec of blanks", "[Desktop Entry]\nExec=  \n", std::nullopt},
        {"an Exec of a field code only", "[Desktop Entry]\nExec=%f\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, since opening it for writing truncates it.
        WriteDesktopFile("e.desktop", c.entry);
        const auto commands = DesktopEntryCommands(applications.filePath("e.desktop"), path);
        ASSERT_EQ(commands.has_value(), c.commands.has_value());
        if (!commands)
            continue;
        std::vector<QString> lines;
        for (const Command& command : *commands)
            lines.push_back(Line(command));
        std::vector<QString> expected;
        for (const QString& line : *c.commands)
            expected.push_back(QString(line).replace("%1", applications.path()));
        EXPECT_EQ(lines, expected);
    }
    // A desktop file that does not exist gives nullopt.
    EXPECT_EQ(DesktopEntryCommands(applications.filePath("none.desktop"), path), std::nullopt);
}

TEST_F(TextFileOpenerTest, DesktopFileIdsAreFoundInTheFirstFolderThatHasThem)
{
    // This folder holds an empty gedit.desktop, which must lose to the earlier folder's file.
    QTemporaryDir later;
    ASSERT_TRUE(later.isValid());
    // A file in a subfolder has an id with the folder joined by '-', so kde/kate.desktop answers
    // to kde-kate.desktop.
    WriteDesktopFile("kde/kate.desktop", "[Desktop Entry]\nExec=kate\n");
    WriteDesktopFile("gedit.desktop", "[Desktop Entry]\nExec=gedit\n");
    QFile other(later.filePath("gedit.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // Searched in order; the missing first folder is skipped.
    const QStringList folders{"/nonexistent", applications.path(), later.path()};
    struct Case
    {
        QString id;
        QString file;
    };
    // Only ids that name a desktop file inside a folder find one; a bare kate.desktop, an empty
    // id, a path leaving the folders, an absolute path and a folder all give an empty string.
    const Case cases[] = {
        {"gedit.desktop", applications.filePath("gedit.desktop")},
        {"kde-kate.desktop", applications.filePath("kde/kate.desktop")},
        {"kate.desktop", ""},
        {"", ""},
        {"../gedit.desktop", ""},
        {"/etc/passwd", ""},
        {"kde", ""}, // a folder is no desktop file
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDesktopFile(c.id, folders), c.file) << c.id.toStdString();
}

} // namespace
