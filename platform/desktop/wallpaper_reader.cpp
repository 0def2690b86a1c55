#include "platform/desktop/wallpaper_reader.h"

#include "platform/api/run_time_files.h"
#include "platform/x11/sway_ipc.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

struct DesktopName
{
    const char* name;
    WallpaperDesktop desktop;
};

// XDG_CURRENT_DESKTOP's names for the desktops whose settings we read.
constexpr DesktopName kDesktopNames[] = {
    {"GNOME", WallpaperDesktop::Gnome}, {"ubuntu", WallpaperDesktop::Gnome}, {"Unity", WallpaperDesktop::Gnome},
    {"KDE", WallpaperDesktop::Kde},     {"XFCE", WallpaperDesktop::Xfce},    {"sway", WallpaperDesktop::Sway},
};

constexpr qint64 kMaxProgramOutput = 1 * kMiB;

QString TextOf(const QString& path)
{
    const FileRead read = ReadRunTimeFile(path, FileKind::Settings);
    return read.Ok() ? QString::fromUtf8(read.bytes) : QString();
}

// A running program's arguments, its name first.
QStringList CommandLine(const QDir& proc, const QString& pid)
{
    QFile cmdline(proc.filePath(pid + QStringLiteral("/cmdline")));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : cmdline.read(64 * 1024).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    while (!arguments.isEmpty() && arguments.back().isEmpty())
        arguments.removeLast();
    return arguments;
}

// A running program's environment variable, or nothing when it has none or
// its environment cannot be read (another user's program).
QByteArray EnvironmentOf(const QDir& proc, const QString& pid, const QByteArray& name)
{
    QFile environ(proc.filePath(pid + QStringLiteral("/environ")));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& entry : environ.read(256 * 1024).split('\0')) {
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return {};
}

// The running sway's process id, from its IPC socket's name
// (sway-ipc.<uid>.<pid>.sock), or 0.
qint64 SwayProcess(const QString& swaySocket)
{
    const QStringList parts = QFileInfo(swaySocket).fileName().split(QLatin1Char('.'));
    return parts.size() == 4 && parts[0] == QLatin1String("sway-ipc") ? parts[2].toLongLong() : 0;
}

// The arguments of the running swaybg programs of our sway (sway starts each
// with its socket in SWAYSOCK), or where our sway is not known, of our user;
// one list each, without the name.
QList<QStringList> RunningSwaybg(const QString& procRoot, const QString& swaySocket)
{
    QList<QStringList> found;
    const QDir proc(procRoot);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.read(64).trimmed() != "swaybg")
            continue;
        const bool ours = !swaySocket.isEmpty()
                              ? EnvironmentOf(proc, pid, "SWAYSOCK") == QFile::encodeName(swaySocket)
                              : QFileInfo(proc.filePath(pid)).ownerId() == ::getuid();
        const QStringList arguments = CommandLine(proc, pid);
        if (ours && !arguments.isEmpty())
            found << arguments.mid(1);
    }
    return found;
}

// The configuration file a running sway was started with (-c/--config), if any.
QString SwayConfigOption(const QString& procRoot, qint64 sway)
{
    if (sway <= 0)
        return {};
    const QStringList arguments = CommandLine(QDir(procRoot), QString::number(sway));
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-c") || arguments[i] == QLatin1String("--config"))
            return arguments[i + 1];
    }
    return {};
}

} // namespace

WallpaperDesktop DesktopNamed(const QString& currentDesktop)
{
    for (const QString& part : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const DesktopName& row : kDesktopNames) {
            if (part.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
                return row.desktop;
        }
    }
    return WallpaperDesktop::Unknown;
}

QImage WallpaperPicture(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        // A GNOME slideshow: the picture it shows first (not followed further:
        // a slideshow that names a slideshow names no picture).
        const QString picture = GnomeSlideshowPicture(TextOf(path), info.absolutePath());
        return picture.isEmpty() ? QImage() : ReadPictureFile(picture, true);
    }
    if (!info.isDir())
        return ReadPictureFile(path, true);
    // A wallpaper package: the picture with the most pixels by its name.
    QString best;
    qint64 bestPixels = 0;
    const QDir images(info.filePath() + QStringLiteral("/contents/images"));
    for (const QString& name : images.entryList(QDir::Files)) {
        const QStringList size = QFileInfo(name).completeBaseName().split(QLatin1Char('x'));
        const qint64 pixels = size.size() == 2 ? size[0].toLongLong() * size[1].toLongLong() : 0;
        if (pixels > bestPixels) {
            bestPixels = pixels;
            best = images.filePath(name);
        }
    }
    return best.isEmpty() ? QImage() : ReadPictureFile(best, true);
}

WallpaperReader::WallpaperReader(BackdropSession session, QObject* parent)
    : QObject(parent), m_session(std::move(session))
{
}

WallpaperReader::~WallpaperReader()
{
    // Here, while the reader is whole: a process left to its own destructor
    // would tell of its end from among the reader's dying children, into the
    // reader's half-gone answer (which may start the next program).
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        process->kill();
        process->waitForFinished(); // a killed process ends at once: reaped here, not left behind
    }
}

void WallpaperReader::Start()
{
    WallpaperDesktop desktop = DesktopNamed(m_session.desktop);
    // sway leaves XDG_CURRENT_DESKTOP alone where nothing sets it; its socket names it.
    if (desktop == WallpaperDesktop::Unknown && !m_session.swaySocket.isEmpty())
        desktop = WallpaperDesktop::Sway;
    switch (desktop) {
    case WallpaperDesktop::Gnome:
        ReadGnome();
        return;
    case WallpaperDesktop::Kde:
        PlaceOutputs(ReadKde());
        return;
    case WallpaperDesktop::Xfce:
        PlaceOutputs(ReadXfce());
        return;
    case WallpaperDesktop::Sway:
        PlaceOutputs(ReadSway());
        return;
    case WallpaperDesktop::Unknown:
        PlaceOutputs({});
        return;
    }
}

void WallpaperReader::ReadGnome()
{
    Run(QStringLiteral("gsettings"), {QStringLiteral("list-recursively"), QStringLiteral("org.gnome.desktop.background")},
        [this](QString background) {
            if (background.isEmpty()) {
                Finish({});
                return;
            }
            Run(QStringLiteral("gsettings"),
                {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme")},
                [this, background](const QString& scheme) { Finish(GnomeWallpaper(background, scheme)); });
        });
}

WallpaperChoices WallpaperReader::ReadKde() const
{
    return KdeWallpaper(TextOf(m_session.configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc")));
}

WallpaperChoices WallpaperReader::ReadXfce() const
{
    return XfceWallpaper(
        TextOf(m_session.configHome + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml")));
}

WallpaperChoices WallpaperReader::ReadSway() const
{
    // What runs is what shows: a running swaybg's arguments first.
    const qint64 sway = SwayProcess(m_session.swaySocket);
    WallpaperChoices running;
    for (const QStringList& arguments : RunningSwaybg(m_session.procRoot, m_session.swaySocket)) {
        for (WallpaperChoice& choice : SwaybgWallpaper(arguments))
            running.push_back(std::move(choice));
    }
    if (!running.empty())
        return running;
    // Else the configuration file sway was started with, or the first one
    // it would have read.
    const QStringList configs = {SwayConfigOption(m_session.procRoot, sway), m_session.configHome + QStringLiteral("/sway/config"),
                                 m_session.home + QStringLiteral("/.sway/config"),
                                 m_session.systemConfig + QStringLiteral("/sway/config")};
    for (const QString& path : configs) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        return SwayWallpaper(TextOf(path), m_session.home, [&folder](const QString& include) {
            return TextOf(QDir(folder).absoluteFilePath(include));
        });
    }
    return {};
}

void WallpaperReader::PlaceOutputs(WallpaperChoices choices)
{
    const bool namesOutputs = std::any_of(choices.begin(), choices.end(), [](const WallpaperChoice& c) {
        return !c.output.isEmpty() && c.output != QLatin1String("*");
    });
    if (!namesOutputs || m_session.swaySocket.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, choices = std::move(choices)] { Finish(choices); }, Qt::QueuedConnection);
        return;
    }
    // No answer leaves the places unknown: names alone then match.
    sway::Request(
        sway::MessageType::GetOutputs, {}, *this,
        [this, choices = std::move(choices)](const std::optional<QByteArray>& answer) mutable {
            const std::vector<Monitor> outputs = answer ? sway::OutputsOf(*answer) : std::vector<Monitor>();
            for (WallpaperChoice& choice : choices) {
                const auto output = std::find_if(outputs.begin(), outputs.end(),
                                                 [&](const Monitor& o) { return o.name == choice.output; });
                if (output != outputs.end())
                    choice.outputRect = output->geometry;
            }
            Finish(choices);
        },
        m_session.swaySocket);
}

void WallpaperReader::Run(const QString& program, const QStringList& arguments, std::function<void(QString)> then)
{
    auto* process = new QProcess(this);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // The process goes once it has ended, however that comes; its answer is
    // given once, by whatever comes first.
    const auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, then = std::move(then)](const QString& output) {
        if (*answered)
            return;
        *answered = true;
        then(output);
    };
    const auto stop = [process, answered, answer](const char* why) {
        if (*answered)
            return;
        qWarning("Lumidial: %s %s; it is stopped", qPrintable(process->program()), why);
        process->kill();
        process->waitForFinished(100); // a killed process ends at once: reaped here, not left behind
        answer({});
    };
    connect(limit, &QTimer::timeout, process, [stop] { stop("gave no answer in time"); });
    // Settings are short: a program that pours out more is not one we know.
    connect(process, &QProcess::readyReadStandardOutput, process, [process, stop] {
        if (process->bytesAvailable() > kMaxProgramOutput)
            stop("says more than settings do");
    });
    connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0 ? QString::fromUtf8(process->readAllStandardOutput())
                                                           : QString());
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        answer({});
        process->deleteLater();
    });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    limit->start(m_session.programAnswerMs);
    process->start(program, arguments);
}

void WallpaperReader::Finish(const WallpaperChoices& choices)
{
    if (m_done)
        return;
    m_done = true;
    emit Done(choices);
}

} // namespace platform
