/*
 * Builds two stacked pages of number fields for one patch, the corner vectors and the Bezier
 * control points, with radio buttons to switch between them. An edit goes from a field's Edited
 * signal through Model.Call to the session. PatchUpdated comes back and makes ShowPatch fill both
 * pages, so the hidden page is current when it is turned to. The window title and its modified
 * mark follow PatchStateUpdated on their own.
 */
#include "PatchEditor.h"

#include "Model.h"
#include "NumberField.h"

#include "core/arithmetic/FloatMath.h"
#include "core/geometry/BezierNet.h"
#include "model/ControlPointNames.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The order is u + 2 * v, the same as in Index, so {0, 1} is number 2. The pages place corner C at
// row C / 2 and column C % 2, which puts u across and v downward.
const TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// RoleNames and the rows of both pages go by this order, so the two lists must change together.
const TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};
const char* const RoleNames[4] = {"Point", "Tangent along u", "Tangent along v", "Twist"};
// Lets ShowPatch pick x, y or z by the axis number.
double TPoint3D::*const Coordinates[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};

} // namespace

// Corner (1, 0), role number 2 and axis 1 give (1 * 4 + 2) * 3 + 1 = 19. The greatest result, from
// corner (1, 1), role number 3 and axis 2, is 47, the last slot of Fields; this needs roles
// numbered 0 to 3.
int TPatchEditor::Index(TCoordinate At)
{
    const int Corner = At.Corner.u + 2 * At.Corner.v;
    return (Corner * 4 + int(At.Role)) * 3 + At.Axis;
}

TNumberField* TPatchEditor::Field(TCoordinate At) const
{
    return Fields[Index(At)];
}

// Qt::Window makes the editor a window of its own even with a parent, which still deletes it. All
// fields must exist before ShowPatch runs at the end, as it writes to each slot of both arrays.
TPatchEditor::TPatchEditor(TModel& Model, QWidget* Parent)
    : QWidget(Parent, Qt::Window), Model(Model)
{
    setObjectName("PatchEditor");
    auto* const Whole = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    Whole->addWidget(Pages);
    auto* const HermitePage = new QWidget(Pages);
    auto* const BezierPage = new QWidget(Pages);
    Pages->addWidget(HermitePage);
    Pages->addWidget(BezierPage);
    auto* const Layout = new QGridLayout(HermitePage);
    auto* const BezierLayout = new QGridLayout(BezierPage);
    for (int C = 0; C < 4; ++C) {
        const TCorner Corner = Corners[C];
        auto* const Box = new QGroupBox(QString("Corner (%1, %2)").arg(Corner.u).arg(Corner.v), HermitePage);
        auto* const Grid = new QGridLayout(Box);
        const char* const Axes[3] = {"x", "y", "z"};
        for (int A = 0; A < 3; ++A)
            Grid->addWidget(new QLabel(Axes[A], Box), 0, A + 1, Qt::AlignCenter);
        for (int R = 0; R < 4; ++R) {
            Grid->addWidget(new QLabel(RoleNames[R], Box), R + 1, 0);
            for (int A = 0; A < 3; ++A) {
                const TCoordinate At{Corner, Roles[R], A};
                auto* const Field = new TNumberField(Box);
                // The y field in row 2 of corner (1, 0) is named u1v0.2.y.
                Field->setObjectName(QString("u%1v%2.%3.%4")
                                         .arg(Corner.u)
                                         .arg(Corner.v)
                                         .arg(R)
                                         .arg(Axes[A]));
                // The width follows the font through a sample with a sign, six digits and three
                // decimals; a longer value is cut off in the field and read in its tool tip.
                Field->setMinimumWidth(Field->fontMetrics().horizontalAdvance("-000000.000"));
                Grid->addWidget(Field, R + 1, A + 1);
                Fields[Index(At)] = Field;
                connect(Field, &TNumberField::Edited, this,
                        [this, At, Field](double Value, bool Continuing) {
                            // A value that is refused leaves the field
                            // showing the value the patch holds.
                            if (!this->Model.Call([&] { this->Model.Session().SetCoordinate(At, Value, Continuing); }))
                                Field->Show(this->Model.Session().Patch().Value(At));
                        });
            }
        }
        Layout->addWidget(Box, C / 2, C % 2);

        // The corner's control points, a step in from the corner along u,
        // along v or both.
        auto* const Points = new QGroupBox(QString("Corner (%1, %2)").arg(Corner.u).arg(Corner.v), BezierPage);
        auto* const PointGrid = new QGridLayout(Points);
        for (int A = 0; A < 3; ++A)
            PointGrid->addWidget(new QLabel(Axes[A], Points), 0, A + 1, Qt::AlignCenter);
        // A corner's control points in the rows of the vectors that place
        // them: the corner, the one beside it along u, along v, and the
        // inner one.
        for (int R = 0; R < 4; ++R) {
            // The four corners and four roles must between them reach all sixteen places of the
            // net, or slots of ControlFields would stay unset.
            const TNetPlace Place = ControlPointOf(Corner, Roles[R]);
            const int a = Place.a, b = Place.b;
            // The textbook's name b(a, b), short enough that the Bezier form
            // is no wider than the Hermite one; its role in the tool tip.
            auto* const Name = new QLabel(QString::fromStdString(ControlPointLabel(a, b)), Points);
            Name->setToolTip(QString::fromStdString(ControlPointTitle(Corner, Roles[R])));
            PointGrid->addWidget(Name, R + 1, 0);
            for (int A = 0; A < 3; ++A) {
                auto* const Field = new TNumberField(Points);
                Field->setObjectName(QString("b%1%2.%3").arg(a).arg(b).arg(Axes[A]));
                Field->setMinimumWidth(Field->fontMetrics().horizontalAdvance("-000000.000"));
                PointGrid->addWidget(Field, R + 1, A + 1);
                // The same formula as in ControlField: y of Points[2][1] lies at (2 * 4 + 1) * 3 +
                // 1 = 28.
                ControlFields[(a * 4 + b) * 3 + A] = Field;
                connect(Field, &TNumberField::Edited, this, [this, a, b, A](double Value, bool Continuing) {
                    // On a refusal the whole patch is shown again, because a control point's old
                    // value is not kept here but has to be worked out from the patch.
                    if (!this->Model.Call(
                            [&] { this->Model.Session().SetControlCoordinate(a, b, A, Value, Continuing); }))
                        ShowPatch();
                });
            }
        }
        BezierLayout->addWidget(Points, C / 2, C % 2);
    }
    // The choice of form above the fields, made after them so that the
    // first field takes the focus and the keys first, as the editor opens.
    auto* const FormRow = new QHBoxLayout;
    FormRow->addWidget(new QLabel("Show the patch as:", this));
    auto* const FormGroup = new QButtonGroup(this);
    const char* const FormNames[2] = {"&Hermite vectors", "&B\u00e9zier control points"};
    for (int F = 0; F < 2; ++F) {
        Forms[F] = new QRadioButton(FormNames[F], this);
        Forms[F]->setObjectName(F == 0 ? "HermiteForm" : "BezierForm");
        FormGroup->addButton(Forms[F], F);
        FormRow->addWidget(Forms[F]);
    }
    // Checked before idToggled is connected, so this does not call ShowBezierForm; the stack
    // starts on page 0 by itself.
    Forms[0]->setChecked(true);
    FormRow->addStretch();
    Whole->insertLayout(0, FormRow);
    // A switch toggles two buttons, one off and one on; only the one turned on chooses the page.
    connect(FormGroup, &QButtonGroup::idToggled, this, [this](int Id, bool On) {
        if (On)
            ShowBezierForm(Id == 1);
    });
    connect(&Model, &TModel::PatchUpdated, this, &TPatchEditor::ShowPatch);
    connect(&Model, &TModel::PatchStateUpdated, this, &TPatchEditor::ShowState);
    // The signals tell only of later changes, so the first contents and title are fetched here.
    ShowPatch();
    ShowState();
}

bool TPatchEditor::ShowsBezierForm() const
{
    return Pages->currentIndex() == 1;
}

// When called from code, setChecked may emit idToggled and enter this method a second time. There
// the button is already checked, so nothing more is emitted and the nesting ends.
void TPatchEditor::ShowBezierForm(bool Bezier)
{
    Forms[Bezier ? 1 : 0]->setChecked(true);
    Pages->setCurrentIndex(Bezier ? 1 : 0);
    ShowPatch();
}

void TPatchEditor::ShowPatch()
{
    for (const TCorner Corner : Corners)
        for (const TRole Role : Roles)
            for (int A = 0; A < 3; ++A) {
                const TCoordinate At{Corner, Role, A};
                // Show does not emit Edited, so filling the fields sends nothing back to the
                // session.
                Field(At)->Show(Model.Session().Patch().Value(At));
            }
    // A patch whose control points lie beyond a 64-bit real's range has no
    // Bezier form to show: its fields are left out until it has one.
    try {
        // The net is worked out in full before any control field is written, so an error here
        // leaves no page half old and half new.
        const TBezierNet Net = BezierNetOf(Model.Session().Patch().Patch());
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                for (int A = 0; A < 3; ++A) {
                    // An earlier patch without a Bezier form may have left the field disabled.
                    ControlField(a, b, A)->setEnabled(true);
                    ControlField(a, b, A)->Show(Net.Points[a][b].*Coordinates[A]);
                }
    } catch (const EFloatError&) {
        for (TNumberField* Field : ControlFields) {
            Field->setEnabled(false);
            // Empties the text but not the value the field holds. Show compares texts, so it fills
            // the field again later even if the value is the same.
            Field->clear();
        }
    }
}

void TPatchEditor::ShowState()
{
    const TPatchInUse& Patch = Model.Session().Patch();
    // Qt shows the [*] as the modified mark while setWindowModified is on and hides it otherwise;
    // without it in the title the mark could not appear.
    setWindowTitle("Kivotel - Patch - " + QString::fromStdString(Patch.DisplayName()) + "[*]");
    setWindowModified(Patch.IsModified());
}
