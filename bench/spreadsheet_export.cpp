// The spreadsheet export of a full record: 50000 rows of time and three traces.
// Reported: the rows written into the workbook (seconds per 10000 rows), the
// LibreOffice conversion to ".xls" beside it, and the whole export as the
// Export button runs it (goal: under 5 s for a full record).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "core/SettingsFile.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/desktop.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/panel/excel.h"

namespace {

QTemporaryDir* gFolder = nullptr;
std::vector<uint16_t> gWords[3];

std::string FolderFile(const char* name) {
    return gFolder->filePath(name).toStdString();
}

// A template, the header cells and 50000 rows of four numbers, as the export writes them.
void WriteRows(const std::string& path) {
    zrn::sheet::SheetTemplate t;
    std::string error;
    zrn::sheet::ReadSheetTemplate(FindResourceFile(kTemplateTableur), &t, &error);
    zrn::sheet::SheetWriter w;
    w.Open(path, t, &error);
    w.Text(1, 1, "t (s)");
    for (int k = 0; k < 3; ++k) {
        w.Text(0, 2 + k, "CH" + std::to_string(k + 1));
        w.Text(1, 2 + k, "V");
    }
    for (int i = 0; i < kSamplesPerRecord; ++i) {
        w.Number(i + 2, 1, TempsEchantillon(1e-3, i));
        for (int k = 0; k < 3; ++k) w.Number(i + 2, 2 + k, TensionEchantillon(0.5, gWords[k][size_t(i)], 0));
    }
    w.Close(&error);
}

void BM_RowsIntoWorkbook(benchmark::State& state) {
    const std::string path = FolderFile("rows.xlsx");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WriteRows(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["s_per_10k_rows"] = seconds / double(state.iterations()) * 10000.0 / kSamplesPerRecord;
}

void BM_ConversionToXls(benchmark::State& state) {
    const std::string xlsx = FolderFile("conv.xlsx");
    WriteRows(xlsx);
    std::string error;
    // The first conversion builds LibreOffice's profile: not measured.
    zrn::sheet::ConvertToXls(xlsx, FolderFile("warm.xls"), &error);
    for (auto _ : state) {
        if (!zrn::sheet::ConvertToXls(xlsx, FolderFile("conv.xls"), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_WholeExport(benchmark::State& state) {
    const int p = CreatePanelExcel();
    DisplayPanel(p);
    uitest::Press(p, EXCEL_LANCER);
    if (!Excel.started) {
        state.SkipWithError("the spreadsheet application did not start");
        return;
    }
    for (auto _ : state) {
        SetCtrlVal(p, EXCEL_NOM_FEUILLE, "bench.xls");
        if (std::getenv("ZRN_BENCH_KEEP") == nullptr) std::remove(FolderFile("bench.xls").c_str());
        uitest::Press(p, EXCEL_EXPORTER);
    }
    state.counters["rows"] = kSamplesPerRecord;
}

}  // namespace

BENCHMARK(BM_RowsIntoWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConversionToXls)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_WholeExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dataHome;
    setenv("XDG_DATA_HOME", dataHome.path().toUtf8().constData(), 1);
    // Launch starts a stand-in that ends at once: the export itself is measured.
    setenv("ZRN_SPREADSHEET_APP", "true", 1);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    std::snprintf(RepTravailTableur, sizeof RepTravailTableur, "%s", folder.path().toUtf8().constData());
    for (int k = 0; k < 3; ++k) {
        gWords[k].resize(kSamplesPerRecord);
        for (int i = 0; i < kSamplesPerRecord; ++i) gWords[k][size_t(i)] = uint16_t(1792 + (i * (k + 1)) % 513);
    }
    uitest::EnableScriptedPopups(true);
    RegisterAllCallbacks();
    SetSourceCaptureExport([](CaptureExportee* out) {
        for (int k = 0; k < 3; ++k) {
            out->words[k] = gWords[k].data();
            out->shown[k] = true;
            out->voltsPerDivision[k] = 0.5;
            out->unit[k] = "V";
        }
        out->timePerDivision = 1e-3;
        return true;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
