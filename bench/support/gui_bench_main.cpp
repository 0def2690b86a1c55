// Entry point of the benchmark programs that need the display: one QApplication
// (xcb, no high-DPI scaling, the desktop's scale for the windows) and freeglut,
// as the clock has them, made before the first benchmark and torn down after
// the last.
#include "platform/api/gl.h"
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    const platform::QtStartEnvironment startEnvironment;
    QApplication app(argc, argv);
    startEnvironment.RestoreUsers();
    platform::InstallScaledStyle();
    platform::InitGlut(&argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
