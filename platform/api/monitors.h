#pragma once
// The desktop's monitors: where each stands on the desktop and the part of it
// that windows may take, and where a window goes among them. Every rectangle
// is in the desktop's coordinates (the X screen's), on any layout: monitors
// of different sizes at any offset, with gaps between them, whichever of them
// is primary.
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QObject;
class QScreen;

namespace platform {

struct Monitor
{
    QRect geometry;
    // The part that panels and docks leave to windows (the desktop's work
    // area within the monitor).
    QRect workArea;
    // Its output's name, as the compositor and the desktop's settings call it.
    QString name;
};

// The monitor a screen of Qt's stands for.
Monitor ScreenMonitor(const QScreen& screen);

// The monitors as the desktop has them now; none without a display.
std::vector<Monitor> Monitors();

// The part of the desktop that monitors show.
QRegion MonitorsRegion();

// The monitor of a window's rectangle: the one its centre lies on, else the
// one nearest to its centre; null without monitors.
const Monitor* MonitorOf(const QRect& window, std::span<const Monitor> monitors);

// The rectangle moved as little as possible to lie within the area; at the
// area's left or top where it does not fit.
QRect MovedWithin(const QRect& rect, const QRect& area);

// The rectangle moved as little as possible to lie within the area (as
// MovedWithin places it) and clear of keepClear: as it stands, or beside,
// above or below keepClear; nullopt where the area holds no such place.
std::optional<QRect> MovedClearOf(const QRect& rect, const QRect& keepClear, const QRect& area);

// The rectangle as it stands where the monitors show it wholly (on one
// monitor, or across monitors side by side); else moved as little as it must
// to lie wholly within `area` of one monitor (its geometry, or its work
// area): of the monitor it moves least to, as MovedWithin moves it. Unchanged
// without monitors.
QRect MovedOntoMonitors(const QRect& rect, std::span<const Monitor> monitors,
                        QRect Monitor::*area = &Monitor::geometry);

// Where a window stands for a stored top-left corner: each coordinate kept
// within ±kMaxPosition (so no rectangle of the window can overflow), and a
// window that the monitors do not show wholly moved onto the nearest one
// (MovedOntoMonitors).
inline constexpr int kMaxPosition = 1 << 20; // far beyond any desktop
QPoint PlaceOnScreens(QPoint start, QSize size, std::span<const Monitor> monitors);

// Calls `changed` after the monitors changed (one added or removed, another
// made primary, one's rectangle or work area changed), once the events queued
// then are handled: a burst of changes calls it once. For as long as context
// lives.
void WatchMonitors(QObject& context, std::function<void()> changed);

} // namespace platform
