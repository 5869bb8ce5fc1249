// Reports of window images on paper: a report is a page header (date, title,
// page numbers) and a flow of images and empty lines, printed on one of the
// system's printers (CUPS, through Qt PrintSupport) or into a PDF file.
//
//   int r = 0;
//   NIReport_New(&r);
//   NIReport_SetReportAttribute(r, NIREPORT_ATTR_LEFT_MARGIN, 1.3);      // centimetres
//   NIReport_SetReportAttribute(r, NIREPORT_ATTR_HEADER_LEFT, "<shortdate>");
//   NIReport_AppendImageFile(r, "/tmp/x/window.bmp", "");
//   NIReport_NewLine(r);
//   int status = NIReport_Print(r, "PDF file", 1);   // negative: failure
//   NIReport_Discard(r);
//
// Header texts may hold two field codes: "<shortdate>" (today, as 2026-12-14)
// and "<pagenofm>" ("page 2 of 3", or its text in the program's language).
#pragma once
#include <functional>
#include <string>
#include <vector>

// The destination that writes a PDF file (NIREPORT_ATTR_OUTPUT_FILE) rather than printing.
inline constexpr const char* kNIReportPdfPrinter = "PDF file";

// Report attributes.
enum {
    NIREPORT_ATTR_ORIENTATION = 0,  // 1 landscape, 0 portrait
    NIREPORT_ATTR_LEFT_MARGIN = 4,  // margins in centimetres
    NIREPORT_ATTR_RIGHT_MARGIN = 5,
    NIREPORT_ATTR_TOP_MARGIN = 6,
    NIREPORT_ATTR_BOTTOM_MARGIN = 7,
    NIREPORT_ATTR_TITLE = 9,  // a title line under the header line, centred, on every page
    NIREPORT_ATTR_HEADER_LEFT = 11,  // texts of the header line, left, centre and right
    NIREPORT_ATTR_HEADER_CENTRE = 12,
    NIREPORT_ATTR_HEADER_RIGHT = 13,
    NIREPORT_ATTR_TITLE_SIZE = 20,   // the title line's point size, 6 to 24 (9 when not set)
    NIREPORT_ATTR_IMAGE_FIT = 21,    // 2: images take the width between the margins
    NIREPORT_ATTR_OUTPUT_FILE = 30,  // the file that the "PDF file" destination writes
};
// Text attributes.
enum {
    NIREPORT_TEXT_HEADER_SIZE = 110,  // header point size as a step: 1 small (8 pt), 2 normal (9 pt), 3 large (11 pt)
};
// Statuses.
enum {
    NIREPORT_SUCCESS = 0,
    NIREPORT_ERR_INVALID_REPORT = -1,
    NIREPORT_ERR_FILE = -2,             // an image file that cannot be read, a PDF file that cannot be written
    NIREPORT_ERR_PRINTER_REFUSED = -3,  // the printer does not take the job
    NIREPORT_ERR_PAGE_LAYOUT = -4,      // the printer refuses the page layout (margins inside its unprintable border)
    NIREPORT_ERR_UNKNOWN_PRINTER = -5,
    NIREPORT_ERR_BAD_VALUE = -6,
};

// The default printer and every printer the system knows, then the program's own
// back ends, then kNIReportPdfPrinter. With no system printer the default is
// kNIReportPdfPrinter.
int NIReport_GetPrinters(std::string* defaultPrinter, std::vector<std::string>* printers);

// The text "<pagenofm>" becomes in every report printed from now on, in the
// program's language: "%d" twice, the page number then the page count
// ("page %d of %d" until set). Any other conversion, or a count of "%d" other
// than two, is refused with NIREPORT_ERR_BAD_VALUE and the text stays.
int NIReport_SetPageNumberText(const char* format);

int NIReport_New(int* report);
int NIReport_SetReportAttribute(int report, int attribute, double value);
int NIReport_SetReportAttribute(int report, int attribute, const char* text);
int NIReport_SetTextAttribute(int report, int attribute, int value);
// Reads the image at once: the file may be deleted as soon as this returns.
int NIReport_AppendImageFile(int report, const char* path, const char* options);
int NIReport_NewLine(int report);
// Starts a new page: what follows goes on the next page.
int NIReport_NewPage(int report);
// Lays the report out and prints it. `wait` 1: returns once the job is handed
// to the printer (or the file is complete); the only mode there is.
int NIReport_Print(int report, const char* printer, int wait);
int NIReport_Discard(int report);

// ---- Printer back ends of the program's own -------------------------------------
// What a back end receives: the printer's name, the report's settings, and the
// pages as laid out on A4 paper.
struct NIReportJob {
    std::string printer;
    double margins[4] = {};  // left, right, top, bottom, centimetres
    bool landscape = false;
    int pageCount = 0;
    std::vector<std::string> headerTexts;        // per page: left, centre, right, as printed
    std::string title;                           // the title line, as printed (empty: none)
    std::vector<int> imageWidths, imageHeights;  // the images in report order, in pixels
    int newLines = 0;
};
// Registers a printer listed beside the system's (a test printer that fails on
// demand, for one); its function gives the status of each print.
void NIReport_RegisterBackEnd(const std::string& name, std::function<int(const NIReportJob&)> print);
void NIReport_UnregisterBackEnd(const std::string& name);
