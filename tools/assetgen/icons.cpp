// The program icon: the round clock, as the embedded "LMD_ICON_1" (window and
// notification area) at 16, 32 and 48 pixels, and as the desktop's application
// icon "lumidial" in the hicolor theme's sizes (icons/hicolor/<n>x<n>/apps,
// beside the data; installed under share/icons).
#include "tools/assetgen/art.h"
#include "tools/assetgen/assetgen.h"

namespace {

QImage RoundClockIcon(int size)
{
    QImage icon = assetgen::NewPicture(size, size);
    QPainter p(&icon);
    const qreal half = size / 2.0;
    assetgen::PaintRoundClock(p, QPointF(half, half), half - 0.5, QTime(10, 9, 36));
    p.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

LMD_ASSET_GENERATOR(icons)
{
    std::vector<QImage> sizes;
    for (const int size : {16, 32, 48})
        sizes.push_back(RoundClockIcon(size));
    out.Icon("LMD_ICON_1", sizes);

    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        out.DataImage(QStringLiteral("icons/hicolor/%1x%1/apps/lumidial.png").arg(size), RoundClockIcon(size));
}
