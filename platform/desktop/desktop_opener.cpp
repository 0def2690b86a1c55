#include "platform/desktop/desktop_opener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace platform {
namespace {

// The value of a desktop entry's string with its escapes undone: \s \n \t \r \\.
QString Unescaped(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == u's'   ? QChar(u' ')
                : next == u'n' ? QChar(u'\n')
                : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r')
                               : next;
    }
    return text;
}

// The keys of a desktop file's [Desktop Entry] group (the untranslated ones).
struct DesktopEntry
{
    QString exec;
    QString name;
    QString icon;
    bool terminal = false;
};

std::optional<DesktopEntry> ReadDesktopEntry(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    bool inEntry = false;
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = Unescaped(line.mid(equals + 1).trimmed());
        if (key == QStringLiteral("Exec"))
            entry.exec = value;
        else if (key == QStringLiteral("Name"))
            entry.name = value;
        else if (key == QStringLiteral("Icon"))
            entry.icon = value;
        else if (key == QStringLiteral("Terminal"))
            entry.terminal = value == QStringLiteral("true");
    }
    if (entry.exec.isEmpty())
        return std::nullopt;
    return entry;
}

// The words of a command line as a shell splits it, without expanding
// anything: separated by blanks; quoted in single quotes (taken as they
// stand) or double quotes (in which a backslash keeps the next character as
// it is), or kept by a backslash. Desktop entries' Exec lines quote the same
// way, and $VISUAL and $EDITOR are meant for a shell.
QStringList CommandWords(const QString& line)
{
    QStringList words;
    QString current;
    bool inWord = false;
    QChar quote; // the quote that is open, if any
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool escapes = c == u'\\' && i + 1 < line.size() && quote != u'\'';
        if (escapes) {
            current += line[++i];
            inWord = true;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << std::exchange(current, QString());
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        words << current;
    return words;
}

// The arguments with their field codes filled in for opening path.
QStringList FilledArguments(const QStringList& arguments, const DesktopEntry& entry, const QString& file,
                            const QString& path)
{
    QStringList filled;
    bool gotPath = false;
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("%i")) {
            if (!entry.icon.isEmpty())
                filled << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString text;
        bool dropped = false;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != u'%' || i + 1 == argument.size()) {
                text += argument[i];
                continue;
            }
            switch (argument[++i].unicode()) {
            case u'f':
            case u'F':
            case u'u':
            case u'U':
                text += path;
                gotPath = true;
                break;
            case u'c':
                text += entry.name;
                break;
            case u'k':
                text += file;
                break;
            case u'%':
                text += u'%';
                break;
            default: // deprecated or unknown codes stand for nothing
                dropped = true;
                break;
            }
        }
        if (!(dropped && text.isEmpty()))
            filled << text;
    }
    if (!gotPath)
        filled << path;
    return filled;
}

Command AsCommand(const QStringList& programAndArguments)
{
    return {programAndArguments.constFirst(), programAndArguments.mid(1)};
}

// Whether the program xdg-open started took the file, by how xdg-open ended.
// Statuses 1 to 3 say that it started none (bad arguments, no such file, "no
// method available"), however long it searched for one first: a handler that
// does not answer or a desktop service that times out can keep it half a
// minute. Any other failure (4, the program it started failed; a crash) came
// from a program that did take the file once it had been open a while.
bool AssociatedProgramTookIt(const RunOutcome& xdgOpen, qint64 answerWithinMs)
{
    constexpr int kBadArguments = 1;
    constexpr int kNoMethod = 3;
    if (!xdgOpen.started)
        return false;
    if (xdgOpen.exitedNormally && xdgOpen.exitCode == 0)
        return true;
    if (xdgOpen.exitedNormally && xdgOpen.exitCode >= kBadArguments && xdgOpen.exitCode <= kNoMethod)
        return false;
    return xdgOpen.elapsedMs >= answerWithinMs;
}

} // namespace

// --- QProcessRunner --------------------------------------------------------------

QProcessRunner::QProcessRunner() : processes_(std::make_unique<QObject>())
{
}

QProcessRunner::~QProcessRunner()
{
    // A program still running is stopped without a word to its callback,
    // which belongs to an owner on its way out.
    for (QProcess* process : processes_->findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        process->kill();
        process->waitForFinished();
    }
}

void QProcessRunner::Run(const Command& command, std::function<void(const RunOutcome&)> done)
{
    auto* const process = new QProcess(processes_.get()); // owned by processes_
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto clock = std::make_shared<QElapsedTimer>();
    auto report = [process, clock, done = std::move(done)](RunOutcome outcome) {
        outcome.elapsedMs = clock->elapsed();
        process->deleteLater();
        if (done)
            done(outcome);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(RunOutcome{
                .started = false, .exitedNormally = false, .exitCode = -1, .elapsedMs = 0, .output = {}});
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int code, QProcess::ExitStatus status) {
                         report(RunOutcome{.started = true,
                                           .exitedNormally = status == QProcess::NormalExit,
                                           .exitCode = code,
                                           .elapsedMs = 0,
                                           .output = process->readAllStandardOutput()});
                     });
    clock->start();
    process->start(command.program, command.arguments);
}

bool QProcessRunner::StartDetached(const Command& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

// --- what the opener looks at --------------------------------------------------------

EditorEnvironment SystemEditorEnvironment()
{
    return {qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"),
            QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)};
}

QString FindDesktopFile(const QString& id, const QStringList& folders)
{
    if (id.isEmpty() || id.contains(QStringLiteral("..")) || id.startsWith(u'/'))
        return {};
    const qsizetype dash = id.indexOf(u'-');
    QStringList names{id};
    if (dash > 0)
        names << id.left(dash) + u'/' + id.mid(dash + 1);
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            const QString file = folder + u'/' + name;
            if (QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

std::optional<std::vector<Command>> DesktopEntryCommands(const QString& desktopFile, const QString& path)
{
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(desktopFile);
    if (!entry)
        return std::nullopt;
    const QStringList arguments = FilledArguments(CommandWords(entry->exec), *entry, desktopFile, path);
    if (arguments.size() < 2) // the program itself is missing
        return std::nullopt;
    if (entry->terminal)
        return TerminalCommands(arguments);
    return std::vector<Command>{AsCommand(arguments)};
}

std::vector<Command> TerminalCommands(const QStringList& programAndArguments)
{
    const QStringList run = QStringList{QStringLiteral("-e")} + programAndArguments;
    return {{QStringLiteral("x-terminal-emulator"), run}, {QStringLiteral("xterm"), run}};
}

// --- TextFileOpener ----------------------------------------------------------------

TextFileOpener::TextFileOpener(std::unique_ptr<ProcessRunner> runner, EditorEnvironment environment)
    : runner_(std::move(runner)), environment_(std::move(environment))
{
}

void TextFileOpener::Open(const QString& path, std::function<void(Result)> done)
{
    path_ = path;
    done_ = std::move(done);
    runner_->Run(OpenCommand(path), [this](const RunOutcome& outcome) { AfterAssociated(outcome); });
}

void TextFileOpener::AfterAssociated(const RunOutcome& outcome)
{
    if (AssociatedProgramTookIt(outcome, kAnswerWithinMs))
        return Finish(Result::Associated);
    runner_->Run({QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}},
                 [this](const RunOutcome& query) { AfterTextEditorQuery(query); });
}

void TextFileOpener::AfterTextEditorQuery(const RunOutcome& outcome)
{
    if (outcome.started && outcome.exitedNormally && outcome.exitCode == 0) {
        // The first line names the desktop file (xdg-mime may list several, ";"-separated).
        const QString answer = QString::fromUtf8(outcome.output).section(u'\n', 0, 0).trimmed();
        const QString file =
            FindDesktopFile(answer.section(u';', 0, 0).trimmed(), environment_.applicationFolders);
        if (const auto commands = file.isEmpty() ? std::nullopt : DesktopEntryCommands(file, path_);
            commands && StartFirst(*commands))
            return Finish(Result::TextEditor);
    }
    TryTerminalEditors();
}

void TextFileOpener::TryTerminalEditors()
{
    for (const QString& editor : {environment_.visual, environment_.editor}) {
        const QStringList words = CommandWords(editor);
        if (!words.isEmpty() && StartFirst(TerminalCommands(words + QStringList{path_})))
            return Finish(Result::Terminal);
    }
    Finish(Result::NotOpened);
}

bool TextFileOpener::StartFirst(const std::vector<Command>& commands)
{
    for (const Command& command : commands) {
        if (runner_->StartDetached(command))
            return true;
    }
    return false;
}

void TextFileOpener::Finish(Result result)
{
    if (auto done = std::exchange(done_, {}))
        done(result);
}

} // namespace platform
