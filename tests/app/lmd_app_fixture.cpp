/*
 * Serves the start-up and exit tests: a hand-written list of every settings key, with a check of
 * an INI file against it, whole-file reads and writes, a quiet INI text, process helpers, and a
 * counter of a file's saves that watches its folder through inotify. In SaveCounter, WaitForSave
 * and Take share pending_: saves that WaitForSave reads stay there until Take adds them to any
 * events that arrived since.
 */
#include "tests/app/lmd_app_fixture.h"

#include "platform/api/ini.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lmd::test {

QStringList EverySettingsKey()
{
    QStringList keys;
    const auto add = [&](const QString& section, const QStringList& names) {
        for (const QString& name : names)
            keys << section + '/' + name;
    };
    add("GENERAL", {"StartX", "StartY", "Stealth", "Splash", "TopMost", "Zoom", "Alpha"});
    add("FRAME", {"Frame", "FrameType", "ExtFramePath", "Gradation", "ExtTexture"});
    add("MOJIBAN",
        {"ClockFace", "ClockHands", "Date", "DigitalWatch", "DigiSec", "DotColorGroup", "DotMatrixOnColor",
         "DotMatrixOffColor", "HandsColorKind", "HourColor", "MinColor", "SecondColor", "UseShaderMojiban"});
    add("EFFECT", {"EffectPtn0", "EffectPtn1", "EffectPtn2", "FilterColor", "FilterAlpha", "ImageFolderPath",
                   "PlayInterval", "SearchSub", "ExtShader"});
    // Nine alarms by six stems give 54 keys, from "ALARM/Enable1" to "ALARM/AlarmMsg9".
    for (int n = 1; n <= 9; ++n)
        for (const char* stem : {"Enable", "NotifyTiming", "MonthDay", "HourMin", "BackColor", "AlarmMsg"})
            keys << QString("ALARM/%1%2").arg(stem).arg(n);
    return keys;
}

QStringList MissingSettingsKeys(const QString& path)
{
    const platform::IniFile ini(path);
    QStringList missing;
    for (const QString& key : EverySettingsKey()) {
        // Each key holds exactly one '/', so "ALARM/Enable1" gives section "ALARM" and name
        // "Enable1".
        const QStringList parts = key.split('/');
        if (!ini.HasKey(parts[0], parts[1]))
            missing << key;
    }
    return missing;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Saved(const AppSettings& settings, const QString& path)
{
    // Removing the old file first means that a failed save returns empty text, not an older
    // file's.
    QFile::remove(path);
    EXPECT_TRUE(SaveAppSettings(settings, path));
    return ReadFile(path);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray QuietIni(const QByteArray& generalLines)
{
    // generalLines must end with its own newline, since "[MOJIBAN]" follows it directly.
    return "[GENERAL]\nSplash=0\n" + generalLines + "[MOJIBAN]\nUseShaderMojiban=0\n";
}

SaveCounter::SaveCounter(const QString& folder, const QString& name) : name_(QFile::encodeName(name))
{
    // Non-blocking, so Read's loop stops once no events are queued. If inotify fails, fd_ stays
    // negative: nothing is counted, and WaitForSave returns at once.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
}

SaveCounter::~SaveCounter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int SaveCounter::Take()
{
    const int saves = pending_ + Read();
    pending_ = 0;
    return saves;
}

bool SaveCounter::WaitForSave(int timeoutMs)
{
    QElapsedTimer waiting;
    waiting.start();
    pollfd events{fd_, POLLIN, 0};
    // The poll time shrinks with what is left: with timeoutMs 500 and 200 gone, it polls for 300.
    // Events for other names leave pending_ at 0, so it polls again.
    while (pending_ == 0 && fd_ >= 0) {
        const qint64 left = timeoutMs - waiting.elapsed();
        if (left <= 0)
            break;
        if (::poll(&events, 1, static_cast<int>(left)) > 0)
            pending_ += Read();
    }
    return pending_ > 0;
}

int SaveCounter::Read()
{
    int saves = 0;
    // Aligned so that each cast to inotify_event below is aligned.
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    while ((length = ::read(fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name)
                ++saves;
            // Each record is the header plus len bytes of padded name, so the next record starts
            // there.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return saves;
}

bool OnTheSwayDesktop()
{
    return qEnvironmentVariable("LMD_TEST_DESKTOP") == QLatin1String("sway");
}

std::string ProgramState(QProcess& program)
{
    QString state;
    if (program.state() != QProcess::NotRunning)
        state = QStringLiteral("the program is running");
    else if (program.exitStatus() == QProcess::CrashExit)
        state = QStringLiteral("the program crashed");
    else
        state = QStringLiteral("the program ended with status %1").arg(program.exitCode());
    const QByteArray output = program.readAll();
    if (!output.isEmpty())
        state += QStringLiteral("; it wrote:\n") + QString::fromLocal8Bit(output);
    return state.toStdString();
}

bool StartOnBus(QProcess& program, const QString& folder, const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    // The program's output goes straight to the test's own, so readAll in ProgramState finds
    // nothing from it.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder + QStringLiteral("/lumidial"), {});
    return program.waitForStarted(10000);
}

} // namespace lmd::test
