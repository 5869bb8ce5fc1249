// The placement of a window among the others: see the rule in the header.
#include "core/WindowPlacement.h"

#include <algorithm>

namespace {

int Bottom(const PlaceRect& r) {
    return r.top + r.height;
}

int Right(const PlaceRect& r) {
    return r.left + r.width;
}

// Touching edges do not meet.
bool Meet(const PlaceRect& a, const PlaceRect& b) {
    return a.left < Right(b) && b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

// Moved in from the screen's edges; a window that may be made shorter is made shorter first,
// so that it keeps the top it was given. A window larger than the screen keeps its top left
// corner on it.
PlaceRect OntoScreen(PlaceRect r, const PlaceRect& screen, int minHeight) {
    if (minHeight > 0 && Bottom(r) > Bottom(screen))
        r.height = std::max(Bottom(screen) - r.top, std::min(minHeight, r.height));
    r.left = std::max(screen.left, std::min(r.left, Right(screen) - r.width));
    r.top = std::max(screen.top, std::min(r.top, Bottom(screen) - r.height));
    return r;
}

bool CoversNone(const PlaceRect& r, const std::vector<PlaceRect>& shown) {
    return std::none_of(shown.begin(), shown.end(), [&](const PlaceRect& o) { return Meet(r, o); });
}

}  // namespace

PlaceRect PlaceWindow(const PlaceRequest& q) {
    const PlaceRect asked = q.window;
    if (q.freedom == PlaceFreedom::Kept) return OntoScreen(asked, q.screen, 0);
    const PlaceRect here = OntoScreen(asked, q.screen, q.minHeight);
    if (q.shown.empty()) return here;
    if (q.freedom == PlaceFreedom::MakesRoom && !Meet(here, q.shown.front())) return here;

    std::vector<PlaceRect> places;
    auto add = [&](int top, int left) {
        places.push_back(OntoScreen({top, left, asked.height, asked.width}, q.screen, q.minHeight));
    };
    if (q.freedom == PlaceFreedom::MakesRoom)
        for (const PlaceRect& o : q.shown) add(Bottom(o) + kWindowGap, asked.left);
    else
        places.push_back(here);
    for (const PlaceRect& o : q.shown) add(o.top, Right(o) + kWindowGap);
    for (const PlaceRect& o : q.shown) add(Bottom(o) + kWindowGap, o.left);
    for (const PlaceRect& o : q.shown) add(Bottom(o) + kWindowGap, asked.left);
    for (const PlaceRect& r : places)
        if (CoversNone(r, q.shown)) return r;
    const auto lowest = std::max_element(q.shown.begin(), q.shown.end(),
                                         [](const PlaceRect& a, const PlaceRect& b) { return Bottom(a) < Bottom(b); });
    return OntoScreen({Bottom(*lowest) + kWindowGap, lowest->left, asked.height, asked.width}, q.screen, q.minHeight);
}
