// Graphs: plots, cursors, markers, and what the painter draws.
#include "ui_fixture.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZRN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZRN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZRN_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZRN_TEST_TSAN 1
#endif
#endif
// A graph whose image cannot be allocated is a case under test: the sanitizers'
// allocators give null for it, as the system's does, rather than ending the run.
#ifdef ZRN_TEST_ASAN
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
#ifdef ZRN_TEST_TSAN
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {
std::vector<double> sine(int n, double mid, double amp) {
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) y[size_t(i)] = mid + amp * std::sin(i * 0.01);
    return y;
}
int countColour(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}
}  // namespace

TEST_F(UiTest, PlotsAreDrawnAndDeleted) {
    int p = load(2);
    DisplayPanel(p);
    auto y = sine(2500, 128, 100);
    int h = PlotY(p, 41, y.data(), y.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED);
    ASSERT_GT(h, 0);
    double xs[] = {100, 400, 400}, ys[] = {10, 10, 60};
    int poly = PlotPolygon(p, 41, xs, ys, 3, VAL_DOUBLE, VAL_DOUBLE, VAL_GREEN, VAL_GREEN);
    int rect = PlotRectangle(p, 41, 2000, 200, 2400, 250, VAL_BLUE, VAL_TRANSPARENT);
    int line = PlotLine(p, 41, 0, 0, 2500, 255, VAL_YELLOW);
    int text = PlotText(p, 41, 1250, 240, "n° 1 µs", VAL_FONT_DEFAULT, VAL_WHITE, VAL_TRANSPARENT);
    EXPECT_GT(poly, 0);
    EXPECT_GT(rect, 0);
    EXPECT_GT(line, 0);
    EXPECT_GT(text, 0);
    QImage img = uitest::GrabControl(p, 41);
    EXPECT_GT(countColour(img, qRgb(255, 0, 0)), 400);
    EXPECT_GT(countColour(img, qRgb(0, 255, 0)), 100);
    EXPECT_EQ(SetPlotAttribute(p, 41, h, ATTR_TRACE_COLOR, VAL_CYAN), 0);
    EXPECT_EQ(SetPlotAttribute(p, 41, 999, ATTR_TRACE_COLOR, VAL_CYAN), UIEInvalidPlot);
    img = uitest::GrabControl(p, 41);
    EXPECT_EQ(countColour(img, qRgb(255, 0, 0)), 0);
    EXPECT_GT(countColour(img, qRgb(0, 255, 255)), 400);
    EXPECT_EQ(DeleteGraphPlot(p, 41, h, VAL_DELAYED_DRAW), 0);
    EXPECT_EQ(DeleteGraphPlot(p, 41, h, VAL_IMMEDIATE_DRAW), UIEInvalidPlot);
    EXPECT_EQ(DeleteGraphPlot(p, 41, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
    img = uitest::GrabControl(p, 41);
    EXPECT_EQ(countColour(img, qRgb(0, 255, 255)), 0);
    EXPECT_EQ(countColour(img, qRgb(0, 255, 0)), 0);
    // Unsigned 32-bit samples, as the spectrum view plots them.
    std::vector<uint32_t> u(1250, 100);
    EXPECT_GT(
        PlotY(p, 41, u.data(), u.size(), VAL_UNSIGNED_INTEGER, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED), 0);
    EXPECT_EQ(PlotY(p, 41, u.data(), u.size(), 99, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED),
              UIEBadAttribute);
}

TEST_F(UiTest, DenseTraceLooksTheSameAsEverySegment) {
    // A 20000-point trace goes through the per-column spans; drawn point by point through
    // PlotXY with a non-monotonic tail it takes the plain path. Both paint the same pixels
    // where they cover the same samples.
    int p = load(2);
    std::vector<double> y(20000);
    for (size_t i = 0; i < y.size(); ++i) y[i] = 128 + 100 * std::sin(double(i) * 0.003) + ((i % 7) - 3) * 4;
    std::vector<double> x(y.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = double(i) / 8;
    SetAxisScalingMode(p, 41, VAL_XAXIS, VAL_MANUAL, 0, 2500);
    PlotXY(p, 41, x.data(), y.data(), x.size(), VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1,
           VAL_RED);
    QImage spans = uitest::GrabControl(p, 41);
    DeleteGraphPlot(p, 41, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    std::swap(x[10], x[11]);  // not increasing: every segment drawn
    std::swap(y[10], y[11]);
    PlotXY(p, 41, x.data(), y.data(), x.size(), VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1,
           VAL_RED);
    QImage full = uitest::GrabControl(p, 41);
    // Anti-aliasing is off: both paint nearly the same pixels.
    int a = countColour(spans, qRgb(255, 0, 0)), b = countColour(full, qRgb(255, 0, 0));
    EXPECT_GT(a, 1000);
    EXPECT_NEAR(a, b, a / 20);
}

TEST_F(UiTest, CursorsRefuseAPlaceOutsideTheRange) {
    int p = load(2);
    EXPECT_EQ(SetGraphCursor(p, 41, 1, 250, 64), 0);
    EXPECT_EQ(SetGraphCursor(p, 41, 1, 2600, 64), UIECursorOutOfRange);
    EXPECT_EQ(SetGraphCursor(p, 41, 1, 100, -1), UIECursorOutOfRange);
    EXPECT_EQ(SetGraphCursor(p, 41, 3, 100, 100), UIEValueOutOfRange);
    double x = 0, y = 0;
    GetGraphCursor(p, 41, 1, &x, &y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 64);
    SetCursorAttribute(p, 41, 2, ATTR_CURSOR_COLOR, 0x800080);
    SetCursorAttribute(p, 41, 2, ATTR_CROSS_HAIR_STYLE, VAL_SHORT_CROSS);
    int c = 0;
    GetCursorAttribute(p, 41, 2, ATTR_CROSS_HAIR_STYLE, &c);
    EXPECT_EQ(c, VAL_SHORT_CROSS);
    // Dragging cursor 2 makes it active and reports value changed then commit.
    SetGraphCursor(p, 41, 2, 2250, 192);
    ASSERT_EQ(uitest::DragCursor(p, 41, 2, 3000, 100), 0);
    GetActiveGraphCursor(p, 41, &c);
    EXPECT_EQ(c, 2);
    GetGraphCursor(p, 41, 2, &x, &y);
    EXPECT_EQ(x, 2500);
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(r[1].event, EVENT_COMMIT);
    // A cursor that may not be dragged stays.
    SetCursorAttribute(p, 41, 1, ATTR_CURSOR_ENABLED, 0);
    EXPECT_LT(uitest::DragCursor(p, 41, 1, 10, 10), 0);
    // Snap to point: the cursor lands on the nearest sample.
    std::vector<double> ys(2500, 50.0);
    int plot = PlotY(p, 41, ys.data(), ys.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED);
    SetCursorAttribute(p, 41, 2, ATTR_CURSOR_MODE, VAL_SNAP_TO_POINT);
    SetGraphCursor(p, 41, 2, 1000.4, 60);
    int ph = 0, idx = 0;
    EXPECT_EQ(GetGraphCursorIndex(p, 41, 2, &ph, &idx), 0);
    EXPECT_EQ(ph, plot);
    EXPECT_EQ(idx, 1000);
    GetGraphCursor(p, 41, 2, &x, &y);
    EXPECT_EQ(y, 50);
}

TEST_F(UiTest, MarkerDropReportsItsClampedTop) {
    int p = load(2);
    EXPECT_EQ(uitest::MoveMarker(p, 48, 500), 352);
    EXPECT_EQ(uitest::MoveMarker(p, 48, 120), 120);
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].event, EVENT_MARKER_MOVING);
    EXPECT_EQ(r[1].event, EVENT_MARKER_MOVED);
    EXPECT_EQ(r[1].d1, 352);
    EXPECT_EQ(r[3].d1, 120);
    int top = 0;
    GetCtrlAttribute(p, 48, ATTR_TOP, &top);
    EXPECT_EQ(top, 120);
    SetCtrlAttribute(p, 48, ATTR_CTRL_MODE, VAL_INDICATOR);
    EXPECT_LT(uitest::MoveMarker(p, 48, 200), 0);
}

TEST_F(UiTest, GraphAttributesAndPlotArea) {
    int p = load(2);
    int w = 0, h = 0;
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_WIDTH, &w);
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_HEIGHT, &h);
    EXPECT_GT(w, 600);
    EXPECT_GT(h, 350);
    SetCtrlAttribute(p, 41, ATTR_HEIGHT, 300);
    int h2 = 0;
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_HEIGHT, &h2);
    EXPECT_EQ(h - h2, 100);
    EXPECT_EQ(SetCtrlAttribute(p, 41, ATTR_XDIVISIONS, 8), 0);
    EXPECT_EQ(SetCtrlAttribute(p, 41, ATTR_NUM_CURSORS, 4), 0);
    int n = 0;
    GetCtrlAttribute(p, 41, ATTR_NUM_CURSORS, &n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(SetAxisScalingMode(p, 41, VAL_LEFT_YAXIS, VAL_MANUAL, 10, 5), UIEValueOutOfRange);
    double mn, mx;
    int mode;
    GetAxisScalingMode(p, 41, VAL_LEFT_YAXIS, &mode, &mn, &mx);
    EXPECT_EQ(mx, 255);
}

namespace {
// A trace's band as the trace window plots it: forward along the even samples, back along
// the odd ones (at the same x, or one further when `shifted`).
struct Band {
    std::vector<double> x, y;
};
Band band(const std::vector<double>& samples, bool shifted) {
    const size_t n = samples.size();
    Band b{std::vector<double>(n), std::vector<double>(n)};
    for (size_t i = 0; i < n / 2; ++i) {
        b.x[i] = double(2 * i);
        b.x[n - 1 - i] = double(2 * i + (shifted ? 1 : 0));
        b.y[i] = samples[2 * i];
        b.y[n - 1 - i] = samples[2 * i + 1];
    }
    return b;
}
QImage onScreen(QWidget* w) {
    QScreen* screen = w->screen();
    if (!screen) return {};
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}
// Graph 41's plot area, as the graph reports it.
QRect plotArea(int panel) {
    int left = 0, top = 0, width = 0, height = 0;
    GetCtrlAttribute(panel, 41, ATTR_PLOT_AREA_LEFT, &left);
    GetCtrlAttribute(panel, 41, ATTR_PLOT_AREA_TOP, &top);
    GetCtrlAttribute(panel, 41, ATTR_PLOT_AREA_WIDTH, &width);
    GetCtrlAttribute(panel, 41, ATTR_PLOT_AREA_HEIGHT, &height);
    return QRect(left, top, width, height);
}
int countDifferent(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}
}  // namespace

TEST_F(UiTest, TraceBandsPaintThePixelsOfTheirPolygon) {
    // The band is filled column by column; the pixels must be those of the same polygon
    // filled and outlined by QPainter over the empty graph, clipped to the plot area.
    int p = load(2);
    DisplayPanel(p);
    std::vector<double> sine(2500), square(2500), crossing(2500), wild(2500);
    for (size_t i = 0; i < 2500; ++i) {
        const double t = double(i / 2);
        sine[i] = 128 + 90 * std::sin(t * 2 * M_PI / 250) + (i % 2 ? 3 : -3) + double((i * 7) % 5);
        square[i] = (int(t) / 100) % 2 ? 200 : 40;
        square[i] += i % 2 ? 1 : -1;
        crossing[i] = 128 + (i % 2 ? 1 : -1) * 60 * std::sin(t * 2 * M_PI / 400);
        wild[i] = double((i * 2654435761u) % 300) - 20;  // beyond the axis at both ends
    }
    struct Case {
        const char* name;
        const std::vector<double>* samples;
        bool shifted;
        double xmin, xmax, ymin, ymax;
        int line, fill;
    };
    const Case cases[] = {
        {"sine, whole record", &sine, false, 0, 2500, 0, 255, 0xFF0000, 0xFF0000},
        {"sine, shifted back edge", &sine, true, 0, 2500, 0, 255, 0x00A000, 0x00A000},
        {"sine, other outline", &sine, false, 0, 2500, 0, 255, 0xFFFF00, 0x0000FF},
        {"sine, zoomed 2x", &sine, false, 600, 1850, 0, 255, 0xFF0000, 0xFF0000},
        {"sine, zoomed 40x", &sine, true, 1203.3, 1265.7, 0, 255, 0xFF0000, 0x00FFFF},
        {"sine, odd scale", &sine, false, -17, 2477, 20.5, 231.25, 0xFF0000, 0xFF0000},
        {"square", &square, false, 0, 2500, 0, 255, 0x6464FF, 0x6464FF},
        {"square, zoomed", &square, true, 150, 260, 30, 210, 0xFFFF00, 0x0000FF},
        {"crossing edges", &crossing, false, 0, 2500, 0, 255, 0xFF8080, 0x00FF00},
        {"beyond the axes", &wild, false, 100, 1300, 0, 255, 0xFF0000, 0xFF0000},
    };
    int left = 0, top = 0, width = 0, height = 0;
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_LEFT, &left);
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_TOP, &top);
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_WIDTH, &width);
    GetCtrlAttribute(p, 41, ATTR_PLOT_AREA_HEIGHT, &height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteGraphPlot(p, 41, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
        SetAxisScalingMode(p, 41, VAL_XAXIS, VAL_MANUAL, c.xmin, c.xmax);
        SetAxisScalingMode(p, 41, VAL_LEFT_YAXIS, VAL_MANUAL, c.ymin, c.ymax);
        const QImage empty = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        const Band b = band(*c.samples, c.shifted);
        std::vector<QPointF> pts(b.x.size());
        const double xs = width / (c.xmax - c.xmin), ys = height / (c.ymax - c.ymin);
        for (size_t i = 0; i < pts.size(); ++i)
            pts[i] = QPointF(left + (b.x[i] - c.xmin) * xs, top + (c.ymax - b.y[i]) * ys);
        auto polygon = [&](int line, int fill) {
            QImage img = empty;
            QPainter g(&img);
            g.setClipRect(QRectF(left, top, width, height));
            g.setPen(QColor::fromRgb(QRgb(line)));
            g.setBrush(QColor::fromRgb(QRgb(fill)));
            g.drawPolygon(pts.data(), int(pts.size()));
            return img;
        };
        const int h = PlotPolygon(p, 41, b.x.data(), b.y.data(), b.x.size(), VAL_DOUBLE, VAL_DOUBLE, c.line, c.fill);
        ASSERT_GT(h, 0);
        QImage got = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(countColour(got, QRgb(c.fill)), 1000);
        EXPECT_EQ(countDifferent(got, polygon(c.line, c.fill)), 0);
        // Painted again in other colours (as a persistence shade), the same pixels.
        SetPlotAttribute(p, 41, h, ATTR_TRACE_COLOR, 0x804040);
        SetPlotAttribute(p, 41, h, ATTR_PLOT_FILL_COLOR, c.line == c.fill ? 0x804040 : 0x408040);
        got = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(countDifferent(got, polygon(0x804040, c.line == c.fill ? 0x804040 : 0x408040)), 0);
        // Plotted anew on a graph that has just painted a plot again: the same pixels.
        DeleteGraphPlot(p, 41, h, VAL_DELAYED_DRAW);
        ASSERT_GT(PlotPolygon(p, 41, b.x.data(), b.y.data(), b.x.size(), VAL_DOUBLE, VAL_DOUBLE, c.line, c.fill), 0);
        got = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(countDifferent(got, polygon(c.line, c.fill)), 0);
    }
}

TEST_F(UiTest, PlotTakesANewFillColourKeepingItsPoints) {
    int p = load(2);
    DisplayPanel(p);
    double xs[] = {100, 2000, 2000, 100}, ys[] = {50, 50, 200, 200};
    int h = PlotPolygon(p, 41, xs, ys, 4, VAL_DOUBLE, VAL_DOUBLE, VAL_YELLOW, VAL_RED);
    ASSERT_GT(h, 0);
    const auto before = uitest::GraphPlots(p, 41);
    QImage img = uitest::GrabControl(p, 41);
    const int red = countColour(img, qRgb(255, 0, 0));
    EXPECT_GT(red, 10000);
    EXPECT_EQ(SetPlotAttribute(p, 41, h, ATTR_PLOT_FILL_COLOR, VAL_BLUE), 0);
    img = uitest::GrabControl(p, 41);
    EXPECT_EQ(countColour(img, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(countColour(img, qRgb(0, 0, 255)), red);
    EXPECT_GT(countColour(img, qRgb(255, 255, 0)), 100);
    const auto after = uitest::GraphPlots(p, 41);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].handle, h);
    EXPECT_EQ(after[0].fillColor, VAL_BLUE);
    EXPECT_EQ(after[0].color, VAL_YELLOW);
    EXPECT_EQ(after[0].points, before[0].points);
    EXPECT_EQ(SetPlotAttribute(p, 41, h + 1, ATTR_PLOT_FILL_COLOR, VAL_BLUE), UIEInvalidPlot);
}

TEST_F(UiTest, GraphOnTheScreenShowsWhatItsGrabShows) {
    // Painted into the window's backing store (straight into its pixels where it can), the
    // graph shows the same pixels as rendered on its own.
    int p = load(2);
    DisplayPanel(p);
    std::vector<double> s(2500);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 128 + 90 * std::sin(double(i / 2) * 0.03) + (i % 2 ? 4 : -4);
    const Band b = band(s, false);
    PlotPolygon(p, 41, b.x.data(), b.y.data(), b.x.size(), VAL_DOUBLE, VAL_DOUBLE, VAL_RED, VAL_RED);
    auto y = sine(2500, 60, 40);
    PlotY(p, 41, y.data(), y.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_GREEN);
    QWidget* w = uitest::ControlWidget(p, 41);
    ASSERT_NE(w, nullptr);
    for (int pass = 0; pass < 2; ++pass) {  // the band's first paint, then its kept spans
        RefreshGraph(p, 41);
        uitest::ProcessEvents();
        w->repaint();
        ASSERT_NE(w->screen(), nullptr);
        const QImage shown = onScreen(w);
        const QImage own = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), own.size());
        const QRect area = plotArea(p);
        EXPECT_GT(countColour(own.copy(area), qRgb(255, 0, 0)), 1000);
        EXPECT_EQ(countDifferent(shown.copy(area), own.copy(area)), 0) << "pass " << pass;
    }
}

namespace {
// Paint events a widget receives, and whether each covered all of it.
struct PaintWatch : QObject {
    int whole = 0, part = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(o);
            (QRegion(w->rect()) - static_cast<QPaintEvent*>(e)->region()).isEmpty() ? ++whole : ++part;
        }
        return false;
    }
};
}  // namespace

TEST_F(UiTest, PlotChangesRepaintTheirPixelsAndTheScreenMatchesAFreshPaint) {
    // Plots that come, go or change shade repaint only their own pixels; the rest of the
    // window keeps what it shows. After every step the window's pixels on the screen must
    // equal the whole graph painted afresh.
    int p = load(2);
    DisplayPanel(p);
    QWidget* w = uitest::ControlWidget(p, 41);
    ASSERT_NE(w, nullptr);
    // The graph's first plot repaints it all (nothing of its plots is known on the screen yet).
    const int first = PlotLine(p, 41, 0, 0, 2500, 255, VAL_RED);
    uitest::ProcessEvents();
    ASSERT_EQ(DeleteGraphPlot(p, 41, first, VAL_IMMEDIATE_DRAW), 0);
    uitest::ProcessEvents();
    const QRect area = plotArea(p);
    QImage around = onScreen(w);
    ASSERT_FALSE(around.isNull());
    QPainter(&around).fillRect(area, Qt::black);

    // A persistence ring of 8 shades of two moving traces (bands), and a thin trace
    // plotted anew every cycle.
    const int shades[8] = {0xFFFF00, 0xE0E000, 0xC0C000, 0xA0A000, 0x808000, 0x606000, 0x404000, 0x202000};
    const int shades2[8] = {0x00FFFF, 0x00E0E0, 0x00C0C0, 0x00A0A0, 0x008080, 0x006060, 0x004040, 0x002020};
    std::vector<int> ring1, ring2;  // newest first
    PaintWatch watch;
    w->installEventFilter(&watch);
    int thin = 0;
    auto plotBand = [&](double mid, double amp, double phase, int colour) {
        std::vector<double> s(2500);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = mid + amp * std::sin(double(i / 2) * 0.01 + phase) + (i % 2 ? 3 : -3);
        const Band b = band(s, false);
        return PlotPolygon(p, 41, b.x.data(), b.y.data(), b.x.size(), VAL_DOUBLE, VAL_DOUBLE, colour, colour);
    };
    auto step = [&](std::vector<int>& ring, const int* shade, double mid, double amp, double phase) {
        if (ring.size() == 8) {
            ASSERT_EQ(DeleteGraphPlot(p, 41, ring.back(), VAL_IMMEDIATE_DRAW), 0);
            ring.pop_back();
        }
        for (size_t k = 0; k < ring.size(); ++k) {
            ASSERT_EQ(SetPlotAttribute(p, 41, ring[k], ATTR_TRACE_COLOR, shade[k + 1]), 0);
            ASSERT_EQ(SetPlotAttribute(p, 41, ring[k], ATTR_PLOT_FILL_COLOR, shade[k + 1]), 0);
        }
        const int h = plotBand(mid, amp, phase, shade[0]);
        ASSERT_GT(h, 0);
        ring.insert(ring.begin(), h);
    };
    auto expectSame = [&](const char* what, int cycle) {
        uitest::ProcessEvents();
        uitest::ProcessEvents();
        QImage shown = onScreen(w);
        w->removeEventFilter(&watch);  // a grab paints too
        const QImage fresh = uitest::GrabControl(p, 41).convertToFormat(QImage::Format_RGB32);
        w->installEventFilter(&watch);
        ASSERT_EQ(shown.size(), fresh.size()) << what << " " << cycle;
        EXPECT_EQ(countDifferent(shown.copy(area), fresh.copy(area)), 0) << what << ", cycle " << cycle;
        // Around the plot area (where texts of the panel lie over the graph) nothing moved.
        QPainter(&shown).fillRect(area, Qt::black);
        EXPECT_EQ(countDifferent(shown, around), 0) << what << ", cycle " << cycle;
    };
    for (int cycle = 0; cycle < 20; ++cycle) {
        step(ring1, shades, 180, 40, cycle * 0.4);
        step(ring2, shades2, 70, 30 + cycle, -cycle * 0.3);
        if (thin) {
            ASSERT_EQ(DeleteGraphPlot(p, 41, thin, VAL_IMMEDIATE_DRAW), 0);
        }
        auto y = sine(2500, 128 + 3 * cycle, 50);
        thin = PlotY(p, 41, y.data(), y.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_GREEN);
        ASSERT_GT(thin, 0);
        expectSame("persistence", cycle);
        if (HasFatalFailure()) return;
    }
    // A plot deleted from the middle of the ring, one deleted without drawing and shown
    // gone with the next change, a thick line and a rectangle that come and go.
    ASSERT_EQ(DeleteGraphPlot(p, 41, ring1[3], VAL_IMMEDIATE_DRAW), 0);
    expectSame("deleted from the middle", 0);
    ASSERT_EQ(DeleteGraphPlot(p, 41, ring2[5], VAL_DELAYED_DRAW), 0);
    const int line = PlotLine(p, 41, 100, 20, 2300, 240, VAL_RED);
    ASSERT_GT(line, 0);
    ASSERT_EQ(SetPlotAttribute(p, 41, line, ATTR_PLOT_THICKNESS, 3), 0);
    expectSame("deleted later, thick line", 0);
    const int rect = PlotRectangle(p, 41, 400, 30, 900, 100, VAL_WHITE, VAL_BLUE);
    ASSERT_GT(rect, 0);
    expectSame("rectangle", 0);
    ASSERT_EQ(DeleteGraphPlot(p, 41, line, VAL_IMMEDIATE_DRAW), 0);
    ASSERT_EQ(DeleteGraphPlot(p, 41, rect, VAL_IMMEDIATE_DRAW), 0);
    expectSame("line and rectangle gone", 0);
    ASSERT_EQ(DeleteGraphPlot(p, 41, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
    expectSame("all gone", 0);
    w->removeEventFilter(&watch);
    // The plots' changes were painted as parts of the graph, not the whole of it.
    EXPECT_GT(watch.part, 20);
    EXPECT_EQ(watch.whole, 0);
}

// A graph too large for the memory of its images (a size read from a damaged
// file): painting it draws its background and reads nothing from an image that
// could not be made.
TEST_F(UiTest, GraphTooLargeForItsImagesPaintsWithoutThem) {
    int p = load(2);
    DisplayPanel(p);
    auto y = sine(2500, 128, 100);
    ASSERT_GT(PlotY(p, 41, y.data(), y.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED), 0);
    QWidget* graph = uitest::ControlWidget(p, 41);
    ASSERT_NE(graph, nullptr);
    graph->resize(100000, 100000);  // 40 GB of pixels: no image of that size can be made
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    graph->render(&target, QPoint(), QRegion(0, 0, 64, 64));
    EXPECT_EQ(countColour(target, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(countColour(target, qRgb(1, 2, 3)), 0) << "the background is painted";
}
