// The native turning steps that bench/web_speed.py sets the web page's
// against, in the look given, the view turned a degree on and back Count
// times as the page's angle keys turn it:
//
// - the desktop's step as it is seen: the viewer as the program makes it (on
//   Qt's offscreen platform, Start pressed), a Right or Left key pressed on
//   its picture, the picture redrawn and repainted and the panel's boxes
//   brought up to date, as the page's step shows its picture and boxes;
// - the model's step alone: a session of its own turned, one redraw a step,
//   nothing shown.
//
// Smooth lines are drawn by cairo over the raster, as the desktop draws
// them. Prints the two mean milliseconds of a step, the desktop's first.
//
// usage: kivotel-web-native plain|hidden-removed|shaded|smooth|all-three [COUNT]
#include "../tests/Headless.h"
#include "model/Session.h"
#include "render/RasterFigure.h"
#include "viewer/RasterArea.h"
#include "viewer/ViewWindow.h"
#include "viewer/Viewer.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

struct TNamedLook {
    const char* Name;
    TLook Look;
};

const TNamedLook Looks[] = {
    {"plain", {}},
    {"hidden-removed", {THiddenLines::Remove, TSurfaceFill::None, false}},
    {"shaded", {THiddenLines::Show, TSurfaceFill::Shaded, false}},
    {"smooth", {THiddenLines::Show, TSurfaceFill::None, true}},
    {"all-three", {THiddenLines::Remove, TSurfaceFill::Shaded, true}},
};

// The mean milliseconds of Count calls of Step(I).
double MeanMilliseconds(int Count, const std::function<void(int)>& Step)
{
    const auto Begin = std::chrono::steady_clock::now();
    for (int I = 0; I < Count; ++I)
        Step(I);
    const std::chrono::duration<double, std::milli> Time = std::chrono::steady_clock::now() - Begin;
    return Time.count() / Count;
}

double DesktopStep(const TLook& Look, int Count)
{
    TViewer Viewer;
    TModel& Model = Viewer.Model();
    if (!Model.Call([&] {
            Model.Session().SetLook(Look);
            Model.Session().Start();
        }))
        throw std::runtime_error("the viewer could not draw the look");
    QCoreApplication::processEvents();
    QWidget* const Picture = Viewer.ViewWindow()->Image();
    return MeanMilliseconds(Count, [&](int I) {
        QKeyEvent Press(QEvent::KeyPress, I % 2 == 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(Picture, &Press);
        QCoreApplication::processEvents();
    });
}

double ModelStep(const TLook& Look, int Count)
{
    TSession Session;
    Session.SetSmoothDrawer(DrawRasterFigure);
    Session.SetLook(Look);
    Session.Start();
    const int Alfa = int(Startup::View.Alfa), Beta = int(Startup::View.Beta);
    return MeanMilliseconds(Count, [&](int I) { Session.SetAngles(I % 2 == 0 ? Alfa + 1 : Alfa, Beta); });
}

} // namespace

int main(int argc, char* argv[])
{
    const TNamedLook* Chosen = nullptr;
    for (const auto& Named : Looks)
        if (argc > 1 && std::strcmp(argv[1], Named.Name) == 0)
            Chosen = &Named;
    const int Count = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (!Chosen || Count <= 0) {
        std::fprintf(stderr, "usage: kivotel-web-native plain|hidden-removed|shaded|smooth|all-three [COUNT]\n");
        return 2;
    }
    UseOffscreenPlatform();
    QApplication App(argc, argv);
    try {
        const double Desktop = DesktopStep(Chosen->Look, Count);
        std::printf("%.6f %.6f\n", Desktop, ModelStep(Chosen->Look, Count));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "kivotel-web-native: %s\n", Error.what());
        return 1;
    }
    return 0;
}
