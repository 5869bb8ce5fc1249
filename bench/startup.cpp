// Start-up of the real program up to the instrument list shown and filled,
// with 20 entries in the application folder. The program reports its own time
// since the start of main and the start-up panel's deliberate 1.5 s hold; the
// benchmark's time is the start-up work without that hold. The whole process
// (exec, libraries, Qt, exit) is reported beside it as "process_ms".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ConfigAppli.h"
#include "app/SetupAveugle.h"

namespace {

QTemporaryDir* gDataHome = nullptr;

void PrepareFolder() {
    const std::string folder = gDataHome->path().toStdString() + "/Calvendor_VX";
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < 20; ++i) {
        LireSetupAveugle(nullptr, 1);
        CopierTexte(Setup.modelName, "ZRN40");
        CopierTexte(Setup.serialNumber, "ZR4" + std::to_string(1000 + i));
        Setup.modelNumber = 40;
        SauverSetupAveugle(CheminFichierEntree(folder, "Bench" + std::to_string(i)).c_str());
    }
    AppSettings s;
    s.firstRunDone = 1;
    s.entryName = "Bench7";
    EcrireFichierReglages(folder + "/setup.7up", s);
}

void BM_StartupToInstrumentList(benchmark::State& state) {
    const QString program = QString(ZRN_BINARY_DIR) + "/Calvendor_VX";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", gDataHome->path());
    env.insert("ZRN_STARTUP_PROBE", "1");
    double processMs = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        if (!p.waitForFinished(10000)) {
            state.SkipWithError("Calvendor_VX did not end");
            return;
        }
        processMs += t.nsecsElapsed() / 1e6;
        double shown = 0, hold = 0;
        const std::string out = p.readAllStandardOutput().toStdString();
        if (std::sscanf(out.c_str(), "list-shown %lf hold %lf", &shown, &hold) != 2) {
            state.SkipWithError(("no start-up report: " + out).c_str());
            return;
        }
        state.SetIterationTime((shown - hold) / 1000.0);
    }
    state.counters["process_ms_with_hold"] = processMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupToInstrumentList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dataHome;
    gDataHome = &dataHome;
    setenv("XDG_DATA_HOME", dataHome.path().toUtf8().constData(), 1);
    PrepareFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
