/*
 * Checks ReadRunTimeFile, which returns a FileRead for a path and a FileKind. The FileRead holds a
 * status, the bytes read and any system error. Only regular files are read, with links followed to
 * their targets, and each kind has a byte cap that a file may reach but not exceed.
 * ReadPictureFile decodes pictures by their content, and WhyNotRead turns a failed read into text
 * for the user. Each test works in its own temporary directory. The support helpers place hostile
 * files and handle permissions; of the hostile kinds, only OverLarge should give TooLarge, and
 * every other kind NotRegular.
 */
#include "platform/api/run_time_files.h"
#include "tests/support/hostile_files.h"
#include "tests/support/permissions.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::FileKind;
using platform::FileRead;
using platform::ReadRunTimeFile;

class RunTimeFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Uses EXPECT rather than ASSERT because this function returns a value. The QFile closes when
    // it goes out of scope, before the caller reads the path.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return Path(name);
    }

    QTemporaryDir dir_;
};

// The name of a status, for messages.
const char* Name(FileRead::Status status)
{
    switch (status) {
    case FileRead::Read:
        return "read";
    case FileRead::Missing:
        return "missing";
    case FileRead::NotRegular:
        return "not regular";
    case FileRead::TooLarge:
        return "too large";
    case FileRead::Unreadable:
        return "unreadable";
    }
    // Reached only for a status the switch does not list.
    return "?";
}

TEST_F(RunTimeFilesTest, OnlyRegularFilesAreReadLinksFollowed)
{
    Write("file.png", "bytes");
    Write("empty.txt", "");
    // The fifo is never opened for writing, so a reader that waited on it would hang the test. A
    // NotRegular result shows it was turned away.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.png")).constData(), 0600), 0); // nobody writes it
    ASSERT_TRUE(QFile::link(Path("file.png"), Path("link.png")));
    ASSERT_TRUE(QFile::link(Path("fifo.png"), Path("fifolink.png")));
    ASSERT_TRUE(QFile::link(Path("missing.png"), Path("dangling.png")));
    struct Case
    {
        QString path;
        FileRead::Status status;
        QByteArray bytes;
    };
    // A link is judged by its target: a link to a file is read, and a link to a fifo is
    // NotRegular. A dangling link, a path through a file and the empty path all count as Missing.
    // Directories and devices such as /dev/zero are NotRegular.
    const Case cases[] = {
        {Path("file.png"), FileRead::Read, "bytes"},      {Path("link.png"), FileRead::Read, "bytes"},
        {Path("empty.txt"), FileRead::Read, ""},          {Path("fifo.png"), FileRead::NotRegular, {}},
        {Path("fifolink.png"), FileRead::NotRegular, {}}, {dir_.path(), FileRead::NotRegular, {}},
        {"/dev/zero", FileRead::NotRegular, {}},          {"/dev/null", FileRead::NotRegular, {}},
        {Path("dangling.png"), FileRead::Missing, {}},    {Path("missing.png"), FileRead::Missing, {}},
        {Path("file.png/inside"), FileRead::Missing, {}}, {"", FileRead::Missing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FileRead read = ReadRunTimeFile(c.path, FileKind::Picture);
        // Compares status names rather than enum values, so that a failure message shows readable
        // statuses.
        EXPECT_STREQ(Name(read.status), Name(c.status));
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST_F(RunTimeFilesTest, NoKindReadsWhatMustNotBeRead)
{
    const QString path = Path("hostile");
    // Every kind is paired with every hostile file, and the same path is reused for each pair.
    for (const platform::FileLimit& limit : platform::kFileLimits) {
        for (const lmd::test::HostileCase& hostile : lmd::test::kHostileFiles) {
            SCOPED_TRACE(std::string(limit.name) + ", " + hostile.name);
            ASSERT_TRUE(lmd::test::PlaceHostileFile(path, hostile.kind, limit.kind, "content"));
            const FileRead read = ReadRunTimeFile(path, limit.kind);
            EXPECT_STREQ(Name(read.status),
                         Name(hostile.kind == lmd::test::HostileFile::OverLarge ? FileRead::TooLarge
                                                                                : FileRead::NotRegular));
            EXPECT_TRUE(read.bytes.isEmpty());
        }
    }
}

TEST_F(RunTimeFilesTest, AFileAtItsCapIsReadWhole)
{
    const qint64 cap = platform::MaxFileBytes(FileKind::ShaderSource);
    QFile file(Write("at_cap.frag", "void main() {}"));
    // resize pads the file with zero bytes up to exactly the cap. Reading it whole shows that a
    // file of cap bytes is still accepted.
    ASSERT_TRUE(file.resize(cap));
    const FileRead read = ReadRunTimeFile(file.fileName(), FileKind::ShaderSource);
    EXPECT_STREQ(Name(read.status), "read");
    EXPECT_EQ(read.bytes.size(), cap);
    EXPECT_TRUE(read.bytes.startsWith("void main() {}"));
}

TEST_F(RunTimeFilesTest, PicturesAreDecodedFromTheirContent)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    // The extension plays no part: a PNG named .jpg, or with no extension, still decodes. Text and
    // empty files give a null image.
    const Case cases[] = {
        {"picture.png", png, true}, {"misnamed.jpg", png, true}, // the content decides
        {"noname", png, true},      {"text.png", "not a picture", false}, {"empty.png", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage read = platform::ReadPictureFile(Write(c.name, c.bytes));
        ASSERT_EQ(!read.isNull(), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(read.size(), QSize(3, 2));
            EXPECT_EQ(read.pixel(2, 1), qRgb(10, 200, 30));
        }
    }
    for (const lmd::test::HostileCase& hostile : lmd::test::kHostileFiles) {
        SCOPED_TRACE(hostile.name);
        // Even a valid PNG, once placed as a hostile file, must come back as a null image.
        ASSERT_TRUE(lmd::test::PlaceHostileFile(Path("hostile.png"), hostile.kind, FileKind::Picture, png));
        EXPECT_TRUE(platform::ReadPictureFile(Path("hostile.png")).isNull());
    }
}

// Why a file was not read, for the user: the system's error where it gave one.
TEST_F(RunTimeFilesTest, WhyAFileWasNotReadIsTold)
{
    Write("closed.ini", "[GENERAL]\n");
    // Empty permissions leave the file unreadable to its owner, so opening it fails with EACCES.
    ASSERT_TRUE(QFile::setPermissions(Path("closed.ini"), {}));
    ASSERT_TRUE(lmd::test::PlaceHostileFile(Path("large.ini"), lmd::test::HostileFile::OverLarge,
                                            FileKind::Settings));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.ini")).constData(), 0600), 0);
    struct Case
    {
        QString path;
        FileRead::Status status;
        int error;
        bool told;
        QString reasonHolds;
    };
    // Files that were read or are missing get no reason. The too-large reason names the settings
    // cap, and the unreadable reason holds the system text for EACCES.
    const Case cases[] = {
        {Write("open.ini", "x"), FileRead::Read, 0, false, {}},
        {Path("missing.ini"), FileRead::Missing, 0, false, {}},
        {Path("closed.ini"), FileRead::Unreadable, EACCES, true, platform::SystemErrorText(EACCES)},
        {Path("large.ini"), FileRead::TooLarge, 0, true,
         QString::number(platform::MaxFileBytes(FileKind::Settings))},
        {Path("fifo.ini"), FileRead::NotRegular, 0, true, {}},
    };
    const lmd::test::PermissionsBind bind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FileRead read = ReadRunTimeFile(c.path, FileKind::Settings);
        EXPECT_STREQ(Name(read.status), Name(c.status));
        EXPECT_EQ(read.error, c.error);
        const QString why = platform::WhyNotRead(read, FileKind::Settings);
        EXPECT_EQ(!why.isEmpty(), c.told) << why.toStdString();
        // An empty reasonHolds is contained in every string, so for the rows without one only told
        // is checked.
        EXPECT_TRUE(why.contains(c.reasonHolds)) << why.toStdString();
    }
}

} // namespace
