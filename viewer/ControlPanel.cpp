#include "ControlPanel.h"

#include "ViewWindow.h"
#include "core/FixedText.h"
#include "core/FloatMath.h"
#include "core/TextToFloat.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/SpinEdit.h"

#include <QLabel>
#include <QPushButton>

namespace {

template <class TControl>
TControl* Make(QWidget* Parent, const char* Name, QRect Place)
{
    TControl* const Control = new TControl(Parent);
    Control->setObjectName(Name);
    Control->setGeometry(Place);
    return Control;
}

QLabel* Caption(QWidget* Parent, const char* Name, const QString& Text, QRect Place)
{
    QLabel* const Label = Make<QLabel>(Parent, Name, Place);
    Label->setText(Text);
    Label->setFont(PanelFont(15));
    return Label;
}

TButton* Button(QWidget* Parent, const char* Name, const QString& Text, QRect Place)
{
    TButton* const Push = new TButton(Text, Parent);
    Push->setObjectName(Name);
    Push->setGeometry(Place);
    return Push;
}

TExitEdit* Field(QWidget* Parent, const char* Name, double Value, QRect Place)
{
    TExitEdit* const Edit = new TExitEdit(QString::number(Value), Parent);
    Edit->setObjectName(Name);
    Edit->setGeometry(Place);
    return Edit;
}

std::string TextOf(const QLineEdit* Edit)
{
    return Edit->text().toStdString();
}

} // namespace

TControl_Panel::TControl_Panel() : QWidget(nullptr, Qt::Window)
{
    setObjectName("Control_Panel");
    setWindowTitle("Kivotel - Control Panel");
    move(39, 91);
    resize(304, 113); // an outer 312 x 140 less a 4-pixel frame and a 23-pixel caption
    setFont(PanelFont(10));

    const TViewSettings& View = Startup::View;
    const double Top = (View.X2 - View.X1) * Startup::Height / Startup::Width + View.Y1;
    Start_Button = Button(this, "Start_Button", "Start", {197, 85, 39, 20});
    StaticText10 = Caption(this, "StaticText10", "Viewing Angles", {7, 7, 96, 20});
    StaticText14 = Caption(this, "StaticText14", "Scale", {167, 7, 39, 20});
    StaticText15 = Caption(this, "StaticText15", "x =", {167, 33, 20, 20});
    StaticText16 = Caption(this, "StaticText16", "y =", {167, 59, 21, 20});
    EditX1 = Field(this, "EditX1", View.X1, {193, 33, 40, 21});
    EditX2 = Field(this, "EditX2", View.X2, {239, 33, 39, 21});
    EditY1 = Field(this, "EditY1", View.Y1, {193, 59, 40, 21});
    EditY2 = Field(this, "EditY2", Top, {239, 59, 39, 21});
    EditY2->setEnabled(false);
    Exit_Button = Button(this, "Exit_Button", "Exit", {242, 85, 40, 20});
    StaticText4 = Caption(this, "StaticText4", "Horizont. Angle", {7, 33, 94, 20});
    StaticText5 = Caption(this, "StaticText5", "Vertical Angle", {7, 59, 87, 20});
    SpinEditAlfa = Make<TSpinEdit>(this, "SpinEditAlfa", {104, 32, 49, 22});
    SpinEditBeta = Make<TSpinEdit>(this, "SpinEditBeta", {104, 56, 49, 22});
    for (TSpinEdit* Spin : {SpinEditAlfa, SpinEditBeta}) {
        Spin->MinValue = 1;
        Spin->MaxValue = 89;
        Spin->Increment = 5;
    }
    SpinEditAlfa->SetValue(int(View.Alfa));
    SpinEditBeta->SetValue(int(View.Beta));

    setTabOrder(Start_Button, EditX1);
    setTabOrder(EditX1, EditX2);
    setTabOrder(EditX2, EditY1);
    setTabOrder(EditY1, EditY2);
    setTabOrder(EditY2, Exit_Button);
    setTabOrder(Exit_Button, SpinEditAlfa);
    setTabOrder(SpinEditAlfa, SpinEditBeta);
    Start_Button->setFocus();

    connect(Start_Button, &QPushButton::clicked, this, &TControl_Panel::Construction);
    connect(Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
    for (TExitEdit* Edit : {EditX1, EditX2, EditY1})
        connect(Edit, &TExitEdit::Exited, this, &TControl_Panel::SetY2);
    connect(SpinEditAlfa, &TSpinEdit::Changed, this, &TControl_Panel::ChangeView);
    connect(SpinEditBeta, &TSpinEdit::Changed, this, &TControl_Panel::ChangeView);

    SetDraw3D();
}

void TControl_Panel::SetDraw3D()
{
    Draw3D = Application.CreateForm<TViewWindow>(Picture.Raster);
}

// X1, X2 and Y1, each stored as soon as it is read.
void TControl_Panel::LoadWorldWindow()
{
    TDraw3D& View = Picture.Scene.View;
    View.X1 = TextToFloat(TextOf(EditX1));
    View.X2 = TextToFloat(TextOf(EditX2));
    View.Y1 = TextToFloat(TextOf(EditY1));
}

void TControl_Panel::LoadParameters()
{
    LoadWorldWindow();
    Picture.Scene.Alfa = SpinEditAlfa->Value();
    Picture.Scene.Beta = SpinEditBeta->Value();
    Picture.Scene.FillCoefficients(Patch);
}

void TControl_Panel::Draw(const std::function<void()>& Command)
{
    Application.Call(Command);
    Draw3D->ShowRaster();
}

void TControl_Panel::Construction()
{
    Draw([this] {
        LoadParameters();
        Picture.Scene.Redraw();
    });
}

void TControl_Panel::ChangeView()
{
    Draw([this] {
        Picture.Scene.Alfa = SpinEditAlfa->Value();
        Picture.Scene.Beta = SpinEditBeta->Value();
        Picture.Scene.Redraw();
    });
}

// Y2 = ClientHeight * (X2 - X1) / ClientWidth + Y1 for the view window's
// client area, which the user may have resized; the drawing itself derives
// its own top edge from the raster's size.
void TControl_Panel::SetY2()
{
    Application.Call([this] {
        LoadWorldWindow();
        TDraw3D& View = Picture.Scene.View;
        const Extended Width = Draw3D->width(), Height = Draw3D->height();
        View.Y2 = Stored(Divide(Height * (Extended(View.X2) - View.X1), Width) + View.Y1);
        EditY2->setText(QString::fromStdString(FixedText(View.Y2)));
        EditY2->setCursorPosition(0); // a long value shows its start
    });
}

void TControl_Panel::Exit()
{
    Draw3D->setVisible(false);
    Application.Terminate(0);
}
