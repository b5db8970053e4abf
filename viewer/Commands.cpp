#include "Commands.h"

#include "core/FileExtension.h"
#include "core/PatchFile.h"
#include "render/FigureFile.h"
#include "toolkit/Application.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

TCommands::TCommands(TModel& Shared) : Model(Shared)
{
    const auto Make = [this](const QString& Text, QKeySequence Keys, auto Slot) {
        QAction* const Action = new QAction(Text, this);
        Action->setShortcut(Keys);
        connect(Action, &QAction::triggered, this, Slot);
        return Action;
    };
    File = {Make("&Open Patch...", QKeySequence::Open, &TCommands::OpenPatch),
            Make("&Save Patch", QKeySequence::Save, &TCommands::SavePatch),
            Make("Save Patch &As...", QKeySequence("Ctrl+Shift+S"), &TCommands::SavePatchAs),
            Make("S&tandard Patch", QKeySequence(), &TCommands::UseStandardPatch),
            nullptr,
            Make("E&xport Picture...", QKeySequence("Ctrl+Shift+E"), &TCommands::ExportPicture),
            nullptr,
            Make("E&xit", QKeySequence("Ctrl+Q"), &TCommands::Exit)};

    Undo = Make("&Undo", QKeySequence::Undo, [this] { Model.Call([this] { Model.Session().Undo(); }); });
    Redo = Make("&Redo", QKeySequence(), [this] { Model.Call([this] { Model.Session().Redo(); }); });
    Redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    Edit = {Undo, Redo, nullptr, Make("&Copy Picture", QKeySequence::Copy, &TCommands::CopyPicture),
            Make("&Edit Patch...", QKeySequence("Ctrl+E"), &TCommands::EditPatch)};

    Palettes = new QActionGroup(this);
    for (const auto& [Text, Palette] : {std::pair{"&Default Colours", &DefaultPalette},
                                        std::pair{"Colour-Blind &Safe", &SafePalette}}) {
        QAction* const Choice = Make(Text, QKeySequence(), [this, Palette = Palette] { UsePalette(*Palette); });
        Choice->setCheckable(true);
        Palettes->addAction(Choice);
    }

    Help = {Make("&Keys", QKeySequence::HelpContents, &TCommands::ShowKeys),
            Make("&About", QKeySequence(), &TCommands::ShowAbout)};

    connect(&Model, &TModel::PatchStateUpdated, this, &TCommands::ShowHistory);
    connect(&Model, &TModel::PaletteUpdated, this, &TCommands::ShowPalette);
    ShowHistory();
    ShowPalette();
}

void TCommands::SetOwners(QWidget* NewPanel, QWidget* NewViewWindow)
{
    Panel = NewPanel;
    ViewWindow = NewViewWindow;
}

void TCommands::FillMenuBar(QMenuBar* Bar)
{
    const auto Fill = [](QMenu* Menu, const QList<QAction*>& Actions) {
        for (QAction* Action : Actions) {
            if (Action)
                Menu->addAction(Action);
            else
                Menu->addSeparator();
        }
        return Menu;
    };
    Menus[0] = Fill(Bar->addMenu("&File"), File);
    Menus[1] = Fill(Bar->addMenu("&Edit"), Edit);
    Menus[2] = Bar->addMenu("&View");
    Fill(Menus[2]->addMenu("&Palette"), Palettes->actions());
    Menus[3] = Fill(Bar->addMenu("&Help"), Help);
}

QList<QAction*> TCommands::ContextActions() const
{
    QList<QAction*> Actions;
    for (QMenu* Menu : Menus) {
        if (!Menu)
            continue;
        Actions += Menu->actions();
        QAction* const Separator = new QAction(const_cast<TCommands*>(this));
        Separator->setSeparator(true);
        Actions += Separator;
    }
    return Actions;
}

QWidget* TCommands::Owner() const
{
    return Panel && Panel->isVisible() ? Panel : ViewWindow;
}

// Undo and Redo name the step they would take: "Undo point x at (0, 0)".
void TCommands::ShowHistory()
{
    const TPatchHistory& History = Model.Session().Patch().Steps();
    const auto Name = [](const char* Prefix, const std::string& Step) {
        return Step.empty() ? QString(Prefix) : QString("%1 %2").arg(Prefix, QString::fromStdString(Step));
    };
    Undo->setText(Name("&Undo", History.UndoText()));
    Undo->setEnabled(History.CanUndo());
    Redo->setText(Name("&Redo", History.RedoText()));
    Redo->setEnabled(History.CanRedo());
}

void TCommands::ShowPalette()
{
    const bool Safe = PaletteName(Model.Session().Palette()) == "safe";
    Palettes->actions().at(Safe ? 1 : 0)->setChecked(true);
}

bool TCommands::MaySetAside()
{
    const TPatchInUse& Patch = Model.Session().Patch();
    if (!Patch.IsModified())
        return true;
    const auto Answer = QMessageBox::question(
        Owner(), "Kivotel",
        QString("The patch \"%1\" has changes that are not saved.").arg(QString::fromStdString(Patch.DisplayName())),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (Answer == QMessageBox::Discard)
        return true;
    if (Answer != QMessageBox::Save)
        return false;
    SavePatch();
    return !Patch.IsModified();
}

void TCommands::OpenPatch()
{
    const QString FileName = QFileDialog::getOpenFileName(
        Owner(), "Open Patch", QString(),
        "Patch files and figures (*.json *.png *.svg *.pdf);;Patch files (*.json);;"
        "Figures (*.png *.svg *.pdf);;All files (*)");
    if (!FileName.isEmpty())
        OpenPatchFile(FileName);
}

// The file is read whole before the patch in use is set aside, so a file
// that cannot be read costs nothing.
void TCommands::OpenPatchFile(const QString& FileName)
{
    const TFigureFormat Format = FigureFormat(FileName.toStdString());
    if (Format == TFigureFormat::Png || Format == TFigureFormat::Svg || Format == TFigureFormat::Pdf) {
        OpenFigureFile(FileName);
        return;
    }
    TPatchDocument Document;
    if (!Model.Call([&] { Document = ReadPatchFile(FileName.toStdString()); }) || !MaySetAside())
        return;
    Model.Call([&] { Model.Session().OpenPatch(Document, FileName.toStdString()); });
}

// The figure is read whole first; then its patch becomes the patch in use
// (one with no file of its own), its view goes into the panel's fields, and
// Start draws it.
void TCommands::OpenFigureFile(const QString& FileName)
{
    TFigure Figure;
    if (!Model.Call([&] { Figure = ReadFigureFile(FileName.toStdString()); }) || !MaySetAside())
        return;
    Model.Call([&] { Model.Session().OpenFigure(Figure); });
}

void TCommands::ExportPicture()
{
    const QString FileName = QFileDialog::getSaveFileName(
        Owner(), "Export Picture", QString(),
        "PNG pictures (*.png);;SVG figures (*.svg);;PDF figures (*.pdf);;BMP pictures (*.bmp);;"
        "PPM pictures (*.ppm)");
    if (!FileName.isEmpty())
        ExportPictureFile(FileName);
}

// The figure as the scene last drew it: its table, angles and window.
void TCommands::ExportPictureFile(const QString& FileName)
{
    const TFigure Figure = Model.Session().Figure();
    std::string Problem;
    if (!WriteFigure(FileName.toStdString(), Figure, Problem))
        Application.ShowException(std::runtime_error(Problem));
}

void TCommands::SavePatch()
{
    const std::string& File = Model.Session().Patch().FileName();
    if (File.empty())
        SavePatchAs();
    else
        SavePatchFile(QString::fromStdString(File));
}

void TCommands::SavePatchAs()
{
    QString FileName = QFileDialog::getSaveFileName(Owner(), "Save Patch As",
                                                    QString::fromStdString(Model.Session().Patch().FileName()),
                                                    "Patch files (*.json);;All files (*)");
    if (FileName.isEmpty())
        return;
    if (FileExtension(FileName.toStdString()).empty())
        FileName += ".json";
    SavePatchFile(FileName);
}

void TCommands::SavePatchFile(const QString& FileName)
{
    Model.Call([&] { Model.Session().SavePatchAs(FileName.toStdString()); });
}

void TCommands::UseStandardPatch()
{
    if (MaySetAside())
        Model.Call([this] { Model.Session().UseStandardPatch(); });
}

void TCommands::CopyPicture()
{
    const TRaster& Shown = Model.Session().Raster();
    QApplication::clipboard()->setImage(
        QImage(Shown.ScanLine(0), Shown.Width(), Shown.Height(), Shown.Stride(), QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32));
}

void TCommands::UsePalette(const TPalette& Palette)
{
    Model.Call([&] { Model.Session().UsePalette(Palette); });
}

void TCommands::ShowKeys()
{
    QMessageBox::information(Owner(), "Kivotel - Keys",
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

void TCommands::ShowAbout()
{
    QMessageBox::about(Owner(), "About Kivotel",
        "Kivotel " KIVOTEL_VERSION "\n\n"
        "A viewer of one bicubic Hermite surface patch: the net of its "
        "isoparametric curves and the tangents at its corners, in an "
        "orthographic axonometric view.");
}
