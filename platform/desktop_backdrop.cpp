/*
 * Keeps one picture of the whole desktop and cuts parts of it out on request. Take stores a
 * picture with its top-left at the top-left of the monitors' union, and TakeColour drops the
 * picture for a plain colour; both emit PictureChanged. Picture cuts any area in desktop
 * coordinates, and the plain colour fills whatever the picture does not cover. The monitors come
 * from the session when it lists them, else from Qt's screens.
 */
#include "platform/desktop_backdrop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtGlobal>
#include <utility>

namespace platform {

BackdropSession BackdropSession::Current()
{
    BackdropSession session;
    session.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    session.home = qEnvironmentVariable("HOME");
    session.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset XDG_CONFIG_HOME falls back to ~/.config, and stays empty when HOME is empty too.
    if (session.configHome.isEmpty() && !session.home.isEmpty())
        session.configHome = session.home + QStringLiteral("/.config");
    return session;
}

// The refresh under way.
class DesktopBackdrop::Work
{
};

DesktopBackdrop::DesktopBackdrop(BackdropSession session, QObject* parent)
    : QObject(parent), m_session(std::move(session))
{
}

DesktopBackdrop::~DesktopBackdrop() = default;

void DesktopBackdrop::SetShotHook(ShotHook hook)
{
    m_shotHook = std::move(hook);
}

bool DesktopBackdrop::Busy() const
{
    return m_work != nullptr;
}

void DesktopBackdrop::Refresh()
{
    if (Busy())
        return;
}

std::vector<Monitor> DesktopBackdrop::Monitors() const
{
    if (!m_session.monitors.empty())
        return m_session.monitors;
    std::vector<Monitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->name(), screen->geometry()});
    return monitors;
}

QRect DesktopBackdrop::DesktopRect() const
{
    // Starts null, and a null rectangle united with another yields the other, so the result is the
    // monitors' union, or null without monitors.
    QRect desktop;
    for (const Monitor& monitor : Monitors())
        desktop = desktop.united(monitor.geometry);
    return desktop;
}

Surface DesktopBackdrop::Picture(const QRect& area) const
{
    Surface part;
    if (area.isEmpty())
        return part;
    part.Create(area.width(), area.height());
    part.Fill(m_plain);
    if (!m_picture.isNull()) {
        QPainter painter(&part.Image());
        // Example: with the picture at (-1920,0) and the area at (0,0), it is drawn at (-1920,0),
        // so the part begins at the picture's x 1920.
        painter.drawImage(m_pictureRect.topLeft() - area.topLeft(), m_picture);
    }
    return part;
}

void DesktopBackdrop::Take(QImage desktop, BackdropSource source)
{
    m_picture = std::move(desktop).convertToFormat(QImage::Format_RGB32);
    m_pictureRect = QRect(DesktopRect().topLeft(), m_picture.size());
    m_source = source;
    emit PictureChanged();
}

void DesktopBackdrop::TakeColour(COLORREF colour)
{
    m_picture = QImage();
    m_plain = colour;
    m_source = BackdropSource::Plain;
    emit PictureChanged();
}

} // namespace platform
