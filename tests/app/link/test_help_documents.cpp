// The help documents: built from our texts under the names the programs open,
// handed to the desktop's viewer, and a clear message when one is missing.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "windows/common/LangueAide.h"
#include "app/newinst/newinst_fixture.h"
#include "core/Langue.h"
#include "platform/ui/desktop.h"

namespace {

// Stands in for the desktop's viewer: takes the documents handed over.
class Viewer : public QObject {
    Q_OBJECT
public:
    Viewer() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~Viewer() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

class HelpDocuments : public newinst::NewInstrument {
protected:
    void TearDown() override {
        LangueAppli = LANG_ENGLISH;
        NewInstrument::TearDown();
    }
};

}  // namespace

// Every document the programs open exists for every language, as a PDF whose
// title is the one of our text (the title line, in the PDF's Latin-1 text).
TEST(HelpFiles, EveryDocumentIsBuiltForEveryLanguage) {
    struct Doc {
        std::string name;
        std::string title;  // ASCII part of the first line
    };
    const std::vector<Doc> docs = {
        {"FirstConnect_gb.pdf", "First connection"},
        {"FirstConnect_fr.pdf", "connexion"},
        {"FirstConnect_de.pdf", "Erste Verbindung"},
        {"FirstConnect_es.pdf", "Primera conexi"},
        {"FirstConnect_it.pdf", "Prima connessione"},
        {"Calvendor_VX-ZRN40_gb.pdf", "Main window"},
        {"Calvendor_VX-ZRN30_gb.pdf", "Main window"},
        {"Calvendor_VX-ZRN40_fr.pdf", "principale"},
        {"Calvendor_VX-ZRN30_de.pdf", "Hauptfenster"},
        {"Calvendor_VX-ZRN40_es.pdf", "Ventana principal"},
        {"Calvendor_VX-ZRN30_it.pdf", "Finestra principale"},
        {"Marvilette_gb.pdf", "Marvilette"},
        {"Marvilette_fr.pdf", "Marvilette"},
        {"Marvilette_de.pdf", "Marvilette"},
        {"Marvilette_es.pdf", "Marvilette"},
        {"Marvilette_it.pdf", "Marvilette"},
        {"Marvilette_PESKAR.pdf", "ZRN10"},
    };
    for (const Doc& d : docs) {
        const std::string path = FindResourceFile("help/" + d.name);
        ASSERT_FALSE(path.empty()) << d.name;
        const std::string pdf = Slurp(path);
        EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u) << d.name;
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << d.name;
        EXPECT_NE(pdf.find(d.title), std::string::npos) << d.name;
    }
    // The keyboard shortcuts are in the manual.
    EXPECT_NE(Slurp(FindResourceFile("help/Calvendor_VX-ZRN40_gb.pdf")).find("F12: faster time base"),
              std::string::npos);
}

// The first-connection help of the new-instrument window opens the guide of the
// current language.
TEST_F(HelpDocuments, TheFirstConnectionGuideOpensInTheCurrentLanguage) {
    Viewer viewer;
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    LangueAppli = LANG_GERMAN;
    ASSERT_EQ(uitest::Press(w, NOUV_AIDE), 0);
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(FileName(viewer.opened[0]), "FirstConnect_de.pdf");
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// The Help menu's manual is put in place in the application folder when it is
// not there yet, then opened; a model without a manual gets a message naming
// the file.
TEST_F(HelpDocuments, TheManualOpensAndAMissingOneIsReported) {
    Viewer viewer;
    LangueAppli = LANG_ITALIAN;
    const std::string manual = folder + "/Calvendor_VX-ZRN40.pdf";
    ASSERT_FALSE(Exists("Calvendor_VX-ZRN40.pdf"));
    EXPECT_EQ(OuvrirManuel(40), 0);
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(viewer.opened[0], manual);
    EXPECT_EQ(Slurp(manual), Slurp(FindResourceFile("help/Calvendor_VX-ZRN40_it.pdf")));
    EXPECT_TRUE(uitest::PopupLog().empty());

    uitest::AnswerNextPopup(1);
    EXPECT_LT(OuvrirManuel(10), 0);
    EXPECT_EQ(viewer.opened.size(), 1u);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, TitreErreurFichier());
    EXPECT_EQ(uitest::PopupLog()[0].message, std::string(MsgAideAbsente()) + "Calvendor_VX-ZRN10.pdf");
}

#include "test_help_documents.moc"
