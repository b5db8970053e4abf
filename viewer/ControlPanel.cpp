/*
 * Builds a fixed layout of angle boxes, world-window fields and buttons, and wires each of them to
 * the session or the commands. Start, a change in an angle box and leaving a field run through
 * TModel::Call, so an error the session raises is caught and reported there. Typed field text goes
 * to the session directly, and Exit goes to TCommands. The way back is by the model's signals, on
 * which the panel rereads the session's texts. Those refreshes block the controls' own signals, so
 * a text from the session is not taken for typing.
 */
#include "ControlPanel.h"

#include "Commands.h"
#include "Model.h"
#include "toolkit/Button.h"
#include "toolkit/ExitEdit.h"
#include "toolkit/PanelFont.h"
#include "toolkit/SpinEdit.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves controls whose constructor needs just the parent; the buttons and edit fields take their
// text first and so have makers of their own. The parent owns the control, so the panel deletes
// none of them itself.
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

// Shows a text the session wrote, from its start, with the whole text in
// the tool tip for a field too narrow for it.
void ShowText(QLineEdit* Edit, const QString& Text)
{
    // Set before the comparison: a text the user has typed is already in the field, while the tool
    // tip still holds the one before it.
    Edit->setToolTip(Text);
    // setText would move the cursor and drop the selection and the undo history, so a field that
    // already agrees is left alone.
    if (Edit->text() == Text)
        return;
    // Without this, setText on a typed field would emit textChanged and send the session's own
    // text back through TypeField.
    const QSignalBlocker Quiet(Edit);
    Edit->setText(Text);
    Edit->setCursorPosition(0);
}

} // namespace

// The controls get their first texts before any signal is connected, so filling them tells the
// session nothing. Model is kept by reference and must outlive the panel.
TControlPanel::TControlPanel(TModel& Model, TCommands& Commands) : QWidget(nullptr, Qt::Window), Model(Model)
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
    // As the layout's menu bar it takes its height off the top, so the positions below count from
    // beneath it.
    Layout->setMenuBar(Menus);
    Layout->addWidget(Controls, 0, Qt::AlignLeft | Qt::AlignTop);
    move(39, 91);

    const TSession& Session = Model.Session();
    QWidget* const In = Controls;
    // Places are x, y, width and height inside Controls: {197, 85, 39, 20} covers columns 197 to
    // 235 and rows 85 to 104, within the 304 x 113 area.
    StartButton = Button(In, "StartButton", "Start", {197, 85, 39, 20});
    Caption(In, "AnglesLabel", "Viewing Angles", {7, 7, 96, 20});
    Caption(In, "ScaleLabel", "Scale", {167, 7, 39, 20});
    Caption(In, "XLabel", "x =", {167, 33, 20, 20});
    Caption(In, "YLabel", "y =", {167, 59, 21, 20});
    LeftField = Field(In, "LeftField", Session.Field(TField::Left).Text(), {193, 33, 40, 21});
    RightField = Field(In, "RightField", Session.Field(TField::Right).Text(), {239, 33, 39, 21});
    BottomField = Field(In, "BottomField", Session.Field(TField::Bottom).Text(), {193, 59, 40, 21});
    TopField = Field(In, "TopField", Session.Field(TField::Top).Text(), {239, 59, 39, 21});
    TopField->setEnabled(false);
    // ShowText runs only on a later update, so the first tool tips are set here. The casts give
    // the list one element type, as TopField is already a QLineEdit pointer.
    for (QLineEdit* Edit : {static_cast<QLineEdit*>(LeftField), static_cast<QLineEdit*>(RightField),
                            static_cast<QLineEdit*>(BottomField), TopField})
        Edit->setToolTip(Edit->text());
    ExitButton = Button(In, "ExitButton", "Exit", {242, 85, 40, 20});
    Caption(In, "HorizontalAngleLabel", "Horizont. Angle", {7, 33, 94, 20});
    Caption(In, "VerticalAngleLabel", "Vertical Angle", {7, 59, 87, 20});
    HorizontalAngleBox = Make<TSpinEdit>(In, "HorizontalAngleBox", {104, 32, 49, 22});
    VerticalAngleBox = Make<TSpinEdit>(In, "VerticalAngleBox", {104, 56, 49, 22});
    for (auto [Box, Angle] : {std::pair{HorizontalAngleBox, TAngle::Alfa}, std::pair{VerticalAngleBox, TAngle::Beta}}) {
        // The rules are handed over once, here; ShowAngles later renews only the text.
        Box->SetRules(Session.AngleBox(Angle));
        Box->setText(QString::fromStdString(Session.AngleBox(Angle).Text()));
    }

    // Tab runs from Start through the edges to Exit and then the angle boxes, passing over
    // TopField while it is disabled.
    setTabOrder(StartButton, LeftField);
    setTabOrder(LeftField, RightField);
    setTabOrder(RightField, BottomField);
    setTabOrder(BottomField, TopField);
    setTabOrder(TopField, ExitButton);
    setTabOrder(ExitButton, HorizontalAngleBox);
    setTabOrder(HorizontalAngleBox, VerticalAngleBox);
    StartButton->setFocus();

    connect(StartButton, &QPushButton::clicked, this, &TControlPanel::Start);
    connect(ExitButton, &QPushButton::clicked, &Commands, &TCommands::Exit);
    // TopField is left out, as it cannot be typed into.
    for (auto [Edit, Which] : {std::pair{LeftField, TField::Left}, std::pair{RightField, TField::Right},
                               std::pair{BottomField, TField::Bottom}}) {
        // LeaveField takes no text, so the session must have each change before Exited arrives.
        // Which is captured by an initializer because C++17 does not let a lambda capture a
        // structured binding by name; this->Model is the member, which the constructor's parameter
        // hides.
        connect(Edit, &QLineEdit::textChanged, this,
                [this, Which = Which](const QString& Text) { this->Model.Session().TypeField(Which, Text.toStdString()); });
        connect(Edit, &TExitEdit::Exited, this, &TControlPanel::WorldWindowFieldLeft);
    }
    for (auto [Box, Angle] : {std::pair{HorizontalAngleBox, TAngle::Alfa}, std::pair{VerticalAngleBox, TAngle::Beta}})
        connect(Box, &TSpinEdit::Changed, this,
                [this, Box = Box, Angle = Angle] { AngleTyped(Angle, Box->text()); });
    connect(&Model, &TModel::AnglesUpdated, this, &TControlPanel::ShowAngles);
    connect(&Model, &TModel::WorldWindowUpdated, this, &TControlPanel::ShowWorldWindow);

    Commands.FillMenuBar(Menus);
    // Comes after FillMenuBar because the bar's height depends on its entries; a bar 21 pixels
    // high gives a window of 304 x 134.
    resize(304, 113 + Menus->sizeHint().height());
}

void TControlPanel::Start()
{
    Model.Call([this] { Model.Session().Start(); });
}

void TControlPanel::AngleTyped(TAngle Angle, const QString& Text)
{
    // Capturing by reference is enough, since Call runs the command before it returns.
    Model.Call([&] { Model.Session().TypeAngle(Angle, Text.toStdString()); });
}

void TControlPanel::WorldWindowFieldLeft()
{
    Model.Call([this] { Model.Session().LeaveField(); });
}

void TControlPanel::ShowAngles()
{
    const TSession& Session = Model.Session();
    for (auto [Box, Angle] : {std::pair{HorizontalAngleBox, TAngle::Alfa}, std::pair{VerticalAngleBox, TAngle::Beta}}) {
        const QString Text = QString::fromStdString(Session.AngleBox(Angle).Text());
        // A box that already agrees keeps its cursor, which matters while the user is typing in
        // it.
        if (Box->text() == Text)
            continue;
        // Holds back whatever the box would emit for the new text, which would otherwise reach
        // AngleTyped and run another command.
        const QSignalBlocker Quiet(Box);
        Box->setText(Text);
    }
}

void TControlPanel::ShowWorldWindow()
{
    const TSession& Session = Model.Session();
    // The first pair spells out its type so that the TExitEdit pointers and TopField fit into one
    // list.
    for (auto [Edit, Which] : {std::pair<QLineEdit*, TField>{LeftField, TField::Left}, {RightField, TField::Right},
                               {BottomField, TField::Bottom}, {TopField, TField::Top}})
        ShowText(Edit, QString::fromStdString(Session.Field(Which).Text()));
}
