// Sweeps of the drawing over what a person can set: every whole-degree angle
// pair, and world windows at the edges of the 64-bit reals. A drawing either
// completes or stops with one of the three floating-point faults; nothing
// else may come out of it, and the next drawing is as if nothing had failed.
#include "CoreSupport.h"

#include "core/arithmetic/FloatMath.h"
#include "core/drawing/Picture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

enum class TOutcome { Drawn, ZeroDivide, InvalidOp, Overflow, Other };

const char* Name(TOutcome Outcome)
{
    switch (Outcome) {
    case TOutcome::Drawn: return "drawn";
    case TOutcome::ZeroDivide: return "division by zero";
    case TOutcome::InvalidOp: return "invalid operation";
    case TOutcome::Overflow: return "overflow";
    default: return "other";
    }
}

std::ostream& operator<<(std::ostream& Out, TOutcome Outcome)
{
    return Out << Name(Outcome);
}

// Every whole-degree pair the sweep covers.
constexpr int AlfaFrom = -360, AlfaTo = 720;
constexpr int BetaFrom = -180, BetaTo = 360;

// Every Stride-th pair of the sweep is drawn (1: all of them): the build's
// KIVOTEL_SWEEP_STRIDE, or the environment's where it is set.
int SweepStride()
{
    const char* Text = std::getenv("KIVOTEL_SWEEP_STRIDE");
    const int Stride = Text ? std::atoi(Text) : KIVOTEL_SWEEP_STRIDE;
    return Stride > 0 ? Stride : 1;
}

// The start-up picture as after the first Start: the coefficient table
// filled and the world window -300, 300, -300.
class SweepTest : public ::testing::Test {
protected:
    TPicture Picture;
    const TRaster Golden = ReadPng(TestData("startup.png"));
    std::string LastMessage;

    SweepTest()
    {
        Picture.Scene.FillCoefficients(StandardPatch);
        SetWorld(-300, 300, -300);
    }

    void SetWorld(double X1, double X2, double Y1)
    {
        Picture.Scene.View.X1 = X1;
        Picture.Scene.View.X2 = X2;
        Picture.Scene.View.Y1 = Y1;
    }

    // What a change of angle does: a white raster, then the picture.
    TOutcome Redraw(double Alfa, double Beta)
    {
        const std::uint8_t* Bits = Picture.Raster.ScanLine(0);
        Picture.Scene.Alfa = Alfa;
        Picture.Scene.Beta = Beta;
        TOutcome Outcome = TOutcome::Drawn;
        try {
            Picture.Scene.Redraw();
        } catch (const EFloatError& Error) {
            LastMessage = Error.what();
            Outcome = LastMessage == FloatFault::ZeroDivide  ? TOutcome::ZeroDivide
                      : LastMessage == FloatFault::InvalidOp ? TOutcome::InvalidOp
                      : LastMessage == FloatFault::Overflow  ? TOutcome::Overflow
                                                              : TOutcome::Other;
        } catch (const std::exception& Error) {
            LastMessage = Error.what();
            Outcome = TOutcome::Other;
        }
        // The raster is drawn in place: never reallocated, never resized.
        EXPECT_EQ(Picture.Raster.ScanLine(0), Bits);
        EXPECT_TRUE(Picture.Raster.Width() == 500 && Picture.Raster.Height() == 505);
        return Outcome;
    }

    // After whatever came before, Start with the start-up settings draws the
    // start-up picture.
    void ExpectStartUpPictureAgain()
    {
        SetWorld(-300, 300, -300);
        ASSERT_EQ(Redraw(20, 30), TOutcome::Drawn);
        ASSERT_EQ(Golden.Width(), 500) << "the golden picture " << TestData("startup.png");
        EXPECT_TRUE(Picture.Raster == Golden);
    }
};

bool Ordinary(int Angle)
{
    return Angle >= 1 && Angle <= 89;
}

// The pairs that every sweep draws, whatever its stride: those with a rule
// of their own below.
bool AlwaysSwept(int Alfa, int Beta)
{
    return (Ordinary(Alfa) && Ordinary(Beta)) || Alfa == 0 || Beta == 0 || Alfa == 90 ||
           Alfa == 180 || Alfa == 270;
}

TEST_F(SweepTest, EveryWholeDegreeAnglePairDrawsOrFaults)
{
    const int Stride = SweepStride();
    std::map<TOutcome, long> Counts;
    long Index = 0, Failures = 0;
    auto Fail = [&Failures](int Alfa, int Beta, TOutcome Outcome, const std::string& Rule) {
        if (++Failures <= 20)
            ADD_FAILURE() << "angles " << Alfa << ", " << Beta << ": " << Outcome << " (" << Rule
                          << ")";
    };
    for (int Alfa = AlfaFrom; Alfa <= AlfaTo; ++Alfa) {
        for (int Beta = BetaFrom; Beta <= BetaTo; ++Beta, ++Index) {
            if (Index % Stride != 0 && !AlwaysSwept(Alfa, Beta))
                continue;
            const TOutcome Outcome = Redraw(Alfa, Beta);
            ++Counts[Outcome];
            if (Outcome == TOutcome::Other)
                Fail(Alfa, Beta, Outcome, "message '" + LastMessage + "'");
            // An angle of 0 puts a trace point at infinity; nothing else does.
            if ((Alfa == 0 || Beta == 0) != (Outcome == TOutcome::ZeroDivide))
                Fail(Alfa, Beta, Outcome, "an angle of 0, and only that, divides by zero");
            if (Ordinary(Alfa) && Ordinary(Beta) && Outcome != TOutcome::Drawn)
                Fail(Alfa, Beta, Outcome, "both angles within 1..89 draw");
            if ((Alfa == 90 || Alfa == 180 || Alfa == 270) && Beta != 0 && Outcome != TOutcome::Drawn)
                Fail(Alfa, Beta, Outcome, "a quarter-turn horizontal angle faults only at 0");
        }
    }
    EXPECT_EQ(Failures, 0);
    std::cout << "angle pairs " << AlfaFrom << ".." << AlfaTo << " x " << BetaFrom << ".." << BetaTo;
    if (Stride == 1)
        std::cout << ", all of them:";
    else
        std::cout << ", every " << Stride << "th and those with a rule of their own:";
    for (const auto& [Outcome, Count] : Counts)
        std::cout << "  " << Outcome << " " << Count;
    std::cout << std::endl;
    EXPECT_EQ(Counts.count(TOutcome::Other), 0u);
    // The full sweep, outcome by outcome, to the last fault. The invalid
    // operations come with horizontal angles of whole quarter turns below 0
    // or from 360 on, at some vertical angles: there the folded angle is not
    // 90, a cosine of the construction comes out a hair beyond 1, and the
    // square root of 1 less its square is that of a number just below 0.
    if (Stride == 1) {
        const std::map<TOutcome, long> Full = {
            {TOutcome::Drawn, 582741}, {TOutcome::ZeroDivide, 1621}, {TOutcome::InvalidOp, 459}};
        EXPECT_EQ(Counts, Full);
    }
    ExpectStartUpPictureAgain();
}

// World windows at the edges of the 64-bit reals, with the start-up angles.
// Each one draws or faults, as its numbers give; a fault stops the drawing
// and leaves nothing behind that changes the next one.
TEST_F(SweepTest, WorldWindowsAtTheEdges)
{
    const double Tiny = DBL_TRUE_MIN; // the smallest subnormal
    const double Max = DBL_MAX;
    const struct {
        double X1, X2, Y1;
        TOutcome Want;
        const char* Why;
    } Cases[] = {
        {-300, 300, -300, TOutcome::Drawn, "the start-up window"},
        {300, -300, -300, TOutcome::Drawn, "left edge beyond the right: drawn mirrored"},
        {-1e308, 1e308, -1e308, TOutcome::Drawn, "everything on the middle pixel"},
        {1e308, -1e308, 1e308, TOutcome::Drawn, "mirrored, on the middle pixel"},
        {-Max, Max, -Max, TOutcome::Overflow, "the top y is beyond the largest real"},
        {-Max, Max, 0, TOutcome::Overflow, "so is the top y here"},
        {0, 1e308, 1e308, TOutcome::Overflow, "the top y overflows"},
        {-300, 300, Max, TOutcome::ZeroDivide, "the top y rounds to the bottom y"},
        {-300, 300, -Max, TOutcome::ZeroDivide, "likewise, at the bottom"},
        {-300, 300, 1e300, TOutcome::ZeroDivide, "the height vanishes beside a far bottom y"},
        {-300, 300, 1e15, TOutcome::InvalidOp, "rows far beyond the raster"},
        {-300, 300, 1e18, TOutcome::InvalidOp, "rows just beyond the 32-bit range"},
        {5, 5, -300, TOutcome::ZeroDivide, "left edge equal to the right"},
        {-0.0, 0.0, 0, TOutcome::ZeroDivide, "zero and minus zero are equal"},
        {Max, Max, Max, TOutcome::ZeroDivide, "equal edges at the largest real"},
        {Tiny, Tiny, Tiny, TOutcome::ZeroDivide, "equal subnormal edges"},
        {0, Tiny, 0, TOutcome::Overflow, "a subnormal width: the scale is beyond the reals"},
        {-Tiny, Tiny, -Tiny, TOutcome::Overflow, "a width of two subnormals"},
        {0, 1e-300, 0, TOutcome::InvalidOp, "a scale that fits, pixels that do not"},
        {-1e-7, 1e-7, -1e-7, TOutcome::InvalidOp, "pixels just beyond the 32-bit range"},
        {-5e-5, 5e-5, -5e-5, TOutcome::Drawn, "pixels near the 32-bit limit, all off the raster"},
        {-3, 3, -3, TOutcome::Drawn, "a close-up, mostly off the raster"},
        {1e9, 1e9 + 600, -300, TOutcome::Drawn, "far off to the left: nothing on the raster"},
        {1e15, 1e15 + 600, -300, TOutcome::InvalidOp, "columns beyond the 32-bit range"},
        {-1e15, 1e15, 0, TOutcome::Drawn, "a wide window"},
        {-Max / 2, Max / 2, -Max / 2, TOutcome::Drawn, "the widest window whose top y fits"},
        {Tiny, 1, Tiny, TOutcome::Drawn, "a subnormal left edge"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.X1 << ", " << Case.X2 << ", " << Case.Y1 << ": "
                                        << Case.Why);
        SetWorld(Case.X1, Case.X2, Case.Y1);
        EXPECT_EQ(Redraw(20, 30), Case.Want) << LastMessage;
        ExpectStartUpPictureAgain();
    }
}

// The edges again, from every direction of view that the angle boxes can
// step to: the outcome is one of the four, and the next drawing is clean.
TEST_F(SweepTest, WorldWindowEdgesFromEveryStepAngle)
{
    const double Tiny = DBL_TRUE_MIN, Max = DBL_MAX;
    const double Edges[][3] = {
        {-Max, Max, -Max}, {Max, -Max, Max}, {-1e308, 1e308, -1e308}, {0, Tiny, 0},
        {-Max / 2, Max / 2, -Max / 2}, {-5e-5, 5e-5, -5e-5}, {-1e-7, 1e-7, -1e-7},
        {1e300, 1e300 + 1e285, 0}, {-300, 300, Max}, {-300, 300, 1e18},
    };
    std::map<TOutcome, long> Counts;
    for (const auto& Edge : Edges) {
        for (int Alfa = 1; Alfa <= 89; Alfa += 4) {
            for (int Beta = 1; Beta <= 89; Beta += 4) {
                SetWorld(Edge[0], Edge[1], Edge[2]);
                const TOutcome Outcome = Redraw(Alfa, Beta);
                ++Counts[Outcome];
                ASSERT_NE(Outcome, TOutcome::Other)
                    << Edge[0] << ", " << Edge[1] << ", " << Edge[2] << " at " << Alfa << ", "
                    << Beta << ": '" << LastMessage << "'";
            }
        }
    }
    std::cout << "edge windows at step angles:";
    for (const auto& [Outcome, Count] : Counts)
        std::cout << "  " << Outcome << " " << Count;
    std::cout << std::endl;
    ExpectStartUpPictureAgain();
}

} // namespace
