#include "platform/desktop/portal_screenshot.h"

#include "platform/api/run_time_files.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The Request path the portal makes for our handle token: the sender's unique
// name without its ':' and with '.' as '_'. Listening there before the call
// goes out means an answer that comes at once is not missed.
QString RequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Removes the portal's picture when it was made for the request asked at
// `askedAt`: a regular file (no link) of our own user, written since then.
void RemoveIfMadeForUs(const QString& path, const QDateTime& askedAt)
{
    const QFileInfo file(path);
    if (file.isFile() && !file.isSymLink() && file.ownerId() == ::getuid() && file.lastModified() >= askedAt)
        QFile::remove(path);
}

} // namespace

PortalScreenshot::PortalScreenshot(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

PortalScreenshot::~PortalScreenshot()
{
    StopListening();
}

void PortalScreenshot::Start()
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [this] { End({}, QStringLiteral("there is no session bus")); }, Qt::QueuedConnection);
        return;
    }
    const QString token = QStringLiteral("lumidial%1").arg(QRandomGenerator::global()->generate());
    Listen(RequestPath(m_bus, token));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
    // A second early: file systems stamp files with a coarser clock.
    m_askedAt = QDateTime::currentDateTimeUtc().addSecs(-1);
    QTimer::singleShot(kPortalQuestionMs, this, [this] {
        if (!m_ended)
            qWarning(
                "Lumidial: the desktop portal has not answered in %d s. Where it asks the user first, an "
                "answer given this late may be lost (GNOME's portal keeps none, and asks again at the next "
                "start); the request stays open.",
                kPortalQuestionMs / 1000);
    });
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (m_ended)
            return;
        if (reply.isError()) {
            // A portal that is still being started for the call (at login, as
            // the session comes up) may answer later than D-Bus waits for the
            // reply: its Response is still listened for.
            const QDBusError::ErrorType error = reply.error().type();
            if (error != QDBusError::NoReply && error != QDBusError::Timeout)
                End({}, reply.error().message());
            return;
        }
        // An older portal may name a Request path of its own.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            StopListening();
            Listen(path);
        }
    });
}

void PortalScreenshot::Listen(const QString& requestPath)
{
    m_requestPath = requestPath;
    m_bus.connect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(OnResponse(uint, QVariantMap)));
}

void PortalScreenshot::StopListening()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(OnResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void PortalScreenshot::OnResponse(uint response, const QVariantMap& results)
{
    if (m_ended)
        return;
    if (response != 0) {
        End({}, QStringLiteral("it refused (response %1)").arg(response));
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        End({}, QStringLiteral("it named no local file (%1)").arg(uri.toString()));
        return;
    }
    QImage picture = ReadPictureFile(uri.toLocalFile());
    if (picture.isNull()) {
        End({}, QStringLiteral("%1 is no picture that can be read").arg(uri.toLocalFile()));
        return;
    }
    RemoveIfMadeForUs(uri.toLocalFile(), m_askedAt);
    End(std::move(picture), {});
}

void PortalScreenshot::End(QImage picture, const QString& why)
{
    if (m_ended)
        return;
    m_ended = true;
    StopListening();
    if (!why.isEmpty())
        qWarning("Lumidial: the desktop portal's screenshot is not used: %s", qPrintable(why));
    emit Done(std::move(picture));
}

} // namespace platform
