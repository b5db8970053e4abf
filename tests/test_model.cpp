// The session and its hand control without any window: what pointer moves,
// wheel notches, keys and handle drags do to the angles, the world window and
// the patch, and the patch's undo history. Pictures are checked against the
// renderer's drawing of the same values.
#include "CoreSupport.h"

#include "core/Axonometry.h"
#include "core/FloatMath.h"
#include "core/TextToFloat.h"
#include "model/HandControl.h"
#include "model/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string Text(const std::u16string& Wide)
{
    return std::string(Wide.begin(), Wide.end());
}

class ModelTest : public ::testing::Test {
protected:
    TSession Session;
    THandControl Hands{Session};

    ModelTest() { Session.Construction(); }

    std::string Alfa() const { return Text(Session.AngleText(TAngle::Alfa)); }
    std::string Beta() const { return Text(Session.AngleText(TAngle::Beta)); }
    double Field(TField Which) const { return TextToFloat(Session.FieldText(Which)); }

    // What kivotel-render draws for the session's values and patch.
    TRaster Rendered() const
    {
        TPicture Picture;
        Picture.Draw({double(Session.AngleShown(TAngle::Alfa)), double(Session.AngleShown(TAngle::Beta)),
                      Field(TField::X1), Field(TField::X2), Field(TField::Y1)},
                     Session.Patch().Patch());
        return Picture.Raster;
    }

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

TEST(Angles, WrapRoundTheTurnAndStayWithinTheVerticalRange)
{
    const struct { long long In; bool Snap; int Horizontal, Vertical; } Cases[] = {
        {20, false, 20, 20},  {0, false, 359, 1},   {-1, false, 358, 1},  {359, false, 359, 89},
        {360, false, 1, 89},  {361, false, 2, 89},  {718, false, 359, 89}, {-358, false, 1, 1},
        {1, true, 5, 5},      {2, true, 5, 5},      {358, true, 355, 85}, {22, true, 20, 20},
        {23, true, 25, 25},   {88, true, 90, 85},   {-3, true, 355, 5},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(THandControl::HorizontalAngle(Case.In, Case.Snap), Case.Horizontal) << Case.In;
        EXPECT_EQ(THandControl::VerticalAngle(Case.In, Case.Snap), Case.Vertical) << Case.In;
    }
}

// From 20 and 30: one degree per two pixels since the press, right is a
// smaller horizontal angle, down a larger vertical one.
TEST_F(ModelTest, PointerMovesTurnTheView)
{
    const struct { int Dx, Dy; bool Snap; const char *Alfa, *Beta; } Cases[] = {
        {10, 0, false, "15", "30"},   {-10, 0, false, "25", "30"},  {1, 1, false, "20", "30"},
        {3, -3, false, "19", "29"},   {40, 0, false, "359", "30"},  {-700, 0, false, "11", "30"},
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
        const long double Width = Field(TField::X2) - Field(TField::X1);
        EXPECT_NEAR(double(Width), 600 * std::pow(1.25, -Case.Notches), 1e-9);
        const long double NewPerPixel = Width / 500;
        EXPECT_NEAR(double(Field(TField::X1) + Case.X * NewPerPixel), double(WorldX), 1e-9);
        EXPECT_NEAR(double(Field(TField::Y1) + (505 - Case.Y) * NewPerPixel), double(WorldY), 1e-9);
    }
    EXPECT_TRUE(Session.Raster() == Rendered());
}

TEST_F(ModelTest, AMiddleOrShiftDragMovesTheWindowByThePixelsMoved)
{
    Drag(100, 100, 150, 80, TMouseButton::Middle);
    EXPECT_EQ(Field(TField::X1), -300 - 50 * 1.2);
    EXPECT_EQ(Field(TField::Y1), -300 - 20 * 1.2);
    Drag(100, 100, 50, 120, TMouseButton::Left, {true, false});
    EXPECT_DOUBLE_EQ(Field(TField::X1), -300.0);
    EXPECT_DOUBLE_EQ(Field(TField::Y1), -300.0);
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
    EXPECT_DOUBLE_EQ(Field(TField::X2) - Field(TField::X1), 480);
    EXPECT_TRUE(Hands.Key(TKey::Home, {}));
    EXPECT_EQ(Alfa(), "20");
    EXPECT_EQ(Beta(), "30");
    EXPECT_EQ(Session.FieldText(TField::X1), "-300");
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
        EXPECT_EQ(Alfa(), "20") << Case.Kind;
        EXPECT_EQ(Beta(), "30") << Case.Kind;
        EXPECT_EQ(Session.FieldText(TField::X1), "-300") << Case.Kind;
        EXPECT_EQ(Session.FieldText(TField::Y1), "-300") << Case.Kind;
        EXPECT_TRUE(Session.Patch().Patch() == StandardPatch) << Case.Kind;
        EXPECT_EQ(Session.Patch().Steps().Count(), 0u) << Case.Kind;
        EXPECT_TRUE(Session.Raster() == Startup) << Case.Kind;
    }
}

// A window that cannot be drawn is refused, nothing changed, nothing drawn.
TEST_F(ModelTest, AStepThatWouldFaultIsRefusedQuietly)
{
    const TRaster Before = Session.Raster();
    EXPECT_FALSE(Session.SetWorldWindow(-1.7e308, 1.7e308, 1.7e308)); // the top edge overflows
    EXPECT_FALSE(Session.SetWorldWindow(5, 5, 0));
    EXPECT_EQ(Session.FieldText(TField::X1), "-300");
    EXPECT_EQ(Session.FieldText(TField::X2), "300");
    EXPECT_TRUE(Session.Raster() == Before);
    // Zooming out until the next notch would fault stops there.
    for (int K = 0; K < 4000; ++K)
        Hands.Wheel(250, 250, -1);
    EXPECT_LT(Field(TField::X1), -1e307);
    EXPECT_GT(Field(TField::X2), 1e307);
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

// The panel's boxes: the limits, steps and reading of typed text.
TEST(AngleBoxes, StepReadAndLimitAsTyped)
{
    TSession Session;
    const TWholeNumberRules& Rules = Session.AngleRules(TAngle::Alfa);
    const struct { const char* Typed; int Value; int Steps; const char* Stepped; const char* Left; } Cases[] = {
        {"20", 20, 1, "25", "20"},      {"  7", 7, -1, "2", "  7"},   {"+88", 88, 1, "89", "+88"},
        {"0", 0, 0, "1", "1"},          {"-5", -5, 1, "1", "1"},     {"x", 1, 1, "6", "x"},
        {"", 1, -1, "1", ""},           {"2147483647", 2147483647, 1, "89", "89"},
        {"2147483648", 1, 1, "6", "2147483648"},                      {"1 ", 1, 1, "6", "1 "},
    };
    for (const auto& Case : Cases) {
        const std::string Typed = Case.Typed;
        const std::u16string Wide(Typed.begin(), Typed.end());
        EXPECT_EQ(Rules.ValueOf(Wide), Case.Value) << Typed;
        EXPECT_EQ(Text(Rules.Stepped(Wide, Case.Steps)), Case.Stepped) << Typed;
        EXPECT_EQ(Text(Rules.Left(Wide)), Case.Left) << Typed;
    }
    // A box left with an angle outside its range draws the limited angle.
    Session.Construction();
    Session.TypeAngle(TAngle::Beta, u"120");
    Session.ChangeView();
    EXPECT_EQ(Session.Scene().Beta, 120);
    Session.LeaveAngle(TAngle::Beta);
    EXPECT_EQ(Text(Session.AngleText(TAngle::Beta)), "89");
    EXPECT_EQ(Session.Scene().Beta, 89);
}

} // namespace
