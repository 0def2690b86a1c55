#pragma once
// The test display's monitors changed for as long as a MonitorChange lives, as
// when a laptop is undocked: a monitor removed, the screen made smaller, the
// primary moved. Xvfb has one output, whose picture covers the whole screen,
// and RandR monitors may split the screen (scripts/lib/desktops.sh); xrandr
// changes both. The screen may shrink, and grow back, within the size it was
// started with.
//
// Other tests share the display: its monitors, its screen's size and the
// output's mode are put back as they were when the change ends, and also when
// the test program ends in any other way (a crash, a kill): a small shell
// process waits for the program's end of a pipe to close and then puts them
// back.
#include <QProcess>
#include <QRect>
#include <QString>
#include <vector>

namespace lmd::test {

struct MonitorSetting
{
    QString name;
    QRect geometry;
    bool primary = false;
};

class MonitorChange
{
public:
    // Gives the display exactly these monitors (none: the output's own
    // monitor) on a screen of the given size; the first monitor takes the
    // output.
    MonitorChange(const std::vector<MonitorSetting>& monitors, QSize screen);
    // Puts the display back and waits until the program sees its monitors
    // as they were.
    ~MonitorChange();
    MonitorChange(const MonitorChange&) = delete;
    MonitorChange& operator=(const MonitorChange&) = delete;

    // Whether the display took the change (every xrandr command ended well).
    bool Made() const { return made_; }

private:
    QProcess keeper_; // puts the display back once its input ends
    std::vector<QRect> screensBefore_;
    bool made_ = false;
};

// The monitors of the program's screens as they are now, primary first: for
// building a change from.
std::vector<MonitorSetting> CurrentMonitors();

// Whether the program's screens are these monitors now.
bool ScreensAre(const std::vector<MonitorSetting>& monitors);

} // namespace lmd::test
