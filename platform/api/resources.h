#pragma once
// The program's embedded resources: bitmaps, icons, cursors and other data,
// drawn at build time by tools/assetgen and looked up here by the name or number
// the program uses ("SPLASH", "LMD_ICON_1", 150 ...). Bitmaps, icons and cursors
// have separate name spaces, as on Windows: bitmap 150 and icon 150 may both exist.
// A picture with text in it is drawn in each language (platform/api/language.h):
// under English the lookup takes NAME_EN where it exists, in place of NAME.
#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace platform {

// A resource name or number (a number is looked up as its decimal text).
class ResourceId
{
public:
    ResourceId(const char* name) : name_(QString::fromUtf8(name)) {}
    ResourceId(const QString& name) : name_(name) {}
    ResourceId(int number) : name_(QString::number(number)) {}
    const QString& Name() const { return name_; }

private:
    QString name_;
};

// A bitmap resource: Format_RGB32, or Format_ARGB32 when the picture has
// transparency. A null image when there is no such bitmap.
QImage LoadBitmap(const ResourceId& id);

// A bitmap for a window at the desktop's scale (platform/api/ui_scale.h): its size
// is the 96-dpi bitmap's size at the scale. The picture is the one
// tools/assetgen drew at that scale ("bitmap@150/NAME", "bitmap@200/NAME")
// when there is one, else the next larger drawing, else the 96-dpi bitmap,
// resampled smoothly. The same bitmap at 96 dpi. Each picture is made once and
// kept for the run (GUI thread only), so menus and dialogs may ask for it every
// time they open.
QImage LoadScaledBitmap(const ResourceId& id);

// The drawing that LoadScaledBitmap resamples, as tools/assetgen drew it: the
// one for the desktop's scale, else the next larger one, else the 96-dpi
// bitmap; for a window that must change a picture's pixels (replace its
// colours, say) before it is resampled to Scaled(LoadBitmap(id).size()). Not
// kept: call it once per picture.
QImage LoadBitmapDrawnForScale(const ResourceId& id);

// A bitmap with a transparent colour, for a window at the desktop's scale:
// Format_ARGB32, the 96-dpi bitmap's size at the scale, transparent (0) where
// the drawing has the key colour (its alpha ignored). The key is taken out of
// the drawing LoadScaledBitmap would resample, before it is resampled, so the
// picture's edges fade into transparency and never into the key colour. At 96
// dpi: the 96-dpi bitmap with its key pixels transparent. Made once and kept,
// as LoadScaledBitmap's pictures.
QImage LoadScaledKeyedBitmap(const ResourceId& id, QRgb key);

// An icon resource with all its sizes; a null icon when there is none.
QIcon LoadIcon(const ResourceId& id);

// A cursor resource with its hot spot; the fallback shape when there is none.
QCursor LoadCursor(const ResourceId& id, Qt::CursorShape fallback = Qt::ArrowCursor);

// Any other embedded data of a kind ("menu", "text" ...); empty when missing.
QByteArray LoadResource(const QString& kind, const ResourceId& id);

// The Qt resource path of a resource (":/bitmap/SPLASH"), for code that wants
// to hand it to a Qt reader itself.
QString ResourcePath(const QString& kind, const ResourceId& id);

} // namespace platform
