// A segment in spans of one visibility: probed along its length, and each
// change of visibility narrowed by bisection.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

template <class TProbe>
void TOcclusion::Split(TProbe Probe, double Length, std::vector<TSpan>& Spans) const
{
    Spans.clear();
    if (!Prepared) {
        Spans.push_back({0, 1, false});
        return;
    }
    const double Probes = Length * Pixels / 2;
    const int n = Probes >= 1 ? int(std::ceil(std::min(Probes, 4096.0))) : 1; // NaN too gives 1
    // A segment whose probes are capped is looked at only where it is shown.
    const bool OnlyShown = Probes > 4096;
    const auto Hidden = [&Probe, OnlyShown](double t) { return Probe(t, OnlyShown); };
    bool Was = Hidden(0.0);
    double From = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = k == n ? 1.0 : double(k) / n;
        const bool Is = Hidden(t);
        if (Is == Was)
            continue;
        double Lo = double(k - 1) / n, Hi = t; // Hidden(Lo) == Was, Hidden(Hi) == Is
        for (int Halving = 0; Halving < 5; ++Halving) {
            const double Mid = (Lo + Hi) / 2;
            (Hidden(Mid) == Was ? Lo : Hi) = Mid;
        }
        const double Change = (Lo + Hi) / 2;
        if (Change > From)
            Spans.push_back({From, Change, Was});
        From = Change;
        Was = Is;
    }
    Spans.push_back({From, 1, Was});
}

void TOcclusion::NetSpans(bool ConstantU, int Line, int Step, std::vector<TSpan>& Spans) const
{
    const int Per = Cells / NetSteps;
    const int Fixed = std::clamp(Line, 0, NetSteps) * Per;
    const int k = std::clamp(Step, 0, NetSteps - 1) * Per;
    const auto Index = [ConstantU, Fixed](int k) {
        return ConstantU ? std::size_t(Fixed) * Side + k : std::size_t(k) * Side + Fixed;
    };
    double Length = 0;
    if (Prepared) {
        // Where the segment lies in one layer, none of its points is hidden:
        // the buckets its bounds touch, widened by far more than the
        // points on it are rounded by.
        double X0 = HUGE_VAL, X1 = -HUGE_VAL, Y0 = HUGE_VAL, Y1 = -HUGE_VAL;
        for (int n = k; n <= k + Per; ++n) {
            const TVertex& V = Vertices[Index(n)];
            X0 = std::min(X0, V.X), X1 = std::max(X1, V.X), Y0 = std::min(Y0, V.Y), Y1 = std::max(Y1, V.Y);
        }
        if (Shortcuts
            && !Layered(BucketColumn(X0 - Eps), BucketColumn(X1 + Eps), BucketRow(Y0 - Eps), BucketRow(Y1 + Eps))) {
            Spans.assign(1, {0, 1, false});
            return;
        }
        Length = std::hypot(Vertices[Index(k + Per)].X - Vertices[Index(k)].X,
                            Vertices[Index(k + Per)].Y - Vertices[Index(k)].Y);
    }
    Split([&](double t, bool OnlyShown) { return NetPointHidden(ConstantU, Line, Step + t, OnlyShown); }, Length,
          Spans);
}

void TOcclusion::TangentSpans(TCorner Corner, TPoint3D From, TPoint3D To, std::vector<TSpan>& Spans) const
{
    double Length = 0;
    if (Prepared && Finite(From) && Finite(To)) {
        const TVertex A = Projected(From), B = Projected(To);
        Length = std::hypot(B.X - A.X, B.Y - A.Y);
    }
    Split(
        [&](double t, bool OnlyShown) {
            const TPoint3D P{From.x + (To.x - From.x) * t, From.y + (To.y - From.y) * t,
                             From.z + (To.z - From.z) * t};
            return TangentPointHidden(Corner, P, OnlyShown);
        },
        Length, Spans);
}
