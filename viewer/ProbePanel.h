// The probe panel, "Kivotel - Probe": the probe's place (u and v, typed or
// slid, 0 to 1) and whether the picture shows it, and its numbers at that
// place: P(u, v), Pu, Pv, the unit normal, the Gaussian and mean
// curvatures, and the blend of the sixteen vectors that makes P, each
// weight (a product of cubic Hermite functions of u and of v) beside its
// vector and their product; a plot of the four Hermite functions marks u
// and v. It follows the session, whatever moved the probe or changed the
// patch.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTableWidget;
class THermitePlot;
class TModel;

class TProbePanel : public QWidget {
    Q_OBJECT
public:
    TProbePanel(TModel& Model, QWidget* Parent = nullptr);

private slots:
    void ShowProbe();

private:
    // A parameter typed into its field (0 U, 1 V), or slid.
    void TakeField(int Which);
    void TakeSlider(int Which, int Position);

    TModel& Model;
    QCheckBox* ShownBox;
    QLineEdit* Fields[2];
    QSlider* Sliders[2];
    QLabel* Values;
    QTableWidget* BlendTable;
    THermitePlot* Plot;
};
