// kivotel-bench: what one redraw costs, measured against the cost of merely
// writing the raster, and the viewer's resident memory over many angle steps.
//
// Raster figures use a view that is never shown, as kivotel-render does, so
// the repaint that closes DrawSurface does nothing there; the step and the
// repaint use the two windows created as the program creates them, on Qt's
// offscreen platform. Each figure is shown as the median and as the best of
// its repetitions, and the ratios at the end come from the same run.
#include "panel/ControlPanel.h"
#include "tests/Headless.h"
#include "platform/Application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TDraw3D* Shown = nullptr;  // the view window, created as the program does
TDraw3D* Hidden = nullptr; // a view never shown: the raster work alone

// The raster as the renderer sets it up, with the start-up world window and
// the patch's table.
void UseHidden(double X1 = -300, double X2 = 300, double Y1 = -300)
{
    Draw3D = Hidden;
    Hidden->X1 = X1;
    Hidden->X2 = X2;
    Hidden->Y1 = Y1;
    FillCoefficients();
    Hidden->FillImage(255, 255, 255);
}

// ---- Raster work ----

void BM_Floor_MemsetRows(benchmark::State& State)
{
    UseHidden();
    TBitmap& Bitmap = Hidden->Image->Bitmap;
    std::vector<std::uint8_t*> Rows;
    for (int Row = 0; Row < Bitmap.Height(); ++Row)
        Rows.push_back(Bitmap.ScanLine(Row));
    const std::size_t Bytes = 3 * std::size_t(Bitmap.Width());
    for (auto _ : State) {
        for (std::uint8_t* Row : Rows)
            std::memset(Row, 255, Bytes);
        benchmark::ClobberMemory();
    }
}

void BM_FillImage(benchmark::State& State)
{
    UseHidden();
    for (auto _ : State) {
        Hidden->FillImage(255, 255, 255);
        benchmark::ClobberMemory();
    }
}

void BM_DrawSurface_StartUpView(benchmark::State& State)
{
    UseHidden();
    for (auto _ : State) {
        TControl_Panel::DrawSurface(20, 30);
        benchmark::ClobberMemory();
    }
}

// A small world window: most of the net and the tangents lie off the raster.
void BM_DrawSurface_CurvesLeaveRaster(benchmark::State& State)
{
    UseHidden(-60, 60, -60);
    for (auto _ : State) {
        TControl_Panel::DrawSurface(20, 30);
        benchmark::ClobberMemory();
    }
}

void BM_FullRedraw(benchmark::State& State)
{
    UseHidden();
    for (auto _ : State) {
        Hidden->FillImage(255, 255, 255);
        TControl_Panel::DrawSurface(20, 30);
        benchmark::ClobberMemory();
    }
}

void BM_SurfacePoint(benchmark::State& State)
{
    FillCoefficients();
    TPoint3D P;
    double u = 0.25, v = 0.75;
    for (auto _ : State) {
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(v);
        SurfacePoint(u, v, P);
        benchmark::DoNotOptimize(P);
    }
}

void BM_PixelLine_LongDiagonal(benchmark::State& State)
{
    UseHidden();
    for (auto _ : State) {
        Hidden->PixelLine({0, 0}, {499, 504}, 0, 0, 200);
        benchmark::ClobberMemory();
    }
}

// One curve of the net as a polyline of 21 points, copied on entry.
void BM_Polyline3D_21Points(benchmark::State& State)
{
    UseHidden();
    Hidden->SetWindow(-300, 300, -300, 306);
    Hidden->SetAxonometry(20, 30);
    for (int k = 0; k < 21; ++k)
        SurfacePoint(0.5, 0.05 * k, Hidden->PolyPoints[k]);
    for (auto _ : State) {
        Hidden->Polyline3D(Hidden->PolyPoints, 21, 0, 0, 200);
        benchmark::ClobberMemory();
    }
}

// ---- The windows ----

// One angle step as a person makes it: the spin button (up, then down the
// next time) changes the text, ChangeView refills the raster, draws the
// scene and repaints the view; then the pending events, the panel's own
// repaint among them, are processed.
void Step()
{
    static bool Up = true;
    if (Up)
        Control_Panel->SpinEditAlfa->UpClick();
    else
        Control_Panel->SpinEditAlfa->DownClick();
    Up = !Up;
    QCoreApplication::processEvents();
}

void BM_Step_ChangeViewAndRepaint(benchmark::State& State)
{
    Draw3D = Shown;
    for (auto _ : State)
        Step();
}

void BM_Repaint(benchmark::State& State)
{
    Draw3D = Shown;
    for (auto _ : State)
        Shown->Image->Repaint();
}

constexpr int Repetitions = 5;
constexpr double MinTime = 0.2;

double Best(const std::vector<double>& Times)
{
    return *std::min_element(Times.begin(), Times.end());
}

#define KIVOTEL_BENCHMARK(Name)                                                                \
    BENCHMARK(Name)->Unit(benchmark::kMicrosecond)->MinTime(MinTime)->Repetitions(Repetitions) \
        ->ReportAggregatesOnly(true)->ComputeStatistics("best", Best)

KIVOTEL_BENCHMARK(BM_Floor_MemsetRows);
KIVOTEL_BENCHMARK(BM_FillImage);
KIVOTEL_BENCHMARK(BM_DrawSurface_StartUpView);
KIVOTEL_BENCHMARK(BM_DrawSurface_CurvesLeaveRaster);
KIVOTEL_BENCHMARK(BM_FullRedraw);
KIVOTEL_BENCHMARK(BM_Repaint);
KIVOTEL_BENCHMARK(BM_Step_ChangeViewAndRepaint);
KIVOTEL_BENCHMARK(BM_SurfacePoint)->Unit(benchmark::kNanosecond);
KIVOTEL_BENCHMARK(BM_PixelLine_LongDiagonal);
KIVOTEL_BENCHMARK(BM_Polyline3D_21Points);

// The console report, the median and the best of the repetitions only,
// keeping both for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only.
    TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_None) {}

    std::map<std::string, double> Median, Best; // microseconds

    void ReportRuns(const std::vector<Run>& Reports) override
    {
        std::vector<Run> Shown;
        for (const Run& Report : Reports) {
            if (Report.run_type != Run::RT_Aggregate)
                continue;
            const double Micro = Report.GetAdjustedRealTime()
                                 * (Report.time_unit == benchmark::kNanosecond ? 1e-3 : 1.0);
            if (Report.aggregate_name == "median")
                Median[Report.run_name.function_name] = Micro;
            else if (Report.aggregate_name == "best")
                Best[Report.run_name.function_name] = Micro;
            else
                continue;
            Shown.push_back(Report);
        }
        ConsoleReporter::ReportRuns(Shown);
    }
};

void ReportMemory(const char* When)
{
    std::printf("  %-28s VmHWM %7ld kB   VmRSS %7ld kB\n", When, StatusKiB("VmHWM"),
                StatusKiB("VmRSS"));
}

} // namespace

int main(int argc, char* argv[])
{
    UseOffscreenPlatform();
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    // The viewer as it starts, Start pressed once; its memory first, before
    // anything else has run in this process.
    Application.ReportError = [](const QString& Text) {
        std::fprintf(stderr, "error box: %s\n", Text.toUtf8().constData());
    };
    Application.CreateForm(Control_Panel, &TControl_Panel::SetDraw3D);
    Shown = Draw3D;
    Control_Panel->Start_Button->click();
    QCoreApplication::processEvents();
    std::printf("Resident memory of the viewer (offscreen platform):\n");
    ReportMemory("after start-up and Start");
    for (int Steps : {1000, 2000}) {
        for (int K = 0; K < 1000; ++K)
            Step();
        ReportMemory(Steps == 1000 ? "after 1,000 angle steps" : "after 2,000 angle steps");
    }
    std::printf("\n");
    std::fflush(stdout);

    Hidden = new TDraw3D;
    Hidden->SetImageSize(500, 505);
    Hidden->Image->Canvas.Pen.Width = 2;

    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);

    const auto Ratio = [&](const char* Name, const char* Of, const char* Label) {
        const auto In = [&](const std::map<std::string, double>& Times) {
            const auto A = Times.find(Name), B = Times.find(Of);
            return A != Times.end() && B != Times.end() && B->second > 0 ? A->second / B->second
                                                                         : 0.0;
        };
        if (In(Reporter.Median) > 0) // both were run
            std::printf("  %-40s %8.2f x %8.2f x\n", Label, In(Reporter.Median), In(Reporter.Best));
    };
    std::printf("\n%-42s %8s   %8s\n", "Ratios from this run", "median", "best");
    Ratio("BM_FullRedraw", "BM_Floor_MemsetRows", "full redraw / floor");
    Ratio("BM_FillImage", "BM_Floor_MemsetRows", "FillImage / floor");
    Ratio("BM_DrawSurface_StartUpView", "BM_Floor_MemsetRows", "DrawSurface (start-up view) / floor");
    Ratio("BM_Repaint", "BM_Floor_MemsetRows", "repaint of the view / floor");
    Ratio("BM_Step_ChangeViewAndRepaint", "BM_Floor_MemsetRows", "angle step, seen / floor");
    Ratio("BM_Step_ChangeViewAndRepaint", "BM_FullRedraw", "angle step, seen / full redraw");

    benchmark::Shutdown();
    delete Hidden;
    Draw3D = Shown;
    return 0;
}
