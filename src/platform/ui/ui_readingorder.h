// The order in which a person reads a panel's controls, and Tab goes through them: pure
// geometry over their places, in the panel's coordinates.
#pragma once
#include <QRect>
#include <vector>

namespace zrn::ui {

// A control's (or a frame's) number and its place on the panel.
struct Placed {
    int id;
    QRect r;
};

// The reading order of `focusable` (their numbers): each control belongs to the smallest of
// `frames` that holds it whole; the others fall into columns, as under a section's heading.
// The frames and columns come in reading order (rows from the top, each row from the left);
// a frame's controls row by row, a column's row by row. A column whose every control stands
// on a row of the column to its left, and which starts below that column's first row, holds
// controls set beside those rows (a button beside a field, Cancel beside OK): it reads with
// them. A control as wide as its column divides it: what lies above it is read first, in
// columns of its own, then the control, then what lies below.
std::vector<int> ReadingOrderOf(const std::vector<Placed>& focusable, const std::vector<Placed>& frames);

}  // namespace zrn::ui
