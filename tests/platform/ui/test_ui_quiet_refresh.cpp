// A refresh that sets controls, toolbar items and menu marks to what they already show
// leaves their widgets alone: no relayout, no repaint, no toolbar or menu built again.
// What did change still reaches the screen.
#include "ui_fixture.h"

#include "platform/ui/toolbar.h"
#include "support/patience.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <map>

namespace {

// Counts the events by which a widget is told to lay itself out or paint again.
class ChangeCounter : public QObject {
public:
    int changes = 0;
    std::map<int, int> byType;
    void watch(QWidget* w) {
        ASSERT_NE(w, nullptr);
        w->installEventFilter(this);
    }
    void watchItems(QComboBox* cb) {
        ASSERT_NE(cb, nullptr);
        QObject::connect(cb->model(), &QAbstractItemModel::rowsRemoved, this, [this] { ++changes; });
        QObject::connect(cb->model(), &QAbstractItemModel::rowsInserted, this, [this] { ++changes; });
        QObject::connect(cb->model(), &QAbstractItemModel::modelReset, this, [this] { ++changes; });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Paint:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest:
        case QEvent::ToolTipChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::Show:
        case QEvent::Hide:
            ++changes;
            ++byType[int(e->type())];
            break;
        default: break;
        }
        return false;
    }
};

// Runs the event loop until the watched widgets have had no layout or paint event for
// 300 ms of it and 15 passes of the loop in a row (time alone can pass while a loaded machine
// does not run the loop at all); the bound only ends a window that never goes quiet. Then
// starts the count afresh.
void settle(ChangeCounter& counter) {
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    int seen = counter.changes;
    int quietPasses = 0;
    while ((quiet.elapsed() < 300 || quietPasses < 15) && total.elapsed() < testsupport::kMustComeMs) {
        uitest::ProcessEvents(20);
        ++quietPasses;
        if (counter.changes != seen) {
            seen = counter.changes;
            quiet.restart();
            quietPasses = 0;
        }
    }
    counter.changes = 0;
    counter.byType.clear();
}

QMainWindow* windowOfPanel(int panel) {
    return qobject_cast<QMainWindow*>(uitest::ControlWidget(panel, 0));
}

// The toolbar the window shows (one it dropped may wait for its deletion).
QToolBar* shownToolbar(QMainWindow* w) {
    for (QToolBar* t : w->findChildren<QToolBar*>())
        if (w->toolBarArea(t) != Qt::NoToolBarArea) return t;
    return nullptr;
}

QComboBox* ringOf(QToolBar* bar) {
    return bar ? bar->findChild<QComboBox*>() : nullptr;
}

std::string label(int panel, int control) {
    char text[256] = {};
    GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text);
    return text;
}

}  // namespace

TEST_F(UiTest, SettingWhatAControlShowsLeavesItsWidgetAlone) {
    const int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents(50);
    // Every visible kind whose look a value or an attribute gives.
    const int controls[] = {2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 14, 16, 17, 18, 20};
    ChangeCounter counter;
    for (int c : controls) counter.watch(uitest::ControlWidget(p, c));
    for (QLabel* caption : uitest::ControlWidget(p, 0)->findChildren<QLabel*>())
        if (caption->property("zrnLabelOf").isValid()) counter.watch(caption);
    auto* ring = qobject_cast<QComboBox*>(uitest::ControlWidget(p, 7));
    counter.watchItems(ring);
    counter.watchItems(qobject_cast<QComboBox*>(uitest::ControlWidget(p, 8)));
    // The window's first paints come when the event loop gets to them, which on a loaded
    // machine can be well after any fixed wait: count only once the window has gone quiet.
    settle(counter);

    for (int c : controls) {
        SCOPED_TRACE(c);
        int kind = 0, dimmed = 0, visible = 0, colour = 0;
        GetCtrlAttribute(p, c, ATTR_CTRL_KIND, &kind);
        GetCtrlAttribute(p, c, ATTR_DIMMED, &dimmed);
        GetCtrlAttribute(p, c, ATTR_VISIBLE, &visible);
        EXPECT_EQ(SetCtrlAttribute(p, c, ATTR_DIMMED, dimmed), 0);
        EXPECT_EQ(SetCtrlAttribute(p, c, ATTR_VISIBLE, visible), 0);
        if (GetCtrlAttribute(p, c, ATTR_TEXT_COLOR, &colour) == 0) SetCtrlAttribute(p, c, ATTR_TEXT_COLOR, colour);
        if (kind != CTRL_PICTURE && kind != CTRL_DECORATION) {
            EXPECT_EQ(SetCtrlAttribute(p, c, ATTR_LABEL_TEXT, label(p, c).c_str()), 0);
        }
        if (kind == CTRL_STRING || kind == CTRL_TEXT_MSG || (kind == CTRL_RING && c == 20)) {
            char text[256] = {};
            ASSERT_EQ(GetCtrlVal(p, c, text), 0);
            EXPECT_EQ(SetCtrlVal(p, c, text), 0);
        } else if (kind != CTRL_COMMAND_BUTTON && kind != CTRL_PICTURE && kind != CTRL_DECORATION) {
            double v = 0;
            ASSERT_EQ(GetCtrlVal(p, c, &v), 0);
            EXPECT_EQ(SetCtrlVal(p, c, v), 0);
        }
    }
    // A ring emptied and filled again with the same items, as a panel refresh does.
    ClearListCtrl(p, 7);
    for (auto [text, value] : {std::pair{"5mV", 1}, {"10mV", 2}, {"20mV", 3}}) InsertListItem(p, 7, -1, text, value);
    SetCtrlVal(p, 7, 2);
    uitest::ProcessEvents(50);
    EXPECT_EQ(counter.changes, 0) << "events by type: " << ::testing::PrintToString(counter.byType);

    // What does change is shown.
    SetCtrlVal(p, 7, 3);
    ReplaceListItem(p, 7, 0, "2mV", 1);
    SetCtrlAttribute(p, 12, ATTR_LABEL_TEXT, "Stopped");
    uitest::ProcessEvents();
    EXPECT_EQ(ring->currentIndex(), 2);
    EXPECT_EQ(ring->itemText(0).toStdString(), "2mV");
    EXPECT_EQ(uitest::WidgetText(p, 12), "Stopped");
}

TEST_F(UiTest, AValueTheUserChoseIsReplacedWhenTheProgramSetsTheOldOneBack) {
    const int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    auto* ring = qobject_cast<QComboBox*>(uitest::ControlWidget(p, 7));
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->currentIndex(), 1);  // 10mV
    // The user picks 20mV on the widget itself; the program then puts 10mV back.
    ring->setFocus();
    uitest::SendKeyToWidget(p, 7, Qt::Key_Down);
    uitest::ProcessEvents();
    ASSERT_EQ(uitest::Value(p, 7), 3);
    ASSERT_EQ(ring->currentIndex(), 2);
    takeReceived();
    SetCtrlVal(p, 7, 2);
    uitest::ProcessEvents();
    EXPECT_EQ(ring->currentIndex(), 1);
    EXPECT_EQ(ring->currentText().toStdString(), "10mV");
}

TEST_F(UiTest, AToolbarRefreshedWithTheSameItemsKeepsItsWidgets) {
    const int p = load(2);
    const int bar = LoadMenuBar(p, everyFile().c_str(), 1);
    const int tb = NewToolbar(p, bar, "");
    ASSERT_GT(tb, 0);
    AddToolbarMenuItem(tb, "bitmap/grid.bmp", "Grid", 23);
    AddToolbarItem(tb, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarItem(tb, TOOLBAR_RING, nullptr, "Reference", &CtrlCb, nullptr);
    AddToolbarItem(tb, TOOLBAR_TOGGLE, "bitmap/grid.bmp", "Hold", &CtrlCb, nullptr);
    InsertToolbarRingItem(tb, 3, -1, "Meas : CH1", 0);
    InsertToolbarRingItem(tb, 3, -1, "Meas : CH2", 1);
    DisplayToolbar(tb);
    DisplayPanel(p);
    uitest::ProcessEvents();
    QMainWindow* w = windowOfPanel(p);
    ASSERT_NE(w, nullptr);
    QPointer<QToolBar> before = shownToolbar(w);
    ASSERT_NE(before, nullptr);
    const QList<QAction*> actions = before->actions();
    ASSERT_EQ(actions.size(), 4);
    QPointer<QComboBox> ring = ringOf(before);
    ASSERT_NE(ring, nullptr);

    // The measurement reference's refresh: the ring emptied, filled again, its value set.
    auto refresh = [&](int value) {
        ClearToolbarRing(tb, 3);
        InsertToolbarRingItem(tb, 3, -1, "Meas : CH1", 0);
        InsertToolbarRingItem(tb, 3, -1, "Meas : CH2", 1);
        SetToolbarItemVal(tb, 3, value);
    };
    refresh(0);
    SetToolbarItemAttribute(tb, 1, ATTR_TOOLBAR_ITEM_DIMMED, 0);
    uitest::ProcessEvents();
    EXPECT_EQ(shownToolbar(w), before.data());
    EXPECT_EQ(before->actions(), actions);
    EXPECT_EQ(ringOf(before), ring.data());

    // A new value, a dimmed button, a pressed toggle: shown on the same widgets.
    refresh(1);
    SetToolbarItemAttribute(tb, 1, ATTR_TOOLBAR_ITEM_DIMMED, 1);
    SetToolbarItemVal(tb, 4, 1);
    SetToolbarItemAttribute(tb, 4, ATTR_TOOLBAR_ITEM_TOOLTIP, "Hold the trace");
    uitest::ProcessEvents();
    ASSERT_EQ(shownToolbar(w), before.data());
    EXPECT_EQ(before->actions(), actions);
    EXPECT_EQ(ring->currentIndex(), 1);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_EQ(actions[3]->toolTip().toStdString(), "Hold the trace");

    // Other items: the toolbar is built again and shows them.
    ClearToolbarRing(tb, 3);
    InsertToolbarRingItem(tb, 3, -1, "Meas : CH2", 1);
    uitest::ProcessEvents();
    QToolBar* after = shownToolbar(w);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.data());
    ASSERT_NE(ringOf(after), nullptr);
    ASSERT_EQ(ringOf(after)->count(), 1);
    EXPECT_EQ(ringOf(after)->itemText(0).toStdString(), "Meas : CH2");
    EXPECT_FALSE(after->actions().at(0)->isEnabled());
    EXPECT_TRUE(after->actions().at(3)->isChecked());
    EXPECT_EQ(DiscardToolbar(tb), 0);
    uitest::ProcessEvents();
}

TEST_F(UiTest, MenuMarksClearedAndSetAgainKeepTheMenus) {
    const int p = load(2);
    const int bar = LoadMenuBar(p, everyFile().c_str(), 1);
    ASSERT_GT(bar, 0);
    DisplayPanel(p);
    uitest::ProcessEvents();
    QMainWindow* w = windowOfPanel(p);
    ASSERT_NE(w, nullptr);
    const QList<QAction*> menus = w->menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    // Every item's mark cleared, then the item that holds it marked again, as a refresh does.
    int checked = 0;
    ASSERT_EQ(GetMenuBarAttribute(bar, 23, ATTR_CHECKED, &checked), 0);
    SetMenuBarAttribute(bar, 23, ATTR_CHECKED, !checked);
    SetMenuBarAttribute(bar, 23, ATTR_CHECKED, checked);
    uitest::ProcessEvents();
    EXPECT_EQ(w->menuBar()->actions(), menus);

    // A mark taken off and a dimmed item made usable are shown on the same menus.
    QAction* grid = nullptr;
    QAction* scale = nullptr;
    for (QAction* m : menus)
        if (m->menu())
            for (QAction* a : m->menu()->actions()) {
                if (a->text() == "Grid") grid = a;
                if (a->text() == "Vertical scale") scale = a;
            }
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(grid->isChecked());
    ASSERT_FALSE(scale->isEnabled());
    SetMenuBarAttribute(bar, 23, ATTR_CHECKED, 0);
    SetMenuBarAttribute(bar, 24, ATTR_DIMMED, 0);
    uitest::ProcessEvents();
    ASSERT_EQ(w->menuBar()->actions(), menus);
    EXPECT_FALSE(grid->isChecked());
    EXPECT_TRUE(scale->isEnabled());
    // A renamed menu is built again with its new name.
    SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "__Fichier");
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::MenuTitles(p).at(0), "&Fichier");
}
