#pragma once
// A D-Bus session bus of a test's own (dbus-daemon --session), for services
// that the test plays (a desktop portal, a tray's watcher) and programs it
// starts on it. Stopped when it goes.
//
// By default it starts the machine's session services for a name nobody owns,
// as a session bus does (the desktop portal's permission store, say). A bus
// without them leaves such a name unowned, whatever the machine has installed:
// a test that plays a service, or its absence, is then the same everywhere.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lmd::test {

class PrivateBus
{
public:
    enum class Services
    {
        Machine, // the machine's session services, started when asked for
        None,    // none
    };

    explicit PrivateBus(Services services = Services::Machine);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus's address (DBUS_SESSION_BUS_ADDRESS); empty when it did not start.
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_config; // the configuration of a bus without services
    QProcess m_daemon;
    QString m_address;
};

} // namespace lmd::test
