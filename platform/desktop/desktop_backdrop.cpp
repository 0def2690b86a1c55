#include "platform/desktop/desktop_backdrop.h"

#include "platform/desktop/portal_screenshot.h"
#include "platform/desktop/wallpaper_reader.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QtGlobal>
#include <utility>

namespace platform {

BackdropSession BackdropSession::Current()
{
    BackdropSession session;
    session.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    session.home = qEnvironmentVariable("HOME");
    session.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    session.swaySocket = qEnvironmentVariable("SWAYSOCK");
    if (session.configHome.isEmpty() && !session.home.isEmpty())
        session.configHome = session.home + QStringLiteral("/.config");
    return session;
}

DesktopBackdrop::DesktopBackdrop(BackdropSession session, QObject* parent)
    : QObject(parent), m_session(std::move(session))
{
    if (m_session.busAddress == QLatin1String("none"))
        m_portalAnswer = PortalAnswer::Refused;
    else if (!m_session.busAddress.isEmpty())
        m_busName = QStringLiteral("lumidial-backdrop-") + QUuid::createUuid().toString(QUuid::Id128);
    m_shotTime.setSingleShot(true);
    connect(&m_shotTime, &QTimer::timeout, this, &DesktopBackdrop::ShowPixels);
}

DesktopBackdrop::~DesktopBackdrop()
{
    ShowPixels();
    // The request, and any that has ended but is not deleted yet, before its bus goes.
    qDeleteAll(findChildren<PortalScreenshot*>(Qt::FindDirectChildrenOnly));
    if (!m_busName.isEmpty())
        QDBusConnection::disconnectFromBus(m_busName);
}

void DesktopBackdrop::SetShotHook(ShotHook hook)
{
    m_shotHook = std::move(hook);
}

bool DesktopBackdrop::Busy() const
{
    return m_portal != nullptr || m_wallpaper != nullptr;
}

void DesktopBackdrop::Refresh()
{
    if (m_portalAnswer != PortalAnswer::Refused && m_portal == nullptr)
        StartPortal();
    // Until the portal has granted its screenshot, the wallpaper stands for the desktop.
    if (m_portalAnswer != PortalAnswer::Granted && m_wallpaper == nullptr)
        StartWallpaper();
}

void DesktopBackdrop::StartPortal()
{
    const QDBusConnection bus = m_busName.isEmpty()
                                    ? QDBusConnection::sessionBus()
                                    : QDBusConnection::connectToBus(m_session.busAddress, m_busName);
    m_portal = new PortalScreenshot(bus, this);
    connect(m_portal, &PortalScreenshot::Done, this, &DesktopBackdrop::PortalDone);
    // The clock's pixels go first; the request follows once the compositor
    // has had the time to show the change.
    HidePixels();
    const int shotMs =
        m_portalAnswer == PortalAnswer::Granted ? m_session.portalAnswerMs : m_session.portalFirstAnswerMs;
    QTimer::singleShot(kShotSettleMs, m_portal, [this, portal = m_portal, shotMs] {
        portal->Start();
        m_shotTime.start(shotMs);
    });
}

void DesktopBackdrop::HidePixels()
{
    m_pixelsAway = true;
    m_shotTime.stop();
    if (m_shotHook)
        m_shotHook(true);
}

void DesktopBackdrop::ShowPixels()
{
    m_shotTime.stop();
    if (!m_pixelsAway)
        return;
    m_pixelsAway = false;
    if (m_shotHook)
        m_shotHook(false);
}

void DesktopBackdrop::PortalDone(const QImage& picture)
{
    // Taken while the clock's pixels were away all along.
    const bool withoutTheClock = m_pixelsAway;
    ShowPixels();
    m_portal->deleteLater();
    m_portal = nullptr;
    if (picture.isNull()) {
        // Refused, or not there: not asked again this run.
        m_portalAnswer = PortalAnswer::Refused;
        if (m_wallpaper == nullptr)
            StartWallpaper();
        return;
    }
    const bool firstGrant = m_portalAnswer != PortalAnswer::Granted;
    m_portalAnswer = PortalAnswer::Granted;
    if (!withoutTheClock) {
        // Too late to be sure the clock is not in it. The first grant came
        // from the user's answer: the next screenshot needs none, so it is
        // asked for at once. Else the next refresh asks again.
        if (firstGrant)
            StartPortal();
        return;
    }
    // The portal's picture is the whole desktop in the outputs' pixels; the
    // desktop's coordinates are the X screen's. With every output at the same
    // scale the two differ by that scale alone.
    const QRect desktop = DesktopOf(Monitors());
    QImage shown = picture.size() == desktop.size() || desktop.isEmpty()
                       ? picture
                       : picture.scaled(desktop.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictureAt = desktop.topLeft();
    Take(std::move(shown), BackdropSource::Portal, m_plain);
}

void DesktopBackdrop::StartWallpaper()
{
    m_wallpaper = new WallpaperReader(m_session, this);
    connect(m_wallpaper, &WallpaperReader::Done, this, &DesktopBackdrop::WallpaperDone);
    m_wallpaper->Start();
}

void DesktopBackdrop::WallpaperDone(const WallpaperChoices& choices)
{
    m_wallpaper->deleteLater();
    m_wallpaper = nullptr;
    if (m_portalAnswer == PortalAnswer::Granted)
        return; // the portal's screenshot stands for the desktop now
    const std::vector<Monitor> monitors = Monitors();
    QList<QDateTime> stamps;
    for (const WallpaperChoice& choice : choices)
        stamps << QFileInfo(choice.file).lastModified();
    if (m_source != BackdropSource::Portal && choices == m_laidOut && stamps == m_laidOutStamps
        && monitors.size() == m_laidOutOn.size()
        && std::equal(monitors.begin(), monitors.end(), m_laidOutOn.begin(), [](const Monitor& a, const Monitor& b) {
               return a.name == b.name && a.geometry == b.geometry;
           }))
        return; // as laid out last time
    m_laidOut = choices;
    m_laidOutStamps = stamps;
    m_laidOutOn = monitors;

    const COLORREF plain = BackdropColour(choices, monitors).value_or(kPlainBackdrop);
    bool anyPicture = false;
    QImage desktop = LayOutWallpaper(choices, monitors, plain, [&anyPicture](const QString& path) {
        QImage picture = WallpaperPicture(path);
        anyPicture = anyPicture || !picture.isNull();
        return picture;
    });
    m_pictureAt = DesktopOf(monitors).topLeft();
    if (anyPicture)
        Take(std::move(desktop), BackdropSource::Wallpaper, plain);
    else
        Take({}, BackdropSource::Plain, plain);
}

std::vector<Monitor> DesktopBackdrop::Monitors() const
{
    if (!m_session.monitors.empty())
        return m_session.monitors;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    return platform::Monitors();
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
        painter.drawImage(m_pictureAt - area.topLeft(), m_picture);
    }
    return part;
}

void DesktopBackdrop::Take(QImage desktop, BackdropSource source, COLORREF plain)
{
    desktop = std::move(desktop).convertToFormat(QImage::Format_RGB32);
    if (source == m_source && plain == m_plain && desktop == m_picture)
        return;
    m_picture = std::move(desktop);
    m_plain = plain;
    m_source = source;
    emit PictureChanged();
}

} // namespace platform
