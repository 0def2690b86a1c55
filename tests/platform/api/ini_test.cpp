/*
 * Tests the platform IniFile reader and writer, and its one-call wrappers, against a scratch
 * folder. Each test writes raw bytes into a file, opens an IniFile on it, reads or edits values,
 * saves, and compares the bytes left on disk. The fixture's QTemporaryDir gives every test its own
 * folder, and PathOf, WriteBytes and ReadBytes all resolve names inside it, defaulting to LMD.ini.
 * The cases cover Windows-style lookup and integer parsing, where edits land, escaping, CP932 and
 * UTF-8 detection line by line, and saves that must keep the old file, links and stray temporaries
 * as the tests expect.
 */
#include "platform/api/ini.h"
#include "platform/api/run_time_files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::IniFile;

// Each test gets a fresh temporary folder that is removed with the fixture, so files and links
// made by one test never reach another.
class IniTest : public ::testing::Test
{
protected:
    // An invalid folder would make every path below meaningless, so the test stops before it
    // starts.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The default is the file every test reads and saves; other names are for links, temporaries
    // and side files in the same folder.
    QString PathOf(const QString& name = "LMD.ini") const { return dir_.filePath(name); }

    void WriteBytes(const QByteArray& bytes, const QString& name = "LMD.ini") const
    {
        QFile file(PathOf(name));
        // ASSERT in a void helper only returns from the helper, not from the test, but a failed
        // open still marks the test failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile::write returns the number of bytes written, so a short write shows up as a
        // mismatch against the full size.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray ReadBytes(const QString& name = "LMD.ini") const
    {
        QFile file(PathOf(name));
        // A missing or unreadable file reads as empty bytes, so comparisons treat it like an empty
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(IniTest, LookupIsCaseInsensitiveAndTheFirstMatchCounts)
{
    // The file holds a line before any section, a repeated key, a line without '=', and a second
    // header for the same section in other case, so each lookup rule below is tested by one line.
    WriteBytes("; settings\n"
               "Orphan=before any section\n"
               "[General]\n"
               "  startx = 12  \n"
               "STARTX=99\n"
               "note without equals sign\n"
               "[general]\n"
               "Zoom=50\n"
               "[FRAME]\n"
               "Frame=0\n");
    const IniFile ini(PathOf());
    // "  startx = 12  " is found for StartX and read as 12 once blanks are trimmed; the later
    // STARTX=99 in the same section is never reached.
    EXPECT_EQ(ini.GetProfileInt(u"GENERAL", u"StartX", -1), 12);
    EXPECT_EQ(ini.GetProfileString(u"general", u"STARTX"), "12");
    EXPECT_EQ(ini.GetProfileInt(u"GENERAL", u"Zoom", 100), 100); // second [general] is not read
    EXPECT_EQ(ini.GetProfileInt(u"frame", u"frame", 1), 0);
    // Orphan sits before any header, so no section holds it and the default comes back.
    EXPECT_EQ(ini.GetProfileString(u"GENERAL", u"Orphan", "none"), "none");
    // A line without '=' defines no key, not even one named by its whole text.
    EXPECT_FALSE(ini.HasKey(u"GENERAL", u"note without equals sign"));
    EXPECT_EQ(ini.GetProfileString(u"MISSING", u"x", "dflt"), "dflt");
}

// The table pins the expected parse: leading blanks and a sign are accepted, digits are read up to
// the first non-digit, overflow clamps to INT_MAX or INT_MIN, and surrounding double quotes are
// stripped.
TEST_F(IniTest, GetProfileIntReadsLikeWindows)
{
    WriteBytes("[S]\nA=12\nB= -5\nC=+7\nD=abc\nE=\nF=99999999999\nG=7xyz\nH=-99999999999\nI=\"42\"\n");
    const IniFile ini(PathOf());
    struct Case
    {
        const char16_t* key;
        int expected;
    };
    // G=7xyz gives 7 because reading stops at 'x'. D=abc gives 0, not 33, because a value without
    // digits is 0. E= with nothing after it falls back to the default 33, like a missing key.
    const Case cases[] = {{u"A", 12},      {u"B", -5}, {u"C", 7},       {u"D", 0},  {u"E", 33},
                          {u"F", INT_MAX}, {u"G", 7},  {u"H", INT_MIN}, {u"I", 42}, {u"Missing", 33}};
    // The streamed key names the failing row, which the loop alone would not show.
    for (const auto& c : cases)
        EXPECT_EQ(ini.GetProfileInt(u"S", c.key, 33), c.expected) << QString::fromUtf16(c.key).toStdString();
}

TEST_F(IniTest, WritesReplaceInPlaceAndAppendWhereWindowsDoes)
{
    // The comments, the blank line and the empty section are placed so that each write shows where
    // a key lands: in place, after a section's last key line rather than after trailing blank or
    // comment lines, right after a bare header, or in a new section at the end.
    WriteBytes("; my clock\n"
               "[GENERAL]\n"
               "StartX = 10\n"
               "; position above\n"
               "StartY=20\n"
               "\n"
               "; frame settings follow\n"
               "[EMPTY]\n"
               "[FRAME]\n"
               "Frame=1\n");
    IniFile ini(PathOf());
    EXPECT_TRUE(ini.WriteProfileInt(u"general", u"startx", 5)); // the file's spelling of the key is kept
    EXPECT_TRUE(
        ini.WriteProfileInt(u"GENERAL", u"Zoom", 150)); // after the last key, before blank and comment
    EXPECT_TRUE(ini.WriteProfileString(u"EMPTY", u"First", "x"));   // right after the header
    EXPECT_TRUE(ini.WriteProfileString(u"ALARM", u"Enable1", "1")); // new section at the end
    EXPECT_TRUE(ini.WriteProfileString(u"ALARM", u"Enable2", "0"));
    // The expected bytes show the effect of all five writes together, since the file is checked
    // only after Save.
    ASSERT_TRUE(ini.Save());
    // StartX=5 shows that the blanks around '=' go when a line is rewritten, while the key keeps
    // the spelling it has in the file. ALARM is appended once, and both of its keys follow the
    // header in write order.
    EXPECT_EQ(ReadBytes(), "; my clock\n"
                           "[GENERAL]\n"
                           "StartX=5\n"
                           "; position above\n"
                           "StartY=20\n"
                           "Zoom=150\n"
                           "\n"
                           "; frame settings follow\n"
                           "[EMPTY]\n"
                           "First=x\n"
                           "[FRAME]\n"
                           "Frame=1\n"
                           "[ALARM]\n"
                           "Enable1=1\n"
                           "Enable2=0\n");
}

// Each name would parse back differently: ']' ends a header, '=' splits key from value, a line
// break starts a new line, and a leading ';' makes a comment. An empty section name cannot be
// written as a header at all.
TEST_F(IniTest, NamesTheFormatCannotHoldAreRefused)
{
    IniFile ini(PathOf());
    EXPECT_FALSE(ini.WriteProfileString(u"A]B", u"k", "v"));
    EXPECT_FALSE(ini.WriteProfileString(u"S", u"k=1", "v"));
    EXPECT_FALSE(ini.WriteProfileString(u"S", u"k\nX", "v"));
    EXPECT_FALSE(ini.WriteProfileString(u"S", u";k", "v"));
    EXPECT_FALSE(ini.WriteProfileString(u"", u"k", "v"));
    // Refused writes must not count as edits.
    EXPECT_FALSE(ini.IsModified());
}

TEST_F(IniTest, EveryTextRoundTripsAndPlainValuesStayPlain)
{
    // The list holds line breaks, outer blanks, quotes, backslash sequences, an empty text, '='
    // and ';' inside a value, and non-ASCII text; each must read back exactly.
    const QString values[] = {
        "line one\nline two",
        "crlf\r\nend",
        " leading blank",
        "trailing blank ",
        "\"quoted\"",
        "\"",
        "\\n is not a break here",
        "C:\\new\\dir",
        "",
        "a = b ; c",
        "日本語のメッセージ",
        "ends with backslash\\",
        "\"\\\"\n\\\r\"",
    };
    {
        // The block closes this IniFile before a fresh one reads the saved file, so the reads
        // below go through the bytes on disk and not through memory.
        IniFile ini(PathOf());
        for (int i = 0; i < std::ssize(values); ++i)
            ASSERT_TRUE(ini.WriteProfileString(u"ALARM", QStringLiteral("AlarmMsg%1").arg(i), values[i]));
        ASSERT_TRUE(ini.Save());
    }
    const IniFile ini(PathOf());
    for (int i = 0; i < std::ssize(values); ++i)
        EXPECT_EQ(ini.GetProfileString(u"ALARM", QStringLiteral("AlarmMsg%1").arg(i)), values[i]) << i;
    // The file holds one line per key, and ordinary values are not escaped.
    const QString text = QString::fromUtf8(ReadBytes());
    // One header line plus one line per value: a value holding a line break, LF or CRLF, must
    // still take a single line.
    EXPECT_EQ(text.count(u'\n'), 1 + std::ssize(values));
    // The backslashes in C:\new\dir stay plain characters in the file, so an unquoted value's "\n"
    // is not taken as a line break.
    EXPECT_TRUE(text.contains("AlarmMsg7=C:\\new\\dir\n"));
    // The line-break value is saved inside double quotes, with the break written as a backslash
    // followed by n.
    EXPECT_TRUE(text.contains("AlarmMsg0=\"line one\\nline two\"\n"));
}

// One text in CP932, the encoding the Windows program writes.
QByteArray Cp932(const QString& text)
{
    // Stateless keeps each call on its own, so encoding one text never depends on an earlier one.
    QStringEncoder cp932("CP932", QStringConverter::Flag::Stateless);
    const QByteArray bytes = cp932.encode(text);
    // A character CP932 lacks would set hasError and make the test data itself wrong, so it is
    // reported here.
    EXPECT_FALSE(cp932.hasError()) << text.toStdString();
    return bytes;
}

// "ﾃｽ" in CP932 is C3 BD, which is "ý" in UTF-8: the line is valid in both.
const QByteArray kKanaOrY = "\xC3\xBD";

// Each file is built so that the encoding chosen shows in how the shared C3 BD line reads: as ﾃｽ
// when that line is taken as CP932 and as ý when it is taken as UTF-8.
TEST_F(IniTest, EachLineIsReadInTheEncodingItAloneOrItsFileIsValidIn)
{
    struct Value
    {
        const char16_t* key; // in [ALARM]
        QString text;
    };
    struct Case
    {
        const char* name;
        QByteArray file; // holds "Zoom=80", which is changed to 90
        std::vector<Value> values;
    };
    const QString kana = QStringLiteral("ﾃｽ");
    const QString y = QStringLiteral("ý");
    // The cases expect that CP932 text anywhere, even in a comment, makes the shared line read as
    // kana. A file valid as UTF-8 reads as UTF-8 even when its bytes are valid CP932 too. A stray
    // byte in an otherwise UTF-8 file does not turn the other lines to CP932, and a UTF-8 mark
    // makes the shared line UTF-8 while a line that is only valid CP932 still decodes as CP932.
    const Case cases[] = {
        {"CP932 file with half-width kana and kanji",
         "; " + Cp932("時計の設定") + "\r\n[GENERAL]\r\nZoom=80\r\n[ALARM]\r\nAlarmMsg1=" + kKanaOrY +
             "\r\nAlarmMsg2=" + Cp932("会議") + "\r\nAlarmMsg3=" + Cp932("ｱｲｳ") + "\r\n",
         {{u"AlarmMsg1", kana}, {u"AlarmMsg2", "会議"}, {u"AlarmMsg3", "ｱｲｳ"}}},
        {"CP932 file whose kanji come last",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + kKanaOrY + "\n; " + Cp932("会議") + "\n",
         {{u"AlarmMsg1", kana}}},
        {"CP932 file with an NEC special and a user-defined character",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + kKanaOrY + "\nAlarmMsg2=\x87\x40\nAlarmMsg3=\xF0\x40\n",
         {{u"AlarmMsg1", kana}, {u"AlarmMsg2", "①"}, {u"AlarmMsg3", QString(QChar(0xE000))}}},
        {"UTF-8 file with ý and Japanese text",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + kKanaOrY + "\nAlarmMsg2=目覚まし\n",
         {{u"AlarmMsg1", y}, {u"AlarmMsg2", "目覚まし"}}},
        {"UTF-8 file with ý alone",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + kKanaOrY + "\n",
         {{u"AlarmMsg1", y}}},
        {"one UTF-8 Japanese value, valid CP932 too",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=ああ\n",
         {{u"AlarmMsg1", "ああ"}}},
        {"UTF-8 file with a stray byte that forms CP932",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=目覚まし\nAlarmMsg2=café\nAlarmMsg3=ああ\nNote=caf\xE9s\n",
         {{u"AlarmMsg1", "目覚まし"}, {u"AlarmMsg2", "café"}, {u"AlarmMsg3", "ああ"}}},
        {"UTF-8 file with a stray byte valid in neither",
         "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=ああ\nAlarmMsg2=" + kKanaOrY + "\nNote=caf\xE9 au lait\n",
         {{u"AlarmMsg1", "ああ"}, {u"AlarmMsg2", y}}},
        {"UTF-8 mark before CP932 text",
         "\xEF\xBB\xBF[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + kKanaOrY + "\nAlarmMsg2=" + Cp932("会議") +
             "\n",
         {{u"AlarmMsg1", y}, {u"AlarmMsg2", "会議"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.file);
        {
            // Scoped so that the IniFile is gone before the file is read back.
            IniFile ini(PathOf());
            for (const Value& v : c.values) {
                // Each value is checked as read from the file before it is written back, so a
                // wrong decoding fails here and not only in the byte comparison.
                EXPECT_EQ(ini.GetProfileString(u"ALARM", v.key), v.text)
                    << QString::fromUtf16(v.key).toStdString();
                // The settings store writes back every value it read.
                ASSERT_TRUE(ini.WriteProfileString(u"ALARM", v.key, ini.GetProfileString(u"ALARM", v.key)));
            }
            // Zoom gives the save one real change, so the file is rewritten and the comparison
            // below shows whether the untouched lines survive.
            ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
            ASSERT_TRUE(ini.Save());
        }
        // Only the Zoom line may differ, so writing back a decoded value must give its original
        // bytes in whichever encoding that line was read, with the file's own line ends.
        EXPECT_EQ(ReadBytes(), QByteArray(c.file).replace("Zoom=80", "Zoom=90"));
    }
}

TEST_F(IniTest, OnlyValidCp932DecidesTheFile)
{
    // Beside a line valid in both, one line invalid in UTF-8: when it is valid
    // CP932 the file is CP932, else nothing tells and the file is UTF-8.
    struct Case
    {
        const char* name;
        QByteArray bytes; // of the other line's value
        bool cp932;
    };
    // Each entry is the value of a second line beside the shared C3 BD line; true means its bytes
    // are valid CP932 and should make that line read as kana. The false rows expect a lone lead
    // byte, a lead byte followed by a blank or 0x7F, and codes outside the mapped ranges to be
    // rejected.
    const Case cases[] = {
        {"half-width katakana", "\xB1", true},
        {"the last half-width katakana", "\xDF", true},
        {"the first two-byte code", "\x81\x40", true},
        {"the last two-byte code", "\xFC\x4B", true},
        {"user-defined area", "\xF9\xFC", true},
        {"a cut-off UTF-8 sequence that is CP932", "\xE3\x81", true},
        {"0x80", "\x80", false},
        {"0xA0", "\xA0", false},
        {"0xFD", "\xFD", false},
        {"0xFF", "\xFF", false},
        {"an unassigned code", "\x85\x40", false},
        {"past the last code", "\xFC\x4C", false},
        {"a lead byte at the end", "\x81", false},
        {"a lead byte before a blank", "\x81 x", false},
        {"a trail byte 0x7F", "\x81\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Note line is the only one invalid as UTF-8, so its bytes alone decide how AlarmMsg1
        // reads.
        WriteBytes("[ALARM]\nAlarmMsg1=" + kKanaOrY + "\nNote=" + c.bytes + "\n");
        EXPECT_EQ(IniFile(PathOf()).GetProfileString(u"ALARM", u"AlarmMsg1"),
                  c.cp932 ? QStringLiteral("ﾃｽ") : QStringLiteral("ý"));
    }
}

TEST_F(IniTest, ValuesWrittenIntoACp932FileReadBackExactly)
{
    // Written lines are CP932 too; what CP932 cannot hold goes as \u escapes.
    const auto head = [](const QByteArray& zoom) {
        // The kanji comment keeps the file CP932 once AlarmMsg2's kanji line has been overwritten
        // with ASCII.
        return "; " + Cp932("時計の設定") + "\r\n[GENERAL]\r\nZoom=" + zoom +
               "\r\n[ALARM]\r\nAlarmMsg1=" + kKanaOrY + "\r\n";
    };
    struct Write
    {
        const char16_t* key; // in [ALARM]
        QString value;
        QByteArray line; // as saved, without its line end
    };
    const Write writes[] = {
        {u"AlarmMsg2", "Lunch", "AlarmMsg2=Lunch"}, // the kanji line goes; the comment still tells
        {u"AlarmMsg3", "ﾃｽ", "AlarmMsg3=" + kKanaOrY},
        {u"AlarmMsg4", "会議の時間です", "AlarmMsg4=" + Cp932("会議の時間です")},
        {u"AlarmMsg5", "ああ", "AlarmMsg5=\x82\xA0\x82\xA0"},
        {u"AlarmMsg6", "ý", "AlarmMsg6=\"\\u00FD\""},
        {u"AlarmMsg7", "😀", "AlarmMsg7=\"\\uD83D\\uDE00\""},
        {u"AlarmMsg8", "ý と 会議", "AlarmMsg8=\"\\u00FD " + Cp932("と 会議") + "\""},
        {u"AlarmMsg9", "〜 is no CP932, ～ is", "AlarmMsg9=\"\\u301C is no CP932, " + Cp932("～") + " is\""},
        {u"Path", "C:\\new\\u0041ý", "Path=\"C:\\\\new\\\\u0041\\u00FD\""},
        {u"Lone", QString(QChar(0xD800)), "Lone=\"\\uD800\""},
        // ICU writes U+F86F as 87 82, which reads as U+2116 (№).
        {u"OneWay", QString(QChar(0xF86F)), "OneWay=\"\\uF86F\""},
    };
    // The file starts as CP932 with Zoom=80 and a kanji AlarmMsg2 that the first write replaces in
    // place.
    WriteBytes(head("80") + "AlarmMsg2=" + Cp932("会議") + "\r\n");
    // The expected file is the same head with Zoom=90, followed by each written line in table
    // order, with the file's CRLF kept.
    QByteArray expected = head("90");
    for (const Write& w : writes)
        expected += w.line + "\r\n";
    {
        IniFile ini(PathOf());
        ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
        for (const Write& w : writes)
            ASSERT_TRUE(ini.WriteProfileString(u"ALARM", w.key, w.value));
        // Reads before Save must give each value as it was written, not its escaped or encoded
        // form.
        for (const Write& w : writes)
            EXPECT_EQ(ini.GetProfileString(u"ALARM", w.key), w.value)
                << QString::fromUtf16(w.key).toStdString();
        // A name CP932 cannot hold is refused: it could not read back.
        EXPECT_FALSE(ini.WriteProfileString(u"ALARM", u"Café", "x"));
        EXPECT_FALSE(ini.WriteProfileString(u"Café", u"Key", "x"));
        ASSERT_TRUE(ini.Save());
    }
    EXPECT_EQ(ReadBytes(), expected);
    // A fresh reader decides the encoding from the saved bytes alone.
    IniFile again(PathOf());
    EXPECT_EQ(again.GetProfileString(u"ALARM", u"AlarmMsg1"), "ﾃｽ");
    for (const Write& w : writes) {
        EXPECT_EQ(again.GetProfileString(u"ALARM", w.key), w.value)
            << QString::fromUtf16(w.key).toStdString();
        // Each value goes back unchanged, so none of these writes may count as a change.
        ASSERT_TRUE(again.WriteProfileString(u"ALARM", w.key, w.value));
    }
    EXPECT_FALSE(again.IsModified()); // every line holds its value already
}

// When the lines that decided the file's encoding are written over, the save is expected to add
// one encoding note so that the remaining lines still read the same. Where no other line would
// read differently, or where a UTF-8 mark already decides, no note is expected.
TEST_F(IniTest, AnEncodingNoteKeepsTheFileWhenTheLinesThatDecideItAreWrittenOver)
{
    struct Write
    {
        const char16_t* key; // in [ALARM]
        QString value;
    };
    struct Case
    {
        const char* name;
        QByteArray file;
        std::vector<Write> writes;
        QByteArray saved;
        const char16_t* key; // a line valid in both
        QString text;        // what it reads, before and after
    };
    // The notes' exact bytes are expected at the top of the saved file, in the file's own encoding
    // and with its own line end.
    const QByteArray cp932Note = Cp932("; 文字コード: Shift_JIS (CP932)");
    const QByteArray utf8Note = "; 文字コード: UTF-8";
    const QByteArray kanji = "[ALARM]\nAlarmMsg1=" + Cp932("会議") + "\n";
    // Once AlarmMsg1's Japanese text becomes ASCII, the expected output carries a UTF-8 note, and
    // café keeps reading as written.
    const QByteArray strayByte = "[ALARM]\nAlarmMsg1=目覚まし\nAlarmMsg2=café\nNote=caf\xE9s\n";
    const Case cases[] = {
        {"CP932: the kanji line becomes ASCII",
         "[ALARM]\r\nAlarmMsg1=" + Cp932("会議") + "\r\nAlarmMsg2=" + kKanaOrY + "\r\n",
         {{u"AlarmMsg1", "Lunch"}},
         cp932Note + "\r\n[ALARM]\r\nAlarmMsg1=Lunch\r\nAlarmMsg2=" + kKanaOrY + "\r\n",
         u"AlarmMsg2",
         "ﾃｽ"},
        {"CP932: kana written, the kanji line becomes ASCII",
         kanji,
         {{u"AlarmMsg1", "Lunch"}, {u"AlarmMsg2", "ﾃｽ"}},
         cp932Note + "\n[ALARM]\nAlarmMsg1=Lunch\nAlarmMsg2=" + kKanaOrY + "\n",
         u"AlarmMsg2",
         "ﾃｽ"},
        {"UTF-8 with a stray byte: the Japanese line becomes ASCII",
         strayByte,
         {{u"AlarmMsg1", "Wake up"}},
         utf8Note + "\n" + QByteArray(strayByte).replace("目覚まし", "Wake up"),
         u"AlarmMsg2",
         "café"},
        {"CP932: nothing else reads otherwise",
         kanji,
         {{u"AlarmMsg1", "Lunch"}},
         "[ALARM]\nAlarmMsg1=Lunch\n",
         u"AlarmMsg1",
         "Lunch"},
        {"UTF-8 with a mark, which decides",
         "\xEF\xBB\xBF" + strayByte,
         {{u"AlarmMsg1", "Wake up"}},
         "\xEF\xBB\xBF" + QByteArray(strayByte).replace("目覚まし", "Wake up"),
         u"AlarmMsg2",
         "café"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.file);
        {
            IniFile ini(PathOf());
            for (const Write& w : c.writes)
                ASSERT_TRUE(ini.WriteProfileString(u"ALARM", w.key, w.value));
            // Checked before Save, the file in memory already reads the shared line as it did on
            // load.
            EXPECT_EQ(ini.GetProfileString(u"ALARM", c.key), c.text);
            ASSERT_TRUE(ini.Save());
        }
        EXPECT_EQ(ReadBytes(), c.saved);
        // Saved again, the file keeps one note at most and reads the same.
        IniFile again(PathOf());
        EXPECT_EQ(again.GetProfileString(u"ALARM", c.key), c.text);
        // A second save must not add another note, which the count below checks.
        ASSERT_TRUE(again.WriteProfileInt(u"ALARM", u"Enable1", 1));
        ASSERT_TRUE(again.Save());
        EXPECT_EQ(IniFile(PathOf()).GetProfileString(u"ALARM", c.key), c.text);
        // The same note is counted in the resaved file and in the expected bytes, so zero must
        // stay zero and one must stay one.
        EXPECT_EQ(ReadBytes().count(c.saved.startsWith(cp932Note) ? cp932Note : utf8Note),
                  c.saved.count(c.saved.startsWith(cp932Note) ? cp932Note : utf8Note));
    }
}

// A UTF-16 file with a mark is decoded as a whole, and the save is expected in UTF-8 without a
// mark.
TEST_F(IniTest, Utf16FileIsReadWholeAndSavedAsUtf8)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    WriteBytes(utf16.encode(QStringLiteral("[ALARM]\nAlarmMsg1=ý\nAlarmMsg2=会議\n")));
    {
        IniFile ini(PathOf());
        EXPECT_EQ(ini.GetProfileString(u"ALARM", u"AlarmMsg1"), "ý");
        EXPECT_EQ(ini.GetProfileString(u"ALARM", u"AlarmMsg2"), "会議");
        ASSERT_TRUE(ini.WriteProfileInt(u"ALARM", u"Enable1", 1));
        ASSERT_TRUE(ini.Save());
    }
    // Enable1 forces the rewrite; the expected bytes are plain UTF-8, with no UTF-16 mark.
    EXPECT_EQ(ReadBytes(), "[ALARM]\nAlarmMsg1=ý\nAlarmMsg2=会議\nEnable1=1\n");
}

TEST_F(IniTest, OneStrayByteLeavesEveryOtherLineAsItWas)
{
    // A UTF-8 file with Japanese text, comments included, and one byte that is
    // no UTF-8 in a value written by hand.
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r\n")}) {
        SCOPED_TRACE(end == "\n" ? "LF" : "CRLF");
        const auto file = [&end](const QByteArray& zoom) {
            // The E9 byte sits in a key line with blanks around '='. Because the value written
            // back is the value read, the save must restore that line's exact bytes, blanks
            // included.
            return "; 目覚ましの設定" + end + "[GENERAL]" + end + "Zoom=" + zoom + end + "[ALARM]" + end +
                   "AlarmMsg1=目覚まし" + end + "AlarmMsg2 = caf\xE9 au lait" + end + "; 朝のメモ" + end;
        };
        WriteBytes(file("80"));
        {
            IniFile ini(PathOf());
            EXPECT_EQ(ini.GetProfileString(u"ALARM", u"AlarmMsg1"), "目覚まし");
            // The settings store writes back every value it read.
            for (const char16_t* key : {u"AlarmMsg1", u"AlarmMsg2"})
                ASSERT_TRUE(ini.WriteProfileString(u"ALARM", key, ini.GetProfileString(u"ALARM", key)));
            ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
            ASSERT_TRUE(ini.Save());
        }
        // Only the Zoom line may change, in both the LF and the CRLF runs.
        EXPECT_EQ(ReadBytes(), file("90"));
    }
}

// The mark stays in front of the first line after a save that rewrites the file.
TEST_F(IniTest, Utf8ByteOrderMarkIsKept)
{
    WriteBytes("\xEF\xBB\xBF[GENERAL]\nZoom=80\n");
    IniFile ini(PathOf());
    EXPECT_EQ(ini.GetProfileInt(u"GENERAL", u"Zoom", 0), 80);
    ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(), "\xEF\xBB\xBF[GENERAL]\nZoom=90\n");
}

TEST_F(IniTest, EverySectionSurvivesWhateverTheEncoding)
{
    // The first section is the one a byte-order mark sits against; a line with
    // an invalid UTF-8 byte later in the file goes to the CP932 reader.
    QStringEncoder sjis("Shift_JIS");
    // Shift_JIS is looked up by name among the installed codecs; without it the case text could
    // not be built.
    ASSERT_TRUE(sjis.isValid());
    const QByteArray japanese = sjis.encode(QStringLiteral("会議"));
    struct Case
    {
        const char* name;
        QByteArray bom;
        QByteArray message; // bytes of AlarmMsg1
        QString decoded;
    };
    const Case cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF", "\xE4\xBC\x9A\xE8\xAD\xB0", QStringLiteral("会議")},
        {"mark and Shift_JIS text", "\xEF\xBB\xBF", japanese, QStringLiteral("会議")},
        {"mark and one stray byte", "\xEF\xBB\xBF", "a\xFF", QStringLiteral("a\uF8F3")},
        {"Shift_JIS without a mark", "", japanese, QStringLiteral("会議")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.bom + "[GENERAL]\nZoom=80\n[ALARM]\nAlarmMsg1=" + c.message + "\n");
        {
            IniFile ini(PathOf());
            EXPECT_EQ(ini.GetProfileInt(u"GENERAL", u"Zoom", 0), 80);
            if (c.decoded != QStringLiteral("a\uF8F3")) { // what CP932 makes of 0xFF is the codec's choice
                EXPECT_EQ(ini.GetProfileString(u"ALARM", u"AlarmMsg1"), c.decoded);
            }
            ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
            ASSERT_TRUE(ini.Save());
        }
        const QByteArray saved = ReadBytes();
        // The mark must stay directly in front of the first header, not be doubled or moved.
        EXPECT_TRUE(saved.startsWith(c.bom + "[GENERAL]\nZoom=90\n[ALARM]\n")) << saved.toStdString();
        // A single [GENERAL] shows that the header next to the mark was recognised, rather than
        // taken as unknown text with a second section appended.
        EXPECT_EQ(saved.count("[GENERAL]"), 1);
        EXPECT_EQ(IniFile(PathOf()).GetProfileInt(u"GENERAL", u"Zoom", 0), 90);
    }
}

TEST_F(IniTest, FailedSaveKeepsTheOldFile)
{
    // A file-size limit makes every write beyond it fail (EFBIG), as a full disk
    // would, whoever runs the test.
    const QByteArray old = "[GENERAL]\nZoom=80\n";
    WriteBytes(old);
    IniFile ini(PathOf());
    // Each line is about 46 to 51 bytes ("Key199=" plus 40 x's and a line end), so 200 of them
    // come to several kilobytes, far past the 1024-byte limit.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(ini.WriteProfileString(u"GENERAL", QStringLiteral("Key%1").arg(i), QString(40, u'x')));

    // The limit lives only inside this lambda, so it is lifted before the checks and the retry
    // below.
    const bool saved1 = [&ini] {
        const lmd::test::FileSizeLimit limit(1024);
        return ini.Save();
    }();

    EXPECT_FALSE(saved1);
    // The failure text holds the system's text for EFBIG, as SystemErrorText gives it.
    EXPECT_TRUE(ini.Failure().contains(platform::SystemErrorText(EFBIG))) << ini.Failure().toStdString();
    EXPECT_EQ(ReadBytes(), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"LMD.ini"}); // no temporary left
    // Once there is room again the same edits are saved.
    EXPECT_TRUE(ini.Save());
    // A successful save clears the earlier failure text.
    EXPECT_EQ(ini.Failure(), QString());
    EXPECT_EQ(IniFile(PathOf()).GetProfileString(u"GENERAL", u"Key199"), QString(40, u'x'));
}

TEST_F(IniTest, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; FailedSaveKeepsTheOldFile covers the failure path";
    const QByteArray old = "[GENERAL]\nZoom=80\n";
    WriteBytes(old);
    IniFile ini(PathOf());
    ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 120));
    // Without write permission on the folder, nothing can be created or renamed inside it.
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(ini.Save());
    // The permissions are restored so that the temporary folder can be removed.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(), old);
}

// The one-call WriteProfileInt writes through the link to its target, and LMD.ini stays a link.
TEST_F(IniTest, SaveReplacesTheLinkedFileAndKeepsItsPermissions)
{
    WriteBytes("[GENERAL]\nZoom=80\n", "real.ini");
    ASSERT_TRUE(QFile::setPermissions(PathOf("real.ini"), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(PathOf("real.ini"), PathOf()));
    ASSERT_TRUE(platform::WriteProfileInt(PathOf(), u"GENERAL", u"Zoom", 90));
    EXPECT_TRUE(QFileInfo(PathOf()).isSymLink());
    EXPECT_EQ(ReadBytes("real.ini"), "[GENERAL]\nZoom=90\n");
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // ReadUser and WriteUser are masked out because Qt also reports them for files the current
    // user owns; what must match is owner read and write only.
    EXPECT_EQ(QFile::permissions(PathOf("real.ini")) & ~(QFile::ReadUser | QFile::WriteUser), owner);
}

TEST_F(IniTest, ChainsOfLinksStayAndTheFileAtTheirEndIsWritten)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    struct Link
    {
        const char* name;
        const char* target; // as written into the link (relative to its folder)
    };
    struct Case
    {
        const char* name;
        std::vector<Link> links;
        const char* file;    // the file at the end of the chain, "" for none
        QByteArray expected; // what it holds after the save
        bool saved;
    };
    const QByteArray before = "[GENERAL]\nZoom=80\n";
    const QByteArray after = "[GENERAL]\nZoom=90\n";
    // For a chain ending at a missing file, the save creates new.ini at the chain's end and the
    // read follows the links to it. A loop cannot be resolved, so its save is expected to fail.
    const Case cases[] = {
        {"LMD.ini -> a -> b", {{"LMD.ini", "a"}, {"a", "b"}}, "b", after, true},
        {"through a folder", {{"LMD.ini", "sub/a"}, {"sub/a", "../b"}}, "b", after, true},
        {"chain to a missing file", {{"LMD.ini", "a"}, {"a", "new.ini"}}, "", "[GENERAL]\nZoom=90\n", true},
        {"loop", {{"LMD.ini", "a"}, {"a", "LMD.ini"}}, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse these names, so each one starts with none of them present.
        for (const char* name : {"LMD.ini", "a", "b", "sub/a", "new.ini"})
            QFile::remove(PathOf(name));
        if (*c.file)
            WriteBytes(before, c.file);
        for (const Link& link : c.links)
            ASSERT_EQ(::symlink(link.target, QFile::encodeName(PathOf(link.name)).constData()), 0);

        IniFile ini(PathOf());
        ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 90));
        EXPECT_EQ(ini.Save(), c.saved);
        for (const Link& link : c.links)
            EXPECT_TRUE(QFileInfo(PathOf(link.name)).isSymLink()) << link.name;
        if (c.saved) {
            EXPECT_EQ(ReadBytes(), c.expected); // read through the chain
        }
        // Temporaries are named with a leading dot, the file's name and a suffix, so this pattern
        // catches any left beside the file or the chain's target.
        EXPECT_EQ(QDir(dir_.path()).entryList({".*.ini.*"}, QDir::Files | QDir::Hidden | QDir::System),
                  QStringList()); // no temporary left
    }
}

TEST_F(IniTest, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    WriteBytes("[GENERAL]\nZoom=80\n");
    // What killed saves leave: a temporary of LMD.ini (one written halfway); and
    // files that only look alike, which stay.
    for (const char* name : {".LMD.ini.a1B2c3", ".LMD.ini.Zz9yX8"})
        WriteBytes("[GENERAL]\nZo", name);
    // Each differs from the two names that are removed in its suffix, its base name or its leading
    // dot, and the test expects all of them to stay.
    const QStringList others = {".LMD.ini.bak", ".LMD.ini.toolong7", ".other.ini.a1B2c3", "LMD.ini.a1B2c3"};
    for (const QString& name : others)
        WriteBytes("keep", name);
    // A save of the same file still at work in another process holds its lock.
    WriteBytes("[GENERAL]\n", ".LMD.ini.Busy42");
    // An exclusive flock held here stands for a save still running in another process; the save
    // must leave this locked temporary alone.
    const int busy = ::open(QFile::encodeName(PathOf(".LMD.ini.Busy42")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(platform::WriteProfileInt(PathOf(), u"GENERAL", u"Zoom", 90));
    ::close(busy);

    // Both lists are sorted so that entryList's order plays no part in the comparison.
    QStringList expected = others + QStringList{"LMD.ini", ".LMD.ini.Busy42"};
    expected.sort();
    QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadBytes(), "[GENERAL]\nZoom=90\n");
}

TEST_F(IniTest, WhatIsNoRegularFileIsNeitherReadNorReplaced)
{
    const QByteArray settings = "[GENERAL]\nZoom=150\n";
    for (const lmd::test::HostileCase& hostile : lmd::test::kHostileFiles) {
        SCOPED_TRACE(hostile.name);
        // Each kind in the shared list puts something other than a regular file at LMD.ini.
        ASSERT_TRUE(
            lmd::test::PlaceHostileFile(PathOf(), hostile.kind, platform::FileKind::Settings, settings));
        struct stat before
        {
        };
        // lstat looks at the entry itself, not through a link, so an unchanged inode, mode and
        // size show that the entry was not replaced.
        ASSERT_EQ(::lstat(QFile::encodeName(PathOf()).constData(), &before), 0);
        IniFile ini(PathOf()); // returns at once, with nothing read
        EXPECT_EQ(ini.GetProfileInt(u"GENERAL", u"Zoom", 100), 100);
        const QString why = ini.Failure();
        EXPECT_FALSE(why.isEmpty());
        // The write is accepted in memory; only the save is refused.
        ASSERT_TRUE(ini.WriteProfileInt(u"GENERAL", u"Zoom", 120));
        EXPECT_FALSE(ini.Save());
        EXPECT_EQ(ini.Failure(), why) << "a refused save tells the read's reason";
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(PathOf()).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST_F(IniTest, SingleCallsAreDurableOnTheirOwn)
{
    EXPECT_EQ(platform::GetProfileInt(PathOf(), u"GENERAL", u"Zoom", 100), 100);
    EXPECT_FALSE(QFile::exists(PathOf())); // reading creates nothing
    ASSERT_TRUE(platform::WriteProfileInt(PathOf(), u"GENERAL", u"Zoom", 75));
    ASSERT_TRUE(platform::WriteProfileString(PathOf(), u"GENERAL", u"Title", "clock"));
    // Two separate calls each save, and the second appends to the section the first one created.
    EXPECT_EQ(ReadBytes(), "[GENERAL]\nZoom=75\nTitle=clock\n");
    EXPECT_EQ(platform::GetProfileString(PathOf(), u"general", u"title"), "clock");
}

} // namespace
