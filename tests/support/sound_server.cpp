/*
 * Runs PipeWire, WirePlumber and pipewire-pulse as child processes, each in the private runtime
 * and config folders and on the private bus, and reads their state through pw-dump. The
 * constructor writes a drop-in that defines the sink, starts pipewire and waits for its socket,
 * then starts the other two. It counts the server ready only once the PulseAudio socket exists and
 * the sink node is listed. Freeze and Thaw signal every child that still runs, and the destructor
 * thaws before it stops the children in reverse order of start.
 */
#include "tests/support/sound_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <csignal>

namespace lmd::test {

namespace {

// Must match node.name in kSinkConfig: the constructor's readiness check looks for this name.
constexpr char kSinkName[] = "lumidial-test-sink";

// A null sink, which PipeWire's dummy driver runs in real time: a sound takes
// as long to play there as on a sound card.
constexpr char kSinkConfig[] = R"(context.objects = [
    { factory = adapter
      args = {
          factory.name = support.null-audio-sink
          node.name = "lumidial-test-sink"
          media.class = Audio/Sink
          audio.position = [ FL FR ]
          object.linger = true
      }
    }
]
)";

// PipeWire's objects, as pw-dump lists them (empty when it could not).
QJsonArray Objects(const QProcessEnvironment& environment)
{
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setStandardErrorFile(QProcess::nullDevice());
    dump.start(QStringLiteral("pw-dump"), {});
    // A timeout, a crash or a non-zero exit gives an empty array, so callers see no nodes rather
    // than an error.
    if (!dump.waitForFinished(20000) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(dump.readAllStandardOutput()).array();
}

// A node's state and properties.
struct Node
{
    QString state;
    QJsonObject props;
};
// Keeps only node objects; a missing info, state or props reads as an empty string or object.
std::vector<Node> Nodes(const QProcessEnvironment& environment)
{
    std::vector<Node> nodes;
    for (const QJsonValue& object : Objects(environment)) {
        if (object[QStringLiteral("type")].toString() != QLatin1String("PipeWire:Interface:Node"))
            continue;
        const QJsonObject info = object[QStringLiteral("info")].toObject();
        nodes.push_back({info[QStringLiteral("state")].toString(), info[QStringLiteral("props")].toObject()});
    }
    return nodes;
}

QString MediaClass(const Node& node)
{
    return node.props[QStringLiteral("media.class")].toString();
}

} // namespace

SoundServer::SoundServer()
{
    // A failed folder or bus leaves m_ready false and starts nothing.
    if (!m_runtime.isValid() || !m_config.isValid() || m_bus.Address().isEmpty())
        return;
    // The drop-in goes under m_config, which becomes XDG_CONFIG_HOME below, so pipewire reads the
    // sink definition when it starts.
    const QString dropIns = m_config.filePath(QStringLiteral("pipewire/pipewire.conf.d"));
    QFile sink(dropIns + QStringLiteral("/lumidial-test-sink.conf"));
    if (!QDir().mkpath(dropIns) || !sink.open(QIODevice::WriteOnly) || sink.write(kSinkConfig) < 0)
        return;
    sink.close();
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.Address());
    // The session manager and the PulseAudio server connect once PipeWire's socket is there.
    Start(QStringLiteral("pipewire"));
    // Gives up after 20 s without PipeWire's socket; the pipewire already started is then left for
    // the destructor to stop.
    if (!QTest::qWaitFor([&] { return QFile::exists(m_runtime.filePath(QStringLiteral("pipewire-0"))); },
                         20000))
        return;
    Start(QStringLiteral("wireplumber"));
    Start(QStringLiteral("pipewire-pulse"));
    // Each poll within the 30 s runs pw-dump afresh, so the sink is found only once PipeWire has
    // created it.
    m_ready = QTest::qWaitFor(
        [&] {
            if (!QFile::exists(m_runtime.filePath(QStringLiteral("pulse/native"))))
                return false;
            for (const Node& node : Nodes(m_environment))
                if (node.props[QStringLiteral("node.name")].toString() == QLatin1String(kSinkName))
                    return true;
            return false;
        },
        30000);
}

SoundServer::~SoundServer()
{
    // Continues frozen servers first, so that they run and can act on the terminate below.
    Thaw();
    // Reverse order stops pipewire-pulse and wireplumber before the pipewire they are connected
    // to.
    for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it) {
        (*it)->terminate();
        // Each program gets 5 s to end on its own before it is killed.
        if (!(*it)->waitForFinished(5000)) {
            (*it)->kill();
            (*it)->waitForFinished();
        }
    }
}

QProcessEnvironment SoundServer::Environment(QProcessEnvironment environment) const
{
    // A client finds PipeWire's and the PulseAudio server's sockets in the runtime folder.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    return environment;
}

bool SoundServer::Playing() const
{
    // Only an output stream in the running state counts; a stream that is idle or suspended is not
    // playing.
    for (const Node& node : Nodes(m_environment))
        if (MediaClass(node) == QLatin1String("Stream/Output/Audio") &&
            node.state == QLatin1String("running"))
            return true;
    return false;
}

void SoundServer::Freeze()
{
    Signal(SIGSTOP);
    m_frozen = true;
}

void SoundServer::Thaw()
{
    // Thaw sends SIGCONT only after a Freeze, so the destructor's call does nothing otherwise.
    if (m_frozen)
        Signal(SIGCONT);
    m_frozen = false;
}

void SoundServer::Start(const QString& program)
{
    // Start does not wait: a program that fails to start stays listed as not running, and Signal
    // skips it.
    auto& process = *m_programs.emplace_back(std::make_unique<QProcess>());
    process.setProcessEnvironment(m_environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {});
}

void SoundServer::Signal(int signal)
{
    // Only running processes are signalled: one that has finished has no live process id to send
    // to.
    for (const auto& program : m_programs)
        if (program->state() == QProcess::Running)
            ::kill(static_cast<pid_t>(program->processId()), signal);
}

} // namespace lmd::test
