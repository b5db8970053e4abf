// What is typed into the panel's boxes and fields and not yet taken: an angle
// box's reading, steps, limits and write-back, and a world-window field's
// reading and its one refusal of a text that is no number. The numbers are
// worked out by hand.
#include "model/EditBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// The vertical angle box; a box with no limits.
const TEditBuffer Vertical = TEditBuffer::WholeNumbers(1, 89, 5);
const TEditBuffer Unlimited = TEditBuffer::WholeNumbers(0, 0, 5);

enum class TDo { Nothing, Up, Down, Leave };

TEST(EditBuffer, AWholeNumberBoxReadsStepsAndLimitsWhatWasTyped)
{
    const struct {
        const TEditBuffer& Box;
        const char* Typed;
        TDo Do;
        const char* Text; // the text after it
        double Number;    // read from that text
        bool Changed;     // as Step says
    } Cases[] = {
        // Typing: leading blanks and a sign are read; any other text, or a
        // number beyond 32 bits, reads as the box's Min.
        {Vertical, "  +7", TDo::Nothing, "  +7", 7, false},
        {Vertical, "-2147483648", TDo::Nothing, "-2147483648", -2147483648.0, false},
        {Vertical, "2147483648", TDo::Nothing, "2147483648", 1, false},
        {Vertical, "7 ", TDo::Nothing, "7 ", 1, false},
        {Vertical, "", TDo::Nothing, "", 1, false},
        {Vertical, "1.5", TDo::Nothing, "1.5", 1, false},
        {Vertical, "\xd9\xa3", TDo::Nothing, "\xd9\xa3", 1, false}, // an Arabic-Indic digit three
        {Unlimited, "x", TDo::Nothing, "x", 0, false},
        // Stepping by 5, up to the limits and held there; from a text that
        // is no number, from Min.
        {Vertical, "20", TDo::Up, "25", 25, true},
        {Vertical, "86", TDo::Up, "89", 89, true},
        {Vertical, "89", TDo::Up, "89", 89, false},
        {Vertical, "3", TDo::Down, "1", 1, true},
        {Vertical, "1", TDo::Down, "1", 1, false},
        {Vertical, "120", TDo::Down, "89", 89, true},
        {Vertical, "-30", TDo::Up, "1", 1, true},
        {Vertical, "x", TDo::Up, "6", 6, true},
        {Vertical, "+20", TDo::Down, "15", 15, true},
        // No limits: the sum held within 32 bits, never wrapped.
        {Unlimited, "500", TDo::Up, "505", 505, true},
        {Unlimited, "2147483646", TDo::Up, "2147483647", 2147483647.0, true},
        {Unlimited, "2147483647", TDo::Up, "2147483647", 2147483647.0, false},
        {Unlimited, "-2147483646", TDo::Down, "-2147483648", -2147483648.0, true},
        // Leaving: a whole number outside the limits written back limited;
        // within them, or no whole number, the text stays as typed.
        {Vertical, "120", TDo::Leave, "89", 89, false},
        {Vertical, "-5", TDo::Leave, "1", 1, false},
        {Vertical, "0", TDo::Leave, "1", 1, false},
        {Vertical, "+88", TDo::Leave, "+88", 88, false},
        {Vertical, "  7", TDo::Leave, "  7", 7, false},
        {Vertical, "abc", TDo::Leave, "abc", 1, false},
        {Vertical, "2147483648", TDo::Leave, "2147483648", 1, false},
        {Unlimited, "-500", TDo::Leave, "-500", -500, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("'") + Case.Typed + "'");
        TEditBuffer Box = Case.Box;
        Box.Type(Case.Typed);
        bool Changed = false;
        std::optional<double> Taken;
        switch (Case.Do) {
        case TDo::Nothing: break;
        case TDo::Up: Changed = Box.Step(1); break;
        case TDo::Down: Changed = Box.Step(-1); break;
        case TDo::Leave: Taken = Box.Leave(); break;
        }
        EXPECT_EQ(Box.Text(), Case.Text);
        EXPECT_EQ(Box.Number(), Case.Number);
        EXPECT_EQ(Changed, Case.Changed);
        if (Case.Do == TDo::Leave) {
            // A whole-number box refuses no text: leaving takes what it reads.
            ASSERT_TRUE(Taken.has_value());
            EXPECT_EQ(*Taken, Case.Number);
        }
    }
}

// The key filter of a box of whole numbers lets through digits, signs and
// the locale's decimal point (read as no whole number), never a line end; a
// field of real numbers takes every key.
TEST(EditBuffer, OnlyAWholeNumberBoxFiltersKeys)
{
    const TEditBuffer Field = TEditBuffer::RealNumbers();
    const struct { char16_t Key, Point; bool Whole, Real; } Cases[] = {
        {u'7', u'.', true, true},   {u'-', u'.', true, true},  {u',', u',', true, true},
        {u',', u'.', false, true},  {u'e', u'.', false, true}, {u' ', u'.', false, true},
        {u'\r', u'.', false, true}, {0x08, u'.', true, true},  {0x0663, u'.', false, true},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Vertical.Accepts(Case.Key, Case.Point), Case.Whole) << int(Case.Key);
        EXPECT_EQ(Field.Accepts(Case.Key, Case.Point), Case.Real) << int(Case.Key);
    }
}

// A field of real numbers: a number is taken when the field is left, and
// the text stays as typed; a text that is no number is refused once, and
// again only once something is typed (even the same text) or written.
// Reading it (as Start does) refuses it every time.
TEST(EditBuffer, ARealNumberFieldTakesANumberOrRefusesTheTextOnce)
{
    const struct {
        const char* Typed;
        double Number;       // taken, when Refusal is empty
        const char* Refusal; // the message
    } Cases[] = {
        {"-300", -300, ""},
        {"2.5e2", 250, ""},
        {" .5 ", 0.5, ""},
        {"-0", -0.0, ""},
        {"abc", 0, "'abc' is not a valid number"},
        {"", 0, "'' is not a valid number"},
        {"1,5", 0, "'1,5' is not a valid number"},
        {"1e400", 0, "Floating point overflow"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("'") + Case.Typed + "'");
        TEditBuffer Field = TEditBuffer::RealNumbers();
        EXPECT_EQ(Field.Text(), "0");
        EXPECT_FALSE(Field.Step(1)); // a field has no steps
        Field.Type(Case.Typed);
        EXPECT_EQ(Field.Text(), Case.Typed);
        if (*Case.Refusal == '\0') {
            for (int Time = 0; Time < 2; ++Time) {
                const std::optional<double> Taken = Field.Leave();
                ASSERT_TRUE(Taken.has_value());
                EXPECT_EQ(*Taken, Case.Number);
                EXPECT_EQ(std::signbit(*Taken), std::signbit(Case.Number));
            }
            EXPECT_EQ(Field.Text(), Case.Typed);
            continue;
        }
        const auto Refuses = [&Case](const auto& Action) {
            try {
                Action();
            } catch (const std::exception& Error) {
                EXPECT_NE(std::string(Error.what()).find(Case.Refusal), std::string::npos) << Error.what();
                return true;
            }
            return false;
        };
        EXPECT_TRUE(Refuses([&] { Field.Leave(); }));
        // Left again: not refused again, and nothing taken.
        EXPECT_FALSE(Field.Leave().has_value());
        EXPECT_EQ(Field.Text(), Case.Typed);
        // Start still refuses it.
        EXPECT_TRUE(Refuses([&] { Field.Number(); }));
        EXPECT_FALSE(Field.Leave().has_value());
        // Typed again, as it was: a new entry, refused again.
        Field.Type(Case.Typed);
        EXPECT_TRUE(Refuses([&] { Field.Leave(); }));
        // A number written in its place is taken.
        Field.Show(-1.5);
        EXPECT_EQ(Field.Text(), "-1.5");
        EXPECT_EQ(Field.Leave(), std::optional<double>(-1.5));
    }
}

// The program's numbers are written as the panel shows them: whole digits
// in a box, the shortest text that reads back in a field.
TEST(EditBuffer, ANumberWrittenIsShownAsThePanelShowsIt)
{
    const struct { bool Whole; double Number; const char* Text; } Cases[] = {
        {true, 20, "20"},        {true, -2147483648.0, "-2147483648"}, {false, 306, "306"},
        {false, -1.5, "-1.5"},   {false, 1e300, "1e+300"},             {false, 0.1, "0.1"},
    };
    for (const auto& Case : Cases) {
        TEditBuffer Box = Case.Whole ? Vertical : TEditBuffer::RealNumbers();
        Box.Type("typed");
        Box.Show(Case.Number);
        EXPECT_EQ(Box.Text(), Case.Text);
        EXPECT_EQ(Box.Number(), Case.Number);
    }
}

} // namespace
