// The curvature looks, the labels and the axes: the colours against
// closed-form curvatures of patches that are exactly paraboloids, the texts
// read back from SVG (xmllint's XPath) and PDF (pdftotext), the corners left
// uncovered, golden pictures, and the descriptions that carry them.
#include "CoreSupport.h"
#include "core/drawing/Annotations.h"
#include "core/drawing/Curvature.h"
#include "core/files/Figure.h"
#include "core/files/FigureLink.h"
#include "core/drawing/Picture.h"
#include "formats/PdfFigure.h"
#include "formats/SvgFigure.h"
#include "render/RasterFigure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// z = a x^2 + b y^2 over the square of side Side centred on the origin,
// exactly: P(u, v) = (Side (u - 1/2), Side (v - 1/2), a x^2 + b y^2), each
// coordinate quadratic in u or v, which the cubic Hermite form holds.
TPatch Paraboloid(double a, double b, double Side = 300)
{
    TPatch Patch;
    for (const int u : {0, 1})
        for (const int v : {0, 1}) {
            const double x = Side * (u - 0.5), y = Side * (v - 0.5);
            Patch({u, v}, TRole::Point) = {x, y, a * x * x + b * y * y};
            Patch({u, v}, TRole::TangentU) = {Side, 0, 2 * a * x * Side};
            Patch({u, v}, TRole::TangentV) = {0, Side, 2 * b * y * Side};
            Patch({u, v}, TRole::Twist) = {0, 0, 0};
        }
    return Patch;
}

// z = c x y, the hyperbolic paraboloid, the same way: its twist is c Side^2.
TPatch Saddle(double c, double Side = 300)
{
    TPatch Patch;
    for (const int u : {0, 1})
        for (const int v : {0, 1}) {
            const double x = Side * (u - 0.5), y = Side * (v - 0.5);
            Patch({u, v}, TRole::Point) = {x, y, c * x * y};
            Patch({u, v}, TRole::TangentU) = {Side, 0, c * y * Side};
            Patch({u, v}, TRole::TangentV) = {0, Side, c * x * Side};
            Patch({u, v}, TRole::Twist) = {0, 0, c * Side * Side};
        }
    return Patch;
}

// The closed forms: for z = f(x, y), K = (f_xx f_yy - f_xy^2) / W^2 and
// H = ((1 + f_y^2) f_xx - 2 f_x f_y f_xy + (1 + f_x^2) f_yy) / (2 W^(3/2)),
// W = 1 + f_x^2 + f_y^2, the normal's z upwards (u along x, v along y).
struct TClosedForm {
    double K, H;
};
TClosedForm OfGraph(double fx, double fy, double fxx, double fxy, double fyy)
{
    const double W = 1 + fx * fx + fy * fy;
    return {(fxx * fyy - fxy * fxy) / (W * W),
            ((1 + fy * fy) * fxx - 2 * fx * fy * fxy + (1 + fx * fx) * fyy) / (2 * std::pow(W, 1.5))};
}

TColour Light()
{
    return {247, 247, 247};
}

} // namespace

// ---- The colour scale ----

TEST(CurvatureScale, ColoursWorkedByHand)
{
    struct TCase {
        double Value, Range;
        TColour Colour;
    };
    const TCase Cases[] = {
        {0, 1, {247, 247, 247}},   {1, 1, {202, 0, 32}},      {-1, 1, {5, 113, 176}},
        {0.5, 1, {244, 165, 130}}, {-0.5, 1, {146, 197, 222}}, {5, 1, {202, 0, 32}},
        {-5, 1, {5, 113, 176}},    {-0.25, 1, {197, 222, 235}}, // half way from light blue to light: 146 + 101/2 rounds up
        {0.75e-3, 1e-3, {223, 83, 81}},                         // half way from light orange to red
        {1, 0, {247, 247, 247}},   {NAN, 1, {247, 247, 247}},
    };
    for (const TCase& Case : Cases) {
        const TColour C = CurvatureColour(Case.Value, Case.Range);
        EXPECT_TRUE(C == Case.Colour) << Case.Value << " of " << Case.Range << ": " << int(C.Red) << ","
                                      << int(C.Green) << "," << int(C.Blue);
    }
}

TEST(CurvatureScale, LegendNumbersAndRanges)
{
    const std::pair<double, const char*> Numbers[] = {
        {0, "0"}, {0.25, "0.25"}, {-1.5e-5, "-1.5e-5"}, {2.39e-4, "2.39e-4"}, {123, "123"}, {-0.0314, "-0.0314"}, {12345, "1.23e4"}};
    for (const auto& [Value, Text] : Numbers)
        EXPECT_EQ(LegendNumber(Value), Text);
    EXPECT_EQ(LegendNumber(0.5, true), "+0.5");
    // Rounded up in magnitude, so that the number bounds the colours.
    EXPECT_EQ(LegendRange(0.0012341), 0.00124);
    EXPECT_EQ(LegendRange(0.00125), 0.00125);
    EXPECT_EQ(LegendRange(9.996), 10);
    EXPECT_EQ(LegendRange(0), 0);
}

// ---- The curvature of paraboloids ----

TEST(CurvatureLook, ParaboloidsAgreeWithTheClosedForms)
{
    struct TCase {
        const char* Name;
        TPatch Patch;
        // f's derivatives at (x, y)
        TClosedForm (*At)(double x, double y);
    };
    const TCase Cases[] = {
        {"bowl z = x^2/300 + y^2/200", Paraboloid(1 / 300.0, 1 / 200.0),
         [](double x, double y) { return OfGraph(2 * x / 300, 2 * y / 200, 2 / 300.0, 0, 2 / 200.0); }},
        {"saddle z = (x^2 - y^2)/250", Paraboloid(1 / 250.0, -1 / 250.0),
         [](double x, double y) { return OfGraph(2 * x / 250, -2 * y / 250, 2 / 250.0, 0, -2 / 250.0); }},
        {"cylinder z = x^2/300", Paraboloid(1 / 300.0, 0),
         [](double x, double) { return OfGraph(2 * x / 300, 0, 2 / 300.0, 0, 0); }},
        {"hyperbolic paraboloid z = xy/300", Saddle(1 / 300.0),
         [](double x, double y) { return OfGraph(y / 300, x / 300, 0, 1 / 300.0, 0); }},
    };
    for (const TCase& Case : Cases)
        for (const double u : {0.1, 0.5, 0.7})
            for (const double v : {0.2, 0.5, 0.9}) {
                const TClosedForm Expected = Case.At(300 * (u - 0.5), 300 * (v - 0.5));
                const double K = CurvatureAt(Case.Patch, TSurfaceFill::Gaussian, u, v);
                const double H = CurvatureAt(Case.Patch, TSurfaceFill::Mean, u, v);
                EXPECT_NEAR(K, Expected.K, 1e-12 * std::fabs(Expected.K) + 1e-18) << Case.Name << " at " << u << "," << v;
                EXPECT_NEAR(H, Expected.H, 1e-12 * std::fabs(Expected.H) + 1e-18) << Case.Name << " at " << u << "," << v;
            }
    // The signs a class reads: a bowl curves positively, saddles negatively,
    // a cylinder not at all; at the saddle's centre the mean curvature is 0.
    EXPECT_GT(CurvatureAt(Cases[0].Patch, TSurfaceFill::Gaussian, 0.3, 0.6), 0);
    EXPECT_LT(CurvatureAt(Cases[1].Patch, TSurfaceFill::Gaussian, 0.3, 0.6), 0);
    EXPECT_EQ(CurvatureAt(Cases[2].Patch, TSurfaceFill::Gaussian, 0.3, 0.6), 0);
    EXPECT_LT(CurvatureAt(Cases[3].Patch, TSurfaceFill::Gaussian, 0.3, 0.6), 0);
    EXPECT_EQ(CurvatureAt(Cases[1].Patch, TSurfaceFill::Mean, 0.5, 0.5), 0);
}

namespace {

// The picture of Patch in Look at angles 30, 60, and the pixel of the
// centroid of the filled triangle whose corners are the fine points
// (a, b), (a + 4, b), (a + 4, b + 4) of the 80 x 80 tessellation, with the
// parameters of that centroid.
struct TCentroidPixel {
    std::int32_t X, Y;
    double u, v;
};
TCentroidPixel CentroidOf(const TScene& Scene, int a, int b)
{
    const double u = (3 * a + 8) / 240.0, v = (3 * b + 4) / 240.0;
    TPoint3D Point;
    SurfacePoint(Scene.Coefficients(), u, v, Point);
    TPoint2D P;
    Scene.View.Project(Point, P);
    return {Scene.View.ScreenX(P.x), Scene.View.ScreenY(P.y), u, v};
}

} // namespace

// A triangle away from every net line is filled in the colour of the
// closed-form curvature at its centroid; bowls warm, saddles blue, a
// cylinder's Gaussian curvature light, as the legend reads.
TEST(CurvatureLook, TrianglesTakeTheColourOfTheirCurvature)
{
    struct TCase {
        const char* Name;
        TPatch Patch;
        TSurfaceFill Kind;
        int Sign; // of the curvature at the triangles tried
    };
    const TCase Cases[] = {
        {"bowl", Paraboloid(1 / 300.0, 1 / 200.0), TSurfaceFill::Gaussian, 1},
        {"bowl, mean", Paraboloid(1 / 300.0, 1 / 200.0), TSurfaceFill::Mean, 1},
        {"saddle", Paraboloid(1 / 250.0, -1 / 250.0), TSurfaceFill::Gaussian, -1},
        {"hyperbolic paraboloid", Saddle(1 / 300.0), TSurfaceFill::Gaussian, -1},
        {"cylinder", Paraboloid(1 / 300.0, 0), TSurfaceFill::Gaussian, 0},
    };
    for (const TCase& Case : Cases) {
        const auto Picture = std::make_unique<TPicture>();
        Picture->Scene.Look.Surface = Case.Kind;
        Picture->Draw({30, 60, -300, 300, -300}, Case.Patch);
        const double Range = Picture->Scene.Curvature().Range;
        for (const auto& [a, b] : {std::pair{40, 40}, std::pair{20, 52}, std::pair{60, 28}}) {
            const TCentroidPixel At = CentroidOf(Picture->Scene, a, b);
            const double Value = CurvatureAt(Case.Patch, Case.Kind, At.u, At.v);
            const TColour Seen = Picture->Raster.Pixel(At.X, At.Y);
            EXPECT_TRUE(Seen == CurvatureColour(Value, Range)) << Case.Name << " at " << a << "," << b;
            if (Case.Sign > 0)
                EXPECT_GT(Seen.Red, Seen.Blue) << Case.Name;
            else if (Case.Sign < 0)
                EXPECT_GT(Seen.Blue, Seen.Red) << Case.Name;
            else
                EXPECT_TRUE(Seen == Light()) << Case.Name;
        }
    }
}

// ---- Labels and axes ----

namespace {

TFigure StandardFigure(double Alfa, double Beta, std::int32_t Width, std::int32_t Height)
{
    TFigure Figure;
    Figure.Patch = {StandardPatch, {}};
    Figure.View.Alfa = Alfa;
    Figure.View.Beta = Beta;
    Figure.Width = Width;
    Figure.Height = Height;
    return Figure;
}

TRaster Drawn(const TFigure& Figure)
{
    const auto Picture = std::make_unique<TPicture>();
    DrawRasterFigure(*Picture, Figure);
    return Picture->Raster;
}

// The corners' pixels on the picture of Figure.
std::vector<TScreenPoint> CornerPixels(const TFigure& Figure)
{
    const auto Picture = std::make_unique<TPicture>();
    DrawRasterFigure(*Picture, Figure);
    std::vector<TScreenPoint> Pixels;
    for (const TCorner Corner : {TCorner{0, 0}, TCorner{1, 0}, TCorner{0, 1}, TCorner{1, 1}}) {
        TPoint2D P;
        Picture->Scene.View.Project(StandardPatch(Corner, TRole::Point), P);
        Pixels.push_back({Picture->Scene.View.ScreenX(P.x), Picture->Scene.View.ScreenY(P.y)});
    }
    return Pixels;
}

} // namespace

// The labels leave the pixels at and around each corner as the picture
// without them has them, at every size, and each is written near its corner.
TEST(Labels, NeverCoverTheirCorner)
{
    struct TCase {
        double Alfa, Beta;
        std::int32_t Width, Height;
        bool Vectors;
    };
    const TCase Cases[] = {{20, 30, 500, 505, false}, {134, 7, 500, 505, true}, {250, 75, 200, 180, false},
                           {78, 61, 1200, 900, true},  {300, 45, 90, 90, false}};
    for (const TCase& Case : Cases) {
        TFigure Plain = StandardFigure(Case.Alfa, Case.Beta, Case.Width, Case.Height);
        TFigure Labelled = Plain;
        Labelled.Look.Overlays.Labels = true;
        Labelled.Look.Overlays.VectorLabels = Case.Vectors;
        const TRaster Without = Drawn(Plain), With = Drawn(Labelled);
        const int Near = int(AnnotationSize(Case.Width, Case.Height)) * 4;
        for (const TScreenPoint Corner : CornerPixels(Plain)) {
            int Changed = 0;
            for (int Y = Corner.Y - Near; Y <= Corner.Y + Near; ++Y)
                for (int X = Corner.X - Near; X <= Corner.X + Near; ++X) {
                    if (X < 0 || Y < 0 || X >= With.Width() || Y >= With.Height())
                        continue;
                    const bool Differs = With.Pixel(X, Y) != Without.Pixel(X, Y);
                    Changed += Differs;
                    if (std::abs(X - Corner.X) <= 2 && std::abs(Y - Corner.Y) <= 2)
                        EXPECT_FALSE(Differs) << "corner " << Corner.X << "," << Corner.Y << " covered at " << X << ","
                                              << Y << " in the view " << Case.Alfa << ", " << Case.Beta;
                }
            if (Corner.X >= Near && Corner.Y >= Near && Corner.X < With.Width() - Near && Corner.Y < With.Height() - Near)
                EXPECT_GT(Changed, 0) << "no label near " << Corner.X << "," << Corner.Y;
        }
    }
}

// Every choice off: the picture is the classic one, bit for bit; and each
// overlay changes it.
TEST(Labels, OffLeavesThePictureAsItWas)
{
    const TRaster Startup = ReadPng(TestData("startup.png"));
    EXPECT_TRUE(Drawn(StandardFigure(20, 30, 500, 505)) == Startup);
    for (const auto Choose : {+[](TLook& Look) { Look.Overlays.Labels = true; },
                              +[](TLook& Look) { Look.Overlays.Axes = true; },
                              +[](TLook& Look) { Look.Surface = TSurfaceFill::Gaussian; },
                              +[](TLook& Look) { Look.Surface = TSurfaceFill::Mean; }}) {
        TFigure Figure = StandardFigure(20, 30, 500, 505);
        Choose(Figure.Look);
        EXPECT_FALSE(Drawn(Figure) == Startup);
    }
}

namespace {

struct TGoldenCase {
    const char* File;
    TSurfaceFill Surface;
    THiddenLines Hidden;
    bool Labels, Vectors, Axes, Smooth;
};
const TGoldenCase GoldenCases[] = {
    {"curvature_gaussian_labels_axes.png", TSurfaceFill::Gaussian, THiddenLines::Show, true, false, true, false},
    {"curvature_mean_dim_vector_labels.png", TSurfaceFill::Mean, THiddenLines::Dim, true, true, false, false},
    {"labels_axes_smooth.png", TSurfaceFill::None, THiddenLines::Show, true, false, true, true},
};

TFigure GoldenFigure(const TGoldenCase& Case)
{
    TFigure Figure = StandardFigure(20, 30, 500, 505);
    Figure.Look.Surface = Case.Surface;
    Figure.Look.Hidden = Case.Hidden;
    Figure.Look.Smooth = Case.Smooth;
    Figure.Look.Overlays.Labels = Case.Labels;
    Figure.Look.Overlays.VectorLabels = Case.Vectors;
    Figure.Look.Overlays.Axes = Case.Axes;
    return Figure;
}

} // namespace

// The new looks drawn as their golden pictures (tests/data), which show the
// standard patch as a class would see them. KIVOTEL_WRITE_GOLDEN=folder
// writes them there instead, to be looked at and copied in.
TEST(Labels, NewLooksDrawTheirGoldenPictures)
{
    const char* const WriteTo = std::getenv("KIVOTEL_WRITE_GOLDEN");
    for (const TGoldenCase& Case : GoldenCases) {
        const TRaster Picture = Drawn(GoldenFigure(Case));
        if (WriteTo) {
            EXPECT_TRUE(WritePng(Picture, std::string(WriteTo) + "/" + Case.File));
            continue;
        }
        EXPECT_TRUE(Picture == ReadPng(TestData(Case.File))) << Case.File;
    }
}

namespace {

// The texts of an SVG file, as an XML parser reads them: xmllint's XPath.
std::string SvgTexts(const TScratchFolder& Folder, const std::string& Svg)
{
    std::ofstream(Folder.File("f.svg"), std::ios::binary) << Svg;
    const TProgramRun Run = RunProgram(
        "/usr/bin/xmllint", {"--xpath", "//*[local-name()='text']/text()", Folder.File("f.svg")}, Folder.Path);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    return Run.Out;
}

std::string PdfTexts(const TScratchFolder& Folder, const std::string& Pdf)
{
    std::ofstream(Folder.File("f.pdf"), std::ios::binary) << Pdf;
    const TProgramRun Run = RunProgram("/usr/bin/pdftotext", {"-raw", Folder.File("f.pdf"), "-"}, Folder.Path);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    return Run.Out;
}

} // namespace

// In SVG and PDF the labels, the axes' names and the legend are real text.
TEST(Labels, VectorFiguresCarryRealText)
{
    TScratchFolder Folder;
    TFigure Figure = StandardFigure(20, 30, 500, 505);
    Figure.Look.Surface = TSurfaceFill::Gaussian;
    Figure.Look.Overlays.Labels = true;
    Figure.Look.Overlays.VectorLabels = true;
    Figure.Look.Overlays.Axes = true;
    const std::string Svg = SvgTexts(Folder, SvgFigure::Write(Figure));
    const std::string Pdf = PdfTexts(Folder, PdfFigureBytes(Figure, {}));
    for (const char* Text : {"P(0,0)", "P(1,0)", "P(0,1)", "P(1,1)", "Pu(0,0)", "Pv(1,1)", "Gaussian curvature K"}) {
        EXPECT_NE(Svg.find(Text), std::string::npos) << Text << " in " << Svg;
        EXPECT_NE(Pdf.find(Text), std::string::npos) << Text << " in " << Pdf;
    }
    for (const std::string& Texts : {Svg, Pdf})
        for (const char* Axis : {"x", "y", "z"})
            EXPECT_NE(Texts.find(Axis), std::string::npos) << Axis;
    // Without them, no text and no font.
    const std::string Plain = SvgFigure::Write(StandardFigure(20, 30, 500, 505));
    EXPECT_EQ(Plain.find("<text"), std::string::npos);
    const std::string PlainPdf = PdfFigureBytes(StandardFigure(20, 30, 500, 505), {});
    EXPECT_EQ(PlainPdf.find("/Font"), std::string::npos);
}

// ---- Descriptions ----

TEST(Labels, DescriptionsCarryTheChoicesOnlyWhenOn)
{
    TFigure Figure = StandardFigure(20, 30, 500, 505);
    const std::string Plain = FigureText(Figure);
    for (const char* Key : {"labels", "axes", "gaussian"})
        EXPECT_EQ(Plain.find(Key), std::string::npos) << Key;
    Figure.Look.Surface = TSurfaceFill::Mean;
    Figure.Look.Overlays.Labels = true;
    Figure.Look.Overlays.VectorLabels = true;
    Figure.Look.Overlays.Axes = true;
    const std::string Text = FigureText(Figure);
    for (const char* Key : {"\"surface\": \"mean\"", "\"labels\": true", "\"vector_labels\": true", "\"axes\": true"})
        EXPECT_NE(Text.find(Key), std::string::npos) << Key << " in " << Text;
    EXPECT_TRUE(ParseFigure(Text, "f") == Figure);
    // And through a link, as the page reads it.
    const std::string Link = FigureLink::LinkOf("https://example.org/kivotel/", Figure);
    EXPECT_TRUE(FigureLink::FigureOfFragment(Link.substr(Link.find('#') + 1)) == Figure);

    std::string Wrong = Text;
    Wrong.replace(Wrong.find("\"axes\": true"), 12, "\"axes\": 1");
    EXPECT_EQ(FaultOf([&] { ParseFigure(Wrong, "f.json"); }).find("axes: expected true or false") != std::string::npos, true)
        << FaultOf([&] { ParseFigure(Wrong, "f.json"); });
    std::string Unknown = Text;
    Unknown.replace(Unknown.find("\"mean\""), 6, "\"curly\"");
    EXPECT_NE(FaultOf([&] { ParseFigure(Unknown, "f.json"); }).find("\"gaussian\" or \"mean\""), std::string::npos);
}

// Hidden lines are dimmed or removed over a curvature look exactly as over
// the shaded surface: the same pixels in the lines' colours, the legend's
// corner aside.
TEST(CurvatureLook, HiddenLinesAsWithTheShadedSurface)
{
    const TPalette& P = DefaultPalette;
    const TColour Lines[] = {P.Net, P.TangentU, P.TangentV, Lightened(P.Net, P.Background),
                             Lightened(P.TangentU, P.Background), Lightened(P.TangentV, P.Background)};
    const auto LinePixels = [&](TSurfaceFill Surface, THiddenLines Hidden) {
        const auto Picture = std::make_unique<TPicture>();
        Picture->Scene.Look.Surface = Surface;
        Picture->Scene.Look.Hidden = Hidden;
        Picture->Draw({134, 7, -300, 300, -300});
        const int Size = int(AnnotationSize(Startup::Width, Startup::Height));
        TPixelSet Pixels;
        for (int Y = 0; Y < Startup::Height; ++Y)
            for (int X = 0; X < Startup::Width; ++X) {
                if (X > Startup::Width - 4 * Size && Y < 12 * Size)
                    continue; // the legend
                for (const TColour C : Lines)
                    if (Picture->Raster.Pixel(X, Y) == C)
                        Pixels.insert({X, Y});
            }
        return Pixels;
    };
    for (const THiddenLines Hidden : {THiddenLines::Dim, THiddenLines::Remove}) {
        const TPixelSet Shaded = LinePixels(TSurfaceFill::Shaded, Hidden);
        EXPECT_FALSE(Shaded.empty());
        EXPECT_TRUE(LinePixels(TSurfaceFill::Gaussian, Hidden) == Shaded);
        EXPECT_TRUE(LinePixels(TSurfaceFill::Mean, Hidden) == Shaded);
    }
}
