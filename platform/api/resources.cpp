#include "platform/api/resources.h"

#include "platform/api/language.h"
#include "platform/api/ui_scale.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <cmath>
#include <map>

// The resource data lives in the static library lmd_resources; this call makes
// the linker keep it and registers it with Qt (once, before the first lookup).
static void RegisterEmbeddedResources()
{
    Q_INIT_RESOURCE(lmd_resources);
}

namespace platform {
namespace {

void EnsureRegistered()
{
    static const bool registered = (RegisterEmbeddedResources(), true);
    (void)registered;
}

// The name of a resource in the program's language: a picture with text in it
// is drawn in each language, the English drawing as NAME_EN beside NAME.
QString InLanguage(const QString& kind, const QString& name)
{
    if (CurrentLanguage() != Language::English)
        return name;
    const QString english = name + QStringLiteral("_EN");
    return QFile::exists(":/" + kind + '/' + english) ? english : name;
}

} // namespace

QString ResourcePath(const QString& kind, const ResourceId& id)
{
    EnsureRegistered();
    return ":/" + kind + '/' + InLanguage(kind, id.Name());
}

QImage LoadBitmap(const ResourceId& id)
{
    const QImage picture(ResourcePath("bitmap", id));
    if (picture.isNull())
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

namespace {

// The scales, in percent, at which tools/assetgen drew bitmaps ("bitmap@150").
std::map<int, QString> DrawnScales()
{
    EnsureRegistered();
    std::map<int, QString> scales;
    for (const QString& folder : QDir(QStringLiteral(":/")).entryList({"bitmap@*"}, QDir::Dirs)) {
        bool ok = false;
        const int percent = folder.mid(folder.indexOf('@') + 1).toInt(&ok);
        if (ok && percent > 100)
            scales[percent] = folder;
    }
    return scales;
}

// The drawing for a scale: the one at the scale or the next larger one, else
// the 96-dpi bitmap, as it was drawn (not yet resampled).
QImage DrawingForScale(const ResourceId& id, const QImage& plain, double scale)
{
    static const std::map<int, QString> drawn = DrawnScales();
    for (auto it = drawn.lower_bound(static_cast<int>(std::lround(scale * 100))); it != drawn.end(); ++it) {
        const QImage picture(ResourcePath(it->second, id));
        if (!picture.isNull())
            return picture.convertToFormat(plain.format());
    }
    return plain;
}

// A picture resampled smoothly to a size (itself when it has the size already).
QImage Resampled(const QImage& source, QSize size)
{
    return source.size() == size ? source
                                 : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture for a scale: the drawing for it resampled to the 96-dpi size at
// the scale.
QImage PictureAtScale(const ResourceId& id, double scale)
{
    const QImage plain = LoadBitmap(id);
    if (plain.isNull() || scale == 1.0)
        return plain;
    return Resampled(DrawingForScale(id, plain, scale), Scaled(plain.size()));
}

// A picture with the key colour's pixels transparent (0).
QImage Keyed(const QImage& picture, QRgb key)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                row[x] = 0;
    }
    return out;
}

// The keyed picture for a scale: keyed as drawn, then resampled with its
// transparency (premultiplied, so transparent pixels lend no colour).
QImage KeyedPictureAtScale(const ResourceId& id, QRgb key, double scale)
{
    const QImage plain = LoadBitmap(id);
    if (plain.isNull())
        return plain;
    if (scale == 1.0)
        return Keyed(plain, key);
    const QImage drawing = Keyed(DrawingForScale(id, plain, scale), key);
    return Resampled(drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied), Scaled(plain.size()))
        .convertToFormat(QImage::Format_ARGB32);
}

// Made once per picture and scale, and kept.
template <typename Make> QImage Kept(const QString& key, Make make)
{
    static QHash<QString, QImage> made;
    const auto it = made.constFind(key);
    if (it != made.cend())
        return *it;
    return *made.insert(key, make());
}

} // namespace

QImage LoadScaledBitmap(const ResourceId& id)
{
    const double scale = UiScale();
    return Kept(id.Name() + '@' + QString::number(scale), [&] { return PictureAtScale(id, scale); });
}

QImage LoadBitmapDrawnForScale(const ResourceId& id)
{
    const QImage plain = LoadBitmap(id);
    const double scale = UiScale();
    return plain.isNull() || scale == 1.0 ? plain : DrawingForScale(id, plain, scale);
}

QImage LoadScaledKeyedBitmap(const ResourceId& id, QRgb key)
{
    const double scale = UiScale();
    return Kept(id.Name() + '@' + QString::number(scale) + '#' + QString::number(key & 0xFFFFFF, 16),
                [&] { return KeyedPictureAtScale(id, key, scale); });
}

QIcon LoadIcon(const ResourceId& id)
{
    QIcon icon;
    const QDir sizes(ResourcePath("icon", id));
    for (const QString& size : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(size));
    return icon;
}

QCursor LoadCursor(const ResourceId& id, Qt::CursorShape fallback)
{
    const QImage picture(ResourcePath("cursor", id));
    if (picture.isNull())
        return QCursor(fallback);
    const QStringList spot = picture.text("HotSpot").split(',');
    bool okX = false;
    bool okY = false;
    const int x = spot.size() == 2 ? spot[0].toInt(&okX) : 0;
    const int y = spot.size() == 2 ? spot[1].toInt(&okY) : 0;
    if (!okX || !okY)
        return QCursor(QPixmap::fromImage(picture)); // hot spot in the middle
    return QCursor(QPixmap::fromImage(picture), x, y);
}

QByteArray LoadResource(const QString& kind, const ResourceId& id)
{
    QFile file(ResourcePath(kind, id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace platform
