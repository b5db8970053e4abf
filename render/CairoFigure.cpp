/*
 * Draws a figure as a PDF held in a string. cairo passes the output to Append piece by piece, the
 * scene draws through a context on that surface, and the description goes in as metadata before
 * the surface is finished. CheckCairo turns a bad cairo status into EFigureError along the way.
 */
#include "CairoFigure.h"

#include "CairoLibrary.h"
#include "VectorTarget.h"
#include "core/Picture.h"

#include <memory>

namespace {

struct TSurfaceFree {
    void operator()(cairo_surface_t* Surface) const { CairoLibrary().cairo_surface_destroy(Surface); }
};
struct TCairoFree {
    void operator()(cairo_t* Cairo) const { CairoLibrary().cairo_destroy(Cairo); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceFree>;
using TCairo = std::unique_ptr<cairo_t, TCairoFree>;

// cairo is C code, so no exception may pass through it; a failed append becomes a status, which
// the check after cairo_surface_finish raises.
cairo_status_t Append(void* Bytes, const unsigned char* Data, unsigned int Length)
{
    try {
        static_cast<std::string*>(Bytes)->append(reinterpret_cast<const char*>(Data), Length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

void CheckCairo(cairo_status_t Status)
{
    if (Status != CAIRO_STATUS_SUCCESS)
        throw EFigureError(std::string("cannot draw the figure: ")
                           + CairoLibrary().cairo_status_to_string(Status));
}

} // namespace

// The picture is drawn first, the description written after it: a drawing
// fault is what a figure that cannot be drawn reports.
std::string PdfFigureBytes(const TFigure& Figure)
{
    const TCairoLibrary& Library = CairoLibrary();
    std::string Bytes;
    // Bytes is declared before Surface so that it is destroyed after it: the surface holds its
    // address and may write until it is finished.
    const TSurface Surface(Library.cairo_pdf_surface_create_for_stream(Append, &Bytes, Figure.Width, Figure.Height));
    CheckCairo(Library.cairo_surface_status(Surface.get()));
    TCairo Cairo(Library.cairo_create(Surface.get()));
    CheckCairo(Library.cairo_status(Cairo.get()));
    {
        TVectorTarget Target(Cairo.get(), Figure.Width, Figure.Height);
        const auto Scene = std::make_unique<TScene>(Target);
        DrawFigure(*Scene, Figure);
    }
    CheckCairo(Library.cairo_status(Cairo.get()));

    const std::string Description = FigureText(Figure, TFigureLayout::AsciiLine);
    Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_SUBJECT, Description.c_str());
    Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_CREATOR, "Kivotel");
    if (!Figure.Patch.Title.empty())
        Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_TITLE, Figure.Patch.Title.c_str());
    Cairo.reset();
    // Finishing writes the rest of the file through Append; Bytes is complete only after this
    // call.
    Library.cairo_surface_finish(Surface.get());
    CheckCairo(Library.cairo_surface_status(Surface.get()));
    return Bytes;
}
