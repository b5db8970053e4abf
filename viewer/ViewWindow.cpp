/*
 * Shows the model's raster in a window and keeps the two in step: the model's signals repaint the
 * changed pixels or lay out the child widgets again, and a resize of the window goes back to the
 * session.
 */
#include "ViewWindow.h"

#include "Model.h"
#include "RasterArea.h"
#include "toolkit/PanelFont.h"

#include <QFrame>
#include <QResizeEvent>

TViewWindow::TViewWindow(TModel& Model, QWidget* Parent) : QWidget(Parent, Qt::Window), Model(Model)
{
    const TRaster& Raster = Model.Session().Raster();
    setObjectName("Draw3D");
    setWindowTitle("Orthographical Axonometry of Talvish Surface");
    setAutoFillBackground(true);
    QPalette White = palette();
    White.setColor(QPalette::Window, Qt::white);
    setPalette(White);
    setFont(PanelFont(10));

    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(1);
    RasterArea = new TRasterArea(Raster, Panel);
    PlaceRaster();
    resize(Raster.Width(), Raster.Height());
    move(350, 90);
    connect(&Model, &TModel::PictureUpdated, this, qOverload<const QRect&>(&TViewWindow::ShowRaster));
    connect(&Model, &TModel::PictureSizeUpdated, this, &TViewWindow::PlaceRaster);
}

// Changes only the child widgets, not the window's own size, so a new picture size that follows
// from resizeEvent does not set off another resize.
void TViewWindow::PlaceRaster()
{
    const TRaster& Raster = Model.Session().Raster();
    Panel->setGeometry(0, 0, Raster.Width(), Raster.Height());
    RasterArea->setGeometry(1, 1, Raster.Width(), Raster.Height());
}

// With the picture fitted to the window, the new size draws it again, which
// may fault.
void TViewWindow::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Model.Call([this] { Model.Session().SetClientSize(width(), height()); });
}

void TViewWindow::ShowRaster()
{
    // Unlike update(), repaint() does not wait for the event loop, so successive pictures are not
    // merged into one.
    RasterArea->repaint();
}

void TViewWindow::ShowRaster(const QRect& Area)
{
    RasterArea->repaint(Area);
}
