#pragma once
// The desktop portal's Screenshot interface (org.freedesktop.portal.Screenshot
// on org.freedesktop.portal.Desktop), played on a test's session bus the way
// GNOME's portal answers a screenshot that is not interactive: by the
// permission it keeps. Where the user has not been asked yet, the request
// waits for the user's answer to its question (Answer), however long that
// takes; the portal keeps an "Allow" or a "Deny" for every later request, of
// this client or of the next. A granted request is answered at once, before
// the call's own reply even, as a fast portal may; a refused one too.
//
// Each request is a Request object of its own on the bus (with its Close
// method), and is dropped when its client leaves the bus, as the real portal
// does; an answer to its question still counts for later requests then, as
// GNOME's question stays on screen.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace lmd::test {

class FakeScreenshotPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    // The permission the portal keeps for the clock.
    enum class Permission
    {
        Ask,
        Granted,
        Refused,
    };
    // The user's answers to the portal's question: "Allow", cancelled, "Deny".
    static constexpr uint kAllow = 0;
    static constexpr uint kCancel = 1;
    static constexpr uint kDeny = 2;

    // What a granted request names as its "uri".
    enum class Shot
    {
        Picture,   // the picture (SetPicture)
        SavedCopy, // a new copy of it in "Pictures" beside it, as GNOME's portal saves each screenshot
        NoUri,     // nothing
    };

    // On the bus at `address`, under the portal's name (see Serving).
    FakeScreenshotPortal(const QString& address, Permission permission);
    ~FakeScreenshotPortal() override;
    FakeScreenshotPortal(const FakeScreenshotPortal&) = delete;
    FakeScreenshotPortal& operator=(const FakeScreenshotPortal&) = delete;

    // Whether it holds the portal's name on the bus.
    bool Serving() const { return m_serving; }

    void SetPicture(const QString& path, Shot shot = Shot::Picture);
    // Called at every Screenshot call (to note what the test watches then).
    void OnCall(std::function<void()> onCall) { m_onCall = std::move(onCall); }

    // The user's answer to the question of every request that waits for one.
    void Answer(uint response);

    // Screenshot calls, the questions asked (one for each request that waited), the
    // requests that wait now, the Responses sent, the requests their client closed.
    int calls = 0;
    int asked = 0;
    int Waiting() const { return static_cast<int>(m_questions.size()); }
    int responses = 0;
    int closes = 0;

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options,
                               const QDBusMessage& message);

private slots:
    void OnNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // A request that waits for the user's answer.
    struct Question
    {
        QString path;
        QString client; // its client's unique name
    };
    void Respond(const QString& path, uint response);
    void Drop(const QString& path);

    QDBusConnection m_bus;
    Permission m_permission;
    QString m_picture;
    Shot m_shot = Shot::Picture;
    bool m_serving = false;
    std::function<void()> m_onCall;
    std::vector<Question> m_questions;
};

} // namespace lmd::test
