// The teaching edition's print window, opened from its File menu: pictures of
// the main window and of the XY window into a PDF file (read back with
// poppler's pdfinfo, pdftotext and pdfimages) and onto a printer of the
// program's own that refuses page layouts on demand.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/report.h"
#include "platform/sys/utility.h"
#include "support/program_fixture.h"
#include "support/tab_order.h"
#include "windows/common/Fenetres.h"
#include "windows/panel/Impression.h"

namespace {

using namespace teaching;
using teachingtest::TeachingAtSim;

// Runs a tool and returns its standard output, waiting at most 60 seconds. A timeout or a nonzero
// exit gives a marker such as "<pdfinfo failed>" instead, so callers' searches and parses find
// nothing rather than stop the test. Standard error is never returned.
std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<" + program.toStdString() + " failed>";
    return p.readAllStandardOutput().toStdString();
}

int PdfPages(const std::string& path) {
    const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)});
    // "Pages:" is six characters long. atoi skips the padding after it and reads the count, so
    // "Pages:          2" gives 2. Without that line, as with a failed tool's marker, the result
    // is -1.
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The program the file names as its creator.
std::string PdfCreator(const std::string& path) {
    std::istringstream info(RunTool("pdfinfo", {QString::fromStdString(path)}));
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("Creator:", 0) == 0) {
            // Index 8 is just past "Creator:". The padding spaces are skipped, so "Creator:
            // Marvilette" gives "Marvilette", and a line with nothing after the colon gives an
            // empty string.
            const size_t from = line.find_first_not_of(' ', 8);
            return from == std::string::npos ? std::string() : line.substr(from);
        }
    return "<no creator>";
}

// The page of each picture of the file, in order, and its pixel width.
std::vector<std::pair<int, int>> PdfImages(const std::string& path) {
    std::istringstream list(RunTool("pdfimages", {"-list", QString::fromStdString(path)}));
    std::vector<std::pair<int, int>> out;
    std::string line;
    int n = 0;
    while (std::getline(list, line)) {
        // Each later row reads page, number, type, width. Only rows typed "image" are kept, so
        // masks are not counted. A failed run's single marker line is skipped here, which leaves
        // the result empty.
        if (++n <= 2) continue;  // the column titles and their rule
        std::istringstream fields(line);
        int page = 0, num = 0, width = 0;
        std::string type;
        if (fields >> page >> num >> type >> width && type == "image") out.emplace_back(page, width);
    }
    return out;
}

// Fixture for the print window. Each test starts with no remembered printer, orientation 0 and the
// capture flag set, and it can register printers that record every job they receive.
class TeachingPrint : public TeachingAtSim {
protected:
    void SetUp() override {
        TeachingAtSim::SetUp();
        // The printer name is cleared so a name left by an earlier test cannot pass the check on
        // NomPrinter after a failed print.
        NomPrinter[0] = '\0';
        TypOrientation = 0;
        // The flag is set to 1 so that OpenFromMenu can see the menu put it back to 0.
        SetPrintFromCapture(1);  // the menu sets it back to 0
    }
    void TearDown() override {
        // Removes every back end AddPrinter registered, so a later test's printer list never holds
        // them.
        for (const std::string& name : backEnds_) NIReport_UnregisterBackEnd(name);
        TeachingAtSim::TearDown();
    }
    void StartScope() {
        // The serial and firmware "2.3" make up the expected default title "ZRN40 v2.30 SN:
        // ZR40123", with the version shown to two decimals.
        SimConfig config;
        config.serial = "ZR40123";
        config.firmwareVersion = "2.3";
        StartInstrument(config);
        WriteDataFile();
        ASSERT_TRUE(Start());
    }
    int OpenFromMenu() {
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_PRINT);
        // The menu item stores the opened window's handle in FenPrinc, and 0 means no window.
        const int p = FenPrinc[FenPrintM].load();
        EXPECT_GT(p, 0);
        EXPECT_EQ(PrintFromCapture(), 0);
        return p;
    }
    void ChoosePrinter(int p, const std::string& name) {
        int count = 0;
        GetNumListItems(p, PRINTM_LISTE_IMPRIMANTES, &count);
        for (int i = 0; i < count; ++i) {
            char label[300] = {};
            GetLabelFromIndex(p, PRINTM_LISTE_IMPRIMANTES, i, label);
            // Compares against each list label and selects the first exact match as a user would.
            // A missing name is recorded as a failure, but the test goes on.
            if (name == label) {
                uitest::SetIndexAsUser(p, PRINTM_LISTE_IMPRIMANTES, i);
                return;
            }
        }
        ADD_FAILURE() << "no printer " << name;
    }
    void AddPrinter(const std::string& name, int answer) {
        backEnds_.push_back(name);
        // The back end copies each job into jobs and always returns the fixed answer. With
        // NIREPORT_ERR_PAGE_LAYOUT every attempt is refused, and the tests count those attempts
        // through jobs.
        NIReport_RegisterBackEnd(name, [this, answer](const NIReportJob& job) {
            jobs.push_back(job);
            return answer;
        });
    }
    std::vector<NIReportJob> jobs;
    std::vector<std::string> backEnds_;
};

TEST_F(TeachingPrint, MainAndXyWindowsGoOnTwoPagesOfAPdfFileUnderTheTypedTitle) {
    StartScope();
    // The File menu's item and the toolbar's button are usable.
    int dimmed = 1;
    GetMenuBarAttribute(GetPanelMenuBar(main), MI_PRINT, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    dimmed = 1;
    GetToolbarItemAttribute(ToolbarM(), TBM_PRINT, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);

    // With the XY window closed only the main window is offered; the title
    // reads the model, the firmware version with two decimals and the serial number.
    int p = OpenFromMenu();
    EXPECT_EQ(uitest::Text(p, PRINTM_TITRE), "ZRN40 v2.30 SN: ZR40123");
    int xyDimmed = 0;
    GetCtrlAttribute(p, PRINTM_CASE_XY, ATTR_DIMMED, &xyDimmed);
    EXPECT_EQ(xyDimmed, 1);
    // Screenshots are taken only when ZRN_PICTURE_DIR is set. The French picture comes from
    // language item 1, and the menu is then put back to the first language.
    if (const char* pictures = std::getenv("ZRN_PICTURE_DIR"))
        uitest::GrabPanel(p).save(QDir(pictures).filePath("marvilette-print-en.png"));
    uitest::Press(p, PRINTM_ANNULER);
    EXPECT_EQ(FenPrinc[FenPrintM].load(), 0);
    if (const char* pictures = std::getenv("ZRN_PICTURE_DIR")) {
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST + 1);
        const int fr = OpenFromMenu();
        uitest::GrabPanel(fr).save(QDir(pictures).filePath("marvilette-print-fr.png"));
        uitest::Press(fr, PRINTM_ANNULER);
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST);
    }

    // The toolbar's button opens it too, now with the XY window open.
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_XY);
    const int xy = FenPrinc[FenXYM].load();
    ASSERT_GT(xy, 0);
    uitest::PressToolbarItem(ToolbarM(), TBM_PRINT);
    // The toolbar opens the same window slot as the menu, so its handle is read from FenPrinc
    // again.
    p = FenPrinc[FenPrintM].load();
    ASSERT_GT(p, 0);
    GetCtrlAttribute(p, PRINTM_CASE_XY, ATTR_DIMMED, &xyDimmed);
    EXPECT_EQ(xyDimmed, 0);
    uitest::SetValueAsUser(p, PRINTM_CASE_CTRL, 1);
    uitest::SetValueAsUser(p, PRINTM_CASE_XY, 1);
    uitest::SetValueAsUser(p, PRINTM_TITRE, "Lab 3 group B");
    ChoosePrinter(p, "PDF file");
    EXPECT_EQ(uitest::Text(p, PRINTM_NOM_IMPRIMANTE), "PDF file");
    QTemporaryDir out;
    const std::string pdf = out.filePath("lab3.pdf").toStdString();
    // The file dialog's answer is queued before Print is pressed, so the dialog that Print opens
    // gets this path.
    uitest::AnswerNextFileSelect(pdf, VAL_NEW_FILE_SELECTED);
    uitest::Press(p, PRINTM_IMPRIMER);
    EXPECT_EQ(FenPrinc[FenPrintM].load(), 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    // A message popup would mean the program reported an error during printing.
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.kind, "message") << popup.message;

    ASSERT_EQ(FileExists(pdf.c_str(), nullptr), 1);
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(PdfCreator(pdf), "Marvilette");
    const std::string text = RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    for (const std::string& expected :
         {std::string("Marvilette v1.00"), std::string("Lab 3 group B"), std::string("page 1 of 2"),
          std::string("page 2 of 2"), date})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find("Calvendor_VX"), std::string::npos) << text;
    // The main window's picture on the first page, the XY window's on the second.
    int mainWidth = 0, xyWidth = 0;
    GetPanelAttribute(main, ATTR_WIDTH, &mainWidth);
    GetPanelAttribute(xy, ATTR_WIDTH, &xyWidth);
    // The widths must differ. Otherwise the page-by-page width checks below could not tell which
    // window's picture is on which page.
    ASSERT_NE(mainWidth, xyWidth);
    const auto images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 2u) << RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
    EXPECT_EQ(images[0].first, 1);
    EXPECT_EQ(images[0].second, mainWidth);
    EXPECT_EQ(images[1].first, 2);
    EXPECT_EQ(images[1].second, xyWidth);
    // The folder holds only the PDF, so no working files are left beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"lab3.pdf"});
}

// Tab reads the title, the column of windows to print, then the orientation switch beside it.
TEST_F(TeachingPrint, TabReadsTheColumnOfWindowsBeforeTheSwitchBesideIt) {
    StartScope();
    const int p = OpenFromMenu();
    uitest::ProcessEvents(50);
    EXPECT_EQ(tabtest::FocusedControl(p), PRINTM_TITRE);
    EXPECT_EQ(tabtest::FocusChain(p),
              (std::vector<int>{PRINTM_TITRE, PRINTM_CASE_CTRL, PRINTM_CASE_XY, PRINTM_ORIENTATION,
                                PRINTM_NOM_IMPRIMANTE, PRINTM_LISTE_IMPRIMANTES, PRINTM_IMPRIMER, PRINTM_ANNULER}));
    uitest::Press(p, PRINTM_ANNULER);
}

TEST_F(TeachingPrint, APrinterRefusingThePageLayoutIsTriedNineTimesFrom125) {
    StartScope();
    AddPrinter("Refusing printer", NIREPORT_ERR_PAGE_LAYOUT);
    AddPrinter("Bench printer", NIREPORT_SUCCESS);
    // Nothing ticked: the window closes and nothing is printed.
    int p = OpenFromMenu();
    uitest::SetValueAsUser(p, PRINTM_CASE_CTRL, 0);
    ChoosePrinter(p, "Bench printer");
    uitest::Press(p, PRINTM_IMPRIMER);
    EXPECT_EQ(FenPrinc[FenPrintM].load(), 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    EXPECT_TRUE(jobs.empty());

    p = OpenFromMenu();
    uitest::SetValueAsUser(p, PRINTM_CASE_CTRL, 1);
    ChoosePrinter(p, "Refusing printer");
    // The failure popup is answered ahead of time, so the press does not wait for it.
    uitest::AnswerNextPopup(1);  // the failure is told
    uitest::Press(p, PRINTM_IMPRIMER);
    EXPECT_EQ(FenPrinc[FenPrintM].load(), 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    // The margins start at 1.25 and grow by 0.2 per attempt, stopping after nine: 1.25 + 8 x 0.2 =
    // 2.85. Every margin of a job carries that job's value.
    const double expected[] = {1.25, 1.45, 1.65, 1.85, 2.05, 2.25, 2.45, 2.65, 2.85};
    ASSERT_EQ(jobs.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        for (double m : jobs[i].margins) EXPECT_NEAR(m, expected[i], 1e-9) << i;
    // One picture, the main window, on one page under the default title.
    EXPECT_EQ(jobs[0].pageCount, 1);
    EXPECT_EQ(jobs[0].imageWidths.size(), 1u);
    EXPECT_EQ(jobs[0].newLines, 0);
    EXPECT_EQ(jobs[0].title, "ZRN40 v2.30 SN: ZR40123");
    // The header's second text is the program and version, and its third is the page number.
    ASSERT_EQ(jobs[0].headerTexts.size(), 3u);
    EXPECT_EQ(jobs[0].headerTexts[1], "Marvilette v1.00");
    EXPECT_EQ(jobs[0].headerTexts[2], "page 1 of 1");
    // After every attempt has failed, the chosen printer is still remembered.
    EXPECT_STREQ(NomPrinter, "Refusing printer");
}

TEST_F(TeachingPrint, ThePageNumberAndTheToolkitTextsFollowTheLanguageMenu) {
    StartScope();
    AddPrinter("Bench printer", NIREPORT_SUCCESS);
    struct Case {
        int language;
        const char* pageNumber;
        const char* lookIn;  // the file dialog's folder caption in the system's translation
    } cases[] = {
        {2, "Seite 1 von 1", "Suchen in:"}, {1, "page 1 sur 1", nullptr}, {3, "p\xC3\xA1gina 1 de 1", nullptr},
        {4, "pagina 1 di 1", "Cerca in:"},  {0, "page 1 of 1", "Look in:"},
    };
    for (const Case& c : cases) {
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST + c.language);
        ASSERT_EQ(LangueAppli, c.language);
        if (c.lookIn) {
            // The check goes through Qt's own file-dialog context, so it passes only if the
            // toolkit's translation for that language was loaded.
            EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), c.lookIn) << c.language;
        }
        // Jobs are cleared each round, so jobs[0] is always the job printed in the current
        // language.
        jobs.clear();
        const int p = OpenFromMenu();
        uitest::SetValueAsUser(p, PRINTM_CASE_CTRL, 1);
        ChoosePrinter(p, "Bench printer");
        uitest::Press(p, PRINTM_IMPRIMER);
        ASSERT_EQ(jobs.size(), 1u) << c.language;
        ASSERT_EQ(jobs[0].headerTexts.size(), 3u);
        EXPECT_EQ(jobs[0].headerTexts[2], c.pageNumber) << c.language;
    }
}

}  // namespace
