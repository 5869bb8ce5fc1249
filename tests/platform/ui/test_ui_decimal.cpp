// A number as a person writes it into a box, whatever the system's locale (the test
// programs run again under an Italian and a German system, see tests/CMakeLists.txt):
// a point and a comma are both the decimal mark, neither is ever digit grouping; the box
// shows its number with a point, whole; Escape abandons what is being typed and a second
// Escape is the window's again.
#include "ui_fixture.h"
#include "support/system_locale.h"
#include "support/tab_order.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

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

// The system locale the program runs under is there, and the toolkit reads it: an Italian or
// German system writes a decimal comma.
void ExpectSystemLocaleInUse() {
    ExpectSystemLocaleInstalled();
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) return;
    const std::string name = asked;
    if (name.rfind("it_", 0) == 0 || name.rfind("de_", 0) == 0) {
        EXPECT_EQ(QLocale::system().decimalPoint().toStdString(), ",") << asked;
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
        {2, "2,000", 2, "2.00"},     // a third decimal is not taken: two, never two thousand
        {2, "2.000", 2, "2.00"},
        {2, "1.234,5", 1.23, "1.23"},  // one decimal mark only
        {2, "1,2.3", 1.23, "1.23"},
        {2, "-4000,00", -4000, "-4000.00"},
        {4, "10.5", 10.5, "10.50"},
        {4, "10,5", 10.5, "10.50"},
        // A whole-number box takes the mark but no decimal after it.
        {5, "17,5", 17, "17"},
        {5, "-1.5", -1, "-1"},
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
