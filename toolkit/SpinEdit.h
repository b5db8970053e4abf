// A whole-number edit with up and down spin buttons.
//
// Value is the text read as a whole number; MinValue..MaxValue limits only
// the steps and the write-back when the focus leaves. Changed is emitted on
// every actual change of the text.
#pragma once

#include "model/WholeNumberBox.h"

#include <QLineEdit>

class QToolButton;

class TSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* Parent);

    int MinValue = 0;
    int MaxValue = 100;
    int Increment = 1;

    // The text read as a whole number (leading blanks and a sign allowed);
    // any other text reads as MinValue.
    int Value() const;
    // Writes the value, limited to MinValue..MaxValue, as text.
    void SetValue(int NewValue);

    void UpClick();
    void DownClick();

    // Reads Text as a whole number: optional leading blanks, an optional sign,
    // decimal digits, within the 32-bit range. False for any other text.
    static bool ReadWholeNumber(const QString& Text, int& Number);

    // Whether a typed character passes the key filter.
    static bool AcceptsCharacter(QChar Character);

    QToolButton* UpButton() const { return Up; }
    QToolButton* DownButton() const { return Down; }

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TWholeNumberRules Rules() const;
    void FocusLeft();
    QToolButton* Up;
    QToolButton* Down;
};
