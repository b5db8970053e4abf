/*
 * Builds the viewer's commands as one set of QAction objects, which the menu bar and other windows
 * then share. A triggered action runs a slot, emits a signal for some window to act on, or changes
 * the session inside Model.Call, whose result tells whether the work succeeded. The way back is
 * separate: the model's signals lead to ShowHistory, ShowPalette and ShowLook, which set texts and
 * check marks from the session, so the actions hold no state of their own that counts. Commands
 * that replace the patch first try the new one, then ask about unsaved changes, then switch.
 * FillMenuBar has to run before ContextActions, which reads the menus it stored.
 */
#include "Commands.h"

#include "Settings.h"
#include "core/arithmetic/ErrorText.h"
#include "core/files/FileBytes.h"
#include "core/arithmetic/FloatMath.h"
#include "core/files/PatchFile.h"
#include "render/FigureFile.h"

#include <QActionGroup>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>

TCommands::TCommands(TModel& Shared) : Model(Shared)
{
    // Slot may be a member function, a lambda or a signal of this class; with a signal such as
    // Exit or EditPatch the action just passes the trigger on. Each action is a child of this
    // object and lives as long as it does.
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
            Make("&Export Picture...", QKeySequence("Ctrl+Shift+E"), &TCommands::ExportPicture),
            nullptr,
            Make("E&xit", QKeySequence("Ctrl+Q"), &TCommands::Exit)};

    // The text here is a placeholder: ShowHistory puts the name of the step after it and enables
    // or disables the action.
    Undo = Make("&Undo", QKeySequence::Undo, [this] { Model.Call([this] { Model.Session().Undo(); }); });
    Redo = Make("&Redo", QKeySequence(), [this] { Model.Call([this] { Model.Session().Redo(); }); });
    // Replaces the empty shortcut given to Make, which takes one key sequence. The first of the
    // two is the one a menu shows.
    Redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    Edit = {Undo, Redo, nullptr, Make("&Copy Picture", QKeySequence::Copy, &TCommands::CopyPicture),
            Make("E&dit Patch...", QKeySequence("Ctrl+E"), &TCommands::EditPatch)};

    // An action group is exclusive unless told otherwise, so checking one palette unchecks the
    // other.
    Palettes = new QActionGroup(this);
    // The order counts: ShowPalette takes index 0 for the default colours and 1 for the safe ones.
    for (const auto& [Text, Palette] : {std::pair{"&Default Colours", &DefaultPalette},
                                        std::pair{"Colour-Blind &Safe", &SafePalette}}) {
        // The lambda keeps a pointer to the palette, not a copy, so the palette must outlive the
        // action.
        QAction* const Choice = Make(Text, QKeySequence(), [this, Palette = Palette] { UsePalette(*Palette); });
        Choice->setCheckable(true);
        Palettes->addAction(Choice);
    }

    View = {Make("Co&ntrol Panel", QKeySequence(), &TCommands::ShowControlPanel),
            Make("Probe &Values...", QKeySequence(), &TCommands::ShowProbePanel)};

    // The picture's look, as the renderer's --hidden, --surface and --smooth
    // draw it.
    const auto Choices = [this, &Make](QActionGroup*& Group, auto Names, auto Choose) {
        // Group is a reference to the member pointer, so this sets HiddenLines or Surfaces itself.
        // Both must be set before the ShowLook call at the constructor's end, which reads them.
        Group = new QActionGroup(this);
        for (const auto& [Text, Value] : Names) {
            // Choose and Value are captured by copy, since the lambda runs long after this loop
            // and its variables are gone. Choose is a pointer to a TSession member function,
            // called on the session of the moment.
            QAction* const Choice = Make(Text, QKeySequence(), [this, Choose, Value = Value] {
                Model.Call([this, Choose, Value] { (Model.Session().*Choose)(Value); });
            });
            Choice->setCheckable(true);
            Group->addAction(Choice);
        }
    };
    // The entries must stand in the order of the THiddenLines values, counted from 0: ShowLook
    // uses the value as an index into this group. A new value put in the middle of the enumeration
    // needs its entry at the same place here.
    Choices(HiddenLines,
            std::initializer_list<std::pair<const char*, THiddenLines>>{
                {"&Show", THiddenLines::Show}, {"&Dim", THiddenLines::Dim}, {"&Remove", THiddenLines::Remove}},
            &TSession::SetHiddenLines);
    // The same rule of order holds for TSurfaceFill, whose value ShowLook also uses as an index.
    Choices(Surfaces,
            std::initializer_list<std::pair<const char*, TSurfaceFill>>{
                {"&None", TSurfaceFill::None},
                {"&Shaded", TSurfaceFill::Shaded},
                {"&Gaussian Curvature", TSurfaceFill::Gaussian},
                {"&Mean Curvature", TSurfaceFill::Mean}},
            &TSession::SetSurface);
    // Qt flips the check mark of a checkable action before it emits triggered, so the slot gets
    // the new state as its bool.
    const auto Toggle = [this, &Make](const QString& Text, QKeySequence Keys, auto Slot) {
        QAction* const Action = Make(Text, Keys, Slot);
        Action->setCheckable(true);
        return Action;
    };
    Smooth = Toggle("S&mooth Lines", QKeySequence(), [this](bool On) {
        Model.Call([this, On] { Model.Session().SetSmooth(On); });
        // Run whether or not the call succeeded: if the session kept its old value, the mark that
        // Qt has already flipped goes back to match it.
        ShowLook();
    });
    // What explains the patch, as the renderer's --twists, --control-net,
    // --labels, --vector-labels and --axes draw it.
    const auto Overlay = [this, &Toggle](const QString& Text, bool TOverlays::*Shown) {
        // Shown is a pointer to one bool of TOverlays, so a single lambda serves every overlay
        // made here. The whole look is copied, the one flag changed and the look set again, which
        // leaves the other settings as they were.
        return Toggle(Text, QKeySequence(), [this, Shown](bool On) {
            Model.Call([this, Shown, On] {
                TLook Look = Model.Session().Look();
                Look.Overlays.*Shown = On;
                Model.Session().SetLook(Look);
            });
            ShowLook();
        });
    };
    Twists = Overlay("&Twists", &TOverlays::Twists);
    ControlNet = Overlay("&B\u00e9zier Control Net", &TOverlays::ControlNet);
    // The probe is switched by SetProbe rather than by SetLook as the other overlays are, though
    // ShowLook reads its flag from the same Overlays.
    Probe = Toggle("&Probe Point", QKeySequence(), [this](bool On) {
        Model.Call([this, On] { Model.Session().SetProbe(On); });
        ShowLook();
    });
    Labels = Overlay("Corner &Labels", &TOverlays::Labels);
    VectorLabels = Overlay("V&ector Labels", &TOverlays::VectorLabels);
    Axes = Overlay("&Axes Triad", &TOverlays::Axes);
    Fit = Toggle("Fit Picture to &Window", QKeySequence(), [this](bool On) {
        Model.Call([this, On] { Model.Session().SetFitToWindow(On); });
        ShowLook();
    });
    // The session has no part in this one: the signal asks for the change, and ShowFullScreen sets
    // the mark to what the window really is.
    Full = Toggle("Fu&ll Screen", QKeySequence(Qt::Key_F11), [this](bool On) { emit FullScreen(On); });

    Help = {Make("&Keys", QKeySequence::HelpContents, &TCommands::ShowKeys),
            Make("A&bout", QKeySequence(), &TCommands::ShowAbout)};

    // Filter works both ways: its value on entry selects the filter shown first, and on return it
    // holds the one the user chose.
    AskFileName = [](QWidget* Owner, const QString& Title, const QString& Folder, const QString& Filters,
                     QString& Filter, bool Save) {
        return Save ? QFileDialog::getSaveFileName(Owner, Title, Folder, Filters, &Filter)
                    : QFileDialog::getOpenFileName(Owner, Title, Folder, Filters, &Filter);
    };

    connect(&Model, &TModel::PatchStateUpdated, this, &TCommands::ShowHistory);
    connect(&Model, &TModel::PaletteUpdated, this, &TCommands::ShowPalette);
    connect(&Model, &TModel::LookUpdated, this, &TCommands::ShowLook);
    // The signals tell of later changes only, so the first texts and marks are set by hand, once
    // all the actions exist.
    ShowHistory();
    ShowPalette();
    ShowLook();
}

// The windows are kept as plain pointers and not owned. Until this is called both are null, and
// Owner gives the active window, or null when there is none.
void TCommands::SetOwners(QWidget* NewPanel, QWidget* NewViewWindow)
{
    Panel = NewPanel;
    ViewWindow = NewViewWindow;
}

void TCommands::FillMenuBar(QMenuBar* Bar)
{
    // Gives the menu back so that the caller can keep it in Menus. The actions are added, not
    // handed over: they still belong to this object and can stand in several places.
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
    Menus[2] = Fill(Bar->addMenu("&View"), View);
    Menus[2]->addSeparator();
    // A submenu appears in its parent menu as one action, so ContextActions picks up these
    // submenus whole, along with the plain actions.
    Fill(Menus[2]->addMenu("&Hidden Lines"), HiddenLines->actions());
    Fill(Menus[2]->addMenu("Sur&face"), Surfaces->actions());
    Menus[2]->addAction(Smooth);
    Fill(Menus[2]->addMenu("&Palette"), Palettes->actions());
    // What explains the patch, drawn over its net.
    Fill(Menus[2]->addMenu("Overla&ys"), {Twists, ControlNet, Probe, nullptr, Labels, VectorLabels, Axes});
    Menus[2]->addSeparator();
    Menus[2]->addAction(Fit);
    Menus[2]->addAction(Full);
    Menus[3] = Fill(Bar->addMenu("&Help"), Help);
}

QList<QAction*> TCommands::ContextActions() const
{
    // Menus still null are passed over, so before FillMenuBar the list comes out empty.
    QList<QAction*> Actions;
    for (QMenu* Menu : Menus) {
        if (!Menu)
            continue;
        Actions += Menu->actions();
        // The cast is needed because a const method has to give the new action a non-const parent.
        // A separator follows each menu's actions, the last menu's too, and every call makes new
        // ones.
        QAction* const Separator = new QAction(const_cast<TCommands*>(this));
        Separator->setSeparator(true);
        Actions += Separator;
    }
    return Actions;
}

// The window the command came from: the active one, but for the panel,
// whose dialogs are larger than it is (centred on it, they would be pushed
// into the screen's corner): those belong to the view window, over which
// they make sense. With no window active, the view window.
QWidget* TCommands::Owner() const
{
    QWidget* const Active = QApplication::activeWindow();
    return Active && Active != Panel ? Active : ViewWindow;
}

// Undo and Redo name the step they would take: "Undo point x at (0, 0)".
void TCommands::ShowHistory()
{
    const TPatchHistory& History = Model.Session().Patch().Steps();
    // With no step to name, the bare command is left. Both parts go into a single arg call, so a
    // "%2" inside a step's name would not be taken for a place to fill.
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
    // Any palette not named "safe" marks the first choice.
    const bool Safe = PaletteName(Model.Session().Palette()) == "safe";
    Palettes->actions().at(Safe ? 1 : 0)->setChecked(true);
}

// The check marks follow the session, whatever chose the look.
void TCommands::ShowLook()
{
    // setChecked emits toggled but not triggered, and the slots hang on triggered. So setting the
    // marks here changes nothing in the session and cannot call this method again in a loop.
    const TSession& Session = Model.Session();
    // The enumeration's value is the index of the action, as the order in the constructor
    // provides: value 1 checks the second entry.
    HiddenLines->actions().at(int(Session.Look().Hidden))->setChecked(true);
    Surfaces->actions().at(int(Session.Look().Surface))->setChecked(true);
    Smooth->setChecked(Session.Look().Smooth);
    Twists->setChecked(Session.Look().Overlays.Twists);
    ControlNet->setChecked(Session.Look().Overlays.ControlNet);
    Probe->setChecked(Session.Look().Overlays.Probe);
    Labels->setChecked(Session.Look().Overlays.Labels);
    VectorLabels->setChecked(Session.Look().Overlays.VectorLabels);
    // Vector labels are drawn only along with the corner labels, so the action is greyed without
    // them; its mark still shows the stored flag.
    VectorLabels->setEnabled(Session.Look().Overlays.Labels);
    Axes->setChecked(Session.Look().Overlays.Axes);
    Fit->setChecked(Session.FitsWindow());
}

void TCommands::ShowFullScreen(bool On)
{
    // Does not emit FullScreen again, as a check mark set by code does not trigger the action.
    Full->setChecked(On);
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
    // Cancel, and closing the box by Escape, both come here and keep the patch in use.
    if (Answer != QMessageBox::Save)
        return false;
    SavePatch();
    // SavePatch returns nothing, so the patch itself is asked. When the file dialog was cancelled
    // or the writing failed, it is still modified and the answer is false.
    return !Patch.IsModified();
}

QString TCommands::AskFile(const QString& Title, const QString& Suggested, const QString& Filters,
                           QString& Filter, bool Save)
{
    // A suggested name takes the place of the folder, and the dialog then opens where that file
    // lies with its name filled in.
    QString Folder = Settings::LastFolder();
    if (!Suggested.isEmpty())
        Folder = Suggested;
    const QString FileName = AskFileName(Owner(), Title, Folder, Filters, Filter, Save);
    // A cancelled dialog gives an empty name and leaves the remembered folder alone.
    if (!FileName.isEmpty())
        Settings::KeepFolderOf(FileName);
    return FileName;
}

void TCommands::OpenPatch()
{
    // Needed by AskFile but not looked at afterwards: OpenPatchFile tells the kind of file from
    // its name and contents.
    QString Filter;
    const QString FileName = AskFile("Open Patch", QString(),
                                     "Patch files and figures (*.json *.png *.svg *.pdf);;Patch files (*.json);;"
                                     "Figures (*.png *.svg *.pdf);;All files (*)",
                                     Filter, false);
    if (!FileName.isEmpty())
        OpenPatchFile(FileName);
}

// The file is read whole, and its patch tried, before the patch in use is
// set aside, so a file that cannot be read or drawn costs nothing.
void TCommands::OpenPatchFile(const QString& FileName)
{
    // A figure by what the file starts with, as the figure reader tells its
    // format, or by its name; anything else is taken for a patch file, whose
    // reader says what is wrong with it.
    const auto IsFigure = [](TFigureFormat Format) {
        return Format == TFigureFormat::Png || Format == TFigureFormat::Svg || Format == TFigureFormat::Pdf;
    };
    const TFileBytes File = ReadFileBytes(FileName.toStdString(), FigureFileLimit);
    // The name alone is enough, so a missing or unreadable file with a figure's name also goes to
    // the figure reader, which then reports the problem. The bytes are looked at only when they
    // were read without one.
    if (IsFigure(FigureFormat(FileName.toStdString()))
        || (File.Problem == TFileProblem::None && IsFigure(FigureFormatOfBytes(File.Bytes)))) {
        // No question about unsaved changes here: OpenFigureFile asks it itself, and asking twice
        // would show the box twice.
        OpenFigureFile(FileName);
        return;
    }
    TPatchDocument Document;
    // The order of the two conditions matters: MaySetAside runs only when the call succeeded. For
    // a broken file the error is reported and no question about saving appears; after Cancel,
    // nothing in the session has been replaced yet.
    if (!Model.Call([&] {
            Document = ReadPatchFile(FileName.toStdString());
            Model.Session().CheckPatch(Document.Patch, FileName.toStdString());
        }) || !MaySetAside())
        return;
    Model.Call([&] { Model.Session().OpenPatch(Document, FileName.toStdString()); });
}

// The figure is read whole, and its patch tried at the view it would be
// shown at, first; then its patch becomes the patch in use
// (one with no file of its own), its view goes into the panel's fields, and
// Start draws it.
void TCommands::OpenFigureFile(const QString& FileName)
{
    TFigure Figure;
    // The same order as for a patch file: read, check, ask, and only then switch, in a call of its
    // own.
    if (!Model.Call([&] {
            Figure = ReadFigureFile(FileName.toStdString());
            Model.Session().CheckFigure(Figure, FileName.toStdString());
        }) || !MaySetAside())
        return;
    Model.Call([&] { Model.Session().OpenFigure(Figure, FileName.toStdString()); });
}

// A name without an extension gets the one of the filter chosen.
void TCommands::ExportPicture()
{
    // Selects PNG at first, and gives the extension below a filter to be read from even if the
    // dialog leaves the text unchanged.
    QString Filter = "PNG pictures (*.png)";
    const QString FileName = AskFile("Export Picture", QString(),
                                     "PNG pictures (*.png);;SVG figures (*.svg);;PDF figures (*.pdf);;"
                                     "BMP pictures (*.bmp);;PPM pictures (*.ppm)",
                                     Filter, true);
    if (FileName.isEmpty())
        return;
    // Takes the letters between "(*." and ")": "SVG figures (*.svg)" gives "svg", so the name
    // "net" becomes "net.svg". Each export filter must therefore hold exactly one pattern in
    // lower-case letters.
    const QString Extension = QRegularExpression(R"(\(\*\.([a-z]+)\))").match(Filter).captured(1);
    ExportPictureFile(QString::fromStdString(WithExtension(FileName.toStdString(), Extension.toStdString())));
}

// The figure as the scene last drew it: its table, angles and window. What
// goes wrong is reported as "FILE: what is wrong".
void TCommands::ExportPictureFile(const QString& FileName)
{
    const TFigure Figure = Model.Session().Figure();
    const std::string Name = FileName.toStdString();
    Model.Call([&] {
        try {
            WriteFigureFile(Name, Figure);
        } catch (const EFloatError&) {
            // Passed on unchanged, without the file's name. Handlers are tried in order, so this
            // one has to stand before the general one.
            throw;
        } catch (const std::exception& Error) {
            // "cannot write 'FILE': what is wrong" as "FILE: what is wrong".
            std::string Why = Error.what();
            const std::string Lead = "cannot write ";
            // The rfind from 0 tests whether the message starts with Lead. The search for ": "
            // starts past the name's length, so one inside the name is not taken for the end. For
            // "cannot write 'a.svg': disk full" it starts at 13 + 5 = 18 and finds 20; the text
            // from 22 on is "disk full". Any other message is kept whole.
            const std::size_t Colon = Why.rfind(Lead, 0) == 0 ? Why.find(": ", Lead.size() + Name.size()) : std::string::npos;
            if (Colon != std::string::npos)
                Why = Why.substr(Colon + 2);
            throw std::runtime_error(PlainText(Name) + ": " + Why);
        }
    });
}

void TCommands::SavePatch()
{
    // A patch with no file of its own, such as one taken from a figure, has an empty name and goes
    // to Save As.
    const std::string& File = Model.Session().Patch().FileName();
    if (File.empty())
        SavePatchAs();
    else
        SavePatchFile(QString::fromStdString(File));
}

void TCommands::SavePatchAs()
{
    QString Filter;
    // An empty file name is no suggestion, and AskFile then starts in the folder last used.
    const QString FileName = AskFile("Save Patch As", QString::fromStdString(Model.Session().Patch().FileName()),
                                     "Patch files (*.json);;All files (*)", Filter, true);
    if (FileName.isEmpty())
        return;
    // The extension is json whichever filter was chosen, "All files" included.
    SavePatchFile(QString::fromStdString(WithExtension(FileName.toStdString(), "json")));
}

void TCommands::SavePatchFile(const QString& FileName)
{
    // The result is not passed on; a caller that needs to know asks the patch whether it is still
    // modified, as MaySetAside does.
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
    // The QImage made here only points into the raster's memory, three bytes a pixel in the order
    // blue, green, red, with Stride bytes from row to row. The conversion makes an image with
    // pixels of its own, so the clipboard does not depend on a raster that may be drawn over
    // later.
    QApplication::clipboard()->setImage(
        QImage(Shown.ScanLine(0), Shown.Width(), Shown.Height(), Shown.Stride(), QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32));
}

void TCommands::UsePalette(const TPalette& Palette)
{
    Model.Call([&] { Model.Session().UsePalette(Palette); });
}

namespace {

// Rows of a table of keys: a row with no key is a heading.
QString KeyRows(const std::initializer_list<std::pair<const char*, const char*>>& Rows)
{
    QString Table = "<table cellspacing=\"0\" cellpadding=\"2\">";
    for (const auto& [Key, What] : Rows) {
        // An empty key marks a heading. Its text goes in as HTML, unlike the keys and descriptions
        // of the other rows, which are escaped, so a heading must not hold a bare "<" or "&".
        if (!*Key)
            Table += QString("<tr><td colspan=\"2\"><b>%1</b></td></tr>").arg(What);
        else
            Table += QString("<tr><td style=\"padding-right:10px\">%1</td><td>%2</td></tr>")
                         .arg(QString(Key).toHtmlEscaped(), QString(What).toHtmlEscaped());
    }
    return Table + "</table>";
}

} // namespace

QString TCommands::KeysText(const TPalette& Colours)
{
    // These rows are plain text, not read from the actions: a shortcut changed in the constructor
    // must be changed here as well.
    const QString Left = KeyRows({
        {"", "Everywhere"},
        {"Ctrl+O", "open a patch file or a figure"},
        {"Ctrl+S", "save the patch"},
        {"Ctrl+Shift+S", "save the patch as"},
        {"Ctrl+Shift+E", "export the picture"},
        {"Ctrl+C", "copy the picture"},
        {"Ctrl+Z", "undo a change of the patch"},
        {"Ctrl+Shift+Z, Ctrl+Y", "redo it"},
        {"Ctrl+E", "edit the patch"},
        {"F11", "the view window full screen, or back"},
        {"F1", "these keys"},
        {"Ctrl+Q", "exit"},
        {"", "Control panel"},
        {"Tab, Shift+Tab", "move between the controls"},
        {"Up, Down", "step an angle by 5"},
        {"Enter, Space", "press Start or Exit"},
        {"", "Patch editor"},
        {"Up, Down, wheel", "step a number by 10"},
        {"Enter, Tab", "take a typed number"},
    });
    const QString Right = KeyRows({
        {"", "View window"},
        {"Drag", "turn, a degree per 2 pixels"},
        {"Ctrl+drag", "turn to multiples of 5 degrees"},
        {"Drag a handle", "move a corner, a tangent's or twist's tip, or a control point"},
        {"Ctrl+drag a handle", "take the handle drawn over another: a zero twist's tip, a corner's control point"},
        {"Click the patch", "put the probe there, when shown"},
        {"Drag the probe", "carry it over the patch"},
        {"Wheel", "zoom about the pointer"},
        {"Middle drag, Shift+drag", "move the world window"},
        {"Left, Right", "turn by 1 degree"},
        {"Up, Down", "tilt by 1 degree"},
        {"Shift+arrows", "turn or tilt by 5 degrees"},
        {"+, -", "zoom in, out about the centre"},
        {"Home", "the start-up view"},
        {"Escape", "end a drag as it began"},
        {"Right button", "the commands"},
    });
    // The colours come from the palette, but their names are words written below for each of the
    // two palettes. A changed palette colour may need a new word.
    const bool Safe = PaletteName(Colours) == "safe";
    // QColor's name is of the form #rrggbb, so red 0, green 0, blue 255 gives "#0000ff".
    const auto Colour = [](TColour C, const char* Name) {
        return QString("<font color=\"%1\"><b>%2</b></font>").arg(QColor(C.Red, C.Green, C.Blue).name(), Name);
    };
    const QString Picture =
        QString("The net of curves is %1, the tangents along u are %2, those along v %3.<br>"
                "A tangent T at a corner P on the side u&nbsp;=&nbsp;0 or v&nbsp;=&nbsp;0 is drawn "
                "backwards, to P&nbsp;&minus;&nbsp;T;<br>on the side u&nbsp;=&nbsp;1 or "
                "v&nbsp;=&nbsp;1 forwards, to P&nbsp;+&nbsp;T.<br>A held key or a drag is one step to "
                "undo; Undo and Redo work in every field.")
            .arg(Colour(Colours.Net, "blue"), Colour(Colours.TangentU, Safe ? "bluish green" : "dark green"),
                 Colour(Colours.TangentV, Safe ? "vermillion" : "dark red"));
    // The sides' tints are light: shown as swatches behind their names.
    const auto Tint = [](TColour C, const char* Name) {
        return QString("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span>")
            .arg(QColor(C.Red, C.Green, C.Blue).name(), Name);
    };
    // The fractions must agree with how the picture is drawn. By P + Puv / 9, a twist of (9, 0,
    // 18) is drawn as a step of (1, 0, 2), and dragging the tip by one unit changes the twist by
    // nine.
    const QString Looks =
        QString("<b>The looks</b> (View menu). Hidden Lines: Dim draws the parts of the net and of the "
                "tangents<br>that the patch itself hides dashed and lighter; Remove leaves them out.<br>"
                "Surface: Shaded fills the patch, lit from the viewer, each side in its own tint:<br>"
                "%1 (warm) where the side from which u turns to v counter-clockwise faces you,<br>"
                "%2 (cool) where the other side does, so that a fold shows which side is in front.<br>"
                "Smooth Lines draws the lines anti-aliased, with soft edges.<br>"
                "Twists draws the twist Puv at each corner P in %3, from P to P&nbsp;+&nbsp;Puv&nbsp;/&nbsp;9:<br>"
                "a ninth, the step it gives the inner B&eacute;zier control point, so that a typical twist<br>"
                "is drawn about as long as a tangent. Drag its tip to set the twist to nine times the step.<br>"
                "B&eacute;zier Control Net draws the sixteen control points of the same patch as dots, joined<br>"
                "by their dashed 4&nbsp;&times;&nbsp;4 net in %4: a corner is its own point, its neighbours on the<br>"
                "edges lie a third of its tangents away, the inner point adds a ninth of its twist.<br>"
                "Dragging a control point changes the Hermite vectors of its corner that place it.<br>"
                "Fit Picture to Window gives the picture the window's size, drawn again at each resize,<br>"
                "always showing the whole of the world window chosen.")
            .arg(Tint(Colours.FrontSide, Safe ? "yellow" : "sand"),
                 Tint(Colours.BackSide, Safe ? "sky blue" : "grey"),
                 Colour(Colours.Twist, Safe ? "reddish purple" : "magenta"), Colour(Colours.ControlNet, "dark grey"));
    // All four parts go in with one arg call: their own text is not searched for place markers, as
    // it would be with a chain of calls.
    return QString("<table><tr><td valign=\"top\" style=\"padding-right:16px\">%1</td>"
                   "<td valign=\"top\">%2</td></tr></table><p>%3</p><p>%4</p>")
        .arg(Left, Right, Picture, Looks);
}

// Every key and mouse action of every window, how to read the picture's
// tangents, and what the looks show.
void TCommands::ShowKeys()
{
    // The dialog lives on the stack and exec returns when it is closed; the layout, label and
    // buttons are its children and go with it.
    QDialog Box(Owner());
    Box.setObjectName("Keys");
    Box.setWindowTitle("Kivotel - Keys");
    auto* const Layout = new QVBoxLayout(&Box);
    // The text is made for the palette in use as the dialog opens.
    auto* const Text = new QLabel(KeysText(Model.Session().Palette()), &Box);
    // Set outright, so that showing the tables does not rest on Qt's guess whether the text is
    // HTML.
    Text->setTextFormat(Qt::RichText);
    Layout->addWidget(Text);
    auto* const Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &Box);
    connect(Buttons, &QDialogButtonBox::accepted, &Box, &QDialog::accept);
    Layout->addWidget(Buttons);
    Box.exec();
}

void TCommands::ShowAbout()
{
    // KIVOTEL_VERSION must be a string literal, since the compiler joins it to the literals beside
    // it.
    QMessageBox::about(Owner(), "About Kivotel",
        "Kivotel " KIVOTEL_VERSION "\n\n"
        "A viewer of one bicubic Hermite surface patch: the net of its "
        "isoparametric curves and the tangents at its corners, in an "
        "orthographic axonometric view.");
}
