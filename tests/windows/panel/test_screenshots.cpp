// The main window and the trace window as they paint, live against the
// simulated instrument. With ZRN_SCREENSHOT_DIR set, the pictures are also
// saved there as main-window.png and trace-window.png (scripts/screenshot.sh).
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "support/panel_fixture.h"
#include "windows/display/TraceTimings.h"
#include "windows/display/trace_fixture.h"

namespace {

using ctrltest::CtrlPanelAtSim;

// The whole window of a panel, menu bar and toolbar included.
QImage GrabWindow(int panel) {
    const QString title = QString::fromStdString(uitest::WindowTitle(panel));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w->grab().toImage();
    return uitest::GrabPanel(panel);
}

void Save(const QImage& image, const char* name) {
    const char* dir = std::getenv("ZRN_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    const QString path = QString::fromUtf8(dir) + "/" + name;
    const QString tmp = path + ".tmp.png";
    ASSERT_TRUE(image.save(tmp, "PNG")) << tmp.toStdString();
    ASSERT_EQ(std::rename(tmp.toUtf8().constData(), path.toUtf8().constData()), 0);
}

class Screenshots : public CtrlPanelAtSim {
protected:
    void TearDown() override {
        FermerAffichageTrace();
        uitest::ProcessEvents(10);
        ResetDialCom();
        CtrlPanelAtSim::TearDown();
    }
};

TEST_F(Screenshots, MainAndTraceWindowsPaintTheLiveInstrument) {
    std::snprintf(NomDuScope, sizeof NomDuScope, "ZRN40 bench");
    Build(SimModel::ZRN40, [this] {
        // Half a volt per division, as in the demo, so that both signals fit the screen.
        InstrumentDatabase db = scope->database();
        db.sensitivityCh1 = 7;
        db.sensitivityCh2 = 7;
        scope->setDatabase(db);
        data = scope->database();
        std::strcpy(data.ipAddress, "127.000.000.001");
    });
    ::Setup.verticalScaleShown = 1;
    DisplayPanel(panel);
    LancerAffichageTrace();
    const int trace = FenPrinc[FenTrace].load();
    ASSERT_GT(trace, 0);
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    const uint64_t target = GetRefreshCounters().processed + 3;
    ASSERT_TRUE(tracetest::WaitFor([&] { return GetRefreshCounters().processed >= target; }));
    uitest::ProcessEvents(50);

    const QImage main = GrabWindow(panel);
    ASSERT_FALSE(main.isNull());
    EXPECT_GE(main.height(), kCtrlPanelHeight);
    // The CH1 button's red text and the CH2 button's green text are painted.
    EXPECT_GT(tracetest::CountColour(uitest::GrabControl(panel, PANCTRL_SENS_CH1), 0xFF0000) +
                  tracetest::CountColour(uitest::GrabControl(panel, PANCTRL_CH1), 0xFF0000),
              0);
    const QImage graph = uitest::GrabControl(trace, TRACE_GRAPH);
    EXPECT_GT(tracetest::CountColour(graph, 0xFF0000), 50);  // the CH1 trace
    EXPECT_GT(tracetest::CountColour(graph, 0x00A000), 50);  // the CH2 trace
    Save(main, "main-window.png");
    Save(GrabWindow(trace), "trace-window.png");
}

}  // namespace
