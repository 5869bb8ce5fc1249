// What a screen reader reads of the main window: each control's name and description in the
// program's language, the two channel offsets and bandwidth limits named apart, and the names
// following a change of language on the open window; and of every window of the program, a
// name of its own for each control.
#include <QAbstractButton>
#include <QAccessible>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "support/panel_fixture.h"
#include "support/reader_names.h"
#include "windows/common/LangueToolkit.h"
#include "windows/common/Relabel.h"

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

// The words a window shows in the chosen language, none left in English where the language
// has its own: the new-instrument window's buttons, the trigger filter's and source's items,
// the self-test menu item, and the toolbar's measurement reference.
TEST(WordsInTheChosenLanguage, NoEnglishLeftInTheWindowsCaptionsItemsAndMenus) {
    RegisterAllCallbacks();
    const int nouveau = LoadPanel(0, "Calvendor_VX.uir", 14);
    const int ctrl = LoadPanel(0, "Calvendor_VX.uir", 3);
    ASSERT_GT(nouveau, 0);
    ASSERT_GT(ctrl, 0);
    const int menuBar = LoadMenuBar(ctrl, "Calvendor_VX.uir", 1);
    ASSERT_GT(menuBar, 0);
    auto caption = [](int panel, int control) {
        QWidget* w = uitest::ControlWidget(panel, control);
        auto* b = qobject_cast<QAbstractButton*>(w);
        return b ? b->text().remove('&').toStdString() : std::string("(no button)");
    };
    auto item = [](int panel, int control, int index) {
        char label[256] = {};
        GetLabelFromIndex(panel, control, index, label);
        return std::string(label);
    };
    auto menuItem = [menuBar](int id) {
        std::string name;
        GetMenuBarAttributeText(menuBar, id, ATTR_ITEM_NAME, &name);
        return name;
    };
    struct Shown {
        const char* what;
        std::function<std::string()> read;
        std::string english;
    };
    const std::vector<Shown> shown = {
        {"Create", [&] { return caption(nouveau, 3); }, "Create"},
        {"Program IP...", [&] { return caption(nouveau, 2); }, "Program IP..."},
        {"Help ?", [&] { return caption(nouveau, 7); }, "Help ?"},
        {"LF reject", [&] { return item(ctrl, 27, 2); }, "LF reject"},
        {"HF reject", [&] { return item(ctrl, 27, 3); }, "HF reject"},
        {"Line", [&] { return item(ctrl, 28, 2); }, "Line"},
        {"Self-test", [&] { return menuItem(54); }, "Self-test"},
    };
    for (int language = 0; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        ApplyToolkitLanguage();
        ChangeLanguePanelNouveau(nouveau);
        ChangeLanguePanelCTRL(ctrl);
        ChangeLangueMenuScope(menuBar);
        uitest::ProcessEvents(10);
        for (const Shown& s : shown) {
            const std::string now = s.read();
            if (language == LANG_ENGLISH) EXPECT_EQ(now, s.english) << s.what;
            else EXPECT_NE(now, s.english) << s.what << " in language " << language;
        }
        const char* meas = TraductionTexteRessource("Meas : CH1", language);
        ASSERT_NE(meas, nullptr) << "the toolbar's measurement reference in language " << language;
        EXPECT_EQ(language == LANG_ENGLISH, std::string(meas) == "Meas : CH1") << meas;
    }
    LangueAppli = LANG_ENGLISH;
    ApplyToolkitLanguage();
    DiscardMenuBar(menuBar);
    DiscardPanel(ctrl);
    DiscardPanel(nouveau);
}

// The capture information's boxes only show values: they are drawn on the window's colour,
// unlike the boxes of the new-instrument window, which take typing and are drawn white.
TEST(WordsInTheChosenLanguage, BoxesThatOnlyShowLookApartFromBoxesThatTakeTyping) {
    RegisterAllCallbacks();
    const int info = LoadPanel(0, "Calvendor_VX.uir", 8);
    const int nouveau = LoadPanel(0, "Calvendor_VX.uir", 14);
    ASSERT_GT(info, 0);
    ASSERT_GT(nouveau, 0);
    uitest::ProcessEvents(10);
    auto base = [](int panel, int control) {
        QWidget* w = uitest::ControlWidget(panel, control);
        return w ? w->palette().color(QPalette::Base) : QColor();
    };
    auto window = [](int panel, int control) {
        QWidget* w = uitest::ControlWidget(panel, control);
        return w ? w->palette().color(QPalette::Window) : QColor();
    };
    for (int control : {7, 16, 39, 40}) {
        EXPECT_EQ(base(info, control), window(info, control)) << "capture information box " << control;
        EXPECT_NE(base(info, control), base(nouveau, 11)) << "capture information box " << control;
    }
    EXPECT_NE(base(nouveau, 11), window(nouveau, 11)) << "an address byte takes typing";
    DiscardPanel(nouveau);
    DiscardPanel(info);
}
