#include "ControlPanel.h"

#include "Commands.h"
#include "Model.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/SpinEdit.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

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

TExitEdit* Field(QWidget* Parent, const char* Name, const std::string& Text, QRect Place)
{
    TExitEdit* const Edit = new TExitEdit(QString::fromStdString(Text), Parent);
    Edit->setObjectName(Name);
    Edit->setGeometry(Place);
    return Edit;
}

// Shows a text the session wrote, from its start.
void ShowText(QLineEdit* Edit, const QString& Text)
{
    if (Edit->text() == Text)
        return;
    const QSignalBlocker Quiet(Edit);
    Edit->setText(Text);
    Edit->setCursorPosition(0);
}

} // namespace

TControl_Panel::TControl_Panel(TModel& Model, TCommands& Commands, std::function<QWidget*()> MakeViewWindow)
    : QWidget(nullptr, Qt::Window), Model(Model), Commands(Commands), MakeViewWindow(std::move(MakeViewWindow))
{
    setObjectName("Control_Panel");
    setWindowTitle("Kivotel - Control Panel");
    setFont(PanelFont(10));

    // The controls in an area of 304 x 113 (an outer 312 x 140 less a
    // 4-pixel frame and a 23-pixel caption), below the menu bar.
    auto* const Menus = new QMenuBar(this);
    auto* const Controls = new QWidget(this);
    Controls->setObjectName("Controls");
    Controls->setFixedSize(304, 113);
    auto* const Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->setMenuBar(Menus);
    Layout->addWidget(Controls, 0, Qt::AlignLeft | Qt::AlignTop);
    move(39, 91);

    const TSession& Session = Model.Session();
    QWidget* const In = Controls;
    Start_Button = Button(In, "Start_Button", "Start", {197, 85, 39, 20});
    StaticText10 = Caption(In, "StaticText10", "Viewing Angles", {7, 7, 96, 20});
    StaticText14 = Caption(In, "StaticText14", "Scale", {167, 7, 39, 20});
    StaticText15 = Caption(In, "StaticText15", "x =", {167, 33, 20, 20});
    StaticText16 = Caption(In, "StaticText16", "y =", {167, 59, 21, 20});
    EditX1 = Field(In, "EditX1", Session.FieldText(TField::X1), {193, 33, 40, 21});
    EditX2 = Field(In, "EditX2", Session.FieldText(TField::X2), {239, 33, 39, 21});
    EditY1 = Field(In, "EditY1", Session.FieldText(TField::Y1), {193, 59, 40, 21});
    EditY2 = Field(In, "EditY2", Session.FieldText(TField::Y2), {239, 59, 39, 21});
    EditY2->setEnabled(false);
    Exit_Button = Button(In, "Exit_Button", "Exit", {242, 85, 40, 20});
    StaticText4 = Caption(In, "StaticText4", "Horizont. Angle", {7, 33, 94, 20});
    StaticText5 = Caption(In, "StaticText5", "Vertical Angle", {7, 59, 87, 20});
    SpinEditAlfa = Make<TSpinEdit>(In, "SpinEditAlfa", {104, 32, 49, 22});
    SpinEditBeta = Make<TSpinEdit>(In, "SpinEditBeta", {104, 56, 49, 22});
    for (auto [Spin, Angle] : {std::pair{SpinEditAlfa, TAngle::Alfa}, std::pair{SpinEditBeta, TAngle::Beta}}) {
        const TWholeNumberRules& Rules = Session.AngleRules(Angle);
        Spin->MinValue = Rules.Min;
        Spin->MaxValue = Rules.Max;
        Spin->Increment = Rules.Increment;
        Spin->setText(QString::fromStdU16String(Session.AngleText(Angle)));
    }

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
    for (auto [Edit, Which] : {std::pair{EditX1, TField::X1}, std::pair{EditX2, TField::X2},
                               std::pair{EditY1, TField::Y1}}) {
        connect(Edit, &QLineEdit::textChanged, this,
                [this, Which = Which](const QString& Text) { this->Model.Session().TypeField(Which, Text.toStdString()); });
        connect(Edit, &TExitEdit::Exited, this, &TControl_Panel::SetY2);
    }
    connect(SpinEditAlfa, &TSpinEdit::Changed, this, &TControl_Panel::ChangeView);
    connect(SpinEditBeta, &TSpinEdit::Changed, this, &TControl_Panel::ChangeView);
    connect(&Model, &TModel::AnglesUpdated, this, &TControl_Panel::ShowAngles);
    connect(&Model, &TModel::WorldWindowUpdated, this, &TControl_Panel::ShowWorldWindow);
    connect(&Commands, &TCommands::Exit, this, &TControl_Panel::Exit);

    SetDraw3D();
    Commands.FillMenuBar(Menus);
    resize(304, 113 + Menus->sizeHint().height());
}

void TControl_Panel::SetDraw3D()
{
    Draw3D = MakeViewWindow();
}

void TControl_Panel::LoadParameters()
{
    Model.Call([this] { Model.Session().LoadParameters(); });
}

void TControl_Panel::Construction()
{
    Model.Call([this] { Model.Session().Construction(); });
}

// The boxes' texts as they are now, then the picture drawn with them.
void TControl_Panel::ChangeView()
{
    TSession& Session = Model.Session();
    Session.TypeAngle(TAngle::Alfa, SpinEditAlfa->text().toStdU16String());
    Session.TypeAngle(TAngle::Beta, SpinEditBeta->text().toStdU16String());
    Model.Call([&] { Session.ChangeView(); });
}

void TControl_Panel::SetY2()
{
    Model.Call([this] { Model.Session().SetY2(); });
}

void TControl_Panel::Exit()
{
    if (!Commands.MaySetAside())
        return;
    Draw3D->setVisible(false);
    Application.Terminate(0);
}

void TControl_Panel::ShowAngles()
{
    const TSession& Session = Model.Session();
    for (auto [Spin, Angle] : {std::pair{SpinEditAlfa, TAngle::Alfa}, std::pair{SpinEditBeta, TAngle::Beta}}) {
        const QString Text = QString::fromStdU16String(Session.AngleText(Angle));
        if (Spin->text() == Text)
            continue;
        const QSignalBlocker Quiet(Spin);
        Spin->setText(Text);
    }
}

void TControl_Panel::ShowWorldWindow()
{
    const TSession& Session = Model.Session();
    for (auto [Edit, Which] : {std::pair<QLineEdit*, TField>{EditX1, TField::X1}, {EditX2, TField::X2},
                               {EditY1, TField::Y1}, {EditY2, TField::Y2}})
        ShowText(Edit, QString::fromStdString(Session.FieldText(Which)));
}
