// How a picture looks beyond its geometry: whether the parts of the net and
// of the tangents that the patch hides are drawn, whether the patch itself is
// filled, and whether lines are smoothed. The defaults give the classic
// picture, bit for bit.
#pragma once

#include <string>

// The parts of the lines that the patch hides: drawn as the rest (Show),
// dashed and lighter (Dim), or left out (Remove).
enum class THiddenLines { Show, Dim, Remove };

// The patch under the net: not filled (None); filled and lit from the
// viewer, each side in its own tint (Shaded); or filled in the colour of its
// Gaussian or mean curvature on a diverging scale, with a legend of the
// scale's numbers in the picture's corner (core/drawing/Curvature.h).
enum class TSurfaceFill { None, Shaded, Gaussian, Mean };

// A point of the patch by its parameters, each 0 to 1.
struct TPatchPoint {
    double U = 0.5;
    double V = 0.5;
};
inline bool operator==(const TPatchPoint& A, const TPatchPoint& B)
{
    return A.U == B.U && A.V == B.V;
}

// What the picture adds to the patch's net to explain it. All off by
// default, which leaves the classic picture and its description as they are.
struct TOverlays {
    bool Twists = false;       // the four twist vectors at their corners
    bool ControlNet = false;   // the Bezier form's sixteen control points and their net
    bool Probe = false;        // a point of the patch, its derivatives and normal
    TPatchPoint ProbeAt = {};  // where the probe is, when shown
    bool Labels = false;       // the corners' names P(0,0) ... P(1,1)
    bool VectorLabels = false; // the tangents' and twists' names, with Labels
    bool Axes = false;         // the x, y, z triad showing the view's orientation

    bool None() const { return !Twists && !ControlNet && !Probe && !Labels && !Axes; }
};
inline bool operator==(const TOverlays& A, const TOverlays& B)
{
    return A.Twists == B.Twists && A.ControlNet == B.ControlNet && A.Probe == B.Probe
           && (!A.Probe || A.ProbeAt == B.ProbeAt) && A.Labels == B.Labels
           && A.VectorLabels == B.VectorLabels && A.Axes == B.Axes;
}

struct TLook {
    THiddenLines Hidden = THiddenLines::Show;
    TSurfaceFill Surface = TSurfaceFill::None;
    bool Smooth = false; // anti-aliased lines, where the target can draw them
    TOverlays Overlays = {};

    // The classic picture.
    bool Plain() const { return Hidden == THiddenLines::Show && Surface == TSurfaceFill::None; }
};

inline bool operator==(const TLook& A, const TLook& B)
{
    return A.Hidden == B.Hidden && A.Surface == B.Surface && A.Smooth == B.Smooth
           && A.Overlays == B.Overlays;
}
inline bool operator!=(const TLook& A, const TLook& B)
{
    return !(A == B);
}

// The names the renderer's options and figure descriptions use.
inline const char* HiddenLinesName(THiddenLines Hidden)
{
    return Hidden == THiddenLines::Dim ? "dim" : Hidden == THiddenLines::Remove ? "remove" : "show";
}
inline bool HiddenLinesNamed(const std::string& Name, THiddenLines& Hidden)
{
    for (THiddenLines Each : {THiddenLines::Show, THiddenLines::Dim, THiddenLines::Remove})
        if (Name == HiddenLinesName(Each)) {
            Hidden = Each;
            return true;
        }
    return false;
}
inline const char* SurfaceFillName(TSurfaceFill Surface)
{
    switch (Surface) {
    case TSurfaceFill::Shaded:
        return "shaded";
    case TSurfaceFill::Gaussian:
        return "gaussian";
    case TSurfaceFill::Mean:
        return "mean";
    default:
        return "none";
    }
}
inline bool SurfaceFillNamed(const std::string& Name, TSurfaceFill& Surface)
{
    for (TSurfaceFill Each : {TSurfaceFill::None, TSurfaceFill::Shaded, TSurfaceFill::Gaussian, TSurfaceFill::Mean})
        if (Name == SurfaceFillName(Each)) {
            Surface = Each;
            return true;
        }
    return false;
}
