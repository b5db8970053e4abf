// The view window as designed, its raster, and the world-window mapping.
#include "Graph3d_2005.h"

#include "platform/Controls.h"
#include "platform/FloatMath.h"

#include <cstring>

TDraw3D* Draw3D = nullptr;

TDraw3D::TDraw3D(QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setWindowTitle("3-D View Window ");
    setGeometry(311, 91, 508, 527);
    setAutoFillBackground(true);
    QPalette White = palette();
    White.setColor(QPalette::Window, Qt::white);
    setPalette(White);
    setFont(DesignFont(-10));

    Panel = new TPanel(this);
    Panel->setGeometry(0, 0, 500, 500);
    Image = new TImage(Panel);
    Image->setGeometry(1, 1, 498, 498);
    MemoryImage = new TImage(Panel);
    MemoryImage->setGeometry(1, 1, 498, 498);
    MemoryImage->hide();
}

void TDraw3D::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (Panel->Align == TAlign::alClient)
        Panel->setGeometry(rect());
}

void TDraw3D::SetImageSize(std::int32_t Width, std::int32_t Height)
{
    Panel->Align = TAlign::alNone;
    Panel->resize(Width, Panel->height());
    Panel->resize(Width, Height);
    Image->Align = TAlign::alNone;
    Image->Bitmap.Reset();
    Image->Bitmap.SetPixelFormat24();
    Image->Bitmap.SetWidth(Width);
    Image->Bitmap.SetHeight(Height);
    Image->resize(Width, Image->height());
    Image->resize(Width, Height);
    Image->setVisible(true);
}

// The image control's rows and columns, each row's pixels only (the padding
// of a row is left alone). A grey is written byte by byte; other colours
// pixel by pixel into the first row, which the others then copy.
void TDraw3D::FillImage(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
{
    const int Rows = Image->height();
    const int Columns = Image->width();
    if (Rows <= 0)
        return;
    const TBitmap::TRows Lines = Image->Bitmap.Rows();
    const std::size_t Bytes = 3 * std::size_t(Columns > 0 ? Columns : 0);
    if (Red == Green && Green == Blue) {
        if (std::ptrdiff_t(Bytes) == Lines.Stride) // rows without padding: one block
            std::memset(Lines[0], Red, Bytes * std::size_t(Rows));
        else
            for (int Row = 0; Row < Rows; ++Row)
                std::memset(Lines[Row], Red, Bytes);
        return;
    }
    std::uint8_t* const First = Lines[0];
    for (int Column = 0; Column < Columns; ++Column) {
        First[3 * Column] = Blue;
        First[3 * Column + 1] = Green;
        First[3 * Column + 2] = Red;
    }
    for (int Row = 1; Row < Rows; ++Row)
        std::memcpy(Lines[Row], First, Bytes);
}

// Each field is stored as soon as it is computed, so a fault leaves the
// fields before it with their new values and the rest with their old ones.
void TDraw3D::SetWindow(double X1, double X2, double Y1, double Y2)
{
    const Extended W = Image->width();
    const Extended H = Image->height();
    ScaleX = Stored(Divide(W, Extended(X2) - X1));
    ScaleY = Stored(Divide(H, Extended(Y2) - Y1));
    OffsetX = Stored(-Extended(X1) * ScaleX);
    OffsetY = Stored(Extended(Y2) * ScaleY);
}
