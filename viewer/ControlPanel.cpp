#include "ControlPanel.h"

#include "NumberField.h"
#include "PatchEditor.h"
#include "RasterView.h"
#include "ViewControl.h"
#include "ViewWindow.h"
#include "core/FileExtension.h"
#include "core/FixedText.h"
#include "core/FloatMath.h"
#include "core/TextToFloat.h"
#include "render/FigureFile.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/SpinEdit.h"

#include <QActionGroup>
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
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

    const TViewSettings& View = Startup::View;
    const double Top = (View.X2 - View.X1) * Startup::Height / Startup::Width + View.Y1;
    QWidget* const In = Controls;
    Start_Button = Button(In, "Start_Button", "Start", {197, 85, 39, 20});
    StaticText10 = Caption(In, "StaticText10", "Viewing Angles", {7, 7, 96, 20});
    StaticText14 = Caption(In, "StaticText14", "Scale", {167, 7, 39, 20});
    StaticText15 = Caption(In, "StaticText15", "x =", {167, 33, 20, 20});
    StaticText16 = Caption(In, "StaticText16", "y =", {167, 59, 21, 20});
    EditX1 = Field(In, "EditX1", View.X1, {193, 33, 40, 21});
    EditX2 = Field(In, "EditX2", View.X2, {239, 33, 39, 21});
    EditY1 = Field(In, "EditY1", View.Y1, {193, 59, 40, 21});
    EditY2 = Field(In, "EditY2", Top, {239, 59, 39, 21});
    EditY2->setEnabled(false);
    Exit_Button = Button(In, "Exit_Button", "Exit", {242, 85, 40, 20});
    StaticText4 = Caption(In, "StaticText4", "Horizont. Angle", {7, 33, 94, 20});
    StaticText5 = Caption(In, "StaticText5", "Vertical Angle", {7, 59, 87, 20});
    SpinEditAlfa = Make<TSpinEdit>(In, "SpinEditAlfa", {104, 32, 49, 22});
    SpinEditBeta = Make<TSpinEdit>(In, "SpinEditBeta", {104, 56, 49, 22});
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
    connect(&Patch, &TPatchInUse::Changed, this, &TControl_Panel::PatchChanged);

    SetDraw3D();
    MakeMenus(Menus);
    resize(304, 113 + Menus->sizeHint().height());
}

void TControl_Panel::SetDraw3D()
{
    Draw3D = Application.CreateForm<TViewWindow>(Picture.Raster);
    Draw3D->installEventFilter(this);
    new TViewControl(*this, *Draw3D->Image());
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
    Picture.Scene.FillCoefficients(Patch.Patch());
}

void TControl_Panel::Draw(const std::function<void()>& Command)
{
    Application.Call(Command);
    const TArea Changed = Picture.Target.TakeChanged();
    if (!Changed.Empty())
        Draw3D->ShowRaster(QRect(QPoint(Changed.Left, Changed.Top), QPoint(Changed.Right, Changed.Bottom)));
}

void TControl_Panel::Construction()
{
    Started = true;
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
    if (!MaySetAside())
        return;
    Draw3D->setVisible(false);
    Application.Terminate(0);
}

void TControl_Panel::PatchChanged()
{
    if (!Started)
        return;
    Draw([this] {
        Picture.Scene.Alfa = SpinEditAlfa->Value();
        Picture.Scene.Beta = SpinEditBeta->Value();
        Picture.Scene.FillCoefficients(Patch.Patch());
        Picture.Scene.Redraw();
    });
}

// Closing the view window ends the program: unsaved changes first.
bool TControl_Panel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Draw3D && Event->type() == QEvent::Close && !MaySetAside()) {
        Event->ignore();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TControl_Panel::MakeMenus(QMenuBar* Menus)
{
    const auto Add = [this](QMenu* Menu, const QString& Text, QKeySequence Keys,
                            void (TControl_Panel::*Slot)()) {
        QAction* const Action = Menu->addAction(Text, this, Slot);
        Action->setShortcut(Keys);
        return Action;
    };
    QMenu* const File = Menus->addMenu("&File");
    Add(File, "&Open Patch...", QKeySequence::Open, &TControl_Panel::OpenPatch);
    Add(File, "&Save Patch", QKeySequence::Save, &TControl_Panel::SavePatch);
    Add(File, "Save Patch &As...", QKeySequence("Ctrl+Shift+S"), &TControl_Panel::SavePatchAs);
    Add(File, "S&tandard Patch", QKeySequence(), &TControl_Panel::UseStandardPatch);
    File->addSeparator();
    Add(File, "E&xport Picture...", QKeySequence("Ctrl+Shift+E"), &TControl_Panel::ExportPicture);
    File->addSeparator();
    Add(File, "E&xit", QKeySequence("Ctrl+Q"), &TControl_Panel::Exit);

    QMenu* const Edit = Menus->addMenu("&Edit");
    QAction* const Undo = Patch.Undo()->createUndoAction(this, "&Undo");
    Undo->setShortcut(QKeySequence::Undo);
    QAction* const Redo = Patch.Undo()->createRedoAction(this, "&Redo");
    Redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    Edit->addAction(Undo);
    Edit->addAction(Redo);
    Edit->addSeparator();
    Add(Edit, "&Copy Picture", QKeySequence::Copy, &TControl_Panel::CopyPicture);
    Add(Edit, "&Edit Patch...", QKeySequence("Ctrl+E"), &TControl_Panel::EditPatch);

    QMenu* const ViewMenu = Menus->addMenu("&View");
    QMenu* const Colours = ViewMenu->addMenu("&Palette");
    Palettes = new QActionGroup(this);
    for (const auto& [Text, Palette] : {std::pair{"&Default Colours", &DefaultPalette},
                                        std::pair{"Colour-Blind &Safe", &SafePalette}}) {
        QAction* const Choice = Colours->addAction(Text);
        Choice->setCheckable(true);
        Choice->setChecked(Palette == &DefaultPalette);
        Palettes->addAction(Choice);
        connect(Choice, &QAction::triggered, this, [this, Palette = Palette] { UsePalette(*Palette); });
    }

    QMenu* const Help = Menus->addMenu("&Help");
    Add(Help, "&Keys", QKeySequence::HelpContents, &TControl_Panel::ShowKeys);
    Add(Help, "&About", QKeySequence(), &TControl_Panel::ShowAbout);

    // The same commands in the view window's context menu, and their keys
    // there too.
    Draw3D->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QMenu* Menu : {File, Edit, ViewMenu, Help}) {
        Draw3D->addActions(Menu->actions());
        QAction* const Separator = new QAction(Draw3D);
        Separator->setSeparator(true);
        Draw3D->addAction(Separator);
    }
}

TPatchEditor* TControl_Panel::Editor()
{
    if (!PatchEditor) {
        PatchEditor = new TPatchEditor(Patch, Draw3D);
        PatchEditor->setWindowFlag(Qt::Window);
        for (QAction* Action : Draw3D->actions())
            PatchEditor->addAction(Action);
    }
    return PatchEditor;
}

void TControl_Panel::EditPatch()
{
    Editor()->show();
    Editor()->raise();
    Editor()->activateWindow();
}

bool TControl_Panel::MaySetAside()
{
    if (!Patch.IsModified())
        return true;
    const auto Answer = QMessageBox::question(
        isVisible() ? this : static_cast<QWidget*>(Draw3D), "Kivotel",
        QString("The patch \"%1\" has changes that are not saved.").arg(Patch.DisplayName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (Answer == QMessageBox::Discard)
        return true;
    if (Answer != QMessageBox::Save)
        return false;
    SavePatch();
    return !Patch.IsModified();
}

void TControl_Panel::OpenPatch()
{
    const QString FileName = QFileDialog::getOpenFileName(
        this, "Open Patch", QString(),
        "Patch files and figures (*.json *.png *.svg *.pdf);;Patch files (*.json);;"
        "Figures (*.png *.svg *.pdf);;All files (*)");
    if (!FileName.isEmpty())
        OpenPatchFile(FileName);
}

// The file is read whole before the patch in use is set aside, so a file
// that cannot be read costs nothing.
void TControl_Panel::OpenPatchFile(const QString& FileName)
{
    const TFigureFormat Format = FigureFormat(FileName.toStdString());
    if (Format == TFigureFormat::Png || Format == TFigureFormat::Svg || Format == TFigureFormat::Pdf) {
        OpenFigureFile(FileName);
        return;
    }
    TPatchDocument Document;
    bool Read = false;
    Application.Call([&] {
        Document = ReadPatchFile(FileName.toStdString());
        Read = true;
    });
    if (Read && MaySetAside())
        Patch.Open(Document, FileName);
}

// The figure is read whole first; then its patch becomes the patch in use
// (one with no file of its own), its view goes into the panel's fields, and
// Start draws it.
void TControl_Panel::OpenFigureFile(const QString& FileName)
{
    TFigure Figure;
    bool Read = false;
    Application.Call([&] {
        Figure = ReadFigureFile(FileName.toStdString());
        Read = true;
    });
    if (!Read || !MaySetAside())
        return;
    Patch.Open(Figure.Patch, QString());
    SetPaletteChoice(*PaletteNamed(Figure.Palette));
    const TViewSettings& View = Figure.View;
    for (auto [Edit, Value] : {std::pair{EditX1, View.X1}, std::pair{EditX2, View.X2}, std::pair{EditY1, View.Y1}}) {
        Edit->setText(NumberText(Value));
        Edit->setCursorPosition(0);
    }
    // The angle boxes hold whole degrees: a figure drawn at other angles by
    // the renderer comes back at the nearest ones.
    for (auto [Spin, Value] : {std::pair{SpinEditAlfa, View.Alfa}, std::pair{SpinEditBeta, View.Beta}}) {
        const QSignalBlocker Quiet(Spin);
        Spin->setText(QString::number(std::llround(std::clamp(Value, -2147483648.0, 2147483647.0))));
    }
    SetY2();
    Construction();
}

void TControl_Panel::ExportPicture()
{
    QString FileName = QFileDialog::getSaveFileName(
        this, "Export Picture", QString(),
        "PNG pictures (*.png);;SVG figures (*.svg);;PDF figures (*.pdf);;BMP pictures (*.bmp);;"
        "PPM pictures (*.ppm)");
    if (!FileName.isEmpty())
        ExportPictureFile(FileName);
}

// The figure as the scene last drew it: its table, angles and window.
void TControl_Panel::ExportPictureFile(const QString& FileName)
{
    const TScene& Scene = Picture.Scene;
    TFigure Figure;
    Figure.View = {Scene.Alfa, Scene.Beta, Scene.View.X1, Scene.View.X2, Scene.View.Y1};
    Figure.Patch = {Scene.Coefficients(), Patch.Contents().Title};
    Figure.Palette = PaletteName(Scene.Palette);
    std::string Problem;
    if (!WriteFigure(FileName.toStdString(), Figure, Problem))
        Application.ShowException(std::runtime_error(Problem));
}

void TControl_Panel::SavePatch()
{
    if (Patch.FileName().isEmpty())
        SavePatchAs();
    else
        SavePatchFile(Patch.FileName());
}

void TControl_Panel::SavePatchAs()
{
    QString FileName = QFileDialog::getSaveFileName(this, "Save Patch As", Patch.FileName(),
                                                    "Patch files (*.json);;All files (*)");
    if (FileName.isEmpty())
        return;
    if (FileExtension(FileName.toStdString()).empty())
        FileName += ".json";
    SavePatchFile(FileName);
}

void TControl_Panel::SavePatchFile(const QString& FileName)
{
    Application.Call([&] { Patch.SaveAs(FileName); });
}

void TControl_Panel::UseStandardPatch()
{
    if (MaySetAside())
        Patch.Open({StandardPatch, "The standard patch"}, QString());
}

void TControl_Panel::CopyPicture()
{
    const TRaster& Shown = Picture.Raster;
    QApplication::clipboard()->setImage(
        QImage(Shown.ScanLine(0), Shown.Width(), Shown.Height(), Shown.Stride(), QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32));
}

void TControl_Panel::UsePalette(const TPalette& Palette)
{
    Picture.Scene.Palette = Palette;
    if (Started)
        ChangeView();
}

// The palette, and the View menu's choice showing it.
void TControl_Panel::SetPaletteChoice(const TPalette& Palette)
{
    Picture.Scene.Palette = Palette;
    const QList<QAction*> Choices = Palettes->actions();
    Choices.at(&Palette == &SafePalette ? 1 : 0)->setChecked(true);
}

void TControl_Panel::ShowKeys()
{
    QMessageBox::information(this, "Kivotel - Keys",
        "Control panel:\n"
        "  Tab, Shift+Tab\tmove between the controls\n"
        "  Up, Down\tstep an angle by 5\n"
        "  Enter, Space\tpress Start or Exit\n"
        "\n"
        "Patch editor:\n"
        "  Up, Down, wheel\tstep a number by 10\n"
        "  Enter\taccept a typed number\n"
        "\n"
        "Everywhere:\n"
        "  Ctrl+O, Ctrl+S, Ctrl+Shift+S\topen, save, save as\n"
        "  Ctrl+Z, Ctrl+Shift+Z\tundo, redo\n"
        "  Ctrl+E\tedit the patch\n"
        "  Ctrl+Q\texit");
}

void TControl_Panel::ShowAbout()
{
    QMessageBox::about(this, "About Kivotel",
        "Kivotel " KIVOTEL_VERSION "\n\n"
        "A viewer of one bicubic Hermite surface patch: the net of its "
        "isoparametric curves and the tangents at its corners, in an "
        "orthographic axonometric view.");
}

int TControl_Panel::AlfaShown() const
{
    return SpinEditAlfa->Value();
}

int TControl_Panel::BetaShown() const
{
    return SpinEditBeta->Value();
}

void TControl_Panel::SetAngles(int Alfa, int Beta)
{
    bool Changed = false;
    for (auto [Spin, Value] : {std::pair{SpinEditAlfa, Alfa}, std::pair{SpinEditBeta, Beta}}) {
        const QString Text = QString::number(Value);
        if (Spin->text() == Text)
            continue;
        const QSignalBlocker Quiet(Spin);
        Spin->setText(Text);
        Changed = true;
    }
    if (Changed)
        ChangeView();
}

bool TControl_Panel::WorldWindowShown(double& X1, double& X2, double& Y1) const
{
    try {
        X1 = TextToFloat(TextOf(EditX1));
        X2 = TextToFloat(TextOf(EditX2));
        Y1 = TextToFloat(TextOf(EditY1));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TControl_Panel::SetWorldWindow(double X1, double X2, double Y1)
{
    // Tried on a picture of its own first: a window that cannot be drawn is
    // refused before anything changes.
    try {
        TPicture Trial;
        Trial.Draw({double(AlfaShown()), double(BetaShown()), X1, X2, Y1}, Picture.Scene.Coefficients());
    } catch (const std::exception&) {
        return false;
    }
    EditX1->setText(NumberText(X1));
    EditX2->setText(NumberText(X2));
    EditY1->setText(NumberText(Y1));
    for (QLineEdit* Edit : {static_cast<QLineEdit*>(EditX1), static_cast<QLineEdit*>(EditX2),
                            static_cast<QLineEdit*>(EditY1)})
        Edit->setCursorPosition(0);
    SetY2();
    ChangeView();
    return true;
}

void TControl_Panel::RestoreStartupView()
{
    const TViewSettings& View = Startup::View;
    if (!SetWorldWindow(View.X1, View.X2, View.Y1))
        return;
    SetAngles(int(View.Alfa), int(View.Beta));
}
