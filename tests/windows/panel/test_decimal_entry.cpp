// What a person types into the main panel's boxes is what the instrument gets, in every
// program language and under every system locale (this program runs again under an
// Italian and a German system, see tests/CMakeLists.txt): a point and a comma are both
// the decimal mark, the commands carry the number with a point, Escape abandons a number
// being typed, and the boxes and readouts write their numbers the same way.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "support/panel_fixture.h"
#include "support/system_locale.h"
#include "support/tab_order.h"
#include "windows/common/Format.h"
#include "windows/common/LangueToolkit.h"
#include "windows/common/Relabel.h"

namespace {

using ctrltest::CtrlPanelAtSim;

class DecimalEntry : public CtrlPanelAtSim {
protected:
    // The main panel at 0.5 V/div on CH1 with probe 1, triggering on CH1: the level is
    // in millivolts.
    void BuildPanel() {
        Build(SimModel::ZRN40, [] {
            data.sensitivityCh1 = 7;
            data.triggerSource = 0;
            data.triggerLevelCh1 = 0;
        });
        DisplayPanel(panel);
        {
            DialComGuard token;
            MAJ_controleScope();
        }
        uitest::ProcessEvents();
    }
    // The program's language as its menu changes it: the panel relabelled and refreshed.
    void SpeakLanguage(int language) {
        LangueAppli = language;
        data.probeCh1 = 1.0f;  // back to millivolts after a probe case
        ApplyToolkitLanguage();
        ChangeLanguePanelCTRL(panel);
        {
            DialComGuard token;
            MAJ_controleScope();
        }
        uitest::ProcessEvents();
    }
    // What a box shows.
    std::string BoxText(int control) const {
        QWidget* w = uitest::ControlWidget(panel, control);
        QLineEdit* edit = w ? w->findChild<QLineEdit*>() : nullptr;
        return edit ? edit->text().toStdString() : std::string("(no box)");
    }
    QWidget* Focus(int control) {
        return tabtest::FocusAsAfterAClick(panel, control);
    }
    // Clicks into the box, types over what it holds, and moves on to another box.
    void TypeAndMoveOn(int control, const char* typed, int next) {
        QWidget* w = Focus(control);
        ASSERT_NE(w, nullptr);
        static_cast<QAbstractSpinBox*>(w)->selectAll();
        QTest::keyClicks(w, QString::fromUtf8(typed));
        Focus(next);
        uitest::ProcessEvents();
    }
};

}  // namespace

TEST_F(DecimalEntry, TheInstrumentGetsTheNumberTypedWithAPointOrAComma) {
    ExpectSystemLocaleInstalled();
    BuildPanel();
    for (int language : {LANG_ENGLISH, LANG_GERMAN, LANG_ITALIAN}) {
        SpeakLanguage(language);
        struct Case {
            int control;
            const char* typed;
            const char* command;  // the command's head
            const char* sent;     // all of it
        };
        const Case cases[] = {
            {PANCTRL_TRIG_LEVEL, "0.5", ":TRIG:LEV", ":TRIG:LEV 0.0005"},
            {PANCTRL_TRIG_LEVEL, "0,5", ":TRIG:LEV", ":TRIG:LEV 0.0005"},
            {PANCTRL_TRIG_LEVEL, "-100,5", ":TRIG:LEV", ":TRIG:LEV -0.1005"},
            {PANCTRL_PROBE_CH1, "10.5", ":DISP:TRAC:Y:PDIV1", ":DISP:TRAC:Y:PDIV1 10.5"},
            {PANCTRL_PROBE_CH1, "10,5", ":DISP:TRAC:Y:PDIV1", ":DISP:TRAC:Y:PDIV1 10.5"},
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.typed) + " in language " + std::to_string(language);
            // Each case starts from a box holding 1.
            SetCtrlVal(panel, c.control, 1.0);
            uitest::ProcessEvents();
            ClearLog();
            TypeAndMoveOn(c.control, c.typed, c.control == PANCTRL_TRIG_LEVEL ? PANCTRL_PROBE_CH1 : PANCTRL_TRIG_LEVEL);
            EXPECT_EQ(Sent(c.command), std::vector<std::string>{c.sent}) << what;
        }
    }
}

// Where the system writes a point or a comma between thousands, "2,000" or "2.000" with that
// mark is two thousand to the person: Level sends nothing and a word in the program's language
// says why; with the other mark it is two, as a decimal number.
namespace {
const char* const kThousandsWord =
    "On this system %t is a thousand, and a box never reads it as a decimal number: type a thousand without a "
    "mark between thousands (1000), and decimals as %d.";
}  // namespace

TEST_F(DecimalEntry, ALevelWrittenWithTheSystemsMarkBetweenThousandsSendsNothing) {
    ExpectSystemLocaleInstalled();
    BuildPanel();
    const char g = syslocale::SystemThousandsMark();
    for (int language : {LANG_ENGLISH, LANG_GERMAN, LANG_ITALIAN}) {
        SpeakLanguage(language);
        for (const char* typed : {"2,000", "2.000", "-1,500", "-1.500"}) {
            const std::string what = std::string(typed) + " in language " + std::to_string(language) + " under " +
                                     syslocale::SystemLocaleName();
            const bool thousands = std::string(typed).find(g) != std::string::npos && g != 0;
            SetCtrlVal(panel, PANCTRL_TRIG_LEVEL, 1.0);
            uitest::ProcessEvents();
            ClearLog();
            uitest::ClearPopupLog();
            if (thousands) uitest::AnswerNextPopup(1);
            TypeAndMoveOn(PANCTRL_TRIG_LEVEL, typed, PANCTRL_PROBE_CH1);
            uitest::ClearAnswers();
            if (thousands) {
                EXPECT_TRUE(Sent(":TRIG:LEV").empty()) << what;
                ASSERT_EQ(uitest::PopupLog().size(), 1u) << what;
                // The word names the system's marks: a thousand with its mark between thousands,
                // a decimal number with the other one.
                const std::string word = uitest::PopupLog()[0].message;
                if (language == LANG_ENGLISH) {
                    EXPECT_EQ(word, syslocale::WithTheSystemsMarks(kThousandsWord)) << what;
                }
                EXPECT_NE(word.find(syslocale::WithTheSystemsMarks("%t")), std::string::npos) << what << ": " << word;
                EXPECT_NE(word.find(syslocale::WithTheSystemsMarks("%d")), std::string::npos) << what << ": " << word;
            } else {
                const double mv = std::string(typed).front() == '-' ? -1.5 : 2;
                char sent[64];
                std::snprintf(sent, sizeof sent, ":TRIG:LEV %g", mv / 1000);
                EXPECT_EQ(Sent(":TRIG:LEV"), std::vector<std::string>{sent}) << what;
                EXPECT_TRUE(uitest::PopupLog().empty()) << what;
            }
        }
    }
}

TEST_F(DecimalEntry, EscapeAbandonsTheLevelBeingTypedAndSendsNothing) {
    BuildPanel();
    for (int language : {LANG_ENGLISH, LANG_ITALIAN}) {
        SpeakLanguage(language);
        QWidget* w = Focus(PANCTRL_TRIG_LEVEL);
        ASSERT_NE(w, nullptr);
        const std::string held = BoxText(PANCTRL_TRIG_LEVEL);
        EXPECT_EQ(held, "0.00");
        ClearLog();
        static_cast<QAbstractSpinBox*>(w)->selectAll();
        QTest::keyClicks(w, "123");
        QTest::keyClick(w, Qt::Key_Escape);
        uitest::ProcessEvents();
        EXPECT_EQ(BoxText(PANCTRL_TRIG_LEVEL), held) << language;
        QTest::keyClick(w, Qt::Key_Tab);
        Focus(PANCTRL_PROBE_CH1);
        EXPECT_TRUE(Sent(":TRIG:LEV").empty()) << language;
        EXPECT_EQ(data.triggerLevelCh1, 0) << language;
    }
}

TEST_F(DecimalEntry, BoxesAndReadoutsWriteTheirNumbersAlike) {
    ExpectSystemLocaleInstalled();
    BuildPanel();
    SpeakLanguage(LANG_GERMAN);
    // Eight divisions below at 0.5 V/div: -4000 mV, shown whole.
    data.triggerLevelCh1 = -176;
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    uitest::ProcessEvents();
    EXPECT_EQ(BoxText(PANCTRL_TRIG_LEVEL), "-4000.00");
    auto* edit = uitest::ControlWidget(panel, PANCTRL_TRIG_LEVEL)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 4, edit->width()) << "the level is cut";
    EXPECT_EQ(BoxText(PANCTRL_PROBE_CH1), "1.00");
    // A readout of the trace window's kind.
    EXPECT_EQ(Format_uniteText(1250, "Hz"), "1.25kHz");
    EXPECT_EQ(Format_uniteText(-0.0125, "V"), "-12.5mV");
}
