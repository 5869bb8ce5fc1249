// The placement of a window among the others: see the rule in the header.
#include "core/WindowPlacement.h"

#include <algorithm>
#include <optional>
#include <tuple>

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

bool Contains(const PlaceRect& outer, const PlaceRect& inner) {
    return outer.left <= inner.left && Right(inner) <= Right(outer) && outer.top <= inner.top &&
           Bottom(inner) <= Bottom(outer);
}

long long CoveredArea(const PlaceRect& r, const std::vector<PlaceRect>& shown) {
    long long area = 0;
    for (const PlaceRect& o : shown) {
        const long long w = std::min(Right(r), Right(o)) - std::max(r.left, o.left);
        const long long h = std::min(Bottom(r), Bottom(o)) - std::max(r.top, o.top);
        if (w > 0 && h > 0) area += w * h;
    }
    return area;
}

// On a screen too small for every window to lie clear: the place that covers least of the
// shown windows, leaving what must stay in sight clear and no window wholly hidden. Tops and
// lefts are tried along every edge of the screen, of the shown windows and of what must stay
// in sight; a window that may be made shorter also tries each height that ends just above
// something that must stay in sight.
std::optional<PlaceRect> LeastCovering(const PlaceRequest& q) {
    const PlaceRect& asked = q.window;
    const int least = q.minHeight > 0 ? std::min(q.minHeight, asked.height) : asked.height;
    std::vector<PlaceRect> edges = q.shown;
    edges.insert(edges.end(), q.inSight.begin(), q.inSight.end());
    std::vector<int> tops{q.screen.top, Bottom(q.screen) - asked.height, Bottom(q.screen) - least};
    std::vector<int> lefts{q.screen.left, Right(q.screen) - asked.width, asked.left};
    for (const PlaceRect& e : edges) {
        for (int t : {e.top, Bottom(e) + kWindowGap, e.top - kWindowGap - asked.height, e.top - kWindowGap - least})
            tops.push_back(t);
        for (int l : {e.left, Right(e) + kWindowGap, e.left - kWindowGap - asked.width, Right(e) - asked.width})
            lefts.push_back(l);
    }
    auto allowed = [&](const PlaceRect& r) {
        for (const PlaceRect& k : q.inSight)
            if (Meet(r, k)) return false;
        for (const PlaceRect& o : q.shown)
            if (Contains(r, o)) return false;
        return true;
    };
    std::optional<PlaceRect> best;
    long long bestArea = 0;
    auto consider = [&](const PlaceRect& asPlaced) {
        const PlaceRect r = OntoScreen(asPlaced, q.screen, q.minHeight);
        if (!allowed(r)) return;
        const long long area = CoveredArea(r, q.shown);
        // Of places alike, the tallest, then the highest, then the leftmost.
        const auto key = [](const PlaceRect& p) { return std::tuple(-p.height, p.top, p.left); };
        if (!best || area < bestArea || (area == bestArea && key(r) < key(*best))) {
            best = r;
            bestArea = area;
        }
    };
    for (int top : tops)
        for (int left : lefts) {
            std::vector<int> heights{asked.height, least};
            for (const PlaceRect& k : q.inSight) heights.push_back(k.top - kWindowGap - top);
            for (int height : heights)
                if (height >= least && height <= asked.height) consider({top, left, height, asked.width});
        }
    return best;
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
    if (const std::optional<PlaceRect> r = LeastCovering(q)) return *r;
    const auto lowest = std::max_element(q.shown.begin(), q.shown.end(),
                                         [](const PlaceRect& a, const PlaceRect& b) { return Bottom(a) < Bottom(b); });
    return OntoScreen({Bottom(*lowest) + kWindowGap, lowest->left, asked.height, asked.width}, q.screen, q.minHeight);
}
