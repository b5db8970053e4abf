// The filled patch's triangles in their drawing order, farthest first.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

// The filled triangles, farthest first; equal depths keep the order of the
// cells, so the order is the same on every machine. The order of the last
// view is the start: a view that turns a little changes it a little, and
// sorting by insertion costs a pass. Where it would cost much more, a
// sort from scratch gives the same order.
void TOcclusion::OrderFacets()
{
    std::vector<TKeyed>& Order = FacetOrder;
    if (Order.size() != FillCells.size()) {
        Order.resize(FillCells.size());
        for (std::size_t n = 0; n < Order.size(); ++n)
            Order[n].Index = std::int32_t(n);
    }
    for (TKeyed& Entry : Order) {
        const std::int32_t* Vx = FillCells[std::size_t(Entry.Index)].Vertex;
        Entry.Depth = Vertices[std::size_t(Vx[0])].Depth + Vertices[std::size_t(Vx[1])].Depth
                      + Vertices[std::size_t(Vx[2])].Depth;
    }
    const auto Before = [](const TKeyed& A, const TKeyed& B) {
        return A.Depth < B.Depth || (A.Depth == B.Depth && A.Index < B.Index);
    };
    std::size_t Moves = 0;
    const std::size_t MostMoves = 8 * Order.size();
    for (std::size_t n = 1; n < Order.size() && Moves <= MostMoves; ++n) {
        const TKeyed Entry = Order[n];
        std::size_t k = n;
        for (; k > 0 && Before(Entry, Order[k - 1]) && Moves <= MostMoves; --k, ++Moves)
            Order[k] = Order[k - 1];
        Order[k] = Entry;
    }
    if (Moves > MostMoves)
        std::sort(Order.begin(), Order.end(), Before);
    const double kx = double(Kx), ky = double(Ky), kz = double(Kz);
    Fill.resize(FillCells.size());
    for (std::size_t n = 0; n < Order.size(); ++n) {
        const TFillCell& Cell = FillCells[std::size_t(Order[n].Index)];
        TFacet& F = Fill[n];
        for (int k = 0; k < 3; ++k)
            F.Corner[k] = {Vertices[std::size_t(Cell.Vertex[k])].X, Vertices[std::size_t(Cell.Vertex[k])].Y};
        F.U = double(Cell.Vertex[0] / Side + Cell.Vertex[1] / Side + Cell.Vertex[2] / Side) / (3 * Cells);
        F.V = double(Cell.Vertex[0] % Side + Cell.Vertex[1] % Side + Cell.Vertex[2] % Side) / (3 * Cells);
        F.Cell = Order[n].Index;
        const double Cos = Cell.Normal.x * kx + Cell.Normal.y * ky + Cell.Normal.z * kz;
        F.Facing = std::fabs(Cos);
        F.Front = Cos >= 0;
    }
}
