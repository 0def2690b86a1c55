#pragma once
// One screenshot from the desktop portal (org.freedesktop.portal.Screenshot on
// org.freedesktop.portal.Desktop), not interactive, asked over D-Bus without
// ever blocking: the call and its Request's Response signal come back through
// the event loop.
//
// The request waits for its answer as long as it takes: a portal may ask the
// user first (GNOME's shows "Allow Applications to Take Screenshots?" and
// keeps the answer for later runs), and its answer comes to the request that
// asked. So it is never closed nor given up here; a call whose reply does not
// come in D-Bus's time is waited on still. It ends when the portal answers,
// or when the object goes (with the program: the portal then closes the
// request itself, as it does for every client that leaves the bus; GNOME's
// question stays up, and an answer to it still counts for later runs).
//
// GNOME's portal (xdg-desktop-portal 1.16) waits for the user's answer only
// kPortalQuestionMs, D-Bus's default limit for a call: an answer given later
// is neither kept nor sent, though the question stays on screen, and the next
// start asks again. A request still open then says so on the standard error
// stream, once.
//
// Done is emitted exactly once, by the event loop (never from within Start):
// with the picture the portal's "uri" names (a local file, read through the
// run-time files' checks), or with a null image and a line on the standard
// error stream that says why: the portal is not there, refused (the user
// denied it, or the session does not grant it), or named no readable picture.
// The portal's file is removed once it has been read when the portal made it
// for this request: a regular file of our own, written since the request went
// out (GNOME's portal saves every screenshot as a new file in the user's
// Pictures folder, or the home folder, which the clock's refreshes would
// fill). Any other file it names is left where it is.
#include <QDBusConnection>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

inline constexpr int kPortalQuestionMs = 25000;

class PortalScreenshot : public QObject
{
    Q_OBJECT
public:
    explicit PortalScreenshot(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalScreenshot() override;

    PortalScreenshot(const PortalScreenshot&) = delete;
    PortalScreenshot& operator=(const PortalScreenshot&) = delete;

    // Sends the request. Call once.
    void Start();

signals:
    void Done(QImage picture);

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void StopListening();
    void End(QImage picture, const QString& why);

    QDBusConnection m_bus;
    QString m_requestPath; // the Request object whose Response we listen for
    QDateTime m_askedAt;   // a second before the request went out
    bool m_ended = false;
};

} // namespace platform
