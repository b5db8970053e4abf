// The view window: the picture's raster, pixel for pixel, in a panel with a
// one-pixel raised bevel, repainted where the session drew. The raster sits
// at (1, 1) inside the panel, which has the raster's size, so its last
// column and row are hidden by the panel. When the picture fits the window,
// the raster takes the client area's size, and the panel with it.
#pragma once

#include <QWidget>

class QFrame;
class TModel;
class TRasterArea;

class TViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit TViewWindow(TModel& Model, QWidget* Parent = nullptr);

    TRasterArea* Image() const { return RasterArea; }

public slots:
    // Paints the raster as it is now, before returning: the whole of it, or
    // only the pixels within Area (raster coordinates).
    void ShowRaster();
    void ShowRaster(const QRect& Area);

protected:
    // The client area's size goes to the session, which derives the top edge
    // it shows from it, and fits the picture to it when asked.
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The panel and the raster area at the raster's size.
    void PlaceRaster();

    TModel& Model;
    QFrame* Panel;
    TRasterArea* RasterArea;
};
