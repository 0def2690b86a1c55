#pragma once
// Opening a text file for the user to edit, the way a desktop program does it:
//   1. with the program the desktop associates with the file (xdg-open);
//   2. when xdg-open finds none (it says so by its status, or fails at once),
//      with the desktop's text editor: the desktop file that
//      `xdg-mime query default text/plain` names, started as its Exec line
//      says (in a terminal when it says Terminal=true);
//   3. else with $VISUAL, then $EDITOR (split into words as a shell splits
//      them, nothing expanded), in a terminal (x-terminal-emulator, then xterm);
//   4. else not at all: the caller tells the user which file to open.
// Every program gets its arguments as a list, never through a shell.
//
// The steps that wait for a program's answer do so without blocking: a
// ProcessRunner reports how a program ended through a callback. The real one
// (QProcessRunner) runs QProcess; tests give TextFileOpener a fake runner and
// drive it step by step. Destroying the opener (or its runner) drops the
// callbacks still due, so a window that goes meanwhile takes its opener along.
#include "platform/desktop/desktop.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// How a program run ended.
struct RunOutcome
{
    bool started = true; // false: it could not be started at all
    bool exitedNormally = true;
    int exitCode = 0;
    qint64 elapsedMs = 0; // from its start to its end
    QByteArray output;    // what it wrote to its standard output
};

class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // Starts the command and returns at once; done gets its outcome once it
    // has ended (on the GUI thread), unless the runner is destroyed before.
    virtual void Run(const Command& command, std::function<void(const RunOutcome&)> done) = 0;
    // Starts the command on its own, not waiting for it; false when it could
    // not be started.
    virtual bool StartDetached(const Command& command) = 0;
};

// The runner on QProcess. A program it waits for gets no terminal input, and
// its output other than the standard output of a short query goes nowhere, so
// that a program it started (an editor xdg-open runs) never writes into a
// closed pipe once the runner is gone.
class QProcessRunner final : public ProcessRunner
{
public:
    QProcessRunner();
    ~QProcessRunner() override;
    void Run(const Command& command, std::function<void(const RunOutcome&)> done) override;
    bool StartDetached(const Command& command) override;

private:
    std::unique_ptr<QObject> processes_; // the parent of the running QProcesses
};

// Where the opener looks for an editor.
struct EditorEnvironment
{
    QString visual;                 // $VISUAL
    QString editor;                 // $EDITOR
    QStringList applicationFolders; // the folders of desktop files, first wins
};

// The environment of this process: $VISUAL, $EDITOR, and the "applications"
// folders under $XDG_DATA_HOME and $XDG_DATA_DIRS.
EditorEnvironment SystemEditorEnvironment();

// The command a desktop entry's Exec line gives for opening path, with its
// field codes filled in: %f %F %u %U the path (appended when the line has
// none of them), %i "--icon" and the Icon, %c the Name, %k the entry's own
// file, %% a "%"; the deprecated codes dropped. Quoted arguments and the
// escapes of the desktop entry format are honoured. Run in a terminal when the
// entry says Terminal=true. Nothing when the file cannot be read or has no
// Exec in its [Desktop Entry] group.
std::optional<std::vector<Command>> DesktopEntryCommands(const QString& desktopFile, const QString& path);

// The file of a desktop file id ("org.gnome.TextEditor.desktop") in the first
// folder that has it, as the id itself or with its first "-" as a subfolder
// ("kde-kate.desktop" as "kde/kate.desktop"); empty when none has it.
QString FindDesktopFile(const QString& id, const QStringList& folders);

// A program with its arguments run in a terminal: x-terminal-emulator, then
// xterm, each as "-e program arguments...".
std::vector<Command> TerminalCommands(const QStringList& programAndArguments);

class TextFileOpener
{
public:
    enum class Result
    {
        Associated, // the desktop's program for the file took it
        TextEditor, // the desktop's text editor was started
        Terminal,   // $VISUAL or $EDITOR was started in a terminal
        NotOpened,  // no program could be started
    };

    TextFileOpener(std::unique_ptr<ProcessRunner> runner, EditorEnvironment environment);

    // Opens path; done gets the result once it is known (possibly before Open
    // returns). One file at a time per opener.
    void Open(const QString& path, std::function<void(Result)> done);

    // How long xdg-open may run and still say by a failure that no program
    // took the file: xdg-open waits for the program it starts itself, and a
    // program that has been open for a while did take it, whatever status it
    // ends with (but those that say it started none).
    static constexpr qint64 kAnswerWithinMs = 5000;

private:
    void AfterAssociated(const RunOutcome& outcome);
    void AfterTextEditorQuery(const RunOutcome& outcome);
    void TryTerminalEditors();
    bool StartFirst(const std::vector<Command>& commands);
    void Finish(Result result);

    std::unique_ptr<ProcessRunner> runner_;
    EditorEnvironment environment_;
    QString path_;
    std::function<void(Result)> done_;
};

} // namespace platform
