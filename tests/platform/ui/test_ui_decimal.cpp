// A number as a person writes it into a box, whatever the system's locale (the test
// programs run again under an Italian, a German, a French, a Swiss German, an Arabic, an
// English, a Turkish, a Spanish, a Russian, a Persian and a Japanese system, see
// tests/CMakeLists.txt): a point and a comma are both the decimal mark, neither is ever digit
// grouping, but where the system writes one of them between thousands, that mark followed by
// exactly three digits is a thousands number to the person and is refused, never read as a
// decimal one; what is typed or pasted is read whole when it is entered, one number or refused
// with a word; the box shows its number with a point, whole; a step lands on a value the box
// shows; Escape abandons what is being typed and a second Escape is the window's again.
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

// The system locale the program runs under is there, and the toolkit reads it as this test
// knows that system: its decimal mark. False under a system this test does not know.
bool ExpectSystemLocaleInUse() {
    ExpectSystemLocaleInstalled();
    const syslocale::SystemWriting* w = syslocale::SystemWritingInUse();
    if (!w) return false;
    EXPECT_EQ(QLocale::system().decimalPoint().toStdString(), w->decimal) << syslocale::SystemLocaleName();
    return true;
}

// The word for a thousands number under this system: a thousand with its mark, and a decimal
// number with the other one.
std::string ThousandsWord() {
    return syslocale::WithTheSystemsMarks(refusal::kThousands);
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
        {2, "2,0000", 2, "2.00"},  // decimals of zero beyond the box's: two
        {2, "2.00", 2, "2.00"},
        {2, "-4000,00", -4000, "-4000.00"},
        {4, "10.5", 10.5, "10.50"},
        {4, "10,5", 10.5, "10.50"},
        // A whole-number box takes the mark followed by zeros only.
        {5, "17,0", 17, "17"},
        {5, "2,00", 2, "2"},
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
    if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
    else if (paste) Paste(w, text);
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
    if (!ExpectSystemLocaleInUse()) GTEST_SKIP() << syslocale::SystemLocaleName() << ": a system this test does not know";
    const int p = loadDecimal();
    DisplayPanel(p);
    // A text with the system's mark between thousands followed by three digits is refused as
    // a thousands number; with the other mark it is a decimal number.
    const char g = syslocale::SystemThousandsMark();
    const std::string thousands = ThousandsWord();
    auto groups = [g](char mark) { return g == mark; };
    struct Case {
        int control;
        const char* text;
        double entered;    // with no word
        std::string word;  // the text is refused with this word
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
        {2, "12\u066b5", 12.5, ""},
        {2, "1.000,5", 0, groups('.') ? thousands : kNotANumber},
        {2, "1,2.3", 0, kNotANumber},
        {2, "12,345", 0, groups(',') ? thousands : kTwoDecimals},
        {2, "12.340", 12.34, groups('.') ? thousands : ""},
        {2, "0,001", 0, groups(',') ? thousands : kTwoDecimals},
        // Digits of other scripts are digits.
        {2, "\u0661\u0662\u066b\u0665", 12.5, ""},
        {2, "\u06f1\u06f2,\u06f5", 12.5, ""},
        {5, "\u0664\u0662", 42, ""},
        // Full-width digits, marks and signs, as an East Asian input method types them, are
        // read as their plain forms.
        {2, "\uff10\uff0e\uff15", 0.5, ""},
        {2, "\uff11\uff0c\uff15", 1.5, ""},
        {2, "\uff0d\uff12\uff0e\uff15", -2.5, ""},
        {2, "\uff12\u3002\uff15", 2.5, ""},
        {2, "\uff0b7.25", 7.25, ""},
        // Signs, white space around the number, marks alone.
        {2, " -20,5 ", -20.5, ""},
        {2, "\u221220,5", -20.5, ""},
        {2, "+7,25", 7.25, ""},
        {2, "+-5", 0, kNotANumber},
        {2, "5-", 0, kNotANumber},
        {2, "-", 0, kNotANumber},
        {2, ",", 0, kNotANumber},
        {2, "", 0, kNotANumber},
        // Beyond the range: held to the nearer limit.
        {2, "5000", 4000, ""},
        {5, "-250", -200, ""},
        // Whole numbers: no decimal but zeros.
        {5, "17,5", 0, kWholeOnly},
        {5, "-1.5", 0, kWholeOnly},
        // An address byte: digits of a byte, no sign and no mark, never held to 255; a text
        // with more than one mark is meant as an address, and one that is not is refused as
        // no address.
        {6, "2,5", 0, kByte},
        {6, "1,000", 0, kByte},
        {6, "", 0, kByte},
        {6, "256", 0, kByte},
        {6, "300", 0, kByte},
        {6, "-1", 0, kByte},
        {6, "+5", 0, kByte},
        {6, "192,168,1,10", 0, refusal::kNotAnAddress},
        {6, "1.000", 0, refusal::kNotAnAddress},
        {6, "255", 255, ""},
        {6, "\u06f2\u06f5\u06f5", 255, ""},
        {6, "\uff12\uff15\uff15", 255, ""},
    };
    for (const Case& c : cases) {
        const double held = c.control == 6 ? 100 : 1;
        const QString text = QString::fromUtf8(c.text);
        const bool refused = !c.word.empty();
        for (const bool paste : {false, true}) {
            const std::string what = std::string(paste ? "pasted \"" : "typed \"") + c.text + "\" under " + syslocale::SystemLocaleName();
            const Entered e = Enter(p, c.control, held, text, paste, !paste, c.control == 4 ? 2 : 4, refused);
            EXPECT_EQ(e.shownWhileTyping, c.text) << what << ": the box shows what was typed";
            if (refused) {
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

// Where the system writes a point or a comma between thousands, that mark followed by
// exactly three digits is a thousands number to the person, in every box: refused with a
// word that says why and how to write it, never read as a decimal number (nothing is
// entered). The other mark is the decimal mark. Each text typed and pasted.
TEST_F(UiDecimal, AThousandsNumberAsTheSystemWritesItIsRefusedNeverReadAsADecimal) {
    if (!ExpectSystemLocaleInUse()) GTEST_SKIP() << syslocale::SystemLocaleName() << ": a system this test does not know";
    const char g = syslocale::SystemThousandsMark();
    if (!g) GTEST_SKIP() << syslocale::SystemLocaleName() << " writes no point or comma between thousands";
    const char d = g == ',' ? '.' : ',';
    const int p = loadDecimal();
    DisplayPanel(p);
    auto with = [](const char* text, char mark) {
        std::string t = text;
        std::replace(t.begin(), t.end(), 'm', mark);
        return t;
    };
    struct Case {
        int control;
        const char* text;      // "m": the mark
        double asDecimal;      // what the text is with the decimal mark, or NaN: refused then too
    };
    const double no = std::nan("");
    const Case cases[] = {
        {2, "1m000", 1}, {2, "1m500", 1.5},      {2, "-2m000", -2},   {2, "12m345", no},
        {2, "0m001", no}, {2, "4m000", 4},       {2, "1m000m000", no}, {5, "1m000", 1},
        {5, "2m000", 2}, {5, "-1m500", no},      {4, "1m000", 1},     {4, "999m999", no},
        {2, "1m0000", 1}, {2, "1m00", 1},
    };
    for (const Case& c : cases) {
        for (const bool paste : {false, true}) {
            for (const char mark : {g, d}) {
                const std::string text = with(c.text, mark);
                const std::string what = std::string(paste ? "pasted \"" : "typed \"") + text + "\" into box " +
                                         std::to_string(c.control) + " under " + syslocale::SystemLocaleName();
                // A thousands number: the system's mark with exactly three digits after it.
                const std::string typed = c.text;
                const size_t at = typed.find('m');
                const size_t next = typed.find('m', at + 1);
                const bool thousands = mark == g && (next == std::string::npos ? typed.size() : next) - at - 1 == 3;
                const bool refused = thousands || std::isnan(c.asDecimal);
                const Entered e = Enter(p, c.control, 3, QString::fromStdString(text), paste, paste, c.control == 5 ? 2 : 5, refused);
                if (thousands) {
                    EXPECT_EQ(e.commits, 0) << what;
                    EXPECT_DOUBLE_EQ(e.value, 3) << what;
                    ASSERT_EQ(e.words.size(), 1u) << what;
                    EXPECT_EQ(e.words[0].message, ThousandsWord()) << what;
                } else if (refused) {
                    EXPECT_EQ(e.commits, 0) << what;
                    EXPECT_EQ(e.words.size(), 1u) << what;
                } else {
                    EXPECT_EQ(e.commits, 1) << what;
                    EXPECT_DOUBLE_EQ(e.value, c.asDecimal) << what;
                    EXPECT_TRUE(e.words.empty()) << what;
                }
            }
        }
    }
    // Full-width forms are the plain ones: "１，０００" or "１．０００" alike.
    const QString fullWidth = g == ',' ? QString::fromUtf8("\uff11\uff0c\uff10\uff10\uff10")
                                       : QString::fromUtf8("\uff11\uff0e\uff10\uff10\uff10");
    const Entered e = Enter(p, 2, 3, fullWidth, false, true, 5, true);
    EXPECT_EQ(e.commits, 0);
    ASSERT_EQ(e.words.size(), 1u);
    EXPECT_EQ(e.words[0].message, ThousandsWord());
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
    // A third decimal, with the mark that is not the system's between thousands.
    e = Enter(p, 2, 1, syslocale::SystemThousandsMark() == ',' ? "1.234" : "1,234", false, true, 4, true);
    ASSERT_EQ(e.words.size(), 1u);
    EXPECT_EQ(e.words[0].message, "Trop de décimales : 2 au plus.");
    gLanguage = "en";
}

// Texts nobody chose, from a seed the test prints (ZRN_TEST_SEED repeats a run). Each is made
// from what it means: a number and a way of writing it (digits of a script, a sign, a decimal
// mark, white space around), which the box enters held to its range; or a form a box refuses,
// with the word it gives: a grouping mark, a letter, a sign out of place, two marks, no digit,
// decimals beyond the box's that are not zeros, the system's mark between thousands followed
// by three digits (a thousands number), and in an address byte anything but the digits of a
// byte (a point there means a whole address).
namespace {

// The digit scripts: Latin, Arabic-Indic, Persian, Devanagari, full-width.
const char32_t kZeros[] = {U'0', 0x0660, 0x06f0, 0x0966, 0xff10};
// The decimal marks as typed, each with the plain mark it is: a point, a comma, the Arabic
// decimal mark, and the full-width point, comma and ideographic full stop.
const struct {
    char32_t typed, plain;
} kMarks[] = {{U'.', U'.'}, {U',', U','}, {0x066b, 0x066b}, {0xff0e, U'.'}, {0xff0c, U','}, {0x3002, U'.'}};
// The signs as typed, and whether each is a minus.
const struct {
    char32_t typed;
    bool minus;
} kSigns[] = {{U'+', false}, {U'-', true}, {0x2212, true}, {0xff0b, false}, {0xff0d, true}};
const char32_t kSpaces[] = {U' ', 0x00a0, 0x202f, 0x3000};
const char32_t kGrouping[] = {U' ', 0x00a0, 0x202f, U'\'', 0x2019, 0x066c};
const char32_t kLetters[] = {U'e', U'E', U'x', U'a', U'Z', 0x00e9};

// What a text means to the person, and what the box must do with it.
struct Meant {
    std::u32string text;
    std::optional<double> number;  // entered, before the range holds it
    std::string word;              // or refused with this word
    std::string how;               // the way it was made, for the failure message
};

class Writer {
public:
    Writer(std::mt19937& random, char thousands) : random_(random), thousands_(char32_t(thousands)) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T& pick(const T (&from)[N]) {
        return from[size_t(below(int(N)))];
    }

    // Digits in one script, `count` of them, as typed and as their values.
    void digits(int count, char32_t zero, std::u32string* typed, std::string* values, int zeroPercent = 10) {
        for (int i = 0; i < count; ++i) {
            const int d = chance(zeroPercent) ? 0 : below(10);
            *typed += char32_t(zero + char32_t(d));
            *values += char('0' + d);
        }
    }

    // A number written one way in a box of `decimals` decimals (2, or 0 for whole numbers).
    Meant number(int decimals) {
        Meant m;
        const char32_t zero = chance(70) ? U'0' : pick(kZeros);
        std::u32string body;
        std::string plain;
        bool minus = false;
        if (chance(30)) {
            const auto& s = pick(kSigns);
            body += s.typed;
            minus = s.minus;
        }
        const int whole = below(6);
        std::string wholeDigits, fractionDigits;
        digits(whole, zero, &body, &wholeDigits);
        const bool marked = chance(65);
        int fraction = 0;
        char32_t mark = 0;
        if (marked) {
            const auto& k = pick(kMarks);
            mark = k.plain;
            body += k.typed;
            // Three digits often: a thousands number where the mark is the system's.
            fraction = chance(35) ? 3 : below(5);
            digits(fraction, zero, &body, &fractionDigits, 30);
        }
        m.how = "a number";
        if (wholeDigits.empty() && fractionDigits.empty()) {
            m.word = refusal::kNotANumber;
            m.how += " without a digit";
        } else if (marked && mark == thousands_ && fraction == 3) {
            m.word = ThousandsWord();
            m.how += ", the system's mark between thousands and three digits";
        } else if (fractionDigits.size() > size_t(decimals) &&
                   fractionDigits.find_first_not_of('0', size_t(decimals)) != std::string::npos) {
            m.word = decimals == 0 ? refusal::kWholeOnly : kTwoDecimals;
            m.how += " with more decimals than the box shows";
        } else {
            const std::string c = (minus ? "-" : "") + (wholeDigits.empty() ? "0" : wholeDigits) + "." +
                                  (fractionDigits.empty() ? "0" : fractionDigits);
            m.number = QByteArray::fromStdString(c).toDouble();
        }
        m.text = around(body);
        return m;
    }

    // A form no box reads as a number, made from a number written one way.
    Meant slip(int decimals) {
        Meant m = number(decimals);
        std::u32string t = m.text;
        m.number.reset();
        switch (below(4)) {
        case 0: {  // a grouping mark between two digits
            std::u32string body;
            std::string values;
            digits(2 + below(3), U'0', &body, &values);
            body.insert(size_t(1 + below(int(body.size()) - 1)), 1, pick(kGrouping));
            m.text = body;
            m.word = refusal::kNotANumber;
            m.how = "digits grouped with a mark that is never a decimal one";
            break;
        }
        case 1:  // a letter anywhere
            t.insert(size_t(below(int(t.size()) + 1)), 1, pick(kLetters));
            m.text = t;
            m.word = refusal::kNotANumber;
            m.how = "a number with a letter";
            break;
        case 2: {  // a sign after a digit
            std::u32string body;
            std::string values;
            digits(1 + below(3), U'0', &body, &values);
            body += pick(kSigns).typed;
            if (chance(50)) digits(below(3), U'0', &body, &values);
            m.text = body;
            m.word = refusal::kNotANumber;
            m.how = "a sign after a digit";
            break;
        }
        default: {  // two marks: a thousands number where one is the system's with three digits after it
            std::u32string body;
            std::string values;
            digits(1 + below(3), U'0', &body, &values);
            const auto& first = pick(kMarks);
            const int between = chance(50) ? 3 : below(5);
            body += first.typed;
            digits(between, U'0', &body, &values);
            const auto& second = pick(kMarks);
            const int after = chance(30) ? 3 : below(4);
            body += second.typed;
            digits(after, U'0', &body, &values);
            m.text = around(body);
            const bool thousands =
                (first.plain == thousands_ && between == 3) || (second.plain == thousands_ && after == 3);
            m.word = thousands ? ThousandsWord() : refusal::kNotANumber;
            m.how = thousands ? "two marks, the system's between thousands" : "two marks";
            break;
        }
        }
        return m;
    }

    // A text typed into a byte of an address.
    Meant byte() {
        Meant m;
        const char32_t zero = chance(70) ? U'0' : pick(kZeros);
        std::u32string body;
        std::string values;
        digits(1 + below(3), zero, &body, &values);
        const int value = std::stoi(values);
        switch (below(5)) {
        case 0:
        case 1:
            if (value <= 255) m.number = value;
            else m.word = refusal::kByte;
            m.how = "digits";
            break;
        case 2:
            body.insert(0, 1, pick(kSigns).typed);
            m.word = refusal::kByte;
            m.how = "a byte with a sign";
            break;
        case 3: {
            const auto& k = pick(kMarks);
            digits(below(4), zero, &body, &values);
            body.insert(size_t(1 + below(int(body.size()))), 1, k.typed);
            // A point means a whole address, which this is not; any other mark is no byte.
            m.word = k.plain == U'.' ? refusal::kNotAnAddress : refusal::kByte;
            m.how = "a byte with a mark";
            break;
        }
        default:
            // A letter anywhere; a grouping mark between two digits (around them a space is
            // white space).
            if (body.size() >= 2 && chance(50)) body.insert(size_t(1 + below(int(body.size()) - 1)), 1, pick(kGrouping));
            else body.insert(size_t(below(int(body.size()) + 1)), 1, pick(kLetters));
            m.word = refusal::kByte;
            m.how = "a byte with a letter or a grouping mark";
            break;
        }
        m.text = chance(20) ? around(body) : body;
        return m;
    }

private:
    // White space around a text is no part of it.
    std::u32string around(std::u32string t) {
        if (chance(15)) t.insert(0, 1, pick(kSpaces));
        if (chance(15)) t += pick(kSpaces);
        return t;
    }

    std::mt19937& random_;
    char32_t thousands_;
};

}  // namespace

TEST_F(UiDecimal, TextsNobodyChoseAreEnteredWholeOrRefusedWithAWord) {
    if (!ExpectSystemLocaleInUse()) GTEST_SKIP() << syslocale::SystemLocaleName() << ": a system this test does not know";
    unsigned seed = unsigned(std::time(nullptr));
    if (const char* s = std::getenv("ZRN_TEST_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    std::printf("texts from seed %u (ZRN_TEST_SEED=%u repeats them) under %s\n", seed, seed,
                syslocale::SystemLocaleName().c_str());
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    Writer writer(random, syslocale::SystemThousandsMark());
    const int p = loadDecimal();
    DisplayPanel(p);
    struct Box {
        int control, decimals;
        double min, max, held;
    };
    const Box boxes[] = {{2, 2, -4000, 4000, 1.23}, {5, 0, -200, 200, 7}, {6, 0, 0, 255, 100}};
    for (int n = 0; n < 300; ++n) {
        const Box& box = boxes[writer.below(3)];
        const Meant m = box.control == 6 ? writer.byte() : writer.chance(65) ? writer.number(box.decimals)
                                                                             : writer.slip(box.decimals);
        const QString typed = QString::fromUcs4(m.text.data(), qsizetype(m.text.size()));
        const std::string what = "\"" + typed.toStdString() + "\" (" + m.how + ") into box " +
                                 std::to_string(box.control) + " (seed " + std::to_string(seed) + ", text " +
                                 std::to_string(n) + ")";
        const bool paste = writer.chance(50);
        const Entered e = Enter(p, box.control, box.held, typed, paste, writer.chance(50), box.control == 2 ? 5 : 2,
                                !m.number);
        EXPECT_EQ(e.shownWhileTyping, typed.toStdString()) << what << ": the box shows what was typed";
        if (m.number) {
            const double entered = std::clamp(*m.number, box.min, box.max);
            EXPECT_DOUBLE_EQ(e.value, entered) << what;
            EXPECT_EQ(e.commits, entered == box.held ? 0 : 1) << what;
            EXPECT_TRUE(e.words.empty()) << what << ": " << (e.words.empty() ? "" : e.words[0].message);
        } else {
            EXPECT_EQ(e.commits, 0) << what;
            EXPECT_DOUBLE_EQ(e.value, box.held) << what;
            ASSERT_EQ(e.words.size(), 1u) << what << ": one word";
            EXPECT_EQ(e.words[0].message, m.word) << what;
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

// A step smaller than the last decimal the box shows still moves the box, by that decimal:
// the Probe box shows two decimals and steps by a thousandth here.
TEST_F(UiDecimal, AStepSmallerThanTheLastDecimalShownMovesByThatDecimal) {
    const int p = loadDecimal();
    DisplayPanel(p);
    ASSERT_EQ(SetCtrlAttribute(p, 4, ATTR_INCR_VALUE, 0.001), 0);
    uitest::ProcessEvents();
    struct Case {
        const char* how;
        double held;
        int key;
        double entered;
    };
    const Case cases[] = {
        {"Up from 1.00", 1.0, Qt::Key_Up, 1.01},
        {"Down from 1.00", 1.0, Qt::Key_Down, 0.99},
        {"Up from 2.50", 2.5, Qt::Key_Up, 2.51},
    };
    for (const Case& c : cases) {
        SetCtrlVal(p, 4, c.held);
        uitest::ProcessEvents();
        auto* w = static_cast<QAbstractSpinBox*>(Focus(p, 4));
        ASSERT_NE(w, nullptr);
        takeReceived();
        QTest::keyClick(w, Qt::Key(c.key));
        uitest::ProcessEvents();
        EXPECT_EQ(Count(takeReceived(), 4, EVENT_COMMIT), 1) << c.how;
        EXPECT_DOUBLE_EQ(uitest::Value(p, 4), c.entered) << c.how;
    }
}

// A text refused as the focus leaves the box by Tab: once the word is answered, the focus is
// back in the refused box (never on the control Tab went to, where a key meant for the box
// would act), the box showing its value, the text selected to be written again.
TEST_F(UiDecimal, AfterARefusalReachedByTabTheFocusIsBackInTheRefusedBox) {
    const int p = loadDecimal();
    DisplayPanel(p);
    for (const int control : {2, 5, 6}) {
        SetCtrlVal(p, control, control == 6 ? 100 : 1);
        uitest::ProcessEvents();
        QWidget* w = Focus(p, control);
        ASSERT_NE(w, nullptr);
        static_cast<QAbstractSpinBox*>(w)->selectAll();
        takeReceived();
        uitest::ClearPopupLog();
        QTest::keyClicks(w, "5e2");
        uitest::AnswerNextPopup(1);
        QTest::keyClick(w, Qt::Key_Tab);
        uitest::ProcessEvents();
        uitest::ClearAnswers();
        ASSERT_EQ(uitest::PopupLog().size(), 1u) << "box " << control;
        EXPECT_EQ(tabtest::FocusedControl(p), control) << "box " << control << ": the focus after the word";
        EXPECT_EQ(EditOf(w)->selectedText(), EditOf(w)->text()) << "box " << control;
        EXPECT_EQ(Count(takeReceived(), control, EVENT_COMMIT), 0) << "box " << control;
    }
}

// Return and Enter press the command button that has the focus, as the space bar does.
TEST_F(UiDecimal, ReturnPressesTheButtonThatHasTheFocus) {
    const int p = loadDecimal();
    DisplayPanel(p);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QWidget* w = Focus(p, 3);
        ASSERT_NE(w, nullptr);
        takeReceived();
        QTest::keyClick(w, key);
        uitest::ProcessEvents();
        EXPECT_EQ(Count(takeReceived(), 3, EVENT_COMMIT), 1) << "key " << key;
    }
}
