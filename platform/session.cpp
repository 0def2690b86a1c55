#include "platform/session.h"

#include "platform/x11_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

bool HasXWaylandExtension()
{
    xcb_connection_t* const connection = XConnection();
    if (!connection)
        return false;
    static constexpr char kName[] = "XWAYLAND";
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr),
        &std::free);
    return reply && reply->present;
}

// Qt names its screens on X11 after the RandR outputs.
QStringList OutputNames()
{
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names.push_back(screen->name());
    return names;
}

SessionSigns RunningSessionSigns()
{
    return {qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            IsXWaylandServer(HasXWaylandExtension(), OutputNames())};
}

} // namespace

SessionTraits TraitsOf(const SessionSigns& signs)
{
    SessionTraits traits;
    traits.wayland = signs.xwaylandServer || !signs.waylandDisplay.trimmed().isEmpty() ||
                     signs.sessionType.trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    traits.pixelsReadable = !signs.xwaylandServer;
    return traits;
}

bool IsXWaylandServer(bool hasXWaylandExtension, const QStringList& outputNames)
{
    if (hasXWaylandExtension)
        return true;
    for (const QString& name : outputNames) {
        if (name.startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    return false;
}

const SessionTraits& Session()
{
    static const SessionTraits traits = TraitsOf(RunningSessionSigns());
    return traits;
}

bool TakeAlphaVisualWhereNeeded(QWidget& window)
{
    if (DesktopPixelsReadable())
        return false;
    window.setAttribute(Qt::WA_TranslucentBackground);
    return true;
}

bool WindowManagerIgnoresPlaces(const QString& windowManagerName)
{
    return windowManagerName == QLatin1String("wlroots wm") || windowManagerName == QLatin1String("Weston WM");
}

bool PlaceItselfWhereNeeded(QWidget& window)
{
    if (!WindowManagerIgnoresPlaces(WindowManagerName()))
        return false;
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    return true;
}

} // namespace platform
