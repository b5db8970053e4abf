#include "Model.h"

#include "render/RasterFigure.h"
#include "render/RasterText.h"
#include "toolkit/ErrorBox.h"

// Smooth lines on screen as the renderer draws them for --smooth, and the
// texts of labels, axes and legends: by cairo, into the raster.
TModel::TModel()
{
    Current.Watch(*this);
    Current.SetSmoothDrawer(DrawRasterFigure);
    Current.SetTextDrawer(DrawRasterTexts);
}

TModel::~TModel()
{
    Current.Unwatch(*this);
}

bool TModel::Call(const std::function<void()>& Command)
{
    bool Done = false;
    RunCommand([&] {
        Command();
        Done = true;
    });
    return Done;
}

void TModel::PictureChanged()
{
    const TArea Changed = Current.TakeChanged();
    if (!Changed.Empty())
        emit PictureUpdated(QRect(QPoint(Changed.Left, Changed.Top), QPoint(Changed.Right, Changed.Bottom)));
}
