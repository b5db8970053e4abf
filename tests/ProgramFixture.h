// The program as it starts, for tests of the windows and the model.
#pragma once

#include "ViewFixture.h"
#include "panel/ControlPanel.h"
#include "platform/Application.h"

#include <QString>
#include <algorithm>
#include <vector>

// The coefficient table as before the first Start: all zero.
inline void ClearCoefficients()
{
    std::fill(&Coefficients[0][0], &Coefficients[0][0] + 16, TPoint3D{});
}

// Both windows created as at start-up, every number of the model zero, and
// errors recorded in Errors instead of shown; all undone afterwards.
class TProgram {
protected:
    std::vector<QString> Errors;

    TProgram()
    {
        ClearCoefficients();
        Alfa = Beta = 0;
        Application.MainForm = nullptr;
        Application.ReportError = [this](const QString& Text) { Errors.push_back(Text); };
        Application.CreateForm(Control_Panel, &TControl_Panel::SetDraw3D);
    }

    ~TProgram()
    {
        delete Draw3D; // owns the control panel
        Draw3D = nullptr;
        Control_Panel = nullptr;
        Application.MainForm = nullptr;
        Application.ReportError = nullptr;
        ClearCoefficients();
    }
};

// A view of the start-up raster that the scene drawing draws into, with the
// coefficient table filled and the start-up world window stored.
class SceneFixture : public ViewFixture {
protected:
    SceneFixture()
    {
        Draw3D = &View;
        FillCoefficients();
        View.X1 = -300;
        View.X2 = 300;
        View.Y1 = -300;
    }
    ~SceneFixture() override
    {
        Draw3D = nullptr;
        ClearCoefficients();
    }
};
