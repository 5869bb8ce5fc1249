// The reading order of a panel's controls: rows, columns, frames, and the controls that
// divide a column.
#include "platform/ui/ui_readingorder.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace zrn::ui {

namespace {

// Two places share a row when they share at least half the height of the smaller one.
bool ShareARow(const QRect& a, const QRect& b) {
    const int shared = std::min(a.top() + a.height(), b.top() + b.height()) - std::max(a.top(), b.top());
    return shared >= std::max(1, std::min(a.height(), b.height()) / 2);
}

// Reading order: rows from the top, each row from the left. A place joins the row of the place
// that starts it when the two share a row.
void SortForReading(std::vector<Placed>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return std::make_tuple(a.r.top(), a.r.left(), a.id) < std::make_tuple(b.r.top(), b.r.left(), b.id);
    });
    for (size_t row = 0; row < items.size();) {
        size_t end = row + 1;
        while (end < items.size() && ShareARow(items[row].r, items[end].r)) ++end;
        std::stable_sort(items.begin() + std::ptrdiff_t(row), items.begin() + std::ptrdiff_t(end),
                         [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
        row = end;
    }
}

struct Column {
    QRect r;
    std::vector<Placed> members;
};

// Columns: controls whose spans across the panel overlap, from the left. A column whose every
// control stands on a row of the column to its left, and which starts below that column's
// first row, holds controls set beside those rows (a button beside a field, Cancel beside
// OK), not a column of its own: it reads with them, row by row.
std::vector<Column> ColumnsOf(std::vector<Placed> loose) {
    std::stable_sort(loose.begin(), loose.end(), [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
    std::vector<Column> columns;
    for (size_t i = 0; i < loose.size();) {
        // A column holds at least its first control, even one without width.
        Column column{loose[i].r, {loose[i]}};
        for (++i; i < loose.size() && loose[i].r.left() <= column.r.right(); ++i) {
            column.r |= loose[i].r;
            column.members.push_back(loose[i]);
        }
        columns.push_back(std::move(column));
    }
    for (size_t j = 1; j < columns.size();) {
        const std::vector<Placed>& left = columns[j - 1].members;
        const std::vector<Placed>& right = columns[j].members;
        auto besideARow = [&](const Placed& b) {
            return std::any_of(left.begin(), left.end(), [&](const Placed& a) { return ShareARow(a.r, b.r); });
        };
        const Placed& firstRow = *std::min_element(left.begin(), left.end(), [](const Placed& a, const Placed& b) {
            return std::make_pair(a.r.top(), a.r.left()) < std::make_pair(b.r.top(), b.r.left());
        });
        const bool startsBelow =
            std::none_of(right.begin(), right.end(), [&](const Placed& b) { return ShareARow(firstRow.r, b.r); });
        if (startsBelow && std::all_of(right.begin(), right.end(), besideARow)) {
            columns[j - 1].r |= columns[j].r;
            columns[j - 1].members.insert(columns[j - 1].members.end(), right.begin(), right.end());
            columns.erase(columns.begin() + std::ptrdiff_t(j));
        } else {
            ++j;
        }
    }
    return columns;
}

void ReadColumns(const std::vector<Placed>& loose, std::vector<int>& order);

// A column row by row; where a control spans the whole column (a printer list under two
// columns of choices), it divides the column: what lies above it is read first, in columns
// of its own, then the control, then what lies below.
void ReadColumn(const Column& column, std::vector<int>& order) {
    std::vector<Placed> spanning, rest;
    for (const Placed& m : column.members)
        (m.r.left() <= column.r.left() && m.r.right() >= column.r.right() ? spanning : rest).push_back(m);
    if (spanning.empty() || rest.empty()) {
        std::vector<Placed> rows = column.members;
        SortForReading(rows);
        for (const Placed& m : rows) order.push_back(m.id);
        return;
    }
    std::stable_sort(spanning.begin(), spanning.end(), [](const Placed& a, const Placed& b) { return a.r.top() < b.r.top(); });
    std::vector<std::vector<Placed>> parts(spanning.size() + 1);
    for (const Placed& m : rest) {
        size_t k = 0;
        while (k < spanning.size() && m.r.top() >= spanning[k].r.top()) ++k;
        parts[k].push_back(m);
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        ReadColumns(parts[k], order);
        if (k < spanning.size()) order.push_back(spanning[k].id);
    }
}

void ReadColumns(const std::vector<Placed>& loose, std::vector<int>& order) {
    if (loose.empty()) return;
    std::vector<Column> columns = ColumnsOf(loose);
    std::vector<Placed> places;
    for (size_t i = 0; i < columns.size(); ++i) places.push_back({int(i), columns[i].r});
    SortForReading(places);
    for (const Placed& c : places) ReadColumn(columns[size_t(c.id)], order);
}

}  // namespace

std::vector<int> ReadingOrderOf(const std::vector<Placed>& focusable, const std::vector<Placed>& frames) {
    std::map<int, std::vector<Placed>> members;  // by frame
    std::vector<Placed> framesUsed, loose;
    for (const Placed& f : focusable) {
        const Placed* holder = nullptr;
        for (const Placed& frame : frames)
            if (frame.r.contains(f.r) &&
                (!holder || qint64(frame.r.width()) * frame.r.height() < qint64(holder->r.width()) * holder->r.height()))
                holder = &frame;
        if (!holder) {
            loose.push_back(f);
            continue;
        }
        auto& list = members[holder->id];
        if (list.empty()) framesUsed.push_back(*holder);
        list.push_back(f);
    }
    // Frames and columns in one reading order: a frame by its number, a column by a key
    // below every control number.
    std::vector<Column> columns = ColumnsOf(loose);
    std::vector<Placed> groups = framesUsed;
    for (size_t i = 0; i < columns.size(); ++i) groups.push_back({-1 - int(i), columns[i].r});
    SortForReading(groups);
    std::vector<int> order;
    for (const Placed& g : groups) {
        if (g.id < 0) {
            ReadColumn(columns[size_t(-1 - g.id)], order);
            continue;
        }
        std::vector<Placed>& list = members[g.id];
        SortForReading(list);
        for (const Placed& m : list) order.push_back(m.id);
    }
    return order;
}

}  // namespace zrn::ui
