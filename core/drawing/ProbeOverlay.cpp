#include "core/drawing/ProbeOverlay.h"

#include "core/arithmetic/FloatMath.h"
#include "core/geometry/Probe.h"

#include <cmath>
#include <optional>

namespace {

// P + Scale * Vector, each coordinate formed in extended precision and
// stored; none where it leaves a double's range.
std::optional<TPoint3D> Reached(const TPoint3D& P, const TPoint3D& Vector, Extended Scale)
{
    const TPoint3D Tip{double(P.x + Scale * Vector.x), double(P.y + Scale * Vector.y),
                       double(P.z + Scale * Vector.z)};
    if (!std::isfinite(Tip.x) || !std::isfinite(Tip.y) || !std::isfinite(Tip.z))
        return std::nullopt;
    return Tip;
}

} // namespace

void DrawProbe(TDraw3D& View, const TPatch& Table, TPatchPoint At, const TPalette& Palette)
{
    TDrawTarget& Target = View.Target;
    // The curves through the point: of constant v along u, of constant u
    // along v.
    for (const bool AlongU : {true, false}) {
        // Lighter than the vectors drawn along them, which stand out on them.
        const TColour Colour = Lightened(AlongU ? Palette.TangentU : Palette.TangentV, Palette.Background, 0.5);
        TPoint2D Last{};
        for (int k = 0; k <= ProbeCurveSteps; ++k) {
            const double t = double(Extended(k) / ProbeCurveSteps);
            TPoint3D P;
            SurfacePoint(Table, AlongU ? t : At.U, AlongU ? At.V : t, P);
            TPoint2D Q;
            View.Project(P, Q);
            if (k > 0)
                Target.PenLine(Last, Q, Colour, ProbeCurveWidth);
            Last = Q;
        }
    }
    const TProbe Probe = ProbeOf(Table, At.U, At.V);
    const auto Vector = [&](const std::optional<TPoint3D>& Tip, TColour Colour) {
        if (Tip)
            View.PenLine3D(Probe.Point, *Tip, Colour);
    };
    Vector(Reached(Probe.Point, Probe.Pu, ProbeDerivativeScale), Palette.TangentU);
    Vector(Reached(Probe.Point, Probe.Pv, ProbeDerivativeScale), Palette.TangentV);
    if (Probe.Normal)
        Vector(Reached(Probe.Point, *Probe.Normal, ProbeNormalLength), ProbeColour);
    TPoint2D Mark;
    View.Project(Probe.Point, Mark);
    Target.PenLine(Mark, Mark, ProbeColour, ProbeMarkWidth);
}
