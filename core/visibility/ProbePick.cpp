/*
 * Maps a raster position back to the drawing plane and asks the occlusion tables for the front
 * patch point there, preparing the view again only when needed.
 */
#include "core/visibility/ProbePick.h"

#include <cmath>
#include <cstring>

std::optional<TPatchPoint> TProbePick::At(const TScene& Scene, double Column, double Row)
{
    const TDraw3D& View = Scene.View;
    const TWorldWindow& Window = View.Window;
    if (!(Window.ScaleX != 0 && Window.ScaleY != 0))
        return std::nullopt;
    // The plane point whose pixel is (Column, Row): the mapping undone.
    const double X = double((Extended(Column) - Window.OffsetX) / Window.ScaleX);
    const double Y = double((Extended(Window.OffsetY) - Row) / Window.ScaleY);
    // A NaN scale passes the zero test above and is stopped here.
    if (!std::isfinite(X) || !std::isfinite(Y))
        return std::nullopt;
    Occlusion.SetPatch(Scene.Coefficients());
    // The offsets are left out because X and Y already allow for them, so panning keeps the
    // prepared view.
    const bool SameView = Viewed && std::memcmp(&Axes, &View.Axonometry, sizeof Axes) == 0
                          && std::memcmp(&Scale, &Window.ScaleX, sizeof Scale) == 0;
    if (!SameView || !Occlusion.Ready()) {
        Axes = View.Axonometry;
        Scale = Window.ScaleX;
        Viewed = true;
        Occlusion.SetView(Axes, Scale, true, false);
    }
    TPatchPoint Point;
    if (!Occlusion.FrontAt(X, Y, Point.U, Point.V))
        return std::nullopt;
    return Point;
}
