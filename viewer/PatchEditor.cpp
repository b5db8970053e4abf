#include "PatchEditor.h"

#include "Model.h"
#include "NumberField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};
const char* const RoleNames[4] = {"Point", "Tangent along u", "Tangent along v", "Twist"};

} // namespace

int TPatchEditor::Index(TCoordinate At)
{
    const int Corner = At.Corner.u + 2 * At.Corner.v;
    return (Corner * 4 + int(At.Role)) * 3 + At.Axis;
}

TNumberField* TPatchEditor::Field(TCoordinate At) const
{
    return Fields[Index(At)];
}

TPatchEditor::TPatchEditor(TModel& Model, QWidget* Parent)
    : QWidget(Parent, Qt::Window), Model(Model)
{
    setObjectName("PatchEditor");
    auto* const Layout = new QGridLayout(this);
    for (int C = 0; C < 4; ++C) {
        const TCorner Corner = Corners[C];
        auto* const Box = new QGroupBox(QString("Corner (%1, %2)").arg(Corner.u).arg(Corner.v), this);
        auto* const Grid = new QGridLayout(Box);
        const char* const Axes[3] = {"x", "y", "z"};
        for (int A = 0; A < 3; ++A)
            Grid->addWidget(new QLabel(Axes[A], Box), 0, A + 1, Qt::AlignCenter);
        for (int R = 0; R < 4; ++R) {
            Grid->addWidget(new QLabel(RoleNames[R], Box), R + 1, 0);
            for (int A = 0; A < 3; ++A) {
                const TCoordinate At{Corner, Roles[R], A};
                auto* const Field = new TNumberField(Box);
                Field->setObjectName(QString("u%1v%2.%3.%4")
                                         .arg(Corner.u)
                                         .arg(Corner.v)
                                         .arg(R)
                                         .arg(Axes[A]));
                Field->setMinimumWidth(Field->fontMetrics().horizontalAdvance("-000000.000"));
                Grid->addWidget(Field, R + 1, A + 1);
                Fields[Index(At)] = Field;
                connect(Field, &TNumberField::Edited, this,
                        [this, At](double Value, bool Continuing) {
                            this->Model.Call([&] { this->Model.Session().SetCoordinate(At, Value, Continuing); });
                        });
            }
        }
        Layout->addWidget(Box, C / 2, C % 2);
    }
    connect(&Model, &TModel::PatchUpdated, this, &TPatchEditor::ShowPatch);
    connect(&Model, &TModel::PatchStateUpdated, this, &TPatchEditor::ShowState);
    ShowPatch();
    ShowState();
}

void TPatchEditor::ShowPatch()
{
    for (const TCorner Corner : Corners)
        for (const TRole Role : Roles)
            for (int A = 0; A < 3; ++A) {
                const TCoordinate At{Corner, Role, A};
                Field(At)->Show(Model.Session().Patch().Value(At));
            }
}

void TPatchEditor::ShowState()
{
    const TPatchInUse& Patch = Model.Session().Patch();
    setWindowTitle("Kivotel - Patch - " + QString::fromStdString(Patch.DisplayName()) + "[*]");
    setWindowModified(Patch.IsModified());
}
