// Tab and the focus reach only what a panel shows: a control outside the shown part of its
// panel takes no focus until the panel shows it again, and Tab goes through the controls in
// the panel's reading order, group by group, whatever their numbers.
#include "ui_fixture.h"

#include <QWidget>
#include <vector>

namespace {

int LoadReach() {
    const int p = LoadPanel(0, dataFile("reach.uir").c_str(), 1);
    EXPECT_GT(p, 0);
    DisplayPanel(p);
    uitest::ProcessEvents();
    return p;
}

// The controls Tab goes through, in its order, from the panel window's focus chain.
std::vector<int> TabOrder(int panel) {
    std::vector<int> order;
    QWidget* window = uitest::ControlWidget(panel, 0);
    if (!window) return order;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        const int control = w->property("zrnControl").toInt();
        if (control && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            order.push_back(control);
    }
    return order;
}

bool HasFocusInItsWindow(int panel, int control) {
    QWidget* w = uitest::ControlWidget(panel, control);
    return w && w->window()->focusWidget() == w;
}

}  // namespace

TEST_F(UiTest, TabFollowsTheReadingOrderAndSkipsWhatThePanelDoesNotShow) {
    const int p = LoadReach();
    // The frame's controls row by row (Left and Right share a row), then the columns from the
    // left, each from the top; Hidden offset and Linear lie below the panel's edge and Astride
    // crosses it.
    EXPECT_EQ(TabOrder(p), (std::vector<int>{7, 6, 8, 9, 3, 4, 2}));
    // Made taller, the panel shows them: they take their places in the same order.
    SetPanelAttribute(p, ATTR_HEIGHT, 200);
    uitest::ProcessEvents();
    EXPECT_EQ(TabOrder(p), (std::vector<int>{7, 6, 8, 9, 12, 11, 3, 4, 2, 10}));
    DiscardPanel(p);
}

TEST_F(UiTest, AControlOutOfSightTakesNoFocusUntilItIsShown) {
    const int p = LoadReach();
    SetActiveCtrl(p, 10);
    uitest::ProcessEvents();
    EXPECT_FALSE(HasFocusInItsWindow(p, 10)) << "the focus went below the panel's edge";
    SetPanelAttribute(p, ATTR_HEIGHT, 200);
    SetActiveCtrl(p, 10);
    uitest::ProcessEvents();
    EXPECT_TRUE(HasFocusInItsWindow(p, 10));
    // The panel shrinks under the control that has the focus: the focus leaves it.
    SetPanelAttribute(p, ATTR_HEIGHT, 120);
    uitest::ProcessEvents();
    EXPECT_FALSE(HasFocusInItsWindow(p, 10)) << "a control out of sight kept the focus";
    // Moved back into the panel, it takes the focus again.
    SetCtrlAttribute(p, 10, ATTR_TOP, 90);
    SetCtrlAttribute(p, 10, ATTR_LEFT, 180);
    SetActiveCtrl(p, 10);
    uitest::ProcessEvents();
    EXPECT_TRUE(HasFocusInItsWindow(p, 10));
    DiscardPanel(p);
}
