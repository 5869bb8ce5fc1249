// The main window and the trace window as a user meets them: one key press is one action,
// every control takes its own clicks, the trace window's texts lie over its graph, views not
// built yet keep their switches off, the probe shows the decimals it was given, the trigger
// level shows its unit, and an autoset leaves no stale state behind.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "core/SetupRecord.h"
#include "link/ProgramHooks.h"
#include "support/panel_fixture.h"
#include "windows/display/TraceTimings.h"
#include "windows/panel/Raccourcis.h"
#include "windows/display/trace_fixture.h"

namespace {

using ctrltest::CtrlPanelAtSim;

class UserMends : public CtrlPanelAtSim {
protected:
    void TearDown() override {
        FermerAffichageTrace();
        uitest::ProcessEvents(10);
        ResetDialCom();
        CtrlPanelAtSim::TearDown();
    }
    void StartDisplay() {
        LancerAffichageTrace();
        trace = FenPrinc[FenTrace].load();
        ASSERT_GT(trace, 0);
        const uint64_t target = GetRefreshCounters().processed + 2;
        ASSERT_TRUE(tracetest::WaitFor([&] { return GetRefreshCounters().processed >= target; }));
        uitest::ProcessEvents(20);
    }
    int trace = 0;
};

int PositionIn(const std::vector<int>& order, int control) {
    auto it = std::find(order.begin(), order.end(), control);
    return it == order.end() ? -1 : int(it - order.begin());
}

TEST_F(UserMends, OneKeyPressOnAControlIsOneAction) {
    Build(SimModel::ZRN40, [] {
        data.sensitivityCh1 = 8;
        data.sensitivityCh2 = 8;
        data.timeBaseIndex = 20;
        data.requestedTimeBaseIndex = 20;
    });
    DisplayPanel(panel);
    uitest::ProcessEvents();
    // Keys pressed while a control of the main window has the focus, through its widget.
    VoieSelect = 0;
    uitest::SendKeyToWidget(panel, PANCTRL_CH1, Qt::Key_F12);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 19);  // one place faster
    uitest::SendKeyToWidget(panel, PANCTRL_RUNSTOP, Qt::Key_F11);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 20);
    ClearLog();
    uitest::SendKeyToWidget(panel, PANCTRL_AUTOSET, Qt::Key_PageUp);
    EXPECT_EQ(Sent(":ZC:VOLT1"), (std::vector<std::string>{":ZC:VOLT1:RANG:PTP 7"}));
    // F9 once selects CH2: Page Down then acts on CH2 alone.
    uitest::SendKeyToWidget(panel, PANCTRL_CH2, Qt::Key_F9);
    EXPECT_EQ(VoieSelect, 1);
    ClearLog();
    uitest::SendKeyToWidget(panel, PANCTRL_TIMEBASE, Qt::Key_PageDown);
    EXPECT_EQ(Sent(":ZC:VOLT2"), (std::vector<std::string>{":ZC:VOLT2:RANG:PTP 9"}));
    EXPECT_TRUE(Sent(":ZC:VOLT1").empty());
}

TEST_F(UserMends, OneKeyPressInTheTraceWindowIsOneAction) {
    Build(SimModel::ZRN40, [] {
        data.timeBaseIndex = 20;
        data.requestedTimeBaseIndex = 20;
    });
    DisplayPanel(panel);
    StartDisplay();
    uitest::SendKeyToWidget(trace, 0, Qt::Key_F12);
    uitest::SendKeyToWidget(trace, TRACE_ZOOM_IN, Qt::Key_F12);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 18);  // two presses, two places
    VoieSelect = 0;
    uitest::SendKeyToWidget(trace, TRACE_ZOOM_IN, Qt::Key_F9);
    EXPECT_EQ(VoieSelect, 1);
}

TEST_F(UserMends, EveryMainPanelControlTakesItsOwnClick) {
    Build(SimModel::ZRN40);
    DisplayPanel(panel);
    uitest::ProcessEvents();
    for (int control : {PANCTRL_TRIG_MODE, PANCTRL_TRIG_SOURCE, PANCTRL_TRIG_FILTER, PANCTRL_SLOPE_RISING,
                        PANCTRL_SLOPE_FALLING, PANCTRL_TRIG_LEVEL, PANCTRL_LEVEL_50, PANCTRL_MATH_OPERATOR,
                        PANCTRL_MATH, PANCTRL_TIMEBASE, PANCTRL_AUTOSET, PANCTRL_SENS_CH1, PANCTRL_SENS_CH2}) {
        int top = 0, left = 0, height = 0, width = 0;
        ASSERT_EQ(GetCtrlBoundingRect(panel, control, &top, &left, &height, &width), 0);
        EXPECT_EQ(uitest::ControlAt(panel, top + height / 2, left + width / 2), control) << control;
    }
    // A real click on the Rise button presses it.
    int top = 0, left = 0, height = 0, width = 0;
    SetCtrlVal(panel, PANCTRL_SLOPE_RISING, 0);
    SetCtrlVal(panel, PANCTRL_SLOPE_FALLING, 1);
    GetCtrlBoundingRect(panel, PANCTRL_SLOPE_RISING, &top, &left, &height, &width);
    uitest::ClickAt(panel, top + height / 2, left + width / 2);
    uitest::ProcessEvents();
    EXPECT_EQ(Int(PANCTRL_SLOPE_RISING), 1);
}

TEST_F(UserMends, TheTraceWindowsTextsLieOverItsGraph) {
    Build(SimModel::ZRN40);
    DisplayPanel(panel);
    StartDisplay();
    const auto order = uitest::StackingOrder(trace);
    const int graph = PositionIn(order, TRACE_GRAPH);
    ASSERT_GE(graph, 0);
    for (int control :
         {TRACE_STATUS, TRACE_TIME_PER_DIV, TRACE_AVERAGING, TRACE_TRIGGER_MARKER, TRACE_LABEL_CH1, TRACE_LABEL_CH2})
        EXPECT_GT(PositionIn(order, control), graph) << control;
    // The status shows: its text is painted in the window's picture.
    SetCtrlVal(trace, TRACE_STATUS, "STOP");
    SetCtrlAttribute(trace, TRACE_STATUS, ATTR_TEXT_COLOR, 0xFF0000);
    SetCtrlAttribute(trace, TRACE_STATUS, ATTR_VISIBLE, 1);
    uitest::ProcessEvents(20);
    int top = 0, left = 0, height = 0, width = 0;
    GetCtrlBoundingRect(trace, TRACE_STATUS, &top, &left, &height, &width);
    const QImage window = uitest::GrabPanel(trace);
    const QImage status = window.copy(left, top, width, height);
    EXPECT_GT(tracetest::CountColour(status, 0xFF0000), 5);
}

TEST_F(UserMends, AtTheBuiltInPlacesTheTwoWindowsDoNotCoverEachOther) {
    Build(SimModel::ZRN40);
    SetupRecord defaults{};
    DefautsSetup(defaults, "");
    ::Setup.windowGeometry[GEOM_MAIN] = defaults.windowGeometry[GEOM_MAIN];
    ::Setup.windowGeometry[GEOM_TRACE] = defaults.windowGeometry[GEOM_TRACE];
    SetPanelPos(panel, defaults.windowGeometry[GEOM_MAIN].top, defaults.windowGeometry[GEOM_MAIN].left);
    DisplayPanel(panel);
    uitest::ProcessEvents(20);
    StartDisplay();
    const QRect main = uitest::ControlWidget(panel, 0)->frameGeometry();
    const QRect window = uitest::ControlWidget(trace, 0)->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_FALSE(main.intersects(window));
    EXPECT_TRUE(screen.contains(main));
    EXPECT_TRUE(screen.contains(window));
    // Side by side where the screen is wide enough, otherwise one above the other.
    if (main.width() + window.width() + 4 <= screen.width()) EXPECT_EQ(window.top(), main.top());
    else EXPECT_GT(window.top(), main.bottom());
}

// The Shortcut Keys window opens where it leaves the main window in sight, wholly on the
// screen, and closes again by its button.
TEST_F(UserMends, TheShortcutKeysWindowOpensClearOfTheMainWindow) {
    Build(SimModel::ZRN40);
    SetupRecord defaults{};
    DefautsSetup(defaults, "");
    SetPanelPos(panel, defaults.windowGeometry[GEOM_MAIN].top, defaults.windowGeometry[GEOM_MAIN].left);
    DisplayPanel(panel);
    uitest::ProcessEvents(20);
    AstuceClavier(panel, 0, EVENT_COMMIT, nullptr, 0, 0);
    const int keys = FenPrinc[FenAstuce].load();
    ASSERT_GT(keys, 0);
    uitest::ProcessEvents(20);
    const QRect main = uitest::ControlWidget(panel, 0)->frameGeometry();
    const QRect shortcuts = uitest::ControlWidget(keys, 0)->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shortcuts));
    EXPECT_FALSE(shortcuts.intersects(main)) << "at " << shortcuts.x() << "," << shortcuts.y();
    // Its whole text box is shown: the window keeps its size.
    int height = 0;
    GetPanelAttribute(keys, ATTR_HEIGHT, &height);
    EXPECT_EQ(height, 300);
    AstuceClavier(panel, 0, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(FenPrinc[FenAstuce].load(), 0);
}

TEST_F(UserMends, TheTeachingItemIsDimmedWithoutTheTeachingProgramBesideIt) {
    // The test program's folder holds no "Marvilette": the item is dimmed and,
    // reached anyway, does not close the program.
    Build(SimModel::ZRN40);
    int dimmed = 0;
    GetToolbarItemAttribute(gToolbar, TB_MARVILETTE, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    RefCallback(panel, TB_MARVILETTE, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_NE(session, VI_NULL);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
}

TEST_F(UserMends, ProbeDecimalsFollowTheDecimalValue) {
    // Construction and typing: 5 decimals for a fraction below a hundredth, else 2.
    // Refresh: 2 decimals when the value has at most two, else 5.
    struct Case {
        float probe;
        int built, refreshed;
    };
    const Case cases[] = {
        {0.1f, 2, 2}, {1.2f, 2, 2},   {1.23f, 2, 2},  {0.01f, 2, 2},  {2.01f, 2, 2},
        {1.5f, 2, 2}, {0.001f, 5, 5}, {1.005f, 5, 5}, {1.234f, 2, 5}, {10.0f, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProbePrecision(c.probe), c.built) << c.probe;
        EXPECT_EQ(ProbeRefreshPrecision(c.probe), c.refreshed) << c.probe;
    }
    Build(SimModel::ZRN40, [] { data.probeCh1 = 0.1f; });
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 2);
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 2);  // was 5 after a refresh
    for (double typed : {0.1, 1.2, 1.23}) {
        uitest::SetValueAsUser(panel, PANCTRL_PROBE_CH1, typed);
        EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 2) << typed;
        DialComGuard token;
        MAJ_controleScope();
        EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 2) << typed;
    }
}

TEST_F(UserMends, TheTriggerLevelShowsItsUnit) {
    Build(SimModel::ZRN40, [] {
        data.sensitivityCh1 = 7;  // 0.5 V/div: millivolts
        data.triggerSource = 0;
    });
    DisplayPanel(panel);
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::Text(panel, PANCTRL_TRIG_FRAME), "mV");
    EXPECT_EQ(uitest::WidgetText(panel, PANCTRL_TRIG_FRAME), "mV");
    EXPECT_TRUE(uitest::WidgetVisible(panel, PANCTRL_TRIG_FRAME));
}

TEST_F(UserMends, AFullAutosetRefreshesTheTraceWindowAndTheRememberedSource) {
    Build(SimModel::ZRN40, [] {
        data.timeBaseIndex = 20;
        data.requestedTimeBaseIndex = 20;
        data.triggerSource = 1;  // CH2; the instrument's autoset picks CH1
        data.triggerMode = 1;
    });
    DisplayPanel(panel);
    StartDisplay();
    uitest::Press(panel, PANCTRL_AUTOSET);
    uitest::ProcessEvents(20);
    // The instrument's autoset chose 0.2 ms/div and CH1.
    EXPECT_EQ(data.timeBaseIndex, 16);
    EXPECT_EQ(uitest::Text(trace, TRACE_TIME_PER_DIV), "200µs/div");
    EXPECT_EQ(data.triggerSource, 0);
    // Another trigger mode keeps the autoset's source.
    uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 1);
    EXPECT_EQ(data.triggerSource, 0);
    EXPECT_EQ(Int(PANCTRL_TRIG_SOURCE), 0);
}

TEST_F(UserMends, AnAutosetOnASlowInstrumentKeepsTheWindowsPainting) {
    Build(SimModel::ZRN40);
    DisplayPanel(panel);
    uitest::ProcessEvents();
    SimFaults slow = scope->faults();
    slow.replyDelayMs = 1200;  // every reply comes 1.2 s late
    scope->setFaults(slow);
    bool windowThreadRan = false, deferredRanDuring = false;
    bool deferredRan = false;
    PostDeferredCall([&] { deferredRan = true; });
    QObject during;
    QTimer::singleShot(400, &during, [&] {
        windowThreadRan = true;
        deferredRanDuring = deferredRan;
    });
    uitest::Press(panel, PANCTRL_AUTOSET);
    EXPECT_TRUE(windowThreadRan) << "the windows froze while the instrument was slow";
    EXPECT_FALSE(deferredRanDuring);
    slow.replyDelayMs = 0;
    scope->setFaults(slow);
    uitest::ProcessEvents(20);
    EXPECT_TRUE(deferredRan);
    EXPECT_EQ(data.timeBaseIndex, 16);  // the autoset still completed
}

TEST_F(UserMends, NestedMenusAreSubmenusAndEveryItemHasAName) {
    Build(SimModel::ZRN40);
    DisplayPanel(panel);
    uitest::ProcessEvents();
    auto* window = qobject_cast<QMainWindow*>(uitest::ControlWidget(panel, 0));
    ASSERT_NE(window, nullptr);
    // Horizontal > Average rate, Measurement > Reference, Tools > Language open submenus.
    std::map<std::string, int> submenus;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->menu()) submenus[QString(a->text()).remove('&').toStdString()] = int(a->menu()->actions().size());
    EXPECT_EQ(submenus["Average rate"], 5);
    EXPECT_EQ(submenus["Reference"], 2);
    EXPECT_EQ(submenus["Language"], 5);
    // Every toolbar item and every control a user can reach carries a name.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::ClickFocus)) continue;
        if (!w->property("zrnControl").isValid() && !qobject_cast<QToolButton*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " control " << w->property("zrnControl").toInt();
    }
}

}  // namespace
