// The session and its hand control without any window: what pointer moves,
// wheel notches, keys and handle drags do to the angles, the world window and
// the patch, and the patch's undo history. Pictures are checked against the
// renderer's drawing of the same values.
#include "CoreSupport.h"
#include "SessionFixture.h"

#include "core/geometry/Axonometry.h"
#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/TextToFloat.h"
#include "core/arithmetic/FixedText.h"
#include "model/FigureShown.h"
#include "model/HandControl.h"
#include "model/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class ModelTest : public TSessionTest {
protected:
    void Drag(int FromX, int FromY, int ToX, int ToY, TMouseButton Button = TMouseButton::Left,
              TModifiers Keys = {})
    {
        Hands.Press(FromX, FromY, Button, Keys);
        Hands.Move((FromX + ToX) / 2, (FromY + ToY) / 2, Keys);
        Hands.Move(ToX, ToY, Keys);
        Hands.Follow();
        Hands.Release(ToX, ToY);
    }
};

constexpr int AwayX = 470, AwayY = 30; // no handle near

// Round the full turn of 360 degrees, 0 excluded: a turn that reaches 0
// stays at the angle next to it on its own side (1 from below 180, 359 from
// above), so that passing 0 never turns by a degree more than was moved.
TEST(Angles, WrapRoundTheTurnAndStayWithinTheVerticalRange)
{
    const struct { long long In; bool Snap; int Horizontal, Vertical; } Cases[] = {
        {20, false, 20, 20},  {0, false, 1, 1},     {-1, false, 359, 1},  {359, false, 359, 89},
        {360, false, 1, 89},  {361, false, 1, 89},  {718, false, 358, 89}, {-358, false, 2, 1},
        {1, true, 5, 5},      {2, true, 5, 5},      {358, true, 355, 85}, {22, true, 20, 20},
        {23, true, 25, 25},   {88, true, 90, 85},   {-3, true, 355, 5},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(THandControl::HorizontalAngle(Case.In, Case.Snap), Case.Horizontal) << Case.In;
        EXPECT_EQ(THandControl::VerticalAngle(Case.In, Case.Snap), Case.Vertical) << Case.In;
    }
    // 0 reached from above 180 stays at 359.
    EXPECT_EQ(THandControl::HorizontalAngle(360, false, 355), 359);
    EXPECT_EQ(THandControl::HorizontalAngle(0, false, 180), 359);
    EXPECT_EQ(THandControl::HorizontalAngle(0, false, 179), 1);
    // The keys' steps pass over 0 to the angle beyond it.
    const struct { int From, Step, To; } Steps[] = {
        {1, -1, 359}, {359, 1, 1}, {3, -5, 358}, {357, 5, 2}, {20, 1, 21}, {5, -5, 359}, {355, 5, 1},
    };
    for (const auto& Step : Steps)
        EXPECT_EQ(THandControl::StepHorizontal(Step.From, Step.Step), Step.To) << Step.From << " " << Step.Step;
}

// From 20 and 30: one degree per two pixels since the press, right is a
// smaller horizontal angle, down a larger vertical one.
TEST_F(ModelTest, PointerMovesTurnTheView)
{
    const struct { int Dx, Dy; bool Snap; const char *Alfa, *Beta; } Cases[] = {
        {10, 0, false, "15", "30"},   {-10, 0, false, "25", "30"},  {1, 1, false, "20", "30"},
        {3, -3, false, "19", "29"},   {40, 0, false, "1", "30"},    {42, 0, false, "359", "30"},
        {-700, 0, false, "10", "30"},
        {0, 200, false, "20", "89"},  {0, -100, false, "20", "1"},  {14, 9, true, "15", "35"},
        {46, -66, true, "355", "5"},
    };
    for (const auto& Case : Cases) {
        Session.SetAngles(20, 30);
        Drag(AwayX, AwayY, AwayX + Case.Dx, AwayY + Case.Dy, TMouseButton::Left, {false, Case.Snap});
        EXPECT_EQ(Alfa(), Case.Alfa) << Case.Dx << "," << Case.Dy;
        EXPECT_EQ(Beta(), Case.Beta) << Case.Dx << "," << Case.Dy;
    }
    EXPECT_TRUE(Session.Raster() == Rendered());
    EXPECT_EQ(Session.Patch().Steps().Count(), 0u);
}

// From 5, ten pixels to the right turn by 5 degrees to the edge of 0 and no
// further; two more pixels pass it to 359, a turn of 6 for 6.
TEST_F(ModelTest, TurningPastZeroAddsNoDegree)
{
    const struct { int FromAlfa, Dx; const char* Alfa; } Cases[] = {
        {5, 10, "1"}, {5, 12, "359"}, {5, 8, "1"}, {355, -10, "359"}, {355, -12, "1"}, {355, -4, "357"},
    };
    for (const auto& Case : Cases) {
        Session.SetAngles(Case.FromAlfa, 30);
        Drag(AwayX, AwayY, AwayX + Case.Dx, AwayY);
        EXPECT_EQ(Alfa(), Case.Alfa) << Case.FromAlfa << " by " << Case.Dx;
    }
    EXPECT_TRUE(Session.Raster() == Rendered());
}

// Zooming in and out again by the same notches at the same place gives back
// the very same window, whatever the notches in between; the fields then
// show the same short texts.
TEST_F(ModelTest, ZoomingInAndOutAgainReturnsTheSameWindow)
{
    const struct { double X, Y; std::vector<int> Notches; } Cases[] = {
        {250, 252.5, {1, -1}}, {317, 12, {1, -1}}, {100, 400, {3, -1, -2}}, {0, 0, {-2, 5, -3}},
        {499, 504, {1, 1, 1, 1, 1, 1, 1, -7}},
    };
    for (const auto& Case : Cases) {
        ASSERT_TRUE(Session.SetWorldWindow(-300, 300, -300));
        for (int Notches : Case.Notches)
            Hands.Wheel(Case.X, Case.Y, Notches);
        EXPECT_EQ(Session.Field(TField::Left).Text(), "-300") << Case.X << "," << Case.Y;
        EXPECT_EQ(Session.Field(TField::Right).Text(), "300");
        EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
        EXPECT_EQ(Session.Field(TField::Top).Text(), "306");
    }
    // So do + and -, about the centre, from any window.
    ASSERT_TRUE(Session.SetWorldWindow(-1.1, 2.3, 0.7));
    const std::string Before[3] = {Session.Field(TField::Left).Text(), Session.Field(TField::Right).Text(),
                                   Session.Field(TField::Bottom).Text()};
    for (TKey Key : {TKey::Plus, TKey::Plus, TKey::Minus, TKey::Plus, TKey::Minus, TKey::Minus})
        Hands.Key(Key, {});
    EXPECT_EQ(Session.Field(TField::Left).Text(), Before[0]);
    EXPECT_EQ(Session.Field(TField::Right).Text(), Before[1]);
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), Before[2]);
    // A notch at another place begins from the window shown there.
    Hands.Wheel(10, 10, 1);
    Hands.Wheel(20, 10, -1);
    EXPECT_NE(Session.Field(TField::Left).Text(), Before[0]);
    EXPECT_TRUE(Session.Raster() == Rendered());
}

// The derived top edge is shown as every other number: the shortest text
// that reads back to it.
TEST(Numbers, TheTopEdgeIsShownAsTheOtherFieldsAre)
{
    TSession Session;
    EXPECT_EQ(Session.Field(TField::Top).Text(), "306");
    const struct { const char *X1, *X2, *Y1, *Y2; } Cases[] = {
        {"-300", "300", "-300", "306"}, {"300", "-300", "-300", "-906"}, {"0.125", "0.125", "0.125", "0.125"},
        {"0", "1", "0", "1.01"},
    };
    for (const auto& Case : Cases) {
        Session.TypeField(TField::Left, Case.X1);
        Session.TypeField(TField::Right, Case.X2);
        Session.TypeField(TField::Bottom, Case.Y1);
        Session.LeaveField();
        EXPECT_EQ(Session.Field(TField::Top).Text(), Case.Y2) << Case.X1 << " " << Case.X2;
    }
}

// The world point under the pointer stays under it, and each notch scales
// the window by 1.25 (in) or 1/1.25 (out), however many come at once.
TEST_F(ModelTest, TheWheelZoomsAboutThePointer)
{
    const struct { double X, Y; int Notches; } Cases[] = {
        {250, 252.5, 1}, {0, 0, 1}, {499, 504, -1}, {100, 400, 3}, {317, 12, -2},
    };
    for (const auto& Case : Cases) {
        ASSERT_TRUE(Session.SetWorldWindow(-300, 300, -300));
        const double PerPixel = 600.0 / 500;
        const long double WorldX = -300 + Case.X * PerPixel, WorldY = -300 + (505 - Case.Y) * PerPixel;
        Hands.Wheel(Case.X, Case.Y, Case.Notches);
        const long double Width = Field(TField::Right) - Field(TField::Left);
        EXPECT_NEAR(double(Width), 600 * std::pow(1.25, -Case.Notches), 1e-9);
        const long double NewPerPixel = Width / 500;
        EXPECT_NEAR(double(Field(TField::Left) + Case.X * NewPerPixel), double(WorldX), 1e-9);
        EXPECT_NEAR(double(Field(TField::Bottom) + (505 - Case.Y) * NewPerPixel), double(WorldY), 1e-9);
    }
    EXPECT_TRUE(Session.Raster() == Rendered());
}

TEST_F(ModelTest, AMiddleOrShiftDragMovesTheWindowByThePixelsMoved)
{
    Drag(100, 100, 150, 80, TMouseButton::Middle);
    EXPECT_EQ(Field(TField::Left), -300 - 50 * 1.2);
    EXPECT_EQ(Field(TField::Bottom), -300 - 20 * 1.2);
    Drag(100, 100, 50, 120, TMouseButton::Left, {true, false});
    EXPECT_DOUBLE_EQ(Field(TField::Left), -300.0);
    EXPECT_DOUBLE_EQ(Field(TField::Bottom), -300.0);
    EXPECT_EQ(Alfa(), "20");
    EXPECT_TRUE(Session.Raster() == Rendered());
}

TEST_F(ModelTest, KeysTurnZoomAndGoHome)
{
    const struct { TKey Key; bool Shift; const char *Alfa, *Beta; } Steps[] = {
        {TKey::Left, false, "21", "30"}, {TKey::Right, true, "16", "30"}, {TKey::Up, false, "16", "29"},
        {TKey::Down, true, "16", "34"},
    };
    for (const auto& Step : Steps) {
        EXPECT_TRUE(Hands.Key(Step.Key, {Step.Shift, false}));
        EXPECT_EQ(Alfa(), Step.Alfa);
        EXPECT_EQ(Beta(), Step.Beta);
    }
    EXPECT_TRUE(Hands.Key(TKey::Plus, {}));
    EXPECT_DOUBLE_EQ(Field(TField::Right) - Field(TField::Left), 480);
    EXPECT_TRUE(Hands.Key(TKey::Home, {}));
    EXPECT_EQ(Alfa(), "20");
    EXPECT_EQ(Beta(), "30");
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
    EXPECT_TRUE(Session.Raster() == ReadPng(TestData("startup.png")));
    EXPECT_FALSE(Hands.Key(TKey::Other, {}));
}

// The corner (0, 0) is drawn at pixel (175, 175) in the start-up view: a
// handle is taken within 6 pixels (a distance whose square is at most 36).
TEST_F(ModelTest, HandlesAreTakenWithinTheirReach)
{
    const struct { int Dx, Dy; bool Hit; } Cases[] = {
        {0, 0, true}, {6, 0, true}, {0, -6, true}, {3, -4, true}, {4, 4, true},
        {7, 0, false}, {6, 1, false}, {5, -5, false}, {-4, -5, false},
    };
    for (const auto& Case : Cases) {
        const auto Handle = Hands.HandleAt(175 + Case.Dx, 175 + Case.Dy);
        EXPECT_EQ(Handle.has_value(), Case.Hit) << Case.Dx << "," << Case.Dy;
        if (Handle) {
            EXPECT_EQ(THandControl::HandleName(*Handle), "point at (0, 0)");
        }
    }
    // The tip of the tangent along v at (1, 0) is drawn at (50, -250, 200):
    // on the side v = 0 the tangent runs from the corner backwards.
    TAxonometry A;
    A.SetAxonometry(20, 30);
    TPoint2D Tip;
    A.Project({50, -250, 200}, Tip);
    const auto TipHandle = Hands.HandleAt(int(std::lround(Tip.x * 500 / 600 + 250)),
                                          int(std::lround(255 - Tip.y * 500 / 600)));
    ASSERT_TRUE(TipHandle.has_value());
    EXPECT_EQ(THandControl::HandleName(*TipHandle), "tangent along v at (1, 0)");

    TSession Fresh; // nothing drawn yet: nothing to take
    EXPECT_FALSE(THandControl(Fresh).HandleAt(175, 175).has_value());
}

// A handle drag with many pointer moves is one step of the history.
TEST_F(ModelTest, AHandleDragIsOneStepOfTheHistory)
{
    Hands.Press(175, 175, TMouseButton::Left, {});
    ASSERT_EQ(Hands.Dragging(), TDrag::Handle);
    for (int K = 1; K <= 20; ++K) {
        Hands.Move(175 + K, 175 + K / 2, {});
        Hands.Follow();
    }
    Hands.Release(195, 185);
    // The point moved in the plane parallel to the picture: it is drawn
    // under the pointer.
    TAxonometry A;
    A.SetAxonometry(20, 30);
    TPoint2D Q;
    A.Project(Session.Patch().Patch()({0, 0}, TRole::Point), Q);
    EXPECT_EQ(std::lround(Q.x * 500 / 600 + 250), 195);
    EXPECT_EQ(std::lround(255 - Q.y * 500 / 600), 185);
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    EXPECT_EQ(Session.Patch().Steps().UndoText(), "point at (0, 0)");
    EXPECT_FALSE(Session.Patch().Patch() == StandardPatch);
    EXPECT_TRUE(Session.Raster() == Rendered());
    Session.Undo();
    EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
    EXPECT_TRUE(Session.Raster() == ReadPng(TestData("startup.png")));
}

// Escape during any drag puts back what the drag changed, as at the press.
TEST_F(ModelTest, EscapeEndsEveryKindOfDragAsItWasAtThePress)
{
    const struct { const char* Kind; int X, Y; TMouseButton Button; TDrag Drag; } Cases[] = {
        {"turn", AwayX, AwayY, TMouseButton::Left, TDrag::Turn},
        {"move", AwayX, AwayY, TMouseButton::Middle, TDrag::Move},
        {"handle", 175, 175, TMouseButton::Left, TDrag::Handle},
    };
    const TRaster Startup = ReadPng(TestData("startup.png"));
    for (const auto& Case : Cases) {
        Hands.Press(Case.X, Case.Y, Case.Button, {});
        ASSERT_EQ(Hands.Dragging(), Case.Drag) << Case.Kind;
        Hands.Move(Case.X - 40, Case.Y + 30, {});
        Hands.Follow();
        EXPECT_FALSE(Session.Raster() == Startup) << Case.Kind;
        EXPECT_TRUE(Hands.Key(TKey::Escape, {}));
        EXPECT_EQ(Hands.Dragging(), TDrag::None);
        Hands.Release(Case.X - 40, Case.Y + 30); // after the drag: nothing
        ExpectAsAtTheStart(Case.Kind, Startup);
    }
}

// A window that cannot be drawn is refused, nothing changed, nothing drawn.
// The probe by hand: a click on the patch puts it at the point under the
// pointer, only while it is shown; a drag from its mark carries it over the
// patch, following the pointer, and Escape puts it back.
TEST_F(ModelTest, TheProbeIsClickedAndDraggedOverThePatch)
{
    const auto PixelOf = [this](double u, double v) {
        TPoint3D P;
        SurfacePoint(Session.Patch().Patch(), u, v, P);
        TPoint2D Q;
        Session.Scene().View.Project(P, Q);
        return std::pair{Session.Scene().View.ScreenX(Q.x), Session.Scene().View.ScreenY(Q.y)};
    };
    const auto Near = [this](double u, double v) {
        const TPatchPoint At = Session.Look().Overlays.ProbeAt;
        return std::fabs(At.U - u) < 0.01 && std::fabs(At.V - v) < 0.01;
    };
    const auto [X, Y] = PixelOf(0.3, 0.6);
    Hands.Press(X, Y, TMouseButton::Left, {});
    Hands.Release(X, Y);
    EXPECT_TRUE(Near(0.5, 0.5)) << "moved while not shown";

    Session.SetProbe(true);
    Hands.Press(X, Y, TMouseButton::Left, {});
    EXPECT_EQ(Hands.Dragging(), TDrag::Turn);
    Hands.Release(X, Y);
    EXPECT_TRUE(Near(0.3, 0.6));
    EXPECT_EQ(Alfa(), "20");
    Hands.Press(AwayX, AwayY, TMouseButton::Left, {});
    Hands.Release(AwayX, AwayY);
    EXPECT_TRUE(Near(0.3, 0.6)) << "moved by a click off the patch";

    const auto [ToX, ToY] = PixelOf(0.7, 0.2);
    EXPECT_TRUE(Hands.OnProbe(X, Y));
    Hands.Press(X, Y, TMouseButton::Left, {});
    EXPECT_EQ(Hands.Dragging(), TDrag::Probe);
    Hands.Move(ToX, ToY, {});
    Hands.Follow();
    EXPECT_TRUE(Near(0.7, 0.2));
    EXPECT_TRUE(Hands.Key(TKey::Escape, {}));
    EXPECT_TRUE(Near(0.3, 0.6));
    Drag(X, Y, ToX, ToY);
    EXPECT_TRUE(Near(0.7, 0.2));
    EXPECT_EQ(Alfa(), "20");
    EXPECT_EQ(Beta(), "30");
}

TEST_F(ModelTest, AStepThatWouldFaultIsRefusedQuietly)
{
    const TRaster Before = Session.Raster();
    EXPECT_FALSE(Session.SetWorldWindow(-1.7e308, 1.7e308, 1.7e308)); // the top edge overflows
    EXPECT_FALSE(Session.SetWorldWindow(5, 5, 0));
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "300");
    EXPECT_TRUE(Session.Raster() == Before);
    // Zooming out until the next notch would fault stops there.
    for (int K = 0; K < 4000; ++K)
        Hands.Wheel(250, 250, -1);
    EXPECT_LT(Field(TField::Left), -1e307);
    EXPECT_GT(Field(TField::Right), 1e307);
    EXPECT_TRUE(Session.Raster() == Rendered());
}

// The history: a held key's repeats on one coordinate are one step, a step
// on another coordinate is a step of its own, undo and redo go across mixed
// edits, and the modified mark follows the place that matches the file.
TEST(History, UndoAndRedoAcrossMixedEdits)
{
    TSession Session;
    const TCoordinate X00{{0, 0}, TRole::Point, 0}, Z11{{1, 1}, TRole::Twist, 2};
    const double X = Session.Patch().Value(X00);
    Session.SetCoordinate(X00, X + 10, false);
    Session.SetCoordinate(X00, X + 20, true); // held key: joins
    Session.SetCoordinate(X00, X + 30, true);
    Session.SetCoordinate(Z11, 7, true);      // another coordinate: a step
    Session.SetCoordinate(Z11, 7, false);     // the same value: nothing
    Session.SetVector({1, 0}, TRole::TangentU, Session.Patch().Patch()({1, 0}, TRole::TangentU), {1, 2, 3});
    const TPatchHistory& History = Session.Patch().Steps();
    EXPECT_EQ(History.Count(), 3u);
    EXPECT_EQ(History.UndoText(), "tangent along u at (1, 0)");
    EXPECT_TRUE(Session.Patch().IsModified());

    Session.Undo();
    EXPECT_EQ(History.UndoText(), "twist z at (1, 1)");
    EXPECT_EQ(History.RedoText(), "tangent along u at (1, 0)");
    Session.Undo();
    EXPECT_EQ(Session.Patch().Value(X00), X + 30);
    EXPECT_EQ(Session.Patch().Value(Z11), 0);
    Session.Undo();
    EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
    EXPECT_FALSE(Session.Patch().IsModified());
    EXPECT_FALSE(History.CanUndo());
    Session.Undo(); // nothing left: nothing happens
    Session.Redo();
    Session.Redo();
    EXPECT_EQ(Session.Patch().Value(Z11), 7);
    // A new edit drops what was undone.
    Session.SetCoordinate(X00, 1, true);
    EXPECT_FALSE(History.CanRedo());
    EXPECT_EQ(History.Count(), 3u);
    EXPECT_EQ(History.UndoText(), "point x at (0, 0)");
}

// A value with which the patch cannot be drawn is refused as a world window
// that cannot be drawn is: the fault raised, the patch, the history and the
// picture as they were, and Start still draws.
TEST_F(ModelTest, APatchValueThatCannotBeDrawnIsRefused)
{
    const TCoordinate X00{{0, 0}, TRole::Point, 0}, Twist{{1, 1}, TRole::Twist, 1};
    Session.SetCoordinate(X00, 10);
    const TRaster Before = Session.Raster();
    for (const double Bad : {1e300, -1.7e308, 1e200}) {
        EXPECT_THROW(Session.SetCoordinate(X00, Bad), EFloatError) << Bad;
        EXPECT_THROW(Session.SetCoordinate(Twist, Bad, true), EFloatError) << Bad;
    }
    EXPECT_EQ(Session.Patch().Value(X00), 10);
    EXPECT_EQ(Session.Patch().Value(Twist), 0);
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    EXPECT_EQ(Session.Patch().Steps().UndoText(), "point x at (0, 0)");
    EXPECT_TRUE(Session.Raster() == Before);
    EXPECT_NO_THROW(Session.Start());
    EXPECT_TRUE(Session.Raster() == Rendered());
    // A large value that can still be drawn is taken.
    Session.SetCoordinate(X00, 1e6);
    EXPECT_EQ(Session.Patch().Value(X00), 1e6);
    // A view that cannot be drawn with any patch is no reason to refuse one:
    // the change is taken, and drawing it reports the view.
    EXPECT_THROW(Session.TypeAngle(TAngle::Alfa, "0"), EFloatError);
    EXPECT_THROW(Session.SetCoordinate(X00, 20), EFloatError);
    EXPECT_EQ(Session.Patch().Value(X00), 20);
}

// A value is tried with the overlays shown: a twist that the net can take
// but whose drawn twist cannot be placed is refused while the twists show,
// and taken while they do not.
TEST_F(ModelTest, AValueIsTriedWithTheOverlaysShown)
{
    const TCoordinate Twist{{1, 1}, TRole::Twist, 2};
    // The first power of ten at which the renderer's picture with the twists
    // faults and the classic one does not.
    const auto Draws = [](double Value, bool Twists) {
        TPicture Picture;
        Picture.Scene.Look.Overlays.Twists = Twists;
        TPatch Patch = StandardPatch;
        Patch({1, 1}, TRole::Twist).z = Value;
        try {
            Picture.Draw(Startup::View, Patch);
            return true;
        } catch (const EFloatError&) {
            return false;
        }
    };
    double Value = 1e3;
    while (Value < 1e300 && Draws(Value, true))
        Value *= 10;
    ASSERT_TRUE(Draws(Value, false)) << Value;
    ASSERT_FALSE(Draws(Value, true)) << Value;

    TLook Look = Session.Look();
    Look.Overlays.Twists = true;
    Session.SetLook(Look);
    EXPECT_THROW(Session.SetCoordinate(Twist, Value), EFloatError);
    EXPECT_EQ(Session.Patch().Value(Twist), 0);
    Look.Overlays.Twists = false;
    Session.SetLook(Look);
    Session.SetCoordinate(Twist, Value);
    EXPECT_EQ(Session.Patch().Value(Twist), Value);
}

// A figure whose angles are not whole degrees is shown as it is described,
// as the renderer draws it, until the session draws again; one in whole
// degrees is the session's own picture.
TEST(FigureShown, AFigureIsShownAsItIsDescribedUntilTheSessionDraws)
{
    TSession Session;
    TFigureShown Showing(Session);
    TFigure Figure;
    Figure.Patch = {StandardPatch, "Standard"};
    Figure.View = Startup::View;
    Showing.Open(Figure);
    EXPECT_FALSE(Showing.OwnPicture());
    EXPECT_TRUE(&Showing.Raster() == &Session.Raster());

    Figure.View.Alfa = 20.25;
    Figure.Look.Overlays.Labels = true;
    Showing.Open(Figure);
    ASSERT_TRUE(Showing.OwnPicture());
    TPicture Expected;
    Expected.Raster.SetImageSize(Figure.Width, Figure.Height);
    DrawFigure(Expected.Scene, Figure);
    EXPECT_TRUE(Showing.Raster() == Expected.Raster);
    EXPECT_TRUE(Showing.Figure() == Figure);
    EXPECT_TRUE(Showing.Look() == Figure.Look);
    EXPECT_EQ(Showing.Texts().size(), Expected.Target.Texts().size());
    EXPECT_EQ(Session.Angle(TAngle::Alfa), 20); // the session's boxes hold whole degrees

    Session.StepAngle(TAngle::Alfa, 1);
    EXPECT_FALSE(Showing.OwnPicture());
    EXPECT_TRUE(Showing.Figure() == Session.Figure());
}

// The patch in use is named by its file, else by the figure it came from,
// else by its own title.
TEST(PatchNames, ThePatchInUseIsNamedForWhereItCameFrom)
{
    TSession Session;
    EXPECT_EQ(Session.Patch().DisplayName(), "Standard Patch");
    TFigure Figure;
    Figure.Patch = {StandardPatch, "A saddle"};
    Figure.Patch.Patch({0, 0}, TRole::Point).z = 40;
    Session.OpenFigure(Figure, "/tmp/some folder/saddle.png");
    EXPECT_EQ(Session.Patch().DisplayName(), "saddle.png");
    EXPECT_TRUE(Session.Patch().FileName().empty());
    Session.OpenFigure(Figure);
    EXPECT_EQ(Session.Patch().DisplayName(), "A saddle");
    Session.OpenPatch({StandardPatch, "x"}, "/a/b/mine.json");
    EXPECT_EQ(Session.Patch().DisplayName(), "mine.json");
    Session.UseStandardPatch();
    EXPECT_EQ(Session.Patch().DisplayName(), "Standard Patch");
}

TEST(History, AStepAfterTheCleanMarkIsNotJoinedToIt)
{
    TPatchHistory History;
    TPatchHistory::TStep Step{"point x at (0, 0)", StandardPatch, StandardPatch, "x"};
    History.Push(Step, false);
    History.SetClean();
    History.Push(Step, true); // continuing, but the mark is between them
    EXPECT_EQ(History.Count(), 2u);
    History.Push(Step, true);
    EXPECT_EQ(History.Count(), 2u);
    History.Undo();
    EXPECT_TRUE(History.IsClean());
    History.Undo();
    History.Push(Step, false); // the clean place is dropped: never clean again
    EXPECT_FALSE(History.IsClean());
    History.Undo();
    EXPECT_FALSE(History.IsClean());
}

// The panel's boxes: the limits, steps and reading of typed text. The
// vertical box holds 1 to 89, the horizontal one the full turn, 1 to 359.
TEST(AngleBoxes, StepReadAndLimitAsTyped)
{
    TSession Session;
    const struct { const char* Typed; int Value; int Steps; const char *Stepped, *Left, *SteppedAlfa, *LeftAlfa; }
        Cases[] = {
            {"20", 20, 1, "25", "20", "25", "20"},         {"  7", 7, -1, "2", "  7", "2", "  7"},
            {"+88", 88, 1, "89", "+88", "93", "+88"},      {"0", 0, 0, "1", "1", "1", "1"},
            {"-5", -5, 1, "1", "1", "1", "1"},             {"x", 1, 1, "6", "x", "6", "x"},
            {"", 1, -1, "1", "", "1", ""},                 {"2147483647", 2147483647, 1, "89", "89", "359", "359"},
            {"2147483648", 1, 1, "6", "2147483648", "6", "2147483648"},
            {"1 ", 1, 1, "6", "1 ", "6", "1 "},            {"349", 349, 1, "89", "89", "354", "349"},
            {"357", 357, 1, "89", "89", "359", "357"},     {"360", 360, -1, "89", "89", "355", "359"},
        };
    for (const auto& Case : Cases) {
        const std::string Typed = Case.Typed;
        // Each operation on a box holding the typed text.
        const auto Box = [&Session, &Typed](TAngle Angle) {
            TEditBuffer Copy = Session.AngleBox(Angle);
            Copy.Type(Typed);
            return Copy;
        };
        EXPECT_EQ(Box(TAngle::Beta).Number(), Case.Value) << Typed;
        TEditBuffer Beta = Box(TAngle::Beta), Alfa = Box(TAngle::Alfa);
        Beta.Step(Case.Steps);
        Alfa.Step(Case.Steps);
        EXPECT_EQ(Beta.Text(), Case.Stepped) << Typed;
        EXPECT_EQ(Alfa.Text(), Case.SteppedAlfa) << Typed;
        Beta = Box(TAngle::Beta), Alfa = Box(TAngle::Alfa);
        Beta.Leave();
        Alfa.Leave();
        EXPECT_EQ(Beta.Text(), Case.Left) << Typed;
        EXPECT_EQ(Alfa.Text(), Case.LeftAlfa) << Typed;
    }
    // A box left with an angle outside its range draws the limited angle.
    Session.Start();
    Session.TypeAngle(TAngle::Beta, "120");
    Session.Redraw();
    EXPECT_EQ(Session.Scene().Beta, 120);
    Session.LeaveAngle(TAngle::Beta);
    EXPECT_EQ(Session.AngleBox(TAngle::Beta).Text(), "89");
    EXPECT_EQ(Session.Scene().Beta, 89);
    // A horizontal angle turned to by hand stays when its box is left.
    Session.SetAngles(349, 30);
    Session.LeaveAngle(TAngle::Alfa);
    EXPECT_EQ(Session.AngleBox(TAngle::Alfa).Text(), "349");
    EXPECT_EQ(Session.Scene().Alfa, 349);
    Session.TypeAngle(TAngle::Alfa, "400");
    Session.LeaveAngle(TAngle::Alfa);
    EXPECT_EQ(Session.AngleBox(TAngle::Alfa).Text(), "359");
}

} // namespace

namespace {

// The figure the renderer would draw for the session's view and patch with
// Look, at Width x Height.
TFigure RendererFigure(const TSession& Session, const TLook& Look, int Width = Startup::Width,
                       int Height = Startup::Height)
{
    TFigure Figure;
    Figure.View = {double(Session.Angle(TAngle::Alfa)), double(Session.Angle(TAngle::Beta)),
                   TextToFloat(Session.Field(TField::Left).Text()), TextToFloat(Session.Field(TField::Right).Text()),
                   TextToFloat(Session.Field(TField::Bottom).Text())};
    Figure.Patch.Patch = Session.Patch().Patch();
    Figure.Palette = PaletteName(Session.Palette());
    Figure.Look = Look;
    Figure.Width = Width;
    Figure.Height = Height;
    return Figure;
}

// What the core draws for that figure, as kivotel-render does without
// smooth lines.
TRaster RenderedFigure(const TFigure& Figure)
{
    TPicture Picture;
    Picture.Raster.SetImageSize(Figure.Width, Figure.Height);
    DrawFigure(Picture.Scene, Figure);
    return Picture.Raster;
}

struct TLookEvents : TSessionObserver {
    int Looks = 0, Resizes = 0, Pictures = 0;
    void LookChanged() override { ++Looks; }
    void PictureResized() override { ++Resizes; }
    void PictureChanged() override { ++Pictures; }
};

} // namespace

// Each look draws the picture the renderer draws with it, whichever setter
// chose it; going back to the classic look gives the classic picture to the
// bit; the figure (what Export writes) carries the look.
TEST_F(ModelTest, EachLookDrawsAsTheRendererDrawsIt)
{
    const TRaster Classic = Session.Raster();
    ASSERT_TRUE(Classic == Rendered());
    EXPECT_TRUE(Session.Look() == TLook{});
    const struct { THiddenLines Hidden; TSurfaceFill Surface; } Cases[] = {
        {THiddenLines::Dim, TSurfaceFill::None},    {THiddenLines::Remove, TSurfaceFill::None},
        {THiddenLines::Show, TSurfaceFill::Shaded}, {THiddenLines::Dim, TSurfaceFill::Shaded},
        {THiddenLines::Remove, TSurfaceFill::Shaded},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(HiddenLinesName(Case.Hidden)) + " " + SurfaceFillName(Case.Surface));
        Session.SetHiddenLines(Case.Hidden);
        Session.SetSurface(Case.Surface);
        const TLook Look{Case.Hidden, Case.Surface, false};
        EXPECT_TRUE(Session.Look() == Look);
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Look)));
        EXPECT_FALSE(Session.Raster() == Classic);
        EXPECT_TRUE(Session.Figure().Look == Look);
        // The look stays while the view turns.
        Session.StepAngle(TAngle::Alfa, 1);
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Look)));
        Session.StepAngle(TAngle::Alfa, -1);
        // And is what SetLook sets in one call.
        Session.SetLook({});
        EXPECT_TRUE(Session.Raster() == Classic);
        Session.SetLook(Look);
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Look)));
        Session.SetLook({});
    }
    EXPECT_TRUE(Session.Raster() == Classic);
    // The classic figure's description is what it always was.
    EXPECT_EQ(FigureText(Session.Figure()).find("hidden"), std::string::npos);
    EXPECT_EQ(FigureText(Session.Figure()).find("size"), std::string::npos);
}

// A change is told once and drawn once; choosing what is chosen already
// does nothing; before Start nothing is drawn.
TEST(Look, ChangesAreToldAndDrawnOnlyWhenTheyChange)
{
    TSession Session;
    TLookEvents Events;
    Session.Watch(Events);
    Session.SetHiddenLines(THiddenLines::Remove);
    EXPECT_EQ(Events.Looks, 1);
    EXPECT_EQ(Events.Pictures, 0);
    EXPECT_FALSE(Session.HasDrawn());
    Session.Start();
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Session.Look())));
    Events = {};
    Session.SetHiddenLines(THiddenLines::Remove);
    Session.SetSurface(TSurfaceFill::None);
    Session.SetSmooth(false);
    Session.SetFitToWindow(false);
    EXPECT_EQ(Events.Looks, 0);
    EXPECT_EQ(Events.Pictures, 0);
    Session.SetSurface(TSurfaceFill::Shaded);
    EXPECT_EQ(Events.Looks, 1);
    EXPECT_EQ(Events.Pictures, 1);
    Session.Unwatch(Events);
}

// The raster cannot smooth: without a drawer smooth lines are sharp, bit
// for bit. With one, it is handed the figure the scene drew, look and size
// included, draws over the raster, and the whole raster is told as changed.
TEST_F(ModelTest, SmoothLinesAreDrawnByTheFrontEndsDrawer)
{
    const TRaster Sharp = Session.Raster();
    Session.TakeChanged();
    Session.SetSmooth(true);
    EXPECT_TRUE(Session.Raster() == Sharp);

    std::vector<TFigure> Asked;
    Session.SetSmoothDrawer([&Asked](TPicture& Picture, const TFigure& Figure) {
        Asked.push_back(Figure);
        Picture.Raster.FillImage(1, 2, 3);
    });
    Session.SetSurface(TSurfaceFill::Shaded);
    ASSERT_EQ(Asked.size(), 1u);
    const TLook Smooth{THiddenLines::Show, TSurfaceFill::Shaded, true};
    TFigure Expected = RendererFigure(Session, Smooth);
    Expected.Patch.Title.clear();
    Asked[0].Patch.Title.clear();
    EXPECT_TRUE(Asked[0] == Expected) << FigureText(Asked[0]);
    EXPECT_EQ(Session.Raster().Pixel(0, 0), (TColour{1, 2, 3}));
    const TArea Changed = Session.TakeChanged();
    EXPECT_EQ(Changed.Left, 0);
    EXPECT_EQ(Changed.Top, 0);
    EXPECT_EQ(Changed.Right, Startup::Width - 1);
    EXPECT_EQ(Changed.Bottom, Startup::Height - 1);
    // Every picture goes through it, turned by hand too.
    Hands.Key(TKey::Left, {});
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked.back().View.Alfa, double(Session.Angle(TAngle::Alfa)));
    // Smooth lines off: the raster target's picture alone.
    Session.SetSmooth(false);
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {THiddenLines::Show, TSurfaceFill::Shaded})));
}

// Fitting the window: the raster takes the client area's size (within 1 to
// the figure limit), the picture is drawn as the renderer draws it at that
// size, the hand control works at it, and the figure carries it. Off again,
// the start-up raster and picture come back to the bit.
TEST_F(ModelTest, TheFittedPictureTakesTheWindowsSize)
{
    const TRaster Classic = Session.Raster();
    TLookEvents Events;
    Session.Watch(Events);
    Session.SetClientSize(700, 400);
    EXPECT_EQ(Session.Raster().Width(), Startup::Width);
    EXPECT_EQ(Events.Resizes, 0);
    Session.SetFitToWindow(true);
    EXPECT_TRUE(Session.FitsWindow());
    EXPECT_EQ(Events.Looks, 1);
    EXPECT_EQ(Events.Resizes, 1);
    EXPECT_EQ(Session.Raster().Width(), 700);
    EXPECT_EQ(Session.Raster().Height(), 400);
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {}, 700, 400)));
    EXPECT_EQ(Session.Figure().Width, 700);
    EXPECT_EQ(Session.Figure().Height, 400);
    const TArea Changed = Session.TakeChanged();
    EXPECT_EQ(Changed.Right, 699);
    EXPECT_EQ(Changed.Bottom, 399);
    // The keys zoom about the centre of the raster as it is now.
    double X1, X2, Y1;
    X1 = Session.Edge(TField::Left), X2 = Session.Edge(TField::Right), Y1 = Session.Edge(TField::Bottom);
    const double CentreY = Y1 + 200 * (X2 - X1) / 700;
    Hands.Key(TKey::Plus, {});
    double X1b, X2b, Y1b;
    X1b = Session.Edge(TField::Left), X2b = Session.Edge(TField::Right), Y1b = Session.Edge(TField::Bottom);
    EXPECT_LT(X2b - X1b, X2 - X1);
    EXPECT_NEAR((X1b + X2b) / 2, (X1 + X2) / 2, 1e-9);
    EXPECT_NEAR(Y1b + 200 * (X2b - X1b) / 700, CentreY, 1e-9);
    Hands.Key(TKey::Home, {});
    // Each resize of the window draws at the new size; the same size draws
    // nothing.
    const struct { int Width, Height, RasterWidth, RasterHeight; } Sizes[] = {
        {320, 640, 320, 640}, {0, -5, 1, 1}, {5000, 4097, FigureSizeLimit, FigureSizeLimit}, {1, 2, 1, 2}};
    for (const auto& Size : Sizes) {
        Session.SetClientSize(Size.Width, Size.Height);
        EXPECT_EQ(Session.Raster().Width(), Size.RasterWidth) << Size.Width;
        EXPECT_EQ(Session.Raster().Height(), Size.RasterHeight) << Size.Height;
    }
    Session.SetClientSize(320, 640);
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {}, 320, 640)));
    Events = {};
    Session.SetClientSize(320, 640);
    EXPECT_EQ(Events.Pictures + Events.Resizes, 0);
    Session.SetFitToWindow(false);
    EXPECT_TRUE(Session.Raster() == Classic);
    Session.Unwatch(Events);
}

// At every size the picture shows the whole of the world window last
// chosen, centred, in square units: a wider picture widens it, a taller one
// lowers its bottom and raises its top alike; at the size it was chosen at,
// or one of the same shape, it is the chosen window to the bit. The windows
// are worked by hand from -300, 300, -300 at 500 x 505, 606 units tall.
TEST_F(ModelTest, TheChosenWorldWindowIsShownWholeAtEverySize)
{
    const TRaster Classic = Session.Raster();
    Session.SetFitToWindow(true);
    const struct {
        int Width, Height;
        const char *X1, *X2, *Y1;
    } Sizes[] = {
        {1000, 505, "-600", "600", "-300"},      // twice as wide
        {700, 400, "-530.25", "530.25", "-300"}, // 606 units over 400 rows: 1060.5 across
        {320, 640, "-300", "300", "-597"},       // 1200 units tall: 297 below, 297 above
        {1000, 1010, "-300", "300", "-300"},     // the same shape
    };
    for (const auto& Size : Sizes) {
        Session.SetClientSize(Size.Width, Size.Height);
        EXPECT_EQ(Session.Field(TField::Left).Text(), Size.X1) << Size.Width;
        EXPECT_EQ(Session.Field(TField::Right).Text(), Size.X2) << Size.Width;
        EXPECT_EQ(Session.Field(TField::Bottom).Text(), Size.Y1) << Size.Width;
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {}, Size.Width, Size.Height)));
    }
    // Twice as wide, the start-up picture is drawn again 250 columns on,
    // every pixel of it: nothing cut, nothing moved up or down.
    Session.SetClientSize(1000, 505);
    EXPECT_EQ(Session.Field(TField::Top).Text(), "306");
    for (int Y = 0; Y < Startup::Height; ++Y)
        for (int X = 0; X < Startup::Width; ++X)
            ASSERT_EQ(Session.Raster().Pixel(X + 250, Y), Classic.Pixel(X, Y)) << X << ", " << Y;
    // A window typed at a size is the choice from then on, kept at its own
    // size and shown whole at others: 200 across and 101 tall at 1000 x 505
    // is 202 tall at 500 x 505, 50.5 more below and above.
    Session.TypeField(TField::Left, "-100");
    Session.TypeField(TField::Right, "100");
    Session.LeaveField();
    Session.Redraw();
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-100");
    Session.SetClientSize(500, 505);
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-100");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "100");
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-350.5");
    Session.SetClientSize(1000, 505);
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
    // Home brings the start-up window back as the choice: whole at this
    // size, and to the bit in the start-up raster.
    Hands.Key(TKey::Home, {});
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-600");
    Session.SetFitToWindow(false);
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
    EXPECT_TRUE(Session.Raster() == Classic);
}

// A field left with a text that is no number stores the fields before it,
// and faults; the window typed is the choice once all can be read, even
// where the last field left holds what the picture shows.
TEST_F(ModelTest, AWindowTypedAfterAFaultIsTheChoice)
{
    Session.SetFitToWindow(true);
    Session.SetClientSize(1000, 505);
    ASSERT_EQ(Session.Field(TField::Right).Text(), "600");
    Session.TypeField(TField::Left, "-100");
    Session.TypeField(TField::Right, "six hundred");
    EXPECT_THROW(Session.LeaveField(), std::exception);
    Session.TypeField(TField::Right, "600");
    Session.LeaveField();
    // 700 across and 353.5 tall at 1000 x 505: 707 tall at 500 x 505,
    // 176.75 more below and above.
    Session.SetClientSize(500, 505);
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-100");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "600");
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-476.75");
}

// A field typed alone, and not left, is read by Start: the window it makes
// is the choice from then on, kept at every size of a fitted picture. Typed
// at 500 x 505, -300 to 200 is a unit a pixel and 505 units tall; at
// 500 x 1010 it is 1010 units tall, 252.5 more below and above; at 1000 x
// 505, 1000 units across about -50.
TEST_F(ModelTest, AnEdgeTypedAloneAndStartedIsKeptAtEverySize)
{
    Session.SetFitToWindow(true);
    Session.TypeField(TField::Right, "200");
    Session.Start();
    const struct {
        int Width, Height;
        const char *X1, *X2, *Y1, *Y2;
    } Sizes[] = {
        {500, 1010, "-300", "200", "-552.5", "457.5"},
        {1000, 505, "-550", "450", "-300", "205"},
        {500, 505, "-300", "200", "-300", "205"},
    };
    for (const auto& Size : Sizes) {
        Session.SetClientSize(Size.Width, Size.Height);
        EXPECT_EQ(Session.Field(TField::Left).Text(), Size.X1) << Size.Width << " x " << Size.Height;
        EXPECT_EQ(Session.Field(TField::Right).Text(), Size.X2) << Size.Width << " x " << Size.Height;
        EXPECT_EQ(Session.Field(TField::Bottom).Text(), Size.Y1) << Size.Width << " x " << Size.Height;
        EXPECT_EQ(Session.Field(TField::Top).Text(), Size.Y2) << Size.Width << " x " << Size.Height;
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {}, Size.Width, Size.Height)));
    }
}

// Fitting turned off gives back the 500 x 505 picture's window in the
// fields, its top edge included, whatever size the window was left at: the
// fields show the window the picture is drawn with, through Start, turning
// and resizing. A 600 x 800 window would show -300 + 800 = 500.
TEST_F(ModelTest, FittingOffShowsTheStartUpPicturesWindow)
{
    const struct { int Width, Height; } Sizes[] = {{600, 800}, {1000, 505}, {320, 640}, {0, 300}};
    for (const auto& Size : Sizes) {
        SCOPED_TRACE(testing::Message() << Size.Width << " x " << Size.Height);
        Session.SetFitToWindow(true);
        Session.SetClientSize(Size.Width, Size.Height);
        Session.SetFitToWindow(false);
        const auto ShowsStartUpWindow = [this] {
            EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
            EXPECT_EQ(Session.Field(TField::Right).Text(), "300");
            EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
            EXPECT_EQ(Session.Field(TField::Top).Text(), "306");
        };
        ShowsStartUpWindow();
        Session.Start();
        ShowsStartUpWindow();
        Hands.Key(TKey::Left, {});
        Hands.Key(TKey::Right, {});
        ShowsStartUpWindow();
        Session.SetClientSize(Size.Width + 40, Size.Height + 30);
        ShowsStartUpWindow();
        EXPECT_TRUE(Session.Raster() == Rendered());
    }
}

// What cannot be a world window is refused once: leaving another field,
// typed in or not, refuses it no more (nor stores the fields after it),
// until it is typed again. Start still refuses to draw with it. A top edge
// that cannot be derived is refused once for the fields and the client area
// it was refused at.
TEST_F(ModelTest, AWorldWindowEntryIsRefusedOnce)
{
    const struct {
        TField Field;
        const char* Text;
        TField Other; // typed and left after the refusal
        bool Unreadable; // else a top edge too large
        const char* Mended;
    } Cases[] = {
        {TField::Left, "abc", TField::Right, true, "-250"},
        {TField::Right, "1e400", TField::Bottom, true, "250"},
        {TField::Bottom, "-", TField::Left, true, "-250"},
        {TField::Left, "-1e308", TField::Bottom, false, "-300"}, // with 1e308 on the right
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Session.TypeField(TField::Left, "-300");
        Session.TypeField(TField::Right, Case.Unreadable ? "300" : "1e308");
        Session.TypeField(TField::Bottom, "-300");
        ASSERT_NO_THROW(Session.LeaveField());
        const std::string Top = Session.Field(TField::Top).Text();
        Session.TypeField(Case.Field, Case.Text);
        EXPECT_THROW(Session.LeaveField(), std::exception);
        EXPECT_NO_THROW(Session.LeaveField());
        EXPECT_EQ(Session.Field(TField::Top).Text(), Top);
        EXPECT_THROW(Session.Start(), std::exception);
        EXPECT_NO_THROW(Session.LeaveField());
        // Typed again, even as it was: a new entry, refused again.
        Session.TypeField(Case.Field, Case.Text);
        EXPECT_THROW(Session.LeaveField(), std::exception);
        EXPECT_NO_THROW(Session.LeaveField());
        // Another field typed and left: a field that cannot be read is not
        // refused again; a window whose top is still too large is the new
        // entry's, refused once.
        Session.TypeField(Case.Other, "250");
        if (Case.Unreadable) {
            EXPECT_NO_THROW(Session.LeaveField());
        } else {
            EXPECT_THROW(Session.LeaveField(), std::exception);
            EXPECT_NO_THROW(Session.LeaveField());
        }
        Session.TypeField(Case.Field, Case.Mended);
        EXPECT_NO_THROW(Session.LeaveField());
        const TDraw3D& View = Session.Scene().View;
        const double Stored = Case.Field == TField::Left ? View.X1 : Case.Field == TField::Right ? View.X2 : View.Y1;
        EXPECT_EQ(Stored, TextToFloat(Case.Mended));
    }
    // A client area of no width: no top edge, refused once for that area;
    // at another size the top is derived again, and shrunk to no width
    // again, refused again.
    Session.TypeField(TField::Left, "-300");
    Session.TypeField(TField::Right, "300");
    Session.TypeField(TField::Bottom, "-300");
    Session.SetClientSize(0, 505);
    EXPECT_THROW(Session.LeaveField(), std::exception);
    EXPECT_NO_THROW(Session.LeaveField());
    Session.SetClientSize(500, 505);
    EXPECT_NO_THROW(Session.LeaveField());
    EXPECT_EQ(Session.Field(TField::Top).Text(), "306");
    Session.SetClientSize(0, 505);
    EXPECT_THROW(Session.LeaveField(), std::exception);
}

TEST(Look, FittingBeforeStartLeavesABlankPictureOfTheNewSize)
{
    TSession Session;
    Session.SetClientSize(300, 200);
    Session.SetFitToWindow(true);
    ASSERT_EQ(Session.Raster().Width(), 300);
    ASSERT_EQ(Session.Raster().Height(), 200);
    EXPECT_TRUE(Drawn(Session.Raster()).empty());
    EXPECT_EQ(Session.Raster().Pixel(299, 199), (TColour{255, 255, 255}));
    Session.Start();
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, {}, 300, 200)));
}

// A figure opened brings its look, and is drawn at the session's size.
TEST_F(ModelTest, AnOpenedFigureBringsItsLook)
{
    TFigure Figure = RendererFigure(Session, {THiddenLines::Dim, TSurfaceFill::Shaded, false});
    Figure.View.Alfa = 40;
    Figure.Width = 300;
    Figure.Height = 300;
    Session.OpenFigure(Figure);
    EXPECT_TRUE(Session.Look() == Figure.Look);
    EXPECT_EQ(Session.Raster().Width(), Startup::Width);
    // Its window, -300 to 300 across 300 x 300 pixels, shown whole at 500 x
    // 505: 6 units taller, 3 below and 3 above.
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "300");
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-303");
    Figure.Width = Startup::Width;
    Figure.Height = Startup::Height;
    Figure.View.Y1 = -303;
    EXPECT_TRUE(Session.Raster() == RenderedFigure(Figure));
    EXPECT_TRUE(Session.Figure().Look == Figure.Look);
    // And a classic figure the classic look.
    Figure.Look = {};
    Session.OpenFigure(Figure);
    EXPECT_TRUE(Session.Look() == TLook{});
    EXPECT_TRUE(Session.Raster() == RenderedFigure(Figure));
}

namespace {

// The pixel at which the start-up view draws a point of space.
std::pair<long, long> StartupPixel(const TPoint3D& P)
{
    TAxonometry A;
    A.SetAxonometry(20, 30);
    TPoint2D Q;
    A.Project(P, Q);
    return {std::lround(Q.x * 500 / 600 + 250), std::lround(255 - Q.y * 500 / 600)};
}

// The control point Points[a][b] as the textbook writes it, worked out here
// on its own: its corner's point, plus or minus a third of each tangent
// whose edge it steps along, plus or minus a ninth of the twist when it
// steps along both.
TPoint3D TextbookControlPoint(const TPatch& Patch, int a, int b)
{
    const TCorner Corner{a >= 2, b >= 2};
    const int Su = a == 1 ? 1 : a == 2 ? -1 : 0, Sv = b == 1 ? 1 : b == 2 ? -1 : 0;
    const TPoint3D P = Patch(Corner, TRole::Point), U = Patch(Corner, TRole::TangentU),
                   V = Patch(Corner, TRole::TangentV), W = Patch(Corner, TRole::Twist);
    const auto At = [&](double TPoint3D::*c) {
        return double(P.*c + Su * (long double)(U.*c) / 3 + Sv * (long double)(V.*c) / 3
                      + Su * Sv * (long double)(W.*c) / 9);
    };
    return {At(&TPoint3D::x), At(&TPoint3D::y), At(&TPoint3D::z)};
}

const TCorner EveryCorner[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const TRole EveryRole[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};

} // namespace

// With the twists shown, a twist's tip is a handle: the standard patch's
// twists are zero, their tips on their corners, where a press takes the
// corner and a press with Ctrl the tip. The drag is one step, changes that
// twist alone, and leaves its tip, P + twist / 9, under the pointer.
TEST_F(ModelTest, ATwistsTipIsDraggedAsOneStep)
{
    EXPECT_EQ(THandControl::HandleName(*Hands.HandleAt(175, 175, true)), "point at (0, 0)"); // not shown
    TLook Look;
    Look.Overlays.Twists = true;
    Session.SetLook(Look);
    EXPECT_EQ(THandControl::HandleName(*Hands.HandleAt(175, 175)), "point at (0, 0)");
    EXPECT_EQ(THandControl::HandleName(*Hands.HandleAt(175, 175, true)), "twist at (0, 0)");

    Hands.Press(175, 175, TMouseButton::Left, {false, true});
    ASSERT_EQ(Hands.Dragging(), TDrag::Handle);
    for (int K = 1; K <= 12; ++K) {
        Hands.Move(175 + K, 175 - K, {false, true});
        Hands.Follow();
    }
    Hands.Release(187, 163);
    const TPatch& After = Session.Patch().Patch();
    for (const TCorner Corner : EveryCorner)
        for (const TRole Role : EveryRole)
            if (!(Corner.u == 0 && Corner.v == 0 && Role == TRole::Twist)) {
                EXPECT_TRUE(SameBits(After(Corner, Role), StandardPatch(Corner, Role)))
                    << RoleName(Role) << " at " << Corner.u << Corner.v;
            }
    const TPoint3D P = After({0, 0}, TRole::Point), T = After({0, 0}, TRole::Twist);
    EXPECT_GT(std::hypot(T.x, T.y, T.z), 9 * 12 * 1.2 * 0.9);
    EXPECT_EQ(StartupPixel({P.x + T.x / 9, P.y + T.y / 9, P.z + T.z / 9}), std::make_pair(187L, 163L));
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    EXPECT_EQ(Session.Patch().Steps().UndoText(), "twist at (0, 0)");
    EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Look)));
    Session.Undo();
    EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
}

// With the control net shown, each control point is a handle. A drag is one
// step; of the sixteen Hermite vectors only those of the point's corner
// that place it change; the point ends under the pointer and every other
// control point stays where it was, each worked out from the vectors by
// the textbook's formula.
TEST_F(ModelTest, AControlPointIsDraggedAsOneStep)
{
    TLook Look;
    Look.Overlays.ControlNet = true;
    Session.SetLook(Look);
    const struct { int a, b; bool Ctrl; std::vector<TRole> Changed; } Cases[] = {
        {1, 1, false, {TRole::Twist}},
        {1, 0, false, {TRole::TangentU, TRole::Twist}},
        {0, 1, false, {TRole::TangentV, TRole::Twist}},
        {2, 3, false, {TRole::TangentU, TRole::Twist}},
        {3, 2, false, {TRole::TangentV, TRole::Twist}},
        {2, 2, false, {TRole::Twist}},
        {0, 0, true, {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist}},
    };
    for (const auto& Case : Cases) {
        const std::string Name = "control point (" + std::to_string(Case.a) + ", " + std::to_string(Case.b) + ")";
        SCOPED_TRACE(Name);
        const auto [X, Y] = StartupPixel(TextbookControlPoint(StandardPatch, Case.a, Case.b));
        const auto Taken = Hands.HandleAt(int(X), int(Y), Case.Ctrl);
        ASSERT_TRUE(Taken.has_value());
        EXPECT_EQ(THandControl::HandleName(*Taken), Name);
        Drag(int(X), int(Y), int(X) + 14, int(Y) - 9, TMouseButton::Left, {false, Case.Ctrl});
        const TPatch& After = Session.Patch().Patch();
        const TCorner Own{Case.a >= 2, Case.b >= 2};
        for (const TCorner Corner : EveryCorner)
            for (const TRole Role : EveryRole) {
                const bool Changes = Corner.u == Own.u && Corner.v == Own.v
                                     && std::find(Case.Changed.begin(), Case.Changed.end(), Role) != Case.Changed.end();
                EXPECT_EQ(!SameBits(After(Corner, Role), StandardPatch(Corner, Role)), Changes)
                    << RoleName(Role) << " at " << Corner.u << Corner.v;
            }
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                const TPoint3D Now = TextbookControlPoint(After, a, b);
                if (a == Case.a && b == Case.b) {
                    EXPECT_EQ(StartupPixel(Now), std::make_pair(X + 14, Y - 9));
                    continue;
                }
                const TPoint3D Was = TextbookControlPoint(StandardPatch, a, b);
                EXPECT_NEAR(Now.x, Was.x, 1e-9) << a << b;
                EXPECT_NEAR(Now.y, Was.y, 1e-9) << a << b;
                EXPECT_NEAR(Now.z, Was.z, 1e-9) << a << b;
            }
        EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
        EXPECT_EQ(Session.Patch().Steps().UndoText(), Name);
        EXPECT_TRUE(Session.Raster() == RenderedFigure(RendererFigure(Session, Look)));
        Session.Undo();
        EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
        Session.OpenPatch({StandardPatch, ""}, ""); // a history of its own for the next case
    }
}

// A control point's coordinate typed into the editor's Bezier form: its
// corner's vectors that place it change, as one step named by the point; a
// held key's steps join; a value that cannot be drawn is refused by name.
TEST_F(ModelTest, AControlPointsCoordinateIsSetAsOneStep)
{
    const TPoint3D Inner = TextbookControlPoint(StandardPatch, 1, 1);
    Session.SetControlCoordinate(1, 1, 2, Inner.z + 50);
    // Only the twist moves the inner point: nine times as far.
    EXPECT_NEAR(Session.Patch().Patch()({0, 0}, TRole::Twist).z, 450, 1e-9);
    EXPECT_NEAR(TextbookControlPoint(Session.Patch().Patch(), 1, 1).z, Inner.z + 50, 1e-9);
    EXPECT_EQ(Session.Patch().Steps().UndoText(), "control point (1, 1) z");
    Session.SetControlCoordinate(1, 1, 2, Inner.z + 60, true);
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    EXPECT_NEAR(Session.Patch().Patch()({0, 0}, TRole::Twist).z, 540, 1e-9);
    try {
        Session.SetControlCoordinate(1, 1, 0, 1e300);
        ADD_FAILURE() << "not refused";
    } catch (const ERefusedValue& Refused) {
        EXPECT_EQ(std::string(Refused.what()),
                  "control point (1, 1) x: 1e+300 is too large to draw; kept "
                      + ShortestText(TextbookControlPoint(StandardPatch, 1, 1).x));
    }
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    Session.Undo();
    EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
}
