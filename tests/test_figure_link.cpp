// Links of figures: base64url against RFC 4648's test vectors, every bad
// fragment refused with its message, and a figure through its link and back
// to the same bits.
#include "core/files/FigureLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(FigureLink, Base64UrlAsRfc4648)
{
    // The last pair covers the two letters in which base64url differs from plain base64: the bits
    // of FB FF fall into 62, 63 and 60, written '-', '_' and '8'.
    const struct {
        const char* Bytes;
        const char* Text;
    } Vectors[] = {{"", ""},         {"f", "Zg"},         {"fo", "Zm8"},          {"foo", "Zm9v"},
                   {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"}};
    for (const auto& Vector : Vectors) {
        EXPECT_EQ(FigureLink::Base64Url(Vector.Bytes), Vector.Text);
        std::string Back;
        ASSERT_TRUE(FigureLink::FromBase64Url(Vector.Text, Back));
        EXPECT_EQ(Back, Vector.Bytes);
    }
    std::string Back;
    // Padding is not written but is accepted when it fills the group of four.
    EXPECT_TRUE(FigureLink::FromBase64Url("Zm8=", Back));
    EXPECT_EQ(Back, "fo");
    // One letter left over after the groups of four holds 6 bits, too few for a byte, so "Z" and
    // "Zm9vY" fail. The others hold '+', '/' or '!', or padding that is misplaced or too long.
    for (const char* Bad : {"Z", "Zm9vY", "Zm+v", "Zm/v", "Zm9v!", "Z=g", "Zg==="})
        EXPECT_FALSE(FigureLink::FromBase64Url(Bad, Back)) << Bad;
}

TEST(FigureLink, FigureThroughItsLink)
{
    TFigure Figure;
    Figure.View = {33.25, -12.5, -1e-6, 2.5e9, 0.1};
    Figure.Patch = {StandardPatch, "A title with \"quotes\" and \u00e9"};
    // 5e-324 is the smallest positive double and 1/3 has no short decimal, so a rounded number
    // would not come back equal.
    Figure.Patch.Patch(TCorner{1, 0}, TRole::Twist) = {1.0 / 3, -0.0, 5e-324};
    Figure.Palette = "safe";
    const std::string Link = FigureLink::LinkOf("http://127.0.0.1:8000/", Figure);
    ASSERT_EQ(Link.rfind("http://127.0.0.1:8000/#figure=", 0), 0u);
    // The search starts 8 characters on, past "#figure=", whose own '=' would otherwise be found.
    EXPECT_EQ(Link.find_first_of(" +/=", Link.find("#figure=") + 8), std::string::npos);
    EXPECT_TRUE(FigureLink::FigureOfFragment(Link.substr(Link.find('#') + 1)) == Figure);
}

// The address's own fragment gives way to the figure's: one '#' in the link.
TEST(FigureLink, TheAddresssFragmentIsReplaced)
{
    const TFigure Figure;
    const std::string Link = FigureLink::LinkOf("http://x/k/", Figure);
    // The last address has two '#', so the cut must be at the first; cutting at the last would
    // leave "#figure=e30" in the link.
    for (const char* Base : {"http://x/k/#old", "http://x/k/#", "http://x/k/#figure=e30#more"})
        EXPECT_EQ(FigureLink::LinkOf(Base, Figure), Link) << Base;
    EXPECT_EQ(Link.find('#'), Link.rfind('#'));
}

// A link is made up to the length a browser takes, 2 MiB, and not a byte
// beyond; the classic figure's takes a little over a kilobyte.
TEST(FigureLink, ALinkLongerThanABrowserTakesIsRefused)
{
    EXPECT_EQ(FigureLink::LinkLimit, 2097152u);
    TFigure Figure;
    EXPECT_LT(FigureLink::LinkOf("http://x/", Figure).size(), 2000u);
    // Base64 turns 3 bytes into 4, so this title alone takes 2000000 characters, just under the
    // limit.
    Figure.Patch.Title = std::string(1500000, 't');
    const std::size_t Short = FigureLink::LinkOf("http://x/", Figure).size();
    ASSERT_LT(Short, FigureLink::LinkLimit);
    // The address fills the rest because it adds one byte per letter, while the encoded text grows
    // in uneven steps and could miss the exact length.
    const std::string Longest = "http://x/" + std::string(FigureLink::LinkLimit - Short, 'p');
    std::string Link;
    EXPECT_NO_THROW(Link = FigureLink::LinkOf(Longest, Figure));
    EXPECT_EQ(Link.size(), FigureLink::LinkLimit);
    EXPECT_TRUE(FigureLink::FigureOfFragment(Link.substr(Link.find('#') + 1)) == Figure);
    try {
        FigureLink::LinkOf(Longest + "p", Figure);
        ADD_FAILURE() << "a link of 2 MiB and a byte was made";
    } catch (const EFigureError& Error) {
        EXPECT_STREQ(Error.what(),
                     "cannot make the link: it would be 2097153 bytes long, more than the 2097152 that browsers take");
    }
}

TEST(FigureLink, BadFragmentsGiveTheirMessage)
{
    // The third text is 13 characters long, so its missing brace is reported at column 14. The
    // empty fragment is valid base64url and is refused only as a description.
    const struct {
        std::string Fragment;
        const char* Message;
    } Cases[] = {
        {"view=abc", "the link: expected #figure= and a figure's description"},
        {"figure=a*b", "the link: the figure's description is not base64url text"},
        {"figure=" + FigureLink::Base64Url("{\"kivotel\": 1"), "the link: line 1, column 14"},
        {"figure=" + FigureLink::Base64Url("[]"), "the link: expected a JSON object at the top level"},
        {"figure=", "the link: the figure description is empty"},
    };
    for (const auto& Case : Cases) {
        try {
            FigureLink::FigureOfFragment(Case.Fragment);
            ADD_FAILURE() << Case.Fragment;
        } catch (const EFigureError& Error) {
            // Only the start is compared, which leaves the JSON parser's own wording after the
            // position open.
            EXPECT_EQ(std::string(Error.what()).rfind(Case.Message, 0), 0u) << Error.what();
        }
    }
}

} // namespace
