// Benchmark of a look at the desktop behind a window, as the clock makes one
// whenever the windows under it change: the window gives up its pixels, the
// screen is watched until they have left and the area has settled, and the
// window takes them back. Run it on a desktop with a compositing manager
// (scripts/lib/with-desktop xcompmgr ...) and without one to compare.
#include "platform/desktop/screen_capture.h"
#include "platform/x11/window_region.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// A frameless window of one colour.
std::unique_ptr<QWidget> PlainWindow(const QRect& rect, QColor colour)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setGeometry(rect);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    return window;
}

// Runs the event loop until the screen's pixel at the point has the colour.
void WaitForScreenColour(QPoint at, QColor colour)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QImage pixel = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
        if ((pixel.pixel(0, 0) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF))
            return;
    }
}

// BM_CaptureBehind/side:<side>/black:<0|1>: one look behind a round window
// side pixels wide, over a plain window of a colour, or black (a black
// wallpaper, a dark terminal), until the picture is there. Between looks
// (untimed) the window shows again on the screen.
void BM_CaptureBehind(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const bool black = state.range(1) != 0;
    const QRect rect(200, 200, side, side);
    const QColor colour(255, 0, 255);
    const std::unique_ptr<QWidget> desktop =
        PlainWindow(rect.adjusted(-50, -50, 50, 50), black ? QColor(0, 0, 0) : QColor(40, 80, 120));
    desktop->show();
    const std::unique_ptr<QWidget> window = PlainWindow(rect, colour);
    platform::SetWindowRgn(*window, QRegion(0, 0, side, side, QRegion::Ellipse));
    window->show();
    const QPoint middle = rect.center();
    for (auto _ : state) {
        state.PauseTiming();
        WaitForScreenColour(middle, colour);
        state.ResumeTiming();
        if (!platform::CaptureBehind(*window, rect)) {
            state.SkipWithError("the window's pixels did not leave the screen");
            break;
        }
    }
    state.SetLabel(std::to_string(side) + " px round window over " + (black ? "black" : "a colour"));
}
BENCHMARK(BM_CaptureBehind)
    ->ArgsProduct({{130, 240, 600}, {0, 1}})
    ->ArgNames({"side", "black"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
