// What a screen reader reads of the main window: each control's name and description in the
// program's language, the two channel offsets and bandwidth limits named apart, and the names
// following a change of language on the open window; and of every window of the program, a
// name of its own for each control.
#include <QAccessible>
#include <QWidget>
#include <string>

#include "app/CallbackTable.h"
#include "support/panel_fixture.h"
#include "support/reader_names.h"
#include "windows/common/LangueToolkit.h"

namespace {

using ctrltest::CtrlPanelAtSim;

class ReadingNames : public CtrlPanelAtSim {
protected:
    void TearDown() override {
        LangueAppli = LANG_ENGLISH;
        ApplyToolkitLanguage();
        CtrlPanelAtSim::TearDown();
    }
    void Language(int language) {
        LangueAppli = language;
        ApplyToolkitLanguage();
        uitest::ProcessEvents(10);
    }
    std::string Read(int control, QAccessible::Text what) const {
        QWidget* w = uitest::ControlWidget(panel, control);
        if (!w) return "(no widget)";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(what).toStdString() : "(not accessible)";
    }
    std::string Name(int control) const { return Read(control, QAccessible::Name); }
    std::string Description(int control) const { return Read(control, QAccessible::Description); }
};

}  // namespace

TEST_F(ReadingNames, NamesAndDescriptionsFollowTheLanguageAndTellTheControlsApart) {
    Build(SimModel::ZRN40);
    uitest::ProcessEvents(10);
    const std::string unit1 = Label(14), unit2 = Label(15);
    ASSERT_FALSE(unit1.empty());
    struct Row {
        int language;
        const char *offset1, *offset2, *probe1, *bandwidth2, *autoset1;
    } rows[] = {
        {LANG_ENGLISH, "CH1 offset", "CH2 offset", "CH1 probe coefficient", "CH2 bandwidth limit",
         "CH1 vertical autoset"},
        {LANG_ITALIAN, "Offset CH1", "Offset CH2", "Coefficiente sonda CH1", "Limite di banda CH2",
         "Autoset verticale CH1"},
        {LANG_GERMAN, "Offset CH1", "Offset CH2", "Tastkopffaktor CH1", "Bandbreitenbegrenzung CH2",
         "Vertikaler Autoset CH1"},
        {LANG_ENGLISH, "CH1 offset", "CH2 offset", "CH1 probe coefficient", "CH2 bandwidth limit",
         "CH1 vertical autoset"},
    };
    for (const Row& r : rows) {
        // The open window takes the language at once.
        Language(r.language);
        EXPECT_EQ(Name(14), std::string(r.offset1) + " (" + unit1 + ")") << r.language;
        EXPECT_EQ(Name(15), std::string(r.offset2) + " (" + unit2 + ")") << r.language;
        EXPECT_EQ(Name(67), r.probe1) << r.language;
        EXPECT_EQ(Description(67), r.probe1) << r.language;
        EXPECT_EQ(Description(18), r.bandwidth2) << r.language;
        EXPECT_EQ(Name(19), r.autoset1) << r.language;
        EXPECT_NE(Name(19), Name(20)) << r.language;
        EXPECT_NE(Description(17), Description(18)) << r.language;
    }
}

// Built in a language, the window names its controls in it from the start.
TEST_F(ReadingNames, AWindowBuiltInItalianNamesItsControlsInItalian) {
    Language(LANG_ITALIAN);
    Build(SimModel::ZRN40);
    uitest::ProcessEvents(10);
    EXPECT_EQ(Description(8), "CH1 volt per divisione");
    EXPECT_EQ(Description(68), "Coefficiente sonda CH2");
    EXPECT_EQ(Name(15), "Offset CH2 (" + Label(15) + ")");
}

// Every control a person reaches in every window of the full program has a name of its own in
// each language: never only its unit ("dB", "div"), never only the setting it shows ("DC"),
// never the name of another control of its window.
TEST(ReadingNamesOfEveryWindow, EveryControlOfTheFullProgramHasANameOfItsOwnInEachLanguage) {
    RegisterAllCallbacks();
    readertest::ExpectEveryControlNamedApart("Calvendor_VX.uir");
}
