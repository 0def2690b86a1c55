/*
 * Loads pictures from the data directory's assets folder and keeps each as a shared, premultiplied
 * ARGB image that draws through the current frame's painter. Drawing does nothing outside a frame,
 * when the core or its graphics are null. A one-point draw honours the core's draw-from-centre
 * flag itself. A sized draw of the image does not, so gaTexture shifts its rectangle before
 * passing it on. Copies of an image share one bitmap until allocate or load gives that copy a new
 * one.
 */
#include "demos/core/image.h"

#include "demos/core/core.h"
#include "platform/api/app_folders.h"
#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"

#include <QPainter>

namespace {

// Names longer than this many UTF-16 units are cut before the assets path is built.
constexpr int kMaxNameUnits = 255;

// The frame's painter, ready to draw pictures smoothly scaled; null outside a frame.
QPainter* ImagePainter()
{
    if (!currentCore || !currentGraphics)
        return nullptr;
    currentGraphics->setRenderHint(QPainter::SmoothPixmapTransform);
    return currentGraphics;
}

bool DrawsFromCenter()
{
    return currentCore && currentCore->drawFromCenter != 0;
}

// The picture of a file, as premultiplied ARGB; a null image for anything
// that is no readable picture.
QImage ReadPicture(const QString& path)
{
    return platform::ReadPictureFile(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

template <typename T> gaImage_<T>& gaImage_<T>::operator=(const gaImage_& other)
{
    // Only the pointer is copied, so a later setColor on either image changes both.
    m_bitmap = other.m_bitmap;
    width = other.width;
    height = other.height;
    return *this;
}

template <typename T> void gaImage_<T>::allocate(int width, int height)
{
    this->width = width;
    this->height = height;
    // A new image object is made, so copies taken earlier keep their old pixels.
    auto bitmap = std::make_shared<QImage>();
    // A zero or negative size keeps the null image while width and height keep the given numbers;
    // draw then skips it.
    if (width > 0 && height > 0) {
        *bitmap = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        bitmap->fill(Qt::transparent); // a failed allocation leaves a null image, drawn as nothing
    }
    m_bitmap = std::move(bitmap);
}

template <typename T> bool gaImage_<T>::load(const std::string& name)
{
    QString converted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    converted.truncate(kMaxNameUnits);
    // An unreadable or missing file yields a null image, so width and height become 0 while the
    // result is still true.
    m_bitmap = std::make_shared<QImage>(ReadPicture(platform::InDataDir(QStringLiteral("assets/") + converted)));
    width = m_bitmap->width();
    height = m_bitmap->height();
    return true;
}

template <typename T> void gaImage_<T>::draw(float x, float y) const
{
    QPainter* const painter = ImagePainter();
    if (!painter || m_bitmap->isNull())
        return;
    // With centring, a 40 by 20 image drawn at (100, 50) has its top-left at (80, 40).
    const QPointF corner = DrawsFromCenter() ? QPointF(static_cast<float>(x - width * 0.5), static_cast<float>(y - height * 0.5))
                                             : QPointF(x, y);
    painter->drawImage(corner, *m_bitmap);
}

template <typename T> void gaImage_<T>::draw(float x, float y, float w, float h) const
{
    QPainter* const painter = ImagePainter();
    if (!painter || m_bitmap->isNull())
        return;
    painter->drawImage(QRectF(x, y, w, h), *m_bitmap);
}

template <typename T> void gaImage_<T>::setColor(int x, int y, std::uint32_t argb)
{
    // Out-of-range points are ignored, as is every point of a null image; the colour is
    // premultiplied to match the bitmap's format.
    if (m_bitmap->valid(x, y))
        m_bitmap->setPixel(x, y, qPremultiply(argb));
}

template class gaImage_<unsigned char>;

void gaTexture::draw(float x, float y, float w, float h)
{
    // With centring, a 60 by 30 rectangle asked at (100, 100) is drawn from (70, 85).
    if (DrawsFromCenter())
        m_image.draw(x - w * 0.5f, y - h * 0.5f, w, h);
    else
        m_image.draw(x, y, w, h);
}

// The format is not used; the texture is always premultiplied ARGB.
void gaTexture::allocate(int width, int height, int /*format*/)
{
    m_image.allocate(width, height);
}
