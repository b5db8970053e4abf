// The viewer as the program starts it: the model, the commands, and the
// windows, each made here and wired to the model, none to another. The view
// window is the main window; the control panel and the patch editor belong
// to it. Closing the view window ends the program, once unsaved changes are
// saved or given up.
#pragma once

#include "CommandLine.h"
#include "Commands.h"
#include "Model.h"

#include <QObject>

class TControlPanel;
class TPatchEditor;
class TProbePanel;
class TViewWindow;

class TViewer : public QObject {
    Q_OBJECT
public:
    TViewer();

    TModel& Model() { return Session; }
    TCommands& Commands() { return Menus; }
    TControlPanel* Panel() const { return ControlPanel; }
    TViewWindow* ViewWindow() const { return View; }
    // The editor window, made when it is first asked for.
    TPatchEditor* Editor();
    // The probe panel, made when it is first asked for.
    TProbePanel* ProbePanel();

public slots:
    void EditPatch();
    // Exit: ends the program at once, once unsaved changes are saved or given
    // up.
    void Exit();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TModel Session;
    TCommands Menus{Session};
    TViewWindow* View = nullptr; // the main window, owning the others
    TControlPanel* ControlPanel = nullptr;
    TPatchEditor* PatchEditor = nullptr;
    TProbePanel* Probe = nullptr;
};

// Runs the viewer for the command line Line, read once the application is
// made: help, the version or a refusal answered; else the settings forgotten
// when asked (the start-up of a first run), the viewer made, the patch file
// opened, and the application's events handled until the program ends. The
// program's exit status.
int RunViewer(const TCommandLine& Line);
