#pragma once
// The application object: the one global theApp holds the live settings, the
// version text, the main window's class name and title, and a pointer to the
// main clock window; InitInstance starts the program, ExitInstance ends it.
//
// Ending the program: Quit() is the one way out, from whatever state the
// program is in (alarm popups open, the stealth hint or an error box up, a menu
// open, the splash fading, any modal dialog or modeless window). It stores the
// clock's place, stops the clock's timers and ends every event loop at once,
// the nested loops of modal dialogs and message boxes included; no window is
// asked whether it agrees to close, so none can keep the program alive. main
// then calls ExitInstance, which saves the settings, once, and the windows go
// with their owners. The exit command, a close of the main window by anyone,
// and SIGTERM, SIGINT, SIGHUP and SIGQUIT all end up in Quit(). Whatever then
// hangs on the way out, main's watch ends the process (main.cpp): Quit()
// tells it that the end has begun.
//
// How a window takes part: it needs nothing of its own, only an owner that ends
// with the run.
// - A modeless window (alarm popup, DEMO dialog, ticker) belongs to the clock
//   window, as a member or a QObject child, and is destroyed with it.
// - A modal dialog or message box lives in the stack frame that runs it:
//   exec() returns (with the result Rejected) when the program ends, and the
//   frame unwinds. The code after exec() runs once more then; it must treat a
//   result other than Accepted as a cancel and start nothing new (a new modal
//   loop would return at once anyway). IsQuitting() tells it the program ends.
// - Timers belong to their window (the clock's TimerSet, a dialog's own), so
//   none fires once its window is gone; the clock's stop at Quit().
//
// When the GUI thread does not turn (stuck in a call, the display frozen), a
// signal cannot reach Quit(). main then saves from another thread what the GUI
// thread last published (SavePublishedSettings) and ends the process. The
// settings record itself is only ever touched by the GUI thread: it publishes
// a copy, with the clock's place, each time its event loop is about to wait.
// The run's final save is made once, by whichever comes first: ExitInstance
// (or SaveOnAbruptEnd) on the GUI thread, or that other thread. Once it is
// made, nothing is lost when the process ends: a way out that hangs after it
// (on a frozen display, say) can be cut short.
#include "store/app_settings.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class CLumidial;
class CSplashWnd;

class CLMDApp
{
public:
    CLMDApp();
    ~CLMDApp();
    CLMDApp(const CLMDApp&) = delete;
    CLMDApp& operator=(const CLMDApp&) = delete;

    // Start-up, in this order: locale, INI file choice, settings, splash (when
    // Splash is set), main window with its alpha, shown, top-most (when TopMost
    // is set). Needs a QApplication. Returns the main window, which the caller
    // owns and keeps until after ExitInstance: main keeps it in its own frame,
    // so nothing that needs the display or OpenGL outlives main, however the
    // process ends (a static owner would destroy it after the display and GL
    // are gone).
    std::unique_ptr<CLumidial> InitInstance();
    // Ends a run: the main window closed (its place stored), the settings
    // saved, the splash gone. The caller then destroys the main window.
    // Returns 0.
    int ExitInstance();

    // The settings record from and to the INI file. LoadSettings chooses the
    // file and loads it (LoadSettingsFile: a file the run may not write leaves
    // the defaults, and InitInstance says so once the clock shows). A save that
    // fails is told: in a message box while the clock shows (settings OK,
    // session end), on the standard error alone once the clock is going (the
    // exit command, a signal, a lost display).
    void LoadSettings();
    void SaveSettings();

    // Ends the program from any state (see above), for the reason given (the
    // first call's counts). Safe to call more than once and from inside any
    // nested event loop.
    void Quit(const QString& why);
    // What Quit() calls, once a run, as the end begins (main's watch on the
    // way out; nothing when empty).
    void SetEndBegun(std::function<void()> endBegun) { m_endBegun = std::move(endBegun); }
    // Whether Quit() has been called in this run (until ExitInstance).
    bool IsQuitting() const { return m_bQuitting; }
    // Why the run ended, or is ending: the reason its Quit() was given; empty
    // while Quit() has not been called.
    const QString& EndReason() const { return m_strEndReason; }
    // The process's exit status when Quit() ends the run.
    static constexpr int kQuitStatus = 0;

    // The process is ending through exit() while the program runs (Qt and Xlib
    // end it so when the connection to the display breaks): the clock's place
    // and the settings are saved, for they need no display. True when a run was
    // under way and the settings were written.
    bool SaveOnAbruptEnd();

    // The INI file chosen by InitInstance.
    const QString& IniPath() const { return m_settingsFile.path; }

    // GUI thread: publishes a copy of the settings with the clock's current
    // place (see above). InitInstance publishes once the settings are loaded
    // and then whenever the event loop is about to wait, until ExitInstance.
    void PublishSettings();
    enum class PublishedSave
    {
        Saved,
        NotSaved,       // the save failed, or nothing was published yet
        FinalSaveBegun, // the GUI thread has begun the run's final save, not made by the deadline
        FinalSaveMade,  // the run's final save is made (by the GUI thread, which reports how it went)
    };
    // Any thread: makes the run's final save from the copy last published,
    // unless the GUI thread has begun it already; then waits until that save
    // is made, or until the deadline.
    PublishedSave SavePublishedSettings(std::chrono::steady_clock::time_point deadline);

    QString m_strClassName;
    QString m_strTitle;
    QString m_strVersion;
    ::AppSettings AppSettings;
    QPointer<CSplashWnd> m_pSplash; // null once the splash has closed (it deletes itself)
    int m_nDarkThreshold;
    QPointer<CLumidial> m_pMainWnd; // the main window of the run; owned by InitInstance's caller

private:
    void ShowSplash();
    std::unique_ptr<CLumidial> CreateMainWindow();
    // The message box at start for a settings file the run may not write.
    void ReportUnusableSettingsFile(CLumidial& mainWindow) const;
    // A failed save, why: on the standard error, and in a box while the clock shows.
    void ReportSettingsNotSaved(const QString& why) const;
    // True for the first caller in a run: that one makes the final save, and
    // then calls FinalSaveMade.
    bool BeginFinalSave();
    void FinalSaveMade();

    SettingsFile m_settingsFile;
    bool m_bRunning = false; // from InitInstance to ExitInstance
    bool m_bQuitting = false;
    QString m_strEndReason;
    std::function<void()> m_endBegun;

    enum class FinalSave
    {
        NotBegun,
        Begun,
        Made
    };
    std::mutex m_finalSaveMutex; // guards the one below
    FinalSave m_finalSave = FinalSave::NotBegun;
    std::condition_variable m_finalSaveChanged;
    QMetaObject::Connection m_publishing; // the event loop's wait publishes
    std::mutex m_publishedMutex;          // guards the three below, and the save made from them
    ::AppSettings m_published;
    SettingsFile m_publishedFile;
    bool m_bPublished = false;
};

extern CLMDApp theApp;
