/*
 * Takes screenshots of the Wayland session with grim and shows a wallpaper of coloured squares
 * through swaymsg, checking each change by sampling the screen. SessionWallpaper saves Picture to
 * a temporary file that other users can read, sets it as the output's background and waits until
 * the squares appear around the screen's middle. Its destructor sets the solid session background
 * back and waits for that colour in the same way.
 */
#include "tests/support/wayland_screen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>

namespace lmd::test {

QImage WaylandScreen()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    QProcess grim;
    // "-t ppm -" makes grim write a PPM image to standard output, which is read back from the
    // pipe.
    grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(10000) || grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0)
        return {};
    // RGB32 gives pixel() values of the form 0xFFRRGGBB, which is why callers mask off the top
    // byte.
    return QImage::fromData(grim.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

std::vector<QPoint> SquareCentresIn(const QRect& area)
{
    std::vector<QPoint> centres;
    // Rounds up to a multiple of kSquare: from 10, (10 + 23) / 24 * 24 = 24; from 24 it stays 24.
    const auto firstWhole = [](int from) { return (from + kSquare - 1) / kSquare * kSquare; };
    for (int y = firstWhole(area.top()); y + kSquare - 1 <= area.bottom(); y += kSquare) {
        for (int x = firstWhole(area.left()); x + kSquare - 1 <= area.right(); x += kSquare)
            centres.emplace_back(x + kSquare / 2, y + kSquare / 2);
    }
    return centres;
}

namespace {

bool Swaymsg(const QString& output, const QString& background, const QString& mode)
{
    QProcess swaymsg;
    swaymsg.setStandardOutputFile(QProcess::nullDevice());
    swaymsg.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("output"), output, QStringLiteral("bg"), background, mode});
    return swaymsg.waitForFinished(10000) && swaymsg.exitStatus() == QProcess::NormalExit &&
           swaymsg.exitCode() == 0;
}

// Whether the compositor comes to show `colour(point)` at the points around
// the screen's middle.
template <typename Colour> bool ScreenComesToShow(Colour colour)
{
    // For this area the rows start at 408 and the columns at 528, giving 9 by 9 squares, the first
    // centred at (540, 420).
    const std::vector<QPoint> probes = SquareCentresIn(QRect(520, 400, 240, 240));
    return QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            return !screen.isNull() && std::all_of(probes.begin(), probes.end(), [&](QPoint at) {
                return (screen.pixel(at) & 0xFFFFFF) == colour(at);
            });
        },
        20000);
}

} // namespace

QImage SessionWallpaper::Picture()
{
    QImage picture(1280, 1024, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, SquaresAt({x, y}));
    }
    return picture;
}

SessionWallpaper::SessionWallpaper(const QString& output)
    : m_dir(QDir::tempPath() + QStringLiteral("/lmd-wall-XXXXXX")), m_output(output)
{
    // swaybg runs as the session's user.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QString file = m_dir.filePath(QStringLiteral("my wall.png"));
    // The chain stops at its first failure; the folder also needs execute bits so that the
    // session's user can reach the file.
    m_shown =
        m_dir.isValid() && Picture().save(file) &&
        QFile::setPermissions(m_dir.path(), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther) &&
        QFile::setPermissions(file, everyone) && Swaymsg(output, file, QStringLiteral("fill")) &&
        ScreenComesToShow(SquaresAt);
}

SessionWallpaper::~SessionWallpaper()
{
    // Formats the colour as # and six zero-padded hex digits. The destructor only waits for the
    // screen to change and ignores whether it did.
    if (Swaymsg(m_output, QStringLiteral("#%1").arg(kSessionBackground, 6, 16, QLatin1Char('0')),
                QStringLiteral("solid_color")))
        ScreenComesToShow([](QPoint) { return kSessionBackground; });
}

} // namespace lmd::test
