/*
 * Tests how the program finds its folders from where its executable lies and from the user's
 * environment. FindAppFolders gets an executable folder, a home and the XDG folders, and its
 * answer is checked against a table of layouts laid out in temporary folders. WhyNoFolderFor and
 * MakeFolderFor are checked for the reason a file's folder cannot be had. A fixture points the
 * executable folder override and XDG_CONFIG_HOME at a temporary installed tree, so DataDir,
 * PrepareFeedList and the login start entry act on real files, and restores both afterwards.
 * AutostartExec's quoting is checked against a table.
 */
#include "platform/api/app_folders.h"
#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"
#include "platform/desktop/autostart.h"
#include "tests/support/permissions.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::AppFolders;
using platform::FindAppFolders;
using platform::FolderEnvironment;

// Lays out files and folders under a root: a name ending in '/' is a folder,
// any other a file holding its own name.
void Lay(const QString& root, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = root + u'/' + name;
        // A name with a trailing '/' makes mkpath build the whole chain: "build/bin/shaders/"
        // makes build, bin and shaders.
        if (name.endsWith(u'/')) {
            // ASSERT here returns from Lay only, so the calling test goes on with the failure
            // recorded.
            ASSERT_TRUE(QDir().mkpath(path)) << name.toStdString();
            continue;
        }
        // The parents are made first, so "usr/share/lumidial/lmd_rss.ini" can be written without
        // its folders being listed.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(name.toUtf8());
    }
}

// The layout laid out in a new temporary folder; its path.
QString LaidOut(const QTemporaryDir& dir, const QStringList& layout)
{
    // EXPECT, not ASSERT, because gtest's ASSERT works only in functions returning void.
    EXPECT_TRUE(dir.isValid());
    // The root is cleaned so that expected paths built from it compare equal to the cleaned paths
    // FindAppFolders returns; "<root>/cache/./x" is expected back as "<root>/cache/x".
    const QString root = QDir::cleanPath(dir.path());
    Lay(root, layout);
    return root;
}

// Puts the temporary root wherever "<root>" stands. With root "/tmp/a", "<root>/usr/bin" becomes
// "/tmp/a/usr/bin", while a text without it, such as "/cfg" or "", passes unchanged, so outside
// paths and unset values share the table.
QString Expand(const QString& text, const QString& root)
{
    // A copy is needed because replace works in place and text is const.
    QString expanded = text;
    return expanded.replace(QStringLiteral("<root>"), root);
}

// Every layout the program may run from, with the user's folders set or not.
TEST(AppFoldersTest, LayoutsTable)
{
    struct Case
    {
        const char* what;
        QStringList layout;
        // An empty XDG value is passed through as empty; in these cases the folders then fall back
        // to the home's .config and .cache.
        QString exeDir, xdgConfig, xdgCache;
        QString data;
        // True in the cases where an LMD.ini or LMD_test.ini lies beside the executable.
        bool portable;
        QString settings, feedList, downloads, autostart;
    };
    // A build tree keeps its data beside the executable.
    const QStringList buildTree = {"build/bin/lumidial", "build/bin/shaders/", "build/bin/lmd_rss.ini"};
    // An installed tree keeps its data at exeDir/../share/lumidial.
    const QStringList installed = {"usr/bin/lumidial", "usr/share/lumidial/shaders/",
                                   "usr/share/lumidial/lmd_rss.ini"};
    // In portable cases the settings, feed list and downloads all move beside the executable, but
    // the autostart entry still follows XDG_CONFIG_HOME or the home. The share folder counts as
    // the data folder where its shaders folder is; without it, data fall back to the executable's
    // folder.
    const Case cases[] = {
        {"build tree, no settings beside it", buildTree, "<root>/build/bin", "", "", "<root>/build/bin",
         false, "<root>/home/.config/lumidial/LMD.ini", "<root>/home/.config/lumidial/lmd_rss.ini",
         "<root>/home/.cache/lumidial", "<root>/home/.config/autostart/lumidial.desktop"},
        {"build tree, LMD.ini beside it", buildTree + QStringList{"build/bin/LMD.ini"}, "<root>/build/bin",
         "", "", "<root>/build/bin", true, "<root>/build/bin/LMD.ini", "<root>/build/bin/lmd_rss.ini",
         "<root>/build/bin", "<root>/home/.config/autostart/lumidial.desktop"},
        {"LMD_test.ini wins over LMD.ini",
         buildTree + QStringList{"build/bin/LMD.ini", "build/bin/LMD_test.ini"}, "<root>/build/bin", "/cfg",
         "/cache", "<root>/build/bin", true, "<root>/build/bin/LMD_test.ini", "<root>/build/bin/lmd_rss.ini",
         "<root>/build/bin", "/cfg/autostart/lumidial.desktop"},
        {"installed tree", installed, "<root>/usr/bin", "", "", "<root>/usr/share/lumidial", false,
         "<root>/home/.config/lumidial/LMD.ini", "<root>/home/.config/lumidial/lmd_rss.ini",
         "<root>/home/.cache/lumidial", "<root>/home/.config/autostart/lumidial.desktop"},
        {"installed tree moved elsewhere",
         {"opt/moved/bin/lumidial", "opt/moved/share/lumidial/shaders/"},
         "<root>/opt/moved/bin",
         "",
         "",
         "<root>/opt/moved/share/lumidial",
         false,
         "<root>/home/.config/lumidial/LMD.ini",
         "<root>/home/.config/lumidial/lmd_rss.ini",
         "<root>/home/.cache/lumidial",
         "<root>/home/.config/autostart/lumidial.desktop"},
        {"a share folder without data does not count",
         {"usr/bin/lumidial", "usr/share/lumidial/"},
         "<root>/usr/bin",
         "",
         "",
         "<root>/usr/bin",
         false,
         "<root>/home/.config/lumidial/LMD.ini",
         "<root>/home/.config/lumidial/lmd_rss.ini",
         "<root>/home/.cache/lumidial",
         "<root>/home/.config/autostart/lumidial.desktop"},
        {"installed, XDG folders set", installed, "<root>/usr/bin", "<root>/cfg/", "<root>/cache/./x",
         "<root>/usr/share/lumidial", false, "<root>/cfg/lumidial/LMD.ini", "<root>/cfg/lumidial/lmd_rss.ini",
         "<root>/cache/x/lumidial", "<root>/cfg/autostart/lumidial.desktop"},
        {"relative XDG folders are ignored", installed, "<root>/usr/bin", "cfg", "./cache",
         "<root>/usr/share/lumidial", false, "<root>/home/.config/lumidial/LMD.ini",
         "<root>/home/.config/lumidial/lmd_rss.ini", "<root>/home/.cache/lumidial",
         "<root>/home/.config/autostart/lumidial.desktop"},
        {"installed with an LMD.ini beside the executable: portable",
         installed + QStringList{"usr/bin/LMD.ini"}, "<root>/usr/bin", "", "", "<root>/usr/share/lumidial",
         true, "<root>/usr/bin/LMD.ini", "<root>/usr/bin/lmd_rss.ini", "<root>/usr/bin",
         "<root>/home/.config/autostart/lumidial.desktop"},
    };
    // Each case gets a fresh temporary folder, removed when dir goes out of scope at the end of
    // the pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString root = LaidOut(dir, c.layout);
        // The environment is given as executable folder, home, XDG config, XDG cache. The home is
        // always <root>/home and is never laid out.
        const AppFolders folders = FindAppFolders(
            {Expand(c.exeDir, root), root + "/home", Expand(c.xdgConfig, root), Expand(c.xdgCache, root)});
        EXPECT_EQ(folders.data, Expand(c.data, root));
        EXPECT_EQ(folders.portable, c.portable);
        EXPECT_EQ(folders.settingsFile, Expand(c.settings, root));
        EXPECT_EQ(folders.feedList, Expand(c.feedList, root));
        // The default list is always the data folder plus "/lmd_rss.ini", even when no such file
        // is there, as in the moved tree.
        EXPECT_EQ(folders.defaultFeedList, Expand(c.data, root) + "/lmd_rss.ini");
        EXPECT_EQ(folders.downloads, Expand(c.downloads, root));
        EXPECT_EQ(folders.autostartFile, Expand(c.autostart, root));
        // Asking creates nothing.
        EXPECT_FALSE(QFileInfo::exists(root + "/home"));
    }
}

// A home folder that the settings would lie in and that is not there is told,
// and the paths never lie relative to the working folder. With an absolute
// XDG_CONFIG_HOME, or portable use, the settings need no home.
TEST(AppFoldersTest, AMissingHomeFolderIsTold)
{
    struct Case
    {
        const char* what;
        QString home, xdgConfig;
        QString laid; // laid out beside the installed tree, if anything
        QString settings;
        QString missing; // a text the reason holds; empty: nothing is missing
    };
    // With an empty or relative HOME the settings are rooted at '/', as
    // "/.config/lumidial/LMD.ini", never in the working folder. The reason names the HOME value,
    // or the word HOME when it is unset.
    const Case cases[] = {
        {"a home folder", "<root>/home", "", "", "<root>/home/.config/lumidial/LMD.ini", ""},
        {"no HOME", "", "", "", "/.config/lumidial/LMD.ini", "HOME"},
        {"a relative HOME", "rel/home", "", "", "/.config/lumidial/LMD.ini", "rel/home"},
        {"a HOME that does not exist", "<root>/gone", "", "", "<root>/gone/.config/lumidial/LMD.ini",
         "<root>/gone"},
        {"a HOME that is a file", "<root>/file", "", "file", "<root>/file/.config/lumidial/LMD.ini",
         "<root>/file"},
        {"no HOME, an absolute XDG_CONFIG_HOME", "", "<root>/cfg", "", "<root>/cfg/lumidial/LMD.ini", ""},
        {"no HOME, in portable use", "", "", "usr/bin/LMD.ini", "<root>/usr/bin/LMD.ini", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // "home/" is always laid out, so only the first case's home is a real folder.
        const QString root =
            LaidOut(dir, QStringList{"usr/bin/lumidial", "usr/share/lumidial/shaders/", "home/"} +
                             (c.laid.isEmpty() ? QStringList() : QStringList{c.laid}));
        // The XDG cache is left empty in every case.
        const AppFolders folders =
            FindAppFolders({root + "/usr/bin", Expand(c.home, root), Expand(c.xdgConfig, root), {}});
        EXPECT_EQ(folders.settingsFile, Expand(c.settings, root));
        // The emptiness is compared first because contains("") is true for any string, so the
        // check after it would pass alone whenever nothing is expected missing.
        EXPECT_EQ(folders.homeMissing.isEmpty(), c.missing.isEmpty()) << folders.homeMissing.toStdString();
        EXPECT_TRUE(folders.homeMissing.contains(Expand(c.missing, root)))
            << folders.homeMissing.toStdString();
        // Each path handed out is absolute, whatever HOME held.
        for (const QString& path :
             {folders.settingsFile, folders.feedList, folders.downloads, folders.autostartFile})
            EXPECT_TRUE(path.startsWith(u'/')) << path.toStdString();
    }
}

// Whether the folder of a file can be had, found out without making anything;
// and why making it failed.
TEST(AppFoldersTest, WhyAFolderCannotBeMade)
{
    QTemporaryDir dir;
    const QString root = LaidOut(dir, {"there/", "file", "readonly/", "closed/"});
    // The owner can read and enter readonly but cannot write in it.
    ASSERT_TRUE(QFile::setPermissions(root + "/readonly", QFile::ReadOwner | QFile::ExeOwner));
    // closed gets no permissions at all.
    ASSERT_TRUE(QFile::setPermissions(root + "/closed", {}));
    struct Case
    {
        const char* file;
        const char* folder; // the folder the reason names; empty: the folder can be had
        int error;
    };
    // Each failing case names the file's own folder, not the part that stops it.
    // "file/below/LMD.ini" names file/below, with the ENOTDIR that comes from file.
    const Case cases[] = {
        {"there/LMD.ini", "", 0},
        {"new/LMD.ini", "", 0},
        {"new/deeper/still/LMD.ini", "", 0},
        {"readonly/LMD.ini", "", 0}, // there: whether it takes the file is for the save to find
        {"file/LMD.ini", "file", ENOTDIR},
        {"file/below/LMD.ini", "file/below", ENOTDIR},
        {"readonly/new/LMD.ini", "readonly/new", EACCES},
        {"closed/new/LMD.ini", "closed/new", EACCES},
    };
    {
        // The lookups and the first MakeFolderFor run while bind is in scope; the last calls run
        // after it is gone.
        const lmd::test::PermissionsBind bind;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const QString why = platform::WhyNoFolderFor(root + u'/' + c.file);
            if (c.error == 0) {
                EXPECT_EQ(why, QString());
                continue;
            }
            // The trailing space pins the named path's end: for "file/LMD.ini" the reason must
            // hold "<root>/file ", which "<root>/file/below" alone would not supply.
            EXPECT_TRUE(why.contains(root + u'/' + c.folder + u' ')) << why.toStdString();
            EXPECT_TRUE(why.contains(platform::SystemErrorText(c.error))) << why.toStdString();
        }
        // Three cases asked about folders under new, yet none was made.
        EXPECT_FALSE(QFileInfo::exists(root + "/new")) << "asking makes nothing";

        QString why;
        // A failure comes back as false, with the reason in the out parameter.
        EXPECT_FALSE(platform::MakeFolderFor(root + "/readonly/new/LMD.ini", why));
        EXPECT_TRUE(why.contains(platform::SystemErrorText(EACCES))) << why.toStdString();
    }
    QString why;
    EXPECT_FALSE(platform::MakeFolderFor(root + "/file/below/LMD.ini", why));
    EXPECT_TRUE(why.contains(root + "/file/below") && why.contains(platform::SystemErrorText(ENOTDIR)))
        << why.toStdString();
    // why still holds the ENOTDIR reason from the call before, so the check below shows that a
    // success empties it.
    EXPECT_TRUE(platform::MakeFolderFor(root + "/new/deeper/LMD.ini", why));
    EXPECT_EQ(why, QString());
    EXPECT_TRUE(QFileInfo(root + "/new/deeper").isDir());
    // Owner rights are given back before dir goes out of scope and removes the tree.
    QFile::setPermissions(root + "/closed", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(root + "/readonly", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An installed tree in a temporary folder, run with the user's folders in it.
class InstalledTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = QDir::cleanPath(dir_.path());
        // The shaders folder is what makes usr/share/lumidial count as the data folder; usr/bin is
        // laid out empty.
        Lay(root_, {"usr/bin/", "usr/share/lumidial/shaders/"});
        platform::paths::SetExeDirOverride(root_ + "/usr/bin");
        // The old value is kept so TearDown can put it back for later tests.
        config_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_ + "/config"));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", config_);
        platform::paths::SetExeDirOverride({});
    }
    // "<missing>" stands for a file that cannot be opened, so a compare fails with a readable
    // value instead of matching empty bytes.
    QByteArray Read(const QString& name) const
    {
        QFile file(root_ + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        // Parent folders are made first, so any depth can be written.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root_ + u'/' + name).path()));
        QFile file(root_ + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    QString root_;
    QByteArray config_;
};

TEST_F(InstalledTreeTest, DataComeFromTheShareFolder)
{
    EXPECT_EQ(platform::DataDir(), root_ + "/usr/share/lumidial");
    // A backslash in the name comes out as '/': "shaders\\x.frag" becomes ".../shaders/x.frag".
    EXPECT_EQ(platform::InDataDir("shaders\\x.frag"), root_ + "/usr/share/lumidial/shaders/x.frag");
}

// The user's list is copied once from the program's own, byte for byte, and
// then left as the user made it; without either there is none.
TEST_F(InstalledTreeTest, FeedListIsCopiedFromTheDefaultOnFirstUse)
{
    // With no default and no user list the answer is empty, and the user's folder is not made.
    EXPECT_EQ(platform::PrepareFeedList(), QString()); // no default, no user list
    EXPECT_FALSE(QFileInfo::exists(root_ + "/config/lumidial"));

    // Multibyte UTF-8 and a CRLF line end make any recoding or line-end change show up in the byte
    // compare.
    const QByteArray original = "タイトル,https://example.org/rss\r\n";
    Write("usr/share/lumidial/lmd_rss.ini", original);
    const QString list = root_ + "/config/lumidial/lmd_rss.ini";
    EXPECT_EQ(platform::PrepareFeedList(), list);
    EXPECT_EQ(Read("config/lumidial/lmd_rss.ini"), original);

    // Once the user's own list is there, a later call keeps it and the default stays as it was.
    Write("config/lumidial/lmd_rss.ini", "mine,file:///x\n");
    EXPECT_EQ(platform::PrepareFeedList(), list);
    EXPECT_EQ(Read("config/lumidial/lmd_rss.ini"), "mine,file:///x\n");
    EXPECT_EQ(Read("usr/share/lumidial/lmd_rss.ini"), original);
}

TEST_F(InstalledTreeTest, FeedListThatCannotBeCopiedIsNone)
{
    Write("usr/share/lumidial/lmd_rss.ini", "a,b\n");
    // A file named config stands where XDG_CONFIG_HOME's folder should be, so config/lumidial
    // cannot be made.
    Write("config", "a file where the folder should be");
    EXPECT_EQ(platform::PrepareFeedList(), QString());
}

// The login start entry appears and goes; it names the executable it was given.
TEST_F(InstalledTreeTest, StartAtLoginWritesAndRemovesTheEntry)
{
    // The entry lies under XDG_CONFIG_HOME, set by the fixture to <root>/config.
    const QString entry = root_ + "/config/autostart/lumidial.desktop";
    EXPECT_FALSE(platform::StartsAtLogin());
    // Removing an entry that is not there counts as success.
    EXPECT_TRUE(platform::RemoveStartAtLogin()); // nothing to remove
    ASSERT_TRUE(platform::WriteStartAtLogin(root_ + "/usr/bin/lumidial"));
    EXPECT_TRUE(platform::StartsAtLogin());
    // AutostartEntry gives an optional, compared here with the bytes read back.
    EXPECT_EQ(Read("config/autostart/lumidial.desktop"),
              platform::AutostartEntry(root_ + "/usr/bin/lumidial"));
    ASSERT_TRUE(platform::RemoveStartAtLogin());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(platform::StartsAtLogin());

    // Writing inside makes lumidial.desktop a folder holding a file: removing it fails and it
    // stays, and writing the entry over it fails too.
    Write("config/autostart/lumidial.desktop/inside", "a folder that cannot go");
    EXPECT_FALSE(platform::RemoveStartAtLogin());
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_FALSE(platform::WriteStartAtLogin(root_ + "/usr/bin/lumidial"));
}

// A home folder is the system's to make: with $HOME naming a folder that is
// not there, the entry is not written and nothing is made where it would lie,
// in portable use too.
TEST_F(InstalledTreeTest, StartAtLoginMakesNoHomeFolder)
{
    // The portable pass keeps the LMD.ini written for it, since nothing removes it.
    for (const bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable" : "installed");
        if (portable)
            Write("usr/bin/LMD.ini", "");
        // HOME names a folder that was never laid out, and XDG_CONFIG_HOME is given no value.
        const lmd::test::ScopedEnvironment environment(
            {{"HOME", QFile::encodeName(root_ + "/gone")}, {"XDG_CONFIG_HOME", std::nullopt}});
        EXPECT_FALSE(platform::WriteStartAtLogin(root_ + "/usr/bin/lumidial"));
        EXPECT_FALSE(QFileInfo::exists(root_ + "/gone"));
    }
}

// The Exec value keeps every path runnable as it is: quoted where the desktop
// entry rules reserve a character, '%' doubled, the value's '\' escaped.
TEST(AutostartTest, ExecTable)
{
    struct Case
    {
        QString executable;
        std::optional<QString> exec;
    };
    // "/a/100% sure" holds a space, so it is quoted, and its % is doubled as always.
    // "/a/$HOME/lumidial" gets a backslash before $, and that backslash is itself doubled when the
    // value is escaped, giving two in the text. The single backslash of "/a/back\\slash" becomes
    // four. A newline, a tab or an empty path gives no value.
    const Case cases[] = {
        {"/usr/bin/lumidial", "/usr/bin/lumidial"},
        {"/opt/時計/bin/lumidial", "/opt/時計/bin/lumidial"},
        {"/home/me/my clock/lumidial", "\"/home/me/my clock/lumidial\""},
        {"/a/100%/lumidial", "/a/100%%/lumidial"},
        {"/a/it's/lumidial", "\"/a/it's/lumidial\""},
        {"/a/$HOME/lumidial", "\"/a/\\\\$HOME/lumidial\""},
        {"/a/\"q\"/lumidial", "\"/a/\\\\\"q\\\\\"/lumidial\""},
        {"/a/back\\slash", "\"/a/back\\\\\\\\slash\""},
        {"/a/`cmd`", "\"/a/\\\\`cmd\\\\`\""},
        {"/a/100% sure", "\"/a/100%% sure\""},
        {"/a/new\nline", std::nullopt},
        {"/a/tab\there", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        EXPECT_EQ(platform::AutostartExec(c.executable), c.exec);
        const std::optional<QByteArray> entry = platform::AutostartEntry(c.executable);
        // An entry exists exactly when an Exec value does; ASSERT keeps the dereferences below
        // from running otherwise.
        ASSERT_EQ(entry.has_value(), c.exec.has_value());
        if (entry) {
            // The newlines on both sides make Exec= start its own line and end at that line's end.
            EXPECT_TRUE(entry->contains("\nExec=" + c.exec->toUtf8() + "\n"));
        }
    }
}

} // namespace
