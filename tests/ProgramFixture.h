// The program as it starts, for tests of the windows: both windows created as
// at start-up, errors recorded in Errors instead of shown, and the program's
// ending recorded in Endings (its exit codes) instead of ending the test
// program; all undone after.
#pragma once

#include "CoreSupport.h"
#include "toolkit/Ending.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/SpinEdit.h"
#include "viewer/ControlPanel.h"
#include "viewer/Viewer.h"
#include "viewer/RasterArea.h"
#include "viewer/Settings.h"
#include "viewer/ViewWindow.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class TProgram {
protected:
    std::vector<QString> Errors;
    TViewer* Viewer = nullptr;
    std::vector<int> Endings;
    TControlPanel* Panel = nullptr;
    TViewWindow* View = nullptr;
    // The panel's controls.
    QPushButton* StartButton = nullptr;
    QPushButton* ExitButton = nullptr;
    QLineEdit* LeftField = nullptr;
    QLineEdit* RightField = nullptr;
    QLineEdit* BottomField = nullptr;
    QLineEdit* TopField = nullptr;
    TSpinEdit* HorizontalAngleBox = nullptr;
    TSpinEdit* VerticalAngleBox = nullptr;

    explicit TProgram(bool KeepSettings = false)
    {
        ErrorBoxStandIn = [this](const QString& Text) { Errors.push_back(Text); };
        EndingStandIn = [this](int ExitCode) { Endings.push_back(ExitCode); };
        // Each test starts as a first run does.
        if (!KeepSettings)
            Settings::Reset();
        Viewer = new TViewer;
        Panel = Viewer->Panel();
        View = Viewer->ViewWindow();
        StartButton = Control<QPushButton>("StartButton");
        ExitButton = Control<QPushButton>("ExitButton");
        LeftField = Control<QLineEdit>("LeftField");
        RightField = Control<QLineEdit>("RightField");
        BottomField = Control<QLineEdit>("BottomField");
        TopField = Control<QLineEdit>("TopField");
        HorizontalAngleBox = Control<TSpinEdit>("HorizontalAngleBox");
        VerticalAngleBox = Control<TSpinEdit>("VerticalAngleBox");
    }

    ~TProgram()
    {
        delete View; // owns the control panel and the patch editor
        delete Viewer;
        ErrorBoxStandIn = nullptr;
        EndingStandIn = nullptr;
    }

    // A control of the panel by its name.
    template <class TControl = QWidget>
    TControl* Control(const char* Name) const
    {
        TControl* const Found = Panel->findChild<TControl*>(Name);
        if (!Found)
            throw std::logic_error(std::string("no control ") + Name);
        return Found;
    }

    const TScene& Scene() const { return Viewer->Model().Session().Scene(); }
    const TRaster& Raster() const { return Viewer->Model().Session().Raster(); }
    const TPatchInUse& Patch() const { return Viewer->Model().Session().Patch(); }

    // What the view window shows, as the window system would get it.
    QImage Shown() const { return View->Image()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// A raster as a 32-bit image, to compare with what a window shows.
inline QImage ImageOf(const TRaster& Raster)
{
    return QImage(Raster.ScanLine(0), Raster.Width(), Raster.Height(), Raster.Stride(),
                  QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

// Every message box that opens while it lives, seen from inside the box's own
// event loop: what it showed, then answered with Answer (its default button
// when that is NoButton).
class TBoxWatcher {
public:
    struct TSeen {
        QString Text;
        Qt::TextFormat Format = Qt::AutoText;
        QRect Frame;
        QRect Screen;
    };
    std::vector<TSeen> Seen;
    QMessageBox::StandardButton Answer = QMessageBox::NoButton;
    // Done inside each box before it is answered.
    std::function<void(QMessageBox*)> InBox;

    TBoxWatcher()
    {
        QObject::connect(&Watcher, &QTimer::timeout, [this] {
            auto* const Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!Box || !Box->isVisible())
                return;
            Seen.push_back({Box->text(), Box->textFormat(), Box->frameGeometry(),
                            Box->screen()->availableGeometry()});
            if (InBox)
                InBox(Box);
            if (Answer != QMessageBox::NoButton && Box->button(Answer))
                Box->button(Answer)->click();
            else if (Box->defaultButton())
                Box->defaultButton()->click();
            else
                Box->accept();
        });
        Watcher.start(5);
    }

private:
    QTimer Watcher;
};
