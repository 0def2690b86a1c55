#pragma once
// Where the program's files are: the one place that answers it.
//
// - Data (shaders/, _misc/, assets/, the read-me, the default feed list): beside
//   the executable when its data lie there (a build tree, a folder copy), else
//   in ../share/lumidial from the executable (an installed tree, wherever it was
//   unpacked or moved). With neither, the executable's folder.
// - Portable use: an "LMD_test.ini" or "LMD.ini" beside the executable makes
//   the program keep every file of the user's there, as a folder copy always did:
//   the settings (LMD_test.ini before LMD.ini), the feed list "lmd_rss.ini" and
//   the downloaded feed.
// - Otherwise the user's files live in the user's folders (XDG base
//   directories): the settings $XDG_CONFIG_HOME/lumidial/LMD.ini, the feed list
//   beside them, the downloaded feed in $XDG_CACHE_HOME/lumidial. An unset,
//   empty or relative XDG variable is ignored: $HOME/.config and $HOME/.cache
//   stand in. Nothing is ever written where the data lie.
// - A home folder is the system's to make, never the program's: where the
//   settings would lie in a home folder that is not there ($HOME unset, not an
//   absolute path, or naming nothing), AppFolders says so (homeMissing), and
//   nothing is made in it. The paths then lie under the root folder, as Qt
//   puts an unset home, never relative to the working folder.
// - The login start entry: $XDG_CONFIG_HOME/autostart/lumidial.desktop.
//
// Folders are created only when a file is written into them (MakeFolderFor),
// never by the answers here.
#include <QString>

namespace platform {

// What the answers depend on besides the files on disk.
struct FolderEnvironment
{
    QString exeDir;        // the executable's folder
    QString home;          // $HOME as set (empty when unset)
    QString xdgConfigHome; // $XDG_CONFIG_HOME as set (empty when unset)
    QString xdgCacheHome;  // $XDG_CACHE_HOME as set

    // The running program's: paths::ExeDir() and the process environment.
    static FolderEnvironment OfProcess();
};

struct AppFolders
{
    QString data;            // the data folder
    bool portable = false;   // the user's files beside the executable
    QString settingsFile;    // the INI file in use
    // Why the home folder that settingsFile lies in is missing (see above), as
    // a sentence for the user; empty when it is there, or the file does not
    // lie in a home folder (portable use, an absolute $XDG_CONFIG_HOME).
    QString homeMissing;
    QString feedList;        // the user's feed list
    QString defaultFeedList; // the feed list that comes with the program
    QString downloads;       // the folder of the downloaded feed
    QString autostartFile;   // the login start entry
};

inline constexpr char kFeedListName[] = "lmd_rss.ini";

// The folders for an environment, looking at what lies beside the executable.
AppFolders FindAppFolders(const FolderEnvironment& environment);

// Why the folder the user's configuration lies in ($XDG_CONFIG_HOME, else
// ~/.config) is in a home folder that is not there, as a sentence for the
// user; empty when it is there or lies outside a home folder.
QString WhyConfigHomeIsMissing(const FolderEnvironment& environment);

// FindAppFolders(FolderEnvironment::OfProcess()).
AppFolders CurrentAppFolders();

// The running program's data folder.
QString DataDir();

// A file or folder in the data folder, by its name in data ('\' or '/').
QString InDataDir(const QString& name);

// The user's feed list, copied from the program's default first when the user
// has none yet. Empty when there is neither (or the copy could not be made):
// the caller then says that the list cannot be read.
QString PrepareFeedList();

// Creates the folder a file is to be written into, with its parents. False
// when it cannot be made; why then says why, as a sentence for the user.
bool MakeFolderFor(const QString& file);
bool MakeFolderFor(const QString& file, QString& why);

// Why the folder a file is to be written into can be neither found nor made,
// found out without making anything: the nearest thing on its path that
// exists is no folder, or a folder that cannot be searched or written into.
// A sentence for the user, or empty when the folder exists or can be made.
// (Whether the folder itself can be written into is for the save to find.)
QString WhyNoFolderFor(const QString& file);

} // namespace platform
