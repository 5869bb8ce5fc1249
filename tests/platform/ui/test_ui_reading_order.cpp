// The order in which a person reads a panel's controls (and Tab goes through them), from
// their places alone: rows from the top and each from the left, columns read one after the
// other, a frame's controls together, buttons set beside a column's rows read with them,
// and a control as wide as its column dividing it.
#include <gtest/gtest.h>

#include "platform/ui/ui_readingorder.h"

#include <string>
#include <vector>

using zrn::ui::Placed;
using zrn::ui::ReadingOrderOf;

namespace {

// The arguments follow QRect's order: left and top first, then width and height.
Placed At(int id, int left, int top, int width, int height) {
    return {id, QRect(left, top, width, height)};
}

// name labels failures. controls and frames go to ReadingOrderOf as given, and order lists the
// control ids expected back, never a frame's.
struct Layout {
    std::string name;
    std::vector<Placed> controls;
    std::vector<Placed> frames;
    std::vector<int> order;
};

// Built once on first use and shared by both tests. Rows are decided by overlap. In the frame
// cases, control 3 spans tops 16 to 46 and control 4 spans 10 to 30, an overlap of 14, more than
// half the smaller height of 20. They therefore share a row, and 3, further left, comes first.
// Moved to top 25, control 3 overlaps by only 5, under 10, so 4 is read alone first.
const std::vector<Layout>& Layouts() {
    // In the buttons case, 4 and 5 lie beside rows 2 and 3 and are read right after them, giving
    // 1, 2, 4, 3, 5. Once 5 moves to top 140, beside no row, 4 and 5 form a column read after the
    // whole left one.
    static const std::vector<Layout> layouts = {
        {"nothing to read", {}, {}, {}},
        {"a column of fields, numbered from the bottom",
         {At(5, 10, 10, 100, 20), At(3, 10, 90, 100, 20), At(4, 10, 50, 100, 20)},
         {},
         {5, 4, 3}},
        {"a row of buttons, numbered from the right",
         {At(9, 0, 10, 80, 24), At(7, 200, 10, 80, 24), At(8, 100, 10, 80, 24)},
         {},
         {9, 8, 7}},
        {"two columns side by side: the left one whole, then the right one",
         {At(1, 0, 0, 100, 20), At(3, 0, 40, 100, 20), At(2, 200, 0, 100, 20), At(4, 200, 40, 100, 20)},
         {},
         {1, 3, 2, 4}},
        {"buttons beside the lower rows of a column of fields read with their rows",
         {At(1, 0, 0, 100, 20), At(2, 0, 40, 100, 20), At(3, 0, 80, 100, 20), At(4, 120, 40, 60, 20),
          At(5, 120, 80, 60, 20)},
         {},
         {1, 2, 4, 3, 5}},
        {"a column to the right with one control beside no row is a column of its own",
         {At(1, 0, 0, 100, 20), At(2, 0, 40, 100, 20), At(3, 0, 80, 100, 20), At(4, 120, 40, 60, 20),
          At(5, 120, 140, 60, 20)},
         {},
         {1, 2, 3, 4, 5}},
        {"a column to the right that starts on the first row is a column of its own",
         {At(1, 0, 0, 100, 20), At(2, 0, 40, 100, 20), At(3, 120, 0, 60, 20), At(4, 120, 40, 60, 20)},
         {},
         {1, 2, 3, 4}},
        {"a list as wide as its column divides it: the two columns above, the list, what is below",
         {At(1, 0, 0, 100, 20), At(2, 0, 40, 100, 20), At(3, 120, 0, 100, 20), At(4, 120, 40, 100, 20),
          At(5, 0, 100, 220, 50), At(6, 0, 170, 80, 20)},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"without the wide list, the control below joins the left column",
         {At(1, 0, 0, 100, 20), At(2, 0, 40, 100, 20), At(3, 120, 0, 100, 20), At(4, 120, 40, 100, 20),
          At(6, 0, 170, 80, 20)},
         {},
         {1, 2, 6, 3, 4}},
        {"a frame's controls row by row, then the column below the frame",
         {At(1, 10, 10, 100, 20), At(2, 150, 10, 100, 20), At(3, 10, 50, 100, 20), At(4, 10, 120, 100, 20),
          At(5, 10, 160, 100, 20)},
         {At(100, 0, 0, 300, 100)},
         {1, 2, 3, 4, 5}},
        {"in a frame, controls sharing half the height of the smaller stand on one row",
         {At(4, 150, 10, 100, 20), At(2, 150, 60, 100, 20), At(3, 10, 16, 60, 30)},
         {At(50, 0, 0, 400, 200)},
         {3, 4, 2}},
        {"in a frame, a control sharing less than half a row starts a row of its own",
         {At(4, 150, 10, 100, 20), At(2, 150, 60, 100, 20), At(3, 10, 25, 60, 30)},
         {At(50, 0, 0, 400, 200)},
         {4, 3, 2}},
        {"a control a frame holds only in part is read outside it, after the frame",
         {At(1, 10, 10, 100, 20), At(3, 10, 60, 100, 20), At(2, 150, 10, 100, 120)},
         {At(100, 0, 0, 300, 100)},
         {1, 3, 2}},
        {"a control lies in the smallest frame that holds it",
         {At(1, 10, 10, 100, 20), At(2, 10, 60, 100, 20), At(3, 210, 10, 80, 20), At(4, 210, 60, 80, 20)},
         {At(100, 0, 0, 400, 100), At(101, 200, 0, 100, 100)},
         {1, 2, 3, 4}},
        {"two frames on one row: the left one first",
         {At(1, 210, 10, 80, 20), At(2, 210, 40, 80, 20), At(3, 10, 10, 80, 20), At(4, 10, 40, 80, 20)},
         {At(101, 200, 0, 100, 80), At(100, 0, 0, 100, 80)},
         {3, 4, 1, 2}},
        {"a control without width is read in its place",
         {At(1, 0, 40, 0, 20), At(2, 0, 0, 100, 20)},
         {},
         {2, 1}},
    };
    return layouts;
}

}  // namespace

TEST(ReadingOrder, EachLayoutReadsAsAPersonReadsIt) {
    for (const Layout& layout : Layouts()) {
        // Attaches the layout's name to any failure within this iteration.
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(ReadingOrderOf(layout.controls, layout.frames), layout.order);
    }
}

TEST(ReadingOrder, TheOrderDoesNotDependOnTheOrderTheControlsAreGivenIn) {
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        // Only the controls are reversed. The frames keep their listed order, which in the
        // two-frames case already puts the right frame first.
        std::vector<Placed> reversed(layout.controls.rbegin(), layout.controls.rend());
        EXPECT_EQ(ReadingOrderOf(reversed, layout.frames), layout.order);
    }
}
