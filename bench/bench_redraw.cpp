// kivotel-bench: what one redraw costs, measured against the cost of merely
// writing the raster; turning the view in every look at 1920 x 1080, each
// held to a frame at 60 frames a second; and the viewer's resident memory
// over many angle steps.
//
// Raster figures use a picture of their own that is never shown, as
// kivotel-render draws; turning in a look uses a session of its own, as the
// viewer holds it; the step and the repaint use the two windows created as
// the program creates them, on Qt's offscreen platform. Each figure is shown
// as the median and as the best of its repetitions, and the ratios and the
// frames at the end come from the same run.
#include "core/drawing/Picture.h"
#include "core/drawing/PixelLine.h"
#include "model/HandControl.h"
#include "model/Session.h"
#include "render/RasterFigure.h"
#include "render/RasterText.h"
#include "../tests/Headless.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/SpinEdit.h"
#include "viewer/ControlPanel.h"
#include "viewer/Viewer.h"
#include "viewer/RasterArea.h"
#include "viewer/ViewWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TViewer* Viewer = nullptr;       // the viewer, as the program makes it
TControlPanel* Panel = nullptr; // its control panel
TSpinEdit* AngleBox = nullptr;   // its horizontal angle box
TPicture* Hidden = nullptr;      // a picture never shown: the raster work alone

// The hidden picture as the renderer draws it, with the start-up world window
// unless another is given.
void DrawHidden(TViewSettings View = Startup::View)
{
    Hidden->Draw(View);
}

// Each figure from repetitions, shown as their median and their best.
constexpr int Repetitions = 5;
constexpr double MinTime = 0.2;

double Best(const std::vector<double>& Times)
{
    return *std::min_element(Times.begin(), Times.end());
}

void Repeated(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->Unit(benchmark::kMicrosecond)->MinTime(MinTime)->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true)->ComputeStatistics("best", Best);
}

// ---- Raster work ----

// The floor at any size: every row of the raster written once.
void MemsetRows(benchmark::State& State, TRaster& Raster)
{
    std::vector<std::uint8_t*> Rows;
    for (int Row = 0; Row < Raster.Height(); ++Row)
        Rows.push_back(Raster.ScanLine(Row));
    const std::size_t Bytes = 3 * std::size_t(Raster.Width());
    for (auto _ : State) {
        for (std::uint8_t* Row : Rows)
            std::memset(Row, 255, Bytes);
        benchmark::ClobberMemory();
    }
}

void BM_Floor_MemsetRows(benchmark::State& State)
{
    DrawHidden();
    MemsetRows(State, Hidden->Raster);
}

void BM_FillImage(benchmark::State& State)
{
    DrawHidden();
    for (auto _ : State) {
        Hidden->Raster.FillImage(255, 255, 255);
        benchmark::ClobberMemory();
    }
}

void BM_DrawSurface_StartUpView(benchmark::State& State)
{
    DrawHidden();
    for (auto _ : State) {
        Hidden->Scene.DrawSurface(Startup::View.Alfa, Startup::View.Beta);
        benchmark::ClobberMemory();
    }
}

// A small world window: most of the net and the tangents lie off the raster.
void BM_DrawSurface_CurvesLeaveRaster(benchmark::State& State)
{
    TViewSettings Small = Startup::View;
    Small.X1 = -60;
    Small.X2 = 60;
    Small.Y1 = -60;
    DrawHidden(Small);
    for (auto _ : State) {
        Hidden->Scene.DrawSurface(Small.Alfa, Small.Beta);
        benchmark::ClobberMemory();
    }
}

// The raster cleared and the whole picture drawn, as every angle step does.
void BM_FullRedraw(benchmark::State& State)
{
    DrawHidden();
    for (auto _ : State) {
        Hidden->Scene.Redraw();
        benchmark::ClobberMemory();
    }
}

void BM_SurfacePoint(benchmark::State& State)
{
    TPoint3D P;
    double u = 0.25, v = 0.75;
    for (auto _ : State) {
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(v);
        SurfacePoint(StandardPatch, u, v, P);
        benchmark::DoNotOptimize(P);
    }
}

void BM_PixelLine_LongDiagonal(benchmark::State& State)
{
    DrawHidden();
    const TScreenPoint From{0, 0}, To{Startup::Width - 1, Startup::Height - 1};
    for (auto _ : State) {
        PixelLine(Hidden->Raster, From, To, DefaultPalette.Net);
        benchmark::ClobberMemory();
    }
}

// One curve of the net, u = 0.5, as a polyline of 21 points in the start-up
// view.
void BM_Polyline3D_21Points(benchmark::State& State)
{
    DrawHidden();
    TDraw3D& View = Hidden->Scene.View;
    static TPolyPoints Points;
    for (int k = 0; k < 21; ++k)
        SurfacePoint(StandardPatch, 0.5, 0.05 * k, Points[k]);
    for (auto _ : State) {
        View.Polyline3D(Points, 21, DefaultPalette.Net);
        benchmark::ClobberMemory();
    }
}

// ---- Hidden lines removed and the surface shaded ----

// A picture of its own of Width x Height, drawn with hidden lines removed and
// the surface shaded, the start-up view.
std::unique_ptr<TPicture> ReadablePicture(std::int32_t Width, std::int32_t Height)
{
    auto Picture = std::make_unique<TPicture>();
    Picture->Raster.SetImageSize(Width, Height);
    Picture->Scene.Look.Hidden = THiddenLines::Remove;
    Picture->Scene.Look.Surface = TSurfaceFill::Shaded;
    Picture->Draw(Startup::View);
    return Picture;
}

// Redraws of the picture: the raster cleared and the whole picture drawn,
// as every angle step does. Turning, each a degree on from the last, back
// and forth, so that nothing worked out for one view serves the next, as
// when the view is turned by hand.
void Redraws(benchmark::State& State, TPicture& Picture, bool Turning = false)
{
    bool Up = true;
    for (auto _ : State) {
        if (Turning) {
            Picture.Scene.Alfa += Up ? 1 : -1;
            Up = !Up;
        }
        Picture.Scene.Redraw();
        benchmark::ClobberMemory();
    }
}

// With hidden lines removed and the surface shaded: the same view, and turning.
void BM_FullRedraw_HiddenRemovedShaded(benchmark::State& State)
{
    Redraws(State, *ReadablePicture(Startup::Width, Startup::Height));
}

void BM_TurningRedraw_HiddenRemovedShaded(benchmark::State& State)
{
    Redraws(State, *ReadablePicture(Startup::Width, Startup::Height), true);
}

// The start-up view redrawn with another look.
void RedrawWithLook(benchmark::State& State, TLook Look)
{
    const auto Picture = ReadablePicture(Startup::Width, Startup::Height);
    Picture->Scene.Look = Look;
    Redraws(State, *Picture);
}

// The hidden parts dimmed and no surface.
void BM_FullRedraw_HiddenDimmed(benchmark::State& State)
{
    RedrawWithLook(State, {THiddenLines::Dim, TSurfaceFill::None, false});
}

// The surface shaded and every line shown: what the filled patch costs
// without hidden lines, the part of the bound above that is not theirs.
void BM_FullRedraw_Shaded(benchmark::State& State)
{
    RedrawWithLook(State, {THiddenLines::Show, TSurfaceFill::Shaded, false});
}

// The overlays, each on its own over the classic look and both with the
// hidden parts dimmed, where the control net and the twists are cut too:
// each should cost at most a hidden-line redraw more than the same look
// without it.
TLook WithOverlays(TLook Look, bool Twists, bool ControlNet)
{
    Look.Overlays.Twists = Twists;
    Look.Overlays.ControlNet = ControlNet;
    return Look;
}
void BM_FullRedraw_Twists(benchmark::State& State)
{
    RedrawWithLook(State, WithOverlays({}, true, false));
}
void BM_FullRedraw_ControlNet(benchmark::State& State)
{
    RedrawWithLook(State, WithOverlays({}, false, true));
}
void BM_FullRedraw_HiddenDimmed_TwistsControlNet(benchmark::State& State)
{
    RedrawWithLook(State, WithOverlays({THiddenLines::Dim, TSurfaceFill::None, false}, true, true));
}

// The curvature looks and the labels, each against the turning redraw with
// hidden lines removed and the surface shaded above: the Gaussian curvature
// in place of the shading (its field worked out once for the patch), the
// same with the patch changing at every redraw (the field worked out each
// time, as when a tangent is dragged), and the shaded picture with corner
// and vector labels and the axes, their texts set with cairo as the viewer
// sets them.
void BM_TurningRedraw_HiddenRemovedGaussian(benchmark::State& State)
{
    const auto Picture = ReadablePicture(Startup::Width, Startup::Height);
    Picture->Scene.Look.Surface = TSurfaceFill::Gaussian;
    Redraws(State, *Picture, true);
}

void BM_EditingRedraw_HiddenRemovedGaussian(benchmark::State& State)
{
    const auto Picture = ReadablePicture(Startup::Width, Startup::Height);
    Picture->Scene.Look.Surface = TSurfaceFill::Gaussian;
    TPatch Patch = StandardPatch;
    bool Up = true;
    for (auto _ : State) {
        Patch({1, 1}, TRole::TangentU).z += Up ? 10 : -10;
        Up = !Up;
        Picture->Scene.FillCoefficients(Patch);
        Picture->Scene.Redraw();
        benchmark::ClobberMemory();
    }
}

void BM_TurningRedraw_HiddenRemovedShadedLabelsAxes(benchmark::State& State)
{
    const auto Picture = ReadablePicture(Startup::Width, Startup::Height);
    Picture->Scene.Look.Overlays.Labels = true;
    Picture->Scene.Look.Overlays.VectorLabels = true;
    Picture->Scene.Look.Overlays.Axes = true;
    bool Up = true;
    for (auto _ : State) {
        Picture->Scene.Alfa += Up ? 1 : -1;
        Up = !Up;
        Picture->Scene.Redraw();
        DrawRasterTexts(Picture->Raster, Picture->Target.Texts());
        benchmark::ClobberMemory();
    }
}

void BM_Floor_MemsetRows_1920x1080(benchmark::State& State)
{
    const auto Picture = ReadablePicture(1920, 1080);
    MemsetRows(State, Picture->Raster);
}

void BM_FullRedraw_HiddenRemovedShaded_1920x1080(benchmark::State& State)
{
    Redraws(State, *ReadablePicture(1920, 1080));
}

void BM_TurningRedraw_HiddenRemovedShaded_1920x1080(benchmark::State& State)
{
    Redraws(State, *ReadablePicture(1920, 1080), true);
}

// The parts of the hidden lines' cost, each on its own: working out what
// hides what for a new view (the view turning a degree back and forth, as
// above), and the spans of the net and of the tangents once that is known.
struct TOcclusionViews {
    TOcclusion Occlusion;
    TAxonometry Axes[2];
    double PixelsPerUnit = 1;

    TOcclusionViews()
    {
        const auto Picture = ReadablePicture(Startup::Width, Startup::Height);
        for (int k = 0; k < 2; ++k) {
            Picture->Scene.DrawSurface(Startup::View.Alfa + k, Startup::View.Beta);
            Axes[k] = Picture->Scene.View.Axonometry;
        }
        PixelsPerUnit = Picture->Scene.View.Window.ScaleX;
        Occlusion.SetPatch(StandardPatch);
        Occlusion.SetView(Axes[0], PixelsPerUnit);
    }
};

void BM_TurningOcclusionSetUp(benchmark::State& State)
{
    TOcclusionViews Views;
    int k = 0;
    for (auto _ : State) {
        k = 1 - k;
        // The filled patch's order is the shaded surface's part, timed there.
        Views.Occlusion.SetView(Views.Axes[k], Views.PixelsPerUnit, true, false);
        benchmark::ClobberMemory();
    }
}

void BM_NetSpans(benchmark::State& State)
{
    TOcclusionViews Views;
    std::vector<TSpan> Spans;
    for (auto _ : State)
        for (const bool ConstantU : {true, false})
            for (int Line = 0; Line <= TOcclusion::NetSteps; ++Line)
                for (int Step = 0; Step < TOcclusion::NetSteps; ++Step) {
                    Views.Occlusion.NetSpans(ConstantU, Line, Step, Spans);
                    benchmark::DoNotOptimize(Spans.data());
                }
}

// The eight tangents' spans in the same view.
void BM_TangentSpans(benchmark::State& State)
{
    TOcclusionViews Views;
    std::vector<TSpan> Spans;
    for (auto _ : State)
        for (const int u : {0, 1})
            for (const int v : {0, 1})
                for (const TRole Role : {TRole::TangentU, TRole::TangentV}) {
                    const TCorner Corner{u, v};
                    Views.Occlusion.TangentSpans(Corner, TangentTip(StandardPatch, Corner, Role),
                                                 StandardPatch(Corner, TRole::Point), Spans);
                    benchmark::DoNotOptimize(Spans.data());
                }
}

// ---- Turning in every look ----

// The session as the viewer holds it, with the look given and Start
// pressed: at the start-up size, or with the raster fitted to a view window
// of Width x Height; smooth lines drawn by cairo over the raster target's
// picture, as the viewer draws them. Fitted, the picture shows the whole
// start-up window, so at 1920 x 1080 the patch is drawn smaller than on the
// pictures above, whose window spans the width.
std::unique_ptr<TSession> LookedSession(const TLook& Look, std::int32_t Width = 0, std::int32_t Height = 0)
{
    auto Session = std::make_unique<TSession>();
    Session->SetSmoothDrawer(DrawRasterFigure);
    if (Width > 0) {
        Session->SetClientSize(Width, Height);
        Session->SetFitToWindow(true);
    }
    Session->SetLook(Look);
    Session->Start();
    return Session;
}

// The view turned a degree on and back, one redraw a step, as a drag or a
// held angle key turns it: nothing worked out for one view serves the next.
void TurnSession(benchmark::State& State, const TLook& Look, std::int32_t Width = 0, std::int32_t Height = 0)
{
    const auto Session = LookedSession(Look, Width, Height);
    const int Alfa = int(Startup::View.Alfa), Beta = int(Startup::View.Beta);
    bool Up = true;
    for (auto _ : State) {
        Session->SetAngles(Up ? Alfa + 1 : Alfa, Beta);
        Up = !Up;
        benchmark::ClobberMemory();
    }
}

constexpr TLook SmoothRemovedShaded{THiddenLines::Remove, TSurfaceFill::Shaded, true};

void BM_TurningRedraw_SmoothHiddenRemovedShaded(benchmark::State& State)
{
    TurnSession(State, SmoothRemovedShaded);
}

void BM_TurningRedraw_SmoothHiddenRemovedShaded_1920x1080(benchmark::State& State)
{
    TurnSession(State, SmoothRemovedShaded, 1920, 1080);
}

// The probe following the pointer, as a drag of its mark carries it: each
// step picks the point of the patch in front under the pointer (moving a
// few pixels to and fro over the patch) and draws the picture again with
// the probe there. It should fit a frame of 60 per second (16 ms).
void BM_ProbeFollowsThePointer(benchmark::State& State)
{
    TLook Look;
    Look.Overlays.Probe = true;
    const auto Session = LookedSession(Look);
    THandControl Hands(*Session);
    TPoint3D P;
    SurfacePoint(Session->Patch().Patch(), 0.5, 0.5, P);
    TPoint2D Q;
    Session->Scene().View.Project(P, Q);
    const int X = Session->Scene().View.ScreenX(Q.x), Y = Session->Scene().View.ScreenY(Q.y);
    if (!Hands.Press(X, Y, TMouseButton::Left, {}) || Hands.Dragging() != TDrag::Probe) {
        State.SkipWithError("the probe's mark was not taken");
        return;
    }
    int Step = 0;
    for (auto _ : State) {
        Step = (Step + 1) % 16;
        Hands.Move(X + 3 * (Step - 8), Y + 2 * (Step % 5), {});
        Hands.Follow();
        benchmark::ClobberMemory();
    }
    Hands.Release(X, Y);
}

// Every look turning full screen, each held to a frame of 60 per second.
constexpr double FrameBudget = 16000; // microseconds

std::string LookName(const TLook& Look)
{
    return std::string(HiddenLinesName(Look.Hidden)) + "," + SurfaceFillName(Look.Surface)
           + (Look.Smooth ? ",smooth" : "");
}

std::vector<std::string> RegisterEveryLook()
{
    std::vector<std::string> Names;
    for (const bool Smooth : {false, true})
        for (const TSurfaceFill Surface : {TSurfaceFill::None, TSurfaceFill::Shaded})
            for (const THiddenLines Hidden : {THiddenLines::Show, THiddenLines::Dim, THiddenLines::Remove}) {
                const TLook Look{Hidden, Surface, Smooth};
                Names.push_back("BM_Turning_1920x1080/" + LookName(Look));
                Repeated(benchmark::RegisterBenchmark(Names.back().c_str(), [Look](benchmark::State& State) {
                    TurnSession(State, Look, 1920, 1080);
                }));
            }
    return Names;
}

// ---- The windows ----

// One angle step as a person makes it: the spin button (up, then down the
// next time) changes the text, the session redraws the picture and repaints
// the view; then the pending events, the panel's own repaint among them, are
// processed.
void Step()
{
    static bool Up = true;
    if (Up)
        AngleBox->UpClick();
    else
        AngleBox->DownClick();
    Up = !Up;
    QCoreApplication::processEvents();
}

void BM_Step_RedrawAndRepaint(benchmark::State& State)
{
    for (auto _ : State)
        Step();
}

// One step of a drag that turns the view, as the pointer makes it: a move
// of the pressed left button two pixels further on the view window's raster
// area (one degree), the new angles written into the panel, the picture
// redrawn and repainted; then the pending events, among them the coalesced
// move itself, are processed. The drag goes back and forth.
void BM_DragStep(benchmark::State& State)
{
    QWidget* const Area = Viewer->ViewWindow()->Image();
    const QPoint Start(470, 30);
    QMouseEvent Press(QEvent::MouseButtonPress, Start, Area->mapToGlobal(Start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Area, &Press);
    int Offset = 0, Direction = 2;
    for (auto _ : State) {
        Offset += Direction;
        if (Offset >= 40 || Offset <= -40)
            Direction = -Direction;
        const QPoint At = Start + QPoint(Offset, 0);
        QMouseEvent Move(QEvent::MouseMove, At, Area->mapToGlobal(At), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Area, &Move);
        QCoreApplication::processEvents();
    }
    QMouseEvent Release(QEvent::MouseButtonRelease, Start, Area->mapToGlobal(Start), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Area, &Release);
}

void BM_Repaint(benchmark::State& State)
{
    for (auto _ : State)
        Viewer->ViewWindow()->ShowRaster();
}

#define KIVOTEL_BENCHMARK(Name) BENCHMARK(Name)->Apply(Repeated)

KIVOTEL_BENCHMARK(BM_Floor_MemsetRows);
KIVOTEL_BENCHMARK(BM_FillImage);
KIVOTEL_BENCHMARK(BM_DrawSurface_StartUpView);
KIVOTEL_BENCHMARK(BM_DrawSurface_CurvesLeaveRaster);
KIVOTEL_BENCHMARK(BM_FullRedraw);
KIVOTEL_BENCHMARK(BM_FullRedraw_HiddenRemovedShaded);
KIVOTEL_BENCHMARK(BM_TurningRedraw_HiddenRemovedShaded);
KIVOTEL_BENCHMARK(BM_FullRedraw_HiddenDimmed);
KIVOTEL_BENCHMARK(BM_FullRedraw_Shaded);
KIVOTEL_BENCHMARK(BM_FullRedraw_Twists);
KIVOTEL_BENCHMARK(BM_FullRedraw_ControlNet);
KIVOTEL_BENCHMARK(BM_FullRedraw_HiddenDimmed_TwistsControlNet);
KIVOTEL_BENCHMARK(BM_TurningRedraw_HiddenRemovedGaussian);
KIVOTEL_BENCHMARK(BM_EditingRedraw_HiddenRemovedGaussian);
KIVOTEL_BENCHMARK(BM_TurningRedraw_HiddenRemovedShadedLabelsAxes);
KIVOTEL_BENCHMARK(BM_Floor_MemsetRows_1920x1080);
KIVOTEL_BENCHMARK(BM_FullRedraw_HiddenRemovedShaded_1920x1080);
KIVOTEL_BENCHMARK(BM_TurningRedraw_HiddenRemovedShaded_1920x1080);
KIVOTEL_BENCHMARK(BM_TurningRedraw_SmoothHiddenRemovedShaded);
KIVOTEL_BENCHMARK(BM_TurningRedraw_SmoothHiddenRemovedShaded_1920x1080);
KIVOTEL_BENCHMARK(BM_ProbeFollowsThePointer);
KIVOTEL_BENCHMARK(BM_TurningOcclusionSetUp);
KIVOTEL_BENCHMARK(BM_NetSpans);
KIVOTEL_BENCHMARK(BM_TangentSpans);
KIVOTEL_BENCHMARK(BM_Repaint);
KIVOTEL_BENCHMARK(BM_Step_RedrawAndRepaint);
KIVOTEL_BENCHMARK(BM_DragStep);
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
    ErrorBoxStandIn = [](const QString& Text) {
        std::fprintf(stderr, "error box: %s\n", Text.toUtf8().constData());
    };
    Viewer = new TViewer;
    Panel = Viewer->Panel();
    QPushButton* const Start = Panel->findChild<QPushButton*>("StartButton");
    AngleBox = Panel->findChild<TSpinEdit*>("HorizontalAngleBox");
    if (!Start || !AngleBox) {
        std::fprintf(stderr, "kivotel-bench: the control panel has no StartButton or HorizontalAngleBox\n");
        return 1;
    }
    Start->click();
    QCoreApplication::processEvents();
    std::printf("Resident memory of the viewer (offscreen platform):\n");
    ReportMemory("after start-up and Start");
    for (const char* After : {"after 1,000 angle steps", "after 2,000 angle steps"}) {
        for (int K = 0; K < 1000; ++K)
            Step();
        ReportMemory(After);
    }
    std::printf("\n");
    std::fflush(stdout);

    const auto Picture = std::make_unique<TPicture>();
    Hidden = Picture.get();

    const std::vector<std::string> EveryLook = RegisterEveryLook();
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);

    const auto Ratio = [&](const char* Name, const char* Of, const char* Label, double Target = 0) {
        const auto In = [&](const std::map<std::string, double>& Times) {
            const auto A = Times.find(Name), B = Times.find(Of);
            return A != Times.end() && B != Times.end() && B->second > 0 ? A->second / B->second
                                                                         : 0.0;
        };
        if (In(Reporter.Median) <= 0) // not both were run
            return;
        std::printf("  %-40s %8.2f x %8.2f x", Label, In(Reporter.Median), In(Reporter.Best));
        if (Target > 0)
            std::printf("   target at most %g x: %s", Target,
                        In(Reporter.Median) <= Target ? "met" : "MISSED");
        std::printf("\n");
    };
    std::printf("\n%-42s %8s   %8s\n", "Ratios from this run", "median", "best");
    Ratio("BM_FullRedraw", "BM_Floor_MemsetRows", "full redraw / floor", 5);
    Ratio("BM_FullRedraw_HiddenRemovedShaded", "BM_Floor_MemsetRows", "hidden removed, shaded / floor");
    Ratio("BM_TurningRedraw_HiddenRemovedShaded", "BM_Floor_MemsetRows", "the same, turning / floor");
    // Its parts, each timed on its own with its data kept in the cache from
    // one run to the next: together they come to less than the whole.
    Ratio("BM_FullRedraw_Shaded", "BM_Floor_MemsetRows", "  shaded, every line shown / floor");
    Ratio("BM_TurningOcclusionSetUp", "BM_Floor_MemsetRows", "  what hides what, turning / floor");
    Ratio("BM_NetSpans", "BM_Floor_MemsetRows", "  the net's spans / floor");
    Ratio("BM_TangentSpans", "BM_Floor_MemsetRows", "  the tangents' spans / floor");
    Ratio("BM_TurningRedraw_SmoothHiddenRemovedShaded", "BM_Floor_MemsetRows", "the same, smooth, turning / floor");
    Ratio("BM_FullRedraw_HiddenDimmed", "BM_Floor_MemsetRows", "hidden dimmed / floor");
    Ratio("BM_FullRedraw_HiddenRemovedShaded_1920x1080", "BM_Floor_MemsetRows_1920x1080",
          "the same at 1920 x 1080 / its floor");
    Ratio("BM_TurningRedraw_HiddenRemovedShaded_1920x1080", "BM_Floor_MemsetRows_1920x1080",
          "turning at 1920 x 1080 / its floor");
    Ratio("BM_TurningRedraw_SmoothHiddenRemovedShaded_1920x1080", "BM_Floor_MemsetRows_1920x1080",
          "smooth, turning, 1920 x 1080 / its floor");
    Ratio("BM_FillImage", "BM_Floor_MemsetRows", "FillImage / floor");
    Ratio("BM_DrawSurface_StartUpView", "BM_Floor_MemsetRows", "DrawSurface (start-up view) / floor");
    Ratio("BM_Repaint", "BM_Floor_MemsetRows", "repaint of the view / floor");
    Ratio("BM_Step_RedrawAndRepaint", "BM_Floor_MemsetRows", "angle step, seen / floor");
    Ratio("BM_Step_RedrawAndRepaint", "BM_FullRedraw", "angle step, seen / full redraw");
    Ratio("BM_DragStep", "BM_Floor_MemsetRows", "drag step, seen / floor", 20);

    // What an overlay adds to a redraw, against a redraw with hidden lines
    // dimmed: at most one such redraw more.
    const auto Added = [&](const char* Name, const char* Without, const char* Label) {
        const auto Median = [&](const char* Of) {
            const auto Found = Reporter.Median.find(Of);
            return Found == Reporter.Median.end() ? 0.0 : Found->second;
        };
        const double Bound = Median("BM_FullRedraw_HiddenDimmed");
        if (Median(Name) <= 0 || Median(Without) <= 0 || Bound <= 0) // not all were run
            return;
        const double Share = (Median(Name) - Median(Without)) / Bound;
        std::printf("  %-40s %8.2f x   target at most 1 x: %s\n", Label, Share, Share <= 1 ? "met" : "MISSED");
    };
    Added("BM_FullRedraw_Twists", "BM_FullRedraw", "twists added / hidden dimmed");
    Added("BM_FullRedraw_ControlNet", "BM_FullRedraw", "control net added / hidden dimmed");
    Added("BM_FullRedraw_HiddenDimmed_TwistsControlNet", "BM_FullRedraw_HiddenDimmed",
          "both, dimmed, added / hidden dimmed");

    // Turning full screen in every look, within a frame at 60 frames a second.
    bool AllWithin = true;
    std::printf("\n%-42s %8s   %8s\n", "Turning at 1920 x 1080, a redraw", "median", "best");
    for (const std::string& Name : EveryLook) {
        const auto Median = Reporter.Median.find(Name), Best = Reporter.Best.find(Name);
        if (Median == Reporter.Median.end() || Best == Reporter.Best.end()) // not run
            continue;
        const bool Within = Median->second <= FrameBudget;
        AllWithin = AllWithin && Within;
        std::printf("  %-40s %8.2f ms %7.2f ms   frame of %g ms: %s\n", Name.substr(Name.find('/') + 1).c_str(),
                    Median->second / 1000, Best->second / 1000, FrameBudget / 1000, Within ? "met" : "MISSED");
    }
    std::printf("  every look within the frame: %s\n", AllWithin ? "met" : "MISSED");

    benchmark::Shutdown();
    Hidden = nullptr;
    return 0;
}
