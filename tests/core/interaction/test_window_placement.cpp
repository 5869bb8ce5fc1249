// Where a window opens among the others: its built-in place, beside or under the windows
// shown, kept places, the screen's edges, narrow and short screens, title bars kept clear.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/WindowPlacement.h"

std::ostream& operator<<(std::ostream& os, const PlaceRect& r) {
    return os << "{top " << r.top << ", left " << r.left << ", height " << r.height << ", width " << r.width << "}";
}

namespace {

// Outer rectangles as a window manager frames them (title bars 24 pixels high).
constexpr int kTitleBar = 24;
const PlaceRect kWide{0, 0, 1080, 1920};
const PlaceRect kScreen{0, 0, 1024, 1280};
const PlaceRect kNarrow{0, 0, 768, 1024};
const PlaceRect kMain{30, 5, 440, 770};       // the main window
const PlaceRect kMainGrown{30, 5, 570, 770};  // with its spectrum controls
const PlaceRect kTraceUnder{474, 5, 410, 604};
const PlaceRect kTraceBuiltIn{30, 516, 410, 604};
constexpr int kTraceLeast = 270;  // a resizable window's least height

struct Case {
    const char* what;
    PlaceRect screen;
    PlaceRect window;
    PlaceFreedom freedom;
    int minHeight;
    std::vector<PlaceRect> shown;
    PlaceRect expected;
};

PlaceRect TitleBar(const PlaceRect& r) {
    return {r.top, r.left, kTitleBar, r.width};
}

bool Meet(const PlaceRect& a, const PlaceRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool OnScreen(const PlaceRect& r, const PlaceRect& s) {
    return r.left >= s.left && r.top >= s.top && r.left + r.width <= s.left + s.width &&
           r.top + r.height <= s.top + s.height;
}

TEST(WindowPlacement, TheOneRuleOverATableOfScreens) {
    using F = PlaceFreedom;
    const PlaceRect capture{30, 779, 494, 444};
    const std::vector<Case> cases = {
        {"new trace window, wide screen: beside the main window, tops in line", kWide, kTraceBuiltIn, F::BuiltIn,
         kTraceLeast, {kMain}, {30, 779, 410, 604}},
        {"new trace window, 1280 wide: no room beside, under the main window, lefts in line", kScreen,
         kTraceBuiltIn, F::BuiltIn, kTraceLeast, {kMain}, {474, 5, 410, 604}},
        {"narrow and short screen: under the main window, made shorter to fit", kNarrow, kTraceBuiltIn, F::BuiltIn,
         kTraceLeast, {kMain}, {474, 5, 294, 604}},
        {"no clear place at all: the place that covers least, at its least height, title bar clear",
         {0, 0, 700, 1024}, kTraceBuiltIn, F::BuiltIn, kTraceLeast, {kMain}, {430, 420, 270, 604}},
        {"a window of a fixed size is moved up rather than made shorter", kNarrow, {100, 100, 400, 500}, F::BuiltIn,
         0, {kMain}, {368, 524, 400, 500}},
        {"a built-in place that covers nothing stays", kScreen, {600, 660, 300, 300}, F::BuiltIn, 0,
         {kMain, kTraceUnder}, {600, 660, 300, 300}},
        {"without other windows the built-in place stays, brought onto the screen", kNarrow, {700, 900, 300, 300},
         F::BuiltIn, 0, {}, {468, 724, 300, 300}},
        {"spectrum: beside the main window is full, beside the trace window", kScreen, {445, 516, 404, 604},
         F::BuiltIn, kTraceLeast, {kMainGrown, {604, 5, 410, 604}}, {604, 613, 404, 604}},
        {"capture window: beside the main window", kScreen, {390, 5, 494, 444}, F::BuiltIn, 270,
         {kMain, kTraceUnder}, capture},
        {"capture information: under the capture window, in from the screen's right edge", kScreen,
         {440, 450, 392, 524}, F::BuiltIn, 0, {capture, kMain, kTraceUnder}, {528, 756, 392, 524}},
        {"a kept place that covers a window stays", kScreen, {100, 100, 410, 604}, F::Kept, kTraceLeast,
         {kMain}, {100, 100, 410, 604}},
        {"a kept place off the screen is brought back, its size kept", kScreen, {50000, -300, 250, 384}, F::Kept,
         kTraceLeast, {kMain}, {774, 0, 250, 384}},
        {"a kept place below the bottom edge is moved up, not made shorter", kScreen, {900, 10, 410, 604},
         F::Kept, kTraceLeast, {}, {614, 10, 410, 604}},
        {"a window larger than the screen keeps its corner on it", kScreen, {-50, -50, 1200, 1400}, F::Kept, 0, {},
         {0, 0, 1200, 1400}},
        {"a box over its window stays over it", kScreen, {160, 40, 120, 384}, F::Kept, 0, {kMain},
         {160, 40, 120, 384}},
        {"the main window grew clear of the trace window: it stays", kScreen, kTraceUnder, F::MakesRoom,
         kTraceLeast, {kMain}, kTraceUnder},
        {"the main window grew over its title bar: straight down below it", kScreen, {474, 100, 410, 604},
         F::MakesRoom, kTraceLeast, {kMainGrown}, {604, 100, 410, 604}},
        {"a window it does not meet stays covered: only the one that grew moves it", kScreen, kTraceUnder,
         F::MakesRoom, kTraceLeast, {kMain, {700, 300, 300, 600}}, kTraceUnder},
        {"straight down is taken: beside the window that grew instead", kWide, {474, 100, 410, 604}, F::MakesRoom,
         kTraceLeast, {kMainGrown, {604, 0, 470, 800}}, {30, 779, 410, 604}},
    };
    for (const Case& c : cases) {
        PlaceRequest q;
        q.screen = c.screen;
        q.window = c.window;
        q.freedom = c.freedom;
        q.minHeight = c.minHeight;
        q.shown = c.shown;
        for (const PlaceRect& o : c.shown) q.inSight.push_back(TitleBar(o));
        const PlaceRect got = PlaceWindow(q);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_TRUE(OnScreen(got, c.screen) || c.window.height > c.screen.height) << c.what;
    }
}

// Where no place is clear, nothing that must stay in sight is covered and no window is hidden.
void ExpectInSight(const PlaceRect& got, const PlaceRequest& q, const char* what) {
    EXPECT_TRUE(OnScreen(got, q.screen)) << what << ": " << got;
    for (const PlaceRect& k : q.inSight) EXPECT_FALSE(Meet(got, k)) << what << ": " << got << " over " << k;
    for (const PlaceRect& o : q.shown)
        EXPECT_FALSE(got.left <= o.left && o.left + o.width <= got.left + got.width && got.top <= o.top &&
                     o.top + o.height <= got.top + got.height)
            << what << ": " << got << " hides " << o;
}

// The spectrum on a 1024x768 screen: the main window grows by its spectrum row over the trace
// window under it; the trace window then the spectrum window each take the place that covers
// least, with every title bar and the spectrum row in sight.
TEST(WindowPlacement, TheSpectrumOnASmallScreen) {
    const PlaceRect spectrumRow{465, 9, 126, 756};
    PlaceRequest trace;
    trace.screen = kNarrow;
    trace.window = {474, 5, 294, 604};  // under the main window before it grew, made shorter
    trace.freedom = PlaceFreedom::MakesRoom;
    trace.minHeight = kTraceLeast;
    trace.shown = {kMainGrown};
    trace.inSight = {TitleBar(kMainGrown), spectrumRow};
    const PlaceRect traceAt = PlaceWindow(trace);
    ExpectInSight(traceAt, trace, "trace window");
    EXPECT_EQ(traceAt, (PlaceRect{58, 420, 270, 604}));

    PlaceRequest spectrum;
    spectrum.screen = kNarrow;
    spectrum.window = {445, 516, 404, 604};
    spectrum.freedom = PlaceFreedom::BuiltIn;
    spectrum.minHeight = kTraceLeast;
    spectrum.shown = {kMainGrown, traceAt};
    spectrum.inSight = {TitleBar(kMainGrown), TitleBar(traceAt), spectrumRow};
    const PlaceRect spectrumAt = PlaceWindow(spectrum);
    ExpectInSight(spectrumAt, spectrum, "spectrum window");
    EXPECT_EQ(spectrumAt, (PlaceRect{191, 420, 270, 604}));
}

// On screens of every size, a window among others never covers what must stay in sight where
// any place leaves it clear.
TEST(WindowPlacement, SmallScreensKeepTitleBarsAndControlsInSight) {
    for (const PlaceRect& screen : {kNarrow, kScreen, kWide}) {
        for (const PlaceRect& w : {PlaceRect{445, 516, 404, 604}, PlaceRect{390, 5, 494, 444}, kTraceBuiltIn}) {
            PlaceRequest q;
            q.screen = screen;
            q.window = w;
            q.minHeight = kTraceLeast;
            q.shown = {kMainGrown, {58, 420, 270, 604}};
            q.inSight = {TitleBar(kMainGrown), TitleBar({58, 420, 270, 604}), {465, 9, 126, 756}};
            ExpectInSight(PlaceWindow(q), q, "a window among the main window and the trace window");
        }
    }
}

// Wherever a window is opened at its built-in place among windows that leave room, it covers
// no title bar and lies wholly on the screen.
TEST(WindowPlacement, ABuiltInPlaceCoversNoTitleBarWhereThereIsRoom) {
    const std::vector<std::vector<PlaceRect>> layouts = {
        {kMain},
        {kMain, kTraceUnder},
        {kMainGrown, {604, 5, 410, 604}},
        {kMain, {30, 779, 410, 490}},
        {{30, 5, 440, 770}, {474, 5, 410, 604}, {30, 779, 494, 444}},
    };
    const std::vector<PlaceRect> windows = {{390, 5, 494, 444}, {440, 450, 392, 524}, {440, 40, 245, 384},
                                            {445, 516, 404, 604}, {0, 0, 300, 300}};
    for (const auto& shown : layouts) {
        for (const PlaceRect& w : windows) {
            PlaceRequest q;
            q.screen = kScreen;
            q.window = w;
            q.shown = shown;
            const PlaceRect got = PlaceWindow(q);
            EXPECT_TRUE(OnScreen(got, kScreen)) << got;
            for (const PlaceRect& o : shown) {
                EXPECT_FALSE(Meet(got, TitleBar(o))) << got << " over the title bar of " << o;
                EXPECT_FALSE(Meet(TitleBar(got), o)) << o << " over the title bar of " << got;
            }
        }
    }
}

}  // namespace
