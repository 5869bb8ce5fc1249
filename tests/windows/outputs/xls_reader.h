// Reads an ".xls" workbook back with python3-xlrd (another reader than the
// writer that made it): every cell of columns A to E of the first sheet.
#pragma once
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace outputstest {

struct XlsCell {
    int type = 0;  // xlrd: 0 empty, 1 text, 2 number
    std::string text;
    double number = 0;
};

struct XlsSheet {
    bool ok = false;
    std::string error;
    std::string name;
    int rows = 0;
    std::map<std::pair<int, int>, XlsCell> cells;  // (row, column) from 0, non-empty cells only
    const XlsCell* at(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? nullptr : &it->second;
    }
    // The last row (from 0) that holds anything in the column, or -1.
    int lastRowOf(int column) const {
        int last = -1;
        for (const auto& [rc, cell] : cells)
            if (rc.second == column && rc.first > last) last = rc.first;
        return last;
    }
};

inline XlsSheet ReadXls(const std::string& path) {
    static const char* kScript = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
out = sys.stdout
out.write("SHEET\t%s\t%d\n" % (sheet.name, sheet.nrows))
for r in range(sheet.nrows):
    for c in range(min(5, sheet.ncols)):
        cell = sheet.cell(r, c)
        if cell.ctype == 0:
            continue
        value = repr(cell.value) if cell.ctype == 2 else str(cell.value).replace("\t", " ").replace("\n", " ")
        out.write("C\t%d\t%d\t%d\t%s\n" % (r, c, cell.ctype, value))
)PY";
    XlsSheet s;
    QProcess p;
    // The system's Python, where python3-xlrd installs (not a user's own Python).
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    p.start(python, {"-c", kScript, QString::fromStdString(path)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        s.error = p.readAllStandardError().toStdString();
        return s;
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList f = line.split('\t');
        if (f[0] == "SHEET" && f.size() >= 3) {
            s.name = f[1].toStdString();
            s.rows = f[2].toInt();
        } else if (f[0] == "C" && f.size() >= 5) {
            XlsCell c;
            c.type = f[3].toInt();
            const QString v = f.mid(4).join('\t');
            if (c.type == 2) c.number = std::strtod(v.toUtf8().constData(), nullptr);
            else c.text = v.toStdString();
            s.cells[{f[1].toInt(), f[2].toInt()}] = c;
        }
    }
    s.ok = true;
    return s;
}

}  // namespace outputstest
