#pragma once
// One screenshot from the desktop portal (org.freedesktop.portal.Screenshot on
// org.freedesktop.portal.Desktop), not interactive, asked over D-Bus without
// ever blocking: the call and its Request's Response signal come back through
// the event loop.
//
// The request waits for its answer as long as it takes: a portal may ask the
// user first (GNOME's shows "Allow Applications to Take Screenshots?" and
// keeps the answer for later runs), and only an answer to a request still
// open is kept. So it is never closed nor given up here; a call whose reply
// does not come in D-Bus's time is waited on still. It ends when the portal
// answers, or when the object goes (with the program: the portal then closes
// the request itself, as it does for every client that leaves the bus).
//
// Done is emitted exactly once, by the event loop (never from within Start):
// with the picture the portal's "uri" names (a local file, read through the
// run-time files' checks), or with a null image and a line on the standard
// error stream that says why: the portal is not there, refused (the user
// denied it, or the session does not grant it), or named no readable picture.
// The portal's file is removed once it has been read when the portal made it
// for this request: a regular file of our own, written since the request went
// out (GNOME's portal saves every screenshot as a new file in the user's
// Pictures folder, which the clock's refreshes would fill). Any other file it
// names is left where it is.
#include <QDBusConnection>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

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
