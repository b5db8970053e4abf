// A whole-number edit with up and down spin buttons.
//
// Its reading, steps, limits, key filter and the write-back when the focus
// leaves are those of a box of whole numbers (model/EditBuffer.h): Value is
// the text read as a whole number, and Min..Max limits only the steps and
// the write-back. Changed is emitted on every actual change of the text.
#pragma once

#include "model/EditBuffer.h"

#include <QLineEdit>

class QToolButton;

class TSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* Parent);

    // The rules of a box of whole numbers (0 to 100 by 1 until set); the
    // text stays.
    void SetRules(const TEditBuffer& Box);

    // The text read as a whole number (leading blanks and a sign allowed);
    // any other text reads as the box's Min.
    int Value() const;
    // Writes the value, limited to the box's Min..Max, as text.
    void SetValue(int NewValue);

    void UpClick();
    void DownClick();

    // Reads Text as a whole number: optional leading blanks, an optional sign,
    // decimal digits, within the 32-bit range. False for any other text.
    static bool ReadWholeNumber(const QString& Text, int& Number);

    // Whether a typed character passes the key filter, with the locale's
    // decimal point.
    bool AcceptsCharacter(QChar Character) const;

    QToolButton* UpButton() const { return Up; }
    QToolButton* DownButton() const { return Down; }

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The box holding the text shown, for one of its operations.
    TEditBuffer Holding() const;
    void FocusLeft();
    TEditBuffer Rules = TEditBuffer::WholeNumbers(0, 100, 1);
    QToolButton* Up;
    QToolButton* Down;
};
