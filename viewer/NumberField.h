// A field for one real number of the patch. A typed text is read when Enter
// is pressed or the field is left, through the same strict conversion as the
// world-window fields; Up and Down and the wheel step the value
// (SteppedCoordinate).
#pragma once

#include <QLineEdit>

class TNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberField(QWidget* Parent = nullptr);

    // Shows the value: the shortest text that reads back to the same bits,
    // from its start, with the whole text in the tool tip.
    void Show(double Value);
    // Shows the value held again, whatever was typed.
    void ShowAgain();
    double Shown() const { return Value; }

signals:
    // A new value typed in, or stepped to; Continuing when it comes from a
    // held key, continuing the steps before it.
    void Edited(double NewValue, bool Continuing);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    // The text as typed, read; on a bad text the error is reported, the
    // field shows its value again and false is returned.
    bool Read(double& Typed);
    void Accept();
    void StepBy(int Steps, bool Continuing);
    double Value = 0;
    // A held Up or Down: its repeats continue the steps of its first press.
    // The window system may mark a repeat as such, send no release between
    // repeats, or send a release and a press at the same moment; each of
    // them is a repeat.
    bool Continues(const QKeyEvent* Press) const;
    int HeldKey = 0;
    int ReleasedKey = 0;
    unsigned long long ReleasedAt = 0;
};

// The shortest text that reads back to the same 64-bit real.
QString NumberText(double Value);
