/*
 * Opens a figure in the session and draws it separately when the session's angles differ from the
 * figure's.
 */
#include "FigureShown.h"

#include <exception>

void TFigureShown::Open(const TFigure& Figure, const std::string& Name)
{
    // Held until the angles are compared: when they differ, the separate drawing takes over and
    // this fault is dropped.
    std::exception_ptr SessionFault;
    try {
        Session.OpenFigure(Figure, Name);
    } catch (const std::exception&) {
        SessionFault = std::current_exception();
    }
    const TScene& Drawn = Session.Scene();
    if (Drawn.Alfa == Figure.View.Alfa && Drawn.Beta == Figure.View.Beta) {
        if (SessionFault)
            std::rethrow_exception(SessionFault);
        return;
    }
    // Shown as described, whatever the session could draw of it.
    Described = Figure;
    Own = true;
    Picture.Raster.SetImageSize(Described.Width, Described.Height);
    DrawFigure(Picture.Scene, Described);
}
