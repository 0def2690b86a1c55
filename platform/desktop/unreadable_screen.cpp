#include "platform/desktop/unreadable_screen.h"

#include "platform/api/messages.h"
#include "platform/desktop/desktop_backdrop.h"
#include "platform/x11/window_painter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace platform {

namespace {

constexpr const char* kBackdropName = "lmd-desktop-backdrop";
// The shortest time between two refreshes that captures ask for, counted from
// the last refresh asked for or the last new picture, whichever came later. A
// new picture makes the clock capture again, which must not ask for one more
// at once (a portal's screenshot may flash the screen, as GNOME's does).
constexpr qint64 kRefreshAfterMs = 5000;

QElapsedTimer& SinceRefresh()
{
    static QElapsedTimer s_since;
    return s_since;
}

DesktopBackdrop& TheBackdrop()
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (auto* const found = application->findChild<DesktopBackdrop*>(QString::fromLatin1(kBackdropName),
                                                                     Qt::FindDirectChildrenOnly))
        return *found;
    auto* const backdrop =
        new DesktopBackdrop(BackdropSession::Current(), application); // the application's child
    backdrop->setObjectName(QString::fromLatin1(kBackdropName));
    backdrop->SetShotHook(HideMainWindowForShot);
    QObject::connect(backdrop, &DesktopBackdrop::PictureChanged, backdrop, [] {
        SinceRefresh().start();
        PostAppMessage(WM_RECAPTURE_BACKGROUND);
    });
    return *backdrop;
}

} // namespace

void HideMainWindowForShot(bool pixelsAway)
{
    if (auto* const window = qobject_cast<QWidget*>(MainWindow()))
        SetPixelsHidden(*window, pixelsAway);
}

Surface CaptureUnreadableScreen(const QRect& area)
{
    if (!QCoreApplication::instance())
        return Surface(area.width(), area.height());
    DesktopBackdrop& backdrop = TheBackdrop();
    if (!SinceRefresh().isValid() || SinceRefresh().elapsed() >= kRefreshAfterMs) {
        SinceRefresh().start();
        backdrop.Refresh();
    }
    return backdrop.Picture(area);
}

} // namespace platform
