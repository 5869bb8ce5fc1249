// Build-time writer of the help documents: one UTF-8 text in, one PDF out.
//
//   make_help_pdf <text file> <pdf file>
//
// The text's first line is the document's title; a line "# Heading" starts a
// section; a line "- item" is a bullet; an empty line separates paragraphs;
// other lines are joined into paragraphs and wrapped. The PDF uses the
// standard Helvetica fonts with the Windows Latin-1 encoding, so the five
// languages' letters need no embedded font. The output is written to a
// temporary name and renamed into place.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Page: A4 in points, with margins.
constexpr double kPageWidth = 595.0, kPageHeight = 842.0;
// A 56-point margin on each side leaves 595 - 112 = 483 points for the text width.
constexpr double kMargin = 56.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;

// Title and Heading are set in bold (font F2) and Body in regular (font F1), and each style has
// its own size and leading.
enum class Style { Title, Heading, Body };

// One output line, already wrapped; empty bytes make a blank line that only moves down the page.
struct Line {
    Style style;
    double indent;
    std::string bytes;  // Windows Latin-1
};

// UTF-8 to Windows Latin-1 (cp1252); what it cannot hold becomes '?'.
std::string ToWinAnsi(const std::string& utf8) {
    // Decodes each UTF-8 sequence into a code point, from the lead byte's bits followed by 6 bits
    // from each continuation byte. For example "é" is C3 A9: (0x03 << 6) | 0x29 = 0xE9, which is
    // kept as one byte. An invalid lead byte becomes '?'.
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
        else cp = '?';
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (utf8[i] & 0x3F);
        // ASCII and 0xA0–0xFF keep their values. A few typographic characters map to their cp1252
        // bytes; for example U+2014 becomes 0x97. Any other code point, including 0x80–0x9F,
        // becomes '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) out.push_back(static_cast<char>(cp));
        else if (cp == 0x2019 || cp == 0x2018) out.push_back('\'');
        else if (cp == 0x201C || cp == 0x201D) out.push_back('"');
        else if (cp == 0x2013) out.push_back(static_cast<char>(0x96));
        else if (cp == 0x2014) out.push_back(static_cast<char>(0x97));
        else if (cp == 0x2026) out.push_back(static_cast<char>(0x85));
        else if (cp == 0x20AC) out.push_back(static_cast<char>(0x80));
        else if (cp == 0x2022) out.push_back(static_cast<char>(0x95));
        else out.push_back('?');
    }
    return out;
}

// Advance of one character in thousandths of the font size: the Helvetica
// widths by class, rounded up so that a wrapped line never runs past the margin.
int CharWidth(unsigned char c, bool bold) {
    // Widths are in thousandths of the font size. For example "Hi" in Body is 722 + 278 = 1000, so
    // it measures 10.5 points at 10.5.
    if (c == ' ') return 278;
    if (c == 'i' || c == 'j' || c == 'l' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '!' ||
        c == '|')
        return bold ? 333 : 278;
    if (c == 'f' || c == 't' || c == 'r' || c == 'I' || c == '(' || c == ')' || c == '-' || c == '/')
        return bold ? 389 : 333;
    if (c == 'm' || c == 'M') return 833;
    if (c == 'w' || c == 'W') return bold ? 944 : 944;
    if (c >= 'A' && c <= 'Z') return 722;
    // Latin-1 capitals 0xC0–0xDE count as wide capitals; accented lowercase letters fall to the
    // default width.
    if (c >= 0xC0 && c <= 0xDE) return 722;
    return bold ? 611 : 556;
}

double TextWidth(const std::string& s, double size, bool bold) {
    double w = 0;
    // Each byte is read as unsigned char, so Latin-1 bytes at or above 0x80 match the ranges in
    // CharWidth.
    for (unsigned char c : s) w += CharWidth(c, bold);
    return w * size / 1000.0;
}

double FontSize(Style s) {
    return s == Style::Title ? 18.0 : s == Style::Heading ? 13.0 : 10.5;
}
// Leading is the vertical step taken before each line of that style is drawn.
double Leading(Style s) {
    return s == Style::Title ? 26.0 : s == Style::Heading ? 20.0 : 14.0;
}

// Wraps one paragraph into lines.
void Wrap(const std::string& text, Style style, double indent, std::vector<Line>& out) {
    const double size = FontSize(style);
    const bool bold = style != Style::Body;
    const double width = kTextWidth - indent;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(candidate, size, bold) > width) {
            out.push_back({style, indent, line});
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) out.push_back({style, indent, line});
}

// Backslash-escapes parentheses and backslashes for a PDF literal string; for example "a(b)"
// becomes "a\(b\)".
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// PDF object numbers start at 1, so Add returns the new size; a body can be reserved empty and
// filled in once the numbers it refers to are known.
struct Document {
    std::vector<std::string> objects;  // bodies, object n at index n-1
    int Add(const std::string& body) {
        objects.push_back(body);
        return static_cast<int>(objects.size());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_help_pdf <text file> <pdf file>\n";
        return 2;
    }
    // Opened in binary mode, so a trailing '\r' stays in each line and is removed below.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_help_pdf: cannot read " << argv[1] << "\n";
        return 1;
    }
    // Paragraphs and lines.
    std::vector<Line> lines;
    std::string raw, paragraph, title;
    bool first = true;
    // Wraps the paragraph gathered so far as Body text and empties it; it runs before each blank
    // line, heading and bullet, and once at the end.
    auto flush = [&] {
        if (!paragraph.empty()) Wrap(paragraph, Style::Body, 0, lines);
        paragraph.clear();
    };
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string text = ToWinAnsi(raw);
        // The first line is always the title, even when empty, and is followed by a blank line.
        if (first) {
            title = text;
            Wrap(text, Style::Title, 0, lines);
            lines.push_back({Style::Body, 0, ""});
            first = false;
            continue;
        }
        // Each empty line adds its own blank line, so consecutive empty lines widen the gap.
        if (text.empty()) {
            flush();
            lines.push_back({Style::Body, 0, ""});
        } else if (text.rfind("# ", 0) == 0) {
            flush();
            Wrap(text.substr(2), Style::Heading, 0, lines);
        } else if (text.rfind("- ", 0) == 0) {
            flush();
            std::vector<Line> item;
            Wrap(text.substr(2), Style::Body, 14, item);
            for (size_t k = 0; k < item.size(); ++k) {
                // The first line of a bullet starts with byte 0x95, the same byte ToWinAnsi gives
                // for U+2022, and moves to indent 4. Later lines stay at indent 14, so they hang
                // under the item's text.
                if (k == 0) item[k].bytes = std::string("\x95 ") + item[k].bytes, item[k].indent = 4;
                lines.push_back(item[k]);
            }
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + text;
        }
    }
    flush();

    // Pages of content streams.
    std::vector<std::string> pages;
    std::string stream;
    // y is the baseline. It starts at 842 - 56 = 786 and drops by the leading before each line. A
    // line that would go below the bottom margin starts a new page.
    double y = kPageHeight - kMargin;
    for (const Line& l : lines) {
        const double lead = Leading(l.style);
        if (y - lead < kMargin) {
            pages.push_back(stream);
            stream.clear();
            y = kPageHeight - kMargin;
        }
        y -= lead;
        if (l.bytes.empty()) continue;
        char pos[96];
        // Each line is its own BT/ET block with an absolute Td. For example, the first Body line
        // on a page at indent 14 gives "BT /F1 10.5 Tf 70.0 772.0 Td (".
        std::snprintf(pos, sizeof pos, "BT /%s %.1f Tf %.1f %.1f Td (", l.style == Style::Body ? "F1" : "F2",
                      FontSize(l.style), kMargin + l.indent, y);
        stream += pos + Escape(l.bytes) + ") Tj ET\n";
    }
    // The last stream is always added, so input with no lines still yields one page.
    pages.push_back(stream);

    Document doc;
    // The catalog and page tree are reserved as objects 1 and 2, because every page needs the page
    // tree's number before the list of its kids exists.
    const int catalog = doc.Add("");  // filled below
    const int pagesObj = doc.Add("");
    const int font1 = doc.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int font2 = doc.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    std::string kids;
    for (const std::string& content : pages) {
        const int contentObj =
            doc.Add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        char page[256];
        std::snprintf(page, sizeof page,
                      "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %.0f %.0f] /Resources << /Font << /F1 %d 0 R "
                      "/F2 %d 0 R >> >> /Contents %d 0 R >>",
                      pagesObj, kPageWidth, kPageHeight, font1, font2, contentObj);
        kids += std::to_string(doc.Add(page)) + " 0 R ";
    }
    doc.objects[catalog - 1] = "<< /Type /Catalog /Pages " + std::to_string(pagesObj) + " 0 R >>";
    doc.objects[pagesObj - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    // The info object comes after the pages and is referenced from the trailer.
    const int info = doc.Add("<< /Title (" + Escape(title) + ") /Producer (make_help_pdf) >>");

    // High bytes in the comment on the second line mark the file as binary.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Records each object's byte offset before the object is appended, for the cross-reference
    // table.
    for (size_t i = 0; i < doc.objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + doc.objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the head of the free list, with generation 65535. Each entry below it is exactly
    // 20 bytes: a 10-digit offset, a 5-digit generation, 'n' and a two-character line end.
    pdf += "xref\n0 " + std::to_string(doc.objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
        pdf += entry;
    }
    // /Size counts entry 0 too, so it is one more than the number of objects.
    pdf += "trailer\n<< /Size " + std::to_string(doc.objects.size() + 1) + " /Root " + std::to_string(catalog) +
           " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    const std::string target = argv[2];
    const std::string temporary = target + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        if (!out) {
            std::cerr << "make_help_pdf: cannot write " << temporary << "\n";
            return 1;
        }
    }
    // Renaming the finished temporary file into place means the target is only replaced once the
    // whole PDF has been written; if the rename fails, the temporary file is removed.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "make_help_pdf: cannot rename " << temporary << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
