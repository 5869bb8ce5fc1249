// The spreadsheet export: workbooks from captured records, converted by the real
// LibreOffice and read back from the ".xls" files themselves with python3-xlrd.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <utility>
#include <cstdlib>
#include <string>
#include <vector>

#include <thread>

#include "outputs_fixture.h"
#include "core/SettingsFile.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"
#include "support/slow_converter.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/excel.h"
#include "xls_reader.h"

namespace {

using outputstest::OutputsAtSim;
using outputstest::ReadXls;
using outputstest::XlsSheet;

// The records of a capture made in the test: CH1 a ramp over the whole band,
// CH2 constant, MATH constant at 2112 (one division under the centre).
struct Records {
    std::vector<uint16_t> ch1, ch2, math;
    Records() : ch1(kSamplesPerRecord), ch2(kSamplesPerRecord, 2048), math(kSamplesPerRecord, 2112) {
        for (int i = 0; i < kSamplesPerRecord; ++i) ch1[static_cast<size_t>(i)] = static_cast<uint16_t>(1792 + i % 513);
    }
};

// Volts of a word from its level above the trace's position line: (2048 - w) / 64
// divisions above the centre, less the position in divisions.
double ExpectedVolts(double voltsPerDivision, int word, int position) {
    return voltsPerDivision * ((2048.0 - word) / 64.0 - position / 22.0);
}

class ExportAtSim : public OutputsAtSim {
protected:
    void SetUp() override {
        OutputsAtSim::SetUp();
        ASSERT_TRUE(folder.isValid());
        std::memset(&Excel, 0, sizeof Excel);
        std::snprintf(RepTravailTableur, sizeof RepTravailTableur, "%s", folder.path().toUtf8().constData());
        // The spreadsheet application started by Launch: a stand-in that notes the
        // file it was given and keeps running, as a spreadsheet does.
        launched = folder.filePath("launched.txt").toStdString();
        appPid = tools.filePath("spreadsheet.pid").toStdString();
        appScript = tools.filePath("spreadsheet.sh").toStdString();
        QFile f(QString::fromStdString(appScript));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho $$ > '" + appPid + "'\necho \"$1\" > '" + launched + "'\nexec sleep 60\n").c_str());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("ZRN_SPREADSHEET_APP", appScript.c_str(), 1);
        unsetenv("ZRN_SOFFICE");
        SetSourceCaptureExport([this](CaptureExportee* out) {
            if (!haveCapture) return false;
            *out = capture;
            return true;
        });
        capture.words[0] = records.ch1.data();
        capture.words[1] = records.ch2.data();
        capture.words[2] = records.math.data();
        capture.shown[0] = true;
        capture.shown[2] = true;
        capture.voltsPerDivision[0] = 0.5;  // 500 mV/div, probe 1
        capture.voltsPerDivision[1] = 2.0;
        capture.voltsPerDivision[2] = 10.0;  // 1 V/div, probe 10
        capture.position[0] = 22;            // one division up
        capture.caption[0] = "CH1";
        capture.caption[2] = "MATH";
        capture.unit[0] = "V";
        capture.unit[2] = "V";
        capture.timePerDivision = 1e-3;
        capture.windowStart = 0;
        capture.windowEnd = kSamplesPerRecord - 1;
    }
    void TearDown() override {
        FermerTableurSiLanceQuietly();
        // The program leaves the application it started running; the test ends
        // the stand-in it made.
        if (const pid_t pid = StandInPid(); pid > 0) kill(pid, SIGTERM);
        SetSourceCaptureExport({});
        unsetenv("ZRN_SPREADSHEET_APP");
        unsetenv("ZRN_SOFFICE");
        std::memset(&Excel, 0, sizeof Excel);
        OutputsAtSim::TearDown();
    }
    void FermerTableurSiLanceQuietly() {
        uitest::AnswerNextPopup(1);
        FermerTableurSiLance();
        uitest::ClearAnswers();
    }
    int OpenAndLaunch() {
        const int p = CreatePanelExcel();
        EXPECT_GT(p, 0);
        DisplayPanel(p);
        uitest::Press(p, EXCEL_LANCER);
        return p;
    }
    // The stand-in application's process, once it has started (0 before).
    pid_t StandInPid() const {
        QFile f(QString::fromStdString(appPid));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return static_cast<pid_t>(f.readAll().trimmed().toLong());
    }
    std::string LaunchedFile() {
        testsupport::Eventually([&] { return FileExists(launched.c_str(), nullptr) == 1; },
                                [] { uitest::ProcessEvents(20); });
        QFile f(QString::fromStdString(launched));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().trimmed().toStdString();
    }
    // A stand-in for LibreOffice that puts the workbook it is given, as it is, where
    // the converted one is expected ("--outdir" folder, "export.xls").
    std::string QuickConverter() {
        const std::string script = tools.filePath("soffice").toStdString();
        QFile f(QString::fromStdString(script));
        if (!f.exists()) {
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nout=\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                    "cp \"$1\" \"$out/export.xls\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return script;
    }
    std::string PathOf(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir folder, tools;
    std::string launched, appScript, appPid;
    Records records;
    CaptureExportee capture;
    bool haveCapture = true;
};

TEST_F(ExportAtSim, LaunchStartsTheSpreadsheetOnTheTemplateAndEnablesExport) {
    const int p = CreatePanelExcel();
    ASSERT_GT(p, 0);
    EXPECT_EQ(uitest::Text(p, EXCEL_REPERTOIRE), folder.path().toStdString());
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "Calvendor_VX001.xls");
    int dimmed = 0;
    GetCtrlAttribute(p, EXCEL_EXPORTER, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    uitest::Press(p, EXCEL_LANCER);
    EXPECT_EQ(Excel.started, 1);
    EXPECT_EQ(uitest::Text(p, EXCEL_MESSAGE), "EXCEL Ready!\n");
    for (int c : {EXCEL_LANCER, EXCEL_PARCOURIR, EXCEL_PROGRESSION, EXCEL_ABANDON}) {
        GetCtrlAttribute(p, c, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c;
    }
    GetCtrlAttribute(p, EXCEL_EXPORTER, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    // The application got a workbook of the working folder made from the
    // template (not the template itself), which stays.
    const std::string opened = LaunchedFile();
    EXPECT_EQ(opened, PathOf("Calvendor_VX.xlsx"));
    const XlsSheet made = ReadXls(opened);
    ASSERT_TRUE(made.ok) << made.error;
    ASSERT_NE(made.at(0, 0), nullptr);
    EXPECT_EQ(made.at(0, 0)->text, "Calvendor_VX");
    // At the end of the program the application keeps running with what the
    // user typed in it: no signal, no warning that it closes.
    const pid_t pid = StandInPid();
    ASSERT_GT(pid, 0);
    uitest::ClearPopupLog();
    FermerTableurSiLance();
    EXPECT_TRUE(uitest::PopupLog().empty());
    uitest::ProcessEvents(200);
    EXPECT_EQ(kill(pid, 0), 0) << "the spreadsheet application was ended";
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the spreadsheet application has ended";
    EXPECT_EQ(FileExists(opened.c_str(), nullptr), 1);
}

TEST_F(ExportAtSim, LaunchOpensTheUsersWorkbookAsItIs) {
    // A workbook the user worked in at an earlier launch is opened again, untouched.
    const std::string mine = PathOf("Calvendor_VX.xlsx");
    QFile f(QString::fromStdString(mine));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the user's own workbook");
    f.close();
    OpenAndLaunch();
    EXPECT_EQ(Excel.started, 1);
    EXPECT_EQ(LaunchedFile(), mine);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own workbook"));
    f.close();
    // Nothing else is left in the folder.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    EXPECT_EQ(files, (QStringList{"Calvendor_VX.xlsx", "launched.txt"}));
}

TEST_F(ExportAtSim, AnExportKeepsTheUsersPendingEvents) {
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    capture.windowStart = 0;
    capture.windowEnd = 999;
    uitest::ProcessEvents(50);
    int ep = 0, ec = 0;
    while (GetUserEvent(0, &ep, &ec) != EVENT_NONE) {}
    // A commit the user made before the export: still in the queue afterwards,
    // with the export's own.
    uitest::Press(p, EXCEL_REPERTOIRE);
    uitest::Press(p, EXCEL_EXPORTER);
    EXPECT_EQ(Excel.exportCount, 1);
    std::vector<std::pair<int, int>> events;
    while (GetUserEvent(0, &ep, &ec) == EVENT_COMMIT) events.emplace_back(ep, ec);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{p, EXCEL_REPERTOIRE}, {p, EXCEL_EXPORTER}}));
}

TEST_F(ExportAtSim, TheWindowsKeepPaintingWhileTheConversionWaits) {
    // Another conversion holds LibreOffice's profile: the export waits for it
    // without stopping the window thread.
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    capture.windowStart = 0;
    capture.windowEnd = 99;
    SetCtrlVal(p, EXCEL_NOM_FEUILLE, "waited.xls");
    const QString profile = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/" +
                            QString::fromStdString(ProgramName()) + "/soffice-profile";
    QDir().mkpath(profile);
    QLockFile other(profile + ".lock");
    ASSERT_TRUE(other.tryLock(60000));  // once a conversion of another test is done
    int ticks = 0;
    bool fileWhileWaiting = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 10) {
            fileWhileWaiting = FileExists(PathOf("waited.xls").c_str(), nullptr) == 1;
            other.unlock();
        }
    });
    ticker.start(30);
    uitest::Press(p, EXCEL_EXPORTER);
    ticker.stop();
    EXPECT_GE(ticks, 10) << "the window thread stood still";
    EXPECT_FALSE(fileWhileWaiting);
    const XlsSheet s = ReadXls(PathOf("waited.xls"));
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.lastRowOf(1), 101);
}

TEST_F(ExportAtSim, AnApplicationThatHandedTheFileOnIsNeverClosed) {
    // As a LibreOffice that passes the file to one already open and ends at once.
    setenv("ZRN_SPREADSHEET_APP", "true", 1);
    OpenAndLaunch();
    EXPECT_EQ(Excel.started, 1);
    uitest::ProcessEvents(300);
    uitest::ClearPopupLog();
    FermerTableurSiLance();
    EXPECT_TRUE(uitest::PopupLog().empty());
}

TEST_F(ExportAtSim, LaunchFailuresSayWhy) {
    struct Case {
        const char* what;
        const char* soffice;  // ZRN_SOFFICE, nullptr: the one installed
        bool goodFolder;
        const char* message;
    };
    const Case cases[] = {
        {"no LibreOffice", "/nonexistent/soffice", true, "Cannot launch EXCEL"},
        {"no working folder", nullptr, false, "Working directory not found"},
    };
    for (const Case& c : cases) {
        if (c.soffice) setenv("ZRN_SOFFICE", c.soffice, 1);
        else unsetenv("ZRN_SOFFICE");
        const int p = CreatePanelExcel();
        SetCtrlVal(p, EXCEL_REPERTOIRE, c.goodFolder ? folder.path().toUtf8().constData() : "/nonexistent/folder");
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        uitest::Press(p, EXCEL_LANCER);
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].title, "ERROR !") << c.what;
        EXPECT_EQ(log[0].message, c.message) << c.what;
        EXPECT_EQ(Excel.started, 0) << c.what;
        int dimmed = 0;
        GetCtrlAttribute(p, EXCEL_EXPORTER, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c.what;
    }
}

TEST_F(ExportAtSim, TheWholeRecordWithCh1AndMathShown) {
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    SetCtrlVal(p, EXCEL_NOM_FEUILLE, "bench.xls");
    uitest::Press(p, EXCEL_EXPORTER);
    EXPECT_EQ(uitest::Text(p, EXCEL_MESSAGE), "Sheet ready.\n");
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "Calvendor_VX002.xls");
    EXPECT_EQ(GetWaitCursorState(), 0);
    EXPECT_TRUE(uitest::Popups().empty());

    const XlsSheet s = ReadXls(PathOf("bench.xls"));
    ASSERT_TRUE(s.ok) << s.error;
    // Headers: B2 "t (s)", C1/C2 and D1/D2 the shown traces packed to the left.
    ASSERT_NE(s.at(1, 1), nullptr);
    EXPECT_EQ(s.at(1, 1)->text, "t (s)");
    ASSERT_TRUE(s.at(0, 2) && s.at(1, 2) && s.at(0, 3) && s.at(1, 3));
    EXPECT_EQ(s.at(0, 2)->text, "CH1");
    EXPECT_EQ(s.at(1, 2)->text, "V");
    EXPECT_EQ(s.at(0, 3)->text, "MATH");
    EXPECT_EQ(s.at(1, 3)->text, "V");
    // The template's own cells are kept.
    ASSERT_NE(s.at(0, 0), nullptr);
    EXPECT_EQ(s.at(0, 0)->text, "Calvendor_VX");
    // B3:B50002, C3:D50002; column E untouched (empty in the template).
    EXPECT_EQ(s.lastRowOf(1), 50001);
    EXPECT_EQ(s.lastRowOf(2), 50001);
    EXPECT_EQ(s.lastRowOf(3), 50001);
    EXPECT_EQ(s.lastRowOf(4), -1);
    int wrong = 0;
    for (int i = 0; i < kSamplesPerRecord && wrong < 5; ++i) {
        const auto* b = s.at(i + 2, 1);
        const auto* c = s.at(i + 2, 2);
        const auto* d = s.at(i + 2, 3);
        if (!b || !c || !d || b->type != 2 || c->type != 2 || d->type != 2) {
            ADD_FAILURE() << "row " << i + 3 << " incomplete";
            ++wrong;
            continue;
        }
        // 1 ms/div: a sample lasts 1e-3 / 5000 s.
        const double t = i * 2e-7;
        const double v1 = ExpectedVolts(0.5, records.ch1[static_cast<size_t>(i)], 22);
        if (std::fabs(b->number - t) > 1e-15 || std::fabs(c->number - v1) > 1e-12 ||
            std::fabs(d->number - -10.0) > 1e-12) {
            ADD_FAILURE() << "row " << i + 3 << ": " << b->number << " " << c->number << " " << d->number
                          << " expected " << t << " " << v1 << " -10";
            ++wrong;
        }
    }
    // Spot values from the band: top edge 1792 is 4 div up, less the 1-division position.
    EXPECT_DOUBLE_EQ(s.at(2, 2)->number, 0.5 * 3.0);
    EXPECT_DOUBLE_EQ(s.at(2 + 256, 2)->number, 0.5 * -1.0);  // 2048: the centre

    // The second export of the run suggests 003. What it proves is the name that
    // follows, not the conversion the first one showed: a stand-in converter
    // hands the workbook on, which spares a second start of LibreOffice (the
    // dearest step of the test on a loaded machine).
    setenv("ZRN_SOFFICE", QuickConverter().c_str(), 1);
    uitest::Press(p, EXCEL_EXPORTER);
    EXPECT_TRUE(uitest::Popups().empty());
    EXPECT_EQ(FileExists(PathOf("Calvendor_VX002.xls").c_str(), nullptr), 1);
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "Calvendor_VX003.xls");
    EXPECT_EQ(Excel.exportCount, 2);
    // Nothing but the workbooks and the application's note is left in the folder.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    EXPECT_EQ(files, (QStringList{"Calvendor_VX.xlsx", "Calvendor_VX002.xls", "bench.xls", "launched.txt"}));
}

TEST_F(ExportAtSim, AbortAt40PercentKeepsTheRowsWrittenAndAdvancesTheName) {
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    capture.shown[2] = false;
    struct Case {
        const char* how;
        bool escape;  // the Esc key rather than the abort button
        const char* file;
        const char* nextName;
    };
    const Case cases[] = {
        {"abort button", false, "Calvendor_VX001.xls", "Calvendor_VX002.xls"},
        {"Esc key", true, "Calvendor_VX002.xls", "Calvendor_VX003.xls"},
    };
    for (const Case& c : cases) {
        // Aborts as soon as the progress shows 40 %.
        bool pressed = false;
        std::string labelSeen;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (pressed || uitest::Value(p, EXCEL_PROGRESSION) < 40) return;
            char label[40] = {};
            GetCtrlAttribute(p, EXCEL_PROGRESSION, ATTR_LABEL_TEXT, label);
            labelSeen = label;
            pressed = true;
            if (c.escape) uitest::PressKey(p, 0, VAL_ESC_VKEY);
            else uitest::Press(p, EXCEL_ABANDON);
        });
        watcher.start(0);
        uitest::Press(p, EXCEL_EXPORTER);
        watcher.stop();
        ASSERT_TRUE(pressed) << c.how;
        EXPECT_EQ(labelSeen, "40 %") << c.how;
        EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), c.nextName) << c.how;
        int dimmed = 0;
        GetCtrlAttribute(p, EXCEL_ABANDON, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1);
        char label[40] = "x";
        GetCtrlAttribute(p, EXCEL_PROGRESSION, ATTR_LABEL_TEXT, label);
        EXPECT_STREQ(label, "");
        const XlsSheet s = ReadXls(PathOf(c.file));
        ASSERT_TRUE(s.ok) << s.error;
        // 40 % of 50000 rows: rows 3 to 20002.
        EXPECT_EQ(s.lastRowOf(1), 20001) << c.how;
        EXPECT_EQ(s.lastRowOf(2), 20001) << c.how;
        EXPECT_EQ(s.lastRowOf(3), -1) << c.how;
    }
}

TEST_F(ExportAtSim, AnExistingWorkbookIsReplacedOnlyWhenTheUserSaysSo) {
    const int p = OpenAndLaunch();
    const std::string path = PathOf("old.xls");
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    // A short zoom window: samples 100 to 149.
    capture.windowStart = 100;
    capture.windowEnd = 149;
    SetCtrlVal(p, EXCEL_NOM_FEUILLE, "old.xls");
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(2);  // No
    uitest::Press(p, EXCEL_EXPORTER);
    auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "EXCEL Sheet");
    EXPECT_EQ(log[0].message, "Sheet already exists!    Overwrite Data?\n");
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("not a workbook"));
    old.close();
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "old.xls");
    EXPECT_EQ(Excel.exportCount, 0);

    uitest::AnswerNextPopup(1);  // Yes
    uitest::Press(p, EXCEL_EXPORTER);
    const XlsSheet s = ReadXls(path);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.lastRowOf(1), 51);
    // Row 3 is sample 100 of the record.
    EXPECT_DOUBLE_EQ(s.at(2, 1)->number, 100 * 2e-7);
    EXPECT_DOUBLE_EQ(s.at(2, 2)->number, ExpectedVolts(0.5, records.ch1[100], 22));
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "Calvendor_VX002.xls");
}

TEST_F(ExportAtSim, NothingToExportAndBadNames) {
    const int p = OpenAndLaunch();
    // No capture: Export does nothing.
    haveCapture = false;
    uitest::ClearPopupLog();
    uitest::Press(p, EXCEL_EXPORTER);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(Excel.exportCount, 0);
    haveCapture = true;
    // A name that would leave the working folder is refused.
    for (const char* name : {"../escape.xls", "a/b.xls", ""}) {
        SetCtrlVal(p, EXCEL_NOM_FEUILLE, name);
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        uitest::Press(p, EXCEL_EXPORTER);
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u) << name;
        EXPECT_EQ(log[0].message, "Cannot create the file.") << name;
    }
    EXPECT_EQ(Excel.exportCount, 0);
    EXPECT_EQ(FileExists(PathOf("../escape.xls").c_str(), nullptr), 0);
}

TEST_F(ExportAtSim, ConversionFailureSaysErrorWritingAndLeavesNoFile) {
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    // LibreOffice gone after Launch: the workbook cannot be made.
    setenv("ZRN_SOFFICE", "/nonexistent/soffice", 1);
    SetCtrlVal(p, EXCEL_NOM_FEUILLE, "lost.xls");
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);  // the error; the application stays open
    uitest::Press(p, EXCEL_EXPORTER);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, "Error writing to EXCEL");
    EXPECT_EQ(FileExists(PathOf("lost.xls").c_str(), nullptr), 0);
    int dimmed = 1;
    GetCtrlAttribute(p, EXCEL_LANCER, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    GetCtrlAttribute(p, EXCEL_EXPORTER, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "lost.xls");
}

// The end of the task while the converter works: the export ends at once and says nothing
// (nobody is there to read it), the converter and what it started are gone, no workbook is
// written and the next name stays.
TEST_F(ExportAtSim, TheEndWhileTheConverterWorksEndsTheExportQuietly) {
    const int p = OpenAndLaunch();
    ASSERT_EQ(Excel.started, 1);
    testsupport::SlowConverter c;
    setenv("ZRN_SOFFICE", c.script.c_str(), 1);
    capture.windowEnd = 99;
    SetCtrlVal(p, EXCEL_NOM_FEUILLE, "ended.xls");
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);  // a message the end would wrongly show
    std::thread asker([&] {
        if (c.Started()) end_of_task::Ask();
    });
    uitest::Press(p, EXCEL_EXPORTER);
    asker.join();
    end_of_task::Forget();
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_TRUE(c.BothGone());
    EXPECT_FALSE(c.Finished()) << "the converter worked on after the end";
    EXPECT_EQ(FileExists(PathOf("ended.xls").c_str(), nullptr), 0);
    EXPECT_EQ(Excel.exportCount, 0);
    EXPECT_EQ(uitest::Text(p, EXCEL_NOM_FEUILLE), "ended.xls");
}

TEST_F(ExportAtSim, BrowseChoosesTheWorkingFolderAndCancelHides) {
    QTemporaryDir other;
    const int p = CreatePanelExcel();
    DisplayPanel(p);
    uitest::AnswerNextFileSelect(other.path().toStdString() + "/", VAL_EXISTING_FILE_SELECTED);
    uitest::Press(p, EXCEL_PARCOURIR);
    EXPECT_EQ(uitest::Text(p, EXCEL_REPERTOIRE), other.path().toStdString());
    EXPECT_STREQ(Excel.workingFolder, other.path().toUtf8().constData());
    // The folder goes to the settings file with the program's other settings.
    EXPECT_STREQ(RepTravailTableur, other.path().toUtf8().constData());
    uitest::Press(p, EXCEL_ANNULER);
    EXPECT_FALSE(uitest::WidgetVisible(p, 0));
    // The panel stays loaded and comes back as it was.
    EXPECT_EQ(CreatePanelExcel(), p);
    EXPECT_EQ(uitest::Text(p, EXCEL_REPERTOIRE), other.path().toStdString());
}

TEST(ExportValues, TimeAndVoltsOfARow) {
    // A word 2112 at 1 V/div with a probe of 10, position 0: one division under the centre.
    EXPECT_DOUBLE_EQ(TensionEchantillon(10.0, 2112, 0), -10.0);
    EXPECT_DOUBLE_EQ(TensionEchantillon(1.0, 1792, 0), 4.0);
    EXPECT_DOUBLE_EQ(TensionEchantillon(1.0, 2048, 22), -1.0);
    EXPECT_DOUBLE_EQ(TempsEchantillon(1e-3, 5000), 1e-3);
    // Sub-microsecond steps keep their digits in double.
    EXPECT_DOUBLE_EQ(TempsEchantillon(2e-8, 49999), 49999 * 4e-12);
}

}  // namespace
