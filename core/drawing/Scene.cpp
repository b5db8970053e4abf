#include "core/drawing/Scene.h"

#include "core/arithmetic/FloatMath.h"
#include "core/drawing/Annotations.h"
#include "core/drawing/ProbeOverlay.h"
#include "core/geometry/WorldWindow.h"

#include <cstring>
#include <utility>
#include <vector>

const TSweep& SweepOf(double Step)
{
    static TSweep Sweep;
    if (Sweep.Count >= 0 && std::memcmp(&Sweep.Step, &Step, sizeof Step) == 0)
        return Sweep;
    Sweep.Step = Step;
    Sweep.Count = 0;
    double Parameter = 0;
    while (1 + Extended(Step) >= Parameter && Sweep.Count < PolyCapacity) {
        Sweep.Values[Sweep.Count++] = Parameter;
        Parameter = Stored(Extended(Parameter) + Step);
    }
    Sweep.Beyond = Parameter;
    return Sweep;
}

void TScene::FillCoefficients(const TPatch& Patch)
{
    if (Table == Patch)
        return;
    Table = Patch;
    Net.Invalidate();
}

void TScene::Redraw()
{
    View.Target.Clear(Palette.Background);
    DrawSurface(Alfa, Beta);
}

int TangentSide(TCorner Corner, TRole Role)
{
    const int Parameter = Role == TRole::TangentU ? Corner.u : Corner.v;
    return Parameter == 1 ? 1 : -1;
}

TPoint3D TangentTip(const TPatch& Table, TCorner Corner, TRole Role)
{
    const TPoint3D& Vector = Table(Corner, Role);
    const TPoint3D& Point = Table(Corner, TRole::Point);
    const Extended Sign = TangentSide(Corner, Role);
    return {Stored(Point.x + Sign * Vector.x), Stored(Point.y + Sign * Vector.y),
            Stored(Point.z + Sign * Vector.z)};
}

TPoint3D TwistTip(const TPatch& Table, TCorner Corner)
{
    const TPoint3D& Twist = Table(Corner, TRole::Twist);
    const TPoint3D& Point = Table(Corner, TRole::Point);
    return {Stored(Point.x + Extended(Twist.x) / TwistShare), Stored(Point.y + Extended(Twist.y) / TwistShare),
            Stored(Point.z + Extended(Twist.z) / TwistShare)};
}

namespace {

constexpr TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// The control net's lines: the four rows of constant a, then the four
// columns of constant b, each through four points.
void ControlLine(const TBezierNet& Bezier, int Line, TPoint3D (&Points)[4])
{
    for (int k = 0; k < 4; ++k)
        Points[k] = Line < 4 ? Bezier.Points[Line][k] : Bezier.Points[k][Line - 4];
}

} // namespace

// The control net in plain lines: its eight lines dashed, then a dot at each
// control point.
void TScene::DrawControlNet()
{
    const TBezierNet Bezier = BezierNetOf(Table);
    View.Target.SetDashed(true);
    for (int Line = 0; Line < 8; ++Line) {
        TPoint3D Four[4];
        ControlLine(Bezier, Line, Four);
        for (int k = 0; k < 4; ++k)
            Curve[k] = Four[k];
        View.Polyline3D(Curve, 4, Palette.ControlNet);
    }
    View.Target.SetDashed(false);
    for (const auto& Row : Bezier.Points)
        for (const TPoint3D& P : Row) {
            TPoint2D Q;
            View.Project(P, Q);
            View.Target.PenLine(Q, Q, Palette.ControlNet, ControlMarkWidth);
        }
}

// Each twist from its tip to its corner, as the tangents are drawn.
void TScene::DrawTwists()
{
    for (const TCorner Corner : Corners)
        View.PenLine3D(TwistTip(Table, Corner), Table(Corner, TRole::Point), Palette.Twist);
}

// The tangent vector of Role at Corner on its tangent line, drawn from its far
// end to the corner.
void TScene::DrawTangent(TCorner Corner, TRole Role, TColour Colour)
{
    View.PenLine3D(TangentTip(Table, Corner, Role), Table(Corner, TRole::Point), Colour);
}

void TScene::DrawSurface(double Alfa, double Beta)
{
    View.Y2 = SquareTop(View.X1, View.X2, View.Y1, View.Target.Width(), View.Target.Height());
    View.SetWindow(View.X1, View.X2, View.Y1, View.Y2);
    View.SetAxonometry(Alfa, Beta);
    if (!Look.Plain())
        DrawLooked();
    else
        DrawLines();
    if (Look.Overlays.Probe)
        DrawProbe(View, Table, Look.Overlays.ProbeAt, Palette);
    if (Look.Overlays.Labels || Look.Overlays.Axes || Look.Surface == TSurfaceFill::Gaussian
        || Look.Surface == TSurfaceFill::Mean)
        DrawAnnotations();
}

void TScene::DrawLines()
{
    if (Look.Overlays.ControlNet)
        DrawControlNet();
    // Red along v first at three corners; at (1, 1) green along u comes first.
    DrawTangent({0, 0}, TRole::TangentV, Palette.TangentV);
    DrawTangent({0, 0}, TRole::TangentU, Palette.TangentU);
    DrawTangent({0, 1}, TRole::TangentV, Palette.TangentV);
    DrawTangent({0, 1}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 0}, TRole::TangentV, Palette.TangentV);
    DrawTangent({1, 0}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 1}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 1}, TRole::TangentV, Palette.TangentV);
    if (Look.Overlays.Twists)
        DrawTwists();

    // The net: curves of constant u, then of constant v, each stepping its
    // parameter from 0 by repeated addition of the step. The net's point
    // (i, k) has the key i * 21 + k in both families, so the view projects
    // it and the target maps it once per picture. The whole net goes to the
    // view in one call once every point is known and projects; else curve
    // by curve, each curve's points evaluated as it needs them and passing
    // through one buffer, so that a fault stops the drawing where it comes.
    const TSweep& Us = SweepOf(NetStep);
    const TSweep& Vs = SweepOf(NetStep);
    if (Us.Count == TNet::Size && Vs.Count == TNet::Size && Net.Grid()
        && View.Net3D(Net.Grid(), TNet::Size, Palette.Net))
        return;
    TPointKey Keys[PolyCapacity];
    for (int i = 0; i < Us.Count; ++i) {
        for (int k = 0; k < Vs.Count; ++k) {
            Net.Point(Table, i, k, Us.Values[i], Vs.Values[k], Curve[k]);
            Keys[k] = TNet::Key(i, k);
        }
        View.Polyline3D(Curve, std::uint16_t(Vs.Count), Palette.Net, Keys);
    }
    for (int j = 0; j < Vs.Count; ++j) {
        for (int k = 0; k < Us.Count; ++k) {
            Net.Point(Table, k, j, Us.Values[k], Vs.Values[j], Curve[k]);
            Keys[k] = TNet::Key(k, j);
        }
        View.Polyline3D(Curve, std::uint16_t(Us.Count), Palette.Net, Keys);
    }
}

// The looks beyond the classic picture. Nothing here changes a number the
// classic drawing uses: the net's points come from the same store, the
// projection and the mapping are the view's.
void TScene::DrawLooked()
{
    Hiding.SetPatch(Table);
    Hiding.SetView(View.Axonometry, View.Window.ScaleX, Look.Hidden != THiddenLines::Show,
                   Look.Surface != TSurfaceFill::None);
    Hiding.SetShown(View.X1, View.X2, View.Y1, View.Y2);
    if (Look.Surface == TSurfaceFill::Shaded)
        for (const TFacet& Facet : Hiding.Facets())
            View.Target.FillPolygon(Facet.Corner, 3,
                                    Lit(Facet.Front ? Palette.FrontSide : Palette.BackSide, Facet.Facing));
    if (Look.Surface == TSurfaceFill::Gaussian || Look.Surface == TSurfaceFill::Mean) {
        // Each triangle in the colour of the curvature at its centroid, unlit,
        // so that a colour reads against the legend as it is.
        UpdateCurvature();
        const std::vector<double>& Values = CurvatureField.Values;
        for (const TFacet& Facet : Hiding.Facets())
            if (Facet.Cell >= 0 && std::size_t(Facet.Cell) < Values.size())
                View.Target.FillPolygon(Facet.Corner, 3,
                                        CurvatureColour(Values[std::size_t(Facet.Cell)], CurvatureField.Range));
    }
    if (Look.Hidden == THiddenLines::Show)
        DrawLines();
    else
        DrawParted();
}

namespace {

// How a part is stroked: a polyline solid where seen; one always dashed (the
// control net); a dot of the pen, never dashed (a control point).
enum class TStroke { Line, Dashed, Mark };

// A line cut into the parts of one visibility: a tangent's pen stroke or a
// run of the net's polyline, its points Count from First of all the parts'
// points.
struct TPart {
    std::size_t First, Count;
    TColour Colour;
    bool Pen;
    bool Hidden;
    TStroke Stroke = TStroke::Line;
};

// The point a share t of the way from A to B; A and B themselves at 0 and 1.
TPoint2D Between(TPoint2D A, TPoint2D B, double t)
{
    if (t == 0)
        return A;
    if (t == 1)
        return B;
    return {Stored(A.x + (Extended(B.x) - A.x) * t), Stored(A.y + (Extended(B.y) - A.y) * t)};
}

// The parts of a polyline through Points whose segment k has the spans
// Spans[k], runs of one visibility joined across the points.
void AddRuns(const TPoint2D* Points, const std::vector<TSpan>* Spans, int Segments, TColour Colour,
             std::vector<TPart>& Parts, std::vector<TPoint2D>& PartPoints)
{
    bool Open = false;
    for (int k = 0; k < Segments; ++k)
        for (const TSpan& Span : Spans[k]) {
            const TPoint2D From = Between(Points[k], Points[k + 1], Span.From);
            const TPoint2D To = Between(Points[k], Points[k + 1], Span.To);
            if (!Open || Parts.back().Hidden != Span.Hidden || Span.From != 0) {
                Parts.push_back({PartPoints.size(), 1, Colour, false, Span.Hidden});
                PartPoints.push_back(From);
                Open = true;
            }
            PartPoints.push_back(To);
            ++Parts.back().Count;
        }
}

} // namespace

// The tangents and the net in parts: with Dim the hidden parts first, dashed
// and lighter, then what is seen; with Remove only what is seen.
void TScene::DrawParted()
{
    std::vector<TPart> Parts;
    std::vector<TPoint2D> PartPoints;
    Parts.reserve(256);
    PartPoints.reserve(1024);
    std::vector<TSpan> Spans[TNet::Size];

    // The control net under everything: its lines as the tangents are cut,
    // each segment by the corner whose vectors place its first point, then
    // its dots, hidden or seen as a whole.
    if (Look.Overlays.ControlNet) {
        const TBezierNet Bezier = BezierNetOf(Table);
        for (int Line = 0; Line < 8; ++Line) {
            TPoint3D Four[4];
            TPoint2D Plane[4];
            ControlLine(Bezier, Line, Four);
            for (int k = 0; k < 4; ++k)
                View.Project(Four[k], Plane[k]);
            for (int k = 0; k < 3; ++k) {
                const TCorner Corner = Line < 4 ? ControlPointCorner(Line, k) : ControlPointCorner(k, Line - 4);
                Hiding.TangentSpans(Corner, Four[k], Four[k + 1], Spans[k]);
            }
            const std::size_t FirstPart = Parts.size();
            AddRuns(Plane, Spans, 3, Palette.ControlNet, Parts, PartPoints);
            for (std::size_t n = FirstPart; n < Parts.size(); ++n)
                Parts[n].Stroke = TStroke::Dashed;
        }
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                TPoint2D Q;
                View.Project(Bezier.Points[a][b], Q);
                const bool Hidden = Hiding.TangentPointHidden(ControlPointCorner(a, b), Bezier.Points[a][b]);
                Parts.push_back({PartPoints.size(), 2, Palette.ControlNet, true, Hidden, TStroke::Mark});
                PartPoints.push_back(Q);
                PartPoints.push_back(Q);
            }
    }

    // The tangents, each from its far end to its corner, in the classic order.
    const std::pair<TCorner, TRole> Tangents[] = {
        {{0, 0}, TRole::TangentV}, {{0, 0}, TRole::TangentU}, {{0, 1}, TRole::TangentV}, {{0, 1}, TRole::TangentU},
        {{1, 0}, TRole::TangentV}, {{1, 0}, TRole::TangentU}, {{1, 1}, TRole::TangentU}, {{1, 1}, TRole::TangentV}};
    for (const auto& [Corner, Role] : Tangents) {
        const TPoint3D VectorStart = TangentTip(Table, Corner, Role);
        const TPoint3D& VectorEnd = Table(Corner, TRole::Point);
        TPoint2D Ends[2];
        View.Project(VectorStart, Ends[0]);
        View.Project(VectorEnd, Ends[1]);
        Hiding.TangentSpans(Corner, VectorStart, VectorEnd, Spans[0]);
        const TColour Colour = Role == TRole::TangentU ? Palette.TangentU : Palette.TangentV;
        for (const TSpan& Span : Spans[0]) {
            Parts.push_back({PartPoints.size(), 2, Colour, true, Span.Hidden});
            PartPoints.push_back(Between(Ends[0], Ends[1], Span.From));
            PartPoints.push_back(Between(Ends[0], Ends[1], Span.To));
        }
    }
    // The twists, each from its tip to its corner, cut as the tangents are.
    if (Look.Overlays.Twists)
        for (const TCorner Corner : Corners) {
            const TPoint3D VectorStart = TwistTip(Table, Corner);
            const TPoint3D& VectorEnd = Table(Corner, TRole::Point);
            TPoint2D Ends[2];
            View.Project(VectorStart, Ends[0]);
            View.Project(VectorEnd, Ends[1]);
            Hiding.TangentSpans(Corner, VectorStart, VectorEnd, Spans[0]);
            for (const TSpan& Span : Spans[0]) {
                Parts.push_back({PartPoints.size(), 2, Palette.Twist, true, Span.Hidden});
                PartPoints.push_back(Between(Ends[0], Ends[1], Span.From));
                PartPoints.push_back(Between(Ends[0], Ends[1], Span.To));
            }
        }

    // The net: curves of constant u, then of constant v, as DrawLines draws them.
    const TSweep& Us = SweepOf(NetStep);
    const TSweep& Vs = SweepOf(NetStep);
    if (Us.Count == TNet::Size && Vs.Count == TNet::Size)
        for (int Family = 0; Family < 2; ++Family)
            for (int Line = 0; Line < TNet::Size; ++Line) {
                TPoint2D Points[TNet::Size];
                for (int k = 0; k < TNet::Size; ++k) {
                    const int i = Family == 0 ? Line : k, j = Family == 0 ? k : Line;
                    TPoint3D P;
                    Net.Point(Table, i, j, Us.Values[i], Vs.Values[j], P);
                    View.Project(P, Points[k]);
                }
                for (int k = 0; k + 1 < TNet::Size; ++k)
                    Hiding.NetSpans(Family == 0, Line, k, Spans[k]);
                AddRuns(Points, Spans, TNet::Size - 1, Palette.Net, Parts, PartPoints);
            }
    TDrawTarget& Target = View.Target;
    for (const bool Hidden : {true, false}) {
        if (Hidden && Look.Hidden != THiddenLines::Dim)
            continue;
        Target.SetDashed(Hidden);
        bool Dashed = Hidden;
        for (const TPart& Part : Parts) {
            if (Part.Hidden != Hidden || Part.Count < 2)
                continue;
            const bool DashedPart = Part.Stroke == TStroke::Dashed || (Hidden && Part.Stroke == TStroke::Line);
            if (DashedPart != Dashed)
                Target.SetDashed(Dashed = DashedPart);
            const TPoint2D* const Points = PartPoints.data() + Part.First;
            const TColour Colour = Hidden ? Lightened(Part.Colour, Palette.Background) : Part.Colour;
            if (Part.Pen) {
                Target.PenLine(Points[0], Points[1], Colour,
                               Part.Stroke == TStroke::Mark ? ControlMarkWidth : View.PenWidth);
                continue;
            }
            Target.StartPolyline(Points[0], NoKey, Colour);
            for (std::size_t k = 1; k < Part.Count; ++k)
                Target.PolylineTo(Points[k], NoKey);
            Target.EndPolyline();
        }
    }
    Target.SetDashed(false);
}

void TScene::UpdateCurvature()
{
    const std::vector<TFacet>& Facets = Hiding.Facets();
    if (CurvatureKind == Look.Surface && CurvatureTable == Table && CurvatureField.Values.size() == Facets.size())
        return;
    std::vector<TPatchPoint> Points(Facets.size());
    for (const TFacet& Facet : Facets)
        if (Facet.Cell >= 0 && std::size_t(Facet.Cell) < Points.size())
            Points[std::size_t(Facet.Cell)] = {Facet.U, Facet.V};
    CurvatureKind = TSurfaceFill::None; // until the field is whole
    FillCurvatureField(Table, Look.Surface, Points, CurvatureField);
    CurvatureKind = Look.Surface;
    CurvatureTable = Table;
}

void TScene::DrawAnnotations()
{
    const double Size = AnnotationSize(View.Target.Width(), View.Target.Height());
    if (Look.Overlays.Labels)
        DrawCornerLabels(View, Table, Look.Overlays.VectorLabels, Look.Overlays.Twists, Size);
    if (Look.Overlays.Axes)
        DrawAxesTriad(View, Size);
    if (Look.Surface == TSurfaceFill::Gaussian || Look.Surface == TSurfaceFill::Mean)
        DrawCurvatureLegend(View, Look.Surface, CurvatureField.Range, Size);
}
