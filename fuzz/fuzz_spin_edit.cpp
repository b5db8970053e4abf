// Fuzz target: the angle box's reading of its text (TSpinEdit::ReadWholeNumber
// and Value) and its key filter (AcceptsCharacter and the key handler).
//
// The input is a locale choice and then UTF-16 code units. ReadWholeNumber
// must agree with a reading of its own here; every unit is then typed into
// a real angle box, one key each, and the box must hold exactly the accepted
// printable characters typed so far.
#include "FuzzWidgets.h"

#include "toolkit/SpinEdit.h"

#include <QKeyEvent>
#include <QLocale>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Optional leading spaces, an optional sign, then decimal digits only, the
// value within the 32-bit range.
bool ReadReference(const std::u16string& Text, int& Number)
{
    std::size_t I = Text.find_first_not_of(u' ');
    if (I == std::u16string::npos)
        return false;
    bool Negative = false;
    if (Text[I] == u'+' || Text[I] == u'-')
        Negative = Text[I++] == u'-';
    const std::u16string Digits = Text.substr(I);
    if (Digits.empty())
        return false;
    for (const char16_t C : Digits)
        if (C < u'0' || C > u'9')
            return false;
    const std::size_t Significant = Digits.find_first_not_of(u'0');
    if (Significant == std::u16string::npos) {
        Number = 0;
        return true;
    }
    if (Digits.size() - Significant > 10)
        return false;
    long long Value = 0;
    for (std::size_t K = Significant; K < Digits.size(); ++K)
        Value = Value * 10 + (Digits[K] - u'0');
    if (Negative)
        Value = -Value;
    if (Value < INT_MIN || Value > INT_MAX)
        return false;
    Number = int(Value);
    return true;
}

// Digits, signs and the locale's decimal separator, and the control
// characters other than Enter's.
bool AcceptedReference(char16_t C)
{
    if (C == u'\r' || C == u'\n')
        return false;
    if (C < 0x20 || C == 0x7F)
        return true;
    if ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-')
        return true;
    const QString Point = QLocale().decimalPoint();
    return Point.size() == 1 && Point.at(0).unicode() == C;
}

const QLocale Locales[] = {
    QLocale::c(),
    QLocale(QLocale::German, QLocale::Germany),     // ','
    QLocale(QLocale::Arabic, QLocale::Egypt),       // U+066B
    QLocale(QLocale::Persian, QLocale::Iran),       // U+066B
    QLocale(QLocale::English, QLocale::UnitedStates),
};

std::string Units(const std::u16string& Text)
{
    std::string Out;
    for (const char16_t C : Text) {
        char Unit[8];
        std::snprintf(Unit, sizeof Unit, "%04x ", unsigned(C));
        Out += Unit;
    }
    return Out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartOffscreenApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 1)
        return 0;
    QLocale::setDefault(Locales[Data[0] % std::size(Locales)]);
    std::u16string Text;
    for (std::size_t K = 1; K + 1 < Size; K += 2)
        Text.push_back(char16_t(Data[K] | Data[K + 1] << 8));
    if (Text.size() > 2000)
        return 0;
    // As the units are: fromStdU16String would take a leading U+FEFF or
    // U+FFFE for a byte-order mark.
    const QString QText(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size()));
    const std::string Case = "text " + Units(Text);

    // A box of its own for every input, set up as the control panel's are:
    // nothing carries over from one input to the next.
    TSpinEdit Spin(nullptr);
    TSpinEdit* const Box = &Spin;
    Box->SetRules(TEditBuffer::WholeNumbers(1, 89, 5));

    // Reading the text.
    int Want = 0, Got = 12345;
    const bool Whole = ReadReference(Text, Want);
    Check(TSpinEdit::ReadWholeNumber(QText, Got) == Whole, Case + ": whole number or not");
    if (Whole)
        Check(Got == Want, Case + ": read " + std::to_string(Got) + ", want " + std::to_string(Want));
    Box->setText(QText);
    int Shown = 0;
    const bool ShownWhole = ReadReference(Box->text().toStdU16String(), Shown);
    Check(Box->Value() == (ShownWhole ? Shown : 1), Case + ": Value");

    // Typing the same units, one key each, into the emptied box.
    Box->setText(QString());
    QString Typed;
    for (const char16_t C : Text) {
        const QChar Character(C);
        const bool Accepted = Box->AcceptsCharacter(Character);
        Check(Accepted == AcceptedReference(C), Case + ": the key filter on " + Units({C}));
        const Qt::Key Code = C == u'\r' ? Qt::Key_Return : C == u'\n' ? Qt::Key_Enter
                             : C >= u'0' && C <= u'9' ? Qt::Key(Qt::Key_0 + (C - u'0'))
                                                      : Qt::Key_unknown;
        QKeyEvent Press(QEvent::KeyPress, Code, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Box, &Press);
        // Accepted printable characters go in; refused ones are consumed and
        // leave the text alone.
        if (Accepted && Character.isPrint())
            Typed += Character;
        if (!Accepted)
            Check(Press.isAccepted(), Case + ": a refused key was passed on");
        Check(Box->text() == Typed, Case + ": the box holds '" + Box->text().toStdString() +
                                        "' after " + Units({C}));
    }
    int Number;
    for (const QChar Character : Box->text())
        Check(Box->AcceptsCharacter(Character), Case + ": a refused character in the box");
    Check(Box->Value() == (TSpinEdit::ReadWholeNumber(Box->text(), Number) ? Number : 1),
          Case + ": Value of the typed text");
    return 0;
}
