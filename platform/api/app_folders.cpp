#include "platform/api/app_folders.h"

#include "platform/api/ini.h"
#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"

#include <QDir>
#include <QFileInfo>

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

// An XDG base folder: the variable when it names an absolute path (a relative
// one is invalid and ignored), else the fallback under the home folder.
QString BaseFolder(const QString& variable, const QString& home, const char* fallback)
{
    if (!variable.isEmpty() && variable.startsWith(u'/'))
        return paths::Normalize(variable);
    return paths::Combine(home, QString::fromLatin1(fallback));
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
    return {paths::ExeDir(), QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"),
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
    }
    folders.feedList =
        paths::Combine(paths::RemoveFileName(folders.settingsFile), QString::fromLatin1(kFeedListName));
    return folders;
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
    const QString folder = paths::RemoveFileName(file);
    return folder.isEmpty() || QDir().mkpath(folder);
}

} // namespace platform
