#pragma once
// A D-Bus session bus of a test's own (dbus-daemon --session), for services
// that the test plays (a desktop portal, a tray's watcher) and programs it
// starts on it. Stopped when it goes.
#include <QProcess>
#include <QString>

namespace lmd::test {

class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus's address (DBUS_SESSION_BUS_ADDRESS); empty when it did not start.
    const QString& Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace lmd::test
