/*
 * Turns pictures into window shapes. OnKey flattens an alpha picture onto a key colour, and
 * CreateRegion collects each row's runs of non-key pixels. Both compare colours with alpha forced
 * to 0xFF, so OnKey's key is exactly what CreateRegion skips.
 */
#include "rss/contour_bitmap.h"

CContourBitmap CContourBitmap::OnKey(const QImage& transparent, QRgb key)
{
    const QRgb opaqueKey = key | 0xFF000000u;
    QImage picture = transparent.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb opaque = row[x] | 0xFF000000u;
            // A kept pixel equal to the key has its lowest blue bit flipped, so it stays in the
            // shape: key 0x00FF00 gives 0xFF00FF01.
            if (qAlpha(row[x]) < 128)
                row[x] = opaqueKey;
            else
                row[x] = opaque == opaqueKey ? opaque ^ 1 : opaque;
        }
    }
    return CContourBitmap(picture.convertToFormat(QImage::Format_RGB32));
}

QRegion CContourBitmap::CreateRegion(QRgb transparent) const
{
    // Row by row, the runs of other colours make up the shape (the same region
    // as the rectangle with the transparent runs removed, built in fewer steps).
    QRegion region;
    const QImage picture = m_picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int x = 0;
        while (x < picture.width()) {
            while (x < picture.width() && row[x] == key)
                ++x;
            const int start = x;
            while (x < picture.width() && row[x] != key)
                ++x;
            // A row ending in key pixels leaves an empty last run, which adds nothing.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}
