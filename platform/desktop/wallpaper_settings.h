#pragma once
// The wallpaper the desktop's settings name, and the picture of the whole
// desktop it makes when laid out over the monitors as the desktop shows it.
//
// Each desktop keeps it its own way:
//  - GNOME: the org.gnome.desktop.background settings (picture-uri, or
//    picture-uri-dark when org.gnome.desktop.interface color-scheme is
//    'prefer-dark'; picture-options; primary-color), read with gsettings;
//  - KDE Plasma: plasma-org.kde.plasma.desktop-appletsrc, the org.kde.image
//    wallpaper of each desktop containment (Image, FillMode, Color), per screen;
//  - Xfce: the xfce4-desktop channel's file (xfce-perchannel-xml), per monitor;
//  - sway: the command line (-o/-i/-m/-c) of the swaybg that the session's
//    sway runs (the one whose SWAYSOCK is ours), else the configuration's
//    `output <name|*> bg <file> <mode> [colour]` lines (one level of
//    `include`; ~, $HOME and quotes in paths): the file sway was started with
//    (-c), or the first it reads of its own.
// The parsers below take the settings' text and never fail: what they cannot
// read they leave out. Reading the settings (programs, files) is
// WallpaperReader's, in desktop_backdrop.cpp's terms asynchronous.
#include "platform/api/monitors.h"
#include "platform/api/surface.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// The desktop the monitors make: their union.
QRect DesktopOf(const std::vector<Monitor>& monitors);

// How a picture covers a monitor.
enum class WallpaperFit
{
    Fill,    // scaled to cover it, cropped, centred
    Fit,     // scaled to lie within it, centred, the colour around it
    Stretch, // scaled to its size, out of proportion
    Center,  // at its own size, centred (cropped or with the colour around)
    Tile,    // at its own size, repeated from the top-left corner
    Span,    // scaled to cover the whole desktop, across every monitor
    Colour,  // no picture: the colour alone
};

// One monitor's wallpaper (or every monitor's).
struct WallpaperChoice
{
    QString output;  // the output's name; empty or "*" for every monitor
    int screen = -1; // or the monitor's index in the desktop's order (KDE, Xfce)
    // Where the compositor places the named output, where it tells (sway):
    // the desktop's coordinates, as XWayland lays out its own outputs.
    std::optional<QRect> outputRect;
    QString file; // the picture's path; empty for a colour alone
    WallpaperFit fit = WallpaperFit::Fill;
    std::optional<COLORREF> colour; // the background colour, where named

    bool operator==(const WallpaperChoice&) const = default;
};
using WallpaperChoices = std::vector<WallpaperChoice>;

// gsettings' listing of org.gnome.desktop.background (`gsettings
// list-recursively`: "<schema> <key> <value>" lines, values as GVariant text)
// and the colour scheme ('prefer-dark', 'default' ...).
WallpaperChoices GnomeWallpaper(const QString& backgroundListing, const QString& colourScheme);

// The picture a GNOME background slideshow shows first. picture-uri may name
// such an XML file instead of a picture (Debian's own GNOME default does):
// <background> with <static> and <transition> parts in turn; the first
// <static>'s <file> holds a path, or <size width= height=> elements with one
// path each, of which the one with the most pixels is taken. A relative path
// is taken from `folder`, the slideshow's own. Empty for a text that is no
// such slideshow.
QString GnomeSlideshowPicture(const QString& xml, const QString& folder);

// The text of plasma-org.kde.plasma.desktop-appletsrc.
WallpaperChoices KdeWallpaper(const QString& appletsrc);

// The text of xfce4-desktop.xml.
WallpaperChoices XfceWallpaper(const QString& channelXml);

// A running swaybg's arguments (without the program's name).
WallpaperChoices SwaybgWallpaper(const QStringList& arguments);

// sway's configuration text; `readInclude` gives the text of an included
// file by its expanded path (empty when it cannot be read). Includes inside
// included files are not followed.
WallpaperChoices SwayWallpaper(const QString& config, const QString& home,
                               const std::function<QString(const QString&)>& readInclude);

// A path as sway writes it: ~ and $HOME / ${HOME} expanded, quotes removed.
QString ExpandSwayPath(const QString& path, const QString& home);

// The colour a settings text names: #rrggbb, #rrggbbaa, #rgb, "r,g,b" (0..255)
// or "rgb(r,g,b)"; nothing for anything else.
std::optional<COLORREF> ParseColour(const QString& text);

// The choice each monitor shows, in the monitors' order (the desktop's, its
// primary first): the index of the choice in `choices`, or none. A monitor
// shows the first of
//  1. the choice for its index (`screen`: KDE's screen numbers, the primary's
//     0; Xfce's monitor numbers);
//  2. the choice for its output's name;
//  3. the choice whose output the compositor places where the monitor is
//     (`outputRect`, the one that covers the most of it): XWayland names its
//     outputs its own way (XWAYLAND0 ...), not as the compositor and the
//     desktop's settings do;
//  4. the choice for every monitor.
// A choice for an output that neither the monitors' names nor the
// compositor's places match (one not connected) is shown nowhere.
std::vector<std::optional<std::size_t>> MonitorChoices(const WallpaperChoices& choices,
                                                       const std::vector<Monitor>& monitors);

// The colour the desktop shows where no picture does: the first that the
// monitors' choices name (in the monitors' order); where no monitor shows a
// choice, the first that any choice names; else none.
std::optional<COLORREF> BackdropColour(const WallpaperChoices& choices, const std::vector<Monitor>& monitors);

// The whole desktop (the union of the monitors, its top-left at the union's
// top-left) with each monitor's wallpaper laid out as the desktop shows it
// (the monitor's choice as MonitorChoices finds it).
// `picture` gives the picture of a file (a null image when there is none);
// each file is asked for once. A monitor without a choice, or whose picture
// cannot be had, shows its colour, else `plain`. Null when there are no
// monitors.
QImage LayOutWallpaper(const WallpaperChoices& choices, const std::vector<Monitor>& monitors, COLORREF plain,
                       const std::function<QImage(const QString&)>& picture);

} // namespace platform
