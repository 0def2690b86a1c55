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
//
// A request given up for want of an answer may still be answered: GNOME's
// portal asks the user in a dialog first, which stays up. Such a request is
// listened to for kLateAnswerMs more (AwaitsLateAnswer): a late picture is not
// used, but its file goes as above; the object then deletes itself.
#include <QDBusConnection>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

namespace platform {

// How long a request given up is still listened to for its answer.
inline constexpr int kLateAnswerMs = 10 * 60 * 1000;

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

    // After Done: whether it still listens for a late answer (it then deletes
    // itself; else its owner deletes it).
    bool AwaitsLateAnswer() const { return m_ended && !m_requestPath.isEmpty(); }

signals:
    void Done(QImage picture);

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void StopListening();
    void End(QImage picture, const QString& why, bool answerMayCome = false);
    void StopWaitingLate();

    QDBusConnection m_bus;
    QString m_requestPath; // the Request object whose Response we listen for
    QDateTime m_askedAt;   // a second before the request went out
    QTimer m_answerTimer;
    QTimer m_lateTimer;
    bool m_ended = false;
};

} // namespace platform
