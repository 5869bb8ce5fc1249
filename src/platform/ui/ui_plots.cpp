// Graphs' model: axes and attributes as loaded and set, plots and cursors. Any thread may
// plot; the graph's widget (ui_graph.cpp) paints what the model holds.
//
// A cursor placed outside the axes' range is refused with UIECursorOutOfRange and stays
// where it was.
#include "platform/ui/ui_model.h"

#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace zrn::ui {

// Replaces any earlier model with a fresh Graph filled from the JSON description. Each absent key
// falls back to the default written in its call: axes from 0 to 10, 10 x and 8 y divisions, grids
// shown, labels hidden, and empty axis names.
void InitGraph(Control& c, const QJsonObject& j) {
    c.graph = std::make_shared<Graph>();
    Graph& g = *c.graph;
    g.x.min = j.value("xmin").toDouble(0);
    g.x.max = j.value("xmax").toDouble(10);
    g.y.min = j.value("ymin").toDouble(0);
    g.y.max = j.value("ymax").toDouble(10);
    g.x.divisions = j.value("xdivisions").toInt(10);
    g.y.divisions = j.value("ydivisions").toInt(8);
    g.x.grid = j.value("xgrid").toBool(true);
    g.y.grid = j.value("ygrid").toBool(true);
    g.x.labels = j.value("xlabels").toBool(false);
    g.y.labels = j.value("ylabels").toBool(false);
    g.x.name = j.value("xname").toString().toStdString();
    g.y.name = j.value("yname").toString().toStdString();
    // A color may be given either as a string of hex digits or as a number. A '#' is stripped
    // first, so "#FF0000" is read as 0xFF0000. A string that is not valid hex gives 0 through
    // QString::toInt.
    g.plotBg = [&] {
        QJsonValue v = j.value("plotBgColor");
        if (v.isString()) return QString(v.toString()).remove('#').toInt(nullptr, 16);
        return v.toInt(VAL_BLACK);
    }();
    QJsonValue gc = j.value("gridColor");
    g.gridColor = gc.isString() ? QString(gc.toString()).remove('#').toInt(nullptr, 16) : gc.toInt(VAL_DK_GRAY);
    // Absent margin keys keep whatever the new Graph already holds, rather than a default written
    // here.
    g.marginLeft = j.value("plotLeft").toInt(g.marginLeft);
    g.marginTop = j.value("plotTop").toInt(g.marginTop);
    g.marginRight = j.value("plotRight").toInt(g.marginRight);
    g.marginBottom = j.value("plotBottom").toInt(g.marginBottom);
    // The cursor count is clamped to 0..10, the same range GraphSetAttr enforces. For example, 15
    // becomes 10 and -2 becomes 0.
    g.cursors.resize(size_t(std::clamp(j.value("cursors").toInt(0), 0, 10)));
}

// Returns false only for attributes that are not graph attributes. An accepted attribute returns
// true, and a bad value is reported through status instead. Every change that is stored bumps both
// counters, so the widget redraws both the plots and the grid.
bool GraphSetAttr(Control& c, int attribute, double value, int* status) {
    Graph& g = *c.graph;
    int v = AttributeInt(value);
    *status = 0;
    switch (attribute) {
    case ATTR_GRID_COLOR: g.gridColor = v; break;
    case ATTR_PLOT_BGCOLOR: g.plotBg = v; break;
    case ATTR_XGRID_VISIBLE: g.x.grid = v != 0; break;
    case ATTR_YGRID_VISIBLE: g.y.grid = v != 0; break;
    case ATTR_XLABEL_VISIBLE: g.x.labels = v != 0; break;
    case ATTR_YLABEL_VISIBLE: g.y.labels = v != 0; break;
    // Divisions must be at least 1. A rejected value returns before the counters are bumped, so
    // the graph and its picture stay unchanged.
    case ATTR_XDIVISIONS:
        if (v < 1) {
            *status = UIEValueOutOfRange;
            return true;
        }
        g.x.divisions = v;
        break;
    case ATTR_YDIVISIONS:
        if (v < 1) {
            *status = UIEValueOutOfRange;
            return true;
        }
        g.y.divisions = v;
        break;
    case ATTR_REFRESH_GRAPH: g.refreshOn = v != 0; break;
    // The cursor vector is resized in place, so the cursors that remain keep their settings.
    case ATTR_NUM_CURSORS:
        if (v < 0 || v > 10) {
            *status = UIEValueOutOfRange;
            return true;
        }
        g.cursors.resize(size_t(v));
        // An active cursor beyond the new count is pulled back to the last cursor, or to 1 when
        // none remain. For example, active 5 with a new count of 3 becomes 3, and a count of 0
        // makes it 1.
        if (g.activeCursor > v) g.activeCursor = std::max(1, v);
        break;
    // Cursor numbers are 1-based, so the range is 1 up to the current count.
    case ATTR_ACTIVE_CURSOR:
        if (v < 1 || v > int(g.cursors.size())) {
            *status = UIEValueOutOfRange;
            return true;
        }
        g.activeCursor = v;
        break;
    case ATTR_SHIFT_TEXT_PLOTS:
    case ATTR_XMAP_MODE:
    case ATTR_YMAP_MODE:
    case ATTR_INNER_MARKERS_VISIBLE:
    case ATTR_XAXIS_GAIN:
    case ATTR_YAXIS_GAIN:
    case ATTR_XAXIS_OFFSET:
    // These return before the counters are bumped, so setting them never causes a repaint.
    case ATTR_YAXIS_OFFSET: return true;  // accepted; the look does not depend on them
    default: return false;
    }
    g.generation++;
    g.gridGeneration++;
    return true;
}

// The plot area is computed on every call, even for attributes that do not use it. Width and
// height are floored to whole numbers, while top and left are returned as they are.
bool GraphGetAttr(const Control& c, int attribute, double* value, int* status) {
    const Graph& g = *c.graph;
    PlotArea a = GraphPlotArea(c);
    *status = 0;
    switch (attribute) {
    case ATTR_GRID_COLOR: *value = g.gridColor; return true;
    case ATTR_PLOT_BGCOLOR: *value = g.plotBg; return true;
    case ATTR_XGRID_VISIBLE: *value = g.x.grid; return true;
    case ATTR_YGRID_VISIBLE: *value = g.y.grid; return true;
    case ATTR_XLABEL_VISIBLE: *value = g.x.labels; return true;
    case ATTR_YLABEL_VISIBLE: *value = g.y.labels; return true;
    case ATTR_XDIVISIONS: *value = g.x.divisions; return true;
    case ATTR_YDIVISIONS: *value = g.y.divisions; return true;
    case ATTR_REFRESH_GRAPH: *value = g.refreshOn; return true;
    case ATTR_NUM_CURSORS: *value = double(g.cursors.size()); return true;
    case ATTR_ACTIVE_CURSOR: *value = g.activeCursor; return true;
    case ATTR_PLOT_AREA_WIDTH: *value = std::floor(a.width); return true;
    case ATTR_PLOT_AREA_HEIGHT: *value = std::floor(a.height); return true;
    case ATTR_PLOT_AREA_TOP: *value = a.top; return true;
    case ATTR_PLOT_AREA_LEFT: *value = a.left; return true;
    default: return false;
    }
}

}  // namespace zrn::ui

using namespace zrn::ui;

namespace {

// Holds the model mutex for the whole callback, so every entry point below runs one at a time
// against the model. A failed lookup returns FindControl's own status. A control that is not a
// graph, or that has no graph model, returns UIEInvalidControlType. Otherwise the callback's value
// is the result.
int withGraph(int panel, int control, const std::function<int(Panel&, Control&, Graph&)>& fn) {
    Lock l(ModelMutex());
    int st = 0;
    Control* c = FindControl(panel, control, &st);
    if (!c) return st;
    if (c->kind != CTRL_GRAPH || !c->graph) return UIEInvalidControlType;
    return fn(*FindPanel(panel), *c, *c->graph);
}

// Reads element i of an array whose element type is given by a VAL_ type code and widens it to
// double. An unlisted type yields 0.
double valueAt(const void* a, size_t i, int type) {
    switch (type) {
    case VAL_DOUBLE: return static_cast<const double*>(a)[i];
    case VAL_FLOAT: return static_cast<const float*>(a)[i];
    case VAL_INTEGER: return static_cast<const int32_t*>(a)[i];
    case VAL_SHORT_INTEGER: return static_cast<const int16_t*>(a)[i];
    case VAL_CHAR: return static_cast<const int8_t*>(a)[i];
    case VAL_UNSIGNED_INTEGER: return static_cast<const uint32_t*>(a)[i];
    case VAL_UNSIGNED_SHORT_INTEGER: return static_cast<const uint16_t*>(a)[i];
    case VAL_UNSIGNED_CHAR: return static_cast<const uint8_t*>(a)[i];
    default: return 0;
    }
}

// Accepts type codes from VAL_DOUBLE through VAL_UNSIGNED_CHAR inclusive.
bool validType(int t) {
    return t >= VAL_DOUBLE && t <= VAL_UNSIGNED_CHAR;
}

// Fails before touching out when the array is null or the type is rejected. Otherwise out is
// resized to exactly n values, so n of 0 gives an empty vector.
bool readArray(const void* a, size_t n, int type, std::vector<double>& out) {
    if (!a || !validType(type)) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = valueAt(a, i, type);
    return true;
}

// The handle is taken from nextPlot under the lock, so handles on one graph are distinct and
// increasing. The plot is appended at the end of the list, which is drawn last and so appears in
// front. Without refreshOn the plot stays unseen until a later repaint.
int addPlot(int panel, int control, std::shared_ptr<Plot> p) {
    return withGraph(panel, control, [&](Panel&, Control& c, Graph& g) {
        p->handle = g.nextPlot++;
        g.plots.push_back(std::move(p));
        g.generation++;
        if (g.refreshOn) PlotsChanged(c);
        return g.plots.back()->handle;
    });
}

}  // namespace

// The data is copied before any lock is taken, and a null array or bad type fails with
// UIEBadAttribute. Only y values are stored, so snapCursor uses each point's index as its x.
int PlotY(int panel, int control, const void* yArray, size_t numPoints, int yDataType, int plotStyle, int pointStyle,
          int lineStyle, int pointFrequency, int color) {
    auto p = std::make_shared<Plot>();
    if (!readArray(yArray, numPoints, yDataType, p->points->y)) return UIEBadAttribute;
    p->plotStyle = plotStyle;
    p->pointStyle = pointStyle;
    p->lineStyle = lineStyle;
    p->color = color;
    return addPlot(panel, control, std::move(p));
}

// Both arrays are read with the same count. If either read fails, the plot is never added.
int PlotXY(int panel, int control, const void* xArray, const void* yArray, size_t numPoints, int xDataType,
           int yDataType, int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color) {
    auto p = std::make_shared<Plot>();
    if (!readArray(xArray, numPoints, xDataType, p->points->x) || !readArray(yArray, numPoints, yDataType, p->points->y))
        return UIEBadAttribute;
    p->plotStyle = plotStyle;
    p->pointStyle = pointStyle;
    p->lineStyle = lineStyle;
    p->color = color;
    return addPlot(panel, control, std::move(p));
}

// Polygon vertices come from the two arrays. color draws the outline and fillColor the inside.
int PlotPolygon(int panel, int control, const void* xArray, const void* yArray, size_t numPoints, int xDataType,
                int yDataType, int color, int fillColor) {
    auto p = std::make_shared<Plot>();
    p->kind = Plot::Polygon;
    if (!readArray(xArray, numPoints, xDataType, p->points->x) || !readArray(yArray, numPoints, yDataType, p->points->y))
        return UIEBadAttribute;
    p->color = color;
    p->fillColor = fillColor;
    return addPlot(panel, control, std::move(p));
}

// The two endpoints are stored as two-point x and y arrays.
int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int color) {
    auto p = std::make_shared<Plot>();
    p->kind = Plot::Line;
    p->points->x = {x1, x2};
    p->points->y = {y1, y2};
    p->color = color;
    return addPlot(panel, control, std::move(p));
}

// The two points are opposite corners of the rectangle.
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color, int fillColor) {
    auto p = std::make_shared<Plot>();
    p->kind = Plot::Rectangle;
    p->points->x = {x1, x2};
    p->points->y = {y1, y2};
    p->color = color;
    p->fillColor = fillColor;
    return addPlot(panel, control, std::move(p));
}

// A null text is stored as an empty string. The single point anchors the text, and fillColor
// carries the background color.
int PlotText(int panel, int control, double x, double y, const char* text, int font, int textColor, int bgColor) {
    auto p = std::make_shared<Plot>();
    p->kind = Plot::Text;
    p->points->x = {x};
    p->points->y = {y};
    p->text = text ? text : "";
    p->font = font;
    p->color = textColor;
    p->fillColor = bgColor;
    return addPlot(panel, control, std::move(p));
}

// VAL_ALL_PLOTS removes every plot. An unknown handle returns UIEInvalidPlot with nothing changed.
// The generation is always bumped, but a repaint happens only for VAL_IMMEDIATE_DRAW.
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) {
    return withGraph(panel, control, [&](Panel&, Control& c, Graph& g) {
        if (plotHandle == VAL_ALL_PLOTS) {
            g.plots.clear();
        } else {
            auto it =
                std::find_if(g.plots.begin(), g.plots.end(), [&](const auto& p) { return p->handle == plotHandle; });
            if (it == g.plots.end()) return int(UIEInvalidPlot);
            g.plots.erase(it);
        }
        // Cursors attached to a removed plot are detached but keep their x and y.
        // GetGraphCursorIndex can snap them again later.
        for (auto& k : g.cursors)
            if (k.plotHandle == plotHandle || plotHandle == VAL_ALL_PLOTS) k.plotHandle = -1, k.pointIndex = -1;
        g.generation++;
        if (refresh == VAL_IMMEDIATE_DRAW) PlotsChanged(c);
        return 0;
    });
}

// Shows the plots as they now are (those deleted without drawing included): their changes
// alone are repainted. Every other change to a graph repaints it when it is made.
int RefreshGraph(int panel, int control) {
    // Bumps the generation even when nothing changed, so PlotsChanged sees the graph as new.
    return withGraph(panel, control, [](Panel&, Control& c, Graph& g) {
        g.generation++;
        PlotsChanged(c);
        return 0;
    });
}

// Finds the plot by handle, edits a copy, and then swaps the copy into the list. Anyone already
// holding the old shared_ptr keeps seeing the old values. An unknown handle returns
// UIEInvalidPlot.
int SetPlotAttribute(int panel, int control, int plotHandle, int attribute, int value) {
    return withGraph(panel, control, [&](Panel& pn, Control& c, Graph& g) {
        for (auto& sp : g.plots) {
            if (sp->handle != plotHandle) continue;
            auto p = std::make_shared<Plot>(*sp);  // plots are immutable: replaced (sharing their points)
            switch (attribute) {
            case ATTR_TRACE_COLOR: p->color = value; break;
            case ATTR_PLOT_FILL_COLOR: p->fillColor = value; break;
            case ATTR_PLOT_STYLE:
            case ATTR_TRACE_STYLE: p->plotStyle = value; break;
            case ATTR_LINE_STYLE: p->lineStyle = value; break;
            // Thickness is at least 1, so 0 or a negative value becomes 1.
            case ATTR_PLOT_THICKNESS: p->thickness = std::max(1, value); break;
            // keep must be copied before the erase, because sp refers to the list slot that the
            // erase removes. The copy p is unused here.
            case ATTR_PLOT_ZPLANE_POSITION: {
                auto it = std::find(g.plots.begin(), g.plots.end(), sp);
                auto keep = sp;
                g.plots.erase(it);
                // Counts from the end of the list after the plot is removed. For example, with 3
                // other plots, 0 places it last (front), 1 places it before the last, and 7 is
                // clamped to 3, the very back. A negative value acts as 0.
                size_t pos = std::min(size_t(std::max(0, value)), g.plots.size());
                // z-plane 0 is the front, drawn last
                g.plots.insert(g.plots.end() - long(pos), keep);
                g.generation++;
                if (g.refreshOn) MarkDirty(pn, &c);
                return 0;
            }
            // An unknown attribute discards the copy and leaves the plot as it was.
            default: return int(UIEBadAttribute);
            }
            sp = p;
            g.generation++;
            if (g.refreshOn) PlotsChanged(c);
            return 0;
        }
        return int(UIEInvalidPlot);
    });
}

// Both y-axis constants select the graph's single y axis. Manual mode needs min strictly below
// max, so equal limits or a NaN are rejected. Other modes keep the stored limits. Unlike plot
// changes, this always repaints, even with refreshOn off.
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
    return withGraph(panel, control, [&](Panel& pn, Control& c, Graph& g) {
        Axis* a = axis == VAL_XAXIS ? &g.x : (axis == VAL_LEFT_YAXIS || axis == VAL_RIGHT_YAXIS) ? &g.y : nullptr;
        if (!a) return int(UIEBadAttribute);
        if (mode == VAL_MANUAL && !(min < max)) return int(UIEValueOutOfRange);
        a->mode = mode;
        if (mode == VAL_MANUAL) a->min = min, a->max = max;
        g.generation++;
        g.gridGeneration++;
        MarkDirty(pn, &c);
        return 0;
    });
}

// Uses the same axis mapping as SetAxisScalingMode. Null output pointers are skipped.
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) {
    return withGraph(panel, control, [&](Panel&, Control&, Graph& g) {
        Axis* a = axis == VAL_XAXIS ? &g.x : (axis == VAL_LEFT_YAXIS || axis == VAL_RIGHT_YAXIS) ? &g.y : nullptr;
        if (!a) return int(UIEBadAttribute);
        if (mode) *mode = a->mode;
        if (min) *min = a->min;
        if (max) *max = a->max;
        return 0;
    });
}

// Moves the cursor onto the nearest point of any Points plot, attaching it to that plot and index.
// Distances are divided by each axis span so both axes weigh alike. For example, with spans 10 and
// 100, the cursor at (5,50) and a point at (6,60) give dx = dy = 0.1 and d = 0.02. A zero span
// counts as no distance on that axis. On a tie the first point found wins.
static void snapCursor(Graph& g, GraphCursor& k) {
    double bestD = 1e300;
    for (const auto& p : g.plots) {
        if (p->kind != Plot::Points) continue;
        double sx = g.x.max - g.x.min, sy = g.y.max - g.y.min;
        for (size_t i = 0; i < p->ys().size(); ++i) {
            double x = p->xs().empty() ? double(i) : p->xs()[i];
            double dx = sx ? (x - k.x) / sx : 0, dy = sy ? (p->ys()[i] - k.y) / sy : 0;
            double d = dx * dx + dy * dy;
            if (d < bestD) bestD = d, k.plotHandle = p->handle, k.pointIndex = int(i);
        }
    }
    // bestD falls below its start value only if some point was seen. With no points, the cursor is
    // left where it is.
    if (bestD < 1e300) {
        const Plot* p = nullptr;
        for (const auto& sp : g.plots)
            if (sp->handle == k.plotHandle) p = sp.get();
        k.x = p->xs().empty() ? double(k.pointIndex) : p->xs()[size_t(k.pointIndex)];
        k.y = p->ys()[size_t(k.pointIndex)];
    }
}

// Maps a 1-based cursor number to cursors[n-1] and rejects numbers outside 1..count with
// UIEValueOutOfRange.
static int withCursor(int panel, int control, int cursor,
                      const std::function<int(Panel&, Control&, Graph&, GraphCursor&)>& fn) {
    return withGraph(panel, control, [&](Panel& pn, Control& c, Graph& g) {
        if (cursor < 1 || cursor > int(g.cursors.size())) return int(UIEValueOutOfRange);
        return fn(pn, c, g, g.cursors[size_t(cursor - 1)]);
    });
}

// The range check uses the smaller and larger of min and max, so reversed axes work. For example,
// an axis from 10 to 0 accepts 5. Placing a cursor detaches it first, and snap mode then
// re-attaches it to the nearest point.
int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    return withCursor(panel, control, cursor, [&](Panel& pn, Control& c, Graph& g, GraphCursor& k) {
        auto inside = [](double v, const Axis& a) {
            return v >= std::min(a.min, a.max) && v <= std::max(a.min, a.max);
        };
        if (!inside(x, g.x) || !inside(y, g.y) || std::isnan(x) || std::isnan(y)) return int(UIECursorOutOfRange);
        k.x = x;
        k.y = y;
        k.placed = true;
        k.plotHandle = k.pointIndex = -1;
        if (k.mode == VAL_SNAP_TO_POINT) snapCursor(g, k);
        g.generation++;
        MarkDirty(pn, &c);
        return 0;
    });
}

// After a snap, these are the snapped point's coordinates, not the ones passed to SetGraphCursor.
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
    return withCursor(panel, control, cursor, [&](Panel&, Control&, Graph&, GraphCursor& k) {
        if (x) *x = k.x;
        if (y) *y = k.y;
        return 0;
    });
}

// A cursor in snap mode with no attached plot is snapped here, for example after its plot was
// deleted. The outputs are written even when it stays unattached, in which case UIEInvalidPlot is
// returned.
int GetGraphCursorIndex(int panel, int control, int cursor, int* plotHandle, int* pointIndex) {
    return withCursor(panel, control, cursor, [&](Panel&, Control&, Graph& g, GraphCursor& k) {
        if (k.mode == VAL_SNAP_TO_POINT && k.plotHandle < 0) snapCursor(g, k);
        if (plotHandle) *plotHandle = k.plotHandle;
        if (pointIndex) *pointIndex = k.pointIndex;
        return k.plotHandle < 0 ? int(UIEInvalidPlot) : 0;
    });
}

// Fails when the graph has no cursors, even though activeCursor still holds a value.
int GetActiveGraphCursor(int panel, int control, int* cursor) {
    return withGraph(panel, control, [&](Panel&, Control&, Graph& g) {
        if (g.cursors.empty()) return int(UIEValueOutOfRange);
        if (cursor) *cursor = g.activeCursor;
        return 0;
    });
}

// withCursor has already checked the range. Changing which cursor is active neither bumps the
// generation nor repaints.
int SetActiveGraphCursor(int panel, int control, int cursor) {
    return withCursor(panel, control, cursor, [&](Panel&, Control&, Graph& g, GraphCursor&) {
        g.activeCursor = cursor;
        return 0;
    });
}

// Switching to snap mode snaps at once only for a cursor that has been placed. Otherwise the snap
// waits for SetGraphCursor or GetGraphCursorIndex. Enabled and draggable share one flag. The
// y-axis choice is accepted and ignored, because there is only one y axis. Every accepted
// attribute repaints.
int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value) {
    return withCursor(panel, control, cursor, [&](Panel& pn, Control& c, Graph& g, GraphCursor& k) {
        switch (attribute) {
        case ATTR_CURSOR_COLOR: k.color = value; break;
        case ATTR_CURSOR_MODE:
            k.mode = value;
            if (value == VAL_SNAP_TO_POINT && k.placed) snapCursor(g, k);
            break;
        case ATTR_CROSS_HAIR_STYLE: k.crossHair = value; break;
        case ATTR_CURSOR_POINT_STYLE: k.pointStyle = value; break;
        case ATTR_CURSOR_ENABLED:
        case ATTR_CURSOR_DRAGGABLE: k.enabled = value != 0; break;
        case ATTR_CURSOR_YAXIS: break;
        default: return int(UIEBadAttribute);
        }
        g.generation++;
        MarkDirty(pn, &c);
        return 0;
    });
}

// Enabled and draggable both report the shared flag, and the y axis is always reported as
// VAL_LEFT_YAXIS. A null value pointer is skipped.
int GetCursorAttribute(int panel, int control, int cursor, int attribute, int* value) {
    return withCursor(panel, control, cursor, [&](Panel&, Control&, Graph&, GraphCursor& k) {
        int v;
        switch (attribute) {
        case ATTR_CURSOR_COLOR: v = k.color; break;
        case ATTR_CURSOR_MODE: v = k.mode; break;
        case ATTR_CROSS_HAIR_STYLE: v = k.crossHair; break;
        case ATTR_CURSOR_POINT_STYLE: v = k.pointStyle; break;
        case ATTR_CURSOR_ENABLED:
        case ATTR_CURSOR_DRAGGABLE: v = k.enabled; break;
        case ATTR_CURSOR_YAXIS: v = VAL_LEFT_YAXIS; break;
        default: return int(UIEBadAttribute);
        }
        if (value) *value = v;
        return 0;
    });
}
