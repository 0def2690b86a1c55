#include "platform/api/ini.h"

#include "platform/api/crt.h"
#include "platform/api/run_time_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

enum class LineKind
{
    Other,
    Section,
    Key
};

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QStringView name;
    QStringView value;
};

// Reads one line the way the profile calls see it: a section header, a key line
// (anything with '='), or a line that only travels along (comments, blanks,
// notes).
ParsedLine Classify(QStringView line)
{
    const QStringView text = line.trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        const QStringView name = end < 0 ? text.mid(1) : text.mid(1, end - 1);
        return {LineKind::Section, name.trimmed(), {}};
    }
    if (text.isEmpty() || text.startsWith(u';'))
        return {};
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return {};
    return {LineKind::Key, text.left(eq).trimmed(), text.mid(eq + 1).trimmed()};
}

bool HasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool ValidSection(QStringView name)
{
    const QStringView t = name.trimmed();
    return !t.isEmpty() && t == name && !HasLineBreak(name) && !name.contains(u']');
}

bool ValidKey(QStringView name)
{
    const QStringView t = name.trimmed();
    return !t.isEmpty() && t == name && !HasLineBreak(name) && !name.contains(u'=') &&
           !name.startsWith(u';') && !name.startsWith(u'[');
}

// The name as the index holds it: sections and keys compare case-insensitively.
QString Folded(QStringView name)
{
    return name.toString().toCaseFolded();
}

// Makes a rename in the folder durable.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // no progress, and no error said
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The characters a quoted value escapes, and the letter after the backslash.
struct Escape
{
    char16_t plain;
    char16_t letter;
};
constexpr Escape kEscapes[] = {{u'\\', u'\\'}, {u'"', u'"'}, {u'\n', u'n'}, {u'\r', u'r'}};

const Escape* FindEscape(char16_t c, char16_t Escape::*field)
{
    for (const Escape& e : kEscapes) {
        if (e.*field == c)
            return &e;
    }
    return nullptr;
}

// The UTF-16 unit that "\uXXXX" at the start of text stands for, if it starts so.
std::optional<char16_t> UnitEscape(QStringView text)
{
    if (text.size() < 6 || !text.startsWith(u"\\u"))
        return std::nullopt;
    const QByteArray digits = text.mid(2, 4).toLatin1(); // a character beyond Latin-1 becomes '?'
    std::uint16_t unit = 0;
    const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), unit, 16);
    if (error != std::errc{} || end != digits.cend())
        return std::nullopt;
    return unit;
}

QString UnitEscapeOf(QChar unit)
{
    return QStringLiteral("\\u") + QString::number(unit.unicode(), 16).toUpper().rightJustified(4, u'0');
}

// A new decoder for every piece of text: Qt keeps an ICU decoder's error flag
// set once it is raised, through resetState() too.
QStringDecoder Cp932Decoder()
{
    return QStringDecoder("CP932", QStringConverter::Flag::Stateless);
}

// A new encoder for every piece of text, for the same reason.
QStringEncoder Encoder(TextEncoding encoding)
{
    constexpr auto stateless = QStringConverter::Flag::Stateless;
    return encoding == TextEncoding::Utf8 ? QStringEncoder(QStringConverter::Utf8, stateless)
                                          : QStringEncoder("CP932", stateless);
}

// The text of bytes in the encoding, or nothing when they are no valid text in
// it. ICU's CP932 decoder takes exactly the bytes and codes that the contract
// calls valid CP932: it reports every other byte, a lead byte without its
// trail and every unassigned code. Without that decoder nothing is CP932.
std::optional<QString> Read(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return bytes.isValidUtf8() ? std::optional(QString::fromUtf8(bytes)) : std::nullopt;
    QStringDecoder decoder = Cp932Decoder();
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A line valid in neither encoding, read as CP932 with its bad bytes replaced.
QString ReadLossily(QByteArrayView bytes)
{
    QStringDecoder cp932 = Cp932Decoder();
    return cp932.isValid() ? QString(cp932.decode(bytes)) : QString::fromUtf8(bytes);
}

// The bytes of text in the encoding, when they read back as the same text.
std::optional<QByteArray> EncodeExactly(QStringView text, TextEncoding encoding)
{
    QStringEncoder encoder = Encoder(encoding);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    const std::optional<QString> back = Read(bytes, encoding);
    if (!back || *back != text)
        return std::nullopt;
    return bytes;
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One line as it reads on its own. A line valid in both encodings gets its
// UTF-8 reading here and its CP932 reading in cp932, for the caller to choose
// once the file's encoding is known.
TextLine ReadLine(QByteArrayView bytes, QString& cp932)
{
    if (IsAscii(bytes))
        return {QString::fromLatin1(bytes), {}, LineValidity::Ascii};
    std::optional<QString> asUtf8 = Read(bytes, TextEncoding::Utf8);
    std::optional<QString> asCp932 = Read(bytes, TextEncoding::Cp932);
    if (asUtf8 && asCp932) {
        cp932 = std::move(*asCp932);
        return {std::move(*asUtf8), {}, LineValidity::Both};
    }
    if (asUtf8)
        return {std::move(*asUtf8), {}, LineValidity::Utf8Only};
    if (asCp932)
        return {std::move(*asCp932), bytes.toByteArray(), LineValidity::Cp932Only};
    return {ReadLossily(bytes), bytes.toByteArray(), LineValidity::Neither};
}

// The encoding of a file, decided by its mark and by the lines that only one
// encoding reads (see the contract).
TextEncoding FileEncoding(bool bom, bool utf8OnlyLines, bool cp932OnlyLines)
{
    return bom || utf8OnlyLines || !cp932OnlyLines ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

// The comment that keeps a file's encoding when nothing else would: each is
// valid only in its own encoding.
QString EncodingNote(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("; 文字コード: UTF-8")
                                          : QStringLiteral("; 文字コード: Shift_JIS (CP932)");
}

} // namespace

std::vector<TextLine> DecodeTextLines(const QByteArray& bytes, bool& bom)
{
    bom = bytes.startsWith(kUtf8Bom);
    // The mark is no text: the CP932 reader must not see it either.
    QByteArray data = bom ? bytes.mid(3) : bytes;
    if (!bom) {
        if (const auto encoding = QStringConverter::encodingForData(data);
            encoding && *encoding != QStringConverter::Utf8) {
            QStringDecoder unicode(*encoding); // UTF-16 or UTF-32 with its mark
            data = QString(unicode(data)).toUtf8();
        }
    }
    std::vector<TextLine> lines;
    std::vector<std::pair<std::size_t, QString>> bothAsCp932; // the CP932 readings of lines valid in both
    bool utf8Only = false;
    bool cp932Only = false;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const qsizetype length = end - start - (end > start && data[end - 1] == '\r' ? 1 : 0);
        QString cp932;
        TextLine line = ReadLine(QByteArrayView(data.constData() + start, length), cp932);
        utf8Only = utf8Only || line.validity == LineValidity::Utf8Only;
        cp932Only = cp932Only || line.validity == LineValidity::Cp932Only;
        if (line.validity == LineValidity::Both)
            bothAsCp932.emplace_back(lines.size(), std::move(cp932));
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (FileEncoding(bom, utf8Only, cp932Only) == TextEncoding::Cp932) {
        for (auto& [index, text] : bothAsCp932) {
            TextLine& line = lines[index];
            line.bytes = line.text.toUtf8(); // the line's own bytes: valid UTF-8
            line.text = std::move(text);
        }
    }
    return lines;
}

QString EncodeIniValue(const QString& value, TextEncoding encoding)
{
    const bool held = EncodeExactly(value, encoding).has_value();
    const bool quoted = !held || HasLineBreak(value) ||
                        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())) ||
                        (value.size() >= 2 && value.front() == u'"' && value.back() == u'"');
    if (!quoted)
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    for (qsizetype i = 0; i < value.size();) {
        const bool pair = value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const QStringView c = QStringView(value).mid(i, pair ? 2 : 1);
        i += c.size();
        if (const Escape* e = FindEscape(c.front().unicode(), &Escape::plain)) {
            out += u'\\';
            out += QChar(e->letter);
        } else if (held || EncodeExactly(c, encoding)) {
            out += c;
        } else {
            for (const QChar unit : c)
                out += UnitEscapeOf(unit);
        }
    }
    out += u'"';
    return out;
}

QString DecodeIniValue(QStringView stored)
{
    if (stored.size() < 2 || stored.front() != u'"' || stored.back() != u'"')
        return stored.toString();
    const QStringView inner = stored.mid(1, stored.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const Escape* e = inner[i] == u'\\' && i + 1 < inner.size()
                              ? FindEscape(inner[i + 1].unicode(), &Escape::letter)
                              : nullptr;
        if (e) {
            out += QChar(e->plain);
            ++i;
        } else if (const std::optional<char16_t> unit = UnitEscape(inner.mid(i))) {
            out += QChar(*unit);
            i += 5;
        } else {
            out += inner[i]; // any other backslash stays as it is
        }
    }
    return out;
}

IniFile::IniFile(QString path) : path_(std::move(path))
{
    Reload();
}

bool IniFile::Reload()
{
    blocks_.assign(1, Block{});
    sections_.clear();
    lineCounts_ = {};
    encoding_ = TextEncoding::Utf8;
    crlf_ = false;
    bom_ = false;
    modified_ = false;
    // A link to a file not yet there reads as a missing file, which the save creates.
    const FileRead file = ReadRunTimeFile(path_, FileKind::Settings);
    readFailed_ = !file.Ok() && file.status != FileRead::Missing;
    failure_ = WhyNotRead(file, FileKind::Settings);
    if (!file.Ok())
        return !readFailed_;
    crlf_ = file.bytes.contains("\r\n");
    for (TextLine& line : DecodeTextLines(file.bytes, bom_))
        AppendLine(std::move(line));
    encoding_ = EncodingByLines();
    return true;
}

TextEncoding IniFile::EncodingByLines() const
{
    const auto any = [this](LineValidity validity) {
        return lineCounts_[static_cast<std::size_t>(validity)] > 0;
    };
    return FileEncoding(bom_, any(LineValidity::Utf8Only), any(LineValidity::Cp932Only));
}

void IniFile::Tally(const TextLine& line, qsizetype change)
{
    lineCounts_[static_cast<std::size_t>(line.validity)] += change;
}

// A line the program writes: in the file's encoding, or nothing when that
// cannot hold the text.
std::optional<TextLine> IniFile::MakeLine(QString text) const
{
    const std::optional<QByteArray> bytes = EncodeExactly(text, encoding_);
    if (!bytes)
        return std::nullopt;
    QString unused;
    TextLine line = ReadLine(*bytes, unused);
    line.text = std::move(text);
    line.bytes =
        encoding_ == TextEncoding::Cp932 && line.validity != LineValidity::Ascii ? *bytes : QByteArray();
    return line;
}

void IniFile::Replace(TextLine& stored, TextLine line)
{
    Tally(stored, -1);
    Tally(line, 1);
    stored = std::move(line);
}

// Lines valid in both encodings were read or written in encoding_. When the
// lines the file now holds would decide otherwise, the note at the top keeps it.
void IniFile::KeepEncoding()
{
    if (EncodingByLines() == encoding_ || lineCounts_[static_cast<std::size_t>(LineValidity::Both)] == 0)
        return;
    TextLine note = MakeLine(EncodingNote(encoding_)).value();
    Tally(note, 1);
    blocks_.front().lines.prepend(std::move(note));
}

void IniFile::AppendLine(TextLine line)
{
    Tally(line, 1);
    const ParsedLine parsed = Classify(line.text);
    if (parsed.kind == LineKind::Section) {
        const QString name = Folded(parsed.name);
        if (!sections_.contains(name)) // the first one counts
            sections_.insert(name, blocks_.size());
        blocks_.emplace_back();
    } else if (parsed.kind == LineKind::Key && blocks_.size() > 1) { // keys before any section are not read
        Block& block = blocks_.back();
        const QString name = Folded(parsed.name);
        if (!block.keys.contains(name)) // the first one counts
            block.keys.insert(name, block.lines.size());
        block.lastKey = block.lines.size();
    }
    blocks_.back().lines.append(std::move(line));
}

const IniFile::Block* IniFile::FindSection(QStringView section) const
{
    const auto it = sections_.constFind(Folded(section));
    return it == sections_.cend() ? nullptr : &blocks_[*it];
}

std::optional<QString> IniFile::RawValue(QStringView section, QStringView key) const
{
    const Block* block = FindSection(section);
    if (!block)
        return std::nullopt;
    const auto it = block->keys.constFind(Folded(key));
    if (it == block->keys.cend())
        return std::nullopt;
    return Classify(block->lines[*it].text).value.toString();
}

int IniFile::GetProfileInt(QStringView section, QStringView key, int defaultValue) const
{
    const auto value = RawValue(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    return crt::atoi(DecodeIniValue(*value));
}

QString IniFile::GetProfileString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const auto value = RawValue(section, key);
    return value ? DecodeIniValue(*value) : defaultValue;
}

bool IniFile::HasKey(QStringView section, QStringView key) const
{
    return RawValue(section, key).has_value();
}

bool IniFile::WriteProfileInt(QStringView section, QStringView key, int value)
{
    return WriteProfileString(section, key, QString::number(value));
}

bool IniFile::WriteProfileString(QStringView section, QStringView key, const QString& value)
{
    if (!ValidSection(section) || !ValidKey(key))
        return false;
    const QString encoded = EncodeIniValue(value, encoding_);
    if (!FindSection(section)) {
        std::optional<TextLine> header = MakeLine(u'[' + section.toString() + u']');
        std::optional<TextLine> line = MakeLine(key.toString() + u'=' + encoded);
        if (!header || !line)
            return false;
        AppendLine(std::move(*header));
        AppendLine(std::move(*line));
        modified_ = true;
        return true;
    }
    Block& block = blocks_[sections_.value(Folded(section))];
    const QString folded = Folded(key);
    if (const auto it = block.keys.constFind(folded); it != block.keys.cend()) {
        TextLine& stored = block.lines[*it];
        // A line whose value stays is kept as it stands, its bytes and blanks included.
        const ParsedLine parsed = Classify(stored.text);
        if (parsed.value != encoded) {
            std::optional<TextLine> line =
                MakeLine(parsed.name.toString() + u'=' + encoded); // the file's spelling
            if (!line)
                return false;
            Replace(stored, std::move(*line));
            modified_ = true;
        }
        return true;
    }
    std::optional<TextLine> line = MakeLine(key.toString() + u'=' + encoded);
    if (!line)
        return false;
    Tally(*line, 1);
    // After the section's last key: only lines without keys follow it, so no
    // indexed line moves.
    const qsizetype at = block.lastKey + 1;
    block.lines.insert(at, std::move(*line));
    block.keys.insert(folded, at);
    block.lastKey = at;
    modified_ = true;
    return true;
}

QString IniFile::Text() const
{
    QString text;
    for (const Block& block : blocks_) {
        for (const TextLine& line : block.lines) {
            text += line.text;
            text += u'\n';
        }
    }
    return text;
}

QByteArray IniFile::Encode() const
{
    const QByteArray end = crlf_ ? "\r\n" : "\n";
    QByteArray bytes = bom_ ? kUtf8Bom : "";
    for (const Block& block : blocks_) {
        for (const TextLine& line : block.lines) {
            bytes += line.bytes.isEmpty() ? line.text.toUtf8() : line.bytes;
            bytes += end;
        }
    }
    return bytes;
}

namespace {

// Enough for any sensible chain; the kernel's own limit is 40.
constexpr int kMaxLinkHops = 40;

// The file at the end of a chain of symbolic links (the path itself when it is
// no link), made absolute; empty for a loop or an over-long chain.
QString FinalTarget(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0;; ++hops) {
        const QByteArray name = QFile::encodeName(current);
        struct stat info
        {
        };
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current; // a file, or nothing yet: the save creates it
        if (hops == kMaxLinkHops)
            return {};
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length =
            ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length == target.size())
            return {};
        target.truncate(length);
        // A relative target is read from the link's own folder.
        current =
            QDir::cleanPath(QFileInfo(current).absoluteDir().absoluteFilePath(QFile::decodeName(target)));
    }
}

// Temporary files are the target's name with a leading dot and a six-letter tail.
QByteArray TemporaryPrefix(const QFileInfo& target)
{
    return "." + QFile::encodeName(target.fileName()) + ".";
}

bool IsTemporaryOf(const QByteArray& name, const QByteArray& prefix)
{
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary files that killed writers of the target left behind.
// A writer locks its temporary file for as long as it works on it, so a file
// that can be locked here has no writer any more.
void RemoveLeftoverTemporaries(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryOf(name, prefix))
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data)
{
    std::error_code unused;
    return WriteFileAtomically(path, data, unused);
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, std::error_code& error)
{
    error.clear();
    const auto fail = [&error](int number) {
        error = std::error_code(number, std::generic_category());
        return false;
    };
    // Replace the file the links point at, not the links.
    const QString target = FinalTarget(path);
    if (target.isEmpty())
        return fail(ELOOP);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray finalName = QFile::encodeName(target);
    const QByteArray prefix = TemporaryPrefix(targetInfo);
    RemoveLeftoverTemporaries(folder, prefix);
    QByteArray temporary = folder + "/" + prefix + "XXXXXX";

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat old
    {
    };
    const mode_t mode = ::stat(finalName.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const bool written =
        ::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    const bool renamed = written && ::rename(temporary.constData(), finalName.constData()) == 0;
    const int failure = renamed ? 0 : errno; // before the clean-up's calls change errno
    // Closing ends the lock, after the rename: until then the file is in use.
    // The data are on disk already (fsync), so the close cannot lose them.
    ::close(fd);
    if (!renamed) {
        ::unlink(temporary.constData());
        return fail(failure);
    }
    SyncFolder(folder);
    return true;
}

bool IniFile::Save()
{
    if (readFailed_)
        return false; // never replace a file whose content we could not see (failure_ says why)
    failure_.clear();
    if (!modified_)
        return true;
    KeepEncoding();
    if (std::error_code error; !WriteFileAtomically(path_, Encode(), error)) {
        failure_ = QCoreApplication::translate("IniFile", "ファイルに書き込めません (%1)。")
                       .arg(SystemErrorText(error.value()));
        return false;
    }
    modified_ = false;
    return true;
}

int GetProfileInt(const QString& path, QStringView section, QStringView key, int defaultValue)
{
    return IniFile(path).GetProfileInt(section, key, defaultValue);
}

QString GetProfileString(const QString& path, QStringView section, QStringView key,
                         const QString& defaultValue)
{
    return IniFile(path).GetProfileString(section, key, defaultValue);
}

bool WriteProfileInt(const QString& path, QStringView section, QStringView key, int value)
{
    IniFile file(path);
    return file.WriteProfileInt(section, key, value) && file.Save();
}

bool WriteProfileString(const QString& path, QStringView section, QStringView key, const QString& value)
{
    IniFile file(path);
    return file.WriteProfileString(section, key, value) && file.Save();
}

} // namespace platform
