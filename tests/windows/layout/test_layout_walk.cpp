// Every panel of the program's resource file, in each of the five languages, as the user
// sees it: no control overlaps another, no caption is wider than its room, no control lies
// outside its panel and no title is cut. The main window and the trace window are walked as
// built against the simulated instrument (ZRN40 and ZRN10), the others as loaded and relabelled.
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "platform/ui/resource_file.h"
#include "windows/common/Relabel.h"
#include "windows/display/TraceTimings.h"
#include "windows/display/trace_fixture.h"
#include "windows/layout/layout_check.h"
#include "support/panel_fixture.h"

namespace {

using ctrltest::CtrlPanelAtSim;

constexpr int kTraceResource = 18;
const std::set<int> kLaidOutWhenShown = {19, 20, 22};

const char* const kLanguageNames[LANG_COUNT] = {"English", "French", "German", "Spanish", "Italian"};

// The relabelling each window gets when it opens; panels without one keep the file's texts.
const std::map<int, std::function<void(int)>>& Relabellers() {
    static const std::map<int, std::function<void(int)>> r = {
        {2, &ChangeLanguePanelComm},  {4, &ChangeLanguePanelDriver}, {14, &ChangeLanguePanelNouveau},
        {16, &ChangeLanguePanelProg}, {18, &ChangeLanguePanelTrace},
    };
    return r;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

class LayoutWalk : public CtrlPanelAtSim {
protected:
    void TearDown() override {
        FermerAffichageTrace();
        uitest::ProcessEvents(10);
        ResetDialCom();
        CtrlPanelAtSim::TearDown();
    }
};

TEST_F(LayoutWalk, EveryPanelOfTheResourceFileInEveryLanguage) {
    int status = 0;
    std::string error;
    auto file = zrn::ui::ReadResourceFile(kFichierUIR, &status, &error);
    ASSERT_NE(file, nullptr) << error;
    std::vector<std::string> faults;
    for (int language = 0; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        for (const zrn::ui::PanelDef& def : file->panels) {
            // The main and trace windows are walked below, as built with their instrument.
            if (def.id == kCtrlPanelResource || def.id == kTraceResource) continue;
            // Windows that lay their controls out when they open and resize, from the state they
            // show (the spectrum, XY and capture views), are walked as built by their own tests.
            if (kLaidOutWhenShown.count(def.id)) continue;
            const int p = LoadPanel(0, kFichierUIR, def.id);
            ASSERT_GT(p, 0) << def.id;
            if (auto it = Relabellers().find(def.id); it != Relabellers().end()) it->second(p);
            DisplayPanel(p);
            uitest::ProcessEvents();
            const auto found = layouttest::LayoutFaults(
                p, std::string(kLanguageNames[language]) + ", panel " + std::to_string(def.id));
            faults.insert(faults.end(), found.begin(), found.end());
            DiscardPanel(p);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Join(faults);
}

TEST_F(LayoutWalk, TheMainAndTraceWindowsAsBuiltInEveryLanguage) {
    std::vector<std::string> faults;
    for (SimModel model : {SimModel::ZRN40, SimModel::ZRN10}) {
        for (int language = 0; language < LANG_COUNT; ++language) {
            const std::string where =
                std::string(kLanguageNames[language]) + (model == SimModel::ZRN10 ? ", ZRN10" : ", ZRN40");
            Build(model, [language] { LangueAppli = language; });
            LangueAppli = language;
            // As the connection places it: model 10 moves its LED.
            SetCtrlVal(panel, 79, model == SimModel::ZRN10 ? 1 : 0);
            if (model == SimModel::ZRN10) SetCtrlAttribute(panel, 79, ATTR_LEFT, 402);
            CreateControleScope();
            DisplayPanel(panel);
            LancerAffichageTrace();
            const int trace = FenPrinc[FenTrace].load();
            ASSERT_GT(trace, 0);
            const uint64_t target = GetRefreshCounters().processed + 2;
            ASSERT_TRUE(tracetest::WaitFor([&] { return GetRefreshCounters().processed >= target; }));
            uitest::ProcessEvents(20);
            // With ZRN_LAYOUT_SHOTS set, the two windows are also saved there to be looked at.
            if (const char* dir = std::getenv("ZRN_LAYOUT_SHOTS"); dir && *dir) {
                const std::string stem = std::string(dir) + "/" + kLanguageNames[language] +
                                         (model == SimModel::ZRN10 ? "-ZRN10" : "-ZRN40");
                uitest::ControlWidget(panel, 0)->grab().save(QString::fromStdString(stem + "-main.png"));
                uitest::ControlWidget(trace, 0)->grab().save(QString::fromStdString(stem + "-trace.png"));
            }
            auto found = layouttest::LayoutFaults(panel, where + ", main window");
            faults.insert(faults.end(), found.begin(), found.end());
            // The channels' marker labels follow their traces and may meet.
            found = layouttest::LayoutFaults(trace, where + ", trace window",
                                             {TRACE_LABEL_CH1, TRACE_LABEL_CH2, TRACE_LABEL_MATH, TRACE_TRIGGER_MARKER});
            faults.insert(faults.end(), found.begin(), found.end());
            FermerAffichageTrace();
            uitest::ProcessEvents(10);
            ResetDialCom();
            CtrlPanelAtSim::TearDown();
            CtrlPanelAtSim::SetUp();
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Join(faults);
}

}  // namespace

namespace {

// The start-up window shows a drawing of the instrument beside its model list.
TEST(StartUpWindow, ShowsTheInstrumentDrawing) {
    constexpr int kStartUpPanel = 15, kDrawing = 13;
    RegisterAllCallbacks();  // the panel names its callbacks; run alone, nothing else registers them
    const int p = LoadPanel(0, kFichierUIR, kStartUpPanel);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    uitest::ProcessEvents();
    int kind = 0;
    GetCtrlAttribute(p, kDrawing, ATTR_CTRL_KIND, &kind);
    EXPECT_EQ(kind, CTRL_PICTURE);
    const QImage drawing = uitest::GrabControl(p, kDrawing);
    ASSERT_FALSE(drawing.isNull());
    // Its screen (dark green-black) and the red and green traces on it.
    EXPECT_GT(tracetest::CountColour(drawing, 0x101810), 500);
    EXPECT_GT(tracetest::CountColour(drawing, 0xE01010), 20);
    EXPECT_GT(tracetest::CountColour(drawing, 0x00A000), 20);
    uitest::Reset();
}

}  // namespace
