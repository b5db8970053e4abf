/*
 * Keeps a real number behind a line edit and reports changes through Edited. Typed text goes
 * through Accept and Read, steps through StepBy, which also starts from the text as it stands.
 * Only Show changes the value held, so after typed input the receiver has to answer Edited with
 * Show.
 */
#include "NumberField.h"

#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/TextToFloat.h"
#include "model/PatchInUse.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/HeldKey.h"

#include <QKeyEvent>
#include <QWheelEvent>

QString NumberText(double Value)
{
    return QString::fromStdString(ShortestText(Value));
}

TNumberField::TNumberField(QWidget* Parent) : QLineEdit(Parent)
{
    connect(this, &QLineEdit::editingFinished, this, &TNumberField::Accept);
    THeldKey::Watch();
    Show(0);
}

void TNumberField::Show(double NewValue)
{
    Value = NewValue;
    const QString Text = NumberText(NewValue);
    if (text() != Text) {
        setText(Text);
        setCursorPosition(0);
    }
    setToolTip(Text);
}

void TNumberField::ShowAgain()
{
    Show(Value);
}

bool TNumberField::Read(double& Typed)
{
    bool Done = false;
    RunCommand([&] {
        Typed = TextToFloat(text().toStdString());
        // Reached only if the conversion raised no error.
        Done = true;
    });
    if (!Done)
        setText(NumberText(Value));
    return Done;
}

void TNumberField::Accept()
{
    // editingFinished comes on Enter and again on leaving the field; an unchanged text is not
    // reported.
    if (text() == NumberText(Value))
        return;
    double Typed;
    if (Read(Typed))
        emit Edited(Typed, false);
}

void TNumberField::StepBy(int Steps, bool Continuing)
{
    double From;
    if (!Read(From))
        return;
    RunCommand([&] {
        const double To = SteppedCoordinate(From, Steps);
        // Shown before the signal, so that a receiver refusing the value can put the old one back.
        Show(To);
        emit Edited(To, Continuing);
    });
}

void TNumberField::keyPressEvent(QKeyEvent* Event)
{
    // Asked of every press, so that each is told in its turn.
    const bool Continuing = THeldKey::Repeats(Event, this);
    if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
        StepBy(Event->key() == Qt::Key_Up ? 1 : -1, Continuing);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TNumberField::wheelEvent(QWheelEvent* Event)
{
    const int Notches = Event->angleDelta().y() / 120;
    if (Notches != 0)
        StepBy(Notches, false);
    // Accepted even without a whole notch, so a scrolling parent does not move.
    Event->accept();
}
