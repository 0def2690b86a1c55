/*
 * Table tests for the wallpaper settings readers and for what is built from their results. Each
 * desktop's text (sway's configuration, swaybg's arguments, GNOME's listing and slideshows, KDE's
 * applets file, Xfce's channel) is parsed into WallpaperChoices. MonitorChoices then matches those
 * choices to monitors by screen number, output name or compositor place. BackdropColour picks a
 * colour from them, and LayOutWallpaper paints them into one desktop image through a picture
 * reader that is passed in. For, OnScreen and Placed build the expected choices, and Describe
 * prints what was got when a row fails. WallpaperPicture is tested on real files in a temporary
 * folder.
 */
#include "platform/desktop/wallpaper_reader.h"
#include "platform/desktop/wallpaper_settings.h"
#include "tests/support/hostile_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::COLORREF;
using platform::Monitor;
using platform::Rgb;
using platform::WallpaperChoice;
using platform::WallpaperChoices;
using platform::WallpaperFit;

// The home folder passed to SwayWallpaper. Expected paths that began with ~, $HOME or ${HOME} are
// built from this value.
const QString kHome = QStringLiteral("/home/user");

// Builds a choice for an output name, where "*" means every output and an empty name means none.
// screen and outputRect keep their defaults, and the colour is absent unless given.
WallpaperChoice For(QString output, QString file, WallpaperFit fit, std::optional<COLORREF> colour = std::nullopt)
{
    WallpaperChoice choice;
    choice.output = std::move(output);
    choice.file = std::move(file);
    choice.fit = fit;
    choice.colour = colour;
    return choice;
}

// A choice addressed by screen number instead of output name, with the output left empty.
WallpaperChoice OnScreen(int screen, QString file, WallpaperFit fit, std::optional<COLORREF> colour = std::nullopt)
{
    WallpaperChoice choice = For({}, std::move(file), fit, colour);
    choice.screen = screen;
    return choice;
}

// A choice for an output the compositor places at `rect`.
WallpaperChoice Placed(QString output, QRect rect, QString file)
{
    // Placed choices always use Fill, so tests that match on places only have to compare files.
    WallpaperChoice choice = For(std::move(output), std::move(file), WallpaperFit::Fill);
    choice.outputRect = rect;
    return choice;
}

// Renders choices as one line of text so that a failing EXPECT_EQ shows what was parsed. The fit
// appears as its enum's integer and a missing colour as "none".
std::string Describe(const WallpaperChoices& choices)
{
    std::string text;
    for (const WallpaperChoice& c : choices) {
        text += "[output '" + c.output.toStdString() + "' screen " + std::to_string(c.screen) + " file '"
                + c.file.toStdString() + "' fit " + std::to_string(static_cast<int>(c.fit)) + " colour "
                + (c.colour ? std::to_string(*c.colour) : std::string("none")) + "] ";
    }
    return text;
}

// A settings text and what it names.
struct TextCase
{
    const char* name;
    const char* text;
    // Empty when the text must give no choice at all.
    WallpaperChoices expected;
};

// ---- sway's configuration and swaybg's command line ----

TEST(WallpaperSettingsTest, SwayConfigurationLines)
{
    // The rows expect a later line for the same output to replace an earlier one. ~, $HOME,
    // ${HOME} and a variable set earlier are expanded, but $HOMEWORK stays as written. In a block,
    // only the bg line counts, and an output line without bg gives nothing. A bg without a path,
    // an unknown mode, a colour that does not parse, a misspelled keyword and a comment all give
    // no choice.
    const TextCase cases[] = {
        {"every output", "output * bg /pics/a.png fill\n", {For("*", "/pics/a.png", WallpaperFit::Fill)}},
        {"a named output, a quoted path with ~ and spaces, a fallback colour",
         "output HEADLESS-1 bg \"~/My Pictures/b.jpg\" fit #102030\n",
         {For("HEADLESS-1", kHome + "/My Pictures/b.jpg", WallpaperFit::Fit, Rgb(0x10, 0x20, 0x30))}},
        {"a solid colour", "output * bg #336699 solid_color\n",
         {For("*", {}, WallpaperFit::Colour, Rgb(0x33, 0x66, 0x99))}},
        {"$HOME", "output * bg $HOME/x.png stretch\n", {For("*", kHome + "/x.png", WallpaperFit::Stretch)}},
        {"${HOME}", "output * bg ${HOME}/x.png center\n", {For("*", kHome + "/x.png", WallpaperFit::Center)}},
        {"a longer name that starts with HOME is not HOME", "output * bg $HOMEWORK/x.png tile\n",
         {For("*", "$HOMEWORK/x.png", WallpaperFit::Tile)}},
        {"a variable", "set $wall /w/p.png\noutput * bg $wall tile\n", {For("*", "/w/p.png", WallpaperFit::Tile)}},
        {"a block", "output DP-1 {\n  mode 1920x1080\n  bg /d.png fit\n}\noutput DP-2 mode 800x600\n",
         {For("DP-1", "/d.png", WallpaperFit::Fit)}},
        {"a later line for the same output wins", "output * bg /one.png fill\noutput * bg /two.png fit\n",
         {For("*", "/two.png", WallpaperFit::Fit)}},
        {"among other output settings, the long word",
         "output * resolution 800x600 background /r.png fill\n", {For("*", "/r.png", WallpaperFit::Fill)}},
        {"an include", "include ~/.config/sway/bg.conf\n", {For("*", "/inc.png", WallpaperFit::Fill)}},
        {"comments and garbage",
         "# output * bg /c.png fill\noutput * bg\noutput * bg /a.png sideways\noutputs * bg /x.png fill\n"
         "output * bg nocolour solid_color\n\x01\x02 bg bg bg\n",
         {}},
    };
    // Returns the text of an included file by path. The include's ~ must be expanded to kHome
    // before this lookup. The included text itself includes /deeper, and a later line wins, so the
    // expected /inc.png shows that a nested include is not read.
    const auto readInclude = [](const QString& path) {
        return path == kHome + "/.config/sway/bg.conf" ? QStringLiteral("output * bg /inc.png fill\ninclude /deeper\n")
                                                       : QStringLiteral("output * bg /deeper.png fill\n");
    };
    for (const TextCase& c : cases) {
        const WallpaperChoices got = platform::SwayWallpaper(QString::fromUtf8(c.text), kHome, readInclude);
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

struct SwaybgCase
{
    const char* name;
    QStringList arguments;
    WallpaperChoices expected;
};

TEST(WallpaperSettingsTest, SwaybgArguments)
{
    // The rows expect each -o to start a new output's choice, and options given before any -o to
    // apply to "*". -c with solid_color gives a Colour fit without a file, while -c with an image
    // mode keeps the colour as a fallback. An output with no image or colour, or an option left
    // without its value, gives no choice at all.
    const SwaybgCase cases[] = {
        {"every output",
         {"-o", "*", "-i", "/a.png", "-m", "fill", "-c", "#000000"},
         {For("*", "/a.png", WallpaperFit::Fill, Rgb(0, 0, 0))}},
        {"two outputs",
         {"-o", "HEADLESS-1", "-i", "/a.png", "-m", "fit", "-o", "HEADLESS-2", "-c", "#112233", "-m", "solid_color"},
         {For("HEADLESS-1", "/a.png", WallpaperFit::Fit),
          For("HEADLESS-2", {}, WallpaperFit::Colour, Rgb(0x11, 0x22, 0x33))}},
        {"no output named", {"-i", "/a.png", "-m", "stretch"}, {For("*", "/a.png", WallpaperFit::Stretch)}},
        {"long options", {"--output", "X", "--image", "/b.png", "--mode", "tile"}, {For("X", "/b.png", WallpaperFit::Tile)}},
        {"an output with nothing to show", {"-o", "X"}, {}},
        {"a dangling option", {"-o", "X", "-i"}, {}},
    };
    for (const SwaybgCase& c : cases) {
        const WallpaperChoices got = platform::SwaybgWallpaper(c.arguments);
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

// ---- GNOME ----

struct GnomeCase
{
    const char* name;
    const char* listing;
    // The colour scheme value, quoted as in the listing. 'prefer-dark' selects picture-uri-dark
    // only when that key is not empty.
    const char* scheme;
    WallpaperChoices expected;
};

TEST(WallpaperSettingsTest, GnomeSettings)
{
    // The value of primary-color '#023c88' in the listings below.
    const COLORREF blue = Rgb(0x02, 0x3C, 0x88);
    // The rows expect picture-options zoomed to give Fill, scaled Fit, spanned Span and none
    // Colour, and a missing key to give Fill. file URIs are unescaped to paths (%20 becomes a
    // space), and double-quoted values are read too. A URI that is not a file keeps only the
    // colour, and text without the schema gives nothing.
    const GnomeCase cases[] = {
        {"a picture URI with escapes, zoomed, its colour",
         "org.gnome.desktop.background picture-uri 'file:///usr/share/backgrounds/a%20b.png'\n"
         "org.gnome.desktop.background picture-uri-dark 'file:///dark.png'\n"
         "org.gnome.desktop.background picture-options 'zoomed'\n"
         "org.gnome.desktop.background primary-color '#023c88'\n",
         "'default'",
         {For({}, "/usr/share/backgrounds/a b.png", WallpaperFit::Fill, blue)}},
        {"the dark picture for a dark scheme",
         "org.gnome.desktop.background picture-uri 'file:///light.png'\n"
         "org.gnome.desktop.background picture-uri-dark 'file:///dark.png'\n"
         "org.gnome.desktop.background picture-options 'scaled'\n",
         "'prefer-dark'\n",
         {For({}, "/dark.png", WallpaperFit::Fit)}},
        {"no dark picture: the light one",
         "org.gnome.desktop.background picture-uri 'file:///light.png'\n"
         "org.gnome.desktop.background picture-uri-dark ''\n",
         "'prefer-dark'",
         {For({}, "/light.png", WallpaperFit::Fill)}},
        {"no picture shown: the colour",
         "org.gnome.desktop.background picture-uri 'file:///light.png'\n"
         "org.gnome.desktop.background picture-options 'none'\n"
         "org.gnome.desktop.background primary-color '#023c88'\n",
         "",
         {For({}, {}, WallpaperFit::Colour, blue)}},
        {"spanned, a quote in the name",
         "org.gnome.desktop.background picture-uri \"file:///it's.png\"\n"
         "org.gnome.desktop.background picture-options 'spanned'\n",
         "",
         {For({}, "/it's.png", WallpaperFit::Span)}},
        {"a remote picture: only the colour",
         "org.gnome.desktop.background picture-uri 'https://example.invalid/a.png'\n"
         "org.gnome.desktop.background primary-color '#023c88'\n",
         "",
         {For({}, {}, WallpaperFit::Fill, blue)}},
        {"garbage", "No such schema\n\x01\x02\n'''\n", "", {}},
    };
    for (const GnomeCase& c : cases) {
        const WallpaperChoices got =
            platform::GnomeWallpaper(QString::fromUtf8(c.listing), QString::fromUtf8(c.scheme));
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

// The picture a GNOME slideshow shows first.
TEST(WallpaperSettingsTest, GnomeSlideshow)
{
    // The rows expect the largest of a picture's sizes (3840 by 2160 over 1920 by 1080 and 1280 by
    // 800) to be chosen. A timed slideshow gives its first static file, trimmed, with transitions
    // passed over, and a blank static is skipped for the next one. Any document that is not a
    // background, that breaks before a file, or that is not XML gives an empty string.
    const struct
    {
        const char* name;
        const char* xml;
        const char* expected;
    } cases[] = {
        {"Debian's own: sizes of one picture, the most pixels",
         "<background>\n  <static>\n    <duration>8640000.0</duration>\n    <file>\n"
         "      <size width=\"1280\" height=\"800\">/themes/w/1280x800.svg</size>\n"
         "      <size width=\"3840\" height=\"2160\">/themes/w/3840x2160.svg</size>\n"
         "      <size width=\"1920\" height=\"1080\">/themes/w/1920x1080.svg</size>\n"
         "    </file>\n  </static>\n</background>\n",
         "/themes/w/3840x2160.svg"},
        {"a timed slideshow: its first static picture",
         "<?xml version=\"1.0\"?><background><starttime><year>2011</year></starttime>"
         "<transition><duration>5</duration><from>/t/from.png</from><to>/t/to.png</to></transition>"
         "<static><duration>1795</duration><file> /t/morning.jpg </file></static>"
         "<static><file>/t/noon.jpg</file></static></background>",
         "/t/morning.jpg"},
        {"an empty static first: the next one",
         "<background><static><file>  </file></static><static><file>/t/b.png</file></static></background>",
         "/t/b.png"},
        {"a relative name: from the slideshow's folder",
         "<background><static><file>images/a.png</file></static></background>", "/slides/images/a.png"},
        {"no static part", "<background><transition><from>/t/a.png</from></transition></background>", ""},
        {"another document", "<wallpapers><wallpaper><filename>/t/a.png</filename></wallpaper></wallpapers>", ""},
        {"broken before any picture", "<background><static><file>/t/a.png</static></background>", ""},
        {"no XML", "\x89PNG\r\n", ""},
        {"nothing", "", ""},
    };
    // The second argument is the folder that relative names are joined to, as the row with
    // images/a.png shows.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::GnomeSlideshowPicture(QString::fromUtf8(c.xml), QStringLiteral("/slides")),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// ---- KDE Plasma and Xfce ----

TEST(WallpaperSettingsTest, KdePlasmaAppletsFile)
{
    // The rows expect one choice per containment that has an org.kde.image section, on the screen
    // its lastScreen names, or -1 without one. A containment whose wallpaperplugin is another kind
    // gives none, even if it has an image section. FillMode 1 gives Fit, 6 gives Center, and a
    // missing FillMode gives Fill. Color is read as r,g,b and a file URI is unescaped. Text
    // without a wallpaper section gives nothing.
    const TextCase cases[] = {
        {"a picture per screen, a panel without one, another wallpaper kind",
         "[Containments][1]\nlastScreen=0\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.image\n\n"
         "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:///usr/share/wallpapers/a%20b.jpg\n"
         "FillMode=1\nColor=10,20,30\n\n"
         "[Containments][2]\nlastScreen=1\nplugin=org.kde.panel\n\n"
         "[Containments][3]\nlastScreen=1\nwallpaperplugin=org.kde.image\n\n"
         "[Containments][3][Wallpaper][org.kde.image][General]\nImage=/pics/second.png\nFillMode=6\n\n"
         "[Containments][4]\nlastScreen=2\nwallpaperplugin=org.kde.color\n\n"
         "[Containments][4][Wallpaper][org.kde.image][General]\nImage=/pics/unused.png\n",
         {OnScreen(0, "/usr/share/wallpapers/a b.jpg", WallpaperFit::Fit, Rgb(10, 20, 30)),
          OnScreen(1, "/pics/second.png", WallpaperFit::Center)}},
        {"no screen known, no fill mode",
         "[Containments][7][Wallpaper][org.kde.image][General]\nImage=file:///p.png\n",
         {OnScreen(-1, "/p.png", WallpaperFit::Fill)}},
        {"garbage", "[Containments][x]\nImage=/a.png\n=\n[[[\nColor=300,1,1\n", {}},
    };
    for (const TextCase& c : cases) {
        const WallpaperChoices got = platform::KdeWallpaper(QString::fromUtf8(c.text));
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

TEST(WallpaperSettingsTest, XfceDesktopChannel)
{
    // The rows expect only workspace0 of each monitor under backdrop/screen0 to count. A monitor
    // key holding a number gives a screen choice and one holding a name gives an output choice.
    // image-style 4 gives Fit, and 0 gives Colour with no file even though last-image is set.
    // rgba1's doubles are scaled to 0–255, so 0.2, 0.4 and 0.6 give 51, 102 and 153, and a
    // three-value array is accepted too. Cut-short or non-XML text gives nothing.
    const TextCase cases[] = {
        {"a monitor by name, one by number, a colour",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorHEADLESS-1" type="empty">
        <property name="workspace0" type="empty">
          <property name="color-style" type="int" value="0"/>
          <property name="image-style" type="int" value="4"/>
          <property name="last-image" type="string" value="/usr/share/backgrounds/xfce/a.png"/>
          <property name="rgba1" type="array">
            <value type="double" value="0.2"/><value type="double" value="0.4"/>
            <value type="double" value="0.6"/><value type="double" value="1"/>
          </property>
        </property>
        <property name="workspace1" type="empty">
          <property name="last-image" type="string" value="/other/workspace.png"/>
        </property>
      </property>
      <property name="monitor0" type="empty">
        <property name="workspace0" type="empty">
          <property name="image-style" type="int" value="0"/>
          <property name="last-image" type="string" value="/not/shown.png"/>
          <property name="rgba1" type="array">
            <value type="double" value="0"/><value type="double" value="0"/><value type="double" value="1"/>
          </property>
        </property>
      </property>
    </property>
  </property>
</channel>
)",
         {OnScreen(0, {}, WallpaperFit::Colour, Rgb(0, 0, 255)),
          For("HEADLESS-1", "/usr/share/backgrounds/xfce/a.png", WallpaperFit::Fit, Rgb(51, 102, 153))}},
        {"cut short", R"(<channel name="xfce4-desktop"><property name="backdrop"><property name="screen0">)", {}},
        {"no XML at all", "output * bg /x.png fill", {}},
    };
    for (const TextCase& c : cases) {
        const WallpaperChoices got = platform::XfceWallpaper(QString::fromUtf8(c.text));
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

TEST(WallpaperSettingsTest, ColoursAndDesktopNames)
{
    // The rows expect #rrggbb with an optional alpha byte that is ignored, and #rgb with each
    // digit doubled (#abc gives AA, BB, CC). Lists of three or four decimals are read with the
    // fourth ignored, and so is rgb(). A component over 255, a five-digit hex, a colour name and
    // empty text give nothing.
    const struct
    {
        const char* text;
        std::optional<COLORREF> colour;
    } colours[] = {
        {"#102030", Rgb(0x10, 0x20, 0x30)}, {"#10203080", Rgb(0x10, 0x20, 0x30)}, {"#abc", Rgb(0xAA, 0xBB, 0xCC)},
        {"10,20,30", Rgb(10, 20, 30)},      {"rgb(1, 2, 3)", Rgb(1, 2, 3)},      {"10,20,30,255", Rgb(10, 20, 30)},
        {"256,0,0", std::nullopt},          {"#12345", std::nullopt},           {"blue", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : colours)
        EXPECT_EQ(platform::ParseColour(QString::fromUtf8(c.text)), c.colour) << c.text;

    using platform::WallpaperDesktop;
    // GNOME must be found inside a colon-separated list. Empty text and any name without a reader
    // give Unknown.
    const struct
    {
        const char* name;
        WallpaperDesktop desktop;
    } desktops[] = {
        {"GNOME", WallpaperDesktop::Gnome}, {"ubuntu:GNOME", WallpaperDesktop::Gnome}, {"KDE", WallpaperDesktop::Kde},
        {"XFCE", WallpaperDesktop::Xfce},   {"sway", WallpaperDesktop::Sway},          {"", WallpaperDesktop::Unknown},
        {"Hyprland", WallpaperDesktop::Unknown},
    };
    for (const auto& d : desktops)
        EXPECT_EQ(platform::DesktopNamed(QString::fromUtf8(d.name)), d.desktop) << d.name;
}

// ---- the monitor each choice is shown on ----

struct MatchCase
{
    const char* name;
    WallpaperChoices choices;
    std::vector<Monitor> monitors;                 // in the desktop's order, the primary first
    std::vector<std::optional<std::size_t>> shown; // each monitor's choice
};

TEST(WallpaperMatchTest, EachMonitorShowsTheChoiceForItsOutput)
{
    // Two 1280 by 1024 monitors side by side on a 2560 by 1024 desktop. Each Monitor below repeats
    // its rectangle and adds a name.
    const QRect left(0, 0, 1280, 1024), right(1280, 0, 1280, 1024);
    // No choice below names XWAYLAND0 or XWAYLAND1, so matching these monitors has to go by place
    // or by screen number.
    const Monitor xwayland0{left, left, "XWAYLAND0"}, xwayland1{right, right, "XWAYLAND1"};
    const auto none = std::nullopt;
    // A screen number is the monitor's index in this list. In "a matching name before a place",
    // the left monitor (HDMI-1) matches choice 0 by place and choice 1 by name and takes 1. The
    // right monitor (eDP-1, index 1) matches choice 0 by name and choice 2 by screen 1 and takes
    // 2. In the rounding row, monitor 1 overlaps DP-1 by one 960-pixel column and DP-2 by 1279 by
    // 1024 pixels, so it takes DP-2.
    const MatchCase cases[] = {
        {"names that match (an X11 session, a newer XWayland)",
         {For("HDMI-1", "/b.png", WallpaperFit::Fill), For("eDP-1", "/a.png", WallpaperFit::Fill)},
         {{left, left, "eDP-1"}, {right, right, "HDMI-1"}},
         {1, 0}},
        {"XWayland's names, matched by the compositor's places",
         {Placed("HEADLESS-1", left, "/a.png"), Placed("HEADLESS-2", right, "/b.png")},
         {xwayland0, xwayland1},
         {0, 1}},
        {"one output", {Placed("HEADLESS-1", left, "/a.png")}, {xwayland0}, {0}},
        {"one output the compositor did not place: names alone match",
         {For("HEADLESS-1", "/a.png", WallpaperFit::Fill)},
         {xwayland0},
         {none}},
        {"two outputs, the primary on the right",
         {Placed("HEADLESS-1", left, "/a.png"), Placed("HEADLESS-2", right, "/b.png")},
         {xwayland1, xwayland0},
         {1, 0}},
        {"two screens by number, the primary (screen 0) on the right",
         {OnScreen(1, "/left.png", WallpaperFit::Fill), OnScreen(0, "/right.png", WallpaperFit::Fill)},
         {xwayland1, xwayland0},
         {1, 0}},
        {"an output named in the configuration that is not connected",
         {For("HDMI-A-1", "/gone.png", WallpaperFit::Fill), Placed("HEADLESS-1", left, "/a.png")},
         {xwayland0},
         {1}},
        {"an output not connected, and every output",
         {For("HDMI-A-1", "/gone.png", WallpaperFit::Fill), For("*", "/all.png", WallpaperFit::Fill)},
         {xwayland0},
         {1}},
        {"every output", {For("*", "/all.png", WallpaperFit::Fill)}, {xwayland0, xwayland1}, {0, 0}},
        {"every output but one with a choice of its own, either order",
         {For("*", "/all.png", WallpaperFit::Fill), Placed("HEADLESS-2", right, "/b.png"),
          For({}, "/unnamed.png", WallpaperFit::Fill)},
         {xwayland0, xwayland1},
         {0, 1}},
        {"places that differ by rounding (a fractional scale): the one that covers most",
         {Placed("DP-1", QRect(0, 0, 1707, 960), "/a.png"),
          Placed("DP-2", QRect(1707, 0, 1280, 1024), "/b.png")},
         {{QRect(0, 0, 1706, 960), {}, "XWAYLAND0"}, {QRect(1706, 0, 1280, 1024), {}, "XWAYLAND1"}},
         {0, 1}},
        {"a place on none of the monitors",
         {Placed("HEADLESS-3", QRect(5000, 0, 800, 600), "/far.png")},
         {xwayland0},
         {none}},
        {"a matching name before a place, a screen's number before both",
         {Placed("eDP-1", left, "/placed.png"), For("HDMI-1", "/named.png", WallpaperFit::Fill),
          OnScreen(1, "/numbered.png", WallpaperFit::Fill)},
         {{left, left, "HDMI-1"}, {right, right, "eDP-1"}},
         {1, 2}},
        {"nothing chosen", {}, {xwayland0, xwayland1}, {none, none}},
        {"no monitors", {For("*", "/all.png", WallpaperFit::Fill)}, {}, {}},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(platform::MonitorChoices(c.choices, c.monitors), c.shown) << c.name;
}

// KDE's containments by screen number and Xfce's keys by monitor, from the
// settings file to the monitor that shows each.
TEST(WallpaperMatchTest, KdeScreensAndXfceMonitorsFromTheirFiles)
{
    // Listed primary first, so the right-hand XWAYLAND1 is monitor 0 and therefore screen 0.
    const QRect left(0, 0, 1280, 1024), right(1280, 0, 1280, 1024);
    const std::vector<Monitor> xwayland = {{right, right, "XWAYLAND1"},
                                           {left, left, "XWAYLAND0"}}; // primary first
    // A session whose monitors carry names that the Xfce text can use.
    const std::vector<Monitor> x11 = {{left, left, "eDP-1"}, {right, right, "HDMI-1"}};
    // Containment 4 sits on screen 1 and 9 on screen 0, and they are listed in that order.
    // Matching must therefore go by lastScreen, not by position in the file.
    const QString kdeTwoScreens = QStringLiteral("[Containments][4]\nlastScreen=1\n\n"
                                                 "[Containments][4][Wallpaper][org.kde.image][General]\n"
                                                 "Image=file:///pics/one.png\n\n"
                                                 "[Containments][9]\nlastScreen=0\n\n"
                                                 "[Containments][9][Wallpaper][org.kde.image][General]\n"
                                                 "Image=/pics/zero.png\n");
    // Builds a channel with two monitor keys, monitor<first> showing first.png and monitor<second>
    // showing second.png. The arguments may be names or numbers.
    const auto xfce = [](const char* first, const char* second) {
        return QStringLiteral(
                   R"(<channel name="xfce4-desktop"><property name="backdrop"><property name="screen0">
             <property name="monitor%1"><property name="workspace0">
               <property name="last-image" type="string" value="/pics/first.png"/></property></property>
             <property name="monitor%2"><property name="workspace0">
               <property name="last-image" type="string" value="/pics/second.png"/></property></property>
           </property></property></channel>)")
            .arg(QLatin1String(first), QLatin1String(second));
    };
    // In the first row, monitor 0 is the right-hand one, so zero.png from screen 0 lands there and
    // one.png on the left. With only xwayland[1] present, screen 1 has no monitor. In the X11 row,
    // monitorHDMI-1 holds first.png, and HDMI-1 is the second monitor.
    const struct
    {
        const char* name;
        WallpaperChoices choices;
        std::vector<Monitor> monitors;
        QStringList files; // each monitor's picture, in the monitors' order; empty for none
    } cases[] = {
        {"KDE under XWayland: screen 0 is the primary, on the right",
         platform::KdeWallpaper(kdeTwoScreens),
         xwayland,
         {"/pics/zero.png", "/pics/one.png"}},
        {"KDE with one monitor: screen 1's picture is shown nowhere",
         platform::KdeWallpaper(kdeTwoScreens),
         {xwayland[1]},
         {"/pics/zero.png"}},
        {"KDE, a containment of no known screen: every monitor",
         platform::KdeWallpaper(QStringLiteral("[Containments][2][Wallpaper][org.kde.image][General]\n"
                                               "Image=/pics/all.png\n")),
         xwayland,
         {"/pics/all.png", "/pics/all.png"}},
        {"Xfce by the monitors' names, an X11 session",
         platform::XfceWallpaper(xfce("HDMI-1", "eDP-1")),
         x11,
         {"/pics/second.png", "/pics/first.png"}},
        {"Xfce by the monitors' numbers",
         platform::XfceWallpaper(xfce("0", "1")),
         xwayland,
         {"/pics/first.png", "/pics/second.png"}},
        {"Xfce by names XWayland does not give, no compositor that places them",
         platform::XfceWallpaper(xfce("HDMI-1", "eDP-1")),
         xwayland,
         {{}, {}}},
    };
    // Maps each monitor's matched index back to its choice's file, with an empty string for no
    // match. This checks the whole path from settings text to monitor in one comparison.
    for (const auto& c : cases) {
        QStringList files;
        for (const std::optional<std::size_t>& index : platform::MonitorChoices(c.choices, c.monitors))
            files << (index ? c.choices[*index].file : QString());
        EXPECT_EQ(files, c.files) << c.name << ": " << Describe(c.choices);
    }
}

// The colour where no picture is: of a choice that is shown, not of an
// output that is not connected.
TEST(WallpaperMatchTest, TheBackdropsColourIsAShownChoicesColour)
{
    const QRect left(0, 0, 1280, 1024);
    const std::vector<Monitor> xwayland0 = {{left, left, "XWAYLAND0"}};
    const COLORREF magenta = Rgb(0xFF, 0, 0xFF), slate = Rgb(0x20, 0x40, 0x80);
    // A choice placed on the only monitor, with no file and slate as its colour.
    WallpaperChoice colourOnly = Placed("HEADLESS-1", left, {});
    colourOnly.colour = slate;
    // The rows expect the colour of the choice the monitor shows. If that choice has no colour,
    // the result is nullopt, even when an unconnected output names one. Only when no choice is
    // shown does the first colour named in the list count: HEADLESS-1 is not placed, so it is not
    // shown and magenta wins.
    const struct
    {
        const char* name;
        WallpaperChoices choices;
        std::optional<COLORREF> colour;
    } cases[] = {
        {"a shown choice's colour, not that of an output not connected",
         {For("HDMI-A-1", {}, WallpaperFit::Colour, magenta), colourOnly},
         slate},
        {"a shown choice without a colour, and an output not connected",
         {For("HDMI-A-1", {}, WallpaperFit::Colour, magenta), Placed("HEADLESS-1", left, "/a.png")},
         std::nullopt},
        {"no choice shown: the first colour any names",
         {For("HEADLESS-1", "/a.png", WallpaperFit::Fill), For("HDMI-A-1", {}, WallpaperFit::Colour, magenta),
          For("DP-1", {}, WallpaperFit::Colour, slate)},
         magenta},
        {"no colour named", {For("*", "/a.png", WallpaperFit::Fill)}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::BackdropColour(c.choices, xwayland0), c.colour) << c.name;
}

// ---- laying the wallpaper out ----

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
// A COLORREF because that is what choices carry. It is converted with ToPixel before pixels are
// compared.
constexpr COLORREF kGreen = Rgb(0, 0xFF, 0);
// The backdrop passed to LayOutWallpaper, expected on monitors that no choice covers.
constexpr COLORREF kPlain = Rgb(0x3A, 0x44, 0x55);

// 20 by 10: the left half red, the right half blue.
QImage HalfAndHalf()
{
    // RGB32, so pixel() returns opaque values equal to kRed and kBlue.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(kBlue);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, kRed);
    }
    return picture;
}

struct Probe
{
    QPoint at;
    QRgb colour;
};

struct LayoutCase
{
    const char* name;
    WallpaperFit fit;
    std::vector<Probe> probes; // on a 40 by 40 monitor at (0, 0)
};

TEST(WallpaperLayoutTest, EveryFitOnOneMonitor)
{
    // Choices carry COLORREF, and ToPixel turns kGreen into the QRgb that pixel() returns.
    const QRgb green = platform::ToPixel(kGreen);
    // These cases place a 20 by 10 picture on a 40 by 40 monitor. Stretch scales x by 2 and y by
    // 4, so red still ends at x 20. Tile repeats from (0, 0): x 12 falls in the first copy's blue
    // half, x 22 in the second copy's red half, and x 35 (15 into a copy) in blue. Where the
    // picture does not reach, the choice's green shows, not kPlain.
    const LayoutCase cases[] = {
        // Scaled by 2 to 40 by 20, centred: green above and below.
        {"fit", WallpaperFit::Fit, {{{5, 5}, green}, {{5, 20}, kRed}, {{35, 20}, kBlue}, {{5, 35}, green}}},
        // Scaled by 4 to 80 by 40 and cropped: red up to x 20, blue after.
        {"fill", WallpaperFit::Fill, {{{2, 2}, kRed}, {{17, 37}, kRed}, {{23, 2}, kBlue}, {{37, 37}, kBlue}}},
        {"stretch", WallpaperFit::Stretch, {{{2, 2}, kRed}, {{17, 37}, kRed}, {{23, 2}, kBlue}, {{37, 37}, kBlue}}},
        // At its size at (10, 15).
        {"center", WallpaperFit::Center, {{{5, 5}, green}, {{12, 20}, kRed}, {{28, 20}, kBlue}, {{32, 20}, green}}},
        {"tile", WallpaperFit::Tile, {{{0, 0}, kRed}, {{12, 2}, kBlue}, {{22, 2}, kRed}, {{35, 35}, kBlue}}},
        {"colour", WallpaperFit::Colour, {{{2, 2}, green}, {{20, 20}, green}}},
    };
    // One monitor at the origin. Every case uses "*", so the match never depends on its name.
    const std::vector<Monitor> monitor = {{QRect(0, 0, 40, 40), {}, "M"}};
    for (const LayoutCase& c : cases) {
        // The reader ignores the path and always returns HalfAndHalf, so only the fit differs
        // between rows.
        const QImage desktop = platform::LayOutWallpaper({For("*", "/p.png", c.fit, kGreen)}, monitor, kPlain,
                                                         [](const QString&) { return HalfAndHalf(); });
        // The result covers the desktop's bounding box, which here is exactly the monitor.
        ASSERT_EQ(desktop.size(), QSize(40, 40)) << c.name;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(desktop.pixel(probe.at), probe.colour) << c.name << " at " << probe.at.x() << "," << probe.at.y();
    }
}

TEST(WallpaperLayoutTest, EachMonitorItsOwnChoiceInDesktopCoordinates)
{
    // Two monitors side by side, the left one starting left of 0 (a primary
    // monitor on the right), a third without any choice of its own.
    const std::vector<Monitor> monitors = {
        {QRect(-40, 0, 40, 40), {}, "LEFT"}, {QRect(0, 0, 40, 40), {}, "RIGHT"}, {QRect(-40, 40, 80, 40), {}, "THIRD"}};
    // Counts calls to the reader. It is reset before the second layout.
    int asked = 0;
    // Pixels below are the picture's: desktop x - 40.
    const auto picture = [&asked](const QString& path) {
        ++asked;
        // Any other path gives a null QImage, which is how the layout meets a picture that cannot
        // be had.
        return path == "/half.png" ? HalfAndHalf() : QImage();
    };
    const QRgb green = platform::ToPixel(kGreen);
    const QRgb plain = platform::ToPixel(kPlain);
    {
        // The bounding box runs from desktop x -40 to 40 and y 0 to 80, so image x equals desktop
        // x + 40. Image x 42 is desktop x 2 on RIGHT, whose stretched picture is red until desktop
        // x 20, and image x 78 is blue. LEFT is monitor 0 and takes OnScreen(0)'s green. THIRD has
        // no choice and shows kPlain.
        const QImage desktop = platform::LayOutWallpaper(
            {For("RIGHT", "/half.png", WallpaperFit::Stretch), OnScreen(0, {}, WallpaperFit::Colour, kGreen)}, monitors,
            kPlain, picture);
        ASSERT_EQ(desktop.size(), QSize(80, 80));
        EXPECT_EQ(desktop.pixel(20, 20), green) << "the left monitor by its index";
        EXPECT_EQ(desktop.pixel(42, 20), kRed) << "the right monitor by its name";
        EXPECT_EQ(desktop.pixel(78, 20), kBlue);
        EXPECT_EQ(desktop.pixel(40, 60), plain) << "a monitor without a choice";
    }
    {
        asked = 0;
        // "*" spans /half.png over LEFT and RIGHT, but THIRD's own choice takes precedence over
        // "*". /missing.png reads as null, so THIRD shows its choice's green. Only the two
        // distinct paths reach the reader.
        const QImage desktop = platform::LayOutWallpaper(
            {For("*", "/half.png", WallpaperFit::Span), For("THIRD", "/missing.png", WallpaperFit::Fill, kGreen)},
            monitors, kPlain, picture);
        // Spanned over the 80 by 80 desktop: scaled by 8 to 160 by 80, centred:
        // red up to x 40 (desktop 0), blue after.
        EXPECT_EQ(desktop.pixel(20, 20), kRed);
        EXPECT_EQ(desktop.pixel(60, 20), kBlue);
        EXPECT_EQ(desktop.pixel(40, 60), green) << "a picture that cannot be had: its colour";
        EXPECT_EQ(asked, 2) << "each file is read once, however many monitors show it";
    }
    // No choices and no monitors give a null image rather than an empty picture.
    EXPECT_TRUE(platform::LayOutWallpaper({}, {}, kPlain, picture).isNull());
}

// ---- the pictures a wallpaper's path gives ----

class WallpaperPictureTest : public ::testing::Test
{
protected:
    // Every path lives inside dir_, so an invalid folder would make every later write fail.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Encodes a red image of the given size as PNG in memory, so a test can tell by size which
    // file was read.
    static QByteArray Png(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(kRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Creates the parent folders first, because package and theme paths are nested. The ASSERT on
    // open only returns from this helper, and gtest records the failure.
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir_;
};

TEST_F(WallpaperPictureTest, AFileOrAPackagesLargestPicture)
{
    Write(Path("plain.png"), Png({3, 2}));
    EXPECT_EQ(platform::WallpaperPicture(Path("plain.png")).size(), QSize(3, 2));
    // A package whose contents/images holds pictures named by their size. The distinct actual
    // sizes show that the 3840x2160 file is the one read.
    Write(Path("Pack/contents/images/1920x1080.png"), Png({8, 4}));
    Write(Path("Pack/contents/images/3840x2160.png"), Png({16, 8}));
    Write(Path("Pack/contents/images/640x480.png"), Png({4, 3}));
    EXPECT_EQ(platform::WallpaperPicture(Path("Pack")).size(), QSize(16, 8));
}

// GNOME's own wallpapers are WebP and SVG pictures, and slideshows of them.
TEST_F(WallpaperPictureTest, GnomesPicturesAndSlideshows)
{
    QImage webp(6, 4, QImage::Format_RGB32);
    webp.fill(kRed);
    QByteArray webpBytes;
    QBuffer buffer(&webpBytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(webp.save(&buffer, "WEBP")) << "Qt's WebP plugin (qt6-image-formats-plugins) is missing";
    Write(Path("adwaita-l.webp"), webpBytes);
    Write(Path("blobs-l.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                               "<rect width=\"40\" height=\"30\" fill=\"#0000ff\"/></svg>");
    EXPECT_EQ(platform::WallpaperPicture(Path("adwaita-l.webp")).size(), QSize(6, 4));
    const QImage svg = platform::WallpaperPicture(Path("blobs-l.svg"));
    ASSERT_EQ(svg.size(), QSize(40, 30)) << "Qt's SVG plugin (libqt6svg6) is missing";
    // Masks off alpha, so only RGB is compared with the SVG's #0000ff fill at its centre.
    EXPECT_EQ(svg.pixel(20, 15) & 0xFFFFFFu, 0x0000FFu);

    // Size variants in a slideshow. The 1920x1080 entry, an absolute path to the SVG, is expected
    // over the 640x480 small.webp, a file that is never written.
    Write(Path("themes/background.xml"),
          "<background><static><file><size width=\"640\" height=\"480\">small.webp</size>"
          "<size width=\"1920\" height=\"1080\">" + Path("blobs-l.svg").toUtf8() +
              "</size></file></static></background>");
    EXPECT_EQ(platform::WallpaperPicture(Path("themes/background.xml")).size(), QSize(40, 30));
    // A relative name is joined to the slideshow's folder, themes, so ../adwaita-l.webp reaches
    // the WebP written in dir_.
    Write(Path("themes/relative.xml"), "<background><static><file>../adwaita-l.webp</file></static></background>");
    EXPECT_EQ(platform::WallpaperPicture(Path("themes/relative.xml")).size(), QSize(6, 4));
    // A slideshow that names another slideshow gives nothing rather than being followed.
    Write(Path("themes/nested.xml"), "<background><static><file>background.xml</file></static></background>");
    EXPECT_TRUE(platform::WallpaperPicture(Path("themes/nested.xml")).isNull()) << "a slideshow of a slideshow";
    Write(Path("themes/words.xml"), "no slideshow");
    EXPECT_TRUE(platform::WallpaperPicture(Path("themes/words.xml")).isNull());
}

TEST_F(WallpaperPictureTest, NothingThatIsNoPicture)
{
    // The content decides, not the extension: a .png holding text gives a null image.
    Write(Path("words.png"), "this is no picture");
    EXPECT_TRUE(platform::WallpaperPicture(Path("words.png")).isNull());
    EXPECT_TRUE(platform::WallpaperPicture(Path("missing.png")).isNull());
    EXPECT_TRUE(platform::WallpaperPicture(Path("")).isNull());
    // Each kind from kHostileFiles is placed at the same path, checked, and cleared before the
    // next. Every kind is expected to give a null image, even though a valid 2 by 2 PNG is passed
    // to PlaceHostileFile.
    for (const auto& hostile : lmd::test::kHostileFiles) {
        const QString path = Path("hostile.png");
        ASSERT_TRUE(lmd::test::PlaceHostileFile(path, hostile.kind, platform::FileKind::Picture, Png({2, 2})))
            << hostile.name;
        EXPECT_TRUE(platform::WallpaperPicture(path).isNull()) << hostile.name;
        lmd::test::ClearPath(path);
    }
}

} // namespace
