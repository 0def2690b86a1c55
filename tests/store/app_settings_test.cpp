/*
 * Tests the settings store: loading an LMD.ini into an AppSettings record, saving it back, the
 * colour and pair parsers, and the SettingsFile route that decides once per run whether a file may
 * be written. Each test gets a fresh temporary folder from the fixture and a recording desktop
 * whose pictures folder is kPictures, so the defaults that depend on it are fixed. Most tests
 * write text with WriteText, load it with Loaded, change fields and save with SaveAppSettings.
 * They then compare the saved bytes with ReadText, so that key order, comments and unknown
 * sections are checked as well as values.
 */
#include "platform/api/app_folders.h"
#include "platform/api/run_time_files.h"
#include "platform/desktop/desktop.h"
#include "store/app_settings.h"
#include "tests/support/permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The pictures folder the recording desktop reports; loading uses it as the default
// ImageFolderPath and in place of a stored folder that does not exist.
const QString kPictures = "/home/me/Pictures";

// Returns an empty array for a file that cannot be opened, so a missing file and an empty one read
// alike; callers that care also check existence.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid temporary folder no path below points anywhere, so the test stops here.
        ASSERT_TRUE(dir_.isValid());
        // Set before any load, because every load reads the pictures folder from the desktop.
        desktop_->picturesFolder = kPictures;
    }

    QString PathOf(const QString& name = "LMD.ini") const { return dir_.filePath(name); }

    void WriteText(const QByteArray& text, const QString& name = "LMD.ini") const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray ReadText(const QString& name = "LMD.ini") const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts from a default-constructed record; with no file at the path, what remains is the load
    // defaults checked in the second test.
    AppSettings Loaded(const QString& name = "LMD.ini") const
    {
        AppSettings settings;
        LoadAppSettings(settings, PathOf(name));
        return settings;
    }

    QTemporaryDir dir_;
    platform::ScopedRecordingDesktop desktop_;
};

// The exact bytes of a first save from defaults: sections in the order GENERAL, FRAME, MOJIBAN,
// EFFECT, ALARM, and no UseShaderMojiban key, which a save never adds.
QByteArray GoldenFile(const QByteArray& imageFolder)
{
    QByteArray text =
        "[GENERAL]\nStartX=0\nStartY=0\nStealth=0\nSplash=0\nTopMost=1\nZoom=100\nAlpha=255\n"
        "[FRAME]\nFrame=1\nFrameType=1\nExtFramePath=\nGradation=1\nExtTexture=\n"
        "[MOJIBAN]\nClockFace=0\nClockHands=1\nDate=0\nDigitalWatch=0\nDigiSec=0\nDotColorGroup=1\n"
        "DotMatrixOnColor=#00ff32\nDotMatrixOffColor=#00671e\nHandsColorKind=0\n"
        "HourColor=#ff0000\nMinColor=#00ff00\nSecondColor=#0000ff\n"
        "[EFFECT]\nEffectPtn0=0\nEffectPtn1=0\nEffectPtn2=0\nFilterColor=#ffffff\nFilterAlpha=127\n"
        "ImageFolderPath=" +
        imageFolder +
        "\nPlayInterval=10\nSearchSub=0\nExtShader=\n"
        "[ALARM]\n";
    // Nine alarm blocks, numbered 1 to 9, with six keys each in a fixed order.
    for (int n = 1; n <= 9; ++n) {
        const QByteArray k = QByteArray::number(n);
        text += "Enable" + k + "=0\nNotifyTiming" + k + "=0\nMonthDay" + k + "=00/00\nHourMin" + k +
                "=00:00\nBackColor" + k + "=#ffffff\nAlarmMsg" + k + "=\n";
    }
    return text;
}

TEST_F(AppSettingsTest, FreshRecordIsDefinedToTheLastField)
{
    // A default-constructed record is all zeros and empty strings; the values a user sees, such as
    // Zoom 100 or TopMost, come only from loading.
    const AppSettings fresh;
    EXPECT_EQ(fresh.StartX, 0);
    EXPECT_EQ(fresh.StartY, 0);
    EXPECT_TRUE(fresh.ExtFramePath.isEmpty());
    EXPECT_TRUE(fresh.ImageFolderPath.isEmpty());
    ASSERT_EQ(fresh.Alarms.size(), 9u);
    for (const AlarmSetting& a : fresh.Alarms) {
        EXPECT_FALSE(a.Enable);
        EXPECT_EQ(a.NotifyTiming + a.Month + a.Day + a.Hour + a.Minute, 0);
        EXPECT_EQ(a.BackColor, 0u);
        EXPECT_TRUE(a.AlarmMsg.isEmpty());
    }
    // The copy kept by the settings dialog is a deep, equal copy.
    AppSettings copy = fresh;
    copy.Alarms[3].AlarmMsg = "changed";
    // Only the copy changed, so the alarm list is not shared between copies.
    EXPECT_TRUE(fresh.Alarms[3].AlarmMsg.isEmpty());
}

TEST_F(AppSettingsTest, WithoutFileEveryFieldHasItsDefaultAndTheFirstSaveWritesTheGoldenFile)
{
    const AppSettings s = Loaded();
    EXPECT_FALSE(s.Stealth);
    EXPECT_FALSE(s.Splash);
    EXPECT_TRUE(s.TopMost);
    EXPECT_EQ(s.Zoom, 100);
    EXPECT_EQ(s.Alpha, 255);
    EXPECT_TRUE(s.Frame);
    EXPECT_EQ(s.FrameType, 1);
    EXPECT_TRUE(s.Gradation);
    EXPECT_TRUE(s.ClockHands);
    EXPECT_EQ(s.DotColorGroup, 1);
    // The golden text holds "#00ff32" (red 00, green ff, blue 32); the stored value keeps red in
    // the low byte, giving 0x32FF00.
    EXPECT_EQ(s.DotMatrixOnColor, 0x32FF00u);
    EXPECT_EQ(s.DotMatrixOffColor, 0x1E6700u);
    EXPECT_EQ(s.HourColor, 0x0000FFu);
    EXPECT_EQ(s.MinColor, 0x00FF00u);
    EXPECT_EQ(s.SecondColor, 0xFF0000u);
    EXPECT_TRUE(s.UseShaderMojiban);
    EXPECT_EQ(s.FilterColor, 0xFFFFFFu);
    EXPECT_EQ(s.FilterAlpha, 127);
    // No file means no stored folder, so the desktop's pictures folder is used.
    EXPECT_EQ(s.ImageFolderPath, kPictures);
    EXPECT_EQ(s.PlayInterval, 10);
    // Loading gives white alarm backgrounds, although a fresh record holds 0.
    for (const AlarmSetting& a : s.Alarms)
        EXPECT_EQ(a.BackColor, 0xFFFFFFu);

    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    EXPECT_EQ(ReadText(), GoldenFile(kPictures.toUtf8()));
}

TEST_F(AppSettingsTest, ParseColorTable)
{
    // Returned only when the text does not start with "#"; a "#" followed by no digits gives 0
    // instead.
    constexpr platform::COLORREF kDefault = 0x123456;
    struct Case
    {
        const char* text;
        platform::COLORREF expected;
    };
    // Text is #RRGGBB and the value is 0xBBGGRR. Shorter digit runs count as the leading digits:
    // "#0ff" stands for #0ff000 (red 0f, green f0), so 0x00F00F.
    const Case cases[] = {
        {"#00ff00", 0x00FF00},
        {"#ff0000", 0x0000FF},
        {"#0000ff", 0xFF0000},
        {"#f", 0xF0},
        {"#12", 0x12},
        {"#", 0},
        {"00ff00", kDefault},
        {"", kDefault},
        {" #00ff00", kDefault},
        {"#zzzzzz", 0},
        {"#00FF00", 0x00FF00},
        {"#0ff", 0x00F00F},
        {"# 00ff0", 0xF00F00}, // the blank is skipped: "00ff0" reads as 0xff0
        {"#0x00ff00", 0x00FF00},
        {"#-000001", 0xFFFFFF},
        {"#00ff00zz", 0x00FF00},
        {"#123456789", 0x896745}, // more than eight digits: the number wraps, its last six digits count
        {"#ffffffffffffffffffffffff", 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColor(QString::fromUtf8(c.text), kDefault), c.expected) << c.text;

    // Each value survives a format and a parse unchanged.
    for (const platform::COLORREF color : {0x000000u, 0x00FF00u, 0x0A0B0Cu, 0xFFFFFFu, 0x32FF00u})
        EXPECT_EQ(ParseColor(FormatColor(color), 0), color);
    EXPECT_EQ(FormatColor(0x00FF00), "#00ff00");
    EXPECT_EQ(FormatColor(0xFF0000FF), "#ff0000"); // the top byte is not part of the text
}

TEST_F(AppSettingsTest, ColoursLoadAndSaveBack)
{
    WriteText("[MOJIBAN]\nHourColor=#00ff00\nMinColor=#f\nSecondColor=00ff00\n"
              "DotMatrixOnColor=#zzzzzz\n");
    const AppSettings s = Loaded();
    EXPECT_EQ(s.HourColor, 0x00FF00u);
    EXPECT_EQ(s.MinColor, 0xF0u);
    EXPECT_EQ(s.SecondColor, 0xFF0000u); // no "#": the field's default
    EXPECT_EQ(s.DotMatrixOnColor, 0u);   // "#" without digits: black
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    const QByteArray saved = ReadText();
    EXPECT_TRUE(saved.contains("\nHourColor=#00ff00\n"));
    // "#f" was loaded as 0xF0 and always comes back as six digits.
    EXPECT_TRUE(saved.contains("\nMinColor=#f00000\n"));
    // "00ff00" had no "#", so the default 0xFF0000 is kept and written as "#0000ff".
    EXPECT_TRUE(saved.contains("\nSecondColor=#0000ff\n"));
}

TEST_F(AppSettingsTest, MonthDayAndHourMinSplit)
{
    struct Case
    {
        const char* text;
        QChar separator;
        int first, second;
    };
    // A missing second number gives 0, text after digits and leading blanks are skipped, a third
    // part is ignored, and an overflowing number stops at INT_MAX.
    const Case cases[] = {
        {"12/31", u'/', 12, 31}, {"5", u'/', 5, 0},     {"", u'/', 0, 0},
        {"/7", u'/', 0, 7},      {"1/2/3", u'/', 1, 2}, {" 3x/ 4y", u'/', 3, 4},
        {"7:5", u':', 7, 5},     {"ab:cd", u':', 0, 0}, {"-1:99999999999", u':', -1, INT_MAX},
    };
    for (const auto& c : cases) {
        const IntPair pair = SplitIntPair(QString::fromUtf8(c.text), c.separator);
        EXPECT_EQ(pair.first, c.first) << c.text;
        EXPECT_EQ(pair.second, c.second) << c.text;
    }

    WriteText("[ALARM]\nMonthDay1=12/31\nMonthDay2=5\nHourMin1=7:5\nHourMin2=23:59\n");
    const AppSettings s = Loaded();
    EXPECT_EQ(s.Alarms[0].Month, 12);
    EXPECT_EQ(s.Alarms[0].Day, 31);
    EXPECT_EQ(s.Alarms[1].Month, 5);
    EXPECT_EQ(s.Alarms[1].Day, 0);
    EXPECT_EQ(s.Alarms[0].Hour, 7);
    EXPECT_EQ(s.Alarms[0].Minute, 5);
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    const QByteArray saved = ReadText();
    // Saving pads each number to two digits: 7:5 becomes 07:05, and "5" becomes 05/00.
    EXPECT_TRUE(saved.contains("\nHourMin1=07:05\n"));
    EXPECT_TRUE(saved.contains("\nMonthDay2=05/00\n"));
    EXPECT_TRUE(saved.contains("\nHourMin2=23:59\n"));
}

TEST_F(AppSettingsTest, AlarmKeysRunFromOneToNine)
{
    // Keys past 9 are neither read nor written, and "enable1" shows that case in key names does
    // not matter.
    WriteText("[ALARM]\nEnable9=1\nAlarmMsg9=last\nEnable10=1\nAlarmMsg10=never\nenable1=1\n");
    const AppSettings s = Loaded();
    EXPECT_TRUE(s.Alarms[0].Enable); // key names are case-insensitive
    EXPECT_TRUE(s.Alarms[8].Enable);
    EXPECT_EQ(s.Alarms[8].AlarmMsg, "last");
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(s.Alarms[i].Enable);
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    // Enable10 is neither read nor written, and stays in the file.
    EXPECT_TRUE(ReadText().contains("\nEnable10=1\nAlarmMsg10=never\n"));
}

TEST_F(AppSettingsTest, HandWrittenLinesSurviveThreeSaves)
{
    // A comment line, a key the golden file lacks, and a section the program does not know.
    WriteText("; tuned by hand\n[MOJIBAN]\nUseShaderMojiban=0\nClockFace=2\n[MINE]\nAnything=goes\n");
    for (int round = 0; round < 3; ++round) {
        AppSettings s = Loaded();
        EXPECT_FALSE(s.UseShaderMojiban);
        EXPECT_EQ(s.ClockFace, 2);
        s.Zoom = 80 + round;
        ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    }
    const QByteArray saved = ReadText();
    EXPECT_TRUE(
        saved.startsWith("; tuned by hand\n[MOJIBAN]\nUseShaderMojiban=0\nClockFace=2\nClockHands=1\n"));
    // Sections missing from the file are appended after the user's own.
    EXPECT_TRUE(saved.contains("[MINE]\nAnything=goes\n[GENERAL]\n"));
    // Three saves never duplicate a key that was already present.
    EXPECT_EQ(saved.count("UseShaderMojiban"), 1);
    // The last round saved 80 + 2.
    EXPECT_EQ(Loaded().Zoom, 82);

    // Without the key the value is 1 on every start, and a save does not add it.
    WriteText("");
    AppSettings s = Loaded();
    EXPECT_TRUE(s.UseShaderMojiban);
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    EXPECT_FALSE(ReadText().contains("UseShaderMojiban"));
}

TEST_F(AppSettingsTest, NumbersAsTheProfileCallsReadThem)
{
    // Each value tests one reading rule for numbers.
    WriteText("[GENERAL]\nZoom=0\nAlpha=abc\nStartX=-120\nStartY= 45px\nTopMost=2\n");
    const AppSettings s = Loaded();
    EXPECT_EQ(s.Zoom, 0); // only an explicit 0 selects the screen-width rule
    // Text that is not a number reads as 0, not as the default 255.
    EXPECT_EQ(s.Alpha, 0);
    EXPECT_EQ(s.StartX, -120);
    // The leading blank is skipped and "px" is ignored.
    EXPECT_EQ(s.StartY, 45);
    // Any non-zero value is true.
    EXPECT_TRUE(s.TopMost);
}

TEST_F(AppSettingsTest, TestIniIsPreferredAndLmdIniStaysByteIdentical)
{
    // CRLF line ends and a comment, which would not survive a rewrite unchanged.
    const QByteArray original = "[GENERAL]\r\nZoom=150\r\n; mine\r\n";
    WriteText(original, "LMD.ini");
    const auto chooseIniPath = [this] {
        return platform::FindAppFolders({dir_.path(), QStringLiteral("/nonexistent"), {}, {}}).settingsFile;
    };
    EXPECT_EQ(chooseIniPath(), PathOf("LMD.ini"));
    // Once LMD_test.ini exists beside LMD.ini, it is chosen instead.
    WriteText("[GENERAL]\nZoom=70\n", "LMD_test.ini");
    const QString chosen = chooseIniPath();
    ASSERT_EQ(chosen, PathOf("LMD_test.ini"));

    AppSettings s;
    LoadAppSettings(s, chosen);
    EXPECT_EQ(s.Zoom, 70);
    s.Zoom = 90;
    ASSERT_TRUE(SaveAppSettings(s, chosen));
    // Only the chosen file is written, so LMD.ini keeps every byte, including its CRLFs.
    EXPECT_EQ(ReadText("LMD.ini"), original);
    EXPECT_TRUE(ReadText("LMD_test.ini").contains("Zoom=90\n"));
}

TEST_F(AppSettingsTest, MissingImageFolderIsReplacedForTheRunButKept)
{
    WriteText("[EFFECT]\nImageFolderPath=/media/usb-drive/photos\n");
    AppSettings s = Loaded();
    // The stored folder is missing, so the run uses the pictures folder.
    EXPECT_EQ(s.ImageFolderPath, kPictures); // the slideshow uses the pictures folder
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    // The user's folder is written back, not the one in use for the run.
    EXPECT_TRUE(ReadText().contains("\nImageFolderPath=/media/usb-drive/photos\n"));

    // Loading again from the saved file still knows the user's folder; once the
    // drive is there, it is used.
    QDir(dir_.path()).mkdir("photos");
    WriteText(("[EFFECT]\nImageFolderPath=" + dir_.filePath("photos") + "\n").toUtf8());
    s = Loaded();
    EXPECT_EQ(s.ImageFolderPath, dir_.filePath("photos"));
    // An existing folder is used directly, and nothing is held aside for the save.
    EXPECT_TRUE(s.StoredImageFolderPath.isEmpty());

    // A folder chosen during the run replaces the stored one.
    WriteText("[EFFECT]\nImageFolderPath=/media/usb-drive/photos\n");
    s = Loaded();
    s.ImageFolderPath = "/home/me/Wallpapers";
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    // A folder set during the run replaces the stored one.
    EXPECT_TRUE(ReadText().contains("\nImageFolderPath=/home/me/Wallpapers\n"));
}

TEST_F(AppSettingsTest, MultiLineAlarmMessageRoundTrips)
{
    AppSettings s = Loaded();
    // A line break and non-ASCII text, both of which must come back through the file.
    s.Alarms[2].AlarmMsg = "会議\n3階 A室";
    s.Alarms[2].Enable = true;
    ASSERT_TRUE(SaveAppSettings(s, PathOf()));
    const AppSettings back = Loaded();
    EXPECT_EQ(back.Alarms[2].AlarmMsg, "会議\n3階 A室");
    EXPECT_TRUE(back.Alarms[3].AlarmMsg.isEmpty());
    EXPECT_TRUE(back.Alarms[3].Enable == false && back.Alarms[2].Enable);
}

TEST_F(AppSettingsTest, FailedSaveReportsAndLeavesNothingBroken)
{
    // A folder at the file's path cannot be read or replaced.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("LMD.ini")); // not a file: cannot be read or replaced
    AppSettings s = Loaded();
    // The unreadable path still leaves the load defaults.
    EXPECT_EQ(s.Zoom, 100);
    EXPECT_FALSE(SaveAppSettings(s, PathOf()));
    // The failed save leaves the folder where it was.
    EXPECT_TRUE(QFileInfo(PathOf()).isDir());
}

// The settings file of a run: a file that cannot be read, or that has no place,
// leaves the defaults, and the run never writes it, not even once it could:
// a later save would put the defaults over what the user had.
TEST_F(AppSettingsTest, AFileTheRunCannotUseIsNeverWritten)
{
    const QByteArray mine = "[GENERAL]\nZoom=150\n; mine\n";
    // The folder does not exist yet, so the file's folder has to be made.
    const QString folder = dir_.filePath(QStringLiteral("config/lumidial"));
    const QString file = folder + "/LMD.ini";
    const auto chmod = [](const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    // Puts an empty file where the folder was, so making the folder fails with ENOTDIR.
    const auto folderInPlaceOfAFile = [&] {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
    };
    const auto folderBack = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
    };
    struct Case
    {
        const char* what;
        std::function<void()> arrange, undo;
        QString homeMissing;
        QStringList reasonHolds; // texts the reason holds
    };
    // Each arrange makes the file unusable for the load, and each undo restores it, so the save
    // that follows could succeed and must still write nothing.
    const Case cases[] = {
        {"a file without read permission",
         [&] { chmod(file, 0); },
         [&] { chmod(file, 0644); },
         {},
         {platform::SystemErrorText(EACCES)}},
        {"a folder without permissions",
         [&] { chmod(folder, 0); },
         [&] { chmod(folder, 0755); },
         {},
         {platform::SystemErrorText(EACCES)}},
        {"a file over the cap",
         [&] { ASSERT_TRUE(QFile::resize(file, 2 * 1024 * 1024)); },
         [&] { ASSERT_TRUE(QFile::resize(file, mine.size())); },
         {},
         {QString::number(platform::MaxFileBytes(platform::FileKind::Settings))}},
        {"a folder that cannot be made (a file in its place)",
         folderInPlaceOfAFile,
         folderBack,
         {},
         {folder, platform::SystemErrorText(ENOTDIR)}},
        {"the home folder is missing", {}, {}, QStringLiteral("no home"), {QStringLiteral("no home")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same folder and the user's text, because the end of the loop
        // removes config.
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(mine) == mine.size());
        }
        if (c.arrange)
            c.arrange();
        platform::AppFolders folders;
        folders.settingsFile = file;
        folders.homeMissing = c.homeMissing;
        AppSettings settings;
        // A value that is not a default, so the check below shows that the load replaced it.
        settings.Zoom = 7;
        SettingsFile settingsFile;
        {
            const lmd::test::PermissionsBind bind;
            settingsFile = LoadSettingsFile(settings, folders);
        }
        // The path is kept even when the file cannot be used.
        EXPECT_EQ(settingsFile.path, file);
        EXPECT_EQ(settings.Zoom, 100) << "the defaults";
        for (const QString& text : c.reasonHolds)
            EXPECT_TRUE(settingsFile.unusable.contains(text)) << settingsFile.unusable.toStdString();
        if (c.undo)
            c.undo(); // the file could be read and written now
        const bool existed = QFileInfo::exists(file);
        const QByteArray before = Bytes(file);
        settings.Zoom = 120;
        // The save returns the load's reason unchanged, even though the file is usable again by
        // now.
        EXPECT_EQ(SaveSettingsFile(settings, settingsFile), settingsFile.unusable);
        EXPECT_EQ(QFileInfo::exists(file), existed);
        // Existence and bytes are both checked, because Bytes reads a missing file as empty.
        EXPECT_EQ(Bytes(file), before);
        ASSERT_TRUE(QDir(dir_.filePath("config")).removeRecursively());
    }
}

// A file the run may use is saved, its folder made first; a save that fails
// says why and leaves the file as it was.
TEST_F(AppSettingsTest, ASaveThatFailsSaysWhy)
{
    // Neither the folder nor the file exists yet.
    const QString folder = dir_.filePath(QStringLiteral("config/lumidial"));
    platform::AppFolders folders;
    folders.settingsFile = folder + "/LMD.ini";
    AppSettings settings;
    const SettingsFile file = LoadSettingsFile(settings, folders);
    EXPECT_EQ(file.unusable, QString()) << "a missing file in a folder that can be made";
    // The first save makes the folder, then writes the file.
    EXPECT_EQ(SaveSettingsFile(settings, file), QString());
    const QByteArray saved = Bytes(folders.settingsFile);
    EXPECT_TRUE(saved.contains("Zoom=100\n"));

    settings.Zoom = 130;
    // The folder can be read but not written, so the save cannot put its new file there.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    QString why;
    {
        const lmd::test::PermissionsBind bind;
        why = SaveSettingsFile(settings, file);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(why.contains(platform::SystemErrorText(EACCES))) << why.toStdString();
    // The failed save leaves the earlier file unchanged.
    EXPECT_EQ(Bytes(folders.settingsFile), saved);

    // The folder gone and a file in its place: the save cannot make it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A file in place of the folder makes creating the folder fail with ENOTDIR; the reason names
    // the folder.
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
    why = SaveSettingsFile(settings, file);
    EXPECT_TRUE(why.contains(folder) && why.contains(platform::SystemErrorText(ENOTDIR)))
        << why.toStdString();
}

} // namespace
