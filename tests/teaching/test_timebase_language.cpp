// The teaching edition's time-base keys with the display zoom on, and the
// language change from the Display menu, against the simulated instrument.
#include <cstdio>

#include "support/program_fixture.h"

using namespace teachingtest;
using namespace teaching;

namespace {

// The zoom window of a ":DISP:TRAC:ZOOM:H start,ratio" command.
struct ZoomCommand {
    long start = -1;
    double ratio = 0;
};
bool ParseZoom(const std::string& text, ZoomCommand* z) {
    return std::sscanf(text.c_str(), ":DISP:TRAC:ZOOM:H %ld,%lf", &z->start, &z->ratio) == 2;
}

// The English shortcut-keys text of the teaching edition, as its window shows it.
const char* const kEnglishShortcuts =
    "F1 : Autoset CH1\nF2 : Autoset CH2\nF3 : Full Autoset\n"
    "F5 : Higher sensitivity of CH1\nF6 : Lower sensitivity of CH1\nF7 : Higher sensitivity of CH2\n"
    "F8 : Lower sensitivity of CH2\nF9 : Lower trigger level\nF10 : Higher trigger level\n"
    "F11 : Slower time base\nF12 : Faster time base\n"
    "(If the Zoom is active Page UP & Page Down are used to set the Zoom.)\n";

}  // namespace

TEST_F(TeachingAtSim, F11WithTheZoomOnKeepsTheZoomOverTheSamePartOfTheRecord) {
    ASSERT_TRUE(StartWith(AtTimeBase(20)));  // 5 ms/div
    // Zoom on, then one step in: ratio 4 over samples 20000 to 30000.
    uitest::Press(main, M_ZOOM_ON);
    size_t mark = LogMark();
    uitest::Press(main, M_ZOOM_IN);
    ASSERT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 20000,4", mark));
    ASSERT_TRUE(WaitProcessed(2));

    mark = LogMark();
    uitest::PressKey(main, 0, VAL_F11_VKEY);
    ASSERT_TRUE(WaitSent(":DISP:TRAC:X:PDIV 10E-3", mark));
    ASSERT_TRUE(WaitProcessed(2));
    // In order: the whole record, the new time base, then the zoom again.
    std::vector<std::string> commands;
    for (const auto& e : scope->logSince(mark))
        if (e.text != "ZC:HTTP?" && e.text.rfind(":DISP:CURS", 0) != 0) commands.push_back(e.text);
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], ":DISP:TRAC:ZOOM:H 0,20");
    EXPECT_EQ(commands[1], ":DISP:TRAC:X:PDIV 10E-3");
    ZoomCommand last;
    size_t zooms = 0;
    for (size_t i = 2; i < commands.size(); ++i) {
        ZoomCommand z;
        if (!ParseZoom(commands[i], &z)) continue;
        ++zooms;
        last = z;
    }
    ASSERT_GE(zooms, 1u);
    // The remembered ratio is reached and the window is put back where it was.
    EXPECT_EQ(last.ratio, 4.0);
    EXPECT_EQ(last.start, 20000);
    EXPECT_EQ(DataTrace.zoomOn, 1);
    EXPECT_EQ(data.zoomMode, 2);
    EXPECT_DOUBLE_EQ(data.decimation, last.ratio);
    EXPECT_TRUE(uitest::WidgetVisible(main, M_OVERVIEW));
    EXPECT_TRUE(uitest::WidgetVisible(main, M_ZOOM_OFF));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_ZOOM_ON));
    EXPECT_EQ(uitest::Value(main, M_TIMEBASE_KNOB), 21.0);
    EXPECT_EQ(uitest::Value(main, M_TIMEBASE_LIST), 21.0);
}

TEST_F(TeachingAtSim, ALanguageChangeLeavesTheInstrumentAndTheOpenWindowsAlone) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    // The stored setup goes to the instrument once at the start.
    EXPECT_EQ(CountSince("SYST:SET #", 0), 1u);
    const int bar = GetPanelMenuBar(main);
    uitest::ChooseMenuItem(bar, MI_XY);
    const int xy = FenPrinc[FenXYM].load();
    ASSERT_GT(xy, 0);
    uitest::PressToolbarItem(ToolbarM(), TBM_SHORTCUTS);
    ASSERT_GT(FenPrinc[FenAstuceM].load(), 0);
    EXPECT_EQ(uitest::Text(FenPrinc[FenAstuceM].load(), 2), kEnglishShortcuts);
    ASSERT_TRUE(WaitProcessed(2));

    const RefreshCountersM before = GetRefreshCountersM();
    const size_t mark = LogMark();
    uitest::ChooseMenuItem(bar, MI_LANGUAGE_FIRST + 1);  // French
    EXPECT_EQ(LangueAppli, 1);
    // The display went on: no stop, and the polls continue.
    EXPECT_TRUE(RefreshRunning());
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_GE(GetRefreshCountersM().processed, before.processed + 3);
    // Nothing but polls reached the instrument: no setup, no wait for it.
    EXPECT_EQ(CountSince("SYST:SET", mark), 0u);
    EXPECT_EQ(CountSince("*OPC?", mark), 0u);
    // The XY window stays open and ticked.
    EXPECT_EQ(FenPrinc[FenXYM].load(), xy);
    EXPECT_EQ(data.xyShown, 2);
    int checked = 0;
    GetMenuBarAttribute(bar, MI_XY, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    // The shortcut-keys window is open again, in French.
    const int astuce = FenPrinc[FenAstuceM].load();
    ASSERT_GT(astuce, 0);
    EXPECT_NE(uitest::Text(astuce, 2), kEnglishShortcuts);
    EXPECT_FALSE(uitest::Text(astuce, 2).empty());
    // The language items: French ticked, English not.
    GetMenuBarAttribute(bar, MI_LANGUAGE_FIRST + 1, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    GetMenuBarAttribute(bar, MI_LANGUAGE_FIRST, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 0);
    uitest::ChooseMenuItem(bar, MI_LANGUAGE_FIRST);
    EXPECT_EQ(uitest::Text(FenPrinc[FenAstuceM].load(), 2), kEnglishShortcuts);
    EXPECT_EQ(CountSince("SYST:SET", mark), 0u);
}
