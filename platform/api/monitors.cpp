#include "platform/api/monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

// The gap between two spans [a0, a1] and [b0, b1] of one axis (0 when they meet).
qint64 Gap(int a0, int a1, int b0, int b1)
{
    return a1 < b0 ? qint64{b0} - a1 : b1 < a0 ? qint64{a0} - b1 : 0;
}

// The square of the distance between two rectangles (0 when they meet).
qint64 Distance(const QRect& a, const QRect& b)
{
    const qint64 dx = Gap(a.left(), a.right(), b.left(), b.right());
    const qint64 dy = Gap(a.top(), a.bottom(), b.top(), b.bottom());
    return dx * dx + dy * dy;
}

// The start of a span of `length` within [low, high], moved as little as possible
// (at low when it does not fit).
int Within(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

// The part of the desktop that the monitors show.
QRegion Shown(std::span<const Monitor> monitors)
{
    QRegion shown;
    for (const Monitor& monitor : monitors)
        shown += monitor.geometry;
    return shown;
}

// The square of the length of a move.
qint64 MoveLength(QPoint from, QPoint to)
{
    const qint64 dx = qint64{to.x()} - from.x();
    const qint64 dy = qint64{to.y()} - from.y();
    return dx * dx + dy * dy;
}

} // namespace

Monitor ScreenMonitor(const QScreen& screen)
{
    // The desktop names one work area for all monitors (_NET_WORKAREA), which
    // the screens cut to their rectangles. xfwm4 on a screen split into
    // monitors names the first monitor's rectangle for it: a monitor that it
    // leaves nothing of is whole.
    const QRect available = screen.availableGeometry();
    return {screen.geometry(), available.isEmpty() ? screen.geometry() : available, screen.name()};
}

std::vector<Monitor> Monitors()
{
    std::vector<Monitor> monitors;
    for (const QScreen* const screen : QGuiApplication::screens())
        monitors.push_back(ScreenMonitor(*screen));
    return monitors;
}

QRegion MonitorsRegion()
{
    return Shown(Monitors());
}

const Monitor* MonitorOf(const QRect& window, std::span<const Monitor> monitors)
{
    // The nearest to its centre; the first of those it lies on.
    const QRect centre(window.center(), QSize(1, 1));
    const auto nearest =
        std::min_element(monitors.begin(), monitors.end(), [&](const Monitor& a, const Monitor& b) {
            return Distance(centre, a.geometry) < Distance(centre, b.geometry);
        });
    return nearest == monitors.end() ? nullptr : &*nearest;
}

QRect MovedWithin(const QRect& rect, const QRect& area)
{
    return {Within(rect.x(), rect.width(), area.left(), area.right()),
            Within(rect.y(), rect.height(), area.top(), area.bottom()), rect.width(), rect.height()};
}

std::optional<QRect> MovedClearOf(const QRect& rect, const QRect& keepClear, const QRect& area)
{
    // Within the area as it stands, or against one of keepClear's sides.
    QRect candidates[] = {rect, rect, rect, rect, rect};
    candidates[1].moveLeft(keepClear.right() + 1);
    candidates[2].moveRight(keepClear.left() - 1);
    candidates[3].moveTop(keepClear.bottom() + 1);
    candidates[4].moveBottom(keepClear.top() - 1);
    const auto distance = [&rect](const QRect& r) { return (r.topLeft() - rect.topLeft()).manhattanLength(); };
    std::optional<QRect> best;
    for (const QRect& candidate : candidates) {
        const QRect moved = MovedWithin(candidate, area);
        if (!moved.intersects(keepClear) && (!best || distance(moved) < distance(*best)))
            best = moved;
    }
    return best;
}

QRect MovedOntoMonitors(const QRect& rect, std::span<const Monitor> monitors, QRect Monitor::*area)
{
    if (monitors.empty() || (QRegion(rect) - Shown(monitors)).isEmpty())
        return rect;
    std::optional<QRect> best;
    for (const Monitor& monitor : monitors) {
        const QRect moved = MovedWithin(rect, monitor.*area);
        if (!best ||
            MoveLength(rect.topLeft(), moved.topLeft()) < MoveLength(rect.topLeft(), best->topLeft()))
            best = moved;
    }
    return *best;
}

QPoint PlaceOnScreens(QPoint start, QSize size, std::span<const Monitor> monitors)
{
    const QRect window(std::clamp(start.x(), -kMaxPosition, kMaxPosition),
                       std::clamp(start.y(), -kMaxPosition, kMaxPosition), size.width(), size.height());
    return MovedOntoMonitors(window, monitors).topLeft();
}

void WatchMonitors(QObject& context, std::function<void()> changed)
{
    // A timer of no delay, started by each change, calls once the burst is handled.
    auto* const settle = new QTimer(&context); // owned by context, as its child
    settle->setSingleShot(true);
    settle->setInterval(0);
    QObject::connect(settle, &QTimer::timeout, &context, std::move(changed));
    const auto start = [settle] { settle->start(); };
    const auto watch = [settle, start](const QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, settle, start);
        QObject::connect(screen, &QScreen::availableGeometryChanged, settle, start);
    };
    for (const QScreen* const screen : QGuiApplication::screens())
        watch(screen);
    auto* const app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, settle, [watch, start](const QScreen* screen) {
        watch(screen);
        start();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, settle, start);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, settle, start);
}

} // namespace platform
