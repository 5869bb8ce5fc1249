// Controls: what one is as loaded, values, attributes, lists and text boxes, timers (the
// panels that hold them are in ui_panelcalls.cpp).
//
// Numerics coerce: a value outside [min, max], from the user or from SetCtrlVal, is
// clamped to the nearer limit and the call succeeds. Rings and list boxes refuse a value
// they do not hold (UIEValueNotInList) and an index outside their items
// (UIEValueOutOfRange), keeping their current item; they never wrap around.
#include "platform/ui/resource_file.h"
#include "platform/ui/ui_model.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QWidget>
#include <QMetaObject>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

namespace zrn::ui {

// Sets the control's own dirty flag when a control is given, then asks for a sync of the whole
// panel.
void MarkDirty(Panel& p, Control* c) {
    if (c) c->dirty = true;
    ScheduleSync(p.handle);
}

// Gathers every field the window shows into one tuple of references, so two controls compare with
// a single ==. A shown field left out of this tuple would not reach the window when only that
// field changes.
static auto lookOf(const Control& c) {
    return std::tie(c.kind, c.label, c.top, c.left, c.width, c.height, c.visible, c.dimmed, c.labelVisible, c.mode,
                    c.num, c.text, c.valueType, c.min, c.max, c.incr, c.precision, c.index, c.lines, c.onText,
                    c.offText, c.textColor, c.bgColor, c.frameColor, c.onColor, c.offColor, c.bold, c.pointSize,
                    c.maxLength, c.interval, c.enabled, c.image, c.tooltip, c.accessibleName, c.orientation, c.page,
                    c.cb);
}

// Two lists are equal only when they have the same length and each pair of items matches on label,
// number, text and checked state.
static bool sameItems(const std::vector<ListItem>& a, const std::vector<ListItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ListItem& x, const ListItem& y) {
        return x.label == y.label && x.num == y.num && x.str == y.str && x.checked == y.checked;
    });
}

// Two controls that point at different graphs are never taken as the same look.
bool SameLook(const Control& a, const Control& b) {
    // A graph's look is in its plots and a marker's in its graph: they are never taken as unchanged.
    if (a.kind == CTRL_GRAPH || a.kind == CTRL_MARKER || a.graph != b.graph) return false;
    return lookOf(a) == lookOf(b) && sameItems(a.items, b.items);
}

bool SameToolbarShape(const ToolbarItem& a, const ToolbarItem& b) {
    return a.kind == b.kind && a.image == b.image && a.label == b.label && a.width == b.width &&
           sameItems(a.items, b.items);
}

// Applies a change to a control and marks it for the window only when its look changed.
static int changeCtrl(Panel& p, Control& c, const std::function<int(Control&)>& fn) {
    // Graphs and markers are always redrawn: no copy to compare with.
    if (c.kind == CTRL_GRAPH || c.kind == CTRL_MARKER) {
        // Graphs and markers are marked after any successful change, because there is no copy to
        // compare against.
        const int st = fn(c);
        if (st == 0) MarkDirty(p, &c);
        return st;
    }
    // The copy taken here is what SameLook compares against. A change that returns a nonzero
    // status is never marked, even if fn altered fields before failing.
    const Control before = c;
    const int st = fn(c);
    if (st == 0 && !SameLook(before, c)) MarkDirty(p, &c);
    return st;
}

// Marks the panel itself, not any one control, for the next sync.
void MarkPanelDirty(Panel& p) {
    p.dirtyPanel = true;
    ScheduleSync(p.handle);
}

void ScheduleSync(int panel) {
    // Called with ModelMutex held. On the window thread the sync runs at the end of the
    // current call (posted to the front of the queue); elsewhere it is posted once.
    Panel* p = FindPanel(panel);
    // While syncPosted is set, further calls for the same panel queue nothing. Without an
    // application object, nothing is scheduled.
    if (!p || p->syncPosted || !qApp) return;
    p->syncPosted = true;
    // The queued connection makes SyncPanelNow run later from the event loop of the thread that
    // owns qApp, not inside this call.
    QMetaObject::invokeMethod(
        qApp, [panel] { SyncPanelNow(panel); }, Qt::QueuedConnection);
}

// Integer controls are truncated toward zero, not rounded, so 2.9 gives "2" and -2.9 gives "-2".
// Double controls use the control's precision held to 0..15, so precision 2 and 3.14159 give
// "3.14".
std::string FormatNumber(const Control& c, double v) {
    char buf[64];
    if (c.valueType == VAL_INTEGER) snprintf(buf, sizeof buf, "%lld", (long long)std::trunc(v));
    else snprintf(buf, sizeof buf, "%.*f", std::clamp(c.precision, 0, 15), v);
    return buf;
}

// These are the kinds whose value is one of their items, selected through c.index.
bool IsListKind(int k) {
    return k == CTRL_RING || k == CTRL_PICTURE_RING || k == CTRL_LIST_BOX || k == CTRL_RING_KNOB;
}
static bool isTextKind(int k) {
    return k == CTRL_STRING || k == CTRL_TEXT_BOX || k == CTRL_TEXT_MSG;
}

// NaN is refused for every kind. In a list kind, the value selects the first item whose number
// equals it exactly, and a text-valued list (valueType 0) refuses numbers. For example, with items
// 10, 20, 20, the value 20 selects index 1.
int ApplyNumber(Control& c, double v) {
    if (std::isnan(v)) return UIEValueOutOfRange;
    if (IsListKind(c.kind)) {
        if (c.valueType == 0) return UIEInvalidControlType;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i].num == v) {
                c.index = int(i);
                return 0;
            }
        return UIEValueNotInList;
    }
    switch (c.kind) {
    case CTRL_NUMERIC:
    case CTRL_SLIDE:
    case CTRL_SCROLL_BAR:
        // The value is clamped first and then truncated for integer controls. With min 0 and max
        // 10, 12.7 becomes 10 and 3.9 becomes 3.
        v = std::clamp(v, c.min, c.max);
        if (c.valueType == VAL_INTEGER) v = std::trunc(v);
        c.num = v;
        return 0;
    case CTRL_TOGGLE_BUTTON:
    case CTRL_BINARY_SWITCH:
    // Any nonzero value switches the control on and is stored as 1.
    case CTRL_LED: c.num = v != 0 ? 1 : 0; return 0;
    // A marker stores the number as given, with no clamping to its limits.
    case CTRL_MARKER: c.num = v; return 0;
    default: return UIEInvalidControlType;
    }
}

// A text kept to at most maxChars characters: the cut falls between UTF-8
// sequences, never inside one.
static std::string CutToCharacters(const std::string& text, int maxChars) {
    // Each step moves past one lead byte and any continuation bytes (10xxxxxx) after it. For
    // example, "añb" with maxChars 2: 'a' ends at byte 1, 'ñ' (two bytes) ends at byte 3, then the
    // count reaches 2 and the three bytes "añ" are returned.
    size_t end = 0;
    for (int n = 0; end < text.size(); ++n) {
        if (n == maxChars) return text.substr(0, end);
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    // A text of maxChars characters or fewer comes back whole.
    return text;
}

// A text-valued list selects the first item whose text equals v, and a numeric list refuses text.
// On a refusal the current item is kept.
int ApplyText(Control& c, const std::string& v) {
    if (IsListKind(c.kind)) {
        if (c.valueType != 0) return UIEInvalidControlType;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i].str == v) {
                c.index = int(i);
                return 0;
            }
        return UIEValueNotInList;
    }
    if (c.kind == CTRL_TEXT_BOX) {
        // Appending, as the toolkit's text boxes do; "\r" and "\n" break lines.
        std::string all = c.text + v;
        // Appended text is not cut to maxLength.
        c.text = all;
        return 0;
    }
    if (isTextKind(c.kind) || c.kind == CTRL_COMMAND_BUTTON || c.kind == CTRL_DECORATION) {
        // A maxLength of 0 or less means no limit. A command button keeps the cut text as its
        // label, while other text kinds and decorations keep it as their text.
        const std::string t = c.maxLength > 0 ? CutToCharacters(v, c.maxLength) : v;
        if (c.kind == CTRL_COMMAND_BUTTON) c.label = t;
        else c.text = t;
        return 0;
    }
    return UIEInvalidControlType;
}

// A missing key or a value that is not a string gives dflt.
static std::string jstr(const QJsonObject& o, const char* k, const char* dflt = "") {
    return o.value(k).toString(dflt).toStdString();
}

// Fills c from the definition's JSON, using a default for every absent key, and returns 0 or a
// negative status with a message in *error. Value type, limits and items are set before the
// default value is applied, so the default is checked against them.
int BuildControl(const ControlDef& d, Control& c, std::string* error) {
    const QJsonObject& j = d.json;
    c.id = d.id;
    c.kind = d.kind;
    c.label = jstr(j, "label");
    c.top = j.value("top").toInt(0);
    c.left = j.value("left").toInt(0);
    // Defaults depend on the kind: graphs 300x200, markers 10x7, LEDs 16x16, text and list boxes
    // 200x100, knobs 40x40, all others 80x20. An explicit width or height in the JSON wins.
    int defaultW = 80, defaultH = 20;
    if (c.kind == CTRL_GRAPH) defaultW = 300, defaultH = 200;
    if (c.kind == CTRL_MARKER) defaultW = 10, defaultH = 7;
    if (c.kind == CTRL_LED) defaultW = 16, defaultH = 16;
    if (c.kind == CTRL_TEXT_BOX || c.kind == CTRL_LIST_BOX) defaultW = 200, defaultH = 100;
    if (c.kind == CTRL_RING_KNOB) defaultW = 40, defaultH = 40;
    c.width = j.value("width").toInt(defaultW);
    c.height = j.value("height").toInt(defaultH);
    c.visible = j.value("visible").toBool(true);
    c.dimmed = j.value("dimmed").toBool(false);
    c.labelVisible = j.value("labelVisible").toBool(true);
    static const std::map<QString, int> modes = {
        {"normal", VAL_NORMAL}, {"indicator", VAL_INDICATOR}, {"hot", VAL_HOT}, {"validate", VAL_VALIDATE}};
    // Display-only kinds default to indicator mode and all other kinds to hot.
    int defMode = (c.kind == CTRL_TEXT_MSG || c.kind == CTRL_LED || c.kind == CTRL_DECORATION || c.kind == CTRL_PICTURE)
                      ? VAL_INDICATOR
                      : VAL_HOT;
    c.mode = defMode;
    if (j.contains("mode")) {
        auto it = modes.find(j.value("mode").toString());
        // An unrecognised mode string fails the load instead of falling back to the default.
        if (it == modes.end()) {
            *error = "control " + std::to_string(c.id) + ": unknown mode";
            return UIEResourceFile;
        }
        c.mode = it->second;
    }
    c.cbName = jstr(j, "callback");
    if (!c.cbName.empty()) {
        c.cb = LookupCtrlCallback(c.cbName);
        if (!c.cb) {
            *error = "control " + std::to_string(c.id) + ": callback '" + c.cbName + "' is not registered";
            return UIECallbackNotFound;
        }
    }
    c.textColor = ColourFromJson(j.value("textColor"), VAL_BLACK);
    c.bgColor = ColourFromJson(j.value("backColor"), VAL_TRANSPARENT);
    c.frameColor = ColourFromJson(j.value("frameColor"), VAL_LT_GRAY);
    c.onColor = ColourFromJson(j.value("onColor"), VAL_GREEN);
    c.offColor = ColourFromJson(j.value("offColor"), VAL_DK_GREEN);
    c.bold = j.value("bold").toBool(false);
    c.pointSize = j.value("pointSize").toInt(0);
    c.tooltip = jstr(j, "tooltip");
    c.accessibleName = jstr(j, "name");
    c.labelsFrom = j.value("labelsFrom").toInt(0);
    c.shortcutKeys = ShortcutKeysOf(j.value("shortcut"));
    c.image = jstr(j, "image");
    c.maxLength = j.value("maxLength").toInt(0);
    c.onText = jstr(j, "onText", "On");
    c.offText = jstr(j, "offText", "Off");
    c.orientation = j.value("orientation").toString("vertical") == "horizontal" ? VAL_HORIZONTAL : VAL_VERTICAL;
    c.precision = j.value("precision").toInt(0);
    // Without an explicit type, a positive precision makes the control a double and anything else
    // makes it an integer. The value "string" sets 0, which the list code reads as text-valued.
    QString vt = j.value("valueType").toString();
    if (vt == "string") c.valueType = 0;
    else if (vt == "double") c.valueType = VAL_DOUBLE;
    else if (vt == "int") c.valueType = VAL_INTEGER;
    else c.valueType = c.precision > 0 ? VAL_DOUBLE : VAL_INTEGER;
    if (c.kind == CTRL_NUMERIC || c.kind == CTRL_SLIDE || c.kind == CTRL_SCROLL_BAR || c.kind == CTRL_MARKER) {
        // Numerics default to -1e9..1e9, while slides, scroll bars and markers default to 0..100.
        // Reversed limits are swapped, so min <= max holds from here on.
        c.min = j.value("min").toDouble(c.kind == CTRL_NUMERIC ? -1e9 : 0);
        c.max = j.value("max").toDouble(c.kind == CTRL_NUMERIC ? 1e9 : 100);
        if (c.min > c.max) std::swap(c.min, c.max);
        c.incr = j.value("increment").toDouble(1);
        c.page = j.value("page").toDouble(10);
    }
    if (IsListKind(c.kind)) {
        int n = 0;
        // An item is either a bare string, whose label doubles as its text and whose number is its
        // position, or a [label, value] pair. A non-string value in a pair becomes the number,
        // falling back to the position. For example, ["Low", ["High", 5]] gives (Low, 0, "Low")
        // and (High, 5, "").
        for (const auto& iv : j.value("items").toArray()) {
            ListItem it;
            if (iv.isArray()) {
                QJsonArray a = iv.toArray();
                it.label = a.at(0).toString().toStdString();
                QJsonValue val = a.at(1);
                if (val.isString()) it.str = val.toString().toStdString();
                else it.num = val.toDouble(n);
                // A numeric list refuses a text value. A text-valued list accepts one, and that
                // item's number stays 0.
                if (c.valueType != 0 && val.isString()) {
                    *error = "control " + std::to_string(c.id) + ": text item value in a numeric list";
                    return UIEResourceFile;
                }
            } else {
                it.label = iv.toString().toStdString();
                it.num = n;
                it.str = it.label;
            }
            c.items.push_back(std::move(it));
            ++n;
        }
        // A non-empty list starts on its first item; an empty list has no selection (-1).
        c.index = c.items.empty() ? -1 : 0;
    }
    if (c.kind == CTRL_TIMER) {
        c.interval = j.value("interval").toDouble(1.0);
        c.enabled = j.value("enabled").toBool(true);
    }
    if (c.kind == CTRL_GRAPH) InitGraph(c, j);
    QJsonValue dv = j.value("default");
    if (!dv.isUndefined()) {
        // The default goes through the same ApplyText or ApplyNumber as a runtime set. Numerics
        // clamp it, while a list refuses a value that is not among its items, and that refusal
        // fails the load.
        int st = dv.isString() ? ApplyText(c, dv.toString().toStdString()) : ApplyNumber(c, dv.toDouble());
        if (st < 0) {
            *error = "control " + std::to_string(c.id) + ": default value not accepted";
            return UIEResourceFile;
        }
    } else if (c.kind == CTRL_NUMERIC || c.kind == CTRL_SLIDE || c.kind == CTRL_SCROLL_BAR) {
        // Without a default, numerics apply 0, which is clamped into range; with min 5 and max 10
        // the control starts at 5.
        ApplyNumber(c, 0);
    }
    // A text message with no text of its own shows its label.
    if (c.kind == CTRL_TEXT_MSG && c.text.empty()) c.text = c.label;
    return 0;
}

}  // namespace zrn::ui

using namespace zrn::ui;

// ---- Controls ----

static int withCtrl(int panel, int control, const std::function<int(Panel&, Control&)>& fn) {
    // The control is looked up under the model lock; when it is not found, FindControl's status is
    // returned, and otherwise fn runs with the lock held.
    Lock l(ModelMutex());
    int st = 0;
    Control* c = FindControl(panel, control, &st);
    if (!c) return st;
    return fn(*FindPanel(panel), *c);
}

// All the numeric setters pass through a double, which holds any int or unsigned int value
// exactly.
static int setNum(int panel, int control, double v) {
    return withCtrl(panel, control, [v](Panel& p, Control& c) {
        return changeCtrl(p, c, [v](Control& m) { return ApplyNumber(m, v); });
    });
}

int SetCtrlVal(int panel, int control, int value) {
    return setNum(panel, control, value);
}
int SetCtrlVal(int panel, int control, unsigned int value) {
    return setNum(panel, control, value);
}
int SetCtrlVal(int panel, int control, double value) {
    return setNum(panel, control, value);
}
int SetCtrlVal(int panel, int control, const std::string& value) {
    return withCtrl(panel, control, [&](Panel& p, Control& c) {
        return changeCtrl(p, c, [&](Control& m) { return ApplyText(m, value); });
    });
}
// A null pointer is set as an empty text.
int SetCtrlVal(int panel, int control, const char* value) {
    return SetCtrlVal(panel, control, std::string(value ? value : ""));
}

// A list kind reads the number of its selected item. A marker reads its position along its axis
// (top when vertical, left when horizontal), and every other accepted kind reads num.
static int getNum(int panel, int control, double* out) {
    return withCtrl(panel, control, [out](Panel&, Control& c) {
        if (IsListKind(c.kind)) {
            if (c.valueType == 0) return int(UIEInvalidControlType);
            if (c.index < 0 || c.index >= int(c.items.size())) return int(UIEValueOutOfRange);
            *out = c.items[size_t(c.index)].num;
            return 0;
        }
        if (isTextKind(c.kind) || c.kind == CTRL_GRAPH || c.kind == CTRL_TIMER || c.kind == CTRL_PICTURE ||
            c.kind == CTRL_DECORATION)
            return int(UIEInvalidControlType);
        *out = c.kind == CTRL_MARKER ? (c.orientation == VAL_VERTICAL ? c.top : c.left) : c.num;
        return 0;
    });
}

// Converts with a plain cast, so 3.7 read into an int gives 3. Nothing is written when the read
// fails.
template <typename T>
static int getAs(int panel, int control, T* value) {
    if (!value) return UIEBadAttribute;
    double v = 0;
    int st = getNum(panel, control, &v);
    if (st == 0) *value = T(v);
    return st;
}

int GetCtrlVal(int panel, int control, int* value) {
    return getAs(panel, control, value);
}
int GetCtrlVal(int panel, int control, unsigned int* value) {
    return getAs(panel, control, value);
}
int GetCtrlVal(int panel, int control, short* value) {
    return getAs(panel, control, value);
}
int GetCtrlVal(int panel, int control, unsigned char* value) {
    return getAs(panel, control, value);
}
int GetCtrlVal(int panel, int control, double* value) {
    return getAs(panel, control, value);
}
int GetCtrlVal(int panel, int control, float* value) {
    return getAs(panel, control, value);
}

// A text-valued list gives its selected item's text, a command button its label, and text kinds
// and decorations their text. All other kinds, numeric lists included, are refused.
int GetCtrlValString(int panel, int control, std::string* value) {
    if (!value) return UIEBadAttribute;
    return withCtrl(panel, control, [value](Panel&, Control& c) {
        if (IsListKind(c.kind) && c.valueType == 0) {
            if (c.index < 0 || c.index >= int(c.items.size())) return int(UIEValueOutOfRange);
            *value = c.items[size_t(c.index)].str;
            return 0;
        }
        if (c.kind == CTRL_COMMAND_BUTTON) {
            *value = c.label;
            return 0;
        }
        if (!isTextKind(c.kind) && c.kind != CTRL_DECORATION) return int(UIEInvalidControlType);
        *value = c.text;
        return 0;
    });
}

// The caller's buffer must hold the text plus its terminating zero.
int GetCtrlVal(int panel, int control, char* value) {
    if (!value) return UIEBadAttribute;
    std::string s;
    int st = GetCtrlValString(panel, control, &s);
    if (st == 0) memcpy(value, s.c_str(), s.size() + 1);
    return st;
}

// A graph first gets the attribute through GraphSetAttr; when that handles it, the control is
// marked on success without a look comparison. Every other case goes through changeCtrl, so the
// window is told only when the look changed.
int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    return withCtrl(panel, control, [=](Panel& p, Control& c) {
        int st = 0;
        if (c.kind == CTRL_GRAPH && GraphSetAttr(c, attribute, value, &st)) {
            if (st == 0) MarkDirty(p, &c);
            return st;
        }
        return changeCtrl(p, c, [&](Control& c) {
            int iv = AttributeInt(value);
            switch (attribute) {
            case ATTR_DIMMED: c.dimmed = iv != 0; break;
            case ATTR_VISIBLE: c.visible = iv != 0; break;
            case ATTR_LEFT: c.left = iv; break;
            case ATTR_TOP: c.top = iv; break;
            case ATTR_WIDTH: c.width = std::max(0, iv); break;
            case ATTR_HEIGHT: c.height = std::max(0, iv); break;
            case ATTR_TEXT_COLOR: c.textColor = iv; break;
            case ATTR_TEXT_BGCOLOR:
            case ATTR_BACKCOLOR: c.bgColor = iv; break;
            case ATTR_FRAME_COLOR: c.frameColor = iv; break;
            case ATTR_ON_COLOR: c.onColor = iv; break;
            case ATTR_OFF_COLOR: c.offColor = iv; break;
            case ATTR_CTRL_MODE: c.mode = iv; break;
            case ATTR_LABEL_VISIBLE: c.labelVisible = iv != 0; break;
            case ATTR_TEXT_BOLD: c.bold = iv != 0; break;
            case ATTR_TEXT_POINT_SIZE: c.pointSize = iv; break;
            case ATTR_MAX_ENTRY_LENGTH: c.maxLength = iv; break;
            case ATTR_PRECISION: c.precision = std::clamp(iv, 0, 15); break;
            // Raising min above max drags max along, and the current number is reapplied so it
            // stays in range. For example, with min 0, max 10 and value 3, setting min to 5 makes
            // the value 5.
            case ATTR_MIN_VALUE:
                c.min = value;
                if (c.max < c.min) c.max = c.min;
                ApplyNumber(c, c.num);
                break;
            case ATTR_MAX_VALUE:
                c.max = value;
                if (c.min > c.max) c.min = c.max;
                ApplyNumber(c, c.num);
                break;
            case ATTR_INCR_VALUE: c.incr = value; break;
            case ATTR_PAGE_SIZE: c.page = value; break;
            case ATTR_SCROLL_BAR_THICKNESS:
                if (c.orientation == VAL_HORIZONTAL) c.height = iv;
                else c.width = iv;
                break;
            case ATTR_SCROLL_BAR_COLOR: c.bgColor = iv; break;
            case ATTR_SCROLL_BAR_OPTION: break;
            case ATTR_ORIENTATION: c.orientation = iv; break;
            case ATTR_INTERVAL: c.interval = value; break;
            case ATTR_ENABLED: c.enabled = iv != 0; break;
            // Any refusal from ApplyNumber, including NaN or a wrong kind, is reported as
            // UIEValueNotInList.
            case ATTR_CTRL_VAL: return ApplyNumber(c, value) == 0 ? 0 : int(UIEValueNotInList);
            // Neither callback data nor the default value is part of the look, so changeCtrl marks
            // nothing for either one.
            case ATTR_CALLBACK_DATA: c.cbData = reinterpret_cast<void*>(intptr_t(iv)); return 0;
            case ATTR_DFLT_VALUE: c.dflt = iv; return 0;
            default: return int(UIEBadAttribute);
            }
            return 0;
        });
    });
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    return SetCtrlAttribute(panel, control, attribute, double(value));
}

// The value is copied into a std::string before the lock is taken; a null value becomes empty
// text.
int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    std::string v = value ? value : "";
    return withCtrl(panel, control, [&](Panel& p, Control& c) {
        return changeCtrl(p, c, [&](Control& c) {
            switch (attribute) {
            case ATTR_LABEL_TEXT:
                c.label = v;
                if (c.kind == CTRL_TEXT_MSG) c.text = v;
                break;
            case ATTR_ON_TEXT: c.onText = v; break;
            case ATTR_OFF_TEXT: c.offText = v; break;
            case ATTR_TOOLTIP_TEXT: c.tooltip = v; break;
            case ATTR_IMAGE_FILE: c.image = v; break;
            case ATTR_CTRL_VAL: {
                int st = ApplyText(c, v);
                if (st < 0) return st;
                break;
            }
            // Besides the name, the graph's generation counter is increased.
            case ATTR_XNAME:
            case ATTR_YNAME:
                if (!c.graph) return int(UIEBadAttribute);
                (attribute == ATTR_XNAME ? c.graph->x.name : c.graph->y.name) = v;
                c.graph->generation++;
                break;
            // An empty name clears the callback, while a non-empty name must already be registered
            // or UIECallbackNotFound is returned.
            case ATTR_CALLBACK_NAME: {
                CtrlCallbackPtr cb = LookupCtrlCallback(v);
                if (!cb && !v.empty()) return int(UIECallbackNotFound);
                c.cb = cb;
                c.cbName = v;
                return 0;
            }
            default: return int(UIEBadAttribute);
            }
            return 0;
        });
    });
}

// A graph first gets the attribute through GraphGetAttr. ATTR_CTRL_VAL reads through the same
// getNum path as GetCtrlVal, with the same refusals.
int GetCtrlAttribute(int panel, int control, int attribute, double* value) {
    if (!value) return UIEBadAttribute;
    return withCtrl(panel, control, [=](Panel&, Control& c) {
        int st = 0;
        if (c.kind == CTRL_GRAPH && GraphGetAttr(c, attribute, value, &st)) return st;
        switch (attribute) {
        case ATTR_DIMMED: *value = c.dimmed; break;
        case ATTR_VISIBLE: *value = c.visible; break;
        case ATTR_LEFT: *value = c.left; break;
        case ATTR_TOP: *value = c.top; break;
        case ATTR_WIDTH: *value = c.width; break;
        case ATTR_HEIGHT: *value = c.height; break;
        case ATTR_TEXT_COLOR: *value = c.textColor; break;
        case ATTR_TEXT_BGCOLOR:
        case ATTR_BACKCOLOR:
        case ATTR_SCROLL_BAR_COLOR: *value = c.bgColor; break;
        case ATTR_FRAME_COLOR: *value = c.frameColor; break;
        case ATTR_ON_COLOR: *value = c.onColor; break;
        case ATTR_OFF_COLOR: *value = c.offColor; break;
        case ATTR_CTRL_MODE: *value = c.mode; break;
        case ATTR_LABEL_VISIBLE: *value = c.labelVisible; break;
        case ATTR_TEXT_BOLD: *value = c.bold; break;
        case ATTR_TEXT_POINT_SIZE: *value = c.pointSize; break;
        case ATTR_MAX_ENTRY_LENGTH: *value = c.maxLength; break;
        case ATTR_PRECISION: *value = c.precision; break;
        case ATTR_MIN_VALUE: *value = c.min; break;
        case ATTR_MAX_VALUE: *value = c.max; break;
        case ATTR_INCR_VALUE: *value = c.incr; break;
        case ATTR_PAGE_SIZE: *value = c.page; break;
        case ATTR_ORIENTATION: *value = c.orientation; break;
        case ATTR_INTERVAL: *value = c.interval; break;
        case ATTR_ENABLED: *value = c.enabled; break;
        case ATTR_CTRL_KIND: *value = c.kind; break;
        case ATTR_NUM_ITEMS: *value = double(c.items.size()); break;
        case ATTR_DFLT_VALUE: *value = c.dflt; break;
        case ATTR_CTRL_VAL: {
            double v = 0;
            int s = getNum(panel, control, &v);
            if (s < 0) return s;
            *value = v;
            break;
        }
        default: return int(UIEBadAttribute);
        }
        return 0;
    });
}

// Reads through the double overload and converts the result with AttributeInt.
int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
    if (!value) return UIEBadAttribute;
    double v = 0;
    int st = GetCtrlAttribute(panel, control, attribute, &v);
    if (st == 0) *value = AttributeInt(v);
    return st;
}

// The caller's buffer must hold the whole text plus its terminating zero.
int GetCtrlAttribute(int panel, int control, int attribute, char* value) {
    if (!value) return UIEBadAttribute;
    return withCtrl(panel, control, [=](Panel&, Control& c) {
        std::string s;
        switch (attribute) {
        case ATTR_LABEL_TEXT: s = c.label; break;
        case ATTR_ON_TEXT: s = c.onText; break;
        case ATTR_OFF_TEXT: s = c.offText; break;
        case ATTR_TOOLTIP_TEXT: s = c.tooltip; break;
        case ATTR_IMAGE_FILE: s = c.image; break;
        case ATTR_CALLBACK_NAME: s = c.cbName; break;
        case ATTR_XNAME:
            if (!c.graph) return int(UIEBadAttribute);
            s = c.graph->x.name;
            break;
        case ATTR_YNAME:
            if (!c.graph) return int(UIEBadAttribute);
            s = c.graph->y.name;
            break;
        case ATTR_CTRL_VAL: {
            int st = GetCtrlValString(panel, control, &s);
            if (st < 0) return st;
            break;
        }
        default: return int(UIEBadAttribute);
        }
        memcpy(value, s.c_str(), s.size() + 1);
        return 0;
    });
}

// The active control is recorded on its panel, and only a control that exists can be made active.
int SetActiveCtrl(int panel, int control) {
    return withCtrl(panel, control, [control](Panel& p, Control&) {
        p.activeCtrl = control;
        MarkPanelDirty(p);
        return 0;
    });
}

// Returns the panel's stored active control id, or UIEInvalidPanel for an unknown panel, both in
// the same int.
int GetActiveCtrl(int panel) {
    return WithPanel(panel, [](Panel& p) { return p.activeCtrl; });
}

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr callback, void* callbackData) {
    return withCtrl(panel, control, [=](Panel& p, Control& c) {
        // Whether a text takes clicks follows whether it has a callback.
        return changeCtrl(p, c, [=](Control& m) {
            // Clearing cbName means a later read of ATTR_CALLBACK_NAME gives empty text for a
            // callback installed by pointer.
            m.cb = callback;
            m.cbData = callbackData;
            m.cbName.clear();
            return 0;
        });
    });
}

// A list goes back to its first item, and a text box or string is emptied. Any other kind
// reapplies dflt through ApplyNumber, so numerics clamp it and a refused value leaves the control
// unchanged. The control is marked dirty in every case.
int DefaultCtrl(int panel, int control) {
    return withCtrl(panel, control, [](Panel& p, Control& c) {
        if (IsListKind(c.kind)) c.index = c.items.empty() ? -1 : 0;
        else if (c.kind == CTRL_TEXT_BOX || c.kind == CTRL_STRING) c.text.clear();
        else ApplyNumber(c, c.dflt);
        MarkDirty(p, &c);
        return 0;
    });
}

// Only kinds numbered from CTRL_COMMAND_BUTTON through CTRL_DECORATION are accepted. The new
// control is built through BuildControl from a minimal JSON holding only label and position, so
// every other field takes its default.
int NewCtrl(int panel, int kind, const char* label, int top, int left) {
    if (kind < CTRL_COMMAND_BUTTON || kind > CTRL_DECORATION) return UIEInvalidControlType;
    ControlDef d;
    d.kind = kind;
    QJsonObject j;
    j["label"] = QString::fromUtf8(label ? label : "");
    j["top"] = top;
    j["left"] = left;
    d.json = j;
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return UIEInvalidPanel;
    // New ids start at 1000 and take the first free one, so with 1000 and 1001 taken the control
    // gets 1002.
    int id = 1000;
    while (p->controls.count(id)) ++id;
    d.id = id;
    Control c;
    std::string error;
    int st = BuildControl(d, c, &error);
    if (st < 0) return st;
    p->controls.emplace(id, std::move(c));
    p->dirtyPanel = true;  // the window builds the new widget
    MarkDirty(*p, &p->controls[id]);
    return id;
}

int DiscardCtrl(int panel, int control) {
    return withCtrl(panel, control, [control](Panel& p, Control&) {
        p.controls.erase(control);
        MarkPanelDirty(p);
        return 0;
    });
}

int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width) {
    return withCtrl(panel, control, [=](Panel&, Control& c) {
        if (top) *top = c.top;
        if (left) *left = c.left;
        if (height) *height = c.height;
        if (width) *width = c.width;
        return 0;
    });
}

// Creates the bar through NewCtrl and returns NewCtrl's negative status unchanged. It then sets
// the orientation, a 100x16 (horizontal) or 16x100 (vertical) size, and the callback.
int ScrollBar_Create(int panel, int top, int left, int orientation, CtrlCallbackPtr callback, void* callbackData) {
    int id = NewCtrl(panel, CTRL_SCROLL_BAR, "", top, left);
    if (id < 0) return id;
    withCtrl(panel, id, [=](Panel& p, Control& c) {
        c.orientation = orientation;
        c.width = orientation == VAL_HORIZONTAL ? 100 : 16;
        c.height = orientation == VAL_HORIZONTAL ? 16 : 100;
        c.cb = callback;
        c.cbData = callbackData;
        MarkDirty(p, &c);
        return 0;
    });
    return id;
}

// ---- Lists and rings ----

static int withList(int panel, int control, const std::function<int(Panel&, Control&)>& fn) {
    return withCtrl(panel, control, [&](Panel& p, Control& c) {
        if (!IsListKind(c.kind)) return int(UIEInvalidControlType);
        return fn(p, c);
    });
}

// A value text is passed exactly for text-valued lists, and a mismatched call is refused. An index
// outside 0..n appends. The selection follows its item: an insert at or before it moves it up by
// one, so selected 2 of 4 items plus an insert at 1 gives 3. The first insert into an empty list
// selects 0.
static int insertItem(int panel, int control, int index, const char* label, double num, const char* str) {
    return withList(panel, control, [=](Panel& p, Control& c) mutable {
        if ((str != nullptr) != (c.valueType == 0)) return int(UIEInvalidControlType);
        int n = int(c.items.size());
        if (index < 0 || index > n) index = n;  // -1 appends
        ListItem it;
        it.label = label ? label : "";
        it.num = num;
        it.str = str ? str : "";
        c.items.insert(c.items.begin() + index, it);
        if (c.index < 0) c.index = 0;
        else if (index <= c.index && n > 0) c.index++;
        MarkDirty(p, &c);
        return 0;
    });
}

int InsertListItem(int panel, int control, int index, const char* label, int value) {
    return insertItem(panel, control, index, label, value, nullptr);
}
int InsertListItem(int panel, int control, int index, const char* label, double value) {
    return insertItem(panel, control, index, label, value, nullptr);
}
int InsertListItem(int panel, int control, int index, const char* label, const char* value) {
    // A null value becomes empty text, so the call still counts as a text-list insert.
    return insertItem(panel, control, index, label, 0, value ? value : "");
}

// Removes count items starting at index, or every item to the end when count is negative; a count
// past the end is cut short. A selection after the removed range moves down by the number removed.
// A selection inside the range moves to index, or to the last item when fewer remain. For example,
// 6 items selected at 5 with 2 deleted at 2 gives 3.
int DeleteListItem(int panel, int control, int index, int count) {
    return withList(panel, control, [=](Panel& p, Control& c) {
        int n = int(c.items.size());
        if (index < 0 || index >= n) return int(UIEValueOutOfRange);
        int k = count < 0 ? n - index : std::min(count, n - index);
        c.items.erase(c.items.begin() + index, c.items.begin() + index + k);
        if (c.index >= index + k) c.index -= k;
        else if (c.index >= index) c.index = std::min(index, int(c.items.size()) - 1);
        if (c.items.empty()) c.index = -1;
        MarkDirty(p, &c);
        return 0;
    });
}

// Empties the list and leaves it with no selection (-1).
int ClearListCtrl(int panel, int control) {
    return withList(panel, control, [](Panel& p, Control& c) {
        c.items.clear();
        c.index = -1;
        MarkDirty(p, &c);
        return 0;
    });
}

int GetNumListItems(int panel, int control, int* count) {
    return withList(panel, control, [=](Panel&, Control& c) {
        if (count) *count = int(c.items.size());
        return 0;
    });
}

// Reads -1 when the list has no selection.
int GetCtrlIndex(int panel, int control, int* index) {
    return withList(panel, control, [=](Panel&, Control& c) {
        if (index) *index = c.index;
        return 0;
    });
}

// Selects by position instead of by value. An index outside the items is refused and the current
// selection is kept.
int SetCtrlIndex(int panel, int control, int index) {
    return withList(panel, control, [=](Panel& p, Control& c) {
        if (index < 0 || index >= int(c.items.size())) return int(UIEValueOutOfRange);
        c.index = index;
        MarkDirty(p, &c);
        return 0;
    });
}

// Runs fn on one item after checking that index lies within the list.
static int withItem(int panel, int control, int index, const std::function<int(Panel&, Control&, ListItem&)>& fn) {
    return withList(panel, control, [&](Panel& p, Control& c) {
        if (index < 0 || index >= int(c.items.size())) return int(UIEValueOutOfRange);
        return fn(p, c, c.items[size_t(index)]);
    });
}

int GetLabelFromIndex(int panel, int control, int index, char* label) {
    return withItem(panel, control, index, [=](Panel&, Control&, ListItem& it) {
        if (label) memcpy(label, it.label.c_str(), it.label.size() + 1);
        return 0;
    });
}
// The item's number is truncated into the int, so 2.7 reads 2.
int GetValueFromIndex(int panel, int control, int index, int* value) {
    return withItem(panel, control, index, [=](Panel&, Control& c, ListItem& it) {
        if (c.valueType == 0) return int(UIEInvalidControlType);
        if (value) *value = int(it.num);
        return 0;
    });
}
int GetValueFromIndex(int panel, int control, int index, double* value) {
    return withItem(panel, control, index, [=](Panel&, Control& c, ListItem& it) {
        if (c.valueType == 0) return int(UIEInvalidControlType);
        if (value) *value = it.num;
        return 0;
    });
}
int GetValueFromIndex(int panel, int control, int index, char* value) {
    return withItem(panel, control, index, [=](Panel&, Control& c, ListItem& it) {
        if (c.valueType != 0) return int(UIEInvalidControlType);
        if (value) memcpy(value, it.str.c_str(), it.str.size() + 1);
        return 0;
    });
}
// Sets only the label and the number; the item's text and checked state are kept.
int ReplaceListItem(int panel, int control, int index, const char* label, int value) {
    return withItem(panel, control, index, [=](Panel& p, Control& c, ListItem& it) {
        it.label = label ? label : "";
        it.num = value;
        MarkDirty(p, &c);
        return 0;
    });
}
// Returns the first item whose number equals value exactly, or UIEValueNotInList when none does.
int GetIndexFromValue(int panel, int control, int* index, int value) {
    return withList(panel, control, [=](Panel&, Control& c) {
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i].num == value) {
                if (index) *index = int(i);
                return 0;
            }
        return int(UIEValueNotInList);
    });
}
int IsListItemChecked(int panel, int control, int index, int* checked) {
    return withItem(panel, control, index, [=](Panel&, Control&, ListItem& it) {
        if (checked) *checked = it.checked;
        return 0;
    });
}
int CheckListItem(int panel, int control, int index, int checked) {
    return withItem(panel, control, index, [=](Panel& p, Control& c, ListItem& it) {
        it.checked = checked != 0;
        MarkDirty(p, &c);
        return 0;
    });
}

// ---- Text boxes ----

static int withTextBox(int panel, int control, const std::function<int(Panel&, Control&)>& fn) {
    return withCtrl(panel, control, [&](Panel& p, Control& c) {
        if (c.kind != CTRL_TEXT_BOX) return int(UIEInvalidControlType);
        return fn(p, c);
    });
}

// Splits the text, after UiText, on '\n'. A trailing newline gives no extra empty line, so
// "a\nb\n" is 2 lines and "" is 0 lines.
static std::vector<std::string> splitLines(const std::string& t) {
    std::vector<std::string> out;
    QStringList l = UiText(t).split('\n');
    for (const auto& s : l) out.push_back(s.toStdString());
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// Every line gets its own trailing "\n", so splitting the joined text gives back the same lines.
static std::string joinLines(const std::vector<std::string>& l) {
    std::string t;
    for (const auto& s : l) t += s + "\n";
    return t;
}

// A line number out of range appends. The whole text is rebuilt from its lines, so each line ends
// in "\n" afterwards.
int InsertTextBoxLine(int panel, int control, int line, const char* text) {
    return withTextBox(panel, control, [=](Panel& p, Control& c) mutable {
        auto lines = splitLines(c.text);
        if (line < 0 || line > int(lines.size())) line = int(lines.size());
        lines.insert(lines.begin() + line, text ? text : "");
        c.text = joinLines(lines);
        MarkDirty(p, &c);
        return 0;
    });
}

// Replaces the whole text instead of appending, and applies no maxLength cut.
int ResetTextBox(int panel, int control, const char* text) {
    return withTextBox(panel, control, [=](Panel& p, Control& c) {
        c.text = text ? text : "";
        MarkDirty(p, &c);
        return 0;
    });
}

int GetNumTextBoxLines(int panel, int control, int* count) {
    return withTextBox(panel, control, [=](Panel&, Control& c) {
        if (count) *count = int(splitLines(c.text).size());
        return 0;
    });
}

// ---- Timers ----

namespace {
// The atomic lets any thread flip the flag. It is a flag and not a count, so two suspends are
// undone by a single resume.
std::atomic<int> timersSuspended{0};
}
int SuspendTimerCallbacks() {
    timersSuspended = 1;
    return 0;
}
int ResumeTimerCallbacks() {
    timersSuspended = 0;
    return 0;
}
namespace zrn::ui {
// Reports the flag set by SuspendTimerCallbacks and ResumeTimerCallbacks.
bool TimersSuspended() {
    return timersSuspended != 0;
}
}  // namespace zrn::ui
