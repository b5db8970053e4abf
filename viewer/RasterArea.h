// The area that shows a raster at its top-left corner, pixel for pixel.
#pragma once

#include "core/drawing/Raster.h"

#include <QImage>
#include <QWidget>

class TRasterArea : public QWidget {
    Q_OBJECT
public:
    TRasterArea(const TRaster& Raster, QWidget* Parent);

    // The raster's pixels as an image that shares them (valid while the
    // raster keeps its size).
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const TRaster& Raster;
    // The raster's pixels in 32 bits, for painters that cannot take them
    // straight; made on the first such paint and kept for the next ones.
    QImage Shown;
};
