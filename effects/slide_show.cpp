/*
 * Draws the next picture of the image list onto the output, letterboxed over a copy of the source
 * and scaled to fit the layer's width or height while keeping its aspect; a missing list, an empty
 * path or an unreadable file leaves the output untouched.
 */
#include "effects/slide_show.h"

#include "effects/image_path_list.h"
#include "platform/api/run_time_files.h"
#include "platform/api/surface.h"

#include <QImage>

void CSlideShow::DrawNext(platform::Surface& output, const platform::Surface& source)
{
    if (m_pImageList == nullptr) {
        return;
    }
    const QString path = m_pImageList->GetNextPath();
    if (path.isEmpty()) {
        return;
    }
    platform::Surface picture;
    picture.Image() = platform::ReadPictureFile(path).convertToFormat(QImage::Format_RGB32);
    const int iw = picture.Width();
    const int ih = picture.Height();
    if (picture.IsNull() || iw <= 0 || ih <= 0) {
        return; // not a picture: the previous one stays
    }
    // Letterbox over the source, the picture's aspect kept on the square layer.
    output.BitBlt(0, 0, m_nWidth, m_nHeight, source, 0, 0);
    if (ih < iw) {
        // A wide picture fills the width and is centred vertically: for a 400x200 picture on a
        // 256x256 layer, dh = 200 / 400 * 256 = 128, drawn at y = 64.
        const int dh = static_cast<int>(static_cast<double>(ih) / iw * m_nHeight);
        output.StretchBlt(0, (m_nHeight - dh) / 2, m_nWidth, dh, picture, 0, 0, iw, ih);
    } else {
        const int dw = static_cast<int>(static_cast<double>(iw) / ih * m_nWidth);
        output.StretchBlt((m_nWidth - dw) / 2, 0, dw, m_nHeight, picture, 0, 0, iw, ih);
    }
}
