// Graphs' painting, and the draggable markers (the graphs' model is in ui_plots.cpp).
//
// Painting reads the model: the background and graticule come from a layer
// built once per size; a trace much denser than the pixels is drawn as one vertical min/max span per
// pixel column, which looks the same; coordinates stay in floating point and the plot area
// clips them.
#include "platform/ui/ui_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zrn::ui {

static QColor qc(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

static PlotArea plotAreaOf(const Graph& g, int width, int height) {
    int ml = g.marginLeft + (g.y.labels ? 36 : 0);
    int mb = g.marginBottom + (g.x.labels ? 14 : 0);
    return {double(ml), double(g.marginTop), std::max(1.0, double(width - ml - g.marginRight)),
            std::max(1.0, double(height - g.marginTop - mb))};
}

PlotArea GraphPlotArea(const Control& c) {
    return plotAreaOf(*c.graph, c.width, c.height);
}

// ---- Painting ----

namespace {

struct Mapper {
    PlotArea a;
    double x0, xs, y0, ys;
    Mapper(const PlotArea& area, const Graph& g) : a(area) {
        double dx = g.x.max - g.x.min, dy = g.y.max - g.y.min;
        xs = dx != 0 ? a.width / dx : 0;
        ys = dy != 0 ? a.height / dy : 0;
        x0 = g.x.min;
        y0 = g.y.max;
    }
    double px(double x) const { return a.left + (x - x0) * xs; }
    double py(double y) const { return a.top + (y0 - y) * ys; }
    QPointF pt(double x, double y) const { return {px(x), py(y)}; }
};

QPen penFor(const Plot& p) {
    QPen pen(qc(p.color));
    int w = p.thickness;
    if (p.plotStyle == VAL_FAT_LINE || p.plotStyle == VAL_FAT_STEP) w = std::max(w, 2);
    pen.setWidth(w <= 1 ? 0 : w);  // width 0: the raster engine's fast cosmetic line
    switch (p.lineStyle) {
    case VAL_DASH: pen.setStyle(Qt::DashLine); break;
    case VAL_DOT: pen.setStyle(Qt::DotLine); break;
    case VAL_DASH_DOT: pen.setStyle(Qt::DashDotLine); break;
    case VAL_DASH_DOT_DOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return pen;
}

// Buffers a graph keeps from one paint to the next, so that painting allocates
// nothing once they have grown to the plots' size.
struct Scratch {
    std::vector<QPointF> pts;
    std::vector<QRect> spans;
    std::vector<double> edgeA, edgeB;  // a band's two edges at each pixel column's centre
    QImage mask;  // the graph's size, all 0 between uses: outlines are stroked here (made when first needed)
    QSize size;   // the graph's
    // Whether the last paint painted a band again (a graph that keeps its older plots):
    // then a new band's outline is read back at its first paint already.
    bool paintedAgain = false, keepAtOnce = false;
    std::vector<int> count;            // per column, then where its runs start in `runs`
    std::vector<std::pair<int, int>> runs;
};

// The pixels a paint may write straight into: the raster engine's 32-bit image (a
// widget's backing store, or the image it is rendered into), with the paint's clip as
// rectangles in that image. Where that does not hold (a scaled or rotated painter,
// another engine or format) spans go through the painter.
struct Pixels {
    QRgb* bits = nullptr;
    qsizetype stride = 0;      // in pixels
    int dx = 0, dy = 0;        // logical to device
    std::vector<QRect> clips;  // logical coordinates, not overlapping
};

// `paint` is the region being painted (logical coordinates); `area` bounds what is drawn.
Pixels pixelsOf(QPainter& g, const QRegion& paint, const QRect& area) {
    Pixels px;
    QPaintEngine* e = g.paintEngine();
    if (!e || e->type() != QPaintEngine::Raster || !e->paintDevice() ||
        e->paintDevice()->devType() != QInternal::Image)
        return px;
    auto* img = static_cast<QImage*>(e->paintDevice());
    const auto f = img->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return px;
    if (img->devicePixelRatio() != 1.0) return px;
    const QTransform t = g.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return px;
    const int dx = int(t.dx()), dy = int(t.dy());
    QRegion clip = (paint & area).translated(dx, dy) & img->rect();
    const QRegion sys = e->systemClip();
    if (!sys.isEmpty()) clip &= sys;
    px.bits = reinterpret_cast<QRgb*>(img->bits());
    px.stride = img->bytesPerLine() / 4;
    px.dx = dx;
    px.dy = dy;
    for (const QRect& r : clip) px.clips.push_back(r.translated(-dx, -dy));
    return px;
}

// Spans made in column order (left edges never decreasing), as every list of spans here
// is unless the x axis runs backwards.
bool columnOrder(const std::vector<QRect>& spans) {
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].left() < spans[i - 1].left()) return false;
    return true;
}

// Fills one-pixel-wide vertical spans (neighbours of equal extent merged), clipped to the
// plot area: straight into the pixels where it can, else as rectangles through the painter.
void fillSpans(QPainter& g, const Pixels& px, const std::vector<QRect>& spans, const QColor& colour) {
    if (px.bits) {
        const QRgb rgb = colour.rgba();
        // A span at most this wide (merged neighbours): spans that can reach a clip start
        // at most that far left of it.
        int widest = 0;
        for (const QRect& s : spans) widest = std::max(widest, s.width());
        const bool ordered = px.clips.size() > 1 && columnOrder(spans);
        for (const QRect& clip : px.clips) {
        const int cl = clip.left(), cr = clip.right(), ct = clip.top(), cb = clip.bottom();
        auto from = spans.begin(), to = spans.end();
        if (ordered) {
            from = std::lower_bound(spans.begin(), spans.end(), cl - widest + 1,
                                    [](const QRect& s, int c) { return s.left() < c; });
            to = std::upper_bound(from, spans.end(), cr, [](int c, const QRect& s) { return c < s.left(); });
        }
        for (auto it = from; it != to; ++it) {
            const QRect& s = *it;
            const int l = std::max(s.left(), cl), r = std::min(s.right(), cr);
            const int t = std::max(s.top(), ct), b = std::min(s.bottom(), cb);
            if (l > r || t > b) continue;
            QRgb* row = px.bits + qsizetype(t + px.dy) * px.stride + (l + px.dx);
            if (l == r) {
                for (int y = t; y <= b; ++y, row += px.stride) *row = rgb;
            } else {
                for (int y = t; y <= b; ++y, row += px.stride) std::fill(row, row + (r - l + 1), rgb);
            }
        }
        }
    } else {
        for (const QRect& r : spans) g.fillRect(r, colour);
    }
}

void addSpan(std::vector<QRect>& spans, int column, int top, int bottom) {
    if (!spans.empty()) {
        QRect& last = spans.back();
        if (last.right() + 1 == column && last.top() == top && last.bottom() == bottom) {
            last.setRight(column);
            return;
        }
    }
    spans.emplace_back(column, top, 1, bottom - top + 1);
}

// The pixel columns of the plot area, and the rows a span may reach (one beyond the area
// on each side, so that clamped coordinates stay small integers).
struct Columns {
    int left, right;     // first and last column
    double top, bottom;  // limits for row coordinates
    explicit Columns(const PlotArea& a)
        : left(int(std::floor(a.left))), right(int(std::ceil(a.left + a.width))), top(std::floor(a.top) - 2),
          bottom(std::ceil(a.top + a.height) + 2) {}
};

void drawPoints(QPainter& g, const Pixels& px, Scratch& sc, const Plot& p, const Mapper& m) {
    const size_t n = p.ys().size();
    if (n == 0) return;
    const bool hasX = !p.xs().empty();
    auto X = [&](size_t i) { return hasX ? p.xs()[i] : double(i); };
    g.setPen(penFor(p));
    if (p.plotStyle == VAL_SCATTER) {
        std::vector<QPointF>& pts = sc.pts;
        pts.resize(n);
        for (size_t i = 0; i < n; ++i) pts[i] = m.pt(X(i), p.ys()[i]);
        g.drawPoints(pts.data(), int(n));
        return;
    }
    if (p.plotStyle == VAL_BASE_ZERO_VERTICAL_BAR) {
        for (size_t i = 0; i < n; ++i) g.drawLine(m.pt(X(i), 0), m.pt(X(i), p.ys()[i]));
        return;
    }
    const bool step = p.plotStyle == VAL_THIN_STEP || p.plotStyle == VAL_FAT_STEP;
    // At a point or more per pixel column (x increasing), a thin solid trace is drawn as
    // one vertical span per column, from the lowest to the highest sample in it joined
    // with the last sample of the previous column: the same pixels as every segment.
    bool dense = !step && double(n) >= m.a.width && p.thickness <= 1 && p.lineStyle == VAL_SOLID &&
                 p.plotStyle != VAL_FAT_LINE && p.plotStyle != VAL_CONNECTED_POINTS;
    if (dense && hasX)
        for (size_t i = 1; i < n && dense; ++i) dense = p.xs()[i] >= p.xs()[i - 1];
    if (dense) {
        const Columns cols(m.a);
        const double yLo = cols.top, yHi = cols.bottom;
        const long xLo = cols.left - 1, xHi = cols.right + 1;
        std::vector<QRect>& spans = sc.spans;
        spans.clear();
        long col = LONG_MIN;
        double lo = 0, hi = 0, last = 0;
        auto flush = [&] {
            if (col == LONG_MIN || col < xLo || col > xHi) return;
            const int top = int(std::floor(std::clamp(lo, yLo, yHi)));
            const int bottom = int(std::floor(std::clamp(hi, yLo, yHi)));
            addSpan(spans, int(col), top, bottom);
        };
        for (size_t i = 0; i < n; ++i) {
            double x = m.px(X(i)), y = m.py(p.ys()[i]);
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            long c = long(std::floor(std::clamp(x, double(xLo - 1), double(xHi + 1))));
            if (c != col) {
                flush();
                if (col == LONG_MIN) lo = hi = y;
                else lo = std::min(last, y), hi = std::max(last, y);
                col = c;
            } else {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            last = y;
        }
        flush();
        fillSpans(g, px, spans, qc(p.color));
        spans.clear();
        return;
    }
    std::vector<QPointF>& pts = sc.pts;
    pts.clear();
    pts.reserve(step ? 2 * n : n);
    for (size_t i = 0; i < n; ++i) {
        QPointF q = m.pt(X(i), p.ys()[i]);
        if (step && i > 0) pts.emplace_back(q.x(), pts.back().y());
        pts.push_back(q);
    }
    if (pts.size() == 1) g.drawPoint(pts[0]);
    else g.drawPolyline(pts.data(), int(pts.size()));
    if (p.plotStyle == VAL_CONNECTED_POINTS && p.pointStyle != VAL_NO_POINT)
        for (size_t i = 0; i < n; ++i) g.drawRect(QRectF(m.pt(X(i), p.ys()[i]) - QPointF(2, 2), QSizeF(4, 4)));
}

// The edge of a band at the centre of each pixel column it passes over: the segment
// from a to b (either way along x) sets the columns whose centre lies in
// [min x, max x); the value is the segment's height there.
void bandEdge(const QPointF* pts, size_t from, size_t to, size_t n, const Columns& cols, std::vector<double>& edge) {
    for (size_t i = from; i < to; ++i) {
        const QPointF a = pts[i], b = pts[(i + 1) % n];
        if (a.x() == b.x()) continue;
        const QPointF& l = a.x() < b.x() ? a : b;
        const QPointF& r = a.x() < b.x() ? b : a;
        const double c0 = std::max(double(cols.left), std::ceil(l.x() - 0.5));
        const double c1 = std::min(double(cols.right), std::ceil(r.x() - 0.5) - 1);
        if (c0 > c1) continue;
        const double slope = (r.y() - l.y()) / (r.x() - l.x());
        for (int c = int(c0); c <= int(c1); ++c)
            edge[size_t(c - cols.left)] = l.y() + (c + 0.5 - l.x()) * slope;
    }
}

}  // namespace

// What painting keeps of a polygon plot for the axes and plot area it was drawn with:
// whether it is a band and, if so, its pixels as vertical spans, the fill's and the
// outline's. Its colours may change (persistence shades): the spans stay.
struct PlotPaintCache {
    double key[8] = {};
    bool band = false;
    bool outlineKept = false;  // the outline's spans are read back at the second paint
    std::vector<QRect> fill, outline;
    std::vector<QRect> both;  // their union, for a band whose line and fill colours are the same
    // Where the plot lights pixels (see plotPixels), for these axes and this look.
    double areaKey[8] = {};
    std::array<int, 4> areaLook{};
    bool areaKnown = false;
    QRegion area;
};

namespace {

// The union of two lists of vertical spans over the columns first..last, as spans.
void unionOfSpans(Scratch& sc, int first, int last, const std::vector<QRect>& a, const std::vector<QRect>& b,
                  std::vector<QRect>& out) {
    out.clear();
    if (last < first) return;
    const size_t width = size_t(last - first + 1);
    sc.count.assign(width + 1, 0);
    auto each = [&](auto&& fn) {
        for (const auto* list : {&a, &b})
            for (const QRect& r : *list)
                for (int c = std::max(r.left(), first); c <= std::min(r.right(), last); ++c) fn(c, r);
    };
    each([&](int c, const QRect&) { ++sc.count[size_t(c - first) + 1]; });
    for (size_t i = 1; i <= width; ++i) sc.count[i] += sc.count[i - 1];
    sc.runs.resize(size_t(sc.count[width]));
    std::vector<int> at(sc.count.begin(), sc.count.end() - 1);
    each([&](int c, const QRect& r) { sc.runs[size_t(at[size_t(c - first)]++)] = {r.top(), r.bottom()}; });
    for (size_t i = 0; i < width; ++i) {
        auto from = sc.runs.begin() + sc.count[i], to = sc.runs.begin() + sc.count[i + 1];
        if (from == to) continue;
        std::sort(from, to);
        int t = from->first, bottom = from->second;
        for (auto it = from + 1; it != to; ++it) {
            if (it->first <= bottom + 1) {
                bottom = std::max(bottom, it->second);
            } else {
                addSpan(out, first + int(i), t, bottom);
                t = it->first, bottom = it->second;
            }
        }
        addSpan(out, first + int(i), t, bottom);
    }
}

void mapPoints(Scratch& sc, const Plot& p, const Mapper& m) {
    const size_t n = p.ys().size();
    sc.pts.resize(n);
    for (size_t i = 0; i < n; ++i) sc.pts[i] = m.pt(p.xs()[i], p.ys()[i]);
}

std::array<double, 8> mapperKey(const Mapper& m) {
    return {m.a.left, m.a.top, m.a.width, m.a.height, m.x0, m.xs, m.y0, m.ys};
}

// The pixels the painter lights stroking the closed outline pts (mapped, clipped to the
// plot area), read back from the mask as vertical spans; the mask is left all 0. A
// segment lights pixels within a pixel of it, so each column is read only where the
// segments that come within a pixel of it pass (two pixels of margin).
void strokeOutline(Scratch& sc, const Columns& cols, const QRectF& area, std::vector<QRect>& out) {
    const std::vector<QPointF>& pts = sc.pts;
    const size_t n = pts.size();
    out.clear();
    if (sc.mask.isNull()) {
        sc.mask = QImage(sc.size, QImage::Format_RGB32);
        if (sc.mask.isNull()) return;  // no memory for it: no outline
        sc.mask.fill(0);
    }
    {
        QPainter mp(&sc.mask);
        mp.setClipRect(area);
        mp.setPen(QColor(Qt::white));
        mp.drawPolygon(pts.data(), int(n));
    }
    const size_t width = size_t(cols.right - cols.left + 1);
    std::vector<double>& lo = sc.edgeA;
    std::vector<double>& hi = sc.edgeB;
    lo.assign(width, std::numeric_limits<double>::infinity());
    hi.assign(width, -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = pts[i], b = pts[(i + 1) % n];
        const QPointF& l = a.x() <= b.x() ? a : b;
        const QPointF& r = a.x() <= b.x() ? b : a;
        const double c0 = std::max(double(cols.left), std::floor(l.x()) - 2);
        const double c1 = std::min(double(cols.right), std::floor(r.x()) + 2);
        if (c0 > c1) continue;
        const double slope = r.x() > l.x() ? (r.y() - l.y()) / (r.x() - l.x()) : 0;
        for (int c = int(c0); c <= int(c1); ++c) {
            double ya, yb;
            if (r.x() > l.x()) {
                const double xa = std::clamp(c - 1.0, l.x(), r.x()), xb = std::clamp(c + 2.0, l.x(), r.x());
                ya = l.y() + (xa - l.x()) * slope;
                yb = l.y() + (xb - l.x()) * slope;
            } else {
                ya = l.y();
                yb = r.y();
            }
            const size_t k = size_t(c - cols.left);
            lo[k] = std::min(lo[k], std::min(ya, yb));
            hi[k] = std::max(hi[k], std::max(ya, yb));
        }
    }
    const int top = std::max(0, int(std::floor(area.top())) - 1);
    const int bottom = std::min(sc.mask.height() - 1, int(std::ceil(area.bottom())) + 1);
    const qsizetype stride = sc.mask.bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(sc.mask.bits());
    out.clear();
    for (size_t k = 0; k < width; ++k) {
        const int c = cols.left + int(k);
        if (c < 0 || c >= sc.mask.width() || !(lo[k] <= hi[k])) continue;
        const int r0 = std::max(top, int(std::floor(std::max(lo[k], double(top))) - 2));
        const int r1 = std::min(bottom, int(std::ceil(std::min(hi[k], double(bottom))) + 2));
        int run = -1;
        QRgb* p = bits + qsizetype(r0) * stride + c;
        for (int r = r0; r <= r1; ++r, p += stride) {
            if (*p & 0xFFFFFF) {
                *p = 0xFF000000u;
                if (run < 0) run = r;
            } else if (run >= 0) {
                addSpan(out, c, run, r - 1);
                run = -1;
            }
        }
        if (run >= 0) addSpan(out, c, run, r1);
    }
}

// A filled polygon that runs forward along x and comes back (a trace's band between its
// two edges) is filled as one vertical span per pixel column: the rows whose pixel
// centre lies between the two edges at the column's centre, which is where the
// rasterizer fills. Its outline is the painter's own stroke of the polygon; a plot
// painted again (a persistence shade) has it read back as spans once (at its first paint
// already on a graph that paints its plots again). The spans are kept
// with the plot's points for the next paints, whatever its colours become. False for
// any other shape (drawn as a polygon).
bool drawBand(QPainter& g, const Pixels& px, Scratch& sc, const Plot& p, const Mapper& m) {
    if (p.fillColor == VAL_TRANSPARENT) return false;
    auto& cache = p.points->paintCache;
    const auto key = mapperKey(m);
    if (!cache || !std::equal(key.begin(), key.end(), cache->key)) {
        if (!cache) cache = std::make_shared<PlotPaintCache>();
        std::copy(key.begin(), key.end(), cache->key);
        cache->band = cache->outlineKept = false;
        cache->fill.clear();
        cache->outline.clear();
        cache->both.clear();
        const size_t n = p.ys().size();
        mapPoints(sc, p, m);
        const std::vector<QPointF>& pts = sc.pts;
        if (n < 3) return false;
        for (const QPointF& q : pts)
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()) || std::abs(q.x()) > 1e9 || std::abs(q.y()) > 1e9)
                return false;
        size_t turn = 0;  // forward to pts[turn], then back to pts[0]
        while (turn + 1 < n && pts[turn + 1].x() >= pts[turn].x()) ++turn;
        for (size_t i = turn; i < n; ++i)
            if (pts[(i + 1) % n].x() > pts[i].x()) return false;
        const Columns cols(m.a);
        const size_t width = size_t(cols.right - cols.left + 1);
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        sc.edgeA.assign(width, none);
        sc.edgeB.assign(width, none);
        bandEdge(pts.data(), 0, turn, n, cols, sc.edgeA);
        bandEdge(pts.data(), turn, n, n, cols, sc.edgeB);
        for (size_t i = 0; i < width; ++i) {
            const double a = sc.edgeA[i], b = sc.edgeB[i];
            if (std::isnan(a) || std::isnan(b)) continue;
            const double lo = std::clamp(std::min(a, b), cols.top, cols.bottom);
            const double hi = std::clamp(std::max(a, b), cols.top, cols.bottom);
            const int top = int(std::ceil(lo - 0.5)), bottom = int(std::floor(hi - 0.5));
            if (top <= bottom) addSpan(cache->fill, cols.left + int(i), top, bottom);
        }
        cache->band = true;
        if (!sc.keepAtOnce && px.clips.size() <= 1) {
            // First paint: the outline straight from the painter (unless the paint is clipped
            // to several rectangles, where the painter's stroke is slow: read back at once).
            fillSpans(g, px, cache->fill, qc(p.fillColor));
            g.setPen(qc(p.color));
            g.drawPolygon(pts.data(), int(n));
            return true;
        }
    } else if (cache->band) {
        sc.paintedAgain = true;
    }
    if (!cache->band) return false;
    if (!cache->outlineKept) {
        mapPoints(sc, p, m);
        const Columns cols(m.a);
        strokeOutline(sc, cols, QRectF(m.a.left, m.a.top, m.a.width, m.a.height), cache->outline);
        unionOfSpans(sc, cols.left, cols.right, cache->fill, cache->outline, cache->both);
        cache->outlineKept = true;
    }
    if (p.fillColor == p.color) {
        fillSpans(g, px, cache->both, qc(p.color));
    } else {
        fillSpans(g, px, cache->fill, qc(p.fillColor));
        fillSpans(g, px, cache->outline, qc(p.color));
    }
    return true;
}

void drawPlot(QPainter& g, const Pixels& px, Scratch& sc, const Plot& p, const Mapper& m) {
    switch (p.kind) {
    case Plot::Points: drawPoints(g, px, sc, p, m); break;
    case Plot::Polygon: {
        if (drawBand(g, px, sc, p, m)) break;
        std::vector<QPointF>& pts = sc.pts;
        pts.resize(p.ys().size());
        for (size_t i = 0; i < pts.size(); ++i) pts[i] = m.pt(p.xs()[i], p.ys()[i]);
        g.setPen(qc(p.color));
        g.setBrush(p.fillColor == VAL_TRANSPARENT ? QBrush() : QBrush(qc(p.fillColor)));
        g.drawPolygon(pts.data(), int(pts.size()));
        g.setBrush(QBrush());
        break;
    }
    case Plot::Line:
        g.setPen(qc(p.color));
        g.drawLine(m.pt(p.xs()[0], p.ys()[0]), m.pt(p.xs()[1], p.ys()[1]));
        break;
    case Plot::Rectangle: {
        QRectF r(m.pt(p.xs()[0], p.ys()[0]), m.pt(p.xs()[1], p.ys()[1]));
        g.setPen(qc(p.color));
        g.setBrush(p.fillColor == VAL_TRANSPARENT ? QBrush() : QBrush(qc(p.fillColor)));
        g.drawRect(r.normalized());
        g.setBrush(QBrush());
        break;
    }
    case Plot::Text: {
        QFont f = g.font();
        f.setBold(p.font == VAL_FONT_BOLD);
        if (p.font == VAL_FONT_SMALL) f.setPointSizeF(f.pointSizeF() * 0.8);
        g.setFont(f);
        QString t = UiText(p.text);
        QPointF at = m.pt(p.xs()[0], p.ys()[0]);
        QRectF r = g.fontMetrics().boundingRect(t);
        r.moveTopLeft(at);
        if (p.fillColor != VAL_TRANSPARENT) g.fillRect(r, qc(p.fillColor));
        g.setPen(qc(p.color));
        g.drawText(r, Qt::AlignLeft | Qt::AlignTop, t);
        break;
    }
    }
}

void drawCursor(QPainter& g, const GraphCursor& c, const Mapper& m) {
    if (!c.placed) return;
    QPointF q = m.pt(c.x, c.y);
    g.setPen(qc(c.color));
    const auto& a = m.a;
    switch (c.crossHair) {
    case VAL_LONG_CROSS:
        g.drawLine(QPointF(a.left, q.y()), QPointF(a.left + a.width, q.y()));
        g.drawLine(QPointF(q.x(), a.top), QPointF(q.x(), a.top + a.height));
        break;
    case VAL_VERTICAL_LINE: g.drawLine(QPointF(q.x(), a.top), QPointF(q.x(), a.top + a.height)); break;
    case VAL_HORIZONTAL_LINE: g.drawLine(QPointF(a.left, q.y()), QPointF(a.left + a.width, q.y())); break;
    case VAL_SHORT_CROSS:
        g.drawLine(q - QPointF(8, 0), q + QPointF(8, 0));
        g.drawLine(q - QPointF(0, 8), q + QPointF(0, 8));
        break;
    default: break;
    }
    switch (c.pointStyle) {
    case VAL_EMPTY_SQUARE: g.drawRect(QRectF(q - QPointF(3, 3), QSizeF(6, 6))); break;
    case VAL_SOLID_SQUARE: g.fillRect(QRectF(q - QPointF(3, 3), QSizeF(6, 6)), qc(c.color)); break;
    case VAL_SIMPLE_DOT: g.fillRect(QRectF(q - QPointF(1, 1), QSizeF(3, 3)), qc(c.color)); break;
    case 4:  // an X mark
        g.drawLine(q - QPointF(4, 4), q + QPointF(4, 4));
        g.drawLine(q + QPointF(-4, 4), q + QPointF(4, -4));
        break;
    default: break;
    }
}

// Where a plot may light pixels, as a few rectangles: the plot area split into strips of
// columns, and in each the box around the plot's points and the segments joining them
// there, widened by the pen. Everything a plot draws is clipped to the plot area; a text
// (or a point off any finite place) is given the whole of it.
constexpr int kStrips = 16;

void plotPixelsOnce(const Plot& p, const Mapper& m, QRegion& out);

// The same, kept with the plot's points: a plot given a new shade, then deleted, asks again.
void plotPixels(const Plot& p, const Mapper& m, QRegion& out) {
    auto& cache = p.points->paintCache;
    if (!cache) cache = std::make_shared<PlotPaintCache>();
    const auto key = mapperKey(m);
    const std::array<int, 4> look{int(p.kind), p.plotStyle, p.thickness, p.pointStyle};
    if (!cache->areaKnown || !std::equal(key.begin(), key.end(), cache->areaKey) || cache->areaLook != look) {
        cache->area = QRegion();
        plotPixelsOnce(p, m, cache->area);
        std::copy(key.begin(), key.end(), cache->areaKey);
        cache->areaLook = look;
        cache->areaKnown = true;
    }
    out += cache->area;
}

void plotPixelsOnce(const Plot& p, const Mapper& m, QRegion& out) {
    const QRect whole = QRectF(m.a.left, m.a.top, m.a.width, m.a.height).toAlignedRect().adjusted(-1, -1, 1, 1);
    const size_t n = p.ys().size();
    if (n == 0) return;
    if (p.kind == Plot::Text) {
        out += whole;
        return;
    }
    int margin = 2 + std::max(p.thickness, 2);
    if (p.plotStyle == VAL_CONNECTED_POINTS) margin += 3;
    const bool hasX = !p.xs().empty();
    const double stripWidth = m.a.width / kStrips;
    struct Box {
        double l = std::numeric_limits<double>::infinity(), r = -l, t = l, b = -l;
    };
    std::array<Box, kStrips> boxes;
    auto stripOf = [&](double x) {
        return std::clamp(int(std::floor((x - m.a.left) / stripWidth)), 0, kStrips - 1);
    };
    auto add = [&](const QPointF& a, const QPointF& b) {
        const double top = std::clamp(std::min(a.y(), b.y()), m.a.top - 4, m.a.top + m.a.height + 4);
        const double bottom = std::clamp(std::max(a.y(), b.y()), m.a.top - 4, m.a.top + m.a.height + 4);
        const double left = std::clamp(std::min(a.x(), b.x()), m.a.left - 4, m.a.left + m.a.width + 4);
        const double right = std::clamp(std::max(a.x(), b.x()), m.a.left - 4, m.a.left + m.a.width + 4);
        for (int k = stripOf(left), last = stripOf(right); k <= last; ++k) {
            Box& x = boxes[size_t(k)];
            x.l = std::min(x.l, std::max(left, m.a.left + k * stripWidth - 1));
            x.r = std::max(x.r, std::min(right, m.a.left + (k + 1) * stripWidth + 1));
            x.t = std::min(x.t, top);
            x.b = std::max(x.b, bottom);
        }
    };
    auto at = [&](size_t i) { return m.pt(hasX ? p.xs()[i] : double(i), p.ys()[i]); };
    QPointF prev = at(0);
    if (!std::isfinite(prev.x()) || !std::isfinite(prev.y())) {
        out += whole;
        return;
    }
    add(prev, prev);
    if (p.kind == Plot::Points && p.plotStyle == VAL_BASE_ZERO_VERTICAL_BAR) add(prev, m.pt(hasX ? p.xs()[0] : 0, 0));
    for (size_t i = 1; i < n; ++i) {
        const QPointF q = at(i);
        if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
            out += whole;
            return;
        }
        if (p.kind == Plot::Rectangle) add(QPointF(prev.x(), q.y()), QPointF(q.x(), prev.y()));
        add(prev, q);
        if (p.kind == Plot::Points && p.plotStyle == VAL_BASE_ZERO_VERTICAL_BAR)
            add(q, m.pt(hasX ? p.xs()[i] : double(i), 0));
        prev = q;
    }
    if (p.kind == Plot::Polygon) add(prev, at(0));
    for (const Box& x : boxes) {
        if (!(x.l <= x.r)) continue;
        const QRect r(QPoint(int(std::floor(x.l)) - margin, int(std::floor(x.t)) - margin),
                      QPoint(int(std::ceil(x.r)) + margin, int(std::ceil(x.b)) + margin));
        out += r & whole;
    }
}

class GraphWidget : public QWidget {
public:
    GraphWidget(QWidget* parent, int panel, int control, std::shared_ptr<Graph> g)
        : QWidget(parent), panel_(panel), control_(control), graph_(std::move(g)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        Lock l(ModelMutex());
        graph_->widget = this;
    }

    // The graph's plots changed (some came, went or were restyled; mutex held): repaints
    // the pixels of those alone, the rest of the window keeping what it shows. Anything
    // else (a new size or axes, plots in a new order, nothing shown yet) repaints it all.
    void refreshPlots() {
        const Graph& g = *graph_;
        const Mapper m(plotAreaOf(g, width(), height()), g);
        const auto key = mapperKey(m);
        std::vector<std::shared_ptr<const Plot>> now = g.plots;
        auto all = [&] {
            shown_ = now;
            shownKey_ = key;
            shownValid_ = true;
            update();
        };
        if (!shownValid_ || key != shownKey_) return all();
        QRegion dirty;
        std::vector<const Plot*> gone;
        size_t last = 0;
        for (const auto& s : shown_) {
            auto it = std::find(now.begin(), now.end(), s);
            if (it == now.end()) {
                plotPixels(*s, m, dirty);
                gone.push_back(s.get());
                continue;
            }
            const size_t i = size_t(it - now.begin());
            if (i < last) return all();  // drawn in another order
            last = i;
        }
        for (const auto& p : now) {
            if (std::find(shown_.begin(), shown_.end(), p) != shown_.end()) continue;
            // A plot restyled in place (a new colour) lights the pixels its former self did.
            const bool same = std::any_of(gone.begin(), gone.end(), [&](const Plot* o) {
                return o->points == p->points && o->kind == p->kind && o->plotStyle == p->plotStyle &&
                       o->thickness == p->thickness && o->pointStyle == p->pointStyle;
            });
            if (!same) plotPixels(*p, m, dirty);
        }
        shown_ = std::move(now);
        // One rectangle around it all: measured live, the painting's fast paths (one clip
        // rectangle) are worth more than the pixels a tighter region would spare.
        if (!dirty.isEmpty()) update(dirty.boundingRect());
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        std::vector<std::shared_ptr<const Plot>> plots;
        std::vector<GraphCursor> cursors;
        Graph axes;
        Control shape;
        {
            Lock l(ModelMutex());
            plots = graph_->plots;
            cursors = graph_->cursors;
            axes.x = graph_->x;
            axes.y = graph_->y;
            axes.plotBg = graph_->plotBg;
            axes.gridColor = graph_->gridColor;
            axes.marginLeft = graph_->marginLeft;
            axes.marginTop = graph_->marginTop;
            axes.marginRight = graph_->marginRight;
            axes.marginBottom = graph_->marginBottom;
            axes.gridGeneration = graph_->gridGeneration;
        }
        shape.width = width();
        shape.height = height();
        shape.graph = std::shared_ptr<Graph>(&axes, [](Graph*) {});
        PlotArea a = GraphPlotArea(shape);
        if (gridCache_.size() != size() || gridGen_ != axes.gridGeneration) {
            gridCache_ = QImage(size(), QImage::Format_RGB32);
            if (gridCache_.isNull()) {
                // No memory for an image of this size: the graph shows its
                // background only, and nothing is read from the missing image.
                QPainter(this).fillRect(e->rect(), palette().color(QPalette::Window));
                return;
            }
            gridCache_.fill(palette().color(QPalette::Window));
            QPainter pg(&gridCache_);
            QRectF r(a.left, a.top, a.width, a.height);
            pg.fillRect(r, qc(axes.plotBg));
            QPen gp(qc(axes.gridColor));
            gp.setStyle(Qt::DotLine);
            pg.setPen(gp);
            if (axes.x.grid)
                for (int i = 1; i < axes.x.divisions; ++i) {
                    double x = a.left + a.width * i / axes.x.divisions;
                    pg.drawLine(QPointF(x, a.top), QPointF(x, a.top + a.height));
                }
            if (axes.y.grid)
                for (int i = 1; i < axes.y.divisions; ++i) {
                    double y = a.top + a.height * i / axes.y.divisions;
                    pg.drawLine(QPointF(a.left, y), QPointF(a.left + a.width, y));
                }
            pg.setPen(qc(axes.gridColor));
            pg.drawRect(r.adjusted(-1, -1, 0, 0));
            pg.setPen(palette().color(QPalette::WindowText));
            if (axes.y.labels) {
                pg.drawText(QRectF(0, a.top - 6, a.left - 3, 12), Qt::AlignRight | Qt::AlignVCenter,
                            QString::number(axes.y.max));
                pg.drawText(QRectF(0, a.top + a.height - 6, a.left - 3, 12), Qt::AlignRight | Qt::AlignVCenter,
                            QString::number(axes.y.min));
            }
            if (axes.x.labels) {
                pg.drawText(QRectF(a.left - 30, a.top + a.height + 1, 60, 14), Qt::AlignCenter,
                            QString::number(axes.x.min));
                pg.drawText(QRectF(a.left + a.width - 30, a.top + a.height + 1, 60, 14), Qt::AlignCenter,
                            QString::number(axes.x.max));
            }
            gridGen_ = axes.gridGeneration;
        }
        // The graticule layer is put on the screen where it needs painting (the changed
        // plots' pixels when only plots changed), and the plots and cursors are drawn over
        // it: no frame-sized image per paint.
        QPainter g(this);
        const QRegion dirty = e->region() & rect();
        const QRectF area(a.left, a.top, a.width, a.height);
        const Pixels whole = pixelsOf(g, dirty, rect());
        if (whole.bits) {
            const qsizetype from = gridCache_.bytesPerLine() / 4;
            const QRgb* src = reinterpret_cast<const QRgb*>(gridCache_.constBits());
            for (const QRect& r : whole.clips)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::memcpy(whole.bits + qsizetype(y + whole.dy) * whole.stride + r.left() + whole.dx,
                                src + qsizetype(y) * from + r.left(), size_t(r.width()) * 4);
        } else {
            for (const QRect& r : dirty) g.drawImage(r.topLeft(), gridCache_, r);
        }
        g.setClipRect(area);
        const Pixels px = pixelsOf(g, dirty, area.toAlignedRect() & area.toRect());
        Mapper m(a, axes);

        if (!scratch_.mask.isNull() && scratch_.mask.size() != size()) scratch_.mask = QImage();
        scratch_.size = size();
        scratch_.keepAtOnce = scratch_.paintedAgain;
        scratch_.paintedAgain = false;
        for (const auto& p : plots) drawPlot(g, px, scratch_, *p, m);
        for (const auto& c : cursors) drawCursor(g, c, m);
    }

    void mousePressEvent(QMouseEvent* e) override {
        FireControlEvent(panel_, control_, EVENT_LEFT_CLICK, int(e->position().y()), int(e->position().x()));
        dragging_ = 0;
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel_, control_, &st);
        if (!c || c->mode == VAL_INDICATOR || c->dimmed) return;
        Mapper m(GraphPlotArea(*c), *graph_);
        double best = 10;
        for (size_t i = 0; i < graph_->cursors.size(); ++i) {
            const auto& k = graph_->cursors[i];
            if (!k.placed || !k.enabled) continue;
            double d = std::min(std::abs(m.px(k.x) - e->position().x()), std::abs(m.py(k.y) - e->position().y()));
            if (d < best) best = d, dragging_ = int(i) + 1;
        }
        if (dragging_) graph_->activeCursor = dragging_;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        {
            Lock l(ModelMutex());
            int st;
            Control* c = FindControl(panel_, control_, &st);
            if (!c || dragging_ > int(graph_->cursors.size())) return;
            Mapper m(GraphPlotArea(*c), *graph_);
            auto& k = graph_->cursors[size_t(dragging_ - 1)];
            double x = m.xs ? m.x0 + (e->position().x() - m.a.left) / m.xs : k.x;
            double y = m.ys ? m.y0 - (e->position().y() - m.a.top) / m.ys : k.y;
            k.x = std::clamp(x, std::min(graph_->x.min, graph_->x.max), std::max(graph_->x.min, graph_->x.max));
            k.y = std::clamp(y, std::min(graph_->y.min, graph_->y.max), std::max(graph_->y.min, graph_->y.max));
            graph_->generation++;
        }
        update();
        FireControlEvent(panel_, control_, EVENT_VAL_CHANGED, dragging_, 0);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        int k = dragging_;
        dragging_ = 0;
        if (k) FireControlEvent(panel_, control_, EVENT_COMMIT, k, 0);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        FireControlEvent(panel_, control_, EVENT_LEFT_DOUBLE_CLICK, int(e->position().y()), int(e->position().x()));
    }

private:
    int panel_, control_;
    std::shared_ptr<Graph> graph_;
    QImage gridCache_;  // background, graticule and axis labels, built once per size
    Scratch scratch_;
    // The plots the window shows once the repaints asked for are done, with the axes and
    // size they are drawn for (kept by refreshPlots, not by painting: a grab paints too).
    std::vector<std::shared_ptr<const Plot>> shown_;
    std::array<double, 8> shownKey_{};
    bool shownValid_ = false;
    unsigned gridGen_ = ~0u;
    int dragging_ = 0;
};

class MarkerWidget : public QWidget {
public:
    MarkerWidget(QWidget* parent, int panel, int control) : QWidget(parent), panel_(panel), control_(control) {}

protected:
    void paintEvent(QPaintEvent*) override {
        int colour = VAL_BLACK, orientation = VAL_VERTICAL;
        {
            Lock l(ModelMutex());
            int st;
            if (Control* c = FindControl(panel_, control_, &st)) colour = c->textColor, orientation = c->orientation;
        }
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(qc(colour));
        QPolygonF flag;
        double w = width(), h = height();
        if (orientation == VAL_VERTICAL) flag << QPointF(0, 0) << QPointF(w, h / 2) << QPointF(0, h);
        else flag << QPointF(0, 0) << QPointF(w, 0) << QPointF(w / 2, h);
        g.drawPolygon(flag);
    }
    void mousePressEvent(QMouseEvent* e) override {
        grab_ = e->position().toPoint();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        int pos = moveTo(mapToParent(e->position().toPoint()) - grab_);
        if (pos != INT_MIN) FireControlEvent(panel_, control_, EVENT_MARKER_MOVING, pos, 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        dragging_ = false;
        int pos = moveTo(mapToParent(e->position().toPoint()) - grab_);
        if (pos != INT_MIN) FireControlEvent(panel_, control_, EVENT_MARKER_MOVED, pos, 0);
    }

private:
    // Moves the marker along its edge; returns its new top (or left), INT_MIN when it cannot move.
    int moveTo(QPoint at) {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel_, control_, &st);
        if (!c || c->mode == VAL_INDICATOR || c->dimmed) return INT_MIN;
        int v = c->orientation == VAL_VERTICAL ? at.y() : at.x();
        if (c->min < c->max) v = int(std::clamp(double(v), c->min, c->max));
        if (c->orientation == VAL_VERTICAL) c->top = v;
        else c->left = v;
        move(c->left, c->top);
        return v;
    }
    int panel_, control_;
    QPoint grab_;
    bool dragging_ = false;
};

}  // namespace

QWidget* NewGraphWidget(QWidget* parent, int panel, int control, std::shared_ptr<Graph> g) {
    return new GraphWidget(parent, panel, control, std::move(g));
}

QWidget* NewMarkerWidget(QWidget* parent, int panel, int control) {
    return new MarkerWidget(parent, panel, control);
}

// Moves a marker as a user's drop would (tests): clamps, stores and reports the position.
int MoveMarkerAsUser(int panel, int control, int position) {
    int v;
    {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel, control, &st);
        if (!c) return st;
        if (c->kind != CTRL_MARKER) return UIEInvalidControlType;
        if (c->mode == VAL_INDICATOR || c->dimmed) return UIEInvalidControl;
        v = position;
        if (c->min < c->max) v = int(std::clamp(double(v), c->min, c->max));
        (c->orientation == VAL_VERTICAL ? c->top : c->left) = v;
        MarkDirty(*FindPanel(panel), c);
    }
    FireControlEvent(panel, control, EVENT_MARKER_MOVING, v, 0);
    FireControlEvent(panel, control, EVENT_MARKER_MOVED, v, 0);
    return v;
}

// The plots of a graph changed (mutex held, any thread): one repaint of their pixels is
// posted to the window thread.
void PlotsChanged(Control& c) {
    Graph& g = *c.graph;
    if (g.plotsPosted || !qApp) return;
    g.plotsPosted = true;
    std::weak_ptr<Graph> weak = c.graph;
    QMetaObject::invokeMethod(
        qApp,
        [weak] {
            auto g = weak.lock();
            if (!g) return;
            Lock l(ModelMutex());
            g->plotsPosted = false;
            if (auto* w = static_cast<GraphWidget*>(g->widget.data())) w->refreshPlots();
        },
        Qt::QueuedConnection);
}

}  // namespace zrn::ui
