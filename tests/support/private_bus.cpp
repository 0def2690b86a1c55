#include "tests/support/private_bus.h"

#include <QFile>
#include <QTest>

namespace lmd::test {

namespace {

// A session bus's configuration without service folders: the session bus's
// own, less <standard_session_servicedirs/>.
constexpr char kBusWithoutServices[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus(Services services)
{
    QStringList arguments = {QStringLiteral("--nofork"), QStringLiteral("--print-address")};
    if (services == Services::Machine) {
        arguments << QStringLiteral("--session");
    } else {
        const QString config = m_config.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!m_config.isValid() || !file.open(QIODevice::WriteOnly) || file.write(kBusWithoutServices) < 0)
            return;
        file.close();
        arguments << QStringLiteral("--config-file=") + config;
    }
    m_daemon.start(QStringLiteral("dbus-daemon"), arguments);
    if (m_daemon.waitForStarted() && QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 10000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

} // namespace lmd::test
