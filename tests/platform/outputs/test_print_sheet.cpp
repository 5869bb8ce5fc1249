// The printing and spreadsheet layers on their own: reports laid out on pages
// and printed into PDF files or onto back ends, templates and workbooks, and
// LibreOffice's conversion.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/print/report.h"
#include "platform/sheet/workbook.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"
#include "platform/ui/desktop.h"
#include "support/slow_converter.h"

// The parent environment is copied from environ into the spawned program in
// AKilledProgramTakesItsConverterWithIt.
extern char** environ;

namespace {

// Writes a solid w by h BMP under name in dir, overwriting any file of that name, and returns its
// path; only the pixel size matters to the layout tests.
std::string WriteImage(const QTemporaryDir& dir, const char* name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const std::string path = dir.filePath(name).toStdString();
    img.save(QString::fromStdString(path), "BMP");
    return path;
}

TEST(Report, StatusesOfBadCalls) {
    int r = 0;
    ASSERT_EQ(NIReport_New(&r), NIREPORT_SUCCESS);
    // r + 1000 is a handle no NIReport_New gave out, so the call is refused before the value is
    // looked at.
    EXPECT_EQ(NIReport_SetReportAttribute(r + 1000, NIREPORT_ATTR_LEFT_MARGIN, 1.0), NIREPORT_ERR_INVALID_REPORT);
    // Too small, too large and NaN are each refused as a left margin.
    for (double bad : {-1.0, 8.0, std::nan("")})
        EXPECT_EQ(NIReport_SetReportAttribute(r, NIREPORT_ATTR_LEFT_MARGIN, bad), NIREPORT_ERR_BAD_VALUE) << bad;
    // An unknown attribute number is reported as a bad value, not as a status of its own.
    EXPECT_EQ(NIReport_SetReportAttribute(r, 999, 1.0), NIREPORT_ERR_BAD_VALUE);
    EXPECT_EQ(NIReport_SetTextAttribute(r, NIREPORT_TEXT_HEADER_SIZE, 9), NIREPORT_ERR_BAD_VALUE);
    // An image that cannot be read is refused when appended, not later at print time.
    EXPECT_EQ(NIReport_AppendImageFile(r, "/nonexistent/picture.bmp", ""), NIREPORT_ERR_FILE);
    EXPECT_EQ(NIReport_Print(r, "No such printer anywhere", 1), NIREPORT_ERR_UNKNOWN_PRINTER);
    // The PDF destination without a file, and into a folder that does not exist.
    EXPECT_EQ(NIReport_Print(r, kNIReportPdfPrinter, 1), NIREPORT_ERR_FILE);
    // The status is not checked; the next Print shows the folder that does not exist is refused.
    NIReport_SetReportAttribute(r, NIREPORT_ATTR_OUTPUT_FILE, "/nonexistent/folder/out.pdf");
    EXPECT_EQ(NIReport_Print(r, kNIReportPdfPrinter, 1), NIREPORT_ERR_FILE);
    EXPECT_EQ(NIReport_Discard(r), NIREPORT_SUCCESS);
    // After a Discard the handle is no longer valid, so a second Discard is refused.
    EXPECT_EQ(NIReport_Discard(r), NIREPORT_ERR_INVALID_REPORT);
}

TEST(Report, PrintersEndWithThePdfDestination) {
    std::string def;
    std::vector<std::string> printers;
    // The back end's callback returns 0, which Print takes as success in the tests below.
    NIReport_RegisterBackEnd("Layer printer", [](const NIReportJob&) { return 0; });
    ASSERT_EQ(NIReport_GetPrinters(&def, &printers), NIREPORT_SUCCESS);
    ASSERT_GE(printers.size(), 2u);
    EXPECT_EQ(printers.back(), "PDF file");
    // Registered back ends come before the PDF destination, so the one just registered is second
    // to last.
    EXPECT_EQ(printers[printers.size() - 2], "Layer printer");
    EXPECT_FALSE(def.empty());
    // Unregistered so later tests see a list without it.
    NIReport_UnregisterBackEnd("Layer printer");
}

// Page breaks: an A4 landscape page with 1.3 cm margins holds 27.1 cm of width;
// images scaled to that width stack while they fit, a taller one is scaled to
// the page's height.
TEST(Report, ImagesFlowOverPages) {
    QTemporaryDir dir;
    struct Case {
        std::vector<std::pair<int, int>> images;  // width, height
        int pages;
    };
    // Worked heights: 1000x100 scaled to 27.1 cm wide is 2.71 cm, and three fit on one page;
    // 1000x500 is 13.55 cm, and two (27.1 cm) exceed the at most 18.4 cm of an A4 landscape page
    // less its margins, giving two pages; 100x1000 would be 271 cm tall, so it is scaled to the
    // page height; an empty report still prints one page.
    const Case cases[] = {
        {{{1000, 100}, {1000, 100}, {1000, 100}}, 1},  // 2.71 cm each
        {{{1000, 500}, {1000, 500}}, 2},               // 13.55 cm each: one a page
        {{{100, 1000}}, 1},                            // taller than a page
        {{}, 1},
    };
    for (const Case& c : cases) {
        int r = 0;
        NIReport_New(&r);
        // 1.0 sets the landscape orientation the figures above rely on.
        NIReport_SetReportAttribute(r, NIREPORT_ATTR_ORIENTATION, 1.0);
        for (size_t i = 0; i < c.images.size(); ++i) {
            const std::string path = WriteImage(dir, "img.bmp", c.images[i].first, c.images[i].second);
            ASSERT_EQ(NIReport_AppendImageFile(r, path.c_str(), ""), NIREPORT_SUCCESS);
            NIReport_NewLine(r);
            NIReport_NewLine(r);
        }
        int pages = -1;
        // The back end only records the page count of the job it is handed, which is how the
        // layout is observed without a real printer.
        NIReport_RegisterBackEnd("Counter", [&pages](const NIReportJob& job) {
            pages = job.pageCount;
            return 0;
        });
        // The back end was registered as "Counter" and is printed to as "counter": printer names
        // match regardless of case.
        EXPECT_EQ(NIReport_Print(r, "counter", 1), NIREPORT_SUCCESS);
        EXPECT_EQ(pages, c.pages) << c.images.size() << " images";
        // Unregistered in each loop so the next case registers a callback capturing its own pages
        // variable.
        NIReport_UnregisterBackEnd("Counter");
        NIReport_Discard(r);
    }
}

TEST(Report, APageBreakStartsAPageOnlyBetweenImages) {
    QTemporaryDir dir;
    const std::string path = WriteImage(dir, "small.bmp", 1000, 100);  // 2.71 cm high on a landscape page
    // I an image, P a page break, L an empty line.
    const std::pair<const char*, int> cases[] = {
        {"II", 1}, {"IPI", 2}, {"PI", 1}, {"IPPI", 2}, {"IP", 1}, {"IPLI", 2}, {"IPIPI", 3}, {"", 1},
    };
    // A break counts only between two images: a leading break ("PI"), a trailing one ("IP") and
    // repeated ones ("IPPI") add no page, an empty line after a break ("IPLI") does not undo it,
    // and "IPIPI" gives 3.
    for (const auto& [items, expected] : cases) {
        int r = 0;
        NIReport_New(&r);
        NIReport_SetReportAttribute(r, NIREPORT_ATTR_ORIENTATION, 1.0);
        for (const char* c = items; *c; ++c) {
            if (*c == 'I') ASSERT_EQ(NIReport_AppendImageFile(r, path.c_str(), ""), NIREPORT_SUCCESS);
            else if (*c == 'P') ASSERT_EQ(NIReport_NewPage(r), NIREPORT_SUCCESS);
            else ASSERT_EQ(NIReport_NewLine(r), NIREPORT_SUCCESS);
        }
        int pages = -1;
        NIReport_RegisterBackEnd("Counter", [&pages](const NIReportJob& job) {
            pages = job.pageCount;
            return 0;
        });
        EXPECT_EQ(NIReport_Print(r, "Counter", 1), NIREPORT_SUCCESS);
        EXPECT_EQ(pages, expected) << items;
        NIReport_UnregisterBackEnd("Counter");
        NIReport_Discard(r);
    }
    // A handle never given out is refused by NewPage as by the other calls.
    EXPECT_EQ(NIReport_NewPage(123456), NIREPORT_ERR_INVALID_REPORT);
}

TEST(Report, ATitleLineUnderTheHeaderOnEveryPage) {
    QTemporaryDir dir;
    int r = 0;
    ASSERT_EQ(NIReport_New(&r), NIREPORT_SUCCESS);
    // Title sizes of 5, 25 and NaN are refused; 9 is accepted below.
    for (double bad : {5.0, 25.0, std::nan("")})
        EXPECT_EQ(NIReport_SetReportAttribute(r, NIREPORT_ATTR_TITLE_SIZE, bad), NIREPORT_ERR_BAD_VALUE) << bad;
    EXPECT_EQ(NIReport_SetReportAttribute(r, NIREPORT_ATTR_TITLE_SIZE, 9.0), NIREPORT_SUCCESS);
    EXPECT_EQ(NIReport_SetReportAttribute(r, NIREPORT_ATTR_TITLE, "Bench 4 rise time"), NIREPORT_SUCCESS);
    const std::string img = WriteImage(dir, "small.bmp", 1000, 100);
    NIReport_AppendImageFile(r, img.c_str(), "");
    // The page break between the two images gives a two-page PDF, so a title printed on every page
    // appears twice.
    NIReport_NewPage(r);
    NIReport_AppendImageFile(r, img.c_str(), "");
    const std::string pdf = dir.filePath("titled.pdf").toStdString();
    NIReport_SetReportAttribute(r, NIREPORT_ATTR_OUTPUT_FILE, pdf.c_str());
    ASSERT_EQ(NIReport_Print(r, kNIReportPdfPrinter, 1), NIREPORT_SUCCESS);
    NIReport_Discard(r);
    QProcess p;
    // pdftotext writes the PDF's text to standard output ("-"), with the layout kept.
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Exactly 2, one title line on each of the two pages.
    EXPECT_EQ(text.count("Bench 4 rise time"), 2) << text.toStdString();
}

TEST(Report, ThePageNumberTextHoldsThePageThenTheCount) {
    QTemporaryDir dir;
    const std::string img = WriteImage(dir, "small.bmp", 1000, 100);
    std::vector<std::string> printed;
    NIReport_RegisterBackEnd("Page numbers", [&printed](const NIReportJob& job) {
        // Header texts come in threes, one three per page, and the test reads the third of each
        // (entries 2, 5, ...), the right-hand text set below.
        for (size_t i = 2; i < job.headerTexts.size(); i += 3) printed.push_back(job.headerTexts[i]);
        return 0;
    });
    auto print = [&] {
        printed.clear();
        int r = 0;
        NIReport_New(&r);
        // The <pagenofm> token in the right header is replaced by the page number text with the
        // page and the count filled in.
        NIReport_SetReportAttribute(r, NIREPORT_ATTR_HEADER_RIGHT, "<pagenofm>");
        NIReport_AppendImageFile(r, img.c_str(), "");
        NIReport_NewPage(r);
        NIReport_AppendImageFile(r, img.c_str(), "");
        EXPECT_EQ(NIReport_Print(r, "Page numbers", 1), NIREPORT_SUCCESS);
        NIReport_Discard(r);
        return printed;
    };
    // With no text set, the default "page %d of %d" is used.
    EXPECT_EQ(print(), (std::vector<std::string>{"page 1 of 2", "page 2 of 2"}));
    // The page number text is process-wide: it changes every report printed after it, not just
    // one.
    ASSERT_EQ(NIReport_SetPageNumberText("Seite %d von %d"), NIREPORT_SUCCESS);
    EXPECT_EQ(print(), (std::vector<std::string>{"Seite 1 von 2", "Seite 2 von 2"}));
    // Anything but two numbers is refused, and the text in place stays.
    for (const char* bad : {"page %d", "%s of %d", "%d/%d/%d", "%d of %d 100%", "%d of %x", ""})
        EXPECT_EQ(NIReport_SetPageNumberText(bad), NIREPORT_ERR_BAD_VALUE) << bad;
    // A null text is refused like the malformed ones.
    EXPECT_EQ(NIReport_SetPageNumberText(nullptr), NIREPORT_ERR_BAD_VALUE);
    // The refused texts left the German text in place.
    EXPECT_EQ(print(), (std::vector<std::string>{"Seite 1 von 2", "Seite 2 von 2"}));
    // The default is restored, since APdfFileIsCompleteOrAbsent expects "page 1 of 1".
    ASSERT_EQ(NIReport_SetPageNumberText("page %d of %d"), NIREPORT_SUCCESS);
    NIReport_UnregisterBackEnd("Page numbers");
}

TEST(Report, APdfFileIsCompleteOrAbsent) {
    QTemporaryDir dir;
    int r = 0;
    NIReport_New(&r);
    const std::string img = WriteImage(dir, "a.bmp", 800, 600);
    NIReport_AppendImageFile(r, img.c_str(), "");
    NIReport_SetReportAttribute(r, NIREPORT_ATTR_HEADER_CENTRE, "Title line");
    NIReport_SetReportAttribute(r, NIREPORT_ATTR_HEADER_RIGHT, "<pagenofm>");
    const std::string pdf = dir.filePath("out.pdf").toStdString();
    NIReport_SetReportAttribute(r, NIREPORT_ATTR_OUTPUT_FILE, pdf.c_str());
    // "pdf FILE" names the PDF destination in any mix of case.
    ASSERT_EQ(NIReport_Print(r, "pdf FILE", 1), NIREPORT_SUCCESS);
    NIReport_Discard(r);
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with the bytes %PDF-.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string text = p.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("Title line"), std::string::npos) << text;
    // A single page, so the default text reads page 1 of 1.
    EXPECT_NE(text.find("page 1 of 1"), std::string::npos) << text;
}

TEST(Sheet, CellNames) {
    struct Case {
        const char* name;
        bool ok;
        int row, column;
    };
    // Rows count from 0, so B3 is row 2; letters count like digits with A as 1, less 1, so AA is
    // 26 and XFD is 24*676 + 6*26 + 4 - 1 = 16383, the last column; XFE (16384) and row 1048577
    // are past the limits, and lower case, digits first, row 0, no digits and a sign are refused.
    const Case cases[] = {
        {"A1", true, 0, 0},
        {"B3", true, 2, 1},
        {"E50002", true, 50001, 4},
        {"AA10", true, 9, 26},
        {"XFD1048576", true, 1048575, 16383},
        {"XFE1", false, 0, 0},
        {"A0", false, 0, 0},
        {"A1048577", false, 0, 0},
        {"a1", false, 0, 0},
        {"1A", false, 0, 0},
        {"", false, 0, 0},
        {"B", false, 0, 0},
        {"B-1", false, 0, 0},
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        // Row and column are checked only when the name is accepted; on refusal their values are
        // not looked at.
        EXPECT_EQ(zrn::sheet::ParseCellName(c.name, &row, &column), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.name;
            EXPECT_EQ(column, c.column) << c.name;
        }
    }
}

TEST(Sheet, TheDeliveredTemplateAndBrokenOnes) {
    zrn::sheet::SheetTemplate t;
    std::string error;
    const std::string delivered = FindResourceFile("Calvendor_VX.xl");
    // An empty path means the resource file was not found.
    ASSERT_FALSE(delivered.empty());
    ASSERT_TRUE(zrn::sheet::ReadSheetTemplate(delivered, &t, &error)) << error;
    EXPECT_EQ(t.sheetName, "Calvendor_VX");
    // Nothing of the template lies where the export writes (B2 on, C1 to E2 and below).
    for (const auto& c : t.cells) EXPECT_EQ(c.column, 0) << c.row;

    QTemporaryDir dir;
    // Not JSON, a slash in the sheet name, a cell named A0, a column range whose last comes before
    // its first, and a width of 1000; each must be refused with an error text.
    const char* broken[] = {
        "not json",
        R"({"sheet": "a/b"})",
        R"({"sheet": "S", "cells": [{"cell": "A0", "text": "x"}]})",
        R"({"sheet": "S", "columns": [{"first": "C", "last": "B"}]})",
        R"({"sheet": "S", "columns": [{"first": "B", "width": 1000}]})",
    };
    for (const char* text : broken) {
        // The same file is rewritten for each text, so every case is read fresh.
        const std::string path = dir.filePath("t.xl").toStdString();
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_FALSE(zrn::sheet::ReadSheetTemplate(path, &t, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // A template file that does not exist is refused too.
    EXPECT_FALSE(zrn::sheet::ReadSheetTemplate(dir.filePath("missing.xl").toStdString(), &t, &error));
}

TEST(Sheet, AFailedConversionLeavesTheTargetAlone) {
    QTemporaryDir dir;
    // The target is filled with "old" first so a failed conversion can be seen to leave it
    // untouched.
    const std::string target = dir.filePath("kept.xls").toStdString();
    QFile f(QString::fromStdString(target));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    std::string error;
    // No such workbook to convert.
    EXPECT_FALSE(zrn::sheet::ConvertToXls(dir.filePath("none.xlsx").toStdString(), target, &error));
    EXPECT_FALSE(error.empty());
    // LibreOffice missing.
    setenv("ZRN_SOFFICE", "/nonexistent/soffice", 1);
    EXPECT_EQ(zrn::sheet::SpreadsheetProgram(), "");
    zrn::sheet::SheetWriter w;
    const std::string xlsx = dir.filePath("new.xlsx").toStdString();
    // An empty template list is accepted; the workbook gets one number in A1.
    ASSERT_TRUE(w.Open(xlsx, {}, &error)) << error;
    w.Number(0, 0, 1.5);
    ASSERT_TRUE(w.Close(&error)) << error;
    EXPECT_FALSE(zrn::sheet::ConvertToXls(xlsx, target, &error));
    // Unset so the LibreOffice conversion below finds the installed program.
    unsetenv("ZRN_SOFFICE");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    f.close();
    // And with LibreOffice the same workbook replaces it, leaving nothing else behind.
    ASSERT_FALSE(zrn::sheet::SpreadsheetProgram().empty()) << "LibreOffice is installed by scripts/install-deps.sh";
    ASSERT_TRUE(zrn::sheet::ConvertToXls(xlsx, target, &error)) << error;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An Excel 97 workbook is an OLE2 compound file.
    EXPECT_EQ(f.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    f.close();
    // Only the target and the source remain: the conversion leaves no temporary or lock files in
    // the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"kept.xls", "new.xlsx"}));
}

// ---- A converter that takes long ------------------------------------------------------

using namespace std::chrono_literals;

// The end of the task, asked from another thread while the converter works, ends the
// conversion: the converter and what it started are gone, and nothing is written.
TEST(Sheet, TheEndEndsTheConverterAndWhatItStarted) {
    testsupport::SlowConverter c;
    // The conversion is pointed at the slow script of c.
    setenv("ZRN_SOFFICE", c.script.c_str(), 1);
    std::thread asker([&] {
        // The end is asked only once c reports the converter has started, so it lands while
        // ConvertToXls is working.
        if (c.Started()) end_of_task::Ask();
    });
    std::string error;
    const bool converted = zrn::sheet::ConvertToXls(c.xlsx, c.target, &error);
    asker.join();
    // The asked end is forgotten so it does not cut short the waits of later tests.
    end_of_task::Forget();
    unsetenv("ZRN_SOFFICE");
    EXPECT_FALSE(converted);
    EXPECT_EQ(error, zrn::sheet::kConversionEnded);
    EXPECT_TRUE(c.BothGone());
    EXPECT_FALSE(c.Finished()) << "the converter worked on after the end";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(c.target)));
}

// A program killed while it converts (no end sequence runs) takes its converter and what the
// converter started with it.
TEST(Sheet, AKilledProgramTakesItsConverterWithIt) {
    // The program that is killed: this test run again, converting until it is killed.
    if (const char* xlsx = std::getenv("ZRN_TEST_XLSX")) {
        // ZRN_TEST_XLSX is set only in the environment of the spawned program, so this branch is
        // that program converting until the parent kills it.
        std::string error;
        zrn::sheet::ConvertToXls(xlsx, std::getenv("ZRN_TEST_XLS"), &error);
        return;
    }
    testsupport::SlowConverter c;
    // The running test binary is spawned again, with the filter limiting it to this one test.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=Sheet.AKilledProgramTakesItsConverterWithIt"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("ZRN_SOFFICE=" + c.script);
    env.push_back("ZRN_TEST_XLSX=" + c.xlsx);
    env.push_back("ZRN_TEST_XLS=" + c.target);
    // argv and envp point into the strings of args and env, which stay alive across the spawn;
    // both lists end in a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t program = 0;
    ASSERT_EQ(posix_spawn(&program, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    // Started is read before the kill so the kill lands while the converter runs; it is asserted
    // only after the program is reaped so a failure leaves no spawned program behind.
    const bool started = c.Started();
    kill(program, SIGKILL);
    // Reaping the killed program before the checks ensures it is gone.
    waitpid(program, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(c.BothGone()) << "the converter outlived the program";
    EXPECT_FALSE(c.Finished());
    // If the converter outlived the program, its shell and child are killed so a failed run leaves
    // no process running.
    if (!c.BothGone()) {
        kill(testsupport::SlowConverter::Pid(c.shellPid), SIGKILL);
        kill(testsupport::SlowConverter::Pid(c.childPid), SIGKILL);
    }
}

}  // namespace
