// What a user sees of a panel's layout, read from its real widgets: controls that overlap,
// captions wider than their room, controls outside the panel, a title wider than the window.
#pragma once
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

namespace layouttest {

// Room the window manager's title bar takes beside the title: icon and three buttons.
constexpr int kTitleBarButtons = 110;

inline std::string Name(int control) {
    return control ? "control " + std::to_string(control) : std::string("panel");
}

inline int TextWidth(const QWidget* w, const QString& text) {
    const QFontMetrics fm(w->font());
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

inline QString Plain(QString caption) {
    caption.replace("&&", "\x01");
    caption.remove('&');
    caption.replace("\x01", "&");
    return caption;
}

// Two texts closer than this read as one.
constexpr int kTextGap = 4;

// Where a label's text is drawn inside the label: its width and height as the label lays it
// out (wrapped at the label's width when it wraps), placed by the label's alignment.
inline QRect InkOf(const QLabel* l, const QRect& r) {
    const QFontMetrics fm(l->font());
    const QString text = l->text();
    int width = 0, height = 0;
    if (l->wordWrap()) {
        width = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text).width();
        height = l->heightForWidth(r.width());
    } else {
        width = TextWidth(l, text);
        height = int(text.split('\n').size()) * fm.lineSpacing();
    }
    width = std::min(width, r.width());
    height = std::min(height, r.height());
    const Qt::Alignment a = l->alignment();
    int left = r.left();
    if (a & Qt::AlignRight) left = r.right() + 1 - width;
    else if (a & Qt::AlignHCenter) left = r.left() + (r.width() - width) / 2;
    int top = r.top() + (r.height() - height) / 2;
    if (a & Qt::AlignTop) top = r.top();
    else if (a & Qt::AlignBottom) top = r.bottom() + 1 - height;
    return QRect(left, top, width, height);
}

// The width a list (ring) has for the text of its chosen item.
inline int ListTextRoom(const QComboBox* cb) {
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    opt.rect = cb->rect();
    opt.frame = true;
    return cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb).width();
}

// The faults of one shown panel, each as a line of text; empty when the layout is sound.
// followers: texts that move with a trace or the trigger point (a channel's marker label, the
// trigger mark); they pass over the other texts as the signal moves, so they are checked
// against the panel's edges only.
inline std::vector<std::string> LayoutFaults(int panel, const std::string& where, const std::set<int>& followers = {}) {
    std::vector<std::string> faults;
    auto* window = qobject_cast<QMainWindow*>(uitest::ControlWidget(panel, 0));
    if (!window) return {where + ": no window"};
    QWidget* canvas = window->centralWidget();
    const QRect area = canvas->rect();
    struct Piece {
        int control;
        bool label;
        QRect rect;
    };
    std::vector<Piece> pieces, inks;
    for (QObject* o : canvas->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isVisibleTo(canvas)) continue;
        const int control = w->property("zrnControl").toInt();
        const int labelOf = w->property("zrnLabelOf").toInt();
        if (!control && !labelOf) continue;
        const int id = control ? control : labelOf;
        int kind = 0;
        GetCtrlAttribute(panel, id, ATTR_CTRL_KIND, &kind);
        // Frames, graphs, pictures and a graph's markers lie under the controls they hold.
        if (kind == CTRL_DECORATION || kind == CTRL_GRAPH || kind == CTRL_PICTURE || kind == CTRL_MARKER) continue;
        const std::string name = where + ": " + Name(id) + (labelOf ? " (its label)" : "");
        const QRect r = w->geometry();
        if (!r.intersects(area)) continue;  // beyond the window's edge, out of sight (the spectrum controls)
        if (!area.contains(r)) faults.push_back(name + " is cut by the panel's edge");
        pieces.push_back({id, labelOf != 0, r});
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull() && !l->text().isEmpty())
            inks.push_back({id, labelOf != 0, InkOf(l, r)});
        // Captions wider or taller than their room.
        const QFontMetrics fm(w->font());
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QString text = Plain(b->text());
            if (TextWidth(w, text) + 8 > r.width() || fm.height() + 2 > r.height())
                faults.push_back(name + ": caption \"" + text.toStdString() + "\" wider than its button");
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !labelOf && l->pixmap().isNull()) {
            const QString text = l->text();
            const int lines = int(text.split('\n').size());
            bool fits = true;
            if (l->wordWrap()) {
                // The height the label itself needs at its width, as it wraps the text.
                const int need = l->heightForWidth(r.width());
                for (const QString& word : text.split(QRegularExpression("\\s+")))
                    if (fm.horizontalAdvance(word) > r.width()) fits = false;
                if (need > r.height()) fits = false;
            } else {
                fits = TextWidth(w, text) <= r.width() && lines * fm.lineSpacing() <= r.height() + 3;
            }
            if (!text.isEmpty() && !fits)
                faults.push_back(name + ": text \"" + text.toStdString() + "\" does not fit in " +
                                 std::to_string(r.width()) + " x " + std::to_string(r.height()) + " (one line " +
                                 std::to_string(TextWidth(w, text)) + " x " + std::to_string(fm.lineSpacing()) + ")");
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            const int room = ListTextRoom(cb);
            for (int i = 0; i < cb->count(); ++i)
                if (!cb->itemText(i).isEmpty() && TextWidth(w, cb->itemText(i)) > room)
                    faults.push_back(name + ": item \"" + cb->itemText(i).toStdString() + "\" wider than its list");
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& a = pieces[i];
            const Piece& b = pieces[j];
            if (a.control == b.control || !a.rect.intersects(b.rect)) continue;
            if (followers.count(a.control) || followers.count(b.control)) continue;
            faults.push_back(where + ": " + Name(a.control) + (a.label ? " (its label)" : "") + " overlaps " +
                             Name(b.control) + (b.label ? " (its label)" : ""));
        }
    // Texts that touch read as one ("...enHorizontal").
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
            const Piece& a = inks[i];
            const Piece& b = inks[j];
            if (a.control == b.control || followers.count(a.control) || followers.count(b.control)) continue;
            if (!a.rect.adjusted(-kTextGap, 0, kTextGap, 0).intersects(b.rect)) continue;
            faults.push_back(where + ": the text of " + Name(a.control) + (a.label ? " (its label)" : "") +
                             " runs into the text of " + Name(b.control) + (b.label ? " (its label)" : ""));
        }
    // The title, in the title bar's bold face, with the window manager's buttons beside it.
    int parent = 0;
    GetPanelAttribute(panel, ATTR_PANEL_PARENT, &parent);
    if (parent == 0) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QString title = window->windowTitle();
        if (QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons > window->width())
            faults.push_back(where + ": title \"" + title.toStdString() + "\" wider than the window (" +
                             std::to_string(QFontMetrics(bold).horizontalAdvance(title)) + " + " +
                             std::to_string(kTitleBarButtons) + " > " + std::to_string(window->width()) + ")");
    }
    return faults;
}

}  // namespace layouttest
