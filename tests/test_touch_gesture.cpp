// Touch on the picture without any window: one finger turns or drags a
// handle within a finger's reach, two fingers pinch and move the world window
// about their centre, and Cancel puts back what the gesture changed. The
// windows are checked against numbers worked by hand, the pictures against
// the renderer's drawing of the same values.
#include "CoreSupport.h"
#include "SessionFixture.h"

#include "model/HandControl.h"
#include "model/Session.h"
#include "model/DownloadName.h"
#include "model/TouchGesture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TouchTest : public TSessionTest {
protected:
    TTouchGesture Touch{Session, Hands};

    void Move(int Finger, double X, double Y)
    {
        if (Touch.Move(Finger, X, Y))
            Touch.Follow();
    }
};

TEST_F(TouchTest, OneFingerTurnsAsTheLeftButtonDoes)
{
    ASSERT_TRUE(Touch.Down(7, 470, 30));
    EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::OneFinger);
    EXPECT_EQ(Hands.Dragging(), TDrag::Turn);
    Move(7, 450, 45);
    Move(7, 430, 60);
    Touch.Up(7, 430, 60);
    EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::None);
    EXPECT_EQ(Hands.Dragging(), TDrag::None);
    // 40 pixels left turns by 20 degrees, 30 down tips by 15.
    EXPECT_EQ(Alfa(), "40");
    EXPECT_EQ(Beta(), "45");
    EXPECT_TRUE(Session.Raster() == Rendered());

    TSession Fresh; // nothing drawn yet: the picture takes no finger
    THandControl FreshHands(Fresh);
    EXPECT_FALSE(TTouchGesture(Fresh, FreshHands).Down(1, 175, 175));
}

// The corner (0, 0) is drawn at pixel (175, 175) in the start-up view: a
// finger takes it within 20 pixels, where the mouse's pointer takes it
// within 6.
TEST_F(TouchTest, AFingerTakesAHandleFartherThanThePointer)
{
    const struct { int Dx, Dy; bool Finger, Pointer; } Cases[] = {
        {0, 0, true, true},     {6, 0, true, true},    {7, 0, true, false},   {20, 0, true, false},
        {12, -16, true, false}, {21, 0, false, false}, {15, 14, false, false}, {-14, -15, false, false},
    };
    for (const auto& Case : Cases) {
        const int X = 175 + Case.Dx, Y = 175 + Case.Dy;
        ASSERT_TRUE(Touch.Down(1, X, Y));
        EXPECT_EQ(Hands.Dragging() == TDrag::Handle, Case.Finger) << Case.Dx << "," << Case.Dy;
        Touch.Cancel();
        Touch.Up(1, X, Y);
        ASSERT_TRUE(Hands.Press(X, Y, TMouseButton::Left, {}));
        EXPECT_EQ(Hands.Dragging() == TDrag::Handle, Case.Pointer) << Case.Dx << "," << Case.Dy;
        Hands.Cancel();
    }
    // A handle drag by a finger is one step of the history, as the mouse's.
    ASSERT_TRUE(Touch.Down(1, 190, 175));
    for (int K = 1; K <= 10; ++K)
        Move(1, 190 + K, 175 + K);
    Touch.Up(1, 200, 185);
    EXPECT_EQ(Session.Patch().Steps().Count(), 1u);
    EXPECT_EQ(Session.Patch().Steps().UndoText(), "point at (0, 0)");
    EXPECT_TRUE(Session.Raster() == Rendered());
}

// The start-up window -300, 300, -300 at 500 x 505 has 1.2 units a pixel
// and the top 306. Fingers at (200, 250) and (300, 250), 100 pixels apart
// about (250, 250), the world point (0, 6): spread to 200 pixels about the
// same centre, half the units a pixel, (0, 6) still at (250, 250): the
// window -150, 150 and the bottom 6 - 250 * 0.6 = -144 ... 156 - 303 =
// -147. Both moved by (50, 20), the distance kept: the window moves by 60
// units left and 24 up.
TEST_F(TouchTest, TwoFingersPinchAndMoveAboutTheirCentre)
{
    ASSERT_TRUE(Touch.Down(1, 150, 250));
    Move(1, 200, 250); // the first finger's turn, put back by the second
    EXPECT_EQ(Alfa(), "355");
    ASSERT_TRUE(Touch.Down(2, 300, 250));
    EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::Pinch);
    EXPECT_EQ(Hands.Dragging(), TDrag::None);
    EXPECT_EQ(Alfa(), "20");
    EXPECT_EQ(Beta(), "30");
    Move(1, 210, 250);
    Move(1, 200, 250);
    Move(1, 150, 250);
    Move(2, 350, 250);
    EXPECT_EQ(Field(TField::Left), -150);
    EXPECT_EQ(Field(TField::Right), 150);
    EXPECT_EQ(Field(TField::Bottom), -147);
    EXPECT_EQ(Field(TField::Top), 156);
    EXPECT_TRUE(Session.Raster() == Rendered());
    // Back to where they touched: the window as it was, to the bit.
    Move(1, 200, 250);
    Move(2, 300, 250);
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "300");
    EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
    // Moved together, their distance kept.
    Move(1, 250, 270);
    Touch.Up(2, 350, 270);
    EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::Ignored);
    EXPECT_DOUBLE_EQ(Field(TField::Left), -360);
    EXPECT_DOUBLE_EQ(Field(TField::Right), 240);
    EXPECT_DOUBLE_EQ(Field(TField::Bottom), -276);
    // The finger left down after the pinch does nothing until lifted.
    EXPECT_FALSE(Touch.Move(1, 100, 100));
    Touch.Up(1, 100, 100);
    EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::None);
    EXPECT_DOUBLE_EQ(Field(TField::Left), -360);
    EXPECT_EQ(Alfa(), "20");
    EXPECT_TRUE(Session.Raster() == Rendered());
    EXPECT_EQ(Session.Patch().Steps().Count(), 0u);
}

// Cancel puts back what each gesture changed, as Escape does for the mouse,
// and the fingers still down do nothing more.
TEST_F(TouchTest, CancelPutsBackEveryGesture)
{
    const TRaster Startup = ReadPng(TestData("startup.png"));
    const struct { const char* Kind; int Fingers; double X, Y; } Cases[] = {
        {"turn", 1, 470, 30}, {"handle", 1, 180, 180}, {"pinch", 2, 200, 250},
    };
    for (const auto& Case : Cases) {
        ASSERT_TRUE(Touch.Down(1, Case.X, Case.Y)) << Case.Kind;
        if (Case.Fingers == 2) {
            ASSERT_TRUE(Touch.Down(2, Case.X + 100, Case.Y)) << Case.Kind;
        }
        Move(1, Case.X - 40, Case.Y + 30);
        EXPECT_FALSE(Session.Raster() == Startup) << Case.Kind;
        EXPECT_TRUE(Touch.Active()) << Case.Kind;
        Touch.Cancel();
        EXPECT_FALSE(Touch.Active()) << Case.Kind;
        EXPECT_EQ(Hands.Dragging(), TDrag::None) << Case.Kind;
        EXPECT_FALSE(Touch.Move(1, Case.X - 80, Case.Y + 60)) << Case.Kind;
        Touch.Up(1, Case.X - 80, Case.Y + 60);
        Touch.Up(2, Case.X + 100, Case.Y);
        EXPECT_EQ(Touch.Phase(), TTouchGesture::TPhase::None) << Case.Kind;
        ExpectAsAtTheStart(Case.Kind, Startup);
    }
}

// Two fingers at one point have no distance to scale by: the window only
// moves with their centre.
TEST_F(TouchTest, FingersAtOnePointScaleNothing)
{
    ASSERT_TRUE(Touch.Down(1, 250, 250));
    ASSERT_TRUE(Touch.Down(2, 250.5, 250));
    Move(2, 251, 250); // twice the distance about a centre 0.25 pixels on
    EXPECT_DOUBLE_EQ(Field(TField::Right) - Field(TField::Left), 300);
    Move(1, 250, 250);
    Move(2, 250, 250);
    EXPECT_EQ(Session.Field(TField::Left).Text(), "-299.7");
    EXPECT_EQ(Session.Field(TField::Right).Text(), "300.3");
    EXPECT_TRUE(Session.Raster() == Rendered());
    Touch.Up(1, 250, 250);
    Touch.Up(2, 250, 250);
}

TEST(DownloadNames, AreThePatchsName)
{
    const struct { const char *Patch, *Extension, *Name; } Cases[] = {
        {"folded.json", "json", "folded.json"},
        {"folded.json", "png", "folded.png"},
        {"lecture.png", "json", "lecture.json"},
        {"notes.pdf", "svg", "notes.svg"},
        {"Standard Patch", "pdf", "Standard Patch.pdf"},
        {"a/b:c*?\"<>|d\\e", "png", "a_b_c______d_e.png"},
        {"..hidden", "png", "hidden.png"},
        {"tab\there", "png", "tab_here.png"},
        {".json", "png", "kivotel.png"},
        {"", "json", "kivotel.json"},
        {"dots...", "png", "dots.png"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DownloadName(Case.Patch, Case.Extension), Case.Name) << Case.Patch;
}

} // namespace
