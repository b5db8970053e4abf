// The probe in the viewer: View ▸ Probe Point draws it, View ▸ Probe Values
// opens its panel, whose numbers are the probe's at the place shown, in the
// program's own number text; a typed or slid place moves it, and a click on
// the picture puts it at the point of the patch in front under the pointer.
#include "ProgramFixture.h"

#include "core/arithmetic/FixedText.h"
#include "core/geometry/Probe.h"
#include "viewer/ProbePanel.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProbePanelTest : public ::testing::Test, protected TProgram {
protected:
    ProbePanelTest() { StartButton->click(); }

    QAction* Action(const QString& Text)
    {
        for (QAction* Each : View->actions()) {
            if (Each->text() == Text)
                return Each;
            if (Each->menu())
                for (QAction* Inner : Each->menu()->actions())
                    if (Inner->text() == Text)
                        return Inner;
        }
        throw std::logic_error("no action " + Text.toStdString());
    }
    TProbePanel* OpenPanel()
    {
        Action("Probe &Values...")->trigger();
        auto* const Panel = View->findChild<TProbePanel*>("ProbePanel");
        if (!Panel)
            throw std::logic_error("no probe panel");
        return Panel;
    }
    template <class T>
    static T* In(QWidget* Window, const char* Name)
    {
        T* const Found = Window->findChild<T*>(Name);
        if (!Found)
            throw std::logic_error(std::string("no control ") + Name);
        return Found;
    }
    const TLook& Look() const { return Viewer->Model().Session().Look(); }
};

QString Vector(const TPoint3D& P)
{
    return QString::fromStdString("(" + ShortestText(P.x) + ", " + ShortestText(P.y) + ", " + ShortestText(P.z) + ")");
}

// The panel shows the probe's numbers at the place typed: P, Pu, Pv, the
// normal and the curvatures, each blend term's weight, vector and
// contribution, all as the shortest text that reads back to them.
TEST_F(ProbePanelTest, ShowsTheNumbersAtThePlaceTyped)
{
    TProbePanel* const Window = OpenPanel();
    EXPECT_TRUE(Window->isVisible());
    QLineEdit* const U = In<QLineEdit>(Window, "ProbeUField");
    QLineEdit* const V = In<QLineEdit>(Window, "ProbeVField");
    EXPECT_EQ(U->text(), "0.5");
    U->setFocus();
    U->selectAll();
    QTest::keyClicks(U, "0.25");
    QTest::keyClick(U, Qt::Key_Return);
    V->setFocus();
    V->selectAll();
    QTest::keyClicks(V, "0.75");
    QTest::keyClick(V, Qt::Key_Return);
    EXPECT_EQ(Look().Overlays.ProbeAt, (TPatchPoint{0.25, 0.75}));

    const TProbe Probe = ProbeOf(Patch().Patch(), 0.25, 0.75);
    const QString Values = In<QLabel>(Window, "ProbeValues")->text();
    for (const QString& Shown : {Vector(Probe.Point), Vector(Probe.Pu), Vector(Probe.Pv), Vector(*Probe.Normal),
                                 QString::fromStdString(ShortestText(*Probe.GaussianCurvature)),
                                 QString::fromStdString(ShortestText(*Probe.MeanCurvature))})
        EXPECT_TRUE(Values.contains(Shown)) << Shown.toStdString() << " not in " << Values.toStdString();
    QTableWidget* const Blend = In<QTableWidget>(Window, "BlendTable");
    ASSERT_EQ(Blend->rowCount(), 16);
    for (int Row = 0; Row < 16; ++Row) {
        EXPECT_EQ(Blend->item(Row, 2)->text().toStdString(), ShortestText(Probe.Blend[Row].Weight)) << Row;
        EXPECT_EQ(Blend->item(Row, 3)->text(), Vector(Probe.Blend[Row].Vector)) << Row;
        EXPECT_EQ(Blend->item(Row, 4)->text(), Vector(Probe.Blend[Row].Contribution)) << Row;
    }
    EXPECT_EQ(Blend->item(1, 1)->text(), "tangent along u");

    // A number outside 0 to 1 is brought to the nearer end; one that is
    // none is refused in the error box, the place kept.
    U->setFocus();
    U->selectAll();
    QTest::keyClicks(U, "7");
    QTest::keyClick(U, Qt::Key_Return);
    EXPECT_EQ(Look().Overlays.ProbeAt.U, 1);
    EXPECT_EQ(U->text(), "1");
    U->selectAll();
    QTest::keyClicks(U, "x");
    QTest::keyClick(U, Qt::Key_Return);
    EXPECT_EQ(Errors, std::vector<QString>{"'x' is not a valid number."});
    EXPECT_EQ(Look().Overlays.ProbeAt.U, 1);
    EXPECT_EQ(U->text(), "1");
}

// The check box and View ▸ Probe Point show the probe in the picture, as the
// renderer draws it; the slider moves it.
TEST_F(ProbePanelTest, ShownInThePictureAsTheRendererDrawsIt)
{
    TProbePanel* const Window = OpenPanel();
    QCheckBox* const Shown = In<QCheckBox>(Window, "ProbeShownBox");
    EXPECT_FALSE(Shown->isChecked());
    const TRaster Classic = Raster();
    Shown->click();
    EXPECT_TRUE(Look().Overlays.Probe);
    EXPECT_TRUE(Action("&Probe Point")->isChecked());
    QSlider* const V = In<QSlider>(Window, "ProbeVSlider");
    V->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Look().Overlays.ProbeAt, (TPatchPoint{0.5, 0}));
    EXPECT_EQ(In<QLineEdit>(Window, "ProbeVField")->text(), "0");

    TFigure Figure = Viewer->Model().Session().Figure();
    EXPECT_TRUE(Figure.Look.Overlays.Probe);
    TPicture Rendered;
    DrawFigure(Rendered.Scene, Figure);
    EXPECT_TRUE(Rendered.Raster == Raster());
    Action("&Probe Point")->trigger();
    EXPECT_FALSE(Shown->isChecked());
    EXPECT_TRUE(Raster() == Classic);
}

// A click on the patch puts the probe at the point under the pointer, the
// panel showing it; a click off the patch leaves it.
TEST_F(ProbePanelTest, AClickOnThePatchPutsTheProbeThere)
{
    TProbePanel* const Window = OpenPanel();
    In<QCheckBox>(Window, "ProbeShownBox")->click();
    // Where the picture shows P(0.3, 0.6) of the standard patch, in front.
    TPoint3D P;
    SurfacePoint(Patch().Patch(), 0.3, 0.6, P);
    TPoint2D Q;
    Scene().View.Project(P, Q);
    const QPoint At(Scene().View.ScreenX(Q.x), Scene().View.ScreenY(Q.y));
    QTest::mouseClick(View->Image(), Qt::LeftButton, Qt::NoModifier, At);
    const TPatchPoint Probe = Look().Overlays.ProbeAt;
    EXPECT_NEAR(Probe.U, 0.3, 0.01);
    EXPECT_NEAR(Probe.V, 0.6, 0.01);
    EXPECT_EQ(In<QLineEdit>(Window, "ProbeUField")->text().toStdString(), ShortestText(Probe.U));
    QTest::mouseClick(View->Image(), Qt::LeftButton, Qt::NoModifier, QPoint(470, 30));
    EXPECT_EQ(Look().Overlays.ProbeAt, Probe);
    EXPECT_EQ(HorizontalAngleBox->text(), "20");
}

} // namespace
