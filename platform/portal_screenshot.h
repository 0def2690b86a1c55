#pragma once
// One screenshot from the desktop portal (org.freedesktop.portal.Screenshot on
// org.freedesktop.portal.Desktop), not interactive, asked over D-Bus without
// ever blocking: the call and its Request's Response signal come back through
// the event loop. Done is emitted exactly once, by the event loop (never from
// within Start): with the picture the portal's "uri" names (a local file, read
// through the run-time files' checks), or with a null image and a line on the
// standard error stream that says why: the portal is not there, refused (the
// user cancelled, or the session does not grant it without asking), named no
// readable picture, or gave no answer within `answerMs`. An answer after that
// is ignored. The portal's file is removed once it has been read when the
// portal made it for this request: a regular file of our own, written since
// the request went out (GNOME's portal saves every screenshot as a new file
// in the user's Pictures folder, which the clock's refreshes would fill).
// Any other file it names is left where it is.
#include <QDBusConnection>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

namespace platform {

class PortalScreenshot : public QObject
{
    Q_OBJECT
public:
    PortalScreenshot(QDBusConnection bus, int answerMs, QObject* parent = nullptr);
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
    QTimer m_answerTimer;
    bool m_ended = false;
};

} // namespace platform
