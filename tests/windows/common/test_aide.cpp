// The per-language manuals put in place in the application folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "core/Langue.h"
#include "windows/common/LangueAide.h"
#include "windows/common/Relabel.h"
#include "platform/sys/utility.h"

namespace fs = std::filesystem;

namespace {

// Stops the calling helper, not the whole test, when WriteFileAtomically does not return 0, since
// a gtest ASSERT inside a void function only returns from that function.
void WriteFile(const fs::path& p, const std::string& content) {
    ASSERT_EQ(WriteFileAtomically(p.string(), content), 0);
}

// Returns the marker text "<absent>" when the file cannot be opened, so a missing manual shows up
// as a readable mismatch in the expectations instead of an empty string.
std::string ReadFile(const fs::path& p) {
    QFile f(QString::fromStdString(p.string()));
    if (!f.open(QIODevice::ReadOnly)) return "<absent>";
    return f.readAll().toStdString();
}

// Each test gets a fresh temporary root holding a "help" source folder and an empty "app" target
// folder, so every copy the tests check comes from MAJ_FichierAide alone.
class AideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        help_ = fs::path(root_.path().toStdString()) / "help";
        app_ = fs::path(root_.path().toStdString()) / "app";
        fs::create_directories(help_);
        fs::create_directories(app_);
        // Ten manuals, five language codes times two models, each holding "manual <model> <code>":
        // for example Calvendor_VX-ZRN40_fr.pdf holds "manual ZRN40 fr", so the copied file's
        // content names exactly which source was taken.
        for (const char* code : {"gb", "fr", "de", "es", "it"})
            for (const char* model : {"ZRN40", "ZRN30"})
                WriteFile(help_ / (std::string("Calvendor_VX-") + model + "_" + code + ".pdf"),
                          std::string("manual ") + model + " " + code);
    }
    // Puts back the global language read when the fixture was built, so a test's language choice
    // does not leak into the next test.
    void TearDown() override { LangueAppli = saved_; }

    QTemporaryDir root_;
    fs::path help_, app_;
    // The member initializer runs when the fixture is constructed, before the test body changes
    // LangueAppli.
    int saved_ = LangueAppli;
};

}  // namespace

// codes is indexed by the language number, so the test expects languages 0 to LANG_COUNT-1 to use
// the suffixes gb, fr, de, es, it in that order; each pass overwrites both manuals in place.
TEST_F(AideTest, CopiesTheManualsOfTheCurrentLanguage) {
    const char* const codes[] = {"gb", "fr", "de", "es", "it"};
    for (int l = 0; l < LANG_COUNT; ++l) {
        LangueAppli = l;
        MAJ_FichierAide(help_.string(), app_.string());
        EXPECT_EQ(ReadFile(app_ / "Calvendor_VX-ZRN40.pdf"), std::string("manual ZRN40 ") + codes[l]);
        EXPECT_EQ(ReadFile(app_ / "Calvendor_VX-ZRN30.pdf"), std::string("manual ZRN30 ") + codes[l]);
    }
    // Only the two manuals: no model-10 manual, no temporary left behind.
    int files = 0;
    // app_ started empty, so any entry beyond the two manuals would be a model-10 manual or a
    // leftover temporary file.
    for (const auto& e : fs::directory_iterator(app_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

// The second call with an unchanged language must still overwrite the copy, so a newer source file
// with the same name replaces the old one.
TEST_F(AideTest, SameLanguageCopiesAgain) {
    LangueAppli = LANG_GERMAN;
    MAJ_FichierAide(help_.string(), app_.string());
    WriteFile(help_ / "Calvendor_VX-ZRN40_de.pdf", "manual ZRN40 de, new edition");
    MAJ_FichierAide(help_.string(), app_.string());
    EXPECT_EQ(ReadFile(app_ / "Calvendor_VX-ZRN40.pdf"), "manual ZRN40 de, new edition");
}

// After an English copy, the Italian ZRN30 source is deleted; switching to Italian must then
// remove the stale English ZRN30 copy rather than keep it, while ZRN40 still becomes Italian.
TEST_F(AideTest, MissingLanguageFileLeavesNoManual) {
    LangueAppli = LANG_ENGLISH;
    MAJ_FichierAide(help_.string(), app_.string());
    ASSERT_TRUE(fs::exists(app_ / "Calvendor_VX-ZRN30.pdf"));
    fs::remove(help_ / "Calvendor_VX-ZRN30_it.pdf");
    LangueAppli = LANG_ITALIAN;
    MAJ_FichierAide(help_.string(), app_.string());
    EXPECT_FALSE(fs::exists(app_ / "Calvendor_VX-ZRN30.pdf"));
    EXPECT_EQ(ReadFile(app_ / "Calvendor_VX-ZRN40.pdf"), "manual ZRN40 it");
}

// A help folder that does not exist removes both manuals copied earlier; the test checks only that
// they are gone, not any message.
TEST_F(AideTest, MissingHelpFolderReportsNothingAndRemovesOldManuals) {
    LangueAppli = LANG_FRENCH;
    MAJ_FichierAide(help_.string(), app_.string());
    MAJ_FichierAide((help_ / "absent").string(), app_.string());
    EXPECT_FALSE(fs::exists(app_ / "Calvendor_VX-ZRN40.pdf"));
    EXPECT_FALSE(fs::exists(app_ / "Calvendor_VX-ZRN30.pdf"));
}

// The teaching variant takes a model number and writes one file, Marvilette.pdf, in every case:
// model 40 uses the language file, model 10 the PESKAR file whatever the language, and model 30 in
// German, which has no source, removes the model-10 copy left by the previous call.
TEST_F(AideTest, TeachingEditionManualByLanguageOrModel) {
    WriteFile(help_ / "Marvilette_es.pdf", "teaching es");
    WriteFile(help_ / "Marvilette_PESKAR.pdf", "teaching model 10");
    LangueAppli = LANG_SPANISH;
    teaching::MAJ_FichierAide(40, help_.string(), app_.string());
    EXPECT_EQ(ReadFile(app_ / "Marvilette.pdf"), "teaching es");
    // Model 10 has one manual whatever the language.
    teaching::MAJ_FichierAide(10, help_.string(), app_.string());
    EXPECT_EQ(ReadFile(app_ / "Marvilette.pdf"), "teaching model 10");
    // No German teaching manual: none is left in place.
    LangueAppli = LANG_GERMAN;
    teaching::MAJ_FichierAide(30, help_.string(), app_.string());
    EXPECT_FALSE(fs::exists(app_ / "Marvilette.pdf"));
}
