// Details of the teaching edition's main window against the simulated
// instrument: the sensitivity knobs, the Language submenu, where the focus
// stays after the overview band is moved, and the end of a session while the
// instrument is away.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>

#include "support/program_fixture.h"

using namespace teachingtest;
using namespace teaching;

TEST_F(TeachingAtSim, TheSensitivityKnobsHaveUnlabelledItems) {
    InstrumentDatabase db = MakeDefaultDatabase();
    db.sensitivityCh1 = 8;
    db.sensitivityCh2 = 11;
    ASSERT_TRUE(StartWith(db));
    // Model 40: indexes 1 to 14, each an item without a label.
    for (int knob : {M_SENS_KNOB_CH1, M_SENS_KNOB_CH2}) {
        int count = 0;
        GetNumListItems(main, knob, &count);
        EXPECT_EQ(count, 14) << knob;
        for (int i = 0; i < count; ++i) {
            char label[64] = "x";
            GetLabelFromIndex(main, knob, i, label);
            EXPECT_STREQ(label, "") << knob << " item " << i;
            int value = -1;
            GetValueFromIndex(main, knob, i, &value);
            EXPECT_EQ(value, i + 1) << knob;
        }
        EXPECT_EQ(uitest::WidgetText(main, knob), "") << knob;
    }
    EXPECT_EQ(uitest::Value(main, M_SENS_KNOB_CH1), 8.0);
    EXPECT_EQ(uitest::Value(main, M_SENS_KNOB_CH2), 11.0);
    // The lists beside them name the same indexes.
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "1V");
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH2), "10V");
    // F6 steps the knob and its list together.
    const size_t mark = LogMark();
    uitest::PressKey(main, 0, VAL_F6_VKEY);
    EXPECT_EQ(uitest::Value(main, M_SENS_KNOB_CH1), 9.0);
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "2V");
    EXPECT_TRUE(WaitSent(":ZC:VOLT1:RANG:PTP 9", mark));
}

TEST_F(TeachingAtSim, LanguageIsASubmenuOfTheDisplayMenu) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    uitest::ProcessEvents();
    auto* window = qobject_cast<QMainWindow*>(uitest::ControlWidget(main, 0));
    ASSERT_NE(window, nullptr);
    std::map<std::string, std::vector<std::string>> submenus;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->menu())
                for (QAction* item : a->menu()->actions())
                    submenus[QString(a->text()).remove('&').toStdString()].push_back(
                        QString(item->text()).remove('&').toStdString());
    ASSERT_EQ(submenus.count("Language"), 1u);
    const std::vector<std::string> languages = submenus["Language"];
    ASSERT_EQ(languages.size(), 5u);
    for (const std::string& name : languages) EXPECT_EQ(name.find_first_not_of(' '), 0u) << '"' << name << '"';
    // Its items still choose the language.
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST + 2);
    EXPECT_EQ(LangueAppli, 2);
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST);
    EXPECT_EQ(LangueAppli, 0);
}

namespace {
// Waits until `count` (of the commands the instrument has read) reaches n.
bool WaitCount(const std::function<size_t()>& count, size_t n) {
    testsupport::Eventually([&] { return count() >= n; }, [] { uitest::ProcessEvents(10); });
    return count() == n;
}
}  // namespace

TEST_F(TeachingAtSim, MovingTheZoomWindowLeavesTheFocusWhereItWas) {
    ASSERT_TRUE(StartWith(AtTimeBase(20)));
    uitest::Press(main, M_ZOOM_ON);
    ASSERT_TRUE(WaitProcessed(1));
    // The overview's cursor dragged, then a page to the right: each moves the zoom window.
    SetActiveCtrl(main, M_OFFSET_CH1);
    ASSERT_EQ(GetActiveCtrl(main), M_OFFSET_CH1);
    size_t mark = LogMark();
    uitest::DragCursor(main, M_OVERVIEW, 1, 1800, 128);
    EXPECT_TRUE(WaitCount([&] { return CountSince(":DISP:TRAC:ZOOM:H", mark); }, 1));
    EXPECT_EQ(GetActiveCtrl(main), M_OFFSET_CH1);
    SetActiveCtrl(main, M_POSITION);
    mark = LogMark();
    uitest::Press(main, M_PAGE_LEFT);
    EXPECT_TRUE(WaitCount([&] { return CountSince(":DISP:TRAC:ZOOM:H", mark); }, 1));
    EXPECT_EQ(GetActiveCtrl(main), M_POSITION);
}

TEST_F(TeachingAtSim, EndTaskWhileTheInstrumentIsAwaySavesTheDataFile) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    SetPanelPos(main, 120, 60);
    // The instrument goes away: the recovery finds no session to reopen.
    server.reset();
    // The session is the refresh thread's to change while it holds the link: read under the token.
    const auto sessionGone = [] {
        DialComGuard token;
        return session == VI_NULL;
    };
    testsupport::Eventually(sessionGone, [] { uitest::ProcessEvents(10); });
    ASSERT_TRUE(sessionGone());
    fs::remove(DataPath());
    fs::remove(appFolder + "/setupM.7up");
    teaching::MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0);
    started = false;
    // No question, and the data file with the window's place.
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.title, "WARNING !") << popup.message;
    ASSERT_EQ(fs::file_size(DataPath()), 20793u);
    const std::string bytes = ReadAll(DataPath());
    DataFileM f{};
    ASSERT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f), DATA_M_OK);
    EXPECT_EQ(f.setup.windowGeometry[GEOM_M_MAIN].top, 120);
    EXPECT_EQ(f.setup.windowGeometry[GEOM_M_MAIN].left, 60);
    EXPECT_EQ(fs::file_size(DataPath() + ".CFG"), 574u);
    EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), "1\n0\n");
}
