/*
 * Serves the portal's Screenshot method on a test bus and answers each request from the permission
 * it holds. The constructor opens a connection under a unique name, exports itself at the portal
 * path and claims the portal's service name. Screenshot derives a request path from the caller and
 * its handle token, then either sends Response at once or records a Question and exports a
 * RequestObject at that path. A question ends through Answer, through the client's Close, or when
 * the client's name leaves the bus; Drop is the one place that removes a question and its object.
 * The public counters record every call, question, Response and close.
 */
#include "tests/support/fake_screenshot_portal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace lmd::test {

namespace {

// The object path of the portal's methods, and the prefix of every request path.
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A request's object on the bus: its client may close it.
class RequestObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    // Runs onClose when the client calls Close on the request.
    explicit RequestObject(std::function<void()> onClose, QObject* parent)
        : QObject(parent), m_onClose(std::move(onClose))
    {
    }

public slots:
    void Close() { m_onClose(); }

private:
    std::function<void()> m_onClose;
};

} // namespace

// A UUID in the connection name keeps several portals in one process from sharing one connection.
FakeScreenshotPortal::FakeScreenshotPortal(const QString& address, Permission permission)
    : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("fake-portal-") +
                                                       QUuid::createUuid().toString(QUuid::Id128))),
      m_permission(permission)
{
    // True only when the connection, the exported object and the service name all succeeded.
    m_serving = m_bus.isConnected() &&
                m_bus.registerObject(kPortalPath, this, QDBusConnection::ExportAllSlots) &&
                m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    // NameOwnerChanged tells when a client leaves, so its waiting requests can be dropped.
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(OnNameOwnerChanged(QString, QString, QString)));
}

FakeScreenshotPortal::~FakeScreenshotPortal()
{
    // Drop removes the front question, so this loop ends once all are gone.
    while (!m_questions.empty())
        Drop(m_questions.front().path);
    m_bus.unregisterObject(kPortalPath);
    m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(m_bus.name());
}

void FakeScreenshotPortal::SetPicture(const QString& path, Shot shot)
{
    m_picture = path;
    m_shot = shot;
}

QDBusObjectPath FakeScreenshotPortal::Screenshot(const QString&, const QVariantMap& options,
                                                 const QDBusMessage& message)
{
    ++calls;
    if (m_onCall)
        m_onCall();
    QString sender = message.service();
    // A unique name ":1.42" becomes "1_42", so handle token "t" gives ".../request/1_42/t".
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                         options.value(QStringLiteral("handle_token")).toString();
    // Requests are interactive unless the option says otherwise.
    if (options.value(QStringLiteral("interactive"), true).toBool()) {
        Respond(path, kDeny); // only screenshots that are not interactive are played here
    } else if (m_permission == Permission::Ask) {
        ++asked;
        m_questions.push_back({path, message.service()});
        m_bus.registerObject(path,
                             new RequestObject(
                                 [this, path] {
                                     ++closes;
                                     Drop(path);
                                 },
                                 this),
                             QDBusConnection::ExportAllSlots);
    } else {
        // Sent before this method returns, so the Response goes out ahead of the reply that
        // carries the path.
        Respond(path, m_permission == Permission::Granted ? kAllow : kDeny);
    }
    return QDBusObjectPath(path);
}

void FakeScreenshotPortal::Answer(uint response)
{
    // A cancel leaves the permission as Ask; Allow keeps Granted and any other answer keeps
    // Refused.
    if (m_permission == Permission::Ask && response != kCancel)
        m_permission = response == kAllow ? Permission::Granted : Permission::Refused;
    while (!m_questions.empty()) {
        // Copied first, because Drop erases the question that holds the path.
        const QString path = m_questions.front().path;
        Drop(path);
        Respond(path, response);
    }
}

void FakeScreenshotPortal::Respond(const QString& path, uint response)
{
    QVariantMap results;
    // Only an allowed answer carries a uri, and only when the shot asks for one.
    if (response == kAllow && m_shot != Shot::NoUri) {
        QString file = m_picture;
        if (m_shot == Shot::SavedCopy) {
            // With picture /tmp/x/a.png on the third call, the copy is
            // /tmp/x/Pictures/Screenshot-3.png; the call count gives each copy its own name.
            file = QFileInfo(m_picture).absolutePath() +
                   QStringLiteral("/Pictures/Screenshot-%1.png").arg(calls);
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile::copy(m_picture, file);
        }
        results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file).toString());
    }
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Response"));
    signal << response << results;
    m_bus.send(signal);
    ++responses;
}

void FakeScreenshotPortal::Drop(const QString& path)
{
    const auto question = std::find_if(m_questions.begin(), m_questions.end(),
                                       [&](const Question& q) { return q.path == path; });
    if (question == m_questions.end())
        return;
    m_questions.erase(question);
    if (QObject* const request = m_bus.objectRegisteredAt(path)) {
        m_bus.unregisterObject(path);
        request->deleteLater(); // maybe within its own Close
    }
}

void FakeScreenshotPortal::OnNameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    // An empty new owner means the name has left the bus.
    if (!newOwner.isEmpty())
        return;
    // The client left the bus: its requests go.
    QStringList gone;
    for (const Question& question : m_questions) {
        if (question.client == name)
            gone << question.path;
    }
    for (const QString& path : gone)
        Drop(path);
}

} // namespace lmd::test

#include "fake_screenshot_portal.moc"
