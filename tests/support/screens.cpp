#include "tests/support/screens.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace lmd::test {

QString ScreensDir()
{
    QString dir = qEnvironmentVariable("LMD_SCREENS_DIR");
    if (dir.isEmpty())
        dir = QDir::current().filePath("screens");
    QDir().mkpath(dir);
    return dir;
}

QString SaveScreen(const QImage& picture, const QString& name)
{
    // A test run again under another test desktop keeps the main run's pictures.
    const QString desktop = qEnvironmentVariable("LMD_TEST_DESKTOP");
    const QString file = desktop.isEmpty() ? name : name + '_' + desktop;
    const QString path = QDir(ScreensDir()).filePath(file + ".png");
    picture.save(path, "PNG");
    return path;
}

QImage GrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage GrabScreen(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

double ShownShareIn(const QImage& screen, QWidget& control)
{
    const QImage drawn = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(control.mapToGlobal(QPoint(0, 0)), control.size());
    if (drawn.isNull() || !screen.rect().contains(area))
        return 0;
    const QImage shown = screen.copy(area);
    int same = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            same += (drawn.pixel(x, y) & 0xFFFFFF) == (shown.pixel(x, y) & 0xFFFFFF);
    return static_cast<double>(same) / (drawn.width() * drawn.height());
}

} // namespace lmd::test
