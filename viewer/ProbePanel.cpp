/*
 * Shows the probe's place and numbers in widgets and passes what the user types, slides or ticks
 * to the session. Data runs in a circle: a widget's signal leads through Model.Call to the
 * session, and the model's LookUpdated and PatchUpdated signals lead to ShowProbe, which fills the
 * widgets from the session again. ShowProbe therefore has to set them without their signals coming
 * back as new input. The small plot class is handed u and v by ShowProbe and repaints from them.
 */
#include "ProbePanel.h"

#include "Model.h"
#include "core/arithmetic/FixedText.h"
#include "core/geometry/HermitePlot.h"
#include "core/geometry/Probe.h"
#include "core/drawing/ProbeOverlay.h"
#include "core/arithmetic/TextToFloat.h"
#include "model/ProbeTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <vector>

// The four cubic Hermite functions on [0, 1], with u and v marked.
class THermitePlot : public QWidget {
public:
    explicit THermitePlot(QWidget* Parent) : QWidget(Parent)
    {
        setObjectName("HermitePlot");
        setMinimumSize(240, 140);
    }
    // Set by ShowProbe, which then calls update(); a new value alone does not repaint the plot.
    double U = 0.5, V = 0.5;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.fillRect(rect(), Qt::white);
        // The wider margin of 22 pixels below leaves room for the letters u and v, whose baseline
        // lies 14 pixels under the plot.
        const QRectF Plot = QRectF(rect()).adjusted(8, 8, -8, -22);
        Painter.setPen(QPen(Qt::lightGray, 1));
        Painter.drawLine(At(Plot, 0, 0), At(Plot, 1, 0));
        Painter.drawRect(QRectF(At(Plot, 0, HermitePlotHigh), At(Plot, 1, HermitePlotLow)));
        const QColor Colours[4] = {QColor(0, 0, 200), QColor(0, 150, 150), QColor(0, 150, 0), QColor(150, 0, 0)};
        const std::vector<THermitePlotPoint> Points = HermitePlotPoints(100);
        double THermiteValues::*const Functions[4] = {&THermiteValues::Point0, &THermiteValues::Point1,
                                                      &THermiteValues::Tangent0, &THermiteValues::Tangent1};
        for (int k = 0; k < 4; ++k) {
            QPainterPath Path;
            for (const THermitePlotPoint& Point : Points) {
                const QPointF Place = At(Plot, Point.t, Point.Values.*Functions[k]);
                // The point at exactly t = 0 starts the curve: a QPainterPath with no moveTo would
                // begin with a line from the widget's corner (0, 0).
                if (Point.t == 0)
                    Path.moveTo(Place);
                else
                    Path.lineTo(Place);
            }
            Painter.setPen(QPen(Colours[k], 2));
            Painter.drawPath(Path);
        }
        for (const auto& [Name, t] : {std::pair{"u", U}, std::pair{"v", V}}) {
            Painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            Painter.drawLine(At(Plot, t, HermitePlotHigh), At(Plot, t, HermitePlotLow));
            Painter.drawText(At(Plot, t, HermitePlotLow) + QPointF(-3, 14), Name);
        }
    }

private:
    // The place of (t, y) in the plot's rectangle.
    static QPointF At(const QRectF& Plot, double t, double y)
    {
        // Widget y grows downward, so y is measured up from the bottom: HermitePlotLow lands on
        // Plot.bottom() and HermitePlotHigh on Plot.top().
        return QPointF(Plot.left() + t * Plot.width(),
                       Plot.bottom() - (y - HermitePlotLow) / (HermitePlotHigh - HermitePlotLow) * Plot.height());
    }
};

TProbePanel::TProbePanel(TModel& Model, QWidget* Parent) : QWidget(Parent), Model(Model)
{
    setObjectName("ProbePanel");
    setWindowTitle("Kivotel - Probe");
    auto* const Layout = new QVBoxLayout(this);

    ShownBox = new QCheckBox("&Show the probe in the picture", this);
    ShownBox->setObjectName("ProbeShownBox");
    Layout->addWidget(ShownBox);
    connect(ShownBox, &QCheckBox::toggled, this, [this](bool On) {
        this->Model.Call([this, On] { this->Model.Session().SetProbe(On); });
    });

    auto* const Place = new QGridLayout;
    for (int Which = 0; Which < 2; ++Which) {
        auto* const Label = new QLabel(Which == 0 ? "&u" : "&v", this);
        Fields[Which] = new QLineEdit(this);
        Fields[Which]->setObjectName(Which == 0 ? "ProbeUField" : "ProbeVField");
        Label->setBuddy(Fields[Which]);
        Sliders[Which] = new QSlider(Qt::Horizontal, this);
        Sliders[Which]->setObjectName(Which == 0 ? "ProbeUSlider" : "ProbeVSlider");
        // A thousand steps for 0 to 1, matching the 1000 in TakeSlider and ShowProbe; a change
        // here must be made there too.
        Sliders[Which]->setRange(0, 1000);
        Sliders[Which]->setAccessibleName(Which == 0 ? "u" : "v");
        Place->addWidget(Label, Which, 0);
        Place->addWidget(Fields[Which], Which, 1);
        Place->addWidget(Sliders[Which], Which, 2);
        connect(Fields[Which], &QLineEdit::editingFinished, this, [this, Which] { TakeField(Which); });
        connect(Sliders[Which], &QSlider::sliderMoved, this, [this, Which](int Position) { TakeSlider(Which, Position); });
        // Keys, the wheel and clicks beside the handle come this way. Qt emits actionTriggered
        // when the slider's position is already new but its value is not, hence sliderPosition()
        // and not value().
        connect(Sliders[Which], &QSlider::actionTriggered, this, [this, Which] {
            TakeSlider(Which, Sliders[Which]->sliderPosition());
        });
    }
    Layout->addLayout(Place);

    Values = new QLabel(this);
    Values->setObjectName("ProbeValues");
    Values->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Layout->addWidget(Values);

    auto* const Scale = new QLabel(QString("In the picture Pu and Pv are drawn at a third of their length, "
                                           "the unit normal %1 units long.")
                                       .arg(QString::fromStdString(ShortestText(ProbeNormalLength))),
                                   this);
    Scale->setWordWrap(true);
    Layout->addWidget(Scale);

    BlendTable = new QTableWidget(16, 5, this);
    BlendTable->setObjectName("BlendTable");
    QStringList Headings;
    for (const char* Heading : BlendColumns)
        Headings << Heading;
    BlendTable->setHorizontalHeaderLabels(Headings);
    BlendTable->verticalHeader()->hide();
    BlendTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BlendTable->setMinimumHeight(200);
    Layout->addWidget(BlendTable, 1);

    Plot = new THermitePlot(this);
    Layout->addWidget(Plot);

    connect(&Model, &TModel::LookUpdated, this, &TProbePanel::ShowProbe);
    connect(&Model, &TModel::PatchUpdated, this, &TProbePanel::ShowProbe);
    // Comes last, as it uses the box, fields, sliders, table and plot made above.
    ShowProbe();
}

void TProbePanel::TakeField(int Which)
{
    const std::string Text = Fields[Which]->text().toStdString();
    // The place is copied from the session first, so the other parameter is kept. The text is
    // converted before At changes: if TextToFloat throws, SetProbeAt is not reached.
    Model.Call([this, Which, Text] {
        TPatchPoint At = Model.Session().Look().Overlays.ProbeAt;
        const double Value = TextToFloat(Text);
        (Which == 0 ? At.U : At.V) = Value;
        Model.Session().SetProbeAt(At);
    });
    // After Return the field still has the focus, and ShowProbe leaves a focused, modified field
    // alone; clearing the mark lets it write the session's number there.
    Fields[Which]->setModified(false);
    ShowProbe(); // a refused or limited number shows the place kept
}

void TProbePanel::TakeSlider(int Which, int Position)
{
    // The position is in thousandths: 250 gives 0.25.
    Model.Call([this, Which, Position] {
        TPatchPoint At = Model.Session().Look().Overlays.ProbeAt;
        (Which == 0 ? At.U : At.V) = Position / 1000.0;
        Model.Session().SetProbeAt(At);
    });
}

void TProbePanel::ShowProbe()
{
    const TSession& Session = Model.Session();
    const TOverlays& Overlays = Session.Look().Overlays;
    // setChecked would otherwise emit toggled and send the session's own state back to it through
    // SetProbe.
    const QSignalBlocker Quiet(ShownBox);
    ShownBox->setChecked(Overlays.Probe);
    const double Parameters[2] = {Overlays.ProbeAt.U, Overlays.ProbeAt.V};
    for (int Which = 0; Which < 2; ++Which) {
        // Not over what is being typed.
        if (!(Fields[Which]->hasFocus() && Fields[Which]->isModified()))
            Fields[Which]->setText(QString::fromStdString(ShortestText(Parameters[Which])));
        // While the handle is held, setValue can emit sliderMoved, which would replace the
        // session's parameter by a rounded one: 0.12345 puts the slider at 123, and TakeSlider
        // would make that 0.123.
        const QSignalBlocker QuietSlider(Sliders[Which]);
        Sliders[Which]->setValue(int(std::lround(Parameters[Which] * 1000)));
    }
    Plot->U = Parameters[0];
    Plot->V = Parameters[1];
    Plot->update();

    TProbe Probe{};
    try {
        Probe = ProbeOf(Session.Patch().Patch(), Parameters[0], Parameters[1]);
    } catch (const std::exception& Error) { // a patch too large for its numbers
        Values->setText(QString::fromStdString(Error.what()).toHtmlEscaped());
        // Numbers of an earlier probe must not stay beside the message. clearContents deletes the
        // items, so the next successful call makes them anew below.
        BlendTable->clearContents();
        return;
    }
    const TProbeTexts Texts = ProbeTextsOf(Probe);
    QStringList Lines;
    for (const TNamedText& Value : Texts.Values)
        Lines << QString::fromStdString(Value.Name + " = " + Value.Text).toHtmlEscaped();
    Values->setText(Lines.join("<br>"));
    for (int Row = 0; Row < 16; ++Row)
        for (int Column = 0; Column < 5; ++Column) {
            // A cell has no item on the first call or after clearContents; the table owns the ones
            // set here, and later calls reuse them.
            QTableWidgetItem* Item = BlendTable->item(Row, Column);
            if (!Item)
                BlendTable->setItem(Row, Column, Item = new QTableWidgetItem);
            Item->setText(QString::fromStdString(Texts.Blend[Row][Column]));
        }
    BlendTable->resizeColumnsToContents();
}
