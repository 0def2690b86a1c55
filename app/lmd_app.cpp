#include "app/lmd_app.h"

#include "app/lumidial.h"
#include "app/splash_wnd.h"
#include "platform/api/app_folders.h"
#include "platform/api/gl.h"
#include "platform/api/language.h"
#include "platform/api/monitors.h"
#include "platform/api/resources.h"
#include "platform/desktop/desktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

CLMDApp theApp;

CLMDApp::CLMDApp()
    : m_strClassName("LMDClass"), m_strTitle("Lumidial"),
      m_strVersion(QString::asprintf("%d.%d", LMD_VERSION_MAJOR, LMD_VERSION_MINOR)), m_nDarkThreshold(150)
{
}

CLMDApp::~CLMDApp() = default;

std::unique_ptr<CLumidial> CLMDApp::InitInstance()
{
    m_bQuitting = false;
    m_strEndReason.clear();
    // The C library's texts (system error messages) in the program's language.
    platform::SetCLibraryLocale(platform::CurrentLanguage());
    QApplication::setWindowIcon(platform::LoadIcon("LMD_ICON_1"));
    // The program lives exactly as long as its main window (see Quit).
    QApplication::setQuitOnLastWindowClosed(false);
    {
        const std::lock_guard lock(m_finalSaveMutex);
        m_finalSave = FinalSave::NotBegun;
    }
    LoadSettings();
    PublishSettings();
    m_publishing = QObject::connect(QAbstractEventDispatcher::instance(),
                                    &QAbstractEventDispatcher::aboutToBlock, [this] { PublishSettings(); });
    // The software renderer's thread count fits the clock's size; it must be set
    // before the first GL context (a stored 0 picks the size later: sized as 100).
    const long long side = 130LL * ClampZoom(AppSettings.Zoom == 0 ? 100 : AppSettings.Zoom) / 100;
    platform::FitRendererThreads(side * side);
    // (Qt needs no start-up for its painting, so there is nothing like a GDI+ session here.)
    if (AppSettings.Splash)
        ShowSplash();
    std::unique_ptr<CLumidial> mainWindow = CreateMainWindow();
    m_pMainWnd = mainWindow.get();
    m_bRunning = true;
    if (!m_settingsFile.unusable.isEmpty())
        ReportUnusableSettingsFile(*mainWindow);
    return mainWindow;
}

int CLMDApp::ExitInstance()
{
    QObject::disconnect(m_publishing);
    // Closed here when the run ends without Quit (its place is stored on close).
    if (m_pMainWnd)
        m_pMainWnd->close();
    m_bRunning = false;
    if (BeginFinalSave()) {
        SaveSettings();
        FinalSaveMade();
    }
    // A splash still fading when the program ends goes with it (it deletes
    // itself only when it closes on its own).
    delete m_pSplash.data();
    m_bQuitting = false; // the run is over
    return 0;
}

void CLMDApp::Quit(const QString& why)
{
    if (m_bQuitting)
        return;
    m_bQuitting = true;
    m_strEndReason = why;
    if (m_endBegun)
        m_endBegun();
    if (m_pMainWnd)
        m_pMainWnd->close();
    // exit(), not quit(): quit() asks every window to close first and gives up
    // when one refuses. Outside any event loop (before the main loop starts)
    // there is nothing to end; main does not start it then.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(kQuitStatus);
}

bool CLMDApp::SaveOnAbruptEnd()
{
    if (!m_bRunning)
        return false;
    m_bRunning = false;
    if (!BeginFinalSave()) {
        // The signal's watch is saving (and then ends the process): wait until it has.
        const std::lock_guard saved(m_publishedMutex);
        return true;
    }
    if (m_pMainWnd)
        m_pMainWnd->OnEndSession(); // the place from the window's last known geometry, then the save
    else
        SaveSettings();
    FinalSaveMade();
    return true;
}

void CLMDApp::PublishSettings()
{
    const std::lock_guard lock(m_publishedMutex);
    m_published = AppSettings;
    if (m_pMainWnd) {
        m_published.StartX = m_pMainWnd->x();
        m_published.StartY = m_pMainWnd->y();
    }
    m_publishedFile = m_settingsFile;
    m_bPublished = true;
}

CLMDApp::PublishedSave CLMDApp::SavePublishedSettings(std::chrono::steady_clock::time_point deadline)
{
    {
        // Held from the claim to the end of the save, so whoever waits on it finds the file written.
        const std::lock_guard lock(m_publishedMutex);
        if (BeginFinalSave()) {
            const bool saved = m_bPublished && SaveSettingsFile(m_published, m_publishedFile).isEmpty();
            FinalSaveMade();
            return saved ? PublishedSave::Saved : PublishedSave::NotSaved;
        }
    }
    std::unique_lock lock(m_finalSaveMutex);
    const bool made =
        m_finalSaveChanged.wait_until(lock, deadline, [this] { return m_finalSave == FinalSave::Made; });
    return made ? PublishedSave::FinalSaveMade : PublishedSave::FinalSaveBegun;
}

bool CLMDApp::BeginFinalSave()
{
    const std::lock_guard lock(m_finalSaveMutex);
    if (m_finalSave != FinalSave::NotBegun)
        return false;
    m_finalSave = FinalSave::Begun;
    return true;
}

void CLMDApp::FinalSaveMade()
{
    {
        const std::lock_guard lock(m_finalSaveMutex);
        m_finalSave = FinalSave::Made;
    }
    m_finalSaveChanged.notify_all();
}

void CLMDApp::ShowSplash()
{
    auto* splash = new CSplashWnd(m_strVersion); // deletes itself when closed
    m_pSplash = splash;
    const QScreen* screen = QGuiApplication::primaryScreen();
    splash->Create(screen ? platform::ScreenMonitor(*screen).workArea : QRect());
}

std::unique_ptr<CLumidial> CLMDApp::CreateMainWindow()
{
    auto window = std::make_unique<CLumidial>();
    window->setCursor(platform::LoadCursor("PAN_OPEN_CUR"));
    window->Create();

    // Constant alpha from the low 8 bits of Alpha (256 is fully transparent);
    // kept on top when TopMost is set (a flag Qt takes before the window shows);
    // then shown. The window may carry both already: setting them again changes
    // nothing.
    window->SetAlpha(AppSettings.Alpha);
    if (AppSettings.TopMost)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->show();
    return window;
}

void CLMDApp::LoadSettings()
{
    m_settingsFile = LoadSettingsFile(AppSettings, platform::CurrentAppFolders());
}

void CLMDApp::SaveSettings()
{
    if (const QString why = SaveSettingsFile(AppSettings, m_settingsFile); !why.isEmpty())
        ReportSettingsNotSaved(why);
}

void CLMDApp::ReportUnusableSettingsFile(CLumidial& mainWindow) const
{
    const QString& why = m_settingsFile.unusable;
    qWarning("Lumidial: the settings file %s cannot be used. %s", qPrintable(m_settingsFile.path),
             qPrintable(why));
    const QString text = QCoreApplication::translate(
        "CLMDApp", "設定ファイル %1 を使えません。%2\n\n"
                   "時計は既定の設定で動きます。"
                   "次に起動するまで設定は保存せず、ファイルにも手を触れません。");
    platform::OpenMessageBox(mainWindow, text.arg(m_settingsFile.path, why), m_strTitle,
                             platform::MB_OK | platform::MB_ICONWARNING, {});
}

void CLMDApp::ReportSettingsNotSaved(const QString& why) const
{
    qWarning("Lumidial: the settings could not be saved to %s. %s", qPrintable(m_settingsFile.path),
             qPrintable(why));
    // Once the clock is going, a box would go with it at once.
    if (!m_bRunning || m_bQuitting || !m_pMainWnd)
        return;
    const QString text = QCoreApplication::translate("CLMDApp", "設定を %1 に保存できませんでした。%2\n\n"
                                                                "起動してから変えた設定は保存されていません。"
                                                                "ファイルは元のままです。");
    platform::OpenMessageBox(*m_pMainWnd, text.arg(m_settingsFile.path, why), m_strTitle,
                             platform::MB_OK | platform::MB_ICONWARNING, {});
}
