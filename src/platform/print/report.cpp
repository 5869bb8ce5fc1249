// Reports over Qt PrintSupport: a layout pass that places the header and the
// images on pages, then a paint pass on a QPrinter (a CUPS printer or a PDF file).
#include "platform/print/report.h"

#include "platform/sys/utility.h"

#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The largest PDF a report writes (pages of window images).
constexpr size_t kMaxPdfBytes = size_t(512) << 20;

// One entry in a report's flow. With image set, picture holds the decoded pixels; with pageBreak
// set, it is a page break. With both false, it is an empty line, as NIReport_NewLine appends with
// Item{}.
struct Item {
    bool image = false;
    bool pageBreak = false;
    QImage picture;
};

// The settings and flow of one report, shared by handle through gReports. Margins are centimetres
// and are turned into millimetres (times 10) when handed to Qt. imageFit other than 2 keeps an
// image at its pixel width unless that is wider than the page. headerSize 1, 2 and 3 map to 8, 9
// and 11 points in HeaderPoints.
struct Report {
    double margins[4] = {1.3, 1.3, 1.3, 1.3};  // left, right, top, bottom (cm)
    bool landscape = false;
    std::string header[3];
    int imageFit = 2;
    int headerSize = 2;
    std::string title;
    double titlePoints = 9.0;
    std::string outputFile;
    std::vector<Item> items;
};

// gMutex guards gReports, gNextReport and gBackEnds. A Report is used after the lock is released,
// and the shared_ptr returned by Find keeps it alive even if NIReport_Discard erases its handle
// meanwhile.
std::mutex gMutex;
std::map<int, std::shared_ptr<Report>> gReports;
// Handles start at 1 and each NIReport_New takes the next one, so a discarded handle is not handed
// out again.
int gNextReport = 1;
std::map<std::string, std::function<int(const NIReportJob&)>> gBackEnds;

std::shared_ptr<Report> Find(int report) {
    std::lock_guard l(gMutex);
    auto it = gReports.find(report);
    return it == gReports.end() ? nullptr : it->second;
}

// Case-insensitive through QString, so "pdf file" also selects the PDF destination and back-end
// names match regardless of case.
bool SameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The text of "<pagenofm>", in the program's language: two "%d", the page then the count.
std::mutex gPageTextMutex;
// Guarded by gPageTextMutex and changed only by NIReport_SetPageNumberText after PageTextOk
// accepts the new text, so PageText can rely on two "%d".
std::string gPageText = "page %d of %d";

// A page-number text holds "%d" exactly twice and no other conversion.
bool PageTextOk(const std::string& format) {
    // Each '%' must be followed by 'd', and the pair is skipped. "%d/%d" gives 2 and is accepted.
    // "100%d%" fails on the trailing '%', and "%%d" fails because the first '%' is followed by
    // '%'.
    int numbers = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= format.size() || format[i + 1] != 'd') return false;
        ++numbers;
        ++i;
    }
    return numbers == 2;
}

// Copies the format under the lock so the substitution runs unlocked. For "page %d of %d", page 2
// and pages 3: the first "%d" at index 5 becomes "2", then the second is searched from index 6 and
// found at 10, giving "page 2 of 3".
QString PageText(int page, int pages) {
    std::string format;
    {
        std::lock_guard l(gPageTextMutex);
        format = gPageText;
    }
    QString t = QString::fromUtf8(format.c_str());
    const qsizetype first = t.indexOf(QLatin1String("%d"));
    t.replace(first, 2, QString::number(page));
    t.replace(t.indexOf(QLatin1String("%d"), first + QString::number(page).size()), 2, QString::number(pages));
    return t;
}

// Every occurrence of each code is replaced. The date is ISO (yyyy-MM-dd) and is taken anew on
// each call. The page text differs per page because this runs once for each header of each page.
QString FieldCodes(const std::string& text, int page, int pages) {
    QString t = QString::fromStdString(text);
    t.replace("<shortdate>", QDate::currentDate().toString(Qt::ISODate));
    t.replace("<pagenofm>", PageText(page, pages));
    return t;
}

// ---- Layout -------------------------------------------------------------------

struct Placed {
    // page counts from 0. rect is in device units with x always 0, so images sit at the left edge.
    // image points into Report::items, so a Layout is only usable while that vector is unchanged.
    int page = 0;
    QRectF rect;
    const QImage* image = nullptr;
};

// At least one page, even for a report with no images, so the header is still printed once.
struct Layout {
    int pages = 1;
    std::vector<Placed> images;
};

// Places the items in a content area of `area` (device units), below a header
// band of `headerBand`; an empty line is `line` high.
Layout LayOut(const Report& r, QSizeF area, double headerBand, double line) {
    // y is the next free height on the current page, measured from the page's top. The header band
    // occupies 0 to top, and images fill top to bottom.
    Layout out;
    const double top = headerBand;
    const double bottom = area.height();
    const double usable = bottom - top;
    double y = top;
    int page = 0;
    // A page break takes effect at the next image: neither a blank page nor
    // an empty last one.
    bool breakPending = false;
    for (const Item& it : r.items) {
        if (it.pageBreak) {
            // A break on a page that is still empty (y == top) is dropped, so two breaks in a row
            // do not produce a blank page.
            breakPending = breakPending || y > top;
            continue;
        }
        if (!it.image) {
            // An empty line at the top of a page takes no room, nor does one
            // past the bottom: lines alone never start a page.
            if (y > top && !breakPending) y = std::min(y + line, bottom);
            continue;
        }
        // A null or zero-width image is skipped, which also keeps the height division away from
        // zero. When the header band fills the whole height (usable <= 0), no image is placed at
        // all.
        if (it.picture.isNull() || it.picture.width() <= 0 || usable <= 0) continue;
        // With an area 2000 wide and an 800×600 picture, fit 2 gives w 2000 and h 1500. Any other
        // fit gives w 800 and h 600.
        double w = r.imageFit == 2 ? area.width() : std::min<double>(area.width(), it.picture.width());
        double h = w * it.picture.height() / it.picture.width();
        // Continuing that example with usable 1200: w = 2000·1200/1500 = 1600 and h = 1200. The
        // image keeps its aspect ratio and exactly fills a page.
        if (h > usable) {
            // Taller than a page: the whole image on one page.
            w = w * usable / h;
            h = usable;
        }
        // A new page starts only when the current one already holds something, so an image placed
        // at the top of a page is never moved again.
        if ((y + h > bottom || breakPending) && y > top) {
            ++page;
            y = top;
        }
        breakPending = false;
        out.images.push_back({page, QRectF(0, y, w, h), &it.picture});
        y += h;
    }
    out.pages = page + 1;
    return out;
}

double HeaderPoints(const Report& r) {
    // Any headerSize other than 1 or 3 gives 9 points, the same as the default 2.
    return r.headerSize == 1 ? 8.0 : r.headerSize == 3 ? 11.0 : 9.0;
}

QPageLayout PageLayoutOf(const Report& r) {
    // QMarginsF takes left, top, right, bottom, hence the indices 0, 2, 1, 3 in the Report's left,
    // right, top, bottom array. The page is always A4.
    return QPageLayout(QPageSize(QPageSize::A4), r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(r.margins[0] * 10, r.margins[2] * 10, r.margins[1] * 10, r.margins[3] * 10),
                       QPageLayout::Millimeter);
}

// Paints the report on an open printer.
int Paint(const Report& r, QPrinter& printer) {
    QPainter painter;
    // A printer that cannot be painted on, for example an output file that cannot be opened, is
    // reported as refused.
    if (!painter.begin(&printer)) return NIREPORT_ERR_PRINTER_REFUSED;
    QFont headerFont("DejaVu Sans");
    headerFont.setPointSizeF(HeaderPoints(r));
    QFont bodyFont("DejaVu Sans");
    bodyFont.setPointSizeF(10);
    // Font metrics are taken against the printer, so line heights come out in the same device
    // units as the paint rectangle.
    const QFontMetricsF hm(headerFont, &printer);
    const QFontMetricsF bm(bodyFont, &printer);
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF area = paint.size();
    QFont titleFont("DejaVu Sans");
    titleFont.setPointSizeF(r.titlePoints);
    const QFontMetricsF tm(titleFont, &printer);
    // The header line, then the title line (or an empty one).
    const double titleLine = r.title.empty() ? hm.lineSpacing() : std::max(hm.lineSpacing(), tm.lineSpacing());
    const double band = hm.lineSpacing() + titleLine;
    const Layout layout = LayOut(r, area, band, bm.lineSpacing());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int page = 0; page < layout.pages; ++page) {
        // Each page after the first needs newPage before it is painted. A refusal stops the job,
        // leaving later pages unprinted.
        if (page > 0 && !printer.newPage()) return NIREPORT_ERR_PRINTER_REFUSED;
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        // All three header texts are drawn into the same rectangle with different alignments, so
        // long texts can overlap.
        const QRectF headerRect(0, 0, area.width(), hm.lineSpacing());
        painter.drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter, FieldCodes(r.header[0], page + 1, layout.pages));
        painter.drawText(headerRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         FieldCodes(r.header[1], page + 1, layout.pages));
        painter.drawText(headerRect, Qt::AlignRight | Qt::AlignVCenter,
                         FieldCodes(r.header[2], page + 1, layout.pages));
        if (!r.title.empty()) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, hm.lineSpacing(), area.width(), titleLine), Qt::AlignHCenter | Qt::AlignVCenter,
                             QString::fromStdString(r.title));
        }
        for (const Placed& p : layout.images)
            if (p.page == page) painter.drawImage(p.rect, *p.image);
    }
    if (!painter.end()) return NIREPORT_ERR_PRINTER_REFUSED;
    // A painter that ends cleanly can still leave the printer in its Error state, and that is
    // reported as refused as well.
    return printer.printerState() == QPrinter::Error ? NIREPORT_ERR_PRINTER_REFUSED : NIREPORT_SUCCESS;
}

int PrintToPdf(const Report& r) {
    // The PDF destination requires NIREPORT_ATTR_OUTPUT_FILE to be set and its folder to exist
    // already.
    if (r.outputFile.empty()) return NIREPORT_ERR_FILE;
    const QString target = QString::fromStdString(r.outputFile);
    // Made in a folder of its own, then written beside its final name and renamed
    // through the one sound writer: never a half-written PDF.
    QFileInfo info(target);
    if (!info.absoluteDir().exists()) return NIREPORT_ERR_FILE;
    // The temporary folder and the intermediate PDF in it are removed when work goes out of scope,
    // on every return path.
    QTemporaryDir work;
    if (!work.isValid()) return NIREPORT_ERR_FILE;
    const QString tmp = work.filePath("report.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp);
        printer.setCreator(QString::fromStdString(ProgramName()));
        if (!printer.setPageLayout(PageLayoutOf(r))) return NIREPORT_ERR_PAGE_LAYOUT;
        const int st = Paint(r, printer);
        if (st < 0) return st;
    }
    std::string bytes;
    // Reading at most kMaxPdfBytes + 1 lets an oversized PDF be detected by its size instead of
    // being cut silently. An empty PDF is refused too.
    if (ReadRegularFile(tmp.toLocal8Bit().constData(), kMaxPdfBytes + 1, &bytes) != 0 || bytes.empty() ||
        bytes.size() > kMaxPdfBytes)
        return NIREPORT_ERR_FILE;
    return WriteFileAtomically(r.outputFile, bytes) == 0 ? NIREPORT_SUCCESS : NIREPORT_ERR_FILE;
}

int PrintOnPrinter(const Report& r, const QPrinterInfo& info) {
    // Uses the printer's own paper size, not A4. Only orientation and margins come from the
    // report, unlike the PDF and back-end paths.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setCreator(QString::fromStdString(ProgramName()));
    printer.setPageOrientation(r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Margins inside the printer's unprintable border are refused: the caller
    // may try wider ones.
    if (!printer.setPageMargins(QMarginsF(r.margins[0] * 10, r.margins[2] * 10, r.margins[1] * 10, r.margins[3] * 10),
                                QPageLayout::Millimeter))
        return NIREPORT_ERR_PAGE_LAYOUT;
    return Paint(r, printer);
}

// The back end receives the layout computed at 100 dots per inch on A4. A 10-point body line is
// 100·10/72·1.2 ≈ 16.7 dots and a 9-point header line is 15 dots. A4 portrait with 1.3 cm margins
// is about 724 dots wide.
int PrintOnBackEnd(const Report& r, const std::string& name, const std::function<int(const NIReportJob&)>& fn) {
    NIReportJob job;
    job.printer = name;
    for (int i = 0; i < 4; ++i) job.margins[i] = r.margins[i];
    job.landscape = r.landscape;
    // Laid out as on A4 paper at 100 dots per inch with a 9-point header.
    const QPageLayout pl = PageLayoutOf(r);
    const QSizeF area = pl.paintRectPixels(100).size();
    const double line = 100.0 * 10 / 72 * 1.2;
    const double headerLine = 100.0 * HeaderPoints(r) / 72 * 1.2;
    const double titleLine = r.title.empty() ? headerLine : std::max(headerLine, 100.0 * r.titlePoints / 72 * 1.2);
    const Layout layout = LayOut(r, area, headerLine + titleLine, line);
    job.pageCount = layout.pages;
    job.title = r.title;
    // newLines counts every empty line, including those LayOut gave no room (at a page top or past
    // the bottom).
    for (const Item& it : r.items) {
        if (it.pageBreak) continue;
        if (!it.image) {
            ++job.newLines;
            continue;
        }
        job.imageWidths.push_back(it.picture.width());
        job.imageHeights.push_back(it.picture.height());
    }
    // headerTexts is page-major, three per page, so page p's right text is entry 3·(p−1)+2.
    for (int page = 1; page <= layout.pages; ++page)
        for (const std::string& h : r.header)
            job.headerTexts.push_back(FieldCodes(h, page, layout.pages).toStdString());
    return fn(job);
}

}  // namespace

// System printers first, then back ends in the map's name order, then the PDF destination, with no
// duplicate removed. The default comes from the system and falls back to the PDF destination.
int NIReport_GetPrinters(std::string* defaultPrinter, std::vector<std::string>* printers) {
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    {
        std::lock_guard l(gMutex);
        for (const auto& [name, fn] : gBackEnds) names.push_back(name);
    }
    names.emplace_back(kNIReportPdfPrinter);
    std::string def = QPrinterInfo::defaultPrinterName().toStdString();
    if (def.empty()) def = kNIReportPdfPrinter;
    if (defaultPrinter) *defaultPrinter = def;
    if (printers) *printers = names;
    return NIREPORT_SUCCESS;
}

int NIReport_SetPageNumberText(const char* format) {
    // A refused text leaves the current one in place.
    if (format == nullptr || !PageTextOk(format)) return NIREPORT_ERR_BAD_VALUE;
    std::lock_guard l(gPageTextMutex);
    gPageText = format;
    return NIREPORT_SUCCESS;
}

int NIReport_New(int* report) {
    if (!report) return NIREPORT_ERR_BAD_VALUE;
    std::lock_guard l(gMutex);
    const int h = gNextReport++;
    gReports[h] = std::make_shared<Report>();
    *report = h;
    return NIREPORT_SUCCESS;
}

int NIReport_SetReportAttribute(int report, int attribute, double value) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    switch (attribute) {
    // Any non-zero value selects landscape.
    case NIREPORT_ATTR_ORIENTATION: r->landscape = value != 0; return NIREPORT_SUCCESS;
    case NIREPORT_ATTR_LEFT_MARGIN:
    case NIREPORT_ATTR_RIGHT_MARGIN:
    case NIREPORT_ATTR_TOP_MARGIN:
    case NIREPORT_ATTR_BOTTOM_MARGIN:
        // A margin takes at most a third of the short side of an A4 page.
        if (!std::isfinite(value) || value < 0 || value > 7.0) return NIREPORT_ERR_BAD_VALUE;
        // The attribute values 4 to 7 give indices 0 to 3, in the same left, right, top, bottom
        // order as margins.
        r->margins[attribute - NIREPORT_ATTR_LEFT_MARGIN] = value;
        return NIREPORT_SUCCESS;
    // Not range-checked. The value is truncated to int, and only 2 has its own meaning in LayOut.
    case NIREPORT_ATTR_IMAGE_FIT: r->imageFit = static_cast<int>(value); return NIREPORT_SUCCESS;
    case NIREPORT_ATTR_TITLE_SIZE:
        if (!std::isfinite(value) || value < 6 || value > 24) return NIREPORT_ERR_BAD_VALUE;
        r->titlePoints = value;
        return NIREPORT_SUCCESS;
    default: return NIREPORT_ERR_BAD_VALUE;
    }
}

int NIReport_SetReportAttribute(int report, int attribute, const char* text) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    // A null text is stored as an empty string, which clears the header part, title or output
    // file.
    const std::string t = text ? text : "";
    switch (attribute) {
    case NIREPORT_ATTR_HEADER_LEFT:
    case NIREPORT_ATTR_HEADER_CENTRE:
    case NIREPORT_ATTR_HEADER_RIGHT: r->header[attribute - NIREPORT_ATTR_HEADER_LEFT] = t; return NIREPORT_SUCCESS;
    case NIREPORT_ATTR_OUTPUT_FILE: r->outputFile = t; return NIREPORT_SUCCESS;
    case NIREPORT_ATTR_TITLE: r->title = t; return NIREPORT_SUCCESS;
    default: return NIREPORT_ERR_BAD_VALUE;
    }
}

int NIReport_SetTextAttribute(int report, int attribute, int value) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    // NIREPORT_TEXT_HEADER_SIZE is the only text attribute taken.
    if (attribute != NIREPORT_TEXT_HEADER_SIZE || value < 1 || value > 3) return NIREPORT_ERR_BAD_VALUE;
    r->headerSize = value;
    return NIREPORT_SUCCESS;
}

int NIReport_AppendImageFile(int report, const char* path, const char* options) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    if (!path) return NIREPORT_ERR_FILE;
    QImageReader reader(QString::fromUtf8(path));
    // The format is judged from the file's content, so the extension need not match. The decoded
    // pixels are kept in the report from now on.
    reader.setDecideFormatFromContent(true);
    Item it;
    it.image = true;
    it.picture = reader.read();
    if (it.picture.isNull()) return NIREPORT_ERR_FILE;
    r->items.push_back(std::move(it));
    return NIREPORT_SUCCESS;
}

int NIReport_NewLine(int report) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    r->items.push_back(Item{});
    return NIREPORT_SUCCESS;
}

int NIReport_NewPage(int report) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    Item it;
    it.pageBreak = true;
    r->items.push_back(std::move(it));
    return NIREPORT_SUCCESS;
}

int NIReport_Print(int report, const char* printer, int wait) {
    auto r = Find(report);
    if (!r) return NIREPORT_ERR_INVALID_REPORT;
    const std::string name = printer ? printer : "";
    // The PDF name is checked first, so a back end or system printer registered under that name
    // cannot be selected.
    if (SameName(name, kNIReportPdfPrinter)) return PrintToPdf(*r);
    std::function<int(const NIReportJob&)> backEnd;
    {
        std::lock_guard l(gMutex);
        // When several back ends match regardless of case, the last one in map order wins. The
        // call runs after gMutex is released.
        for (const auto& [n, fn] : gBackEnds)
            if (SameName(n, name)) backEnd = fn;
    }
    if (backEnd) return PrintOnBackEnd(*r, name, backEnd);
    // A name matching no back end is looked up among the system's printers.
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return NIREPORT_ERR_UNKNOWN_PRINTER;
    return PrintOnPrinter(*r, info);
}

int NIReport_Discard(int report) {
    std::lock_guard l(gMutex);
    // A print still running holds its own shared_ptr, so its Report outlives the erase.
    return gReports.erase(report) ? NIREPORT_SUCCESS : NIREPORT_ERR_INVALID_REPORT;
}

void NIReport_RegisterBackEnd(const std::string& name, std::function<int(const NIReportJob&)> print) {
    std::lock_guard l(gMutex);
    // An existing entry of exactly the same name is replaced. Unregistering also needs the exact
    // name, since the map's key comparison is case-sensitive.
    gBackEnds[name] = std::move(print);
}

void NIReport_UnregisterBackEnd(const std::string& name) {
    std::lock_guard l(gMutex);
    gBackEnds.erase(name);
}
