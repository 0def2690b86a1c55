#include "platform/api/monitors.h"

#include <QGuiApplication>
#include <QScreen>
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

// The one of the rectangles nearest to `rect` (the first of those that meet it).
template <typename Item, typename Rect>
const Item* Nearest(const QRect& rect, std::span<const Item> items, Rect rectOf)
{
    const auto nearest = std::min_element(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return Distance(rect, rectOf(a)) < Distance(rect, rectOf(b));
    });
    return nearest == items.end() ? nullptr : &*nearest;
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
    QRegion shown;
    for (const Monitor& monitor : Monitors())
        shown += monitor.geometry;
    return shown;
}

const Monitor* MonitorOf(const QRect& window, std::span<const Monitor> monitors)
{
    return Nearest(QRect(window.center(), QSize(1, 1)), monitors,
                   [](const Monitor& monitor) { return monitor.geometry; });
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

QPoint PlaceOnScreens(QPoint start, QSize size, std::span<const QRect> screens)
{
    const QRect window(std::clamp(start.x(), -kMaxPosition, kMaxPosition),
                       std::clamp(start.y(), -kMaxPosition, kMaxPosition), size.width(), size.height());
    if (std::any_of(screens.begin(), screens.end(), [&window](const QRect& s) { return s.intersects(window); }))
        return window.topLeft();
    const QRect* const nearest = Nearest(window, screens, [](const QRect& screen) { return screen; });
    return nearest ? MovedWithin(window, *nearest).topLeft() : window.topLeft();
}

} // namespace platform
