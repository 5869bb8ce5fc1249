// One key press is one event, and what lies on top takes the click: a frame or a graph
// never covers the controls placed over it, whatever their numbers.
#include "ui_fixture.h"

#include <QApplication>
#include <QWidget>
#include <Qt>
#include <algorithm>

namespace {

int Count(const std::vector<Received>& r, int control, int event, int key) {
    return int(std::count_if(r.begin(), r.end(), [&](const Received& e) {
        return e.control == control && e.event == event && e.d1 == key;
    }));
}

int PositionIn(const std::vector<int>& order, int control) {
    auto it = std::find(order.begin(), order.end(), control);
    return it == order.end() ? -1 : int(it - order.begin());
}

}  // namespace

TEST_F(UiTest, AKeyPressedOnAnyControlReachesThePanelOnce) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    // The control takes the key first, then the panel, once each, whatever the widget
    // does with a key it has no use for.
    struct Case {
        int control;
        int qtKey;
        int code;
    };
    const Case cases[] = {
        {0, Qt::Key_F12, VAL_F12_VKEY},
        {2, Qt::Key_F12, VAL_F12_VKEY},
        {3, Qt::Key_F9, VAL_F9_VKEY},
        {4, Qt::Key_F7, VAL_F7_VKEY},
        {5, Qt::Key_F8, VAL_F8_VKEY},
        {7, Qt::Key_F11, VAL_F11_VKEY},
        {9, Qt::Key_F5, VAL_F5_VKEY},
        {10, Qt::Key_F1, VAL_F1_VKEY},
        {18, Qt::Key_F6, VAL_F6_VKEY},
        {2, Qt::Key_PageUp, VAL_PAGE_UP_VKEY},
        {3, Qt::Key_PageDown, VAL_PAGE_DOWN_VKEY},
    };
    for (const Case& c : cases) {
        takeReceived();
        ASSERT_EQ(uitest::SendKeyToWidget(p, c.control, c.qtKey), 0) << c.control;
        auto r = takeReceived();
        EXPECT_EQ(Count(r, 0, EVENT_KEYPRESS, c.code), 1) << "panel, key on control " << c.control;
        if (c.control) {
            EXPECT_EQ(Count(r, c.control, EVENT_KEYPRESS, c.code), 1) << "control " << c.control;
        }
    }
}

TEST_F(UiTest, EditingKeysStillReachTheControlsWidget) {
    int p = load(1);
    DisplayPanel(p);
    SetCtrlVal(p, 10, "abc");
    uitest::ProcessEvents();
    uitest::SendKeyToWidget(p, 10, Qt::Key_End);
    uitest::SendKeyToWidget(p, 10, Qt::Key_Backspace);
    EXPECT_EQ(uitest::WidgetText(p, 10), "ab");
    // Once to the control and once to the panel.
    auto r = takeReceived();
    EXPECT_EQ(Count(r, 0, EVENT_KEYPRESS, VAL_BACKSPACE_VKEY), 1);
    EXPECT_EQ(Count(r, 10, EVENT_KEYPRESS, VAL_BACKSPACE_VKEY), 1);
}

TEST_F(UiTest, FramesAndGraphsLieBelowTheControlsOverThem) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    // A frame and a graph made after the controls get the higher numbers, and lie over
    // the button (control 2) and the toggle (control 3) they surround.
    const int frame = NewCtrl(p, CTRL_DECORATION, "", 4, 4);
    ASSERT_GT(frame, 0);
    SetCtrlAttribute(p, frame, ATTR_WIDTH, 200);
    SetCtrlAttribute(p, frame, ATTR_HEIGHT, 60);
    const int graph = NewCtrl(p, CTRL_GRAPH, "", 0, 150);
    ASSERT_GT(graph, 0);
    SetCtrlAttribute(p, graph, ATTR_WIDTH, 300);
    SetCtrlAttribute(p, graph, ATTR_HEIGHT, 120);
    uitest::ProcessEvents();

    int top = 0, left = 0, height = 0, width = 0;
    for (int control : {2, 3, 13}) {
        ASSERT_EQ(GetCtrlBoundingRect(p, control, &top, &left, &height, &width), 0);
        EXPECT_EQ(uitest::ControlAt(p, top + height / 2, left + width / 2), control) << control;
    }
    // A real click through the window reaches the button, not the frame.
    ASSERT_EQ(GetCtrlBoundingRect(p, 2, &top, &left, &height, &width), 0);
    takeReceived();
    uitest::ClickAt(p, top + height / 2, left + width / 2);
    uitest::ProcessEvents();
    auto r = takeReceived();
    EXPECT_EQ(Count(r, 2, EVENT_COMMIT, 0), 1);
    // Frames at the bottom, then pictures, then graphs, then the rest.
    const auto order = uitest::StackingOrder(p);
    EXPECT_LT(PositionIn(order, frame), PositionIn(order, 16));  // picture
    EXPECT_LT(PositionIn(order, 17), PositionIn(order, 16));     // the file's own frame
    EXPECT_LT(PositionIn(order, 16), PositionIn(order, graph));
    for (int control : {2, 3, 4, 5, 7, 9, 12, 13, 18, 20})
        EXPECT_LT(PositionIn(order, graph), PositionIn(order, control));
}

TEST_F(UiTest, TextsOverAGraphShowAndLetItsClicksThrough) {
    int p = load(2);
    DisplayPanel(p);
    uitest::ProcessEvents();
    const int text = NewCtrl(p, CTRL_TEXT_MSG, "", 380, 600);
    ASSERT_GT(text, 0);
    SetCtrlVal(p, text, "STOP");
    SetCtrlAttribute(p, text, ATTR_TEXT_COLOR, VAL_RED);
    uitest::ProcessEvents();
    const auto order = uitest::StackingOrder(p);
    EXPECT_LT(PositionIn(order, 41), PositionIn(order, text));
    // Under the text the graph still takes the click.
    EXPECT_EQ(uitest::ControlAt(p, 385, 605), 41);
}
