// The figure formats on their own (formats/): the PNG chunks' CRC against
// its published check values, the web page's PNG figures read back by
// libpng and by the desktop's reader, the desktop's PNG description found by
// the page's, and the PDF page written as it is where no deflating is passed
// in.
#include "CoreSupport.h"
#include "core/files/Figure.h"
#include "core/drawing/Picture.h"
#include "formats/PdfFigure.h"
#include "formats/PngCrc.h"
#include "formats/PngFigure.h"
#include "formats/PngText.h"
#include "formats/SvgFigure.h"
#include "render/RasterFigure.h"
#include "render/RasterFile.h"
#include "render/ZlibCompression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

TFigure TitledFigure()
{
    return {Startup::View, {StandardPatch, "Tr\xC3\xA4ger \"x\" \\ (y)"}, "safe"};
}

// The figure's raster, as the page and the renderer draw it.
TRaster FigureRaster(const TFigure& Figure)
{
    TPicture Picture;
    DrawRasterFigure(Picture, Figure);
    return Picture.Raster;
}

// An inflating step that must not be taken: the text it is asked for is not
// compressed.
bool NoInflating(const char*, std::size_t, std::size_t, std::string&)
{
    ADD_FAILURE() << "an uncompressed text was inflated";
    return false;
}

// The content stream of a one-page PDF, between "stream\n" and
// "\nendstream".
std::string PdfContent(const std::string& Pdf)
{
    const std::size_t Start = Pdf.find(">>\nstream\n"), End = Pdf.find("\nendstream");
    if (Start == std::string::npos || End == std::string::npos || End < Start + 10)
        return "(no stream)";
    return Pdf.substr(Start + 10, End - Start - 10);
}

} // namespace

TEST(PngFormat, CrcMatchesItsCheckValues)
{
    const struct {
        std::string Bytes;
        std::uint32_t Crc;
    } Cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},          // the CRC-32 check value
        {"IEND", 0xAE426082u},               // every PNG's last chunk
        {std::string(32, '\0'), 0x190A55ADu}, // thirty-two zero bytes
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(PngCrc(Case.Bytes), Case.Crc) << '"' << Case.Bytes << '"';
}

// The page's PNG, stored deflate blocks and an uncompressed iTXt chunk:
// libpng reads its pixels, and the desktop's reader its description without
// inflating anything, so a figure exported from the page opens on the
// desktop.
TEST(PngFormat, PageFiguresReadOnTheDesktop)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    TFigure Wide = TitledFigure();
    Wide.Width = 300; // rows longer than one stored block of 65535 bytes each
    Wide.Height = 80;
    TFigure Small = TitledFigure();
    Small.Width = 1;
    Small.Height = 1;
    for (const TFigure& Figure : {TitledFigure(), Wide, Small}) {
        const TRaster Raster = FigureRaster(Figure);
        const std::string Description = FigureText(Figure, TFigureLayout::Lines);
        const std::string Png = PngFigure::Write(Raster, Description);
        const std::string Name = Folder.File("page.png");
        std::ofstream(Name, std::ios::binary) << Png;
        EXPECT_TRUE(ReadPng(Name) == Raster) << Figure.Width << "x" << Figure.Height;
        const TPngFigureText Found = ReadPngFigureText(Png, FigureTextLimit, NoInflating);
        EXPECT_EQ(Found.Problem, "");
        EXPECT_EQ(Found.Text.value_or("(none)"), Description);
    }
}

// With the deflating step passed in (the browser's in the page; zlib's
// here), the pixels and the description are deflated: the file is smaller,
// libpng reads the same pixels, and the description inflates back.
TEST(PngFormat, PageFiguresDeflatedByTheStepPassedIn)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    const TFigure Figure = TitledFigure();
    const TRaster Raster = FigureRaster(Figure);
    const std::string Description = FigureText(Figure, TFigureLayout::Lines);
    int Calls = 0;
    const std::string Png = PngFigure::Write(Raster, Description, [&Calls](const std::string& Bytes) {
        ++Calls;
        return ZlibDeflate(Bytes);
    });
    EXPECT_EQ(Calls, 2);
    EXPECT_LT(Png.size() * 10, PngFigure::Write(Raster, Description).size());
    const std::string Name = Folder.File("deflated.png");
    std::ofstream(Name, std::ios::binary) << Png;
    EXPECT_TRUE(ReadPng(Name) == Raster);
    bool Compressed = false;
    const std::string Stream = PngFigure::Description(Png, "deflated.png", Compressed);
    EXPECT_TRUE(Compressed);
    EXPECT_EQ(ReadPngFigureText(Png, FigureTextLimit, ZlibInflate).Text.value_or("(none)"), Description);
}

// The SVG the page draws smooth lines with is the figure's, moved half a
// unit so that its points fall on the pixels' centres.
TEST(SvgFormat, AtPixelCentresOnlyMovesTheDrawing)
{
    const TFigure Figure = TitledFigure();
    const std::string Plain = SvgFigure::Write(Figure), Centred = SvgFigure::Write(Figure, true);
    const std::string Group = "<g fill=\"none\">", Moved = "<g fill=\"none\" transform=\"translate(0.5 0.5)\">";
    ASSERT_NE(Plain.find(Group), std::string::npos);
    EXPECT_EQ(Plain.find("transform"), std::string::npos);
    std::string Back = Centred;
    const std::size_t At = Back.find(Moved);
    ASSERT_NE(At, std::string::npos);
    Back.replace(At, Moved.size(), Group);
    EXPECT_EQ(Back, Plain);
}

// The desktop's PNG, its description compressed by libpng: the page finds
// the zlib stream, which inflates to the description.
TEST(PngFormat, DesktopDescriptionsFoundByThePage)
{
    const TFigure Figure = TitledFigure();
    const std::string Description = FigureText(Figure, TFigureLayout::Lines);
    std::string Png, Problem;
    ASSERT_TRUE(RasterFileBytes(FigureRaster(Figure), TRasterFormat::Png, Png, Problem,
                                {{PngFigureKeyword, Description}}))
        << Problem;
    bool Compressed = false;
    const std::string Stream = PngFigure::Description(Png, "desktop.png", Compressed);
    EXPECT_TRUE(Compressed);
    std::string Inflated;
    ASSERT_TRUE(ZlibInflate(Stream.data(), Stream.size(), FigureTextLimit, Inflated));
    EXPECT_EQ(Inflated, Description);
    EXPECT_EQ(ReadPngFigureText(Png, FigureTextLimit, ZlibInflate).Text.value_or("(none)"), Description);
}

// Without a deflating step (the page's) the PDF's page content is written as
// it is, with no filter; with zlib's (the desktop's) it is the same content
// deflated.
TEST(PdfFormat, PageContentDeflatedOnlyWhenAsked)
{
    const TFigure Figure = TitledFigure();
    const std::string Plain = PdfFigureBytes(Figure), Deflated = PdfFigureBytes(Figure, ZlibDeflate);
    EXPECT_EQ(Plain.find("/Filter"), std::string::npos);
    EXPECT_NE(Deflated.find("/Filter /FlateDecode"), std::string::npos);
    const std::string Content = PdfContent(Plain), Packed = PdfContent(Deflated);
    EXPECT_NE(Content.find(" l\n"), std::string::npos) << "no lines drawn";
    std::string Inflated;
    ASSERT_TRUE(ZlibInflate(Packed.data(), Packed.size(), Content.size() + 1, Inflated));
    EXPECT_EQ(Inflated, Content);
}
