#include "SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Width of the spin buttons in the edit's right edge.
constexpr int ButtonWidth = 15;

bool LeftButtonHeld()
{
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

// A spin button, repeating while it is held. A handler run by a press or a
// repeat may show an error box; the box then takes the mouse release, and a
// plain button would stay down and go on repeating by itself. This one lets go
// as soon as it finds the left mouse button no longer held.
class TSpinButton : public QToolButton {
public:
    TSpinButton(QWidget* Parent, Qt::ArrowType Arrow) : QToolButton(Parent)
    {
        setArrowType(Arrow);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAutoRepeat(true);
        setAutoRepeatDelay(400);
        setAutoRepeatInterval(100);
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        // Qt gives the click focus to the edit before the button sees the
        // press, so the exit handler of the control that had the focus has
        // already run; if it showed a box, the release may be gone already.
        if (Event->button() == Qt::LeftButton && !LeftButtonHeld()) {
            Event->accept();
            return;
        }
        Guarded([&] { QToolButton::mousePressEvent(Event); });
    }

    void timerEvent(QTimerEvent* Event) override
    {
        // A repeat while a box shown by the last step is still open waits.
        if (Busy)
            return;
        Guarded([&] { QToolButton::timerEvent(Event); });
    }

private:
    template <class TBase>
    void Guarded(const TBase& Base)
    {
        Busy = true;
        Base();
        Busy = false;
        if (isDown() && !LeftButtonHeld())
            setDown(false);
    }

    bool Busy = false;
};

} // namespace

TSpinEdit::TSpinEdit(QWidget* Parent) : QLineEdit(Parent)
{
    Up = new TSpinButton(this, Qt::UpArrow);
    Down = new TSpinButton(this, Qt::DownArrow);
    setTextMargins(0, 0, ButtonWidth, 0);
    setText("0");

    // QAbstractButton emits pressed on the press and again on each auto-repeat,
    // so a click steps once, at once, and a held button once per repeat;
    // clicked would come only on the release (and once more after a held
    // press). The focus moves into the edit first, so that the control losing
    // it finishes its exit before the step (Qt already does so for a mouse
    // click; click() from accessibility tools does not).
    const auto Press = [this](void (TSpinEdit::*Step)()) {
        setFocus(Qt::MouseFocusReason);
        (this->*Step)();
    };
    connect(Up, &QToolButton::pressed, this, [Press] { Press(&TSpinEdit::UpClick); });
    connect(Down, &QToolButton::pressed, this, [Press] { Press(&TSpinEdit::DownClick); });

    // QLineEdit reports only actual changes: writing the same text is silent.
    connect(this, &QLineEdit::textChanged, this, &TSpinEdit::Changed);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        if (Old == this && Now && Now != this && Now->window() == window())
            FocusLeft();
    });
}

void TSpinEdit::SetRules(const TEditBuffer& Box)
{
    Rules = Box;
}

TEditBuffer TSpinEdit::Holding() const
{
    TEditBuffer Box = Rules;
    Box.Type(text().toStdString());
    return Box;
}

bool TSpinEdit::ReadWholeNumber(const QString& Text, int& Number)
{
    return TEditBuffer::ReadWhole(Text.toStdString(), Number);
}

bool TSpinEdit::AcceptsCharacter(QChar Character) const
{
    const QString Point = QLocale().decimalPoint();
    return Rules.Accepts(Character.unicode(), Point.size() == 1 ? Point[0].unicode() : u'\0');
}

int TSpinEdit::Value() const
{
    return int(Holding().Number());
}

void TSpinEdit::SetValue(int NewValue)
{
    setText(QString::number(Rules.Limit(NewValue)));
}

void TSpinEdit::UpClick()
{
    TEditBuffer Box = Holding();
    Box.Step(1);
    setText(QString::fromStdString(Box.Text()));
}

void TSpinEdit::DownClick()
{
    TEditBuffer Box = Holding();
    Box.Step(-1);
    setText(QString::fromStdString(Box.Text()));
}

void TSpinEdit::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
        UpClick();
        Event->accept();
        return;
    case Qt::Key_Down:
        DownClick();
        Event->accept();
        return;
    default:
        break;
    }
    // Editing commands carry whatever text the platform gives them: a control
    // character on most, the letter itself on some.
    for (const auto Command : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                               QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (Event->matches(Command)) {
            QLineEdit::keyPressEvent(Event);
            return;
        }
    }
    const QString Typed = Event->text();
    for (const QChar Character : Typed) {
        if (!AcceptsCharacter(Character)) {
            // Consumed, so that a dropped Enter does not reach a default button.
            QApplication::beep();
            Event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TSpinEdit::resizeEvent(QResizeEvent* Event)
{
    QLineEdit::resizeEvent(Event);
    // Stacked inside the frame's right edge; the lower one takes the odd pixel.
    const int Inner = qMax(0, height() - 2);
    const int UpHeight = Inner / 2;
    const int Left = qMax(0, width() - 1 - ButtonWidth);
    Up->setGeometry(Left, 1, ButtonWidth, UpHeight);
    Down->setGeometry(Left, 1 + UpHeight, ButtonWidth, Inner - UpHeight);
}

void TSpinEdit::FocusLeft()
{
    TEditBuffer Box = Holding();
    Box.Leave();
    const QString Left = QString::fromStdString(Box.Text());
    if (Left != text())
        setText(Left);
}
