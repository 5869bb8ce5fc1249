// The print window: pictures of windows into a PDF file (read back with
// poppler's pdftotext and pdfinfo) and onto printers of the program's own
// making that fail on demand.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "outputs_fixture.h"
#include "platform/print/report.h"
#include "platform/sys/utility.h"
#include "support/tab_order.h"
#include "windows/panel/Impression.h"

namespace {

using outputstest::OutputsAtSim;

// Runs a tool for at most 60 seconds and returns its standard output; a timeout or a non-zero exit
// gives a marker text in which no expected text is found.
std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<" + program.toStdString() + " failed>";
    return p.readAllStandardOutput().toStdString();
}

// atoi skips the spaces after the "Pages:" label; -1 means the label is missing, which also covers
// a failed tool.
int PdfPages(const std::string& path) {
    const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)});
    const size_t at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::atoi(info.c_str() + at + 6);
}

// Width and height of the first page, in points.
std::pair<double, double> PdfPageSize(const std::string& path) {
    const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)});
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    // Reads a line such as "Page size: 612 x 792 pts"; without a match both sizes stay 0, and the
    // orientation checks then fail.
    if (at != std::string::npos) std::sscanf(info.c_str() + at + 10, " %lf x %lf", &w, &h);
    return {w, h};
}

// Each print test starts with no remembered printer, landscape orientation and a known instrument
// name shown in the page header.
class PrintAtSim : public OutputsAtSim {
protected:
    void SetUp() override {
        OutputsAtSim::SetUp();
        SetPrintFromCapture(0);
        NomPrinter[0] = '\0';
        TypOrientation = 0;
        std::snprintf(NomDuScope, sizeof NomDuScope, "%s", "ZRN40 Bench");
    }
    void TearDown() override {
        // Every printer added by AddPrinter is removed, since its handler captures this fixture.
        for (const std::string& name : backEnds_) NIReport_UnregisterBackEnd(name);
        OutputsAtSim::TearDown();
    }
    // Two windows of the program as they stand in the resource file.
    void OpenMainWindows() {
        // Resources 3 and 18 are the control panel (764 x 353) and the trace window (640 x 440).
        FenPrinc[FenCtrl] = LoadPanel(0, kFichierUIR, 3);
        FenPrinc[FenTrace] = LoadPanel(0, kFichierUIR, 18);
        ASSERT_GT(FenPrinc[FenCtrl].load(), 0);
        ASSERT_GT(FenPrinc[FenTrace].load(), 0);
    }
    int OpenDialog() {
        // The print window is shown as a popup, so it appears in uitest::Popups.
        const int p = CreatePanelPrint();
        EXPECT_GT(p, 0);
        InstallPopup(p);
        return p;
    }
    // Selects the list item whose label matches exactly, as a user would, so its callback fills
    // the name box; a missing name records a failure and the test goes on.
    void ChoosePrinter(int p, const std::string& name) {
        int count = 0;
        GetNumListItems(p, PRINT_LISTE_IMPRIMANTES, &count);
        for (int i = 0; i < count; ++i) {
            char label[300] = {};
            GetLabelFromIndex(p, PRINT_LISTE_IMPRIMANTES, i, label);
            if (name == label) {
                uitest::SetIndexAsUser(p, PRINT_LISTE_IMPRIMANTES, i);
                return;
            }
        }
        ADD_FAILURE() << "no printer " << name;
    }
    // A printer that answers each print with the next status of `answers`
    // (the last one repeated), and keeps what it was given.
    void AddPrinter(const std::string& name, std::vector<int> answers) {
        // The name is kept so TearDown can unregister it.
        backEnds_.push_back(name);
        NIReport_RegisterBackEnd(name, [this, answers](const NIReportJob& job) {
            jobs.push_back(job);
            // The job is stored first, so jobs.size() - 1 is this try's number; with answers {A,
            // A, 0}, tries 0 and 1 get A and try 2 and any later try get 0.
            const size_t i = std::min(jobs.size() - 1, answers.size() - 1);
            return answers[i];
        });
    }

    std::vector<NIReportJob> jobs;
    std::vector<std::string> backEnds_;
};

TEST_F(PrintAtSim, TwoWindowsToAPdfFileWithTheHeaderOnEveryPage) {
    OpenMainWindows();
    QTemporaryDir out;
    const std::string pdf = out.filePath("windows.pdf").toStdString();
    const int p = OpenDialog();
    // Landscape at first.
    EXPECT_EQ(uitest::Value(p, PRINT_ORIENTATION), 0);
    EXPECT_EQ(uitest::WidgetText(p, PRINT_ORIENTATION), "Landscape");
    // Boxes 4 and 5 pick the control panel and the trace window.
    uitest::SetValueAsUser(p, 4, 1);
    uitest::SetValueAsUser(p, 5, 1);
    ChoosePrinter(p, "PDF file");
    EXPECT_EQ(uitest::Text(p, PRINT_NOM_IMPRIMANTE), "PDF file");
    // The next file dialog is answered with this path, as a new file.
    uitest::AnswerNextFileSelect(pdf, VAL_NEW_FILE_SELECTED);
    uitest::Press(p, PRINT_IMPRIMER);
    // After printing, the window is closed and the wait cursor is off.
    EXPECT_EQ(FenPrinc[FenPrint].load(), 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    EXPECT_STREQ(NomPrinter, "PDF file");
    // No message popup means no error was reported while printing.
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.kind, "message") << popup.message;

    // The control panel (764 x 353) fills the width of a landscape page; the trace
    // window (640 x 440) no longer fits under it and takes the second page.
    ASSERT_EQ(FileExists(pdf.c_str(), nullptr), 1);
    EXPECT_EQ(PdfPages(pdf), 2);
    const auto [w, h] = PdfPageSize(pdf);
    // A landscape page is wider than tall.
    EXPECT_GT(w, h);
    const std::string text = RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    // The header carries today's date in ISO form.
    const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    for (const std::string& expected : {std::string("Calvendor_VX v1.06 - ZRN40 Bench"), std::string("page 1 of 2"),
                                        std::string("page 2 of 2"), date})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // No picture file is left behind, neither in the application folder nor here.
    EXPECT_EQ(FileExists((AppDataFolder() + "/tempBMP.bbb").c_str(), nullptr), 0);
    EXPECT_EQ(FileExists("tempBMP.bbb", nullptr), 0);
    // The output folder holds only the PDF: no temporary picture ends up there.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"windows.pdf"});
    // When ZRN_PICTURE_DIR is set, the PDF is kept there for a person to look at.
    if (const char* pictures = std::getenv("ZRN_PICTURE_DIR"))
        QFile::copy(QString::fromStdString(pdf), QDir(pictures).filePath("print-windows.pdf"));

    // The orientation and the printer are remembered for the next window.
    const int again = OpenDialog();
    EXPECT_EQ(uitest::Text(again, PRINT_NOM_IMPRIMANTE), "PDF file");
    uitest::SetValueAsUser(again, PRINT_ORIENTATION, 1);
    uitest::SetValueAsUser(again, 5, 1);
    // Given without an extension; the print adds ".pdf", as checked below.
    const std::string portrait = out.filePath("portrait").toStdString();
    uitest::AnswerNextFileSelect(portrait, VAL_NEW_FILE_SELECTED);
    uitest::Press(again, PRINT_IMPRIMER);
    ASSERT_EQ(FileExists((portrait + ".pdf").c_str(), nullptr), 1);
    const auto [pw, ph] = PdfPageSize(portrait + ".pdf");
    EXPECT_LT(pw, ph);
    // The chosen orientation is stored in TypOrientation, which the next print window opens with.
    EXPECT_EQ(TypOrientation, 1);
    EXPECT_EQ(uitest::Value(OpenDialog(), PRINT_ORIENTATION), 1);
}

// In Italian the PDF destination is listed and shown as "File PDF", and choosing it
// still writes the file.
TEST_F(PrintAtSim, ThePdfDestinationIsNamedInTheProgramsLanguage) {
    // The language is a global and is restored after the print, before the checks.
    const int saved = LangueAppli;
    LangueAppli = LANG_ITALIAN;
    OpenMainWindows();
    QTemporaryDir out;
    const std::string pdf = out.filePath("finestra.pdf").toStdString();
    const int p = OpenDialog();
    std::vector<std::string> names;
    int count = 0;
    GetNumListItems(p, PRINT_LISTE_IMPRIMANTES, &count);
    for (int i = 0; i < count; ++i) {
        char label[300] = {};
        GetLabelFromIndex(p, PRINT_LISTE_IMPRIMANTES, i, label);
        names.emplace_back(label);
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "PDF file"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "File PDF"), 1);
    uitest::SetValueAsUser(p, 4, 1);
    ChoosePrinter(p, "File PDF");
    EXPECT_EQ(uitest::Text(p, PRINT_NOM_IMPRIMANTE), "File PDF");
    uitest::AnswerNextFileSelect(pdf, VAL_NEW_FILE_SELECTED);
    uitest::Press(p, PRINT_IMPRIMER);
    LangueAppli = saved;
    // The remembered name stays the English one, whatever the label the list shows.
    EXPECT_STREQ(NomPrinter, "PDF file");
    EXPECT_EQ(FileExists(pdf.c_str(), nullptr), 1);
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.kind, "message") << popup.message;
}

TEST_F(PrintAtSim, ACancelledPdfFileNamePrintsNothing) {
    OpenMainWindows();
    const int p = OpenDialog();
    uitest::SetValueAsUser(p, 4, 1);
    ChoosePrinter(p, "PDF file");
    // A cancelled file dialog still closes the window and shows no message.
    uitest::AnswerNextFileSelect("", VAL_NO_FILE_SELECTED);
    uitest::Press(p, PRINT_IMPRIMER);
    EXPECT_EQ(FenPrinc[FenPrint].load(), 0);
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.kind, "message");
}

// Each page-layout refusal brings a new try with margins 0.2 wider, from 1.3 to 2.9 (nine tries),
// then a message; any other refusal stops at once with a message.
TEST_F(PrintAtSim, MarginsWidenWhileThePrinterRefusesThePageLayout) {
    struct Case {
        const char* printer;
        std::vector<int> answers;
        std::vector<double> margins;  // of the tries, in order
        bool message;
    };
    const Case cases[] = {
        {"Always refuses layout", {NIREPORT_ERR_PAGE_LAYOUT}, {1.3, 1.5, 1.7, 1.9, 2.1, 2.3, 2.5, 2.7, 2.9}, true},
        {"Takes 1.7", {NIREPORT_ERR_PAGE_LAYOUT, NIREPORT_ERR_PAGE_LAYOUT, 0}, {1.3, 1.5, 1.7}, false},
        {"Refuses the job", {NIREPORT_ERR_PRINTER_REFUSED}, {1.3}, true},
        {"Prints", {0}, {1.3}, false},
    };
    OpenMainWindows();
    for (const Case& c : cases) {
        AddPrinter(c.printer, c.answers);
        jobs.clear();
        uitest::ClearPopupLog();
        const int p = OpenDialog();
        uitest::SetValueAsUser(p, 5, 1);
        ChoosePrinter(p, c.printer);
        // The message popup is answered by the script so Press returns.
        if (c.message) uitest::AnswerNextPopup(1);
        uitest::Press(p, PRINT_IMPRIMER);
        ASSERT_EQ(jobs.size(), c.margins.size()) << c.printer;
        for (size_t i = 0; i < jobs.size(); ++i)
            for (double m : jobs[i].margins) EXPECT_NEAR(m, c.margins[i], 1e-9) << c.printer << " try " << i;
        const auto log = uitest::PopupLog();
        EXPECT_EQ(log.size(), c.message ? 1u : 0u) << c.printer;
        if (c.message && !log.empty()) {
            EXPECT_EQ(log[0].title, "Print");
            EXPECT_EQ(log[0].message, std::string("The page could not be printed on this printer:\n\n") + c.printer);
        }
        // The program goes on: the window is closed and the cursor back.
        EXPECT_EQ(FenPrinc[FenPrint].load(), 0);
        EXPECT_EQ(GetWaitCursorState(), 0);
        // Only box 5 is ticked, so the single picture is the 640-wide trace window, with two new
        // lines.
        EXPECT_EQ(jobs.back().imageWidths, std::vector<int>{640});
        EXPECT_EQ(jobs.back().newLines, 2);
    }
}

// A remembered name that differs only in upper and lower case still selects that printer in the
// list.
TEST_F(PrintAtSim, ARememberedNameInOtherLettersSelectsThatPrinter) {
    AddPrinter("Bench Printer", {0});
    OpenMainWindows();
    std::snprintf(NomPrinter, sizeof NomPrinter, "%s", "bench PRINTER");
    const int p = OpenDialog();
    EXPECT_EQ(uitest::Text(p, PRINT_NOM_IMPRIMANTE), "bench PRINTER");
    EXPECT_EQ(uitest::Text(p, PRINT_LISTE_IMPRIMANTES), "Bench Printer");
    uitest::SetValueAsUser(p, 4, 1);
    uitest::Press(p, PRINT_IMPRIMER);
    ASSERT_EQ(jobs.size(), 1u);
    // The name printed to is the text of the box.
    EXPECT_EQ(jobs[0].printer, "bench PRINTER");
    // Landscape, the orientation set in SetUp; the header shows the instrument name and the page
    // count.
    EXPECT_TRUE(jobs[0].landscape);
    EXPECT_EQ(jobs[0].headerTexts[1], "Calvendor_VX v1.06 - ZRN40 Bench");
    EXPECT_EQ(jobs[0].headerTexts[2], "page 1 of 1");
}

TEST_F(PrintAtSim, WhichWindowsEachCheckBoxPrints) {
    AddPrinter("Bench Printer", {0});
    std::snprintf(NomPrinter, sizeof NomPrinter, "%s", "Bench Printer");
    OpenMainWindows();
    // Stand-ins of the other windows: panels of known sizes.
    FenPrinc[FenXY] = LoadPanel(0, kFichierUIR, 17);      // 320 x 170
    FenPrinc[FenInfoZS] = LoadPanel(0, kFichierUIR, 17);  // 320 x 170
    FenPrinc[FenZoomS] = LoadPanel(0, kFichierUIR, 7);    // 460 x 372
    struct Case {
        int zoom;
        std::vector<int> ticked;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {0, {}, {}},  // nothing ticked: nothing printed
        {0, {4, 5, 6}, {764, 640, 320}},
        {0, {7, 8}, {}},          // dimmed boxes never count
        {1, {4, 5}, {320, 460}},  // capture information panel, capture window
        {1, {6}, {}},
    };
    for (const Case& c : cases) {
        jobs.clear();
        // Cases with zoom 1 print as from a capture, where box 6 is dimmed; box 7 is dimmed in
        // both modes.
        SetPrintFromCapture(c.zoom);
        const int p = OpenDialog();
        int dimmed = 0;
        GetCtrlAttribute(p, 6, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, c.zoom ? 1 : 0);
        GetCtrlAttribute(p, 7, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1);
        // Values are set directly, so even dimmed boxes get ticked; the cases check they are still
        // not printed.
        for (int box : c.ticked) SetCtrlVal(p, box, 1);
        uitest::Press(p, PRINT_IMPRIMER);
        EXPECT_EQ(FenPrinc[FenPrint].load(), 0);
        if (c.widths.empty()) {
            EXPECT_TRUE(jobs.empty());
        } else {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs[0].imageWidths, c.widths);
            // Each printed window adds two new lines to the job.
            EXPECT_EQ(jobs[0].newLines, 2 * static_cast<int>(c.widths.size()));
        }
    }
}

// The window opens on its first check box, and Tab goes down the column of windows to
// print before the orientation switch beside it, then the printer, OK and Cancel.
TEST_F(PrintAtSim, OpensOnTheFirstChoiceAndTabReadsTheColumnsInTurn) {
    const int p = OpenDialog();
    // Pending events are handled so the initial focus is in place.
    uitest::ProcessEvents(50);
    EXPECT_EQ(tabtest::FocusedControl(p), PRINT_CASE_PREMIERE);
    EXPECT_EQ(tabtest::FocusChain(p),
              (std::vector<int>{4, 5, 6, 7, 8, PRINT_ORIENTATION, PRINT_NOM_IMPRIMANTE, PRINT_LISTE_IMPRIMANTES,
                                PRINT_IMPRIMER, PRINT_ANNULER}));
    uitest::Press(p, PRINT_ANNULER);
}

TEST_F(PrintAtSim, CancelClosesTheWindow) {
    const int p = OpenDialog();
    EXPECT_EQ(FenPrinc[FenPrint].load(), p);
    uitest::Press(p, PRINT_ANNULER);
    EXPECT_EQ(FenPrinc[FenPrint].load(), 0);
    EXPECT_TRUE(uitest::Popups().empty());
    // After Cancel no panel of the print resource is left.
    EXPECT_EQ(uitest::PanelOfResource(PRINT_PANEL), 0);
}

}  // namespace
