#include "tests/support/monitor_change.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

namespace lmd::test {

namespace {

constexpr int kXrandrMs = 20000;
constexpr int kScreensMs = 20000;

// A RandR monitor as xrandr names it: "R 1280/338x1024/270+1280+0" with its
// outputs ("screen", or none).
struct XMonitor
{
    QString name;
    QRect geometry;
    QString size; // "1280/338x1024/270": pixels and millimetres
    bool primary = false;
    bool holdsOutput = false;

    // The same monitor, whatever its size in millimetres.
    bool operator==(const XMonitor& other) const
    {
        return std::tie(name, geometry, primary, holdsOutput) ==
               std::tie(other.name, other.geometry, other.primary, other.holdsOutput);
    }

    // The arguments of `xrandr --setmonitor` that make it.
    QStringList SetArguments(const QString& output) const
    {
        return {QStringLiteral("--setmonitor"), (primary ? QStringLiteral("*") : QString()) + name,
                QStringLiteral("%1+%2+%3").arg(size).arg(geometry.x()).arg(geometry.y()),
                holdsOutput ? output : QStringLiteral("none")};
    }
};

// The display as xrandr tells it: the screen's size, the output and its
// mode, and the monitors set on it (not the output's own).
struct XLayout
{
    QSize screen;
    QString output;
    QString mode;
    std::vector<XMonitor> monitors;
};

// Waits until the process has ended, handling the program's events meanwhile:
// Qt follows the monitors only as it hears of each of their changes.
bool Ended(QProcess& process)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kXrandrMs);
}

std::optional<QString> Xrandr(const QStringList& arguments)
{
    QProcess xrandr;
    xrandr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xrandr.start(QStringLiteral("xrandr"), arguments);
    if (!Ended(xrandr) || xrandr.exitStatus() != QProcess::NormalExit || xrandr.exitCode())
        return std::nullopt;
    return QString::fromLocal8Bit(xrandr.readAllStandardOutput());
}

std::optional<XLayout> ReadLayout()
{
    const std::optional<QString> outputs = Xrandr({});
    const std::optional<QString> monitors = Xrandr({QStringLiteral("--listmonitors")});
    if (!outputs || !monitors)
        return std::nullopt;
    XLayout layout;
    static const QRegularExpression screen(QStringLiteral(R"(current (\d+) x (\d+))"));
    static const QRegularExpression output(QStringLiteral(R"(^(\S+) connected)"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression mode(QStringLiteral(R"(^\s+(\S+)\s+[\d.]+\*)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch s = screen.match(*outputs);
    const QRegularExpressionMatch o = output.match(*outputs);
    const QRegularExpressionMatch m = mode.match(*outputs);
    if (!s.hasMatch() || !o.hasMatch() || !m.hasMatch())
        return std::nullopt;
    layout.screen = QSize(s.captured(1).toInt(), s.captured(2).toInt());
    layout.output = o.captured(1);
    layout.mode = m.captured(1);
    // " 1: *L 1280/338x1024/270+0+0  screen"; a '+' marks the output's own monitor.
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*\d+:\s+(\+?)(\*?)(\S+)\s+((\d+)/\d+x(\d+)/\d+)\+(-?\d+)\+(-?\d+)[ \t]*(\S*))"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(*monitors); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(1).isEmpty())
            continue;
        layout.monitors.push_back({match.captured(3),
                                   QRect(match.captured(7).toInt(), match.captured(8).toInt(),
                                         match.captured(5).toInt(), match.captured(6).toInt()),
                                   match.captured(4), !match.captured(2).isEmpty(),
                                   !match.captured(9).isEmpty()});
    }
    return layout;
}

// A monitor of the test's, of the pixel size that the test desktops give theirs.
XMonitor ToXMonitor(const MonitorSetting& setting, bool holdsOutput)
{
    const auto millimetres = [](int pixels) { return (pixels * 264 + 500) / 1000; };
    const QSize size = setting.geometry.size();
    return {setting.name, setting.geometry,
            QStringLiteral("%1/%2x%3/%4")
                .arg(size.width())
                .arg(millimetres(size.width()))
                .arg(size.height())
                .arg(millimetres(size.height())),
            setting.primary, holdsOutput};
}

QString ScreenSize(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The shell's command line that runs xrandr with the arguments.
QString XrandrLine(const QStringList& arguments)
{
    QStringList quoted{QStringLiteral("xrandr")};
    for (QString argument : arguments)
        quoted << QLatin1Char('\'') + argument.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                      QLatin1Char('\'');
    return quoted.join(QLatin1Char(' '));
}

// The rectangles, left to right and top to bottom.
std::vector<QRect> Sorted(std::vector<QRect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
    });
    return rects;
}

// The program's screens' rectangles, sorted.
std::vector<QRect> ScreenRects()
{
    std::vector<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.push_back(screen->geometry());
    return Sorted(std::move(rects));
}

// The xrandr commands that make the change, and those that put the display
// back as it was before.
struct Steps
{
    std::vector<QStringList> change;
    std::vector<QStringList> back;
};

Steps Plan(const XLayout& before, const std::vector<XMonitor>& wanted, QSize screen)
{
    const auto listed = [](const std::vector<XMonitor>& list, const XMonitor& monitor) {
        return std::find(list.begin(), list.end(), monitor) != list.end();
    };
    // Only the monitors that change are removed and set again (a monitor set
    // over one of its name, or with the output another holds, is refused).
    std::vector<QStringList> change;
    std::vector<QStringList> back;
    const bool resized = screen != before.screen;
    const QString mode = QStringLiteral("lmd-") + ScreenSize(screen);
    if (resized) {
        const QString w = QString::number(screen.width());
        const QString h = QString::number(screen.height());
        change.push_back({QStringLiteral("--newmode"), mode, QStringLiteral("0"), w, w, w, w, h, h, h, h});
        change.push_back({QStringLiteral("--addmode"), before.output, mode});
        back.push_back({QStringLiteral("--output"), before.output, QStringLiteral("--mode"), before.mode,
                        QStringLiteral("--fb"), ScreenSize(before.screen)});
    }
    for (const XMonitor& monitor : wanted) {
        if (!listed(before.monitors, monitor))
            back.push_back({QStringLiteral("--delmonitor"), monitor.name});
    }
    // The monitors that go first, then those to change; those that stay as
    // they are stay meanwhile.
    std::vector<XMonitor> changed;
    std::copy_if(before.monitors.begin(), before.monitors.end(), std::back_inserter(changed),
                 [&](const XMonitor& monitor) { return !listed(wanted, monitor); });
    std::stable_partition(changed.begin(), changed.end(), [&](const XMonitor& monitor) {
        return std::none_of(wanted.begin(), wanted.end(),
                            [&](const XMonitor& m) { return m.name == monitor.name; });
    });
    for (const XMonitor& monitor : changed)
        change.push_back({QStringLiteral("--delmonitor"), monitor.name});
    for (const XMonitor& monitor : wanted) {
        if (!listed(before.monitors, monitor))
            change.push_back(monitor.SetArguments(before.output));
    }
    // The primary last, so that it stays the primary.
    std::stable_partition(changed.begin(), changed.end(), [](const XMonitor& m) { return !m.primary; });
    for (const XMonitor& monitor : changed)
        back.push_back(monitor.SetArguments(before.output));
    if (resized) {
        change.push_back({QStringLiteral("--output"), before.output, QStringLiteral("--mode"), mode,
                          QStringLiteral("--fb"), ScreenSize(screen)});
        back.push_back({QStringLiteral("--delmode"), before.output, mode});
        back.push_back({QStringLiteral("--rmmode"), mode});
    }
    return {change, back};
}

} // namespace

MonitorChange::MonitorChange(const std::vector<MonitorSetting>& monitors, QSize screen)
    : screensBefore_(ScreenRects())
{
    const std::optional<XLayout> before = ReadLayout();
    if (!before)
        return;
    std::vector<XMonitor> wanted;
    for (const MonitorSetting& setting : monitors)
        wanted.push_back(ToXMonitor(setting, wanted.empty()));
    const auto [change, back] = Plan(*before, wanted, screen);

    // The keeper first, so that a change cut short is put back too. It runs
    // in a session of its own, out of reach of a kill of the test's group.
    QStringList script{QStringLiteral("cat >/dev/null")};
    for (const QStringList& arguments : back)
        script << XrandrLine(arguments);
    keeper_.setProcessChannelMode(QProcess::ForwardedChannels);
    keeper_.start(QStringLiteral("setsid"), {QStringLiteral("sh"), QStringLiteral("-c"), script.join(u"; ")});
    if (!keeper_.waitForStarted(kXrandrMs))
        return;
    made_ = true;
    for (const QStringList& arguments : change) {
        // A mode left by an earlier run that ended without putting it back is there already.
        const bool mayFail = arguments.front() == u"--newmode" || arguments.front() == u"--addmode";
        if (!Xrandr(arguments) && !mayFail)
            made_ = false;
    }
}

MonitorChange::~MonitorChange()
{
    if (keeper_.state() != QProcess::NotRunning) {
        keeper_.closeWriteChannel();
        Ended(keeper_);
    }
    if (!QTest::qWaitFor([this] { return ScreenRects() == screensBefore_; }, kScreensMs))
        ADD_FAILURE() << "the program does not see the monitors it saw before the change";
}

std::vector<MonitorSetting> CurrentMonitors()
{
    std::vector<MonitorSetting> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->name(), screen->geometry(), screen == QGuiApplication::primaryScreen()});
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const MonitorSetting& m) { return m.primary; });
    return monitors;
}

bool ScreensAre(const std::vector<MonitorSetting>& monitors)
{
    std::vector<QRect> rects;
    for (const MonitorSetting& monitor : monitors)
        rects.push_back(monitor.geometry);
    const QScreen* const primary = QGuiApplication::primaryScreen();
    const auto named =
        std::find_if(monitors.begin(), monitors.end(), [](const MonitorSetting& m) { return m.primary; });
    return ScreenRects() == Sorted(std::move(rects)) &&
           (named == monitors.end() || (primary && primary->geometry() == named->geometry));
}

} // namespace lmd::test
