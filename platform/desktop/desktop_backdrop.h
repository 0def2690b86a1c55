#pragma once
// DesktopBackdrop: a picture of the whole desktop for sessions whose screen
// pixels cannot be read (a Wayland session through XWayland, where the X root
// window holds nothing of the desktop). It lives on the GUI thread and keeps
// the latest picture it has, in desktop coordinates (the X screen's: the union
// of the monitors), from the best source the session offers:
//  1. the desktop portal's screenshot (org.freedesktop.portal.Screenshot, not
//     interactive, over the session bus), once the portal has granted one;
//  2. the wallpaper the desktop's settings name (GNOME, KDE Plasma, Xfce,
//     sway), laid out over the monitors as the desktop shows it;
//  3. else the plain backdrop: the desktop's background colour where its
//     settings name one, else kPlainBackdrop. Never black.
//
// Nothing here blocks or waits on the portal: Refresh starts the work and
// returns; the answer comes through the event loop, and PictureChanged says it
// is in. Until then, and whenever a source fails, Picture gives the last
// picture it had.
//
// The portal may ask the user before it grants a screenshot (GNOME's does, the
// first time, in a dialog that may come up seconds later and stays until it is
// answered; it keeps the answer for later runs). So until the portal has
// answered in this run the wallpaper is read as well, and shown at once; the
// portal's request stays open until its answer comes, and no second one is
// sent meanwhile. A grant makes the portal's screenshot the picture from then
// on; a refusal (response 1 or 2), a failed call or a picture that cannot be
// read leaves the portal alone for the rest of the run.
//
// The portal takes its screenshot at a moment of its own. So that the clock is
// not in it, the shot hook (SetShotHook) is called with true before the
// request goes out, and the request is sent only kShotSettleMs later, when
// the compositor has shown the change; the hook is called with false once the
// request has ended, or once its time for a shot has passed (portalAnswerMs,
// or the shorter portalFirstAnswerMs while the portal may still ask the user),
// or with this object destroyed. The clock's window shows no pixels between
// the two calls. A screenshot that comes after its time is not used, for the
// clock may be in it: where it is the portal's first grant (the user's answer
// to its question), the next request goes out at once, and the portal, which
// now grants without asking, answers it in time.
#include "platform/api/surface.h"
#include "platform/desktop/wallpaper_settings.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class PortalScreenshot;
class WallpaperReader;

// The plain backdrop where the desktop names no colour: a calm dark grey-blue.
inline constexpr COLORREF kPlainBackdrop = Rgb(0x3A, 0x44, 0x55);

// The longest the clock's pixels stay away for the portal's screenshot, once
// the portal has granted one, and while it may still ask the user first.
inline constexpr int kPortalAnswerMs = 4000;
inline constexpr int kPortalFirstAnswerMs = 1000;
// The longest a settings program (gsettings) may take to answer.
inline constexpr int kProgramAnswerMs = 3000;
// The time between hiding the clock's pixels and asking for the screenshot.
inline constexpr int kShotSettleMs = 100;

// Where the backdrop looks. The defaults are the running session's; tests give
// their own (a private session bus, fixture settings, fake monitors).
struct BackdropSession
{
    // The D-Bus address of the session bus to ask the portal on; empty for the
    // session's own bus. "none" leaves the portal out.
    QString busAddress;
    // The desktop's name as XDG_CURRENT_DESKTOP gives it ("GNOME", "KDE",
    // "XFCE", "sway", "ubuntu:GNOME" ...).
    QString desktop;
    // The user's home and configuration folders (HOME, XDG_CONFIG_HOME).
    QString home;
    QString configHome;
    // sway's IPC socket (SWAYSOCK): its name holds the running sway's process id.
    QString swaySocket;
    // The monitors, in desktop coordinates; the screens' own when empty.
    std::vector<Monitor> monitors;
    // Where running programs are listed (a running swaybg), and the system's
    // configuration folder (sway's own configuration).
    QString procRoot = QStringLiteral("/proc");
    QString systemConfig = QStringLiteral("/etc");
    // The longest the clock's pixels stay away for the portal's screenshot,
    // and the longest a settings program may take to answer.
    int portalAnswerMs = kPortalAnswerMs;
    int portalFirstAnswerMs = kPortalFirstAnswerMs;
    int programAnswerMs = kProgramAnswerMs;

    // The running session's values (environment variables, session bus).
    static BackdropSession Current();
};

// Where the picture came from.
enum class BackdropSource
{
    Plain,
    Wallpaper,
    Portal,
};

class DesktopBackdrop : public QObject
{
    Q_OBJECT
public:
    explicit DesktopBackdrop(BackdropSession session = BackdropSession::Current(), QObject* parent = nullptr);
    ~DesktopBackdrop() override;

    DesktopBackdrop(const DesktopBackdrop&) = delete;
    DesktopBackdrop& operator=(const DesktopBackdrop&) = delete;

    // Starts getting a new picture and returns at once. A refresh asked for
    // while one is under way is not started twice.
    void Refresh();

    // The latest picture's part for a desktop rectangle, area.width() by
    // area.height(); parts outside the desktop show the plain backdrop. Never
    // empty for a non-empty area: the plain backdrop until anything better has
    // come. An empty area gives an empty surface.
    Surface Picture(const QRect& area) const;

    BackdropSource Source() const { return m_source; }

    // True while a refresh is under way: the wallpaper is read, or the portal's
    // request waits for its answer (which may take as long as the user takes).
    bool Busy() const;

    // The hook that keeps the clock out of the portal's screenshot (see the
    // top of this file): true = show no pixels now, false = show them again.
    using ShotHook = std::function<void(bool pixelsAway)>;
    void SetShotHook(ShotHook hook);

signals:
    // A new picture is in (from any source, the plain backdrop's colour too).
    void PictureChanged();

private:
    // What the portal has answered in this run.
    enum class PortalAnswer
    {
        None,
        Granted,
        Refused,
    };

    void StartPortal();
    void PortalDone(const QImage& picture);
    void StartWallpaper();
    void WallpaperDone(const WallpaperChoices& choices);
    void HidePixels();
    void ShowPixels();
    void Take(QImage desktop, BackdropSource source, COLORREF plain);
    std::vector<Monitor> Monitors() const;

    BackdropSession m_session;
    QString m_busName; // our own connection to a bus given by address
    ShotHook m_shotHook;
    bool m_pixelsAway = false;
    QTimer m_shotTime; // the time the clock's pixels stay away for one screenshot
    PortalAnswer m_portalAnswer = PortalAnswer::None;
    QImage m_picture; // the whole desktop, its top-left at m_pictureAt
    QPoint m_pictureAt;
    COLORREF m_plain = kPlainBackdrop;
    BackdropSource m_source = BackdropSource::Plain;
    // The refresh under way (children of this object, so they go with it).
    QPointer<PortalScreenshot> m_portal;
    QPointer<WallpaperReader> m_wallpaper;
    // The wallpaper last laid out, so that an unchanged one is not read again.
    WallpaperChoices m_laidOut;
    std::vector<Monitor> m_laidOutOn;
    QList<QDateTime> m_laidOutStamps;
};

} // namespace platform
