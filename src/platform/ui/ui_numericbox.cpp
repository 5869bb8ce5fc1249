// The numeric box: what a person types or pastes into it is read whole when it is entered,
// by one reader (the box's own, and each byte of an address pasted into a byte of its row),
// and the box shows its number with a point, whole.
#include "platform/ui/ui_window.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zrn::ui {

namespace {

// The mark the system writes between thousands where a person also writes it as a decimal
// mark: "," on an English or Japanese system, "." on a Turkish, Spanish, German or Italian
// one. None where the system groups with a space, an apostrophe or "٬" (never read as a mark).
QChar ThousandsMark() {
    const QString g = QLocale::system().groupSeparator();
    return g == QStringLiteral(",") || g == QStringLiteral(".") ? g[0] : QChar();
}

// A full-width sign or mark, as an East Asian input method types it, read as its plain form
// ("．" and "。" a point, "，" a comma, "－" and "＋" the signs). Full-width digits are digits.
QChar PlainForm(QChar ch) {
    switch (ch.unicode()) {
    case 0xFF0B: return u'+';
    case 0xFF0D: return u'-';
    case 0xFF0E:
    case 0x3002:
    case 0xFF61: return u'.';
    case 0xFF0C: return u',';
    default: return ch;
    }
}

QString PlainForms(const QString& text) {
    QString t = text;
    for (QChar& ch : t) ch = PlainForm(ch);
    return t;
}

bool IsDecimalMark(QChar ch) {
    return ch == u'.' || ch == u',' || ch == QChar(0x066B);
}

// What a text typed into a number box reads as, whole: white space around it, an optional
// sign ("+", "-" or the minus sign), decimal digits of any script (0-9, the Arabic-Indic
// ٠-٩, the Persian ۰-۹, the full-width ０-９, ...) and at most one decimal mark, a point, a
// comma or the Arabic decimal mark "٫". No mark is grouping: a space, an apostrophe or "٬"
// between the digits makes the text no number, as a letter or a second mark does. Where the
// system writes "," or "." between thousands, that mark followed by exactly three digits is
// a thousands number to the person ("1,000" on an English system, "1.000" on a Turkish
// one): it is refused, never read as a decimal number. Decimals beyond those the box shows
// are refused unless they are zeros: a box never rounds what was typed. A byte of an address
// takes digits only: no sign and no mark.
struct TypedNumber {
    enum Kind { Number, NotANumber, TooManyDecimals, Thousands, NotAByte } kind = NotANumber;
    double value = 0;
};

struct Writing {
    int decimals = 0;
    bool byte = false;  // a byte of a dotted address
};

TypedNumber ReadTypedNumber(const QString& typed, Writing writing) {
    const QString t = PlainForms(typed).trimmed();
    const TypedNumber refused{writing.byte ? TypedNumber::NotAByte : TypedNumber::NotANumber, 0};
    QString plain;  // the number as the C library writes it
    qsizetype i = 0;
    if (!writing.byte && i < t.size() && (t[i] == u'+' || t[i] == u'-' || t[i] == QChar(0x2212))) {
        if (t[i] != u'+') plain += u'-';
        ++i;
    }
    int marks = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k].isDigit()) continue;
        if (!writing.byte && IsDecimalMark(t[k])) {
            ++marks;
            continue;
        }
        return refused;
    }
    if (const QChar g = ThousandsMark(); !g.isNull()) {
        for (qsizetype k = i; k < t.size(); ++k) {
            if (t[k] != g) continue;
            qsizetype end = k + 1;
            while (end < t.size() && t[end].isDigit()) ++end;
            if (end - k - 1 == 3) return {TypedNumber::Thousands, 0};
        }
    }
    if (marks > 1) return refused;
    int digits = 0, decimalsTyped = 0;
    bool markSeen = false, overLong = false;
    for (; i < t.size(); ++i) {
        if (IsDecimalMark(t[i])) {
            plain += u'.';
            markSeen = true;
            continue;
        }
        const int d = t[i].digitValue();
        plain += QChar(u'0' + d);
        ++digits;
        if (markSeen && ++decimalsTyped > writing.decimals && d != 0) overLong = true;
    }
    if (digits == 0) return refused;
    if (overLong) return {TypedNumber::TooManyDecimals, 0};
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok && !std::isinf(v)) return refused;
    return {TypedNumber::Number, v};
}

// A text typed into a byte of an address that is meant as a whole address: one with a point
// (of any width), or with more than one mark ("192,168,1,10").
bool MeantAsAnAddress(const QString& text) {
    const QString t = PlainForms(text);
    return t.contains(u'.') || std::count_if(t.begin(), t.end(), IsDecimalMark) > 1;
}

// Four bytes separated by points, each read as a byte box reads it; false for anything else.
bool ReadAddress(const QString& text, int bytes[4]) {
    const QStringList parts = PlainForms(text).trimmed().split(u'.');
    if (parts.size() != 4) return false;
    for (int k = 0; k < 4; ++k) {
        const TypedNumber n = ReadTypedNumber(parts[k], Writing{0, true});
        if (n.kind != TypedNumber::Number || n.value < 0 || n.value > 255) return false;
        bytes[k] = int(n.value);
    }
    return true;
}

// Shows the program's word for a refused text, once the event at hand is over (a message
// box is not opened from inside a key press or a change of focus), then gives the focus back
// to the refused box, so that the person writes the number again where it was refused (and a
// key meant for the box never acts on the control the focus had moved on to). In the word,
// "%i" stands for `number`, "%t" for a thousand as the system writes it and "%d" for a
// decimal number written with the other mark.
void RefuseWithAWord(QWidget* box, Refusal why, int number = 0) {
    QPointer<QWidget> refused(box);
    QTimer::singleShot(0, qApp, [refused, why, number] {
        QString title, message;
        if (RefusalWord(why, &title, &message)) {
            const QChar g = ThousandsMark();
            message.replace(QStringLiteral("%i"), QString::number(number));
            message.replace(QStringLiteral("%t"), g.isNull() ? QString() : QStringLiteral("1") + g + QStringLiteral("000"));
            message.replace(QStringLiteral("%d"), QStringLiteral("1") + (g == u'.' ? u',' : u'.') + QStringLiteral("5"));
            MessagePopup(title.toUtf8().constData(), message.toUtf8().constData());
        }
        if (refused && refused->isVisible() && refused->isEnabled()) {
            refused->setFocus(Qt::OtherFocusReason);
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(refused.data())) spin->selectAll();
        }
    });
}

// A numeric as a person types into it. One writing in every language and under every
// system locale: the box shows its number with a decimal point, as the readouts and the
// instrument write numbers. What is typed or pasted stays as it stands while it is typed;
// when it is entered (Return, or the focus leaving) it is read whole (ReadTypedNumber):
// one number is taken, one beyond the range held to the nearer limit (never cut to the
// digits that would have fitted), and anything else is refused with a word, the box
// showing its value again, nothing entered and the focus back in the box. Escape abandons
// what is being typed: the box shows its value again, and moving on sends nothing. An arrow
// key or a wheel notch moves from the value the box holds to the next value it shows.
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
        const TypedNumber n = ReadTypedNumber(bare(text), writing());
        const bool address = writing().byte && MeantAsAnAddress(text);
        return n.kind == TypedNumber::Number && !address && n.value >= minimum() && n.value <= maximum()
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }

    // A typed text is never mended into another number: it is entered whole or refused.
    void fixup(QString&) const override {}

    double valueFromText(const QString& text) const override {
        const TypedNumber n = ReadTypedNumber(bare(text), writing());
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

    Writing writing() const { return Writing{decimals(), !addressRow().empty()}; }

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

    bool typedAddress() const { return writing().byte && MeantAsAnAddress(bare(lineEdit()->text())); }

    // Shows the value again in place of the refused text, and the word.
    void refuse(Refusal why) {
        lineEdit()->setText(heldText());
        RefuseWithAWord(this, why, decimals());
    }

    // The number the typed text enters, held to the range; none when the text is refused,
    // and then the word is shown and the box shows its value again.
    std::optional<double> typedValue() {
        const Writing w = writing();
        const TypedNumber n = ReadTypedNumber(bare(lineEdit()->text()), w);
        std::optional<Refusal> why;
        switch (n.kind) {
        case TypedNumber::Number:
            if (w.byte && (n.value < minimum() || n.value > maximum())) why = Refusal::NotAnAddressByte;
            break;
        case TypedNumber::NotANumber: why = Refusal::NotANumber; break;
        case TypedNumber::TooManyDecimals:
            why = decimals() == 0 ? Refusal::WholeNumbersOnly : Refusal::TooManyDecimals;
            break;
        case TypedNumber::Thousands: why = Refusal::Thousands; break;
        case TypedNumber::NotAByte: why = Refusal::NotAnAddressByte; break;
        }
        if (!why) return std::clamp(n.value, minimum(), maximum());
        refuse(*why);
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

    // The row takes the typed address: this byte first, then the others in their order,
    // each as the user's change.
    void enterAddress(const std::vector<int>& row) {
        int bytes[4] = {};
        if (!ReadAddress(bare(lineEdit()->text()), bytes)) {
            refuse(Refusal::NotAnAddress);
            return;
        }
        const int panel = panel_;
        const size_t own = size_t(std::find(row.begin(), row.end(), control_) - row.begin());
        setValue(bytes[own]);
        for (size_t k = 0; k < row.size(); ++k) {
            if (k == own) continue;
            const int id = row[k], v = bytes[k];
            const bool taken = TakeUsersChange(panel, id, [&](Control& m) {
                if (m.num == v) return false;
                ApplyNumber(m, v);
                MarkDirty(*FindPanel(panel), &m);
                return true;
            });
            if (taken) UserChanged(panel, id);
        }
    }

    int panel_, control_;
};

// The box shows its widest number whole: where the arrows leave too little room for it,
// the box goes without them (the arrow keys and the wheel still step it), and where even
// that is too narrow, its font is made smaller until the number fits.
void FitNumberText(NumericBox* s, bool arrows, const QFont& font) {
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

}  // namespace

bool AbandonTypedNumber(QObject* widget) {
    auto* box = dynamic_cast<NumericBox*>(widget);
    return box && box->abandonTyping();
}

QWidget* MakeNumericBox(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* s = new NumericBox(win.canvas(), h, id);
    s->setKeyboardTracking(false);
    QObject::connect(s, &QDoubleSpinBox::valueChanged, s, [h, id](double v) {
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            ApplyNumber(m, v);
            MarkDirty(*FindPanel(h), &m);
            return true;
        });
        if (taken) UserChanged(h, id);
    });
    return s;
}

void SyncNumericBox(PanelWindow&, Control& c, QWidget* w) {
    const bool indicator = c.mode == VAL_INDICATOR;
    auto* s = static_cast<NumericBox*>(w);
    s->setDecimals(c.valueType == VAL_INTEGER ? 0 : c.precision);
    s->setRange(c.min, c.max);
    s->setSingleStep(c.incr);
    s->setValue(c.num);
    s->setReadOnly(indicator);
    QFont font = s->parentWidget()->font();
    font.setBold(c.bold);
    if (c.pointSize > 0) font.setPointSize(c.pointSize);
    FitNumberText(s, !indicator, font);
}

}  // namespace zrn::ui
