// How a picture looks beyond its geometry: whether the parts of the net and
// of the tangents that the patch hides are drawn, whether the patch itself is
// filled, and whether lines are smoothed. The defaults give the classic
// picture, bit for bit.
#pragma once

#include <string>

// The parts of the lines that the patch hides: drawn as the rest (Show),
// dashed and lighter (Dim), or left out (Remove).
enum class THiddenLines { Show, Dim, Remove };

// The patch under the net: not filled (None), or filled and lit from the
// viewer, each side in its own tint (Shaded).
enum class TSurfaceFill { None, Shaded };

struct TLook {
    THiddenLines Hidden = THiddenLines::Show;
    TSurfaceFill Surface = TSurfaceFill::None;
    bool Smooth = false; // anti-aliased lines, where the target can draw them

    // The classic picture.
    bool Plain() const { return Hidden == THiddenLines::Show && Surface == TSurfaceFill::None; }
};

inline bool operator==(const TLook& A, const TLook& B)
{
    return A.Hidden == B.Hidden && A.Surface == B.Surface && A.Smooth == B.Smooth;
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
    return Surface == TSurfaceFill::Shaded ? "shaded" : "none";
}
inline bool SurfaceFillNamed(const std::string& Name, TSurfaceFill& Surface)
{
    for (TSurfaceFill Each : {TSurfaceFill::None, TSurfaceFill::Shaded})
        if (Name == SurfaceFillName(Each)) {
            Surface = Each;
            return true;
        }
    return false;
}
