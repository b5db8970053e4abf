/*
 * Holds the pixels of a view and puts them on screen. A size change goes through Allocate, which
 * replaces the image, and paintEvent draws whatever image is there at the top-left corner.
 */
#include "Image.h"

#include <QPainter>

void TBitmap::Reset()
{
    BitmapWidth = BitmapHeight = 0;
    Bits = QImage();
}

// QImage cannot change size in place: each dimension change makes a new
// image, whose pixels are undefined until the program fills them.
void TBitmap::Allocate()
{
    // Until both dimensions are positive the image stays null: after Reset, SetWidth(200) leaves
    // it null and SetHeight(100) then makes it 200 by 100.
    Bits = BitmapWidth > 0 && BitmapHeight > 0
               ? QImage(BitmapWidth, BitmapHeight, QImage::Format_BGR888)
               : QImage();
}

void TBitmap::SetWidth(int NewWidth)
{
    BitmapWidth = NewWidth;
    Allocate();
}

void TBitmap::SetHeight(int NewHeight)
{
    BitmapHeight = NewHeight;
    Allocate();
}

TImage::TImage(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (Bitmap.Picture().isNull())
        return;
    QPainter Painter(this);
    Painter.drawImage(0, 0, Bitmap.Picture());
}

TPanel::TPanel(QWidget* Parent) : QFrame(Parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPanel::resizeEvent(QResizeEvent* Event)
{
    QFrame::resizeEvent(Event);
    for (TImage* Child : findChildren<TImage*>(Qt::FindDirectChildrenOnly))
        if (Child->Align == TAlign::alClient)
            Child->setGeometry(contentsRect());
}
