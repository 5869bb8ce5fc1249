// The capture as the user starts it: the main control panel's Capture button
// against the simulated instrument, the capture window and its information
// panel filled from the main panel.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QWidget>
#include <QImage>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/panel_fixture.h"
#include "windows/views/Zoom_S.h"

namespace {

class CaptureFromMainPanel : public ctrltest::CtrlPanelAtSim {
protected:
    void TearDown() override {
        if (FenPrinc[FenZoomS].load() > 0) ClosePanelZoomS();
        Pauses() = savedPauses;
        CtrlPanelAtSim::TearDown();
    }
    std::string InfoItem(int info, int ring) const {
        int index = -1;
        char label[256] = "";
        GetCtrlIndex(info, ring, &index);
        GetLabelFromIndex(info, ring, index, label);
        return label;
    }
    LinkPauses savedPauses = Pauses();
};

}  // namespace

TEST_F(CaptureFromMainPanel, ButtonOpensTheWindowWithTheMainPanelsSettings) {
    Pauses().runStop = 0.05;
    Build(SimModel::ZRN30);
    ::Setup.verticalScaleShown = 1;
    DataTrace.traceShown[0] = DataTrace.traceShown[1] = 1;
    DataTrace.channelMask = 3;
    scope->clearLog();
    uitest::Press(panel, PANCTRL_CAPTURE);
    const int window = FenPrinc[FenZoomS].load();
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(window, 0);
    ASSERT_GT(info, 0);
    EXPECT_EQ(scope->countCommand("TRAC? INT1"), 1u);
    EXPECT_EQ(scope->countCommand("TRAC? INT2"), 1u);

    // Volts per division and time base: the main ring's selected label as the only item.
    for (int c = 0; c < 2; ++c) {
        int n = 0;
        GetNumListItems(info, 10 + c, &n);
        EXPECT_EQ(n, 1);
        int index = -1;
        GetCtrlIndex(panel, 8 + c, &index);
        EXPECT_EQ(InfoItem(info, 10 + c), ItemLabel(8 + c, index));
        // Models 30 and 10 have no second bandwidth item; item 0 reads "None".
        GetNumListItems(info, 20 + c, &n);
        EXPECT_EQ(n, 3);
        char first[64] = "";
        GetLabelFromIndex(info, 20 + c, 0, first);
        EXPECT_STREQ(first, "None");
    }
    int tb = -1;
    GetCtrlIndex(panel, 36, &tb);
    EXPECT_EQ(InfoItem(info, 29), ItemLabel(36, tb));
    // The trigger mode ring's four items.
    int modes = 0;
    GetNumListItems(info, 32, &modes);
    EXPECT_EQ(modes, 4);
    char roll[32] = "";
    GetLabelFromIndex(info, 32, 3, roll);
    EXPECT_STREQ(roll, "Roll");

    // The channel information texts: "<CH1 label>: <volts/div>-<coupling>".
    int coupling = -1;
    GetCtrlIndex(panel, 11, &coupling);
    int sens = -1;
    GetCtrlIndex(panel, 8, &sens);
    EXPECT_EQ(uitest::Text(window, ZS_INFO_CH1), Label(4) + ": " + ItemLabel(8, sens) + "-" + ItemLabel(11, coupling));
    EXPECT_TRUE(uitest::WidgetVisible(window, ZS_INFO_CH1));

    // Printing and the spreadsheet export are offered: their buttons are live.
    int dimmed = 1;
    GetCtrlAttribute(info, 41, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    dimmed = 1;
    GetCtrlAttribute(info, 42, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);

    // With ZRN_SCREENSHOT_DIR set, the information panel is saved there as capture-info.png.
    if (const char* dir = std::getenv("ZRN_SCREENSHOT_DIR"); dir && *dir)
        uitest::GrabPanel(info).save(QString::fromUtf8(dir) + "/capture-info.png", "PNG");

    // A second press refreshes the same window.
    uitest::Press(window, ZS_ZOOM_IN);
    EXPECT_EQ(Zoom_S.ratio, 10u);
    uitest::Press(panel, PANCTRL_CAPTURE);
    EXPECT_EQ(FenPrinc[FenZoomS].load(), window);
    EXPECT_EQ(Zoom_S.ratio, 20u);
}

// Maximising the capture window with the channel scale information off runs the
// Display menu's "Vertical scale" item: the item is checked and every window
// shows its channel texts.
TEST_F(CaptureFromMainPanel, MaximisingWithTheScaleOffSwitchesItOnEverywhere) {
    constexpr int kVerticalScaleItem = 24;  // Display menu: "Vertical scale"
    Pauses().runStop = 0.05;
    Build(SimModel::ZRN30);
    const int trace = LoadPanel(0, kFichierUIR, FenTrace);
    ASSERT_GT(trace, 0);
    FenPrinc[FenTrace] = trace;
    ::Setup.verticalScaleShown = 0;
    DataTrace.traceShown[0] = DataTrace.traceShown[1] = 1;
    DataTrace.channelMask = 3;
    uitest::Press(panel, PANCTRL_CAPTURE);
    const int window = FenPrinc[FenZoomS].load();
    ASSERT_GT(window, 0);
    auto checked = [] {
        int on = -1;
        GetMenuBarAttribute(CtrlSMenuBar, kVerticalScaleItem, ATTR_CHECKED, &on);
        return on;
    };
    auto shown = [](int p, int control) {
        int on = -1;
        GetCtrlAttribute(p, control, ATTR_VISIBLE, &on);
        return on;
    };
    ASSERT_EQ(checked(), 0);
    ASSERT_EQ(shown(window, ZS_INFO_CH1), 0);

    SetPanelAttribute(window, ATTR_WINDOW_ZOOM, 1);
    uitest::FirePanelEvent(window, EVENT_PANEL_SIZE);
    EXPECT_EQ(::Setup.verticalScaleShown, 1);
    EXPECT_EQ(checked(), 1);
    EXPECT_EQ(shown(window, ZS_INFO_CH1), 1);
    EXPECT_EQ(shown(trace, TRACE_INFO_CH1), 1);
    EXPECT_EQ(shown(trace, TRACE_INFO_CH2), 1);
    // The user's next click on the item turns the information off again.
    GestionMenuAffichage(CtrlSMenuBar, kVerticalScaleItem, nullptr, panel);
    EXPECT_EQ(::Setup.verticalScaleShown, 0);
    EXPECT_EQ(checked(), 0);
}

// The information panel shows the values the main panel held, not values cut to its own
// boxes' ranges: a CH1 offset of 250 mV reads 250 and a trigger level of 2000 mV reads 2000,
// on the panel itself and on its printed picture's source (what the widget shows).
TEST_F(CaptureFromMainPanel, InformationPanelShowsTheValuesTheMainPanelHeld) {
    Pauses().runStop = 0.05;
    Build(SimModel::ZRN40);
    // At 500 mV/div (probe 1) the offset runs to 5000 mV and the level to 4000 mV.
    int index = -1, count = 0;
    GetNumListItems(panel, 8, &count);
    std::string labels;
    for (int i = 0; i < count; ++i) {
        char label[64] = "";
        GetLabelFromIndex(panel, 8, i, label);
        labels += std::string(label) + " ";
        if (std::string(label) == "500mV") index = i;
    }
    ASSERT_GE(index, 0) << labels;
    uitest::SetIndexAsUser(panel, 8, index);
    uitest::SetValueAsUser(panel, 14, 250.0);
    uitest::SetValueAsUser(panel, 32, 2000.0);
    ASSERT_DOUBLE_EQ(uitest::Value(panel, 14), 250.0);
    ASSERT_DOUBLE_EQ(uitest::Value(panel, 32), 2000.0);
    uitest::Press(panel, PANCTRL_CAPTURE);
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(info, 0);
    EXPECT_DOUBLE_EQ(uitest::Value(info, 16), 250.0);
    EXPECT_DOUBLE_EQ(uitest::Value(info, 39), 2000.0);
    uitest::ProcessEvents();
    for (const auto& [control, shown] : {std::pair<int, std::string>{16, "250"}, {39, "2000"}}) {
        auto* box = qobject_cast<QAbstractSpinBox*>(uitest::ControlWidget(info, control));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString().rfind(shown, 0), 0u) << box->text().toStdString();
    }
}

// The trigger level's unit in the information panel stands on the level box's row, right of
// the box and wholly within the panel, as it does on the main panel.
TEST_F(CaptureFromMainPanel, TheLevelsUnitStandsBesideItsBox) {
    Pauses().runStop = 0.05;
    Build(SimModel::ZRN40);
    uitest::Press(panel, PANCTRL_CAPTURE);
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(info, 0);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::Text(info, IZS_TRIGGER_TEXT), "mV");
    ASSERT_TRUE(uitest::WidgetVisible(info, IZS_TRIGGER_TEXT));
    const QWidget* unit = uitest::ControlWidget(info, IZS_TRIGGER_TEXT);
    const QWidget* box = uitest::ControlWidget(info, IZS_TRIGGER_LEVEL);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(box, nullptr);
    const QRect u = unit->geometry(), b = box->geometry();
    EXPECT_GT(u.left(), b.right()) << "unit at " << u.left() << "," << u.top() << ", box right " << b.right();
    EXPECT_LT(u.left() - b.right(), 12);
    EXPECT_GE(u.center().y(), b.top());
    EXPECT_LE(u.center().y(), b.bottom());
    int width = 0;
    GetPanelAttribute(info, ATTR_WIDTH, &width);
    EXPECT_LE(u.left() + QFontMetrics(unit->font()).horizontalAdvance(QStringLiteral("mV")), width);
}
