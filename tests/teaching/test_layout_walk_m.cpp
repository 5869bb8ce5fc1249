// The teaching edition's windows in each of the five languages, as the user
// sees them: no control overlaps another, no caption or list item is wider
// than its room, nothing lies outside its window and no title is cut. The
// windows are opened as the program opens them, against the simulated
// instrument, after a language change from the Display menu; the windows with
// no instrument behind them (driver wait box, language chooser, please-wait
// box) are walked as loaded.
#include <QComboBox>
#include <QMainWindow>
#include <QToolBar>

#include "platform/ui/resource_file.h"
#include "support/program_fixture.h"
#include "windows/layout/layout_check.h"

using namespace teachingtest;
using namespace teaching;

namespace {

const char* const kLanguageNames[LANG_COUNT] = {"English", "French", "German", "Spanish", "Italian"};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// The items of the main window's toolbar lists that are wider than their room.
std::vector<std::string> ToolbarRingFaults(int panel, const std::string& where) {
    std::vector<std::string> faults;
    auto* window = qobject_cast<QMainWindow*>(uitest::ControlWidget(panel, 0));
    if (!window) return {where + ": no window"};
    int rings = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QComboBox* cb : bar->findChildren<QComboBox*>()) {
            ++rings;
            const int room = layouttest::ListTextRoom(cb);
            for (int i = 0; i < cb->count(); ++i)
                if (layouttest::TextWidth(cb, cb->itemText(i)) > room)
                    faults.push_back(where + ": toolbar item \"" + cb->itemText(i).toStdString() + "\" wider than its list (" +
                                     std::to_string(layouttest::TextWidth(cb, cb->itemText(i))) + " > " +
                                     std::to_string(room) + ")");
        }
    if (rings != 1) faults.push_back(where + ": " + std::to_string(rings) + " toolbar lists instead of one");
    return faults;
}

void Add(std::vector<std::string>* all, const std::vector<std::string>& found) {
    all->insert(all->end(), found.begin(), found.end());
}

// The program started once and its windows walked; the main window is
// discarded afterwards, so that the next test finds none.
class TeachingLayoutWalk : public TeachingAtSim {
protected:
    void TearDown() override {
        TeachingAtSim::TearDown();
        if (const int panel = FenPrinc[FenCtrlM].load(); panel > 0) DiscardPanel(panel);
        FenPrinc[FenCtrlM] = 0;
    }
};

}  // namespace

TEST_F(TeachingLayoutWalk, EveryWindowAsOpenedInEveryLanguage) {
    std::vector<std::string> faults;
    for (SimModel model : {SimModel::ZRN40, SimModel::ZRN10}) {
        SimConfig config;
        config.model = model;
        StartInstrument(config);
        WriteDataFile();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitProcessed(2));
        const int bar = GetPanelMenuBar(main);
        // The measurement area with its cursors and readouts shown, and both
        // traces kept as references with their captions.
        uitest::ChooseMenuItem(bar, MI_MEAS_AUTO);
        uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
        ASSERT_TRUE(WaitProcessed(2));
        ASSERT_TRUE(RefSlotFilledM(0) && RefSlotFilledM(1));
        for (int language = 0; language < LANG_COUNT; ++language) {
            uitest::ChooseMenuItem(bar, MI_LANGUAGE_FIRST + language);
            ASSERT_EQ(LangueAppli, language);
            const std::string where =
                std::string(kLanguageNames[language]) + (model == SimModel::ZRN10 ? ", ZRN10" : ", ZRN40");
            for (int reference : {0, 1}) {
                uitest::SelectToolbarRing(ToolbarM(), TBM_MEAS_REF, reference);
                ASSERT_TRUE(WaitProcessed(2));
                uitest::ProcessEvents(20);
                const std::string at = where + ", main window, CH" + std::to_string(reference + 1);
                // The marker labels and the trigger marks follow the traces and may meet.
                Add(&faults, layouttest::LayoutFaults(main, at,
                                                      {M_LABEL_CH1, M_LABEL_CH2, M_TRIGGER_MARKER,
                                                       M_OVERVIEW_TRIG_LEVEL, M_OVERVIEW_TRIG_POS, M_OVERVIEW_TRIGGER}));
                Add(&faults, ToolbarRingFaults(main, at));
            }
            // The shortcut keys.
            uitest::PressToolbarItem(ToolbarM(), TBM_SHORTCUTS);
            const int astuce = FenPrinc[FenAstuceM].load();
            ASSERT_GT(astuce, 0);
            uitest::ProcessEvents(20);
            Add(&faults, layouttest::LayoutFaults(astuce, where + ", shortcut keys"));
            uitest::PressToolbarItem(ToolbarM(), TBM_SHORTCUTS);
            // The XY window; its marker labels follow the traces.
            uitest::ChooseMenuItem(bar, MI_XY);
            const int xy = FenPrinc[FenXYM].load();
            ASSERT_GT(xy, 0);
            ASSERT_TRUE(WaitProcessed(2));
            uitest::ProcessEvents(20);
            Add(&faults, layouttest::LayoutFaults(xy, where + ", XY window", {2, 3, 4, 5}));
            uitest::ChooseMenuItem(bar, MI_XY);
            // The print window.
            uitest::ChooseMenuItem(bar, MI_PRINT);
            const int print = FenPrinc[FenPrintM].load();
            ASSERT_GT(print, 0);
            uitest::ProcessEvents(20);
            Add(&faults, layouttest::LayoutFaults(print, where + ", print window"));
            uitest::Press(print, PRINTM_ANNULER);
        }
        uitest::ChooseMenuItem(bar, MI_LANGUAGE_FIRST);
        // The next model on a program started again.
        Close();
        teaching::MarviletteEnd();
        if (const int panel = FenPrinc[FenCtrlM].load(); panel > 0) DiscardPanel(panel);
        FenPrinc[FenCtrlM] = 0;
        server.reset();
        scope.reset();
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Join(faults);
}

TEST(TeachingLayout, TheWindowsWithoutAnInstrumentInEveryLanguage) {
    zrn::ChooseEdition(zrn::EditionKind::Teaching);
    int status = 0;
    std::string error;
    auto file = zrn::ui::ReadResourceFile(kResourceFile, &status, &error);
    ASSERT_NE(file, nullptr) << error;
    std::vector<std::string> faults;
    for (int language = 0; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        for (int id : {FenDriverM, FenLangueM, FenMessageM}) {
            const int p = LoadPanel(0, kResourceFile, id);
            ASSERT_GT(p, 0) << id;
            if (id == FenDriverM) ChangeLanguePanelDriver(p);
            DisplayPanel(p);
            uitest::ProcessEvents();
            Add(&faults, layouttest::LayoutFaults(p, std::string(kLanguageNames[language]) + ", panel " +
                                                         std::to_string(id)));
            DiscardPanel(p);
        }
    }
    LangueAppli = 0;
    zrn::ChooseEdition(zrn::EditionKind::Full);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Join(faults);
}
