/*
 * Path strings are kept in one form: FromData turns '\' into '/' and Normalize cleans the result
 * lexically, and Combine, InExeDir and RemoveFileName build on these two. ExeDir returns the
 * override when one is set and otherwise the application's folder. The override is read and
 * written under a mutex.
 */
#include "platform/api/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform::paths {
namespace {

QMutex g_mutex;
// Empty means no override. SetExeDirOverride stores its text through FromData, so an empty text
// clears it.
QString g_exeDirOverride;

bool HasDriveLetter(const QString& path)
{
    // Only an ASCII letter before ':' counts, so "C:x" is absolute and "é:x" is relative.
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

} // namespace

QString ExeDir()
{
    {
        // The lock is released before Qt is asked for the application folder.
        const QMutexLocker lock(&g_mutex);
        if (!g_exeDirOverride.isEmpty())
            return g_exeDirOverride;
    }
    return Normalize(QCoreApplication::applicationDirPath());
}

void SetExeDirOverride(const QString& dir)
{
    const QMutexLocker lock(&g_mutex);
    g_exeDirOverride = FromData(dir);
}

QString Normalize(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(path);
}

QString FromData(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    return Normalize(path);
}

bool IsRelative(const QString& path)
{
    if (path.isEmpty())
        return true;
    if (path[0] == u'/' || path[0] == u'\\')
        return false;
    return !HasDriveLetter(path);
}

bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString Combine(const QString& dir, const QString& name)
{
    const QString file = FromData(name);
    // Combine("a", "/b") gives "/b"; Combine("", "x\\y") gives "x/y"; Combine("a", "") gives "a".
    if (!IsRelative(file) || dir.isEmpty())
        return file;
    if (file.isEmpty())
        return FromData(dir);
    return FromData(dir + u'/' + file);
}

QString InExeDir(const QString& name)
{
    return Combine(ExeDir(), name);
}

QString RemoveFileName(const QString& path)
{
    const QString normal = FromData(path);
    const qsizetype slash = normal.lastIndexOf(u'/');
    // "c.txt" gives "" and "/c" gives "/".
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return normal.left(slash);
}

} // namespace platform::paths
