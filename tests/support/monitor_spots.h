#pragma once
// Places to look at on the test display's monitors, whatever their layout:
// the middle of each monitor, across the edge between two monitors side by
// side, and across a monitor's top edge where no monitor shows the desktop
// above it; and windows painted with a pattern of the desktop's coordinates
// that cover a place on every monitor it meets (a window each, so that no
// window manager keeping windows on one monitor moves them).
#include "platform/x11/x11_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace lmd::test {

struct MonitorSpot
{
    QString name;
    QRect area;
};

// The spots of the given size on the display's monitors.
inline std::vector<MonitorSpot> MonitorSpots(QSize size)
{
    std::vector<MonitorSpot> spots;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const auto centredOn = [&size](QPoint centre) {
        return QRect(centre - QPoint(size.width() / 2, size.height() / 2), size);
    };
    for (const QScreen* a : screens) {
        const QString primary = a == QGuiApplication::primaryScreen() ? QStringLiteral(" (primary)") : QString();
        const QRect g = a->geometry();
        spots.push_back({QStringLiteral("the middle of %1%2").arg(a->name(), primary), centredOn(g.center())});
        for (const QScreen* b : screens) {
            const QRect h = b->geometry();
            const int top = std::max(g.top(), h.top());
            const int bottom = std::min(g.bottom(), h.bottom());
            if (g.right() + 1 == h.left() && bottom - top >= 2 * size.height())
                spots.push_back({QStringLiteral("across %1 and %2").arg(a->name(), b->name()),
                                 centredOn({h.left(), (top + bottom) / 2})});
        }
        if (g.top() > desktop.top())
            spots.push_back(
                {QStringLiteral("across the top of %1").arg(a->name()), centredOn({g.center().x(), g.top()})});
    }
    return spots;
}

// The part of the desktop that monitors show.
inline QRegion MonitorsShow()
{
    QRegion shown;
    for (const QScreen* screen : QGuiApplication::screens())
        shown += screen->geometry();
    return shown;
}

// A pattern of the desktop's coordinates, different in neighbouring pixels.
inline QRgb Marks(int x, int y)
{
    return qRgb((x * 11) & 0xFF, (y * 7) & 0xFF, 64 + ((x ^ y) & 0x7F));
}

// A frameless window that paints pattern(x, y) at each of its pixels, (x, y)
// being where the pixel stands on the desktop as the X server has it.
using MarkPattern = QRgb (*)(int x, int y);

class PatternWindow : public QWidget
{
public:
    PatternWindow(const QRect& rect, MarkPattern pattern)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), pattern_(pattern)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(rect);
    }

    void SetPattern(MarkPattern pattern)
    {
        pattern_ = pattern;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPoint at = platform::ScreenPlace(*this);
        QImage picture(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                picture.setPixel(x, y, pattern_(at.x() + x, at.y() + y));
        QPainter(this).drawImage(0, 0, picture);
    }

private:
    MarkPattern pattern_;
};

// MarkPattern windows, shown, that cover `area` on every monitor it meets (each
// within one monitor).
inline std::vector<std::unique_ptr<PatternWindow>> CoverOnEachMonitor(const QRect& area, MarkPattern pattern)
{
    std::vector<std::unique_ptr<PatternWindow>> windows;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect part = area & screen->geometry();
        if (part.isEmpty())
            continue;
        windows.push_back(std::make_unique<PatternWindow>(part, pattern));
        windows.back()->show();
    }
    return windows;
}

// How many pixels of the picture of `area` differ from the pattern where a
// monitor shows the desktop and from black elsewhere.
inline int PatternMismatches(const QImage& picture, const QRect& area, MarkPattern pattern)
{
    if (picture.size() != area.size())
        return area.width() * area.height();
    const QRegion shown = MonitorsShow();
    int count = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at = area.topLeft() + QPoint(x, y);
            const QRgb expected = shown.contains(at) ? pattern(at.x(), at.y()) : 0;
            count += ((picture.pixel(x, y) ^ expected) & 0xFFFFFF) != 0;
        }
    return count;
}

} // namespace lmd::test
