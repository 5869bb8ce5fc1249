// What a person types into a numeric and how a knob turns: a number typed beyond the
// numeric's range is held to the nearer limit when it is entered (never cut to the digits
// that fit), and a knob steps through its items by a drag, the wheel, the arrow keys and a
// screen reader's value, one commit each, reading as the label of its step.
#include "ui_fixture.h"
#include "support/tab_order.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDial>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

int Count(const std::vector<Received>& r, int control, int event) {
    return int(std::count_if(r.begin(), r.end(),
                             [&](const Received& e) { return e.control == control && e.event == event; }));
}

// The panel's window active and the control's widget holding the focus, as after a click.
QWidget* Focus(int panel, int control) {
    return tabtest::FocusAsAfterAClick(panel, control);
}

// The point of a dial that stands for a step: the dial's angle runs from 240 degrees (its
// first step) clockwise to -60 degrees (its last).
QPoint PointOfStep(const QDial* d, int step) {
    const double span = d->maximum() - d->minimum();
    const double a = 4 * M_PI / 3 - (step - d->minimum()) * (5 * M_PI / 3) / (span > 0 ? span : 1);
    const double r = 0.35 * std::min(d->width(), d->height());
    return QPoint(int(std::lround(d->width() / 2.0 + r * std::cos(a))),
                  int(std::lround(d->height() / 2.0 - r * std::sin(a))));
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Wheel(QWidget* w, int notches) {
    const QPoint at(w->width() / 2, w->height() / 2);
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Typed, then entered with Enter or by taking the focus elsewhere: the committed value.
TEST_F(UiTest, ATypedValueBeyondTheRangeIsHeldToTheNearerLimit) {
    const int typed = load(4), every = load(1);
    DisplayPanel(typed);
    DisplayPanel(every);
    uitest::ProcessEvents();
    struct Case {
        int panel, control;
        const char* text;
        bool enter;  // false: the focus moves to another control
        double committed;
    };
    const Case cases[] = {
        // A trigger level of +-4000 mV.
        {typed, 2, "5000", true, 4000},
        {typed, 2, "-4500", true, -4000},
        {typed, 2, "45000", false, 4000},
        {typed, 2, "100", true, 100},
        // A position of 0 to 10 divisions.
        {typed, 3, "12", true, 10},
        {typed, 3, "60", false, 10},
        {typed, 3, "-3", true, 0},
        {typed, 3, "7.5", false, 7.5},
        // Whole numbers of -200 to 200.
        {every, 5, "250", true, 200},
        {every, 5, "-1000", false, -200},
        {every, 5, "17", true, 17},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.text) + (c.enter ? " Enter" : " focus out");
        SetCtrlVal(c.panel, c.control, 1);
        uitest::ProcessEvents();
        QWidget* w = Focus(c.panel, c.control);
        ASSERT_NE(w, nullptr);
        auto* box = qobject_cast<QAbstractSpinBox*>(w);
        ASSERT_NE(box, nullptr);
        box->selectAll();
        takeReceived();
        QTest::keyClicks(w, QString::fromLatin1(c.text));
        if (c.enter) QTest::keyClick(w, Qt::Key_Return);
        // Either way the focus then leaves the box: the entry is committed once, not twice.
        Focus(c.panel == typed ? typed : every, c.panel == typed ? 6 : 2);
        uitest::ProcessEvents();
        const auto r = takeReceived();
        EXPECT_EQ(Count(r, c.control, EVENT_COMMIT), 1) << what;
        EXPECT_DOUBLE_EQ(uitest::Value(c.panel, c.control), c.committed) << what;
        EXPECT_DOUBLE_EQ(box->property("value").toDouble(), c.committed) << what << ": the box shows it";
    }
}

// Typing takes a number beyond the range, but nothing that is not a number: the text stays
// as it was typed, and when it is entered it is refused with a word, nothing entered, the
// box showing its value again (never the digits left once the letter is dropped).
TEST_F(UiTest, ANumericTakesNoTextThatIsNotANumber) {
    const int p = load(4);
    DisplayPanel(p);
    SetCtrlVal(p, 3, 2.5);
    uitest::ProcessEvents();
    QWidget* w = Focus(p, 3);
    ASSERT_NE(w, nullptr);
    auto* box = qobject_cast<QAbstractSpinBox*>(w);
    box->selectAll();
    takeReceived();
    uitest::ClearPopupLog();
    QTest::keyClicks(w, "1x2.345");
    EXPECT_EQ(w->findChild<QLineEdit*>()->text().toStdString(), "1x2.345");
    uitest::AnswerNextPopup(1);
    QTest::keyClick(w, Qt::Key_Return);
    uitest::ProcessEvents();
    EXPECT_EQ(Count(takeReceived(), 3, EVENT_COMMIT), 0);
    EXPECT_DOUBLE_EQ(uitest::Value(p, 3), 2.5);
    EXPECT_EQ(w->findChild<QLineEdit*>()->text().toDouble(), 2.5);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, "ERROR !");
}

// The knob beside its list: each way of turning it gives one commit and the next step; the
// knob reads as the label its list gives that step.
TEST_F(UiTest, AKnobTurnsStepByStepAndReadsAsItsStepsLabel) {
    const int p = load(4);
    DisplayPanel(p);
    uitest::ProcessEvents();
    auto* dial = qobject_cast<QDial*>(uitest::ControlWidget(p, 4));
    ASSERT_NE(dial, nullptr);
    int kind = 0;
    GetCtrlAttribute(p, 4, ATTR_CTRL_KIND, &kind);
    EXPECT_EQ(kind, CTRL_RING_KNOB);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dial);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Dial);
    ASSERT_NE(a->valueInterface(), nullptr);
    EXPECT_EQ(uitest::Value(p, 4), 3);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), "20mV");
    EXPECT_EQ(a->text(QAccessible::Description).toStdString(), "20mV");

    struct Case {
        const char* how;
        std::function<void()> turn;
        double value;
        const char* label;
    };
    const Case cases[] = {
        {"wheel up one notch", [&] { Wheel(dial, 1); }, 4, "50mV"},
        {"Up arrow", [&] { QTest::keyClick(dial, Qt::Key_Up); }, 5, "100mV"},
        {"Up arrow at the last step", [&] { QTest::keyClick(dial, Qt::Key_Up); }, 5, nullptr},
        {"Left arrow", [&] { QTest::keyClick(dial, Qt::Key_Left); }, 4, "50mV"},
        {"wheel down one notch", [&] { Wheel(dial, -1); }, 3, "20mV"},
        {"drag to the next step",
         [&] {
             Mouse(dial, QEvent::MouseButtonPress, PointOfStep(dial, 2));
             Mouse(dial, QEvent::MouseMove, PointOfStep(dial, 2) + QPoint(1, -1));
             Mouse(dial, QEvent::MouseMove, PointOfStep(dial, 3));
             Mouse(dial, QEvent::MouseButtonRelease, PointOfStep(dial, 3));
         },
         4, "50mV"},
        {"screen reader's value", [&] { a->valueInterface()->setCurrentValue(0); }, 1, "5mV"},
    };
    for (const Case& c : cases) {
        Focus(p, 4);
        takeReceived();
        const double before = uitest::Value(p, 4);
        c.turn();
        uitest::ProcessEvents();
        const auto r = takeReceived();
        EXPECT_EQ(Count(r, 4, EVENT_COMMIT), c.label ? 1 : 0) << c.how;
        EXPECT_EQ(uitest::Value(p, 4), c.value) << c.how;
        if (c.label) {
            EXPECT_NE(before, c.value) << c.how;
            EXPECT_EQ(a->text(QAccessible::Value).toStdString(), c.label) << c.how;
            EXPECT_EQ(a->valueInterface()->currentValue().toInt(), dial->value()) << c.how;
        }
    }
    // Page Up and Page Down are the panel's, not the knob's.
    takeReceived();
    QTest::keyClick(dial, Qt::Key_PageUp);
    uitest::ProcessEvents();
    EXPECT_EQ(Count(takeReceived(), 4, EVENT_COMMIT), 0);
    EXPECT_EQ(uitest::Value(p, 4), 1);
    // The program's own setting moves the knob without a commit, and its label follows.
    SetCtrlVal(p, 4, 5);
    uitest::ProcessEvents();
    EXPECT_EQ(dial->value(), 4);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), "100mV");
    EXPECT_TRUE(takeReceived().empty());
}

namespace {

// Drags a knob round its centre as a hand does: pressed at `from` degrees (counter-clockwise
// from three o'clock), then through each of `turns` (degrees, clockwise positive) in moves of
// at most 5 degrees, and let go where the last one ends.
void TurnKnob(QWidget* d, double from, std::initializer_list<double> turns) {
    const double r = 0.45 * std::min(d->width(), d->height());
    auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return QPoint(int(std::lround(d->width() / 2.0 + r * std::cos(a))),
                      int(std::lround(d->height() / 2.0 - r * std::sin(a))));
    };
    double angle = from;
    Mouse(d, QEvent::MouseButtonPress, at(angle));
    for (const double turn : turns) {
        const int moves = std::max(1, int(std::ceil(std::abs(turn) / 5.0)));
        for (int i = 0; i < moves; ++i) {
            angle -= turn / moves;
            Mouse(d, QEvent::MouseMove, at(angle));
        }
    }
    Mouse(d, QEvent::MouseButtonRelease, at(angle));
}

}  // namespace

// A knob turned past an end of its dial stops there, and the turn back moves it from that end,
// one step a notch, however far the hand went past it. The knob of five steps takes 75 degrees
// a step; it stands on its third step (value 3).
TEST_F(UiTest, AKnobTurnedPastAnEndTurnsBackFromThatEnd) {
    const int p = load(4);
    DisplayPanel(p);
    uitest::ProcessEvents();
    QWidget* dial = uitest::ControlWidget(p, 4);
    ASSERT_NE(dial, nullptr);
    struct Case {
        double past, back;  // degrees past the end, then back
        double value;       // the step it is let go on
    };
    const Case cases[] = {
        {0, 112, 4},   {70, 112, 4},  {145, 112, 4},  {400, 112, 4},
        {0, 187, 3},   {70, 187, 3},  {400, 187, 3},  {70, 40, 5},
    };
    for (const bool up : {true, false}) {
        for (const Case& c : cases) {
            SetCtrlVal(p, 4, 3);
            uitest::ProcessEvents();
            Focus(p, 4);
            takeReceived();
            // Two steps reach the end (150 degrees), then on past it, then back.
            const double toward = up ? 1 : -1;
            TurnKnob(dial, up ? 150 : 30, {toward * (150 + c.past), -toward * c.back});
            uitest::ProcessEvents();
            const double want = up ? c.value : 6 - c.value;
            EXPECT_EQ(uitest::Value(p, 4), want) << (up ? "past the last step by " : "past the first step by ")
                                                 << c.past << " degrees, then back by " << c.back;
        }
    }
}
