// The language tables: fallback, completeness, rows, and the fixed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Langue.h"
#include "windows/common/Relabel.h"

namespace {

// Restores the interface language after each test.
class LangueTest : public ::testing::Test {
protected:
    void TearDown() override { LangueAppli = saved_; }
    // saved_ is set when the fixture is built, before the test body runs, so TearDown writes back
    // the language that was in force when the test started.
    int saved_ = LangueAppli;
};

}  // namespace

// Each of -1, 5 and 99 must fall back to English, for a plain table, a row table and the country
// code alike.
TEST_F(LangueTest, LanguageOutsideRangeReadsEnglish) {
    for (int lang : {-1, 5, 99}) {
        LangueAppli = lang;
        EXPECT_STREQ(MsgAttention(), "WARNING !") << lang;
        EXPECT_STREQ(itemTracePhaseTrig(4), "READY") << lang;
        EXPECT_STREQ(country(), "gb") << lang;
    }
    // Switching back to a valid language afterwards shows that the fallback did not stick.
    LangueAppli = LANG_FRENCH;
    EXPECT_STREQ(MsgAttention(), "ATTENTION !");
}

TEST(LangueTables, EveryTableHasFiveTexts) {
    // The interface and teaching registries are merged so that one loop checks both.
    std::vector<NamedLanguageTable> all(AllLanguageTables().begin(), AllLanguageTables().end());
    all.insert(all.end(), AllTeachingLanguageTables().begin(), AllTeachingLanguageTables().end());
    // Without this floor, a registry that came back empty would let the loop below pass with
    // nothing checked.
    ASSERT_GT(all.size(), 230u);
    for (const NamedLanguageTable& t : all)
        for (int l = 0; l < LANG_COUNT; ++l) {
            // ASSERT stops at the first null, so strlen on the next line is never given a null
            // pointer.
            ASSERT_NE(t.table->text[l], nullptr) << t.name << " language " << l;
            EXPECT_GT(std::strlen(t.table->text[l]), 0u) << t.name << " language " << l;
        }
}

TEST(LangueTables, EveryRowHasFiveTexts) {
    for (const NamedLanguageRowTable& t : AllLanguageRowTables()) {
        // The loop reads up to index rows * LANG_COUNT - 1, so the table's own row count must
        // agree with the registry's count.
        EXPECT_EQ(t.table->rows, t.rows) << t.name;
        for (int r = 0; r < t.rows; ++r)
            for (int l = 0; l < LANG_COUNT; ++l) {
                // Texts are stored row by row, so row 2 in language 3 is text[2 * LANG_COUNT + 3].
                const char* text = t.table->text[r * LANG_COUNT + l];
                ASSERT_NE(text, nullptr) << t.name << " row " << r << " language " << l;
                // The last acquisition phase is shown as nothing at all.
                const bool blankRow = t.table == &itemTracePhaseTrig && r == 8;
                // The check runs both ways: row 8 of itemTracePhaseTrig must be empty in every
                // language, and every other text must be non-empty.
                EXPECT_EQ(std::strlen(text) == 0, blankRow) << t.name << " row " << r << " language " << l;
            }
    }
}

TEST(LangueTables, RegistryNamesAreUnique) {
    std::vector<std::string> names;
    for (const NamedLanguageTable& t : AllLanguageTables()) names.push_back(t.name);
    for (const NamedLanguageTable& t : AllTeachingLanguageTables()) names.push_back(t.name);
    for (const NamedLanguageRowTable& t : AllLanguageRowTables()) names.push_back(t.name);
    // After sorting, any duplicate sits next to its twin, even across registries; adjacent_find
    // returns end only when no two neighbours are equal.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(LangueTables, ShortcutMarkersKeptInEveryLanguage) {
    // A button's "__" shortcut marker must survive translation.
    for (const NamedLanguageTable& t : AllLanguageTables()) {
        // English is the reference: only tables whose English text has "__" are checked, and the
        // loop covers the other languages from 1 onward.
        if (!std::strstr(t.table->text[LANG_ENGLISH], "__")) continue;
        for (int l = 1; l < LANG_COUNT; ++l)
            EXPECT_NE(std::strstr(t.table->text[l], "__"), nullptr) << t.name << " language " << l;
    }
}

TEST(LangueTables, CaptureTitlePrefixEndsAtFirstBlankWithColon) {
    // The print dialog opened from the capture window is titled with the capture
    // title's first word ("Capture: ") followed by the print title.
    for (int l = 0; l < LANG_COUNT; ++l) {
        std::string title = PanelZoomSTitle.in(l);
        const size_t blank = title.find(' ');
        ASSERT_NE(blank, std::string::npos) << l;
        // In "Capture: Oscilloscope Trace" the first blank is at index 8, and title[7] is ':'.
        EXPECT_EQ(title[blank - 1], ':') << l << " " << title;
    }
}

TEST_F(LangueTest, RowTablesIndexRowTimesFivePlusLanguage) {
    struct Case {
        const LanguageRowTable* table;
        int row;
        int language;
        const char* text;
    };
    const Case cases[] = {
        {&itemMenuTrace, 0, LANG_ENGLISH, "Trace1"},
        {&itemMenuTrace, 1, LANG_ENGLISH, "Trace2"},
        {&itemMenuMeasPhaseTrace, 0, LANG_ENGLISH, "Trace1 Phase"},
        {&itemMenuMeasPhaseTrace, 1, LANG_ENGLISH, "Trace2 Phase"},
        {&PanelMeasTitle, 0, LANG_ENGLISH, "1: Auto. measurements"},
        {&PanelMeasTitle, 1, LANG_ENGLISH, "2: Auto. measurements"},
        {&itemTracePhaseTrig, 0, LANG_GERMAN, "STOP"},
        {&itemTracePhaseTrig, 1, LANG_SPANISH, "PRE-DISP"},
        {&itemTracePhaseTrig, 3, LANG_SPANISH, "PRE-DISP"},
        {&itemTracePhaseTrig, 2, LANG_ITALIAN, "PRE-TRIG"},
        {&itemTracePhaseTrig, 4, LANG_ENGLISH, "READY"},
        {&itemTracePhaseTrig, 4, LANG_FRENCH, "PRET"},
        {&itemTracePhaseTrig, 4, LANG_GERMAN, "BEREIT"},
        {&itemTracePhaseTrig, 4, LANG_SPANISH, "LISTO"},
        {&itemTracePhaseTrig, 4, LANG_ITALIAN, "PRONTO"},
        {&itemTracePhaseTrig, 5, LANG_FRENCH, "POSTRIG"},
        {&itemTracePhaseTrig, 6, LANG_SPANISH, "RUN"},
        {&itemTracePhaseTrig, 7, LANG_ITALIAN, "RUN"},
        {&itemTracePhaseTrig, 8, LANG_GERMAN, ""},
    };
    // Each case is read three ways: by row and language, by flat index, and through the call
    // operator, which uses LangueAppli. This test changes LangueAppli, which is why it uses the
    // restoring fixture.
    for (const Case& c : cases) {
        EXPECT_STREQ(c.table->in(c.row, c.language), c.text) << c.row << "/" << c.language;
        // The flat index is row * 5 + language; with French as language 1, row 4 French is
        // entry(21), "PRET".
        EXPECT_STREQ(c.table->entry(c.row * 5 + c.language), c.text) << c.row << "/" << c.language;
        LangueAppli = c.language;
        EXPECT_STREQ((*c.table)(c.row), c.text) << c.row << "/" << c.language;
    }
    // Rows outside the table read as nothing rather than a neighbour's text.
    EXPECT_STREQ(itemMenuTrace(2), "");
    EXPECT_STREQ(itemMenuTrace(-1), "");
    // 45 = 9 * 5 is row 9, language 0, one past row 8, the last row.
    EXPECT_STREQ(itemTracePhaseTrig.entry(45), "");
}

TEST_F(LangueTest, AcquisitionPhaseInSpanish) {
    // The fixture puts the previous language back afterwards, so Spanish does not leak into later
    // tests.
    LangueAppli = LANG_SPANISH;
    EXPECT_STREQ(itemTracePhaseTrig(1), "PRE-DISP");
    EXPECT_STREQ(itemTracePhaseTrig(4), "LISTO");
}

TEST(LangueTables, FixedTextsAsGiven) {
    // Both arrays are indexed by language number, so their order is the language order; codes[l]
    // pairs with attention[l].
    const char* const attention[] = {"WARNING !", "ATTENTION !", "ACHTUNG !", "¡CUIDADO!", "ATTENZIONE !"};
    const char* const codes[] = {"gb", "fr", "de", "es", "it"};
    for (int l = 0; l < LANG_COUNT; ++l) {
        EXPECT_STREQ(MsgAttention.in(l), attention[l]);
        EXPECT_STREQ(country.in(l), codes[l]);
    }
    // TextCom and TypeCom are indexed by link kind alone, with no language dimension.
    EXPECT_STREQ(TextCom[LINK_KIND_ETHERNET], "Ethernet");
    EXPECT_STREQ(TextCom[LINK_KIND_USB], "USB");
    EXPECT_STREQ(TextCom[LINK_KIND_WIFI], "WiFi");
    EXPECT_STREQ(TypeCom[LINK_KIND_ETHERNET], "bitmap/Ethernet.bmp");
    EXPECT_STREQ(TypeCom[LINK_KIND_USB], "bitmap/USB.bmp");
    EXPECT_STREQ(TypeCom[LINK_KIND_WIFI], "bitmap/Wifi.bmp");
}

TEST(LangueTables, EnglishTextsKeepTheirSpacingAndBreaks) {
    struct Case {
        const LanguageTable* table;
        const char* english;
    };
    const Case cases[] = {
        {&MeasLabelVpp, "Vpp  ="},
        {&MeasLabelPer, "T    ="},
        {&MeasCurseurs, "Measurements between\ncursors"},
        {&adressePC, "Computer IP address : "},
        {&MsgErreurFlash, "Update failure. - step "},
        {&BoutonAnnuler, "__Cancel"},
        {&MsgQuitterApplication, "\n\n\nWhich action do you choose ?"},
        {&MsgErreurPasDeCommunication, "No dialog with the scope!\n"},
        {&TitreErreurCommunication, "COMMUNICATION ERROR"},
        {&RaccourciClavier1, "F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Full Autoset\r"},
        {&PanelZoomSTitle, "Capture: Oscilloscope Trace"},
        {&teaching::MeasCurseurs, "Cursor measurements"},
        {&teaching::MeasLabelVamp, "Vhigh-low ="},
        {&teaching::itemMenuScreenShot, "ScreenShot"},
        {&MsgQuitter, "Are you sure you want to quit Marvilette ?\n"},
    };
    // Texts are compared byte for byte, so doubled spaces, trailing blanks, "\n", "\r" and "__"
    // must stay exactly as written. The teaching:: tables hold their own texts, apart from
    // same-named interface tables such as MeasCurseurs.
    for (const Case& c : cases) EXPECT_STREQ(c.table->in(LANG_ENGLISH), c.english);
}
