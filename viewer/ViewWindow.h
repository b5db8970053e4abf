// The view window: the picture's raster, pixel for pixel, in a panel with a
// one-pixel raised bevel. The raster sits at (1, 1) inside the panel, which
// has the raster's size, so its last column and row are hidden by the panel.
#pragma once

#include "core/Raster.h"

#include <QWidget>

class QFrame;
class TRasterView;

class TViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit TViewWindow(const TRaster& Raster, QWidget* Parent = nullptr);

    TRasterView* Image() const { return RasterView; }

public slots:
    // Paints the raster as it is now, before returning: the whole of it, or
    // only the pixels within Area (raster coordinates).
    void ShowRaster();
    void ShowRaster(const QRect& Area);

private:
    QFrame* Panel;
    TRasterView* RasterView;
};
