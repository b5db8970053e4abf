// The probe in the picture and on the command line: the golden pictures,
// the classic picture and description left as they are with it off, the
// description carrying it, and kivotel-render --report's numbers against an
// evaluation of their own: the Hermite patch in its textbook form, each
// corner's point, tangents and twist weighted by the cubic Hermite
// functions of u and v, read from the patch file's JSON text directly.
#include "CoreSupport.h"

#include "core/drawing/Picture.h"
#include "core/drawing/ProbeOverlay.h"
#include "core/files/Figure.h"
#include "core/files/PatchFile.h"
#include "core/geometry/Patch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string PatchPath(const std::string& Name)
{
    return std::string(KIVOTEL_PATCHES) + "/" + Name + ".json";
}

TFigure ProbeFigure(const std::string& Patch, TPatchPoint At, TLook Look = {})
{
    TFigure Figure;
    Figure.Patch = ReadPatchFile(PatchPath(Patch));
    Figure.Look = Look;
    Figure.Look.Overlays.Probe = true;
    Figure.Look.Overlays.ProbeAt = At;
    return Figure;
}

TRaster Drawn(const TFigure& Figure)
{
    auto Picture = std::make_unique<TPicture>();
    DrawFigure(Picture->Scene, Figure);
    return Picture->Raster;
}

class ProbeRenderTest : public ::testing::Test {
protected:
    TScratchFolder Dir;
    void SetUp() override { ASSERT_FALSE(Dir.Path.empty()) << "no scratch folder"; }
    TProgramRun Render(const std::vector<std::string>& Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Dir.Path);
    }
};

// ---- The picture ----

struct TGoldenCase {
    const char* Patch;
    TPatchPoint At;
    TLook Look;
    std::vector<std::string> Options; // the renderer's for the same picture
    const char* File;
};

// The probe drawn to the pixel: on the standard patch, and on the folded one
// with its hidden lines removed and the surface shaded. Each was looked at
// before it was kept: the mark on the patch, the curves through it, Pu and
// Pv along them and the normal off the surface. The renderer draws the same.
TEST_F(ProbeRenderTest, GoldenPictures)
{
    const TGoldenCase Cases[] = {
        {"standard", {0.3, 0.6}, {}, {"--probe", "0.3,0.6"}, "probe_standard_0.3_0.6.png"},
        {"folded",
         {0.5, 0.5},
         {THiddenLines::Remove, TSurfaceFill::Shaded, false},
         {"--probe", "0.5,0.5", "--patch", PatchPath("folded"), "--hidden", "remove", "--surface", "shaded"},
         "probe_folded_0.5_0.5_remove_shaded.png"},
    };
    for (const TGoldenCase& Case : Cases) {
        const TRaster Picture = Drawn(ProbeFigure(Case.Patch, Case.At, Case.Look));
        EXPECT_TRUE(IsGoldenPicture(Picture, Case.File));
        std::vector<std::string> Arguments = Case.Options;
        Arguments.insert(Arguments.end(), {"-o", Dir.File("r.png")});
        const TProgramRun Run = Render(Arguments);
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_TRUE(ReadPng(Dir.File("r.png")) == Picture) << Case.File;
    }
}

// With the probe off, wherever it was put, the picture and the description
// are the classic ones; with it on, the picture changes.
TEST(ProbePicture, OffLeavesTheClassicPictureAndDescription)
{
    TFigure Classic;
    Classic.Patch = {StandardPatch, "t"};
    TFigure Placed = Classic;
    Placed.Look.Overlays.ProbeAt = {0.25, 0.75};
    EXPECT_TRUE(Placed == Classic);
    EXPECT_EQ(FigureText(Placed), FigureText(Classic));
    EXPECT_EQ(FigureText(Classic).find("probe"), std::string::npos);
    EXPECT_TRUE(Drawn(Placed) == ReadPng(TestData("startup.png")));
    Placed.Look.Overlays.Probe = true;
    EXPECT_FALSE(Drawn(Placed) == ReadPng(TestData("startup.png")));
}

// ---- The description ----

TEST(ProbeFigure, TheDescriptionCarriesTheProbe)
{
    TFigure Figure;
    Figure.Patch = {StandardPatch, "t"};
    Figure.Look.Overlays.Probe = true;
    Figure.Look.Overlays.ProbeAt = {0.1, 1};
    for (const TFigureLayout Layout : {TFigureLayout::Lines, TFigureLayout::AsciiLine, TFigureLayout::Line}) {
        const std::string Text = FigureText(Figure, Layout);
        EXPECT_NE(Text.find("\"probe\": [0.1, 1]"), std::string::npos) << Text;
        EXPECT_TRUE(ParseFigure(Text, "f") == Figure);
    }
    TFigure Elsewhere = Figure;
    Elsewhere.Look.Overlays.ProbeAt.V = 0.5;
    EXPECT_FALSE(Elsewhere == Figure);

    TFigure Classic;
    Classic.Patch = Figure.Patch;
    const std::string Text = FigureText(Classic);
    const auto With = [&](const std::string& Entry) {
        std::string Changed = Text;
        Changed.insert(Changed.find("\"patch\""), Entry + ", ");
        return Changed;
    };
    const std::string Expected = "f: probe: expected [u, v], numbers from 0 to 1";
    for (const char* Bad : {"\"probe\": [0.5]", "\"probe\": [0.5, 1.5]", "\"probe\": [-0.1, 0]", "\"probe\": \"0.5,0.5\"",
                            "\"probe\": [0.5, 0.5, 0.5]", "\"probe\": [0.5, null]", "\"probe\": true"})
        EXPECT_EQ(FaultOf([&] { ParseFigure(With(Bad), "f"); }), Expected) << Bad;
    Figure.Look.Overlays.ProbeAt.U = std::nan("");
    EXPECT_EQ(FaultOf([&] { FigureText(Figure); }),
              "cannot describe the figure: the probe's u and v are not each 0 to 1");
}

// ---- The report ----

using Real = long double;
struct TVec {
    Real x, y, z;
};
TVec operator+(TVec a, TVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec operator*(Real s, TVec a) { return {s * a.x, s * a.y, s * a.z}; }
Real Dot(TVec a, TVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVec Cross(TVec a, TVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
TVec VecOf(const nlohmann::json& Array) { return {Array[0].get<Real>(), Array[1].get<Real>(), Array[2].get<Real>()}; }

// The cubic Hermite functions and their derivatives (Order 0, 1, 2) at t:
// [0] the value at 0, [1] the value at 1, [2] the slope at 0, [3] the slope at 1.
void Hermite(Real t, int Order, Real (&H)[4])
{
    if (Order == 0) {
        H[0] = 2 * t * t * t - 3 * t * t + 1, H[1] = -2 * t * t * t + 3 * t * t;
        H[2] = t * t * t - 2 * t * t + t, H[3] = t * t * t - t * t;
    } else if (Order == 1) {
        H[0] = 6 * t * t - 6 * t, H[1] = -6 * t * t + 6 * t, H[2] = 3 * t * t - 4 * t + 1, H[3] = 3 * t * t - 2 * t;
    } else {
        H[0] = 12 * t - 6, H[1] = -12 * t + 6, H[2] = 6 * t - 4, H[3] = 6 * t - 2;
    }
}

const char* const Roles[4] = {"point", "tangent_u", "tangent_v", "twist"};

// The weight of the vector Role at corner (a, b) for the Order-th derivatives.
Real WeightOf(const Real (&Hu)[4], const Real (&Hv)[4], int a, int b, int Role)
{
    const bool SlopeU = Role == 1 || Role == 3, SlopeV = Role == 2 || Role == 3;
    return Hu[(SlopeU ? 2 : 0) + a] * Hv[(SlopeV ? 2 : 0) + b];
}

TVec Evaluated(const nlohmann::json& Corners, Real u, Real v, int OrderU, int OrderV)
{
    Real Hu[4], Hv[4];
    Hermite(u, OrderU, Hu);
    Hermite(v, OrderV, Hv);
    TVec Sum{0, 0, 0};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int Role = 0; Role < 4; ++Role) {
                const std::string Corner = "u" + std::to_string(a) + "v" + std::to_string(b);
                Sum = Sum + WeightOf(Hu, Hv, a, b, Role) * VecOf(Corners[Corner][Roles[Role]]);
            }
    return Sum;
}

void ExpectNear(const nlohmann::json& Got, TVec Want, Real Scale, const std::string& What)
{
    ASSERT_TRUE(Got.is_array() && Got.size() == 3) << What;
    const TVec G = VecOf(Got);
    const Real Tolerance = Scale * 1e-13L;
    EXPECT_NEAR(double(G.x), double(Want.x), double(Tolerance)) << What;
    EXPECT_NEAR(double(G.y), double(Want.y), double(Tolerance)) << What;
    EXPECT_NEAR(double(G.z), double(Want.z), double(Tolerance)) << What;
}

// Every number --report prints, for the shipped patches at points inside,
// on an edge and at a corner, against the textbook evaluation.
TEST_F(ProbeRenderTest, ReportAgreesWithAnEvaluationOfItsOwn)
{
    for (const char* Name : {"standard", "twisted", "folded"})
        for (const auto& [u, v] : std::vector<std::pair<Real, Real>>{{0.3L, 0.6L}, {0.5L, 0}, {0.125L, 0.875L}, {1, 1}}) {
            std::ostringstream Point;
            Point.precision(17);
            Point << double(u) << "," << double(v);
            const std::string Where = std::string(Name) + " at " + Point.str();
            const TProgramRun Run = Render({"--report", Point.str(), "--patch", PatchPath(Name)});
            ASSERT_EQ(Run.Status, 0) << Where << ": " << Run.Err;
            EXPECT_EQ(Run.Err, "");
            const nlohmann::json Report = nlohmann::json::parse(Run.Out);
            std::ifstream File(PatchPath(Name));
            const nlohmann::json Corners = nlohmann::json::parse(File)["corners"];
            Real Scale = 1;
            for (const auto& Corner : Corners)
                for (const char* Role : Roles)
                    for (const auto& c : Corner[Role])
                        Scale = std::max(Scale, std::fabs(c.get<Real>()));
            EXPECT_EQ(Report["u"].get<double>(), double(u));
            EXPECT_EQ(Report["v"].get<double>(), double(v));
            const TVec P = Evaluated(Corners, u, v, 0, 0), Pu = Evaluated(Corners, u, v, 1, 0),
                       Pv = Evaluated(Corners, u, v, 0, 1), Puu = Evaluated(Corners, u, v, 2, 0),
                       Puv = Evaluated(Corners, u, v, 1, 1), Pvv = Evaluated(Corners, u, v, 0, 2);
            ExpectNear(Report["point"], P, Scale, Where + ": point");
            ExpectNear(Report["pu"], Pu, 6 * Scale, Where + ": pu");
            ExpectNear(Report["pv"], Pv, 6 * Scale, Where + ": pv");
            ExpectNear(Report["puu"], Puu, 12 * Scale, Where + ": puu");
            ExpectNear(Report["puv"], Puv, 36 * Scale, Where + ": puv");
            ExpectNear(Report["pvv"], Pvv, 12 * Scale, Where + ": pvv");
            // The normal and the curvatures from the fundamental forms.
            const TVec N = Cross(Pu, Pv);
            const Real Length = std::sqrt(Dot(N, N));
            ASSERT_GT(Length, 0) << Where;
            ExpectNear(Report["normal"], (1 / Length) * N, 1e3L, Where + ": normal");
            const TVec Unit = (1 / Length) * N;
            const Real E = Dot(Pu, Pu), F = Dot(Pu, Pv), G = Dot(Pv, Pv);
            const Real L = Dot(Puu, Unit), M = Dot(Puv, Unit), NN = Dot(Pvv, Unit);
            const Real K = (L * NN - M * M) / (E * G - F * F), H = (E * NN - 2 * F * M + G * L) / (2 * (E * G - F * F));
            EXPECT_NEAR(Report["gaussian_curvature"].get<double>(), double(K), double(std::fabs(K) * 1e-9L + 1e-18L))
                << Where;
            EXPECT_NEAR(Report["mean_curvature"].get<double>(), double(H), double(std::fabs(H) * 1e-9L + 1e-15L))
                << Where;
            // The Hermite functions, and the sixteen terms of the blend,
            // which sum to the point.
            Real Hu[4], Hv[4];
            Hermite(u, 0, Hu);
            Hermite(v, 0, Hv);
            const char* const Functions[4] = {"point_0", "point_1", "tangent_0", "tangent_1"};
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(Report["hermite_u"][Functions[k]].get<double>(), double(Hu[k]), 1e-15) << Where;
                EXPECT_NEAR(Report["hermite_v"][Functions[k]].get<double>(), double(Hv[k]), 1e-15) << Where;
            }
            ASSERT_EQ(Report["blend"].size(), 16u) << Where;
            TVec Sum{0, 0, 0};
            int Term = 0;
            for (const auto& [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                for (int Role = 0; Role < 4; ++Role) {
                    const nlohmann::json& Entry = Report["blend"][Term++];
                    const std::string Corner = "u" + std::to_string(a) + "v" + std::to_string(b);
                    EXPECT_EQ(Entry["corner"], Corner) << Where;
                    EXPECT_EQ(Entry["role"], Roles[Role]) << Where;
                    const Real Weight = WeightOf(Hu, Hv, a, b, Role);
                    EXPECT_NEAR(Entry["weight"].get<double>(), double(Weight), 1e-15) << Where;
                    const TVec Vector = VecOf(Corners[Corner][Roles[Role]]);
                    ExpectNear(Entry["vector"], Vector, 1, Where + ": vector");
                    ExpectNear(Entry["contribution"], Weight * Vector, Scale, Where + ": contribution");
                    Sum = Sum + VecOf(Entry["contribution"]);
                }
            ExpectNear(Report["point"], Sum, 16 * Scale, Where + ": the blend's sum");
        }
}

// A figure drawn with the probe is reported from itself, the probe's
// place given again; --report writes no picture.
TEST_F(ProbeRenderTest, ReportFromAFigure)
{
    ASSERT_EQ(Render({"--probe", "0.25,0.5", "--patch", PatchPath("twisted"), "-o", Dir.File("f.png")}).Status, 0);
    const TProgramRun FromFigure = Render({"--report", "0.25,0.5", "--from", Dir.File("f.png")});
    const TProgramRun FromPatch = Render({"--report", "0.25,0.5", "--patch", PatchPath("twisted")});
    EXPECT_EQ(FromFigure.Status, 0) << FromFigure.Err;
    EXPECT_EQ(FromFigure.Out, FromPatch.Out);
    EXPECT_EQ(Listing(Dir.Path), std::set<std::string>{"f.png"});
}

// A point that is not two numbers from 0 to 1, or --report with a picture
// to write, is a usage error: a clear message, status 2, nothing written.
TEST_F(ProbeRenderTest, BadPointsAreUsageErrors)
{
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } Cases[] = {
        {{"--report", "0.5"}, "--report '0.5' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--report", "0.5,1.5"}, "--report '0.5,1.5' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--report", "-0.1,0"}, "--report '-0.1,0' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--report", "a,b"}, "--report 'a,b' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--report", "0.5,0.5,0.5"}, "--report '0.5,0.5,0.5' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--probe", "1e999,0"}, "--probe '1e999,0' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--probe", "nan,0"}, "--probe 'nan,0' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--probe", ""}, "--probe '' is not U,V: two numbers from 0 to 1, such as 0.5,0.25"},
        {{"--report", "0.5,0.5", "-o", "x.png"},
         "--report prints the probe's numbers; it writes no picture and makes no link"},
        {{"--report", "0.5,0.5", "--link", "https://example.org/"},
         "--report prints the probe's numbers; it writes no picture and makes no link"},
        {{"--probe", "0.5,0.5", "--from", "f.png"},
         "--from draws the figure the file describes; it takes no other drawing option"},
    };
    for (const auto& Case : Cases) {
        const TProgramRun Run = Render(Case.Arguments);
        EXPECT_EQ(Run.Status, 2) << Case.Message;
        EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n')), "kivotel-render: " + Case.Message);
        EXPECT_EQ(Run.Out, "");
        EXPECT_TRUE(Listing(Dir.Path).empty()) << Case.Message;
    }
}

} // namespace
