// A number as a person writes it into a box, whatever the system's locale (the test
// programs run again under an Italian, a German, a French, a Swiss German and an Arabic
// system, see tests/CMakeLists.txt): a point and a comma are both the decimal mark, neither
// is ever digit grouping; what is typed or pasted is read whole when it is entered, one
// number or refused with a word; the box shows its number with a point, whole; a step lands
// on a value the box shows; Escape abandons what is being typed and a second Escape is the
// window's again.
#include "ui_fixture.h"
#include "support/system_locale.h"
#include "support/tab_order.h"
#include "platform/ui/desktop.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iomanip>
#include <locale.h>
#include <optional>
#include <random>
#include <string>

namespace {

int Count(const std::vector<Received>& r, int control, int event) {
    int n = 0;
    for (const Received& e : r) n += e.control == control && e.event == event;
    return n;
}

QWidget* Focus(int panel, int control) {
    return tabtest::FocusAsAfterAClick(panel, control);
}

QLineEdit* EditOf(QWidget* w) {
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

// The system locale the program runs under is there, and the toolkit reads it: an Italian,
// German or French system writes a decimal comma, a Swiss German one a point, an Egyptian
// Arabic one the Arabic decimal mark.
void ExpectSystemLocaleInUse() {
    ExpectSystemLocaleInstalled();
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) return;
    const std::string name = asked;
    const struct {
        const char* prefix;
        const char* mark;
    } writings[] = {{"it_", ","}, {"de_DE", ","}, {"fr_", ","}, {"de_CH", "."}, {"ar_EG", "\u066b"}};
    for (const auto& w : writings) {
        if (name.rfind(w.prefix, 0) == 0) {
            EXPECT_EQ(QLocale::system().decimalPoint().toStdString(), w.mark) << asked;
        }
    }
}

class UiDecimal : public UiTest {
protected:
    int loadDecimal() {
        const int p = LoadPanel(0, dataFile("decimal.uir").c_str(), 1);
        EXPECT_GT(p, 0);
        return p;
    }
};

}  // namespace

TEST_F(UiDecimal, APointAndACommaAreTheDecimalMarkNeverGrouping) {
    ExpectSystemLocaleInUse();
    const int p = loadDecimal();
    DisplayPanel(p);
    uitest::ProcessEvents();
    struct Case {
        int control;
        const char* typed;
        double committed;
        const char* shown;
    };
    const Case cases[] = {
        {2, "0.5", 0.5, "0.50"},
        {2, "0,5", 0.5, "0.50"},
        {2, ",5", 0.5, "0.50"},
        {2, "-20.5", -20.5, "-20.50"},
        {2, "-20,5", -20.5, "-20.50"},
        {2, "2,000", 2, "2.00"},     // a third decimal of zero: two, never two thousand
        {2, "2.000", 2, "2.00"},
        {2, "-4000,00", -4000, "-4000.00"},
        {4, "10.5", 10.5, "10.50"},
        {4, "10,5", 10.5, "10.50"},
        // A whole-number box takes the mark followed by zeros only.
        {5, "17,0", 17, "17"},
        {5, "2,000", 2, "2"},
    };
    for (const Case& c : cases) {
        SetCtrlVal(p, c.control, 1.0);
        uitest::ProcessEvents();
        QWidget* w = Focus(p, c.control);
        ASSERT_NE(w, nullptr);
        static_cast<QAbstractSpinBox*>(w)->selectAll();
        takeReceived();
        QTest::keyClicks(w, QString::fromUtf8(c.typed));
        Focus(p, c.control == 4 ? 2 : 4);
        const auto r = takeReceived();
        EXPECT_EQ(Count(r, c.control, EVENT_COMMIT), 1) << c.typed;
        EXPECT_DOUBLE_EQ(uitest::Value(p, c.control), c.committed) << c.typed;
        EXPECT_EQ(EditOf(w)->text().toStdString(), c.shown) << c.typed;
    }
}

TEST_F(UiDecimal, TheProgramsValueShowsWithAPointAndWhole) {
    ExpectSystemLocaleInUse();
    const int p = loadDecimal();
    DisplayPanel(p);
    for (double v : {-4000.0, 4000.0, 1.25, -0.001}) {
        SetCtrlVal(p, 2, v);
        uitest::ProcessEvents();
        QLineEdit* edit = EditOf(uitest::ControlWidget(p, 2));
        ASSERT_NE(edit, nullptr);
        char want[32];
        std::snprintf(want, sizeof want, "%.2f", v == -0.001 ? 0.0 : v);
        EXPECT_EQ(edit->text().toStdString(), want) << v;
        // Whole in its 68 points: the text with the line's margins of 2 on each side.
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 4, edit->width())
            << edit->text().toStdString() << " is cut";
        EXPECT_GE(edit->font().pointSizeF(), 6.5);
    }
    // The C library's numbers (readouts, labels) take the same point in a toolkit program.
    char text[32];
    std::snprintf(text, sizeof text, "%4.2f", 1.25);
    EXPECT_STREQ(text, "1.25");
}

TEST_F(UiDecimal, EscapeAbandonsTheNumberBeingTypedThenIsTheWindowsKey) {
    const int p = loadDecimal();
    InstallPopup(p);
    SetCtrlVal(p, 2, 1.0);
    uitest::ProcessEvents();
    QWidget* w = Focus(p, 2);
    ASSERT_NE(w, nullptr);
    static_cast<QAbstractSpinBox*>(w)->selectAll();
    takeReceived();
    QTest::keyClicks(w, "123");
    QTest::keyClick(w, Qt::Key_Escape);
    uitest::ProcessEvents();
    EXPECT_EQ(EditOf(w)->text().toStdString(), "1.00") << "the box shows its value again";
    // Moving on sends nothing, and the dialog's Cancel was not pressed by that Escape.
    Focus(p, 4);
    auto r = takeReceived();
    EXPECT_EQ(Count(r, 2, EVENT_COMMIT), 0);
    EXPECT_EQ(Count(r, 2, EVENT_VAL_CHANGED), 0);
    EXPECT_EQ(Count(r, 3, EVENT_COMMIT), 0);
    EXPECT_DOUBLE_EQ(uitest::Value(p, 2), 1.0);
    // Back in the box and nothing typed: Escape is the dialog's Cancel.
    w = Focus(p, 2);
    QTest::keyClick(w, Qt::Key_Escape);
    uitest::ProcessEvents();
    r = takeReceived();
    EXPECT_EQ(Count(r, 3, EVENT_COMMIT), 1);
    EXPECT_EQ(Count(r, 2, EVENT_COMMIT), 0);
    // A number typed and entered is taken as before.
    static_cast<QAbstractSpinBox*>(w)->selectAll();
    QTest::keyClicks(w, "7,5");
    QTest::keyClick(w, Qt::Key_Return);
    uitest::ProcessEvents();
    r = takeReceived();
    EXPECT_EQ(Count(r, 2, EVENT_COMMIT), 1);
    EXPECT_DOUBLE_EQ(uitest::Value(p, 2), 7.5);
    RemovePopup(0);
}

namespace {

// The words the boxes give for a text they refuse, as the fixture gives them in English.
using refusal::kByte;
using refusal::kNotANumber;
using refusal::kWholeOnly;
const char* const kTwoDecimals = "Too many decimals: this box takes 2 at most.";

// Types a text as a keyboard does, a character at a time: a character of a key of its own
// by that key, any other (other scripts, typographic marks) as the text its key gives.
void TypeText(QWidget* w, const QString& text) {
    for (const char32_t point : text.toUcs4()) {
        if (point < 0x80) {
            QTest::keyClick(w, char(point));
            continue;
        }
        const QString ch = QString::fromUcs4(&point, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

void Paste(QWidget* w, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// What one entry gave: the commits of the control, its value, what the box shows and the
// words shown.
struct Entered {
    int commits = 0;
    double value = 0;
    std::string shownWhileTyping, shownAfter;
    std::vector<uitest::PopupRecord> words;
};

// Sets the control to `held`, then types or pastes `text` over it and enters it with Return
// or by moving to `elsewhere`. A word is answered with its OK when `wordExpected` (an
// unanswered one fails the test).
Entered Enter(int panel, int control, double held, const QString& text, bool paste, bool byReturn, int elsewhere,
              bool wordExpected) {
    Entered e;
    SetCtrlVal(panel, control, held);
    uitest::ProcessEvents();
    QWidget* w = Focus(panel, control);
    if (!w) return e;
    static_cast<QAbstractSpinBox*>(w)->selectAll();
    takeReceived();
    uitest::ClearPopupLog();
    if (paste) Paste(w, text);
    else TypeText(w, text);
    e.shownWhileTyping = EditOf(w)->text().toStdString();
    if (wordExpected) uitest::AnswerNextPopup(1);
    if (byReturn) QTest::keyClick(w, Qt::Key_Return);
    else Focus(panel, elsewhere);
    uitest::ProcessEvents();
    uitest::ClearAnswers();
    e.commits = Count(takeReceived(), control, EVENT_COMMIT);
    e.value = uitest::Value(panel, control);
    e.shownAfter = EditOf(w)->text().toStdString();
    e.words = uitest::PopupLog();
    return e;
}

}  // namespace

// Each text typed and pasted, entered by Return and by moving on: the number it writes, or
// nothing entered and a word. Box 2 shows two decimals from -4000 to 4000, box 5 whole
// numbers from -200 to 200, box 6 a byte of an address.
TEST_F(UiDecimal, ATypedOrPastedTextIsEnteredWholeOrRefusedWithAWord) {
    ExpectSystemLocaleInUse();
    const int p = loadDecimal();
    DisplayPanel(p);
    struct Case {
        int control;
        const char* text;
        double entered;    // with no word
        const char* word;  // the text is refused with this word
    };
    const Case cases[] = {
        // Letters: an exponent is no writing of the box.
        {2, "5e2", 0, kNotANumber},
        {4, "5e2", 0, kNotANumber},
        {5, "5e2", 0, kNotANumber},
        {2, "1x2.345", 0, kNotANumber},
        // No grouping mark is read as grouping, every one alike.
        {2, "1 000", 0, kNotANumber},
        {2, "1\u202f000", 0, kNotANumber},
        {2, "1\u00a0000", 0, kNotANumber},
        {2, "1'000", 0, kNotANumber},
        {2, "1\u2019000", 0, kNotANumber},
        {2, "1\u066c000", 0, kNotANumber},
        // One decimal mark: a point, a comma or the Arabic decimal mark.
        {2, "12\u066b5", 12.5, nullptr},
        {2, "1.000,5", 0, kNotANumber},
        {2, "1,2.3", 0, kNotANumber},
        {2, "12,345", 0, kTwoDecimals},
        {2, "12.340", 12.34, nullptr},
        {2, "0,001", 0, kTwoDecimals},
        // Digits of other scripts are digits.
        {2, "\u0661\u0662\u066b\u0665", 12.5, nullptr},
        {2, "\u06f1\u06f2,\u06f5", 12.5, nullptr},
        {5, "\u0664\u0662", 42, nullptr},
        // Signs, white space around the number, marks alone.
        {2, " -20,5 ", -20.5, nullptr},
        {2, "\u221220,5", -20.5, nullptr},
        {2, "+7,25", 7.25, nullptr},
        {2, "+-5", 0, kNotANumber},
        {2, "5-", 0, kNotANumber},
        {2, "-", 0, kNotANumber},
        {2, ",", 0, kNotANumber},
        // Beyond the range: held to the nearer limit.
        {2, "5000", 4000, nullptr},
        {5, "-250", -200, nullptr},
        // Whole numbers: no decimal but zeros.
        {5, "17,5", 0, kWholeOnly},
        {5, "-1.5", 0, kWholeOnly},
        // An address byte: a whole number of a byte, never held to 255.
        {6, "2,5", 0, kWholeOnly},
        {6, "256", 0, kByte},
        {6, "300", 0, kByte},
        {6, "-1", 0, kByte},
        {6, "255", 255, nullptr},
    };
    for (const Case& c : cases) {
        const double held = c.control == 6 ? 100 : 1;
        const QString text = QString::fromUtf8(c.text);
        for (const bool paste : {false, true}) {
            const std::string what = std::string(paste ? "pasted " : "typed ") + c.text;
            const Entered e = Enter(p, c.control, held, text, paste, !paste, c.control == 4 ? 2 : 4, c.word != nullptr);
            EXPECT_EQ(e.shownWhileTyping, c.text) << what << ": the box shows what was typed";
            if (c.word) {
                EXPECT_EQ(e.commits, 0) << what;
                EXPECT_DOUBLE_EQ(e.value, held) << what;
                EXPECT_DOUBLE_EQ(QString::fromStdString(e.shownAfter).toDouble(), held) << what << ": " << e.shownAfter;
                ASSERT_EQ(e.words.size(), 1u) << what;
                EXPECT_EQ(e.words[0].title, "ERROR !") << what;
                EXPECT_EQ(e.words[0].message, c.word) << what;
            } else {
                EXPECT_EQ(e.commits, 1) << what;
                EXPECT_DOUBLE_EQ(e.value, c.entered) << what;
                EXPECT_TRUE(e.words.empty()) << what << ": " << (e.words.empty() ? "" : e.words[0].message);
            }
        }
    }
}

// The word in the program's language: the words are the program's, taken at the moment one
// is shown, so a language chosen after the texts were given is the one shown.
namespace {
const char* gLanguage = "en";
}  // namespace
TEST_F(UiDecimal, TheWordIsInTheProgramsLanguage) {
    const int p = loadDecimal();
    DisplayPanel(p);
    RefusalTexts t = refusal::English();
    t.title = [] { return std::string(gLanguage) == "fr" ? "ERREUR !" : refusal::kTitle; };
    t.notANumber = [] { return std::string(gLanguage) == "fr" ? "Ceci n'est pas un nombre" : refusal::kNotANumber; };
    t.tooManyDecimals = [] {
        return std::string(gLanguage) == "fr" ? "Trop de décimales : %i au plus." : refusal::kDecimals;
    };
    SetRefusalTexts(t);
    gLanguage = "fr";
    Entered e = Enter(p, 2, 1, "5e2", false, true, 4, true);
    ASSERT_EQ(e.words.size(), 1u);
    EXPECT_EQ(e.words[0].title, "ERREUR !");
    EXPECT_EQ(e.words[0].message, "Ceci n'est pas un nombre");
    e = Enter(p, 2, 1, "1,234", false, true, 4, true);
    ASSERT_EQ(e.words.size(), 1u);
    EXPECT_EQ(e.words[0].message, "Trop de décimales : 2 au plus.");
    gLanguage = "en";
}

// Texts nobody chose, from a seed the test prints (ZRN_TEST_SEED repeats a run): each is
// held to the rule written here, not to the box's code. The rule: white space around the
// text is no part of it; then an optional sign (+, - or the minus sign), then decimal digits
// (of the Latin, Arabic-Indic, Persian, Devanagari or full-width forms) with at most one
// decimal mark (. , or ٫) and at least one digit; decimals beyond the box's are zeros. Such
// a text enters its number, held to the box's range, and nothing else; any other text
// enters nothing and gives one word.
namespace {

const char32_t kZeros[] = {U'0', 0x0660, 0x06f0, 0x0966, 0xff10};

int DigitOf(char32_t c) {
    for (char32_t zero : kZeros)
        if (c >= zero && c <= zero + 9) return int(c - zero);
    return -1;
}

bool SpaceAround(char32_t c) {
    return c == U' ' || c == 0x00a0 || c == 0x202f;
}

// The number the rule gives the text in a box of `decimals` decimals, or none.
std::optional<double> ByTheRule(const std::u32string& text, int decimals) {
    size_t b = 0, e = text.size();
    while (b < e && SpaceAround(text[b])) ++b;
    while (e > b && SpaceAround(text[e - 1])) --e;
    std::string plain;
    if (b < e && (text[b] == U'+' || text[b] == U'-' || text[b] == 0x2212)) {
        if (text[b] != U'+') plain += '-';
        ++b;
    }
    bool mark = false, digit = false;
    int after = 0;
    for (size_t i = b; i < e; ++i) {
        const int d = DigitOf(text[i]);
        if (d >= 0) {
            digit = true;
            if (mark && ++after > decimals && d != 0) return std::nullopt;
            plain += char('0' + d);
        } else if (!mark && (text[i] == U'.' || text[i] == U',' || text[i] == 0x066b)) {
            mark = true;
            plain += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return QByteArray::fromStdString(plain).toDouble();
}

}  // namespace

TEST_F(UiDecimal, TextsNobodyChoseAreEnteredWholeOrRefusedWithAWord) {
    unsigned seed = unsigned(std::time(nullptr));
    if (const char* s = std::getenv("ZRN_TEST_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    std::printf("texts from seed %u (ZRN_TEST_SEED=%u repeats them)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](const std::u32string& from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)]; };
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    const std::u32string latin = U"0123456789";
    const std::u32string otherDigits = U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"
                                       U"\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9"
                                       U"\u0966\u0969\uff10\uff15";
    const std::u32string marks = U".,\u066b";
    const std::u32string grouping = U" \u00a0\u202f'\u2019\u066c";
    const std::u32string signs = U"+-\u2212";
    const std::u32string letters = U"eExaZ\u00e9";
    const int p = loadDecimal();
    DisplayPanel(p);
    struct Box {
        int control, decimals;
        double min, max, held;
    };
    const Box boxes[] = {{2, 2, -4000, 4000, 1.23}, {5, 0, -200, 200, 7}};
    for (int n = 0; n < 240; ++n) {
        // Mostly a number as a person writes one, sometimes with a slip; else any characters.
        std::u32string text;
        if (chance(70)) {
            if (chance(15)) text += pick(U" \u00a0");
            if (chance(30)) text += pick(signs);
            const bool other = chance(20);
            const int whole = std::uniform_int_distribution<int>(0, 5)(random);
            for (int i = 0; i < whole; ++i) {
                text += pick(other ? otherDigits : latin);
                if (i + 1 < whole && chance(8)) text += pick(grouping);
            }
            if (chance(60)) {
                text += pick(marks);
                const int decimals = std::uniform_int_distribution<int>(0, 4)(random);
                for (int i = 0; i < decimals; ++i) text += chance(30) ? U'0' : pick(other ? otherDigits : latin);
            }
            if (chance(10)) text.insert(std::uniform_int_distribution<size_t>(0, text.size())(random), 1,
                                        pick(letters + marks + signs + grouping));
            if (chance(10)) text += pick(U" \u202f");
            if (text.empty()) text += pick(latin);  // a person who types nothing enters nothing
        } else {
            const int length = std::uniform_int_distribution<int>(1, 8)(random);
            const std::u32string all = latin + otherDigits + marks + grouping + signs + letters;
            for (int i = 0; i < length; ++i) text += pick(all);
        }
        const Box& box = boxes[std::uniform_int_distribution<int>(0, 1)(random)];
        const QString typed = QString::fromUcs4(text.data(), qsizetype(text.size()));
        const std::string what = "\"" + typed.toStdString() + "\" into box " + std::to_string(box.control) +
                                 " (seed " + std::to_string(seed) + ", text " + std::to_string(n) + ")";
        const std::optional<double> number = ByTheRule(text, box.decimals);
        const bool paste = chance(50);
        const Entered e = Enter(p, box.control, box.held, typed, paste, chance(50), box.control == 2 ? 5 : 2, !number);
        EXPECT_EQ(e.shownWhileTyping, typed.toStdString()) << what << ": the box shows what was typed";
        if (number) {
            const double entered = std::clamp(*number, box.min, box.max);
            EXPECT_DOUBLE_EQ(e.value, entered) << what;
            EXPECT_EQ(e.commits, entered == box.held ? 0 : 1) << what;
            EXPECT_TRUE(e.words.empty()) << what;
        } else {
            EXPECT_EQ(e.commits, 0) << what;
            EXPECT_DOUBLE_EQ(e.value, box.held) << what;
            EXPECT_EQ(e.words.size(), 1u) << what << ": one word";
        }
    }
}

// A step by an arrow key or the wheel moves from the value the box holds to
// the next value it shows, and that value is entered: Level's step of 22.727272 from 227.27
// enters 250, never 249.997272.
TEST_F(UiDecimal, AStepLandsOnAValueTheBoxShows) {
    const int p = loadDecimal();
    DisplayPanel(p);
    struct Case {
        const char* how;
        double held;
        std::function<void(QAbstractSpinBox*)> step;
        double entered;
    };
    auto wheel = [](QAbstractSpinBox* w, int notches) {
        const QPoint at(w->width() / 2, w->height() / 2);
        QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    const Case cases[] = {
        {"Up", 227.27, [](QAbstractSpinBox* w) { QTest::keyClick(w, Qt::Key_Up); }, 250},
        {"Down", 250, [](QAbstractSpinBox* w) { QTest::keyClick(w, Qt::Key_Down); }, 227.27},
        {"Up from 145.45", 145.45, [](QAbstractSpinBox* w) { QTest::keyClick(w, Qt::Key_Up); }, 168.18},
        {"Down from 168.18", 168.18, [](QAbstractSpinBox* w) { QTest::keyClick(w, Qt::Key_Down); }, 145.45},
        {"wheel up", 0, [&](QAbstractSpinBox* w) { wheel(w, 1); }, 22.73},
        {"wheel down", 0, [&](QAbstractSpinBox* w) { wheel(w, -1); }, -22.73},
        {"wheel up from 22.73", 22.73, [&](QAbstractSpinBox* w) { wheel(w, 1); }, 45.46},
        {"typed 145,45 then Up", 1,
         [](QAbstractSpinBox* w) {
             QTest::keyClicks(w, "145,45");
             QTest::keyClick(w, Qt::Key_Up);
         },
         168.18},
        {"Up at the top", 3990,
         [](QAbstractSpinBox* w) { QTest::keyClick(w, Qt::Key_Up); }, 4000},
    };
    for (const Case& c : cases) {
        SetCtrlVal(p, 2, c.held);
        uitest::ProcessEvents();
        auto* w = static_cast<QAbstractSpinBox*>(Focus(p, 2));
        ASSERT_NE(w, nullptr);
        w->selectAll();
        takeReceived();
        c.step(w);
        uitest::ProcessEvents();
        const auto r = takeReceived();
        EXPECT_EQ(Count(r, 2, EVENT_COMMIT), 1) << c.how;
        double v = 0;
        GetCtrlVal(p, 2, &v);
        EXPECT_EQ(v, c.entered) << c.how << ": " << std::setprecision(12) << v;
        EXPECT_EQ(EditOf(w)->text().toDouble(), c.entered) << c.how;
    }
}
