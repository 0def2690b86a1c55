#pragma once
// PipeWire as a desktop session runs it, for the sounds of a program a test
// starts: the server, its session manager (WirePlumber) and its PulseAudio
// server (pipewire-pulse), on a session bus and in a runtime folder of their
// own, with a sink that plays to nowhere in real time (the machine needs no
// sound card). A program given Environment() plays its sounds there, through
// the PulseAudio server or PipeWire's ALSA plugin, whichever its sound library
// takes. Stopped when it goes.
#include "tests/support/private_bus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace lmd::test {

class SoundServer
{
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Whether the servers run, with the sink and the PulseAudio server's socket there.
    bool Ready() const { return m_ready; }
    // The environment with what a client needs to find the servers.
    QProcessEnvironment Environment(QProcessEnvironment environment) const;
    // Whether a sound plays now: a stream to the sink is running.
    bool Playing() const;
    // Stops the servers where they stand, or lets them go on: a sound that
    // plays meanwhile hangs, as where the sound server stalls.
    void Freeze();
    void Thaw();

private:
    void Start(const QString& program);
    void Signal(int signal);

    // No service is started for a name nobody owns: the servers ask for some
    // (a portal, say) and go on without them, as they would on any machine.
    PrivateBus m_bus{PrivateBus::Services::None};
    QTemporaryDir m_runtime;
    QTemporaryDir m_config;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    bool m_ready = false;
    bool m_frozen = false;
};

} // namespace lmd::test
