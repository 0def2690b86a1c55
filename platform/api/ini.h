#pragma once
// The profile store: one INI file read and written with the Windows profile
// calls' behaviour (GetProfileInt, GetProfileString, WriteProfileInt,
// WriteProfileString).
//
// File format
// - "[Section]" lines open sections; "Key=Value" lines hold values. Section and
//   key names compare case-insensitively; blanks around names and values are
//   ignored. Where a section or key appears twice, the first one counts.
// - Everything else (comments, blank lines, unknown sections and keys, lines
//   written by hand) is kept as it stands. A write replaces only the line of its
//   key ("Key=Value", keeping the file's spelling of the key), and only when the
//   value changes; a missing key is inserted after the last key line of its
//   section, a missing section is appended at the end of the file.
// - Encoding. A line is UTF-8 or CP932 (Windows Shift_JIS, what the Windows
//   program writes). A line valid in only one of them is read in it; a line
//   valid in neither is read as CP932, its bad bytes replaced. A line valid in
//   both (and not pure ASCII, which reads alike) follows the file's encoding:
//     UTF-8 when the file has a byte-order mark or a line valid only in UTF-8;
//     else CP932 when it has a line valid only in CP932;
//     else UTF-8.
//   So a file carried over from Windows reads as CP932 (half-width kana that
//   happen to form UTF-8 included), while one stray byte in a UTF-8 file (a
//   line valid only in CP932, or in neither) leaves every other line as it was:
//   the Windows program never writes a line valid only in UTF-8, and UTF-8
//   wins when both kinds are there. The one case this cannot tell: a UTF-8
//   file without a line valid only in UTF-8 whose stray byte forms valid CP932
//   reads its other non-ASCII lines as CP932.
//   Valid CP932: single bytes 00-7F and A1-DF, and assigned two-byte codes, a
//   lead byte 81-9F or E0-FC (F0-F9 user-defined) with a trail 40-7E or 80-FC.
// - Lines written go in the file's encoding, so a CP932 file stays CP932 (see
//   below for characters it cannot hold); a write whose section or key the
//   file's encoding cannot hold is refused. When the lines that decide the
//   file's encoding are written over (say its one kanji line becomes ASCII)
//   and a kept line valid in both would then read otherwise, the save first
//   puts an encoding note at the top of the file: a comment that only the
//   file's encoding reads. So every line reads back as it was read or written.
// - Saved with the file's line ending (CRLF or LF; LF for a new file), every
//   line the program did not change as the bytes it was read from. A UTF-8
//   byte-order mark is kept; a UTF-16 or UTF-32 mark makes the whole file that
//   encoding, saved as UTF-8 without a mark.
// - Values that a plain line cannot hold are written quoted: a value containing a
//   line break (CR or LF), starting or ending with a blank, starting and ending
//   with '"', or holding a character that the file's encoding cannot hold exactly
//   (CP932: an emoji or "ý"; either: a lone surrogate) is saved as "...", with
//   \\ for '\', \" for '"', \n for LF, \r for CR and \uXXXX (four hex digits)
//   for each UTF-16 unit of such a character. Reading strips one pair of enclosing
//   double quotes, as Windows does, and decodes those escapes inside them (any
//   other backslash stays as it is).
//   So every text reads back exactly as written; plain values (paths with '\'
//   included) are stored unchanged.
//
// Saving
// - Save() writes the whole file once, atomically (WriteFileAtomically below).
//   A failed save (full disk, read-only folder, file-size limit) leaves the old
//   file untouched and returns false.
// - A file that exists but cannot be read is never overwritten: Save() refuses.
//   The file is read as a run-time file (platform/api/run_time_files.h): a FIFO, a
//   device, a folder or a file over the settings' cap is not read (every Get
//   returns its default) and never replaced.
// - Failure() tells why the last read or save failed, for the user.
//
// An IniFile edits in memory: load, any number of Get/Write calls, one Save().
// The free functions at the end do a single durable call on their own.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {

enum class TextEncoding
{
    Utf8,
    Cp932
};

// Which encodings a line's bytes are valid in (see "Encoding" above).
enum class LineValidity
{
    Ascii, // valid in both, and reads alike in both
    Both,  // valid in both, and not ASCII: reads as the file's encoding
    Utf8Only,
    Cp932Only,
    Neither,
    Kinds // the number of the above
};

// One line of a text file, without its line end.
struct TextLine
{
    QString text;
    // The line's bytes when they are not its text in UTF-8 (a line read or
    // written as CP932); else empty.
    QByteArray bytes;
    LineValidity validity = LineValidity::Ascii;
};

class IniFile
{
public:
    // Reads the file now. A missing file reads as empty (every Get returns its
    // default) and is created by the first Save.
    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    // Reads the file again, dropping unsaved edits. False when it exists but
    // cannot be read.
    bool Reload();

    // Why the last Reload() or Save() failed, as a sentence for the user (the
    // system's error text in it where there is one); empty when it did not. A
    // save refused for a file that could not be read gives the read's reason.
    const QString& Failure() const { return failure_; }

    // The value as an int: empty or missing gives defaultValue; otherwise leading
    // blanks, a sign and decimal digits are read (crt::atoi: other text gives 0,
    // overflow saturates).
    int GetProfileInt(QStringView section, QStringView key, int defaultValue) const;
    // The value text, or defaultValue when the key is missing.
    QString GetProfileString(QStringView section, QStringView key, const QString& defaultValue = {}) const;
    bool HasKey(QStringView section, QStringView key) const;

    // In-memory writes (Save() stores them). WriteProfileInt writes decimal text.
    // False, with nothing changed, for a name the format cannot hold: an empty
    // name, a line break in it, ']' in a section or '=' in a key, or a name that
    // starts with ';' or '['.
    bool WriteProfileInt(QStringView section, QStringView key, int value);
    bool WriteProfileString(QStringView section, QStringView key, const QString& value);

    // Writes the file atomically (see above). True when there was nothing to save.
    bool Save();

    // The file as Save() would write it (decoded text, '\n' line ends).
    QString Text() const;

    bool IsModified() const { return modified_; }

private:
    // The file as blocks: the lines before the first section header, then one
    // block per header with the lines up to the next one. Each block indexes its
    // keys, so a lookup costs one hash probe instead of a scan of the file, and
    // inserting a key shifts only the lines of its own block.
    struct Block
    {
        QList<TextLine> lines;          // lines[0] is the header, except in the first block
        QHash<QString, qsizetype> keys; // case-folded key -> its first line in `lines`
        qsizetype lastKey = 0;          // last key line (the header when there is none)
    };
    void AppendLine(TextLine line);
    void Replace(TextLine& stored, TextLine line);
    void Tally(const TextLine& line, qsizetype change);
    std::optional<TextLine> MakeLine(QString text) const;
    TextEncoding EncodingByLines() const;
    void KeepEncoding();
    const Block* FindSection(QStringView section) const;
    std::optional<QString> RawValue(QStringView section, QStringView key) const;
    QByteArray Encode() const;

    QString path_;
    std::vector<Block> blocks_;
    QHash<QString, std::size_t> sections_; // case-folded section -> its first block
    // Lines of each validity: what the file's encoding is decided by.
    std::array<qsizetype, static_cast<std::size_t>(LineValidity::Kinds)> lineCounts_{};
    TextEncoding encoding_ = TextEncoding::Utf8; // as the file was read: lines are written in it
    bool readFailed_ = false;
    QString failure_;
    bool crlf_ = false;
    bool bom_ = false;
    bool modified_ = false;
};

// Single calls on a file, each complete on its own: a write reads the file,
// changes one key and saves atomically before it returns.
int GetProfileInt(const QString& path, QStringView section, QStringView key, int defaultValue);
QString GetProfileString(const QString& path, QStringView section, QStringView key,
                         const QString& defaultValue = {});
bool WriteProfileInt(const QString& path, QStringView section, QStringView key, int value);
bool WriteProfileString(const QString& path, QStringView section, QStringView key, const QString& value);

// Replaces the file's content atomically: a hidden temporary file beside it is
// written, checked and flushed to disk (fsync), given the old file's permissions,
// then renamed over the old file, and the folder is synced. On any failure (full
// disk, read-only folder, file-size limit) the temporary file is removed, the old
// file is left as it was and false is returned. A crash never leaves a truncated
// file; the temporary file a killed writer leaves behind is removed by the next
// save of the same file (a writer holds a lock on its temporary file, so one
// still being written is never taken for such a leftover).
// When the path is a symbolic link, or a chain of them, the file at the end of
// the chain is replaced and the links stay; a loop of links fails.
//
// A file-size limit (RLIMIT_FSIZE) sends SIGXFSZ, which ends a process that has
// not chosen to ignore it: a program that saves settings ignores SIGXFSZ.
bool WriteFileAtomically(const QString& path, const QByteArray& data);
// The same, with the system's error of a failure in error (cleared on success).
bool WriteFileAtomically(const QString& path, const QByteArray& data, std::error_code& error);

// A text file's lines, decoded as described above. A line is what comes before
// a line feed, without a carriage return at its end, and the text after the
// last line feed when there is any. bom tells whether the file began with a
// UTF-8 mark (which is no text); a UTF-16 or UTF-32 mark decodes the whole file.
std::vector<TextLine> DecodeTextLines(const QByteArray& data, bool& bom);

// The value encoding described above, for tests and tools.
QString EncodeIniValue(const QString& value, TextEncoding encoding = TextEncoding::Utf8);
QString DecodeIniValue(QStringView stored);

} // namespace platform
