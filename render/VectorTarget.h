// Vector pictures drawn with cairo onto its surfaces (an image, for smooth
// lines): the paths of core/PathTarget.h as cairo paths.
#pragma once

#include "CairoLibrary.h"
#include "core/PathTarget.h"

#include <cstdint>

class TVectorTarget : public TPathTarget {
public:
    // Draws with Cairo, which the target does not own, onto a picture of
    // Width x Height units.
    TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height);

private:
    void PaintPage(TColour Background) override;
    void StrokePath(const TPathPoint* Points, std::size_t Count, TColour Colour, double Width,
                    const double* Dashes) override;
    void FillPath(const TPathPoint* Points, int Count, TColour Colour) override;

    void SetColour(TColour Colour);
    void Trace(const TPathPoint* Points, std::size_t Count);

    const TCairoLibrary& Library;
    cairo_t* Cairo;
};
