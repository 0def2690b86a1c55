#include "platform/api/app_folders.h"

#include "platform/api/ini.h"
#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kAppFolderName[] = "lumidial";

// A data folder is recognised by its shader sources, which every build and
// install lays down.
bool HoldsData(const QString& folder)
{
    return QFileInfo(paths::Combine(folder, QStringLiteral("shaders"))).isDir();
}

QString FindDataDir(const QString& exeDir)
{
    if (HoldsData(exeDir))
        return exeDir;
    const QString installed = paths::Combine(exeDir, QStringLiteral("../share/lumidial"));
    return HoldsData(installed) ? installed : exeDir;
}

bool IsAbsolute(const QString& path)
{
    return path.startsWith(u'/');
}

// The home folder the user's folders fall back on: $HOME when it is an
// absolute path, else the root folder (see the header).
QString HomeFolder(const QString& home)
{
    return IsAbsolute(home) ? paths::Normalize(home) : QStringLiteral("/");
}

// An XDG base folder: the variable when it names an absolute path (a relative
// one is invalid and ignored), else the fallback under the home folder.
QString BaseFolder(const QString& variable, const QString& home, const char* fallback)
{
    if (IsAbsolute(variable))
        return paths::Normalize(variable);
    return paths::Combine(HomeFolder(home), QString::fromLatin1(fallback));
}

// Why the home folder is missing, or empty when it is there.
QString WhyHomeIsMissing(const QString& home)
{
    if (home.isEmpty())
        return QCoreApplication::translate("AppFolders", "ホームフォルダーが設定されていません (HOME)。");
    if (!IsAbsolute(home) || !QFileInfo(home).isDir())
        return QCoreApplication::translate("AppFolders", "ホームフォルダー %1 がありません。").arg(home);
    return {};
}

QString FolderCannotBeMade(const QString& folder, int error)
{
    return QCoreApplication::translate("AppFolders", "フォルダー %1 を作れません (%2)。")
        .arg(folder, SystemErrorText(error));
}

// The portable settings file beside the executable, or empty.
QString PortableSettings(const QString& exeDir)
{
    for (const char* name : {"LMD_test.ini", "LMD.ini"}) {
        const QString file = paths::Combine(exeDir, QString::fromLatin1(name));
        if (paths::Exists(file))
            return file;
    }
    return {};
}

} // namespace

FolderEnvironment FolderEnvironment::OfProcess()
{
    return {paths::ExeDir(), qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"),
            qEnvironmentVariable("XDG_CACHE_HOME")};
}

AppFolders FindAppFolders(const FolderEnvironment& environment)
{
    AppFolders folders;
    const QString& exeDir = environment.exeDir;
    folders.data = FindDataDir(exeDir);
    folders.defaultFeedList = paths::Combine(folders.data, QString::fromLatin1(kFeedListName));
    const QString configHome = BaseFolder(environment.xdgConfigHome, environment.home, ".config");
    folders.autostartFile = paths::Combine(configHome, QStringLiteral("autostart/lumidial.desktop"));

    const QString portable = PortableSettings(exeDir);
    folders.portable = !portable.isEmpty();
    if (folders.portable) {
        folders.settingsFile = portable;
        folders.downloads = exeDir;
    } else {
        const QString userFolder = paths::Combine(configHome, QString::fromLatin1(kAppFolderName));
        folders.settingsFile = paths::Combine(userFolder, QStringLiteral("LMD.ini"));
        folders.downloads = paths::Combine(
            BaseFolder(environment.xdgCacheHome, environment.home, ".cache"), QString::fromLatin1(kAppFolderName));
        folders.homeMissing = WhyConfigHomeIsMissing(environment);
    }
    folders.feedList =
        paths::Combine(paths::RemoveFileName(folders.settingsFile), QString::fromLatin1(kFeedListName));
    return folders;
}

QString WhyConfigHomeIsMissing(const FolderEnvironment& environment)
{
    return IsAbsolute(environment.xdgConfigHome) ? QString() : WhyHomeIsMissing(environment.home);
}

AppFolders CurrentAppFolders()
{
    return FindAppFolders(FolderEnvironment::OfProcess());
}

QString DataDir()
{
    return FindDataDir(paths::ExeDir());
}

QString InDataDir(const QString& name)
{
    return paths::Combine(DataDir(), name);
}

QString PrepareFeedList()
{
    const AppFolders folders = CurrentAppFolders();
    if (paths::Exists(folders.feedList))
        return folders.feedList;
    if (!folders.homeMissing.isEmpty())
        return {}; // nothing is made in a home folder that is not there
    const FileRead original = ReadRunTimeFile(folders.defaultFeedList, FileKind::FeedList);
    if (!original.Ok())
        return {};
    if (!MakeFolderFor(folders.feedList) || !WriteFileAtomically(folders.feedList, original.bytes)) {
        qWarning("Lumidial: the feed list could not be copied to %s", qPrintable(folders.feedList));
        return {};
    }
    return folders.feedList;
}

bool MakeFolderFor(const QString& file)
{
    QString unused;
    return MakeFolderFor(file, unused);
}

bool MakeFolderFor(const QString& file, QString& why)
{
    why.clear();
    const QString folder = paths::RemoveFileName(file);
    if (folder.isEmpty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        why = FolderCannotBeMade(folder, error.value());
    return !error;
}

QString WhyNoFolderFor(const QString& file)
{
    const QString folder = paths::RemoveFileName(file);
    if (folder.isEmpty())
        return {};
    // Up the path to the nearest thing that exists.
    QString nearest = folder;
    struct stat info
    {
    };
    while (::stat(QFile::encodeName(nearest).constData(), &info) != 0) {
        if (errno != ENOENT)
            return FolderCannotBeMade(folder, errno); // a file on the way (ENOTDIR), no search right ...
        const QString parent = paths::RemoveFileName(nearest);
        if (parent.isEmpty() || parent == nearest)
            return {}; // a relative path whose every part is missing: the working folder takes it
        nearest = parent;
    }
    if (!S_ISDIR(info.st_mode))
        return FolderCannotBeMade(folder, ENOTDIR);
    if (nearest != folder &&
        ::faccessat(AT_FDCWD, QFile::encodeName(nearest).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return FolderCannotBeMade(folder, errno);
    return {};
}

} // namespace platform
