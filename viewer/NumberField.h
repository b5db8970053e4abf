// A field for one real number of the patch. A typed text is read when Enter
// is pressed or the field is left, through the same strict conversion as the
// world-window fields; Up and Down and the wheel step the value
// (SteppedCoordinate). A held Up or Down continues the steps of its first
// press (toolkit/HeldKey.h), even when the focus left the field and came
// back during the hold.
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
    void wheelEvent(QWheelEvent* Event) override;

private:
    // The text as typed, read; on a bad text the error is reported, the
    // field shows its value again and false is returned.
    bool Read(double& Typed);
    void Accept();
    void StepBy(int Steps, bool Continuing);
    double Value = 0;
};

// The shortest text that reads back to the same 64-bit real.
QString NumberText(double Value);
