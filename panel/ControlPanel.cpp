// The control panel window as designed, and its commands.
#include "ControlPanel.h"

#include "platform/Application.h"
#include "platform/FixedText.h"
#include "platform/FloatMath.h"
#include "platform/TextToFloat.h"

// The constructor does not set this pointer; it stays null until the code that creates the panel
// assigns it.
TControl_Panel* Control_Panel = nullptr;

TControl_Panel::TControl_Panel() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle("Kivotel - Control Panel");
    move(39, 91);
    resize(304, 113); // the design's 312 x 140 less a 4-pixel frame and a 23-pixel caption
    setFont(DesignFont(-10));

    Start_Button = new TButton(this, "Start");
    StaticText10 = new TStaticText(this, "Viewing Angles");
    StaticText14 = new TStaticText(this, "Scale");
    StaticText15 = new TStaticText(this, "x =");
    StaticText16 = new TStaticText(this, "y =");
    EditX1 = new TEdit(this, "-300");
    EditX2 = new TEdit(this, "300");
    EditY1 = new TEdit(this, "-300");
    EditY2 = new TEdit(this, "306");
    Exit_Button = new TButton(this, "Exit");
    StaticText4 = new TStaticText(this, "Horizont. Angle");
    StaticText5 = new TStaticText(this, "Vertical Angle");
    SpinEditAlfa = new TSpinEdit(this);
    SpinEditBeta = new TSpinEdit(this);

    Place(Start_Button, 197, 85, 39, 20);
    Place(StaticText10, 7, 7, 96, 20);
    Place(StaticText14, 167, 7, 39, 20);
    Place(StaticText15, 167, 33, 20, 20);
    Place(StaticText16, 167, 59, 21, 20);
    Place(EditX1, 193, 33, 40, 21);
    Place(EditX2, 239, 33, 39, 21);
    Place(EditY1, 193, 59, 40, 21);
    Place(EditY2, 239, 59, 39, 21);
    Place(Exit_Button, 242, 85, 40, 20);
    Place(StaticText4, 7, 33, 94, 20);
    Place(StaticText5, 7, 59, 87, 20);
    Place(SpinEditAlfa, 104, 32, 49, 22);
    Place(SpinEditBeta, 104, 56, 49, 22);

    // Y2 follows from the other three fields and the view's proportions, so it is shown but cannot
    // be typed, and LoadWorldWindow does not read it.
    EditY2->setEnabled(false);
    for (TSpinEdit* Spin : {SpinEditAlfa, SpinEditBeta}) {
        Spin->MinValue = 1;
        Spin->MaxValue = 89;
        Spin->Increment = 5;
    }
    SpinEditAlfa->SetValue(20);
    SpinEditBeta->SetValue(30);

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(Start_Button, EditX1);
    setTabOrder(EditX1, EditX2);
    setTabOrder(EditX2, EditY1);
    setTabOrder(EditY1, EditY2);
    setTabOrder(EditY2, Exit_Button);
    setTabOrder(Exit_Button, SpinEditAlfa);
    setTabOrder(SpinEditAlfa, SpinEditBeta);
    Start_Button->setFocus();

    // The handlers are attached after the starting angles are set, so those cannot run ChangeView,
    // which needs Draw3D to exist.
    Start_Button->OnClick = [this] { Construction(); };
    Exit_Button->OnClick = [this] { Exit(); };
    for (TEdit* Edit : {EditX1, EditX2, EditY1})
        Edit->OnExit = [this] { SetY2(); };
    SpinEditAlfa->OnChange = [this] { ChangeView(); };
    SpinEditBeta->OnChange = [this] { ChangeView(); };
}

// Creates the view window; it completes first and so becomes the main window.
void TControl_Panel::SetDraw3D()
{
    Application.CreateForm(Draw3D);
    Draw3D->setWindowTitle("Orthographical Axonometry of Talvish Surface");
    Draw3D->resize(500, Draw3D->height());
    Draw3D->resize(500, 505);
    // The raster gets the window's size. SetY2 works from the window and DrawSurface from the
    // raster, so their Y2 values agree only while the two sizes have the same proportions.
    Draw3D->SetImageSize(500, 505);
    Draw3D->FillImage(255, 255, 255);
    Draw3D->move(350, Draw3D->y());
    Draw3D->move(350, 90);
    Draw3D->setVisible(true);
    Draw3D->Image->Canvas.Pen.Width = 2;
}

// X1, X2 and Y1, each stored as soon as it is read.
void TControl_Panel::LoadWorldWindow()
{
    Draw3D->X1 = TextToFloat(EditX1->text().toStdString());
    Draw3D->X2 = TextToFloat(EditX2->text().toStdString());
    Draw3D->Y1 = TextToFloat(EditY1->text().toStdString());
}

void TControl_Panel::LoadParameters()
{
    LoadWorldWindow();
    Alfa = SpinEditAlfa->Value();
    Beta = SpinEditBeta->Value();
    // The table is all zeros until this first runs. Later runs write the same constants, so the
    // net DrawSurface keeps still matches and is not evaluated again.
    FillCoefficients();
}

void TControl_Panel::Construction()
{
    // Read before the raster is cleared: if a field's text raises an error, the old picture stays.
    LoadParameters();
    Draw3D->FillImage(255, 255, 255);
    DrawSurface(Alfa, Beta);
}

// Redraws for new angles only; the world window and the coefficients stay as last loaded. The
// white fill is needed because DrawSurface draws over what is there.
void TControl_Panel::ChangeView()
{
    Alfa = SpinEditAlfa->Value();
    Beta = SpinEditBeta->Value();
    Draw3D->FillImage(255, 255, 255);
    DrawSurface(Alfa, Beta);
}

// The top y that makes world units square in the view window's client area.
void TControl_Panel::SetY2()
{
    LoadWorldWindow();
    const Extended Width = Draw3D->width(), Height = Draw3D->height();
    // For X1 = -300, X2 = 300, Y1 = -300 in a 500 x 505 view: 505 * 600 / 500 - 300 = 306, the
    // text EditY2 starts with. DrawSurface works out Y2 again for itself, so this value serves the
    // display.
    Draw3D->Y2 = Stored(Divide(Height * (Extended(Draw3D->X2) - Draw3D->X1), Width) + Draw3D->Y1);
    EditY2->setText(QString::fromStdString(FixedText(Draw3D->Y2)));
}

void TControl_Panel::Exit()
{
    // Only the view is hidden here; the panel's own window is left to Terminate.
    Draw3D->setVisible(false);
    Application.Terminate(0);
}
