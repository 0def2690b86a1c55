#pragma once
// WallpaperReader: reads the wallpaper settings of the session's desktop
// (see wallpaper_settings.h) without blocking: the settings programs run as
// child processes whose output comes through the event loop, each stopped
// after the session's programAnswerMs; files are read through the run-time
// files' checks. Where the settings name outputs and sway runs the session,
// sway's IPC tells where those outputs are (WallpaperChoice::outputRect).
// Done is emitted exactly once, by the event loop, with what the settings
// name (nothing for a desktop we do not know, or settings that cannot be
// read).
#include "platform/desktop/desktop_backdrop.h"
#include "platform/desktop/wallpaper_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class WallpaperReader : public QObject
{
    Q_OBJECT
public:
    WallpaperReader(BackdropSession session, QObject* parent = nullptr);
    // Stops a settings program still running, quietly: its end answers
    // nothing once the reader is going.
    ~WallpaperReader() override;

    // Starts reading. Call once.
    void Start();

signals:
    void Done(const platform::WallpaperChoices& choices);

private:
    void ReadGnome();
    WallpaperChoices ReadKde() const;
    WallpaperChoices ReadXfce() const;
    WallpaperChoices ReadSway() const;
    // Finishes with the choices, the places of the outputs they name first
    // where sway tells them.
    void PlaceOutputs(WallpaperChoices choices);
    // Runs a program; `then` gets its output, or an empty text when it could
    // not start, failed or took too long.
    void Run(const QString& program, const QStringList& arguments, std::function<void(QString)> then);
    void Finish(const WallpaperChoices& choices);

    BackdropSession m_session;
    bool m_done = false;
};

// The desktop whose settings the session's XDG_CURRENT_DESKTOP names.
enum class WallpaperDesktop
{
    Unknown,
    Gnome,
    Kde,
    Xfce,
    Sway,
};
WallpaperDesktop DesktopNamed(const QString& currentDesktop);

// The picture a wallpaper's path gives: the file's; for a folder laid out
// as a wallpaper package (contents/images/<W>x<H>.<ext>), its largest
// picture's; for a GNOME slideshow (a .xml file), the picture it shows first.
// A null image for anything that is no picture.
QImage WallpaperPicture(const QString& path);

} // namespace platform
