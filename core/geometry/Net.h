// The points of the patch's net, kept between pictures. A picture changes
// with the angles and the world window on every step, the net's points only
// with the coefficient table; whoever changes the table calls Invalidate.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/geometry/Keyed.h"
#include "core/geometry/Patch.h"

#include <bitset>

class TNet {
public:
    // Parameter values per sweep at the scene's step of 0.05.
    static constexpr int Size = 21;

    // SurfacePoint(Table, u, v, P) for the sweep's I-th u and K-th v, taken
    // from the store when it was evaluated before, else evaluated and kept.
    void Point(const TPatch& Table, int I, int K, double u, double v, TPoint3D& P)
    {
        const int At = I * Size + K;
        if (I < Size && K < Size && (Complete || Known[At])) {
            P = Points[At];
            return;
        }
        SurfacePoint(Table, u, v, P);
        if (I < Size && K < Size) {
            Points[At] = P;
            Known[At] = true;
            Complete = Known.all();
        }
    }

    // All the points, point (I, K) at I * Size + K, once every one is known;
    // else none.
    const TPoint3D* Grid() const { return Complete ? Points : nullptr; }

    // The point's name within one picture: its place in the net, or NoKey
    // for a point outside it.
    static TPointKey Key(int I, int K) { return I < Size && K < Size ? I * Size + K : NoKey; }

    void Invalidate()
    {
        Known.reset();
        Complete = false;
    }

private:
    TPoint3D Points[Size * Size];
    std::bitset<Size * Size> Known;
    bool Complete = false; // every point known
};
