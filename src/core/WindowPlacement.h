// Where a window opens among the program's other windows: pure geometry on the windows'
// outer rectangles as the window manager frames them (title bar, menus and frame included),
// in screen pixels from the top left corner.
//
// The one rule every window of the program opens by:
// - A place the person chose (the place a window was left at), and a box shown over its
//   window, stay where they are, only brought wholly onto the screen.
// - A window already shown that another has grown over stays where it is while the two do not
//   meet; otherwise it moves: straight down below the other where that is clear, else as a
//   new window does.
// - A window at its built-in place (a new instrument) takes the first of these places that
//   covers no shown window: its built-in place, beside each shown window (to its right, tops
//   in line), under each (lefts in line), under each straight down from its own left; the
//   windows it should go beside are listed first. Where every place covers a window (a small
//   screen), it takes the place that covers least of the shown windows, among those that
//   leave every part of them that must stay in sight clear (their title bars, the controls
//   just shown) and hide none of them wholly; of those alike, the tallest, then the highest,
//   then the leftmost.
//   Only where no such place exists either does it go under the lowest shown window.
// Each place is first brought onto the screen: moved in from the edges, and a window that may
// be made shorter is made shorter (down to its least height) rather than pushed up over what
// lies above it. As a title bar runs along the whole top of its window, two windows that do
// not meet leave each other's title bars clear, and two that meet always cover one of them.
#pragma once
#include <vector>

struct PlaceRect {
    int top = 0, left = 0, height = 0, width = 0;
    bool operator==(const PlaceRect&) const = default;
};

enum class PlaceFreedom {
    Kept,       // the person's place, or a box over its window: stays, brought onto the screen
    MakesRoom,  // a window already shown, which the first shown window has grown over
    BuiltIn,    // the built-in place of a new instrument: the first clear place of the rule
};

struct PlaceRequest {
    PlaceRect screen;  // the screen's area
    PlaceRect window;  // at the place asked for (its kept or built-in place), with its outer size
    PlaceFreedom freedom = PlaceFreedom::BuiltIn;
    // The least outer height the window may be given to fit on the screen; 0: its height
    // stays as it is (a window of a fixed size).
    int minHeight = 0;
    // Every other window shown, those it should go beside first, in that order.
    std::vector<PlaceRect> shown;
    // Parts of the shown windows that no place may cover: each one's title bar, and controls
    // just shown.
    std::vector<PlaceRect> inSight;
};

// The gap left between two windows placed side by side or one under the other.
inline constexpr int kWindowGap = 4;

// The window's outer rectangle at its place: its corner, and its height (shorter than asked
// only where it was made to fit on the screen).
PlaceRect PlaceWindow(const PlaceRequest& request);
