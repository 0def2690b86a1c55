/*
 * Builds and manages the XDG autostart desktop entry that starts the program at login.
 * AutostartExec turns the executable path into an Exec value, quoting and escaping it, and
 * AutostartEntry puts that value into the entry's text. WriteStartAtLogin writes the entry to the
 * autostart file, StartsAtLogin checks that the file exists, and RemoveStartAtLogin deletes it.
 */
#include "platform/desktop/autostart.h"

#include "platform/api/app_folders.h"
#include "platform/api/ini.h"
#include "platform/api/paths.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace platform {
namespace {

// Characters that make an Exec argument need quotes.
constexpr QStringView kReserved = u" \t\n\"'\\><~|&;$*?#`()";
// Characters that take a backslash inside the quotes.
constexpr QStringView kEscapedInQuotes = u"\"`$\\";

// Tab and newline count too, as does DEL.
bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

QString Quoted(const QString& argument)
{
    // Only '"', '`', '$' and '\' get a backslash here; the later escapes in AutostartExec then
    // double every backslash, these included.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (kEscapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace

std::optional<QString> AutostartExec(const QString& executable)
{
    // An empty path has nothing to run, so it gives no entry at all.
    if (executable.isEmpty() || HasControlCharacter(executable))
        return std::nullopt;
    const bool needsQuotes = std::any_of(executable.begin(), executable.end(),
                                         [](QChar c) { return kReserved.contains(c); });
    QString exec = needsQuotes ? Quoted(executable) : executable;
    // The field codes' '%', then the string value's own escape of '\'.
    exec.replace(u'%', QStringLiteral("%%"));
    // Runs after quoting, so "/x$y" becomes "/x\$y" in quotes and then "/x\\$y" in the file.
    exec.replace(u'\\', QStringLiteral("\\\\"));
    return exec;
}

std::optional<QByteArray> AutostartEntry(const QString& executable)
{
    const std::optional<QString> exec = AutostartExec(executable);
    if (!exec)
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumidial\n"
                          "Comment=Desktop clock\n"
                          "Comment[ja]=デスクトップ時計\n"
                          "Exec=%1\n"
                          "Icon=lumidial\n"
                          "Terminal=false\n"
                          "StartupNotify=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec)
        .toUtf8();
}

bool StartsAtLogin()
{
    return paths::Exists(CurrentAppFolders().autostartFile);
}

bool WriteStartAtLogin(const QString& executable)
{
    if (!WhyConfigHomeIsMissing(FolderEnvironment::OfProcess()).isEmpty())
        return false; // nothing is made in a home folder that is not there
    const QString file = CurrentAppFolders().autostartFile;
    const std::optional<QByteArray> entry = AutostartEntry(executable);
    // Short-circuits: with no entry the folder is never made and nothing is written.
    return entry && MakeFolderFor(file) && WriteFileAtomically(file, *entry);
}

bool RemoveStartAtLogin()
{
    const QString file = CurrentAppFolders().autostartFile;
    // The result of remove is not relied on; only the file's state afterwards decides the answer.
    QFile::remove(file);
    const QFileInfo left(file);
    // exists() follows a link, so a dangling link would look absent; isSymLink catches it.
    return !left.exists() && !left.isSymLink();
}

} // namespace platform
