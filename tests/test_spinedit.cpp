// TSpinEdit: reading the text, the key filter, steps by keys and buttons,
// Changed, and the write-back when the focus leaves.
#include "toolkit/ExitEdit.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Makes a locale the default while it lives.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~DefaultLocale() { QLocale::setDefault(Saved); }

private:
    QLocale Saved;
};

// A window that records the keys its children leave unhandled.
class KeyWindow : public QWidget {
public:
    std::vector<int> Keys;

protected:
    void keyPressEvent(QKeyEvent* Event) override { Keys.push_back(Event->key()); }
};

// A spin edit as the control panel sets it up, with a second edit after it in
// the tab order, in a shown and active window. Every Changed of the spin edit
// is recorded with its text.
class SpinEditWindow : public ::testing::Test {
protected:
    DefaultLocale Locale{QLocale::c()};
    KeyWindow Window;
    TSpinEdit* Spin = nullptr;
    TExitEdit* Other = nullptr;
    std::vector<std::string> Events; // what happened, in order
    std::vector<QString> Errors;
    QMetaObject::Connection RecordingChanges;

    void SetUp() override
    {
        ErrorBoxStandIn = [this](const QString& Text) { Errors.push_back(Text); };
        Spin = new TSpinEdit(&Window);
        Other = new TExitEdit("-300", &Window);
        Spin->SetRules(TEditBuffer::WholeNumbers(1, 89, 5));
        Spin->setGeometry(10, 10, 49, 22);
        Other->setGeometry(70, 10, 49, 22);
        RecordingChanges = QObject::connect(Spin, &TSpinEdit::Changed, &Window, [this] {
            Events.push_back("change " + Spin->text().toStdString());
        });
        Window.resize(140, 50);
        Window.show();
        QApplication::setActiveWindow(&Window);
        Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
        Spin->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Spin->hasFocus());
    }

    void TearDown() override { ErrorBoxStandIn = nullptr; }

    // Sets the text without counting it as an event.
    void Start(const QString& Text)
    {
        Spin->setText(Text);
        Events.clear();
    }

    // Records each exit from the other edit, and whether the spin edit had
    // the focus by then.
    void RecordExits()
    {
        QObject::connect(Other, &TExitEdit::Exited, &Window, [this] {
            Events.push_back(Spin->hasFocus() ? "exit, spin focused" : "exit");
        });
    }
};

enum class Means { Key, Button };

void Step(TSpinEdit* Spin, int Direction, Means By)
{
    if (By == Means::Key)
        QTest::keyClick(Spin, Direction > 0 ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::mouseClick(Direction > 0 ? Spin->UpButton() : Spin->DownButton(), Qt::LeftButton);
}

TEST(SpinEditReading, WholeNumbersAndEverythingElse)
{
    struct Case {
        const char* Text;
        bool Whole;
        int Number;
    };
    const Case Cases[] = {
        {"20", true, 20},
        {"  -30", true, -30},
        {"+7", true, 7},
        {"0", true, 0},
        {"120", true, 120},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
        {"- 5", false, 0},
        {"1.5", false, 0},
        {"1,5", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {"20 ", false, 0},
        {"\t20", false, 0},
        {"\xd9\xa3", false, 0}, // an Arabic-Indic digit three
    };
    TSpinEdit Spin(nullptr);
    Spin.SetRules(TEditBuffer::WholeNumbers(1, 89, 1));
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        int Number = 12345;
        EXPECT_EQ(TSpinEdit::ReadWholeNumber(QString::fromUtf8(C.Text), Number), C.Whole);
        if (C.Whole) {
            EXPECT_EQ(Number, C.Number);
        }
        // Value is not limited to Min..Max; other text reads as Min.
        Spin.setText(QString::fromUtf8(C.Text));
        EXPECT_EQ(Spin.Value(), C.Whole ? C.Number : 1);
    }
}

TEST(SpinEditKeyFilter, AcceptsDigitsSignsDecimalSeparatorAndControls)
{
    const char16_t Accepted[] = {u'0', u'5', u'9', u'+', u'-', 0x08, 0x09, 0x1B, 0x01, 0x16, 0x18, 0x7F};
    const char16_t Refused[] = {u'\r', u'\n', u'a', u'Z', u'e', u' ', u'/', u':', u'*', u'=', 0x0663, 0x00A0};
    const TSpinEdit Spin(nullptr);
    for (const QLocale& Locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        DefaultLocale Default(Locale);
        const QChar Separator = Locale.decimalPoint().at(0);
        const QChar OtherSeparator = Separator == u'.' ? u',' : u'.';
        SCOPED_TRACE(Locale.name().toStdString());
        for (const char16_t C : Accepted)
            EXPECT_TRUE(Spin.AcceptsCharacter(QChar(C))) << int(C);
        for (const char16_t C : Refused)
            EXPECT_FALSE(Spin.AcceptsCharacter(QChar(C))) << int(C);
        EXPECT_TRUE(Spin.AcceptsCharacter(Separator));
        EXPECT_FALSE(Spin.AcceptsCharacter(OtherSeparator));
    }
}

TEST(SpinEditValue, SetValueAndStepsStayWithinTheLimits)
{
    struct Case {
        int Min, Max;
        const char* Text;
        void (TSpinEdit::*Action)();
        const char* Expected;
    };
    const Case Cases[] = {
        {1, 89, "20", &TSpinEdit::UpClick, "25"},
        {1, 89, "20", &TSpinEdit::DownClick, "15"},
        {1, 89, "86", &TSpinEdit::UpClick, "89"},
        {1, 89, "3", &TSpinEdit::DownClick, "1"},
        {1, 89, "-30", &TSpinEdit::UpClick, "1"},
        {1, 89, "abc", &TSpinEdit::UpClick, "6"},
        // Equal limits mean no limits; the sum still does not wrap around.
        {0, 0, "500", &TSpinEdit::UpClick, "505"},
        {0, 0, "-500", &TSpinEdit::DownClick, "-505"},
        {0, 0, "2147483646", &TSpinEdit::UpClick, "2147483647"},
        {0, 0, "-2147483646", &TSpinEdit::DownClick, "-2147483648"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Text) + " -> " + C.Expected);
        TSpinEdit Spin(nullptr);
        Spin.SetRules(TEditBuffer::WholeNumbers(C.Min, C.Max, 5));
        Spin.setText(C.Text);
        (Spin.*C.Action)();
        EXPECT_EQ(Spin.text().toStdString(), C.Expected);
    }

    TSpinEdit Spin(nullptr);
    Spin.SetRules(TEditBuffer::WholeNumbers(1, 89, 1));
    for (const auto& [Value, Text] : {std::pair{50, "50"}, {120, "89"}, {0, "1"}, {-7, "1"}, {89, "89"}}) {
        Spin.SetValue(Value);
        EXPECT_EQ(Spin.text().toStdString(), Text) << Value;
    }
}

TEST_F(SpinEditWindow, TypingKeepsNumberCharactersOnly)
{
    for (const QLocale& Locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        DefaultLocale Default(Locale);
        const QString Separator = Locale.decimalPoint();
        Start("");
        QTest::keyClicks(Spin, "a-1x2" + Separator + "5 e");
        QTest::keyClick(Spin, Qt::Key_Return);
        QTest::keyClick(Spin, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(Spin->text(), "-12" + Separator + "5");
        // Each kept character fires once; dropped ones fire nothing.
        EXPECT_EQ(Events.size(), 5u);
    }
    // Dropped keys are consumed, so a dialog's default button does not see
    // Enter; keys the edit does not use still reach the window.
    QTest::keyClick(Spin, Qt::Key_Escape);
    EXPECT_EQ(Window.Keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(SpinEditWindow, EditingKeysWorkAndChangedFollowsEachChange)
{
    Start("");
    QTest::keyClicks(Spin, "123");
    QTest::keyClick(Spin, Qt::Key_Home);
    QTest::keyClick(Spin, Qt::Key_Delete);
    QTest::keyClick(Spin, Qt::Key_End);
    QTest::keyClick(Spin, Qt::Key_Left);
    QTest::keyClick(Spin, Qt::Key_Backspace);
    EXPECT_EQ(Spin->text(), "3");
    EXPECT_EQ(Events, (std::vector<std::string>{"change 1", "change 12", "change 123", "change 23", "change 3"}));

    // Writing the text that is already there is no change.
    Events.clear();
    Spin->setText("3");
    Spin->SetValue(3);
    EXPECT_TRUE(Events.empty());
}

TEST_F(SpinEditWindow, CutAndPasteAreNotFiltered)
{
    Start("42");
    QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Spin->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "42");

    QApplication::clipboard()->setText("x7y");
    QTest::keyClick(Spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Spin->text(), "x7y");
    EXPECT_EQ(Spin->Value(), 1);
    EXPECT_EQ(Events, (std::vector<std::string>{"change ", "change x7y"}));
}

// Every step, by arrow key and by one click on a spin button, steps once from
// the value as it reads and is limited to Min..Max.
TEST_F(SpinEditWindow, StepsByKeysAndButtons)
{
    struct Case {
        const char* Text;
        int Direction;
        const char* Expected;
    };
    const Case Cases[] = {
        {"20", +1, "25"},
        {"20", -1, "15"},
        {"85", +1, "89"},
        {"89", +1, "89"},
        {"4", -1, "1"},
        {"1", -1, "1"},
        {"120", +1, "89"},
        {"120", -1, "89"},
        {"0", +1, "5"},
        {"", +1, "6"},
        {"  +20", +1, "25"},
    };
    for (const Means By : {Means::Key, Means::Button}) {
        for (const Case& C : Cases) {
            SCOPED_TRACE(std::string(By == Means::Key ? "key " : "button ") + "'" + C.Text + "' " +
                         (C.Direction > 0 ? "up" : "down"));
            Start(C.Text);
            Step(Spin, C.Direction, By);
            EXPECT_EQ(Spin->text().toStdString(), C.Expected);
            const bool Changed = std::string(C.Text) != C.Expected;
            EXPECT_EQ(Events, Changed ? std::vector<std::string>{std::string("change ") + C.Expected}
                                      : std::vector<std::string>{});
            EXPECT_TRUE(Spin->hasFocus());
        }
    }
}

TEST_F(SpinEditWindow, HeldButtonRepeatsUntilReleased)
{
    Spin->SetRules(TEditBuffer::WholeNumbers(0, 1000, 1));
    Start("0");
    QTest::mousePress(Spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Spin->text(), "1");
    QTest::qWait(750); // past the first repeat
    const int Held = Spin->Value();
    EXPECT_GE(Held, 2);
    QTest::mouseRelease(Spin->UpButton(), Qt::LeftButton);
    QTest::qWait(250);
    EXPECT_EQ(Spin->Value(), Held); // the release itself is no step
    EXPECT_EQ(Events.size(), size_t(Held));
}

TEST_F(SpinEditWindow, LeavingWritesBackTheNearerLimit)
{
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case Cases[] = {
        {"120", "89"}, {"0", "1"},   {"-30", "1"},    {"  120", "89"}, {"50", "50"},
        {"89", "89"},  {"", ""},     {"abc", "abc"},  {"1.5", "1.5"},  {"2147483648", "2147483648"},
    };
    for (const bool ByTab : {true, false}) {
        for (const Case& C : Cases) {
            SCOPED_TRACE(std::string(ByTab ? "tab " : "setFocus ") + "'" + C.Text + "'");
            Spin->setFocus(Qt::OtherFocusReason);
            Start(C.Text);
            if (ByTab)
                QTest::keyClick(Spin, Qt::Key_Tab);
            else
                Other->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(Other->hasFocus());
            EXPECT_EQ(Spin->text().toStdString(), C.Expected);
            const bool Changed = std::string(C.Text) != C.Expected;
            EXPECT_EQ(Events, Changed ? std::vector<std::string>{std::string("change ") + C.Expected}
                                      : std::vector<std::string>{});
        }
    }
}

TEST_F(SpinEditWindow, WindowLosingActivationWritesNothing)
{
    Start("120");
    QWidget Second;
    auto* SecondEdit = new QLineEdit(&Second);
    Second.show();
    QApplication::setActiveWindow(&Second);
    Second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Second));
    SecondEdit->setFocus();
    ASSERT_FALSE(Spin->hasFocus());
    EXPECT_EQ(Spin->text(), "120");
    EXPECT_TRUE(Events.empty());
}

TEST_F(SpinEditWindow, ButtonPressMovesTheFocusBeforeStepping)
{
    RecordExits();
    for (QToolButton* Button : {Spin->UpButton(), Spin->DownButton()}) {
        Other->setFocus(Qt::TabFocusReason);
        Start("20");
        QTest::mouseClick(Button, Qt::LeftButton);
        EXPECT_TRUE(Spin->hasFocus());
        EXPECT_EQ(Events, (std::vector<std::string>{"exit, spin focused",
                                                    Button == Spin->UpButton() ? "change 25" : "change 15"}));
    }
}

// An error box shown by a handler during a press takes the mouse release. The
// button must not step again while the box is open (stacking boxes), nor stay
// down and go on stepping by itself afterwards. The handlers' slots report
// what they raise through RunCommand, as the control panel's do.
TEST_F(SpinEditWindow, ErrorBoxDuringPressDoesNotLeaveTheButtonRepeating)
{
    // Stands for the error box: a window of its own that gets the release. It
    // is not shown, as on the offscreen platform showing a window activates it.
    QWidget Box;
    Box.resize(40, 20);
    Box.winId();
    // The user reads the box with the mouse button still held (the box's own
    // event loop runs meanwhile), then lets go over the box.
    ErrorBoxStandIn = [&](const QString& Text) {
        Errors.push_back(Text);
        QTest::qWait(500);
        QTest::mouseRelease(&Box, Qt::LeftButton);
    };
    QObject::disconnect(RecordingChanges);
    struct Case {
        const char* Thrower;
        const char* Expected; // after the press
    };
    for (const Case C : {Case{"exit", "20"}, Case{"change", "25"}}) {
        SCOPED_TRACE(C.Thrower);
        Other->setFocus(Qt::TabFocusReason);
        Start("20");
        Errors.clear();
        const bool ExitThrows = std::string(C.Thrower) == "exit";
        const QMetaObject::Connection Exit =
            QObject::connect(Other, &TExitEdit::Exited, &Window, [ExitThrows] {
                RunCommand([ExitThrows] {
                    if (ExitThrows)
                        throw std::runtime_error("Bad number");
                });
            });
        const QMetaObject::Connection Change =
            QObject::connect(Spin, &TSpinEdit::Changed, &Window, [this, ExitThrows] {
                RunCommand([this, ExitThrows] {
                    Events.push_back("change " + Spin->text().toStdString());
                    if (!ExitThrows)
                        throw std::runtime_error("Bad view");
                });
            });
        QTest::mousePress(Spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(Errors, std::vector<QString>{ExitThrows ? "Bad number." : "Bad view."});
        EXPECT_FALSE(Spin->UpButton()->isDown());
        QTest::qWait(600); // past when a repeat would come
        EXPECT_EQ(Spin->text().toStdString(), C.Expected);
        EXPECT_TRUE(Spin->hasFocus());

        // The next click steps as usual.
        QObject::disconnect(Exit);
        QObject::disconnect(Change);
        QTest::mouseClick(Spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(Spin->Value(), std::stoi(C.Expected) + 5);
    }
}

// A click() without the mouse, as accessibility tools press a button, also
// takes the focus first and steps once.
TEST_F(SpinEditWindow, ProgrammaticClickStepsOnce)
{
    RecordExits();
    Other->setFocus(Qt::TabFocusReason);
    Start("20");
    Spin->UpButton()->click();
    Spin->DownButton()->click();
    Spin->DownButton()->click();
    EXPECT_EQ(Events,
              (std::vector<std::string>{"exit, spin focused", "change 25", "change 20", "change 15"}));
    EXPECT_FALSE(Spin->UpButton()->isDown());
    EXPECT_FALSE(Spin->DownButton()->isDown());
}

TEST_F(SpinEditWindow, ButtonsStayStackedInTheRightEdge)
{
    for (const QSize Size : {QSize(49, 22), QSize(120, 31), QSize(60, 17)}) {
        SCOPED_TRACE(std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
        Spin->resize(Size);
        const QRect Up = Spin->UpButton()->geometry();
        const QRect Down = Spin->DownButton()->geometry();
        EXPECT_TRUE(Spin->rect().contains(Up));
        EXPECT_TRUE(Spin->rect().contains(Down));
        EXPECT_GE(Up.right(), Size.width() - 3);
        EXPECT_EQ(Down.left(), Up.left());
        EXPECT_EQ(Down.top(), Up.bottom() + 1);
        EXPECT_GE(Up.height() + Down.height(), Size.height() - 2);
        EXPECT_LE(std::abs(Up.height() - Down.height()), 1);
        // Typed text stops short of the buttons.
        EXPECT_GE(Spin->textMargins().right(), Up.width());
    }
}

} // namespace
