// The lumidial program: the clock on the current X display.
#include "app/lmd_app.h"
#include "app/lumidial.h"
#include "platform/api/gl.h"
#include "platform/api/language.h"
#include "platform/api/loaded_modules.h"
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Every end of the program ends the process within kRespondTime, whatever
// hangs on the way out. The end begins with the exit command (any call of
// CLMDApp::Quit: the clock's or the tray's menu, a close of the clock window)
// or with SIGTERM, SIGINT, SIGHUP or SIGQUIT, which end the clock the way its
// exit command does: the settings are saved on the way out.
// A signal's handler only writes one byte, the signal's number, into each of
// two pipes (all it may safely do); Quit() writes a 0 into the second.
// - The event loop, or whichever nested loop runs, reads the first one and
//   calls Quit(), naming the signal; main then ends the run.
// - A watch thread reads the second one: the first byte starts its count. A
//   GUI thread that does not turn (stuck in a call, the display frozen) would
//   never end the program, nor would a way out that waits for something that
//   never comes (a sound the sound server no longer plays, a D-Bus call, a
//   worker thread). A process still there kRespondTime after the end began is
//   ended by the watch:
//   - when the GUI thread has not begun the run's final save, the watch saves
//     the settings the GUI thread last published, and the process ends as a
//     failure;
//   - when that save has been made, what hangs is the way out after it: the
//     process ends with the status of a run that Quit() ended, as nothing is
//     lost;
//   - when that save is under way, the watch waits for it, up to kEndTime
//     after the end began; a save still not made then is stuck, and the
//     process ends as a failure (the save, atomic, leaves the old file as it
//     was).
// The watch covers the way out after main too, the exit handlers the run
// registered included (its libraries' clean-up, the X connection's); once
// they have run, only the C library's own end is left (and, in a sanitizer's
// build, its leak check, which the watch must not cut short), and the watch
// stands down. Once this object is gone, at the end of main, it leaves theApp
// alone.
class EndWatch
{
public:
    EndWatch()
    {
        // A file-size limit fails the settings' save (which then says so) instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        if (::pipe2(s_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
            ::pipe2(s_watchPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(s_quitPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] {
            char received[16];
            int first = 0;
            while (::read(s_quitPipe[0], received, sizeof received) > 0)
                first = first ? first : received[0];
            if (first)
                theApp.Quit(
                    QStringLiteral("it was sent SIG%1").arg(QString::fromLocal8Bit(sigabbrev_np(first))));
        });
        theApp.SetEndBegun([] { Send(s_watchPipe[1], 0); });
        std::thread(&EndWatch::Watch).detach();
        struct sigaction action
        {
        };
        action.sa_handler = &Handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            sigaction(signal, &action, nullptr);
    }

    ~EndWatch()
    {
        theApp.SetEndBegun({});
        const std::lock_guard lock(s_appInUse);
        s_runOver = true;
    }

    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    // An exit handler, registered before any other of the run's (first thing
    // in main), so that it runs after all of them: the watch stands down.
    static void StandDown() { s_stoodDown = true; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kRespondTime{3};
    static constexpr std::chrono::seconds kEndTime{10};

    static void Send(int fd, int signal)
    {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }

    static void Handler(int signal)
    {
        const int saved = errno;
        Send(s_quitPipe[1], signal);
        Send(s_watchPipe[1], signal);
        errno = saved;
    }

    static void Watch()
    {
        pollfd begun{s_watchPipe[0], POLLIN, 0};
        while (::poll(&begun, 1, -1) <= 0) {
        }
        const Clock::time_point beginning = Clock::now();
        char first = 0;
        [[maybe_unused]] const ssize_t taken = ::read(s_watchPipe[0], &first, 1);
        std::this_thread::sleep_until(beginning + kRespondTime);
        if (s_stoodDown)
            return;
        // Past main's end the run has made its final save.
        CLMDApp::PublishedSave save = CLMDApp::PublishedSave::FinalSaveMade;
        {
            const std::lock_guard lock(s_appInUse);
            if (!s_runOver)
                save = theApp.SavePublishedSettings(beginning + kEndTime);
        }
        End(save, first);
    }

    // signal: the signal that began the end, or 0 for the exit command.
    [[noreturn]] static void End(CLMDApp::PublishedSave save, int signal)
    {
        using enum CLMDApp::PublishedSave;
        const char* const outcome = save == Saved           ? "the settings it held were saved"
                                    : save == NotSaved      ? "its settings could not be saved"
                                    : save == FinalSaveMade ? "it had made its final save of the settings"
                                                            : "its final save of the settings did not end";
        const char* const name = signal ? sigabbrev_np(signal) : nullptr;
        std::fprintf(stderr, "Lumidial: the program did not end in time after %s%s; %s. It ends now.\n",
                     name ? "SIG" : "the exit command", name ? name : "", outcome);
        std::fflush(stderr);
        ::_exit(save == FinalSaveMade ? CLMDApp::kQuitStatus : EXIT_FAILURE);
    }

    // Left open to the end of the process: a late signal still finds its pipes.
    static inline int s_quitPipe[2] = {-1, -1};
    static inline int s_watchPipe[2] = {-1, -1};
    // Held while the watch uses theApp, which main's end must not pass meanwhile.
    static inline std::mutex s_appInUse;
    static inline bool s_runOver = false;
    static inline std::atomic<bool> s_stoodDown = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Set once main has finished the run, whichever way it ended.
bool s_mainEnded = false;

// Says on the standard error why the run ended and with which status, so
// that every end, one right after the start too, can be told from the
// output.
void SayWhyTheRunEnded(int status)
{
    const QString why = theApp.IsQuitting() ? theApp.EndReason()
                                            : QStringLiteral("its event loop ended without the exit command");
    std::fprintf(stderr, "Lumidial: the program ends with status %d: %s.\n", status, qPrintable(why));
    std::fflush(stderr);
}

// Whether the connection to the display has broken.
bool DisplayLost()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// Qt and Xlib end the process with exit() when the connection to the display
// breaks (the X server dies or drops the clock). Only exit handlers run then,
// while main's frame, with the main window, stays as it is. This handler runs
// before those registered earlier (freeglut's, which talks to the dead display
// again): it saves the settings, which need no display, says what happened and
// ends the process at once, so that nothing touches the display or the GL
// contexts any more. An exit during the start-up, before the run has begun,
// it only reports.
void EndWithoutDisplay()
{
    const char* const cause =
        DisplayLost() ? "the connection to the display was lost" : "a library ended the program";
    if (!theApp.SaveOnAbruptEnd()) {
        if (!s_mainEnded) // no run yet: the start-up ends here
            std::fprintf(stderr, "Lumidial: %s during the start-up.\n", cause);
        return; // else an ordinary end: main has finished the run
    }
    std::fprintf(stderr, "Lumidial: %s; the settings were saved to %s.\n", cause,
                 qPrintable(theApp.IniPath()));
    std::fflush(stderr);
    ::_exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char** argv)
{
    std::atexit(&EndWatch::StandDown);
    // The clock reads the desktop behind it and works in device pixels: X11,
    // no high-DPI scaling; its other windows follow the desktop's scale.
    const platform::QtStartEnvironment startEnvironment;
    QApplication application(argc, argv);
    startEnvironment.RestoreUsers();
    platform::InstallTranslations(); // the user's language, before any window
    platform::InstallScaledStyle();
    platform::InitGlut(&argc, argv);
    std::atexit(&EndWithoutDisplay); // after glutInit, so it runs before freeglut's own handler
    const EndWatch endWatch;

    // The main window lives in this frame: whatever ends the program, nothing
    // that needs the display or OpenGL outlives main.
    const std::unique_ptr<CLumidial> mainWindow = theApp.InitInstance();
    // A signal handled during start-up has ended the run already.
    const int status = theApp.IsQuitting() ? CLMDApp::kQuitStatus : QApplication::exec();
    SayWhyTheRunEnded(status);
    theApp.ExitInstance();
    platform::KeepLoadedModulesToExit(); // see loaded_modules.h
    s_mainEnded = true;
    return status;
}
