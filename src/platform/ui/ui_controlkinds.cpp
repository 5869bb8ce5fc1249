// The kinds of control a panel holds, as their window shows them: for each, the widget it
// is made of with the user's actions that widget reports, and how the widget takes the
// control's state. One table names them all; a kind not in it has no widget.
#include "platform/ui/ui_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zrn::ui {

namespace {

// A picture ring that only shows a value (an indicator, as loaded) is its current picture,
// as a picture control is, rather than a greyed list.
bool ShowsOnlyItsPicture(const Control& c) {
    return c.kind == CTRL_PICTURE_RING && c.mode == VAL_INDICATOR;
}

QLabel* NewPictureLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    return l;
}

class LedWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool on = false;
    int onColor = VAL_GREEN, offColor = VAL_DK_GREEN;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(qcolor(on ? onColor : offColor));
        g.setPen(Qt::darkGray);
        int d = std::min(width(), height()) - 2;
        g.drawEllipse(QRectF(1, 1, d, d));
    }
};

// Fires the events of a user's change: value changed, then commit.
void userChanged(int panel, int control) {
    FireControlEvent(panel, control, EVENT_VAL_CHANGED, 0, 0);
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
}

// A user's change in a control's widget: the control's model takes it, under the mutex.
// `take` returns whether there was something to take; false (or a control since discarded)
// gives no event.
bool takeUsersChange(int panel, int control, const std::function<bool(Control&)>& take) {
    Lock l(ModelMutex());
    int st;
    Control* m = FindControl(panel, control, &st);
    return m && take(*m);
}

// The user chose an item of a ring or a list: the control takes it, then the events of a
// change. An index outside the items changes nothing.
void userChose(PanelWindow& win, int panel, int control, int index) {
    const bool taken = takeUsersChange(panel, control, [&](Control& m) {
        if (index < 0 || index >= int(m.items.size())) return false;
        m.index = index;
        win.noteShown(control, [index](Control& s) { s.index = index; });
        return true;
    });
    if (taken) userChanged(panel, control);
}

bool isIndicator(const Control& c) {
    return c.mode == VAL_INDICATOR;
}

// ---- Buttons ----

QWidget* makeCommandButton(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* b = new QPushButton(win.canvas());
    QObject::connect(b, &QPushButton::clicked, b, [h, id] { FireControlEvent(h, id, EVENT_COMMIT, 0, 0); });
    return b;
}

void syncCommandButton(PanelWindow&, Control& c, QWidget* w) {
    static_cast<QPushButton*>(w)->setText(UiResourceCaption(c.label));
}

QWidget* makeToggleButton(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* b = new QPushButton(win.canvas());
    b->setCheckable(true);
    // Toggled, not clicked: a click, the space bar and a screen reader's Toggle action
    // each change the state once and give one commit; the program's own setting is
    // made with the signals blocked.
    QObject::connect(b, &QPushButton::toggled, b, [h, id](bool on) {
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            m.num = on ? 1 : 0;
            MarkDirty(*FindPanel(h), &m);
            return true;
        });
        if (taken) userChanged(h, id);
    });
    return b;
}

void syncToggleButton(PanelWindow&, Control& c, QWidget* w) {
    auto* b = static_cast<QPushButton*>(w);
    b->setText(UiResourceCaption(c.label));
    b->setChecked(c.num != 0);
    b->setEnabled(!c.dimmed && !isIndicator(c));
}

void syncBinarySwitch(PanelWindow&, Control& c, QWidget* w) {
    auto* b = static_cast<QPushButton*>(w);
    b->setChecked(c.num != 0);
    b->setText(UiResourceCaption(c.num != 0 ? c.onText : c.offText));
    b->setEnabled(!c.dimmed && !isIndicator(c));
}

// ---- Values ----

// What a text typed into a number box reads as, whole: white space around it, an optional
// sign ("+", "-" or the minus sign), decimal digits of any script (0-9, the Arabic-Indic
// ٠-٩, the Persian ۰-۹, ...) and at most one decimal mark, a point, a comma or the
// Arabic decimal mark "٫". No mark is grouping: a space, an apostrophe or "٬" between the
// digits makes the text no number, as a letter or a second mark does ("2,000" is two, never
// two thousand). Decimals beyond those the box shows are refused unless they are zeros: a
// box never rounds what was typed ("12,345" in a box of two decimals is refused, "2,000" is
// two).
struct TypedNumber {
    enum Kind { Number, NotANumber, TooManyDecimals } kind = NotANumber;
    double value = 0;
};

TypedNumber ReadTypedNumber(const QString& typed, int decimals) {
    const QString t = typed.trimmed();
    QString plain;  // the number as the C library writes it
    qsizetype i = 0;
    int digits = 0, decimalsTyped = 0;
    bool markSeen = false, overLong = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-' || t[i] == QChar(0x2212))) {
        if (t[i] != u'+') plain += u'-';
        ++i;
    }
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            const int d = ch.digitValue();
            plain += QChar(u'0' + d);
            ++digits;
            if (markSeen && ++decimalsTyped > decimals && d != 0) overLong = true;
        } else if (!markSeen && (ch == u'.' || ch == u',' || ch == QChar(0x066B))) {
            plain += u'.';
            markSeen = true;
        } else {
            return {};
        }
    }
    if (digits == 0) return {};
    if (overLong) return {TypedNumber::TooManyDecimals, 0};
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok && !std::isinf(v)) return {};
    return {TypedNumber::Number, v};
}

// Shows the program's word for a refused text, once the event at hand is over (a message
// box is not opened from inside a key press or a change of focus). `number` stands for "%i"
// in the word.
void RefuseWithAWord(Refusal why, int number = 0) {
    QTimer::singleShot(0, qApp, [why, number] {
        QString title, message;
        if (!RefusalWord(why, &title, &message)) return;
        message.replace(QStringLiteral("%i"), QString::number(number));
        MessagePopup(title.toUtf8().constData(), message.toUtf8().constData());
    });
}

// A numeric as a person types into it. One writing in every language and under every
// system locale: the box shows its number with a decimal point, as the readouts and the
// instrument write numbers. What is typed or pasted stays as it stands while it is typed;
// when it is entered (Return, or the focus leaving) it is read whole (ReadTypedNumber):
// one number is taken, one beyond the range held to the nearer limit (never cut to the
// digits that would have fitted), and anything else is refused with a word, the box
// showing its value again and nothing entered. Escape abandons what is being typed: the
// box shows its value again, and moving on sends nothing. An arrow key or a wheel notch
// moves from the value the box holds to the next value it shows.
//
// A byte of a dotted address takes no number beyond a byte (refused with a word, never
// held to 255), and also the whole address typed or pasted into it ("192.168.1.10"): when
// it is entered, the four bytes of its row take their numbers, each as the user's change,
// this byte first; a text that is not an address is refused with a word and the byte
// keeps its value.
class NumericBox : public QDoubleSpinBox {
public:
    NumericBox(QWidget* parent, int panel, int control) : QDoubleSpinBox(parent), panel_(panel), control_(control) {
        QLocale plain = QLocale::c();
        plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        setLocale(plain);
    }

    // Puts back the value the box holds in place of a number being typed; false when
    // nothing is being typed (the text is the value's own).
    bool abandonTyping() {
        if (isReadOnly() || !typing()) return false;
        lineEdit()->setText(heldText());
        lineEdit()->selectAll();
        return true;
    }

    // Any text may stand while it is typed: it is judged whole when it is entered.
    QValidator::State validate(QString& text, int&) const override {
        const TypedNumber n = ReadTypedNumber(bare(text), decimals());
        const bool address = text.contains(u'.') && !addressRow().empty();
        return n.kind == TypedNumber::Number && !address && n.value >= minimum() && n.value <= maximum()
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }

    // A typed text is never mended into another number: it is entered whole or refused.
    void fixup(QString&) const override {}

    double valueFromText(const QString& text) const override {
        const TypedNumber n = ReadTypedNumber(bare(text), decimals());
        return n.kind == TypedNumber::Number ? std::clamp(n.value, minimum(), maximum()) : value();
    }

    QString textFromValue(double v) const override {
        QString t = QString::number(v, 'f', decimals());
        // A value that shows as zero shows without a sign.
        if (t.startsWith(u'-') && t.count(u'0') + t.count(u'.') == t.size() - 1) t.remove(0, 1);
        return t;
    }

    // The next value the box shows, `steps` steps from the value it holds (or from the
    // number being typed, entered with the step); a typed text that is refused is not
    // stepped from.
    void stepBy(int steps) override {
        double from = value();
        if (typing()) {
            if (typedAddress()) {
                enterTyped();
                return;
            }
            const std::optional<double> typed = typedValue();
            if (!typed) return;
            from = *typed;
        }
        const double unit = std::pow(10.0, -decimals());
        double to = shownValue(from + steps * singleStep());
        // A step smaller than the last decimal shown still moves the box.
        if (steps != 0 && to == shownValue(from)) to = shownValue(from + steps * unit);
        setValue(std::clamp(to, minimum(), maximum()));
        if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this, nullptr)) selectAll();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !isReadOnly()) enterTyped();
        QDoubleSpinBox::keyPressEvent(e);
    }

    void focusOutEvent(QFocusEvent* e) override {
        if (!isReadOnly()) enterTyped();
        QDoubleSpinBox::focusOutEvent(e);
    }

private:
    QString heldText() const { return prefix() + textFromValue(value()) + suffix(); }

    bool typing() const { return lineEdit()->text() != heldText(); }

    // The typed text without the box's prefix and suffix.
    QString bare(const QString& text) const {
        QString t = text;
        if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
        if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
        return t;
    }

    // A value as the box shows it, to its decimals.
    double shownValue(double v) const { return QString::number(v, 'f', decimals()).toDouble(); }

    // The byte controls of this control's address row, or none.
    std::vector<int> addressRow() const {
        Lock l(ModelMutex());
        const Panel* p = FindPanel(panel_);
        if (!p) return {};
        for (const auto& row : p->addressRows)
            if (std::find(row.begin(), row.end(), control_) != row.end()) return {row.begin(), row.end()};
        return {};
    }

    // A text with a dot typed into an address byte is read as a whole address.
    bool typedAddress() const { return lineEdit()->text().contains(u'.') && !addressRow().empty(); }

    // The number the typed text enters, held to the range; none when the text is refused,
    // and then the word is shown and the box shows its value again.
    std::optional<double> typedValue() {
        const TypedNumber n = ReadTypedNumber(bare(lineEdit()->text()), decimals());
        const bool byte = !addressRow().empty();
        std::optional<Refusal> why;
        if (n.kind == TypedNumber::NotANumber) why = Refusal::NotANumber;
        else if (n.kind == TypedNumber::TooManyDecimals)
            why = decimals() == 0 ? Refusal::WholeNumbersOnly : Refusal::TooManyDecimals;
        else if (byte && (n.value < minimum() || n.value > maximum())) why = Refusal::NotAnAddressByte;
        if (!why) return std::clamp(n.value, minimum(), maximum());
        lineEdit()->setText(heldText());
        RefuseWithAWord(*why, decimals());
        return std::nullopt;
    }

    // Enters what is typed: the box takes its number (the change then commits), or the row
    // its address; or the text is refused with a word.
    void enterTyped() {
        if (!typing()) return;
        if (typedAddress()) {
            enterAddress(addressRow());
            return;
        }
        if (const std::optional<double> v = typedValue()) setValue(*v);
    }

    // Four numbers from 0 to 255 separated by dots, or nothing.
    static bool readAddress(const QString& text, int bytes[4]) {
        const QStringList parts = text.trimmed().split(u'.');
        if (parts.size() != 4) return false;
        for (int k = 0; k < 4; ++k) {
            bool ok = false;
            const int v = parts[k].toInt(&ok);
            if (!ok || parts[k].isEmpty() || parts[k].size() > 3 || v < 0 || v > 255) return false;
            bytes[k] = v;
        }
        return true;
    }

    // The row takes the typed address: this byte first, then the others in their order,
    // each as the user's change.
    void enterAddress(const std::vector<int>& row) {
        int bytes[4] = {};
        if (!readAddress(bare(lineEdit()->text()), bytes)) {
            lineEdit()->setText(heldText());
            RefuseWithAWord(Refusal::NotAnAddress);
            return;
        }
        const int panel = panel_;
        const size_t own = size_t(std::find(row.begin(), row.end(), control_) - row.begin());
        setValue(bytes[own]);
        for (size_t k = 0; k < row.size(); ++k) {
            if (k == own) continue;
            const int id = row[k], v = bytes[k];
            const bool taken = takeUsersChange(panel, id, [&](Control& m) {
                if (m.num == v) return false;
                ApplyNumber(m, v);
                MarkDirty(*FindPanel(panel), &m);
                return true;
            });
            if (taken) userChanged(panel, id);
        }
    }

    int panel_, control_;
};

}  // namespace

bool AbandonTypedNumber(QObject* widget) {
    auto* box = dynamic_cast<NumericBox*>(widget);
    return box && box->abandonTyping();
}

namespace {

QWidget* makeNumeric(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* s = new NumericBox(win.canvas(), h, id);
    s->setKeyboardTracking(false);
    QObject::connect(s, &QDoubleSpinBox::valueChanged, s, [h, id](double v) {
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            ApplyNumber(m, v);
            MarkDirty(*FindPanel(h), &m);
            return true;
        });
        if (taken) userChanged(h, id);
    });
    return s;
}

// The box shows its widest number whole: where the arrows leave too little room for it,
// the box goes without them (the arrow keys and the wheel still step it), and where even
// that is too narrow, its font is made smaller until the number fits.
void fitNumberText(NumericBox* s, bool arrows, const QFont& font) {
    if (s->font() != font) s->setFont(font);
    const QString widest = [s] {
        const QString a = s->prefix() + s->textFromValue(s->minimum()) + s->suffix();
        const QString b = s->prefix() + s->textFromValue(s->maximum()) + s->suffix();
        return s->fontMetrics().horizontalAdvance(a) >= s->fontMetrics().horizontalAdvance(b) ? a : b;
    }();
    auto fits = [s, &widest] {
        QStyleOptionSpinBox opt;
        opt.initFrom(s);
        opt.frame = s->hasFrame();
        opt.buttonSymbols = s->buttonSymbols();
        opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
            opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QRect field = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
        // The line edit's own margins and its cursor.
        return s->fontMetrics().horizontalAdvance(widest) + 6 <= field.width();
    };
    s->setButtonSymbols(arrows ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    if (fits()) return;
    if (arrows) s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    QFont smaller = font;
    while (!fits() && smaller.pointSizeF() > 6.5) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
        s->setFont(smaller);
    }
}

void syncNumeric(PanelWindow&, Control& c, QWidget* w) {
    const bool indicator = isIndicator(c);
    auto* s = static_cast<NumericBox*>(w);
    s->setDecimals(c.valueType == VAL_INTEGER ? 0 : c.precision);
    s->setRange(c.min, c.max);
    s->setSingleStep(c.incr);
    s->setValue(c.num);
    s->setReadOnly(indicator);
    QFont font = s->parentWidget()->font();
    font.setBold(c.bold);
    if (c.pointSize > 0) font.setPointSize(c.pointSize);
    fitNumberText(s, !indicator, font);
}

QWidget* makeRing(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    if (ShowsOnlyItsPicture(c)) return NewPictureLabel(win.canvas());
    auto* cb = new QComboBox(win.canvas());
    ReadAsRing(cb);
    PanelWindow* owner = &win;  // the widget is the window's: it never outlives it
    QObject::connect(cb, &QComboBox::activated, cb, [owner, h, id](int index) { userChose(*owner, h, id, index); });
    // A screen reader picks an item by selecting it in the ring's list while the list is
    // closed: that is the user's choice too, committed once. (With the list open, the
    // selection follows the arrow keys and the choice comes with `activated`.)
    auto picked = [cb, owner, h, id](const QModelIndex& item) {
        if (cb->signalsBlocked() || cb->view()->isVisible()) return;
        const int row = item.row();
        if (row < 0 || row == cb->currentIndex()) return;
        cb->setCurrentIndex(row);
        userChose(*owner, h, id, row);
    };
    QItemSelectionModel* selection = cb->view()->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::currentChanged, cb,
                     [picked](const QModelIndex& current) { picked(current); });
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, cb, [picked](const QItemSelection& selected) {
        if (!selected.indexes().isEmpty()) picked(selected.indexes().first());
    });
    return cb;
}

void syncRing(PanelWindow&, Control& c, QWidget* w) {
    if (auto* picture = qobject_cast<QLabel*>(w)) {
        const bool shown = c.index >= 0 && c.index < int(c.items.size());
        picture->setPixmap(shown ? CachedPixmap(resolveImage(c.items[size_t(c.index)].label)) : QPixmap());
        return;
    }
    auto* cb = static_cast<QComboBox*>(w);
    // The items are set again only when they differ from those shown.
    bool same = cb->count() == int(c.items.size());
    for (int i = 0; same && i < cb->count(); ++i) {
        const ListItem& it = c.items[size_t(i)];
        same = c.kind == CTRL_PICTURE_RING ? cb->itemData(i, Qt::UserRole + 1).toString() == UiText(it.label)
                                           : cb->itemText(i) == UiText(it.label);
    }
    if (!same) {
        cb->clear();
        for (const auto& it : c.items) {
            if (c.kind == CTRL_PICTURE_RING) {
                cb->addItem(CachedIcon(resolveImage(it.label)), QString());
                cb->setItemData(cb->count() - 1, UiText(it.label), Qt::UserRole + 1);
            } else {
                cb->addItem(UiText(it.label));
            }
        }
    }
    cb->setCurrentIndex(c.index);
    cb->setEnabled(!c.dimmed && !isIndicator(c));
}

QWidget* makeListBox(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* lw = new QListWidget(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(lw, &QListWidget::currentRowChanged, lw,
                     [owner, h, id](int row) { userChose(*owner, h, id, row); });
    return lw;
}

void syncListBox(PanelWindow&, Control& c, QWidget* w) {
    auto* lw = static_cast<QListWidget*>(w);
    lw->clear();
    for (const auto& it : c.items) {
        auto* li = new QListWidgetItem(UiText(it.label), lw);
        if (it.checked) li->setCheckState(Qt::Checked);
    }
    lw->setCurrentRow(c.index);
}

// A knob: its steps are its items, from the first (turned fully left) to the last. A click
// changes nothing. While a drag turns it the control follows with value-changed events; the
// step it is let go on, each notch of the wheel, each arrow key and a screen reader's new
// value or action commit once.
QWidget* makeKnob(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    QDial* d = NewKnobDial(win.canvas(), h, id);
    PanelWindow* owner = &win;
    QObject::connect(d, &QDial::sliderMoved, d, [owner, h, id](int index) {
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            if (index < 0 || index >= int(m.items.size()) || index == m.index) return false;
            m.index = index;
            owner->noteShown(id, [index](Control& s) { s.index = index; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_VAL_CHANGED, 0, 0);
    });
    QObject::connect(d, &QDial::valueChanged, d, [owner, h, id](int index) { userChose(*owner, h, id, index); });
    return d;
}

void syncKnob(PanelWindow&, Control& c, QWidget* w) {
    auto* d = static_cast<QDial*>(w);
    const int count = int(c.items.size());
    d->setRange(0, std::max(0, count - 1));
    d->setValue(std::max(0, c.index));
    d->setEnabled(!c.dimmed && !isIndicator(c) && count > 0);
}

// ---- Texts ----

QWidget* makeString(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* le = new QLineEdit(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(le, &QLineEdit::editingFinished, le, [owner, h, id, le] {
        const std::string t = le->text().toStdString();
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            if (m.text == t) return false;
            ApplyText(m, t);
            owner->noteShown(id, [&m](Control& s) { s.text = m.text; });
            return true;
        });
        if (taken) userChanged(h, id);
    });
    return le;
}

void syncString(PanelWindow&, Control& c, QWidget* w) {
    auto* le = static_cast<QLineEdit*>(w);
    QString t = QString::fromStdString(c.text);
    if (le->text() != t) le->setText(t);
    le->setReadOnly(isIndicator(c));
    if (c.maxLength > 0) le->setMaxLength(c.maxLength);
}

QWidget* makeTextBox(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* te = new QPlainTextEdit(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(te, &QPlainTextEdit::textChanged, te, [owner, h, id, te] {
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            m.text = te->toPlainText().toStdString();
            owner->noteShown(id, [&m](Control& s) { s.text = m.text; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_VAL_CHANGED, 0, 0);
    });
    return te;
}

void syncTextBox(PanelWindow&, Control& c, QWidget* w) {
    auto* te = static_cast<QPlainTextEdit*>(w);
    QString t = UiText(c.text);
    if (te->toPlainText() != t) te->setPlainText(t);
    te->setReadOnly(isIndicator(c));
}

QWidget* makeTextMsg(PanelWindow& win, Control&) {
    auto* l = new QLabel(win.canvas());
    l->setTextFormat(Qt::PlainText);
    return l;
}

void syncTextMsg(PanelWindow&, Control& c, QWidget* w) {
    // A text without a callback lets its clicks through (a text over a graph leaves them to
    // the graph); a text with a callback takes them, as the About window's texts and links do.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, c.cb == nullptr);
    auto* l = static_cast<QLabel*>(w);
    // A text given the height of two lines or more wraps at its words.
    l->setWordWrap(c.height >= 2 * l->fontMetrics().lineSpacing());
    l->setText(UiResourceText(c.text));
}

// ---- Indicators and pictures ----

QWidget* makeLed(PanelWindow& win, Control&) {
    return new LedWidget(win.canvas());
}

void syncLed(PanelWindow&, Control& c, QWidget* w) {
    auto* led = static_cast<LedWidget*>(w);
    led->on = c.num != 0;
    led->onColor = c.onColor;
    led->offColor = c.offColor;
    led->update();
}

QWidget* makeSlide(PanelWindow& win, Control&) {
    auto* pb = new QProgressBar(win.canvas());
    pb->setRange(0, 1000);
    pb->setTextVisible(false);
    return pb;
}

void syncSlide(PanelWindow&, Control& c, QWidget* w) {
    double span = c.max - c.min;
    static_cast<QProgressBar*>(w)->setValue(span > 0 ? int((c.num - c.min) / span * 1000) : 0);
}

QWidget* makePicture(PanelWindow& win, Control&) {
    return NewPictureLabel(win.canvas());
}

void syncPicture(PanelWindow&, Control& c, QWidget* w) {
    static_cast<QLabel*>(w)->setPixmap(CachedPixmap(resolveImage(c.image)));
}

QWidget* makeDecoration(PanelWindow& win, Control&) {
    auto* f = new QFrame(win.canvas());
    f->setFrameShape(QFrame::Box);
    // A frame is drawn behind the controls it surrounds and takes none of their clicks.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

void syncDecoration(PanelWindow&, Control& c, QWidget* w) {
    auto* f = static_cast<QFrame*>(w);
    QPalette pal = f->palette();
    pal.setColor(QPalette::WindowText, qcolor(c.frameColor));
    f->setPalette(pal);
}

// ---- Graphs, markers, scroll bars ----

QWidget* makeGraph(PanelWindow& win, Control& c) {
    // A graph is the backdrop of the texts and markers laid over it,
    // whatever their numbers: it goes to the bottom of the stack.
    QWidget* w = NewGraphWidget(win.canvas(), win.handle(), c.id, c.graph);
    w->lower();
    return w;
}

QWidget* makeMarker(PanelWindow& win, Control& c) {
    return NewMarkerWidget(win.canvas(), win.handle(), c.id);
}

// Graphs and markers paint their model themselves: a change only asks for a repaint.
void syncRepaint(PanelWindow&, Control&, QWidget* w) {
    w->update();
}

QWidget* makeScrollBar(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* sb = new QScrollBar(c.orientation == VAL_HORIZONTAL ? Qt::Horizontal : Qt::Vertical, win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(sb, &QScrollBar::valueChanged, sb, [owner, h, id](int v) {
        const bool taken = takeUsersChange(h, id, [&](Control& m) {
            m.num = v;
            owner->noteShown(id, [v](Control& s) { s.num = v; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_SCROLL_BAR_MOVED, v, 0);
    });
    return sb;
}

void syncScrollBar(PanelWindow&, Control& c, QWidget* w) {
    auto* sb = static_cast<QScrollBar*>(w);
    sb->setRange(int(c.min), int(c.max));
    sb->setPageStep(std::max(1, int(c.page)));
    sb->setValue(int(c.num));
}

// ---- Timers ----

QWidget* makeTimer(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* t = new QTimer(&win);
    QObject::connect(t, &QTimer::timeout, t, [h, id] {
        if (TimersSuspended() || CallbacksHeld()) return;
        FireControlEvent(h, id, EVENT_TIMER_TICK, 0, 0);
    });
    win.addTimer(id, t);
    return nullptr;
}

void syncTimer(PanelWindow& win, Control& c, QWidget*) {
    QTimer* t = win.timerOf(c.id);
    if (!t) return;
    int ms = int(std::lround(c.interval * 1000));
    if (t->interval() != ms) t->setInterval(std::max(1, ms));
    bool run = c.enabled && c.interval > 0;
    if (run && !t->isActive()) t->start();
    if (!run && t->isActive()) t->stop();
}

ControlKind kind(QWidget* (*make)(PanelWindow&, Control&), void (*sync)(PanelWindow&, Control&, QWidget*)) {
    ControlKind k;
    k.make = make;
    k.sync = sync;
    return k;
}

ControlKind labelled(ControlKind k) {
    k.labelled = true;
    return k;
}

ControlKind tier(ControlKind k, int t) {
    k.tier = t;
    return k;
}

ControlKind paintsItself(ControlKind k) {
    k.paintsItself = true;
    return k;
}

ControlKind widgetless(ControlKind k) {
    k.widgetless = true;
    return k;
}

const std::map<int, ControlKind>& Kinds() {
    static const std::map<int, ControlKind> kinds = {
        {CTRL_COMMAND_BUTTON, kind(makeCommandButton, syncCommandButton)},
        {CTRL_TOGGLE_BUTTON, kind(makeToggleButton, syncToggleButton)},
        {CTRL_BINARY_SWITCH, labelled(kind(makeToggleButton, syncBinarySwitch))},
        {CTRL_NUMERIC, labelled(kind(makeNumeric, syncNumeric))},
        {CTRL_RING, labelled(kind(makeRing, syncRing))},
        {CTRL_PICTURE_RING, labelled(kind(makeRing, syncRing))},
        {CTRL_LIST_BOX, labelled(kind(makeListBox, syncListBox))},
        {CTRL_RING_KNOB, labelled(kind(makeKnob, syncKnob))},
        {CTRL_STRING, labelled(kind(makeString, syncString))},
        {CTRL_TEXT_BOX, labelled(kind(makeTextBox, syncTextBox))},
        {CTRL_TEXT_MSG, kind(makeTextMsg, syncTextMsg)},
        {CTRL_LED, labelled(kind(makeLed, syncLed))},
        {CTRL_SLIDE, labelled(kind(makeSlide, syncSlide))},
        {CTRL_PICTURE, tier(kind(makePicture, syncPicture), 1)},
        {CTRL_GRAPH, paintsItself(tier(kind(makeGraph, syncRepaint), 2))},
        {CTRL_MARKER, paintsItself(kind(makeMarker, syncRepaint))},
        {CTRL_SCROLL_BAR, kind(makeScrollBar, syncScrollBar)},
        {CTRL_DECORATION, tier(kind(makeDecoration, syncDecoration), 0)},
        {CTRL_TIMER, widgetless(kind(makeTimer, syncTimer))},
    };
    return kinds;
}

}  // namespace

const ControlKind* FindControlKind(int k) {
    auto it = Kinds().find(k);
    return it == Kinds().end() ? nullptr : &it->second;
}

}  // namespace zrn::ui
