// The control panel under long random sequences of keys and clicks, as a
// person at the keyboard might give them: whatever is typed into the three
// world-window fields and the two angle boxes, and whatever is clicked, the
// program reports one of its four errors at most and goes on. The sequences
// come from fixed seeds, so every run types the same.
#include "ProgramFixture.h"
#include "toolkit/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace {

// Qt's note for a key that no control took (an arrow key in a plain edit,
// Escape, ...): expected here by the thousand, and nothing to report.
QtMessageHandler PreviousHandler = nullptr;
void QuietAboutUnusedKeys(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Text.contains("Keyboard event not accepted") || !PreviousHandler)
        return;
    PreviousHandler(Type, Context, Text);
}

// Counts the paint events of a widget: the view's image is repainted at the
// end of every drawing.
class PaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(Object, Event);
    }
};

// Whether an error message's quote names Field: the text in full, or a long
// text cut short, its beginning and its end with an ellipsis between them.
bool Names(const QString& Quoted, const QString& Field)
{
    if (Quoted == Field)
        return true;
    const qsizetype Cut = Quoted.indexOf(QChar(0x2026));
    if (Cut <= 0 || Cut + 1 == Quoted.size())
        return false;
    const QString Beginning = Quoted.left(Cut);
    const QString End = Quoted.mid(Cut + 1);
    return Beginning.size() + End.size() < Field.size() && Field.startsWith(Beginning) &&
           Field.endsWith(End);
}

struct TKey {
    Qt::Key Code;
    QString Text;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// A control key typed with Ctrl, with the text a keyboard gives it.
TKey CtrlKey(Qt::Key Letter, Qt::KeyboardModifiers Extra = Qt::NoModifier)
{
    return {Letter, QString(QChar(char16_t(Letter - Qt::Key_A + 1))), Qt::ControlModifier | Extra};
}

TKey Character(const QString& Text)
{
    const char16_t Code = Text.at(0).unicode();
    const Qt::Key Key = Text.size() == 1 && Code < 0x80 ? QTest::asciiToKey(char(Code)) : Qt::Key_unknown;
    return {Key, Text};
}

// What a person types: mostly what numbers are made of, and now and then
// anything else a keyboard gives.
std::vector<TKey> KeyPool()
{
    std::vector<TKey> Keys;
    for (int Repeat = 0; Repeat < 4; ++Repeat)
        for (const char* C : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
            Keys.push_back(Character(C));
    for (int Repeat = 0; Repeat < 2; ++Repeat)
        for (const char* C : {"+", "-", ".", "e", "E", " "})
            Keys.push_back(Character(C));
    for (const char* C : {",", "x", "a", "Z", "/", "*", "'", "%"})
        Keys.push_back(Character(C));
    // An Arabic-Indic digit, a no-break space, a letter with an accent, and a
    // digit beyond the 16-bit range (one key, two UTF-16 units).
    for (const char32_t C : {U'\u0663', U'\u00A0', U'\u00E9', U'\U0001D7D9'})
        Keys.push_back(Character(QString::fromUcs4(&C, 1)));
    for (const Qt::Key Key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right,
                              Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape})
        Keys.push_back({Key, QString()});
    Keys.push_back({Qt::Key_Backspace, QString(QChar(8))});
    Keys.push_back({Qt::Key_Return, "\r"});
    Keys.push_back({Qt::Key_Enter, "\r", Qt::KeypadModifier});
    Keys.push_back({Qt::Key_Left, QString(), Qt::ShiftModifier});
    Keys.push_back({Qt::Key_Home, QString(), Qt::ShiftModifier});
    Keys.push_back(CtrlKey(Qt::Key_A)); // select all
    Keys.push_back(CtrlKey(Qt::Key_Z)); // undo
    Keys.push_back(CtrlKey(Qt::Key_Z, Qt::ShiftModifier)); // redo
    Keys.push_back(CtrlKey(Qt::Key_Y));
    Keys.push_back(CtrlKey(Qt::Key_X)); // cut
    Keys.push_back(CtrlKey(Qt::Key_C)); // copy
    Keys.push_back(CtrlKey(Qt::Key_K));
    Keys.push_back(CtrlKey(Qt::Key_H));
    return Keys;
}

// Numbers and near-numbers typed in one go: the angles with rules of their
// own, the ends of the 32-bit range, and the edges of the 64-bit reals.
const char* const Tokens[] = {
    "-300", "300", "0", "-0", "5", "1", "89", "90", "180", "270", "360", "-90", "-180",
    "2147483647", "2147483648", "-2147483648", "99999999999", "1e308", "-1e308",
    "1.7976931348623157e308", "1.7976931348623159e308", "4.9406564584124654e-324", "1e-400",
    "1e400", "1e4932", "1e-4951", "-1e-310", ".", "e", "1e", ".5", "2.5e2", "5.", " 1 ", "1e15",
    "1e-7", "-5e-5",
};

class TypingTest : public ::testing::TestWithParam<unsigned>, protected TProgram {
protected:
    // Exit would end the process, so here it is taken off the button, and a
    // click on it only counts as a failure.
    const bool ExitTakenOff =
        QObject::disconnect(ExitButton, &QPushButton::clicked, &Viewer->Commands(), &TCommands::Exit);

    TypingTest()
    {
        QObject::connect(ExitButton, &QPushButton::clicked, Panel,
                         [] { ADD_FAILURE() << "Exit was clicked"; });
        Panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Panel));
        PreviousHandler = qInstallMessageHandler(QuietAboutUnusedKeys);
    }

    ~TypingTest() override
    {
        qInstallMessageHandler(PreviousHandler);
    }

    // Every error reported since the last check is one of the four, and a
    // number-conversion error names the text of one of the three fields (a
    // long one cut short in the middle).
    void CheckNewErrors(std::size_t& Checked, const std::string& Step)
    {
        static const QRegularExpression NotANumber("^'(.*)' is not a valid number\\.$",
                                                   QRegularExpression::DotMatchesEverythingOption);
        for (; Checked < Errors.size(); ++Checked) {
            const QString& Text = Errors[Checked];
            if (Text == "Floating point division by zero." ||
                Text == "Invalid floating point operation." || Text == "Floating point overflow.")
                continue;
            const QRegularExpressionMatch Match = NotANumber.match(Text);
            const QString Named = Match.captured(1);
            const bool Field = Match.hasMatch() &&
                               (Names(Named, LeftField->text()) || Names(Named, RightField->text()) ||
                                Names(Named, BottomField->text()));
            EXPECT_TRUE(Field) << "after " << Step << ": unexpected error '" << Text.toStdString()
                               << "'";
        }
    }

    // What was typed into an angle box passed its key filter; nothing here
    // pastes, and the box writes only whole numbers itself.
    void CheckAngleBoxes(const std::string& Step)
    {
        for (const TSpinEdit* Spin : {HorizontalAngleBox, VerticalAngleBox})
            for (const QChar Character : Spin->text())
                EXPECT_TRUE(Spin->AcceptsCharacter(Character))
                    << "after " << Step << ": the angle box holds '" << Spin->text().toStdString()
                    << "'";
    }

    void Press(const TKey& Key)
    {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        QTest::sendKeyEvent(QTest::Click, Focus, Key.Code, Key.Text, Key.Modifiers);
    }

    static bool Pastes(const TKey& Key)
    {
        QKeyEvent Event(QEvent::KeyPress, Key.Code, Key.Modifiers, Key.Text);
        return Event.matches(QKeySequence::Paste);
    }
};

TEST_P(TypingTest, RandomKeysAndClicksReportOnlyTheFourErrors)
{
    ASSERT_TRUE(ExitTakenOff);
    std::mt19937 Random(GetParam());
    auto Pick = [&Random](std::size_t Count) {
        return std::uniform_int_distribution<std::size_t>(0, Count - 1)(Random);
    };
    const std::vector<TKey> Keys = KeyPool();
    for (const TKey& Key : Keys)
        ASSERT_FALSE(Pastes(Key)) << Key.Text.toStdString();
    QWidget* const Fields[] = {LeftField, RightField, BottomField, TopField, HorizontalAngleBox, VerticalAngleBox};
    const TSpinEdit* const Boxes[] = {HorizontalAngleBox, VerticalAngleBox};

    PaintCounter Drawings;
    View->Image()->installEventFilter(&Drawings);
    std::size_t Checked = 0;
    std::map<std::string, int> Done;
    constexpr int Steps = 6000;
    for (int Step = 0; Step < Steps; ++Step) {
        std::string What;
        const bool OnExitButton = QApplication::focusWidget() == ExitButton;
        const std::size_t Choice = Pick(100);
        if (Choice < 40 && !OnExitButton) {
            const TKey& Key = Keys[Pick(Keys.size())];
            What = "key '" + Key.Text.toStdString() + "' (" + std::to_string(Key.Code) + ")";
            Press(Key);
        } else if (Choice < 55 && !OnExitButton) {
            const char* Token = Tokens[Pick(std::size(Tokens))];
            What = std::string("typing '") + Token + "'";
            if (Pick(2))
                Press(CtrlKey(Qt::Key_A));
            for (const QChar Typed : QString(Token))
                Press(Character(Typed));
        } else if (Choice < 65 || OnExitButton) {
            const bool Back = Pick(2);
            What = Back ? "Shift+Tab" : "Tab";
            Press({Back ? Qt::Key_Backtab : Qt::Key_Tab, QString(), Back ? Qt::ShiftModifier : Qt::NoModifier});
        } else if (Choice < 77) {
            QWidget* Field = Fields[Pick(std::size(Fields))];
            const QPoint At(1 + int(Pick(Field->width() - 2)), 1 + int(Pick(Field->height() - 2)));
            What = "click on " + Field->property("text").toString().toStdString();
            if (Pick(5) == 0)
                QTest::mouseDClick(Field, Qt::LeftButton, {}, At);
            else
                QTest::mouseClick(Field, Qt::LeftButton, Pick(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier, At);
        } else if (Choice < 87) {
            What = "Start";
            QTest::mouseClick(StartButton, Qt::LeftButton);
        } else {
            const TSpinEdit* Box = Boxes[Pick(2)];
            const bool Up = Pick(2);
            What = Up ? "up button" : "down button";
            QTest::mouseClick(Up ? Box->UpButton() : Box->DownButton(), Qt::LeftButton);
        }
        ++Done[What.substr(0, What.find(' '))];
        const std::string Trace = "step " + std::to_string(Step) + ", " + What;
        CheckNewErrors(Checked, Trace);
        CheckAngleBoxes(Trace);
        ASSERT_EQ(QSize(Raster().Width(), Raster().Height()), QSize(500, 505)) << Trace;
        if (HasFailure())
            return;
    }
    std::map<QString, int> Kinds;
    for (const QString& Text : Errors)
        ++Kinds[Text.endsWith("is not a valid number.") ? "not a number" : Text.chopped(1)];
    std::cout << "seed " << GetParam() << ":";
    for (const auto& [Kind, Count] : Done)
        std::cout << " " << Kind << " " << Count;
    std::cout << "; reported:";
    for (const auto& [Kind, Count] : Kinds)
        std::cout << " " << Kind.toStdString() << " " << Count << ",";
    std::cout << " pictures drawn " << Drawings.Count << std::endl;

    // And the program goes on: the start-up settings draw the start-up picture.
    LeftField->setText("-300");
    RightField->setText("300");
    BottomField->setText("-300");
    HorizontalAngleBox->SetValue(20);
    VerticalAngleBox->SetValue(30);
    Errors.clear();
    QTest::mouseClick(StartButton, Qt::LeftButton);
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors.front().toStdString());
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    // ... and the view window shows it.
    EXPECT_TRUE(Shown() == ImageOf(Raster()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, TypingTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
