// The export and the print window reached from the capture information panel,
// on records captured from the simulated instrument.
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CaptureRecord.h"
#include "core/ScaleTables.h"
#include "core/SettingsFile.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "platform/print/report.h"
#include "outputs_fixture.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/Trace.h"
#include "windows/panel/Impression.h"
#include "windows/panel/excel.h"
#include "windows/views/Zoom_S.h"
#include "xls_reader.h"

namespace {

using outputstest::OutputsAtSim;

// Each test starts from a stopped capture of two shown traces on a simulated ZRN40 and puts back,
// in TearDown, every shared global it changes here.
class CaptureOutputs : public OutputsAtSim {
protected:
    void SetUp() override {
        OutputsAtSim::SetUp();
        // Setup and the link pauses are globals shared by all tests, so copies are kept and
        // restored in TearDown.
        savedSetup = ::Setup;
        savedPauses = Pauses();
        // A short run/stop pause keeps the capture sequence quick.
        Pauses().runStop = 0.05;
        ::Setup.modelNumber = 40;
        ::Setup.mathShown = 0;
        ::Setup.mathOperator = 1;
        for (auto& g : ::Setup.windowGeometry) g = GeometrySlot{40, 40, 0, 0};
        SelectSensRange(40);
        // Every sample word starts at zero; the export test later reads Signal itself to compute
        // each expected cell.
        for (auto& r : Signal) std::fill(std::begin(r), std::end(r), 0);
        DataTrace.traceShown[0] = DataTrace.traceShown[1] = 1;
        DataTrace.channelMask = 3;
        // With 22 position steps a division, 11 shifts every channel-1 volt value down by half a
        // division in the export test.
        DataTrace.positionCh1 = 11;  // half a division up
        DataTrace.positionCh2 = 0;
        DataTrace.positionMath = 0;
        DataTrace.triggerCursorY = 128;
        // Zeroing the export state makes Excel.started 0, so the test can see the launch set it to
        // 1.
        std::memset(&Excel, 0, sizeof Excel);
        // The export folder becomes the temporary folder, where the test then reads the workbook;
        // snprintf cuts a path too long for the buffer.
        std::snprintf(RepTravailTableur, sizeof RepTravailTableur, "%s", folder.path().toUtf8().constData());
        // Unset again in TearDown so the variable does not reach later tests.
        setenv("ZRN_SPREADSHEET_APP", "true", 1);
        // The print-from-capture flag starts off and no printer is remembered, so the print test
        // sees the flag set by the button alone.
        SetPrintFromCapture(0);
        NomPrinter[0] = '\0';
        StartInstrument(linktest::Model(SimModel::ZRN40));
        // A failing ASSERT in SetUp stops the test before its body runs.
        ASSERT_EQ(Connect(), VI_SUCCESS);
        data.stopped = 1;
        data.shownCh1 = data.shownCh2 = 1;
        data.memorySlot1 = data.memorySlot2 = 0;
        data.timeBaseIndex = 15;
        data.triggerDelay = -25000;
        data.cursorMode = 0;
    }
    void TearDown() override {
        // A capture window left open by a test is closed so the next test does not start with it.
        if (FenPrinc[FenZoomS].load() > 0) ClosePanelZoomS();
        unsetenv("ZRN_SPREADSHEET_APP");
        std::memset(&Excel, 0, sizeof Excel);
        ResetDialCom();
        ::Setup = savedSetup;
        Pauses() = savedPauses;
        SetPrintFromCapture(0);
        OutputsAtSim::TearDown();
    }
    SetupRecord savedSetup{};
    LinkPauses savedPauses;
    QTemporaryDir folder;
};

TEST_F(CaptureOutputs, TheInformationPanelsExportButtonExportsTheCapturedRecords) {
    CaptureAcquisition();
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(info, 0);
    ASSERT_GT(FenPrinc[FenZoomS].load(), 0);
    // The export button of the information panel opens the export window, whose handle lands in
    // FenPrinc[FenExcel].
    uitest::Press(info, IZS_EXPORT);
    const int p = FenPrinc[FenExcel].load();
    ASSERT_GT(p, 0);
    EXPECT_TRUE(uitest::WidgetVisible(p, 0));
    // The launch must have set Excel.started before the export is pressed.
    uitest::Press(p, EXCEL_LANCER);
    ASSERT_EQ(Excel.started, 1);
    uitest::Press(p, EXCEL_EXPORTER);
    // After the export the name box already offers the next sheet name, while the file just
    // written is VX001.
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "Calvendor_VX002.xls");

    const auto s = outputstest::ReadXls(folder.filePath("Calvendor_VX001.xls").toStdString());
    ASSERT_TRUE(s.ok) << s.error;
    // Rows and columns count from 0: row 0, columns C and D hold the trace headers.
    ASSERT_TRUE(s.at(0, 2) && s.at(0, 3)) << s.cells.size();
    EXPECT_EQ(s.at(0, 2)->text, "CH1");
    EXPECT_EQ(s.at(0, 3)->text, "CH2");
    // Row 2: the unit texts of the capture (an empty text leaves an empty cell).
    for (int k = 0; k < 2; ++k) {
        const std::string unit = Zoom_S.unit[k];
        const auto* cell = s.at(1, 2 + k);
        // The reader keeps only non-empty cells, so an empty unit text gives no cell at all.
        if (unit.empty()) {
            EXPECT_EQ(cell, nullptr);
        } else {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text, unit);
        }
    }
    // Column B ends at row 50001: two header rows, then 50000 samples in rows 2 to 50001; column E
    // holds nothing.
    EXPECT_EQ(s.lastRowOf(1), 50001);
    EXPECT_EQ(s.lastRowOf(4), -1);
    // Each trace's volts: its volts per division at capture time (probe included)
    // times the word's level above the trace's position line.
    for (int k = 0; k < 2; ++k) {
        // Example for trace 0: a word of 1984 gives (2048 - 1984) / 64 = 1 division, minus 11 / 22
        // = 0.5, so the cell holds 0.5 times v.
        const double v = SensRange[Zoom_S.sensitivityIndex[k]] * Zoom_S.probeCoefficient[k];
        const int position = k == 0 ? 11 : 0;
        // The first two samples, one in the middle and the last one.
        for (int i : {0, 1, 12345, 49999}) {
            const auto* cell = s.at(i + 2, 2 + k);
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_NEAR(cell->number, v * ((2048.0 - Signal[k][i]) / 64.0 - position / 22.0), 1e-12)
                << "trace " << k << " sample " << i;
        }
    }
    // Time: the capture's seconds per division over 5000 samples a division.
    EXPECT_DOUBLE_EQ(s.at(2 + 49999, 1)->number, Zoom_S.timePerDivision / 5000.0 * 49999);
}

TEST_F(CaptureOutputs, TheInformationPanelsPrintButtonOffersTheTwoCapturePanels) {
    CaptureAcquisition();
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(info, 0);
    // Print on the information panel opens the print window and sets the print-from-capture flag.
    uitest::Press(info, IZS_PRINT);
    const int p = FenPrinc[FenPrint].load();
    ASSERT_GT(p, 0);
    EXPECT_EQ(PrintFromCapture(), 1);
    EXPECT_EQ(uitest::WindowTitle(p), "Capture: Print");
    // The print window is the last popup installed, the one on top.
    EXPECT_EQ(uitest::Popups().back(), p);
    int dimmed = 0;
    // From a capture, boxes 6 to 8 are dimmed and cannot be chosen.
    for (int box : {6, 7, 8}) {
        GetCtrlAttribute(p, box, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << box;
    }
    std::vector<NIReportJob> jobs;
    // A back end under this name takes the job instead of a real printer; returning 0 reports
    // success.
    NIReport_RegisterBackEnd("Capture printer", [&jobs](const NIReportJob& job) {
        jobs.push_back(job);
        return 0;
    });
    std::snprintf(NomPrinter, sizeof NomPrinter, "%s", "Capture printer");
    SetCtrlVal(p, PRINT_NOM_IMPRIMANTE, NomPrinter);
    // Boxes 4 and 5 pick the information panel and then the capture window when printing from a
    // capture.
    SetCtrlVal(p, 4, 1);
    SetCtrlVal(p, 5, 1);
    uitest::Press(p, PRINT_IMPRIMER);
    // Unregistered at once because the handler holds a reference to the local jobs vector.
    NIReport_UnregisterBackEnd("Capture printer");
    ASSERT_EQ(jobs.size(), 1u);
    // The information panel, then the capture window.
    int w = 0;
    // The pictures come in box order, each as wide as its panel.
    GetPanelAttribute(info, ATTR_WIDTH, &w);
    ASSERT_EQ(jobs[0].imageWidths.size(), 2u);
    EXPECT_EQ(jobs[0].imageWidths[0], w);
    GetPanelAttribute(FenPrinc[FenZoomS].load(), ATTR_WIDTH, &w);
    EXPECT_EQ(jobs[0].imageWidths[1], w);
}

}  // namespace
