// The volts-per-division knobs of the teaching edition and the lists beside them, through
// real mouse, wheel and key events on the real widgets, against the simulated instrument:
// only a turn the person means reaches the instrument, once; the list hands the focus to its
// knob and both turn the same way; Tab reads the knob, then its list and what follows.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "support/program_fixture.h"
#include "support/tab_order.h"

using namespace teachingtest;
using namespace teaching;

namespace {

constexpr const char* kCh1Sens = ":ZC:VOLT1:RANG:PTP";

// A point of the knob's dial at an angle (degrees, counter-clockwise from three o'clock) on a
// circle of radius r around its centre.
QPoint OnDial(QWidget* knob, double degrees, double r = 14) {
    const double a = degrees * M_PI / 180.0;
    return QPoint(int(std::lround(knob->width() / 2.0 + r * std::cos(a))),
                  int(std::lround(knob->height() / 2.0 - r * std::sin(a))));
}

void Wheel(QWidget* w, int notches) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

class Knobs : public TeachingAtSim {
protected:
    // The program on the simulated instrument with CH1 at 10 mV/div (index 2), its window
    // active, its first reply drawn.
    void StartAt10mV() {
        InstrumentDatabase db = MakeDefaultDatabase();
        db.sensitivityCh1 = 2;
        ASSERT_TRUE(StartWith(db));
        window = uitest::ControlWidget(main, 0);
        knob = uitest::ControlWidget(main, M_SENS_KNOB_CH1);
        list = uitest::ControlWidget(main, M_SENS_LIST_CH1);
        ASSERT_TRUE(window && knob && list);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Lets a command that was on its way reach the instrument.
    void Settle() {
        uitest::ProcessEvents(50);
        WaitProcessed(2);
    }
    QWidget* window = nullptr;
    QWidget* knob = nullptr;
    QWidget* list = nullptr;
};

}  // namespace

TEST_F(Knobs, AClickOnTheKnobOnlyTakesTheFocus) {
    StartAt10mV();
    struct Where {
        const char* name;
        double degrees, radius;
    } places[] = {{"centre", 0, 0}, {"lower left", 225, 16}, {"top", 90, 14}, {"lower right", -60, 16}};
    for (const Where& at : places) {
        const size_t mark = LogMark();
        QTest::mouseClick(knob, Qt::LeftButton, Qt::NoModifier, OnDial(knob, at.degrees, at.radius));
        Settle();
        EXPECT_EQ(CountSince(kCh1Sens, mark), 0u) << "a click at the " << at.name << " turned the knob";
        EXPECT_EQ(uitest::Value(main, M_SENS_KNOB_CH1), 2.0) << at.name;
        EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "10mV") << at.name;
        EXPECT_EQ(tabtest::FocusedControl(main), M_SENS_KNOB_CH1) << at.name;
    }
}

// The knob turns as a hand turns it: by the angle swept from where it was pressed, its
// fourteen settings (5 mV to 100 V) lying evenly on the 300 degrees of its dial (23 degrees a
// step), and it stops at either end.
TEST_F(Knobs, ADragAcrossSeveralStepsSendsOneCommandAtTheRelease) {
    StartAt10mV();
    const size_t mark = LogMark();
    QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, OnDial(knob, 90));
    for (double degrees : {70.0, 45.0, 20.0, 0.0}) QTest::mouseMove(knob, OnDial(knob, degrees));
    Settle();
    // A quarter turn clockwise: three steps on, 100 mV, which the list shows; the instrument
    // has been told nothing yet.
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "100mV");
    EXPECT_EQ(CountSince(kCh1Sens, mark), 0u) << "the drag sent before the release";
    // On round past nine o'clock: seven eighths of a turn would be thirteen steps, past the
    // end of its turn, where it stops.
    for (double degrees : {-30.0, -60.0, -90.0, -135.0, -180.0, -225.0}) QTest::mouseMove(knob, OnDial(knob, degrees));
    QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, OnDial(knob, -225));
    // Let go at the end of its turn: the last step, 100 V.
    EXPECT_TRUE(WaitSent(":ZC:VOLT1:RANG:PTP 14", mark));
    Settle();
    EXPECT_EQ(CountSince(kCh1Sens, mark), 1u);
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "100V");
    EXPECT_EQ(data.sensitivityCh1, 14);
}

// Grabbed anywhere, even across from its pointer, the knob turns from the step it stands on:
// 30 degrees is one step, clockwise up and counter-clockwise down.
TEST_F(Knobs, ADragTurnsTheKnobFromWhereItStandsWhereverItIsGrabbed) {
    StartAt10mV();
    struct Turn {
        double grabbed, swept;  // degrees, counter-clockwise from three o'clock
        const char* command;
        const char* shown;
    } turns[] = {
        {17, -30, ":ZC:VOLT1:RANG:PTP 3", "20mV"},   // across from the pointer, clockwise
        {-60, 30, ":ZC:VOLT1:RANG:PTP 2", "10mV"},   // at the lower right, counter-clockwise
        {150, -30, ":ZC:VOLT1:RANG:PTP 3", "20mV"},  // at the upper left, near the pointer
    };
    for (const Turn& t : turns) {
        const size_t mark = LogMark();
        QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, OnDial(knob, t.grabbed, 8));
        for (int i = 1; i <= 5; ++i) QTest::mouseMove(knob, OnDial(knob, t.grabbed + t.swept * i / 5, 8 + 2 * i));
        QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, OnDial(knob, t.grabbed + t.swept, 18));
        EXPECT_TRUE(WaitSent(t.command, mark)) << "grabbed at " << t.grabbed << " degrees";
        Settle();
        EXPECT_EQ(CountSince(kCh1Sens, mark), 1u) << "grabbed at " << t.grabbed << " degrees";
        EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), t.shown) << "grabbed at " << t.grabbed << " degrees";
    }
}

TEST_F(Knobs, WheelKeysAndAScreenReaderTurnOneStepAtATime) {
    StartAt10mV();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(knob);
    ASSERT_TRUE(reader && reader->actionInterface());
    struct Turn {
        const char* name;
        std::function<void()> act;
        const char* command;
        const char* shown;
    } turns[] = {
        {"a wheel notch away", [&] { Wheel(knob, 1); }, ":ZC:VOLT1:RANG:PTP 3", "20mV"},
        {"Up", [&] { QTest::keyClick(knob, Qt::Key_Up); }, ":ZC:VOLT1:RANG:PTP 4", "50mV"},
        {"the reader's increase",
         [&] { reader->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); },
         ":ZC:VOLT1:RANG:PTP 5", "100mV"},
        {"the reader's decrease",
         [&] { reader->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); },
         ":ZC:VOLT1:RANG:PTP 4", "50mV"},
        {"Down", [&] { QTest::keyClick(knob, Qt::Key_Down); }, ":ZC:VOLT1:RANG:PTP 3", "20mV"},
        {"a wheel notch back", [&] { Wheel(knob, -1); }, ":ZC:VOLT1:RANG:PTP 2", "10mV"},
    };
    for (const Turn& t : turns) {
        const size_t mark = LogMark();
        t.act();
        EXPECT_TRUE(WaitSent(t.command, mark)) << t.name;
        Settle();
        EXPECT_EQ(CountSince(kCh1Sens, mark), 1u) << t.name;
        EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), t.shown) << t.name;
    }
}

TEST_F(Knobs, TheListHandsTheFocusToItsKnobAndBothTurnTheSameWay) {
    StartAt10mV();
    // A click on the list: the focus is on the knob as soon as the list has it, even while
    // its choices are open.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(list->width() / 2, list->height() / 2));
    uitest::ProcessEvents(50);
    if (QWidget* open = QApplication::activePopupWidget()) QTest::keyClick(open, Qt::Key_Escape);
    uitest::ProcessEvents(50);
    EXPECT_EQ(tabtest::FocusedControl(main), M_SENS_KNOB_CH1);
    // The next arrow key turns the knob.
    size_t mark = LogMark();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(WaitSent(":ZC:VOLT1:RANG:PTP 3", mark));
    // The same key and the same wheel turn on the list go the same way as on the knob.
    struct Turn {
        const char* name;
        std::function<void()> act;
        const char* command;
    } turns[] = {
        {"Up on the list", [&] { QTest::keyClick(list, Qt::Key_Up); }, ":ZC:VOLT1:RANG:PTP 4"},
        {"a wheel notch away on the list", [&] { Wheel(list, 1); }, ":ZC:VOLT1:RANG:PTP 5"},
        {"Down on the list", [&] { QTest::keyClick(list, Qt::Key_Down); }, ":ZC:VOLT1:RANG:PTP 4"},
        {"a wheel notch back on the list", [&] { Wheel(list, -1); }, ":ZC:VOLT1:RANG:PTP 3"},
    };
    for (const Turn& t : turns) {
        mark = LogMark();
        t.act();
        EXPECT_TRUE(WaitSent(t.command, mark)) << t.name;
        Settle();
        EXPECT_EQ(CountSince(kCh1Sens, mark), 1u) << t.name;
    }
}

TEST_F(Knobs, TabReadsTheTallKnobBesideItsListAsOneRowAndReachesEveryKnobAndList) {
    StartAt10mV();
    // The knob, taller than the list and the button beside it, is read with them: the
    // channel's controls row by row, CH1 before CH2.
    const std::vector<int> order = tabtest::FocusChain(main);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), M_SENS_KNOB_CH1) << "Tab in the window starts elsewhere than at the first knob";
    const std::vector<int> start = {M_SENS_KNOB_CH1, M_SENS_LIST_CH1, M_AUTOSET_CH1, M_OFFSET_CH1,
                                    M_OFFSET_TWIN_CH1, M_COUPLING_CH1, M_SENS_KNOB_CH2, M_SENS_LIST_CH2,
                                    M_AUTOSET_CH2};
    ASSERT_GE(order.size(), start.size());
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + std::ptrdiff_t(start.size())), start);
    // Tab and Shift+Tab stop on every knob and every list, though a list gives the focus to
    // its knob after a click and the time-base knob to its list: Tab from the first of a
    // pair to the second and on, Shift+Tab back through both.
    struct Pair {
        int first, second;
    };
    for (const Pair& pair : {Pair{M_SENS_KNOB_CH1, M_SENS_LIST_CH1}, Pair{M_SENS_KNOB_CH2, M_SENS_LIST_CH2},
                             Pair{M_TIMEBASE_LIST, M_TIMEBASE_KNOB}}) {
        const auto at = std::find(order.begin(), order.end(), pair.first);
        ASSERT_NE(at, order.end());
        ASSERT_NE(at + 1, order.end());
        const int after = *(at + 1) == pair.second && at + 2 != order.end() ? *(at + 2) : 0;
        ASSERT_NE(after, 0) << pair.first << " is not followed by " << pair.second << " in Tab's order";
        uitest::ControlWidget(main, pair.first)->setFocus(Qt::TabFocusReason);
        uitest::ProcessEvents(50);
        ASSERT_EQ(tabtest::FocusedControl(main), pair.first);
        for (const int want : {pair.second, after}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            uitest::ProcessEvents(50);
            EXPECT_EQ(tabtest::FocusedControl(main), want) << "Tab from " << pair.first;
        }
        for (const int want : {pair.second, pair.first}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            uitest::ProcessEvents(50);
            EXPECT_EQ(tabtest::FocusedControl(main), want) << "Shift+Tab back to " << want;
        }
    }
}
