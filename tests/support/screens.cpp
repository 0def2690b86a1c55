#include "tests/support/screens.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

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

} // namespace lmd::test
