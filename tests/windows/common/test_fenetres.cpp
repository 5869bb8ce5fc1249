// Relabelling of loaded windows, and the please-wait box, on real panels under
// the offscreen platform.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"


namespace {

// A resource file with the controls that the relabelling lists name: a network
// panel, a print dialog, a capture information panel and a menu bar.
const char kTestResource[] = R"({
  "panels": [
    { "id": 12, "title": "net", "width": 300, "height": 200, "controls": [
        { "id": 2, "kind": "command", "label": "cancel" },
        { "id": 3, "kind": "textmsg", "default": "mac" },
        { "id": 8, "kind": "textmsg", "default": "ip" },
        { "id": 13, "kind": "textmsg", "default": "mask" },
        { "id": 19, "kind": "textmsg", "default": "gate" } ] },
    { "id": 7, "title": "print", "width": 300, "height": 200, "controls": [
        { "id": 3, "kind": "command", "label": "cancel" },
        { "id": 4, "kind": "toggle", "label": "a" },
        { "id": 5, "kind": "toggle", "label": "b" },
        { "id": 6, "kind": "toggle", "label": "c" },
        { "id": 7, "kind": "toggle", "label": "d" },
        { "id": 8, "kind": "toggle", "label": "e" },
        { "id": 9, "kind": "binary", "onText": "on", "offText": "off" },
        { "id": 11, "kind": "textmsg", "default": "x" },
        { "id": 15, "kind": "textmsg", "default": "y" } ] },
    { "id": 8, "title": "info", "width": 300, "height": 200, "controls": [
        { "id": 20, "kind": "ring", "valueType": "int", "items": [["none", 0], ["CH1", 1]] },
        { "id": 21, "kind": "ring", "valueType": "int", "items": [["none", 0], ["CH2", 2]] } ] },
    { "id": 3, "title": "main", "width": 300, "height": 200, "controls": [] },
    { "id": 2, "title": "teaching", "width": 300, "height": 200, "controls": [
        { "id": 28, "kind": "textmsg", "default": "x" },
        { "id": 29, "kind": "textmsg", "default": "y" },
        { "id": 60, "kind": "textmsg", "default": "z" },
        { "id": 65, "kind": "ring", "label": "src", "valueType": "int", "items": [["CH1", 0]] } ] }
  ],
  "menubars": [
    { "id": 1, "menus": [
        { "id": 2, "name": "file", "items": [ { "id": 3, "name": "open" }, { "id": 12, "name": "exit" } ] },
        { "id": 29, "name": "meas", "items": [ { "id": 32, "name": "t1" }, { "id": 33, "name": "t2" },
                                               { "id": 39, "name": "p1" }, { "id": 40, "name": "p2" } ] },
        { "id": 42, "name": "tools", "items": [ { "id": 44, "name": "wifi" } ] } ] } ]
})";

// The fixture writes kTestResource to a temporary test.uir and resets the uitest state before each
// test. After each test it removes any please-wait box, runs queued window events, resets the
// state again, and restores the language and the print-from-capture flag.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's own resource file (the please-wait box) from the source tree.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        ASSERT_TRUE(dir_.isValid());
        resource_ = dir_.filePath("test.uir").toStdString();
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before any Load reads it.
        std::ofstream(resource_) << kTestResource;
        uitest::Reset();
    }
    void TearDown() override {
        // Clears a box left open by a failing test, then runs the queued events, since requests
        // from other threads only take effect when events are processed.
        EffacerMessage();
        uitest::ProcessEvents();
        uitest::Reset();
        LangueAppli = savedLanguage_;
        // The print-from-capture flag is global; leaving it at 1 would change the print title
        // checked by later tests.
        SetPrintFromCapture(0);
    }
    // Uses EXPECT rather than ASSERT, so a failed load is reported but the handle LoadPanel
    // returned still goes back to the caller.
    int Load(int id) {
        int p = LoadPanel(0, resource_.c_str(), id);
        EXPECT_GT(p, 0) << "panel " << id;
        return p;
    }
    static std::string Label(int panel, int control) {
        char text[512] = {};
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text);
        return text;
    }
    static std::string Title(int panel) {
        char text[512] = {};
        GetPanelAttribute(panel, ATTR_TITLE, text);
        return text;
    }

    QTemporaryDir dir_;
    std::string resource_;
    int savedLanguage_ = LangueAppli;
};

}  // namespace

// The German network panel must relabel its title, the four text messages and the cancel button's
// label.
TEST_F(WindowTest, NetworkPanelTakesTheCurrentLanguage) {
    LangueAppli = LANG_GERMAN;
    const int p = Load(12);
    ChangeLanguePanelNet(p);
    EXPECT_EQ(Title(p), "ETHERNET-Konfiguration");
    EXPECT_EQ(uitest::Text(p, 3), "MAC-Adresse");
    EXPECT_EQ(uitest::Text(p, 8), "IP-Adresse");
    EXPECT_EQ(uitest::Text(p, 13), "Subnetzmaske");
    EXPECT_EQ(uitest::Text(p, 19), "Gateway");
    EXPECT_EQ(Label(p, 2), "__Abbrechen");
}

// The print dialog title depends both on the language and on whether printing was started from the
// capture window. Each case loads a fresh panel and discards it, so no earlier relabelling carries
// over.
TEST_F(WindowTest, PrintDialogFromTheCaptureWindowIsTitledCapturePrint) {
    struct Case {
        int language;
        int fromCapture;
        const char* title;
    };
    const Case cases[] = {
        {LANG_ENGLISH, 1, "Capture: Print"},
        {LANG_ENGLISH, 0, "Print"},
        {LANG_FRENCH, 1, "Capture: Imprimer"},
        {LANG_ITALIAN, 1, "Cattura: Stampa"},
    };
    for (const Case& c : cases) {
        LangueAppli = c.language;
        SetPrintFromCapture(c.fromCapture);
        const int p = Load(7);
        ChangeLanguePanelPrint(p);
        EXPECT_EQ(Title(p), c.title);
        DiscardPanel(p);
    }
    // A German pass then checks the binary switch's on and off texts and the labels of other
    // controls on the same dialog.
    LangueAppli = LANG_GERMAN;
    const int p = Load(7);
    ChangeLanguePanelPrint(p);
    char on[64] = {}, off[64] = {};
    GetCtrlAttribute(p, 9, ATTR_ON_TEXT, on);
    GetCtrlAttribute(p, 9, ATTR_OFF_TEXT, off);
    EXPECT_STREQ(on, "Hochformat");
    EXPECT_STREQ(off, "Querformat");
    EXPECT_EQ(Label(p, 5), "Kurvenfenster");
    EXPECT_EQ(uitest::Text(p, 15), "Drucker auswählen:");
}

// Relabelling into Spanish changes item 0's text to "Ninguno" on both rings but must leave its
// value at 0, so code that reads the ring values is unaffected.
TEST_F(WindowTest, CaptureInformationRingsKeepTheirValues) {
    LangueAppli = LANG_SPANISH;
    const int p = Load(8);
    ChangeLanguePanelInfo_ZS(p);
    for (int control : {20, 21}) {
        char label[64] = {};
        int value = -1;
        GetLabelFromIndex(p, control, 0, label);
        GetValueFromIndex(p, control, 0, &value);
        EXPECT_STREQ(label, "Ninguno");
        EXPECT_EQ(value, 0);
    }
}

// With Italian selected, every listed menu and item is renamed, except that menu 2 is expected to
// read "File".
TEST_F(WindowTest, MenuBarNamesAndRows) {
    const int panel = Load(3);
    const int bar = LoadMenuBar(panel, resource_.c_str(), 1);
    ASSERT_GT(bar, 0);
    LangueAppli = LANG_ITALIAN;
    ChangeLangueMenuScope(bar);
    struct Case {
        int item;
        int attribute;
        const char* name;
    };
    const Case cases[] = {
        {2, ATTR_MENU_NAME, "File"},           {3, ATTR_ITEM_NAME, "Apri traccia (.trc) ..."},
        {12, ATTR_ITEM_NAME, "Esci"},          {29, ATTR_MENU_NAME, "Misura"},
        {32, ATTR_ITEM_NAME, "Traccia1"},      {33, ATTR_ITEM_NAME, "Traccia2"},
        {39, ATTR_ITEM_NAME, "Fase Traccia1"}, {40, ATTR_ITEM_NAME, "Fase Traccia2"},
        {42, ATTR_MENU_NAME, "Strumenti"},     {44, ATTR_ITEM_NAME, "Attiva WiFi ..."},
    };
    for (const Case& c : cases) {
        std::string name;
        // A negative return means the attribute could not be read; the name is then compared
        // anyway, so the failing item is reported twice.
        EXPECT_GE(GetMenuBarAttributeText(bar, c.item, c.attribute, &name), 0) << c.item;
        EXPECT_EQ(name, c.name) << c.item;
    }
}

// With row 1 the title must start with "- " and contain " - 2: Auto. measurements", so the row
// index 1 is shown as the number 2.
TEST_F(WindowTest, MeasurementWindowTitleUsesTheRow) {
    const int p = Load(12);
    LangueAppli = LANG_ENGLISH;
    ChangeLanguePanelMeas(p, 1);
    const std::string title = Title(p);
    EXPECT_EQ(title.substr(0, 2), "- ");
    EXPECT_NE(title.find(" - 2: Auto. measurements"), std::string::npos) << title;
}

// With the parent placed at top 100 and left 200, the box is expected at top 230 and left 235, a
// fixed offset from its parent. It must also be the program's own resource panel 11 and the
// topmost popup.
TEST_F(WindowTest, PleaseWaitBoxShowsOverItsParentAndGoes) {
    const int parent = Load(3);
    SetPanelPos(parent, 100, 200);
    AfficherMessage(parent, "COMMUNICATION ERROR", "No dialog with the scope!\n");
    const int box = FenPrinc[FenMessage];
    ASSERT_GT(box, 0);
    EXPECT_EQ(uitest::PanelOfResource(11), box);
    EXPECT_EQ(Title(box), "COMMUNICATION ERROR");
    EXPECT_EQ(uitest::Text(box, 2), "No dialog with the scope!\n");
    int top = 0, left = 0;
    GetPanelAttribute(box, ATTR_TOP, &top);
    GetPanelAttribute(box, ATTR_LEFT, &left);
    EXPECT_EQ(top, 230);
    EXPECT_EQ(left, 235);
    ASSERT_FALSE(uitest::Popups().empty());
    EXPECT_EQ(uitest::Popups().back(), box);

    // Removing the box clears all three records: the FenPrinc slot, the popup stack and the loaded
    // resource panel.
    EffacerMessage();
    EXPECT_EQ(FenPrinc[FenMessage], 0);
    EXPECT_TRUE(uitest::Popups().empty());
    EXPECT_EQ(uitest::PanelOfResource(11), 0);
}

// With no box open, EffacerMessage must leave another window's popup installed; the test removes
// that popup itself afterwards.
TEST_F(WindowTest, RemovingWithoutABoxDoesNothing) {
    const int other = Load(12);
    InstallPopup(other);
    ASSERT_EQ(FenPrinc[FenMessage], 0);
    EffacerMessage();
    ASSERT_EQ(uitest::Popups().size(), 1u);
    EXPECT_EQ(uitest::Popups().back(), other);
    RemovePopup(other);
}

// The box is no longer on top when it is removed. Only the box goes, and the other window's popup
// stays as the single entry on the stack.
TEST_F(WindowTest, AnotherWindowsPopupOnTopIsNotRemoved) {
    const int parent = Load(3);
    AfficherMessage(parent, "WAIT !", "Reading WiFi settings.");
    const int box = FenPrinc[FenMessage];
    ASSERT_GT(box, 0);
    // A second window's popup opened over the box meanwhile.
    const int other = Load(12);
    InstallPopup(other);
    EffacerMessage();
    const auto popups = uitest::Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups.back(), other);
    EXPECT_EQ(FenPrinc[FenMessage], 0);
    RemovePopup(other);
}

// A second message with a box already open gives a new panel handle but leaves one popup, so the
// first box is removed, not stacked.
TEST_F(WindowTest, SecondBoxReplacesTheFirst) {
    const int parent = Load(3);
    AfficherMessage(parent, "WAIT !", "first");
    const int first = FenPrinc[FenMessage];
    AfficherMessage(parent, "WAIT !", "second");
    const int second = FenPrinc[FenMessage];
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    ASSERT_EQ(uitest::Popups().size(), 1u);
    EXPECT_EQ(uitest::Text(second, 2), "second");
    EffacerMessage();
    EXPECT_TRUE(uitest::Popups().empty());
}

// A call from another thread only posts the request: after the worker has finished, no box exists
// until this thread processes its events.
TEST_F(WindowTest, WorkerThreadRequestsArePostedInOrder) {
    const int parent = Load(3);
    std::thread worker([parent] { AfficherMessage(parent, "COMMUNICATION ERROR", "No dialog with the scope!\n"); });
    worker.join();  // the worker returned without the window thread running anything
    EXPECT_EQ(FenPrinc[FenMessage], 0);
    uitest::ProcessEvents();
    const int box = FenPrinc[FenMessage];
    ASSERT_GT(box, 0);
    EXPECT_EQ(Title(box), "COMMUNICATION ERROR");

    // Removal from a worker thread is posted the same way and takes effect at the next
    // ProcessEvents, after the earlier show request.
    std::thread remover([] { EffacerMessage(); });
    remover.join();
    uitest::ProcessEvents();
    EXPECT_EQ(FenPrinc[FenMessage], 0);
    EXPECT_TRUE(uitest::Popups().empty());
}

// The teaching main window relabels its title and controls, and its measurement texts follow the
// channel argument: 1 gives the CH2 auto-measurement text and 0 the CH1 one, in the language
// current at each call.
TEST_F(WindowTest, TeachingMainWindowAndMeasurementArea) {
    const int p = Load(2);
    LangueAppli = LANG_FRENCH;
    teaching::ChangeLanguePanelCTRL(p);
    EXPECT_EQ(Title(p), "Marvilette v1.00");
    EXPECT_EQ(uitest::Text(p, 60), "Niveau");
    EXPECT_EQ(Label(p, 65), "Source");
    teaching::ChangeLanguePanelMeas(p, 1);
    EXPECT_EQ(uitest::Text(p, 29), "Mes. auto. CH2");
    EXPECT_EQ(uitest::Text(p, 28), "Mesures curseurs");
    LangueAppli = LANG_ENGLISH;
    teaching::ChangeLanguePanelMeas(p, 0);
    EXPECT_EQ(uitest::Text(p, 29), "Auto. meas. CH1");
    EXPECT_EQ(uitest::Text(p, 28), "Cursor measurements");
}

namespace {

// The fatal resource message says why the file cannot be loaded, with the file
// named, in the current language, and keeps "UIR File not found !" for a file that
// is not there at all.
TEST_F(WindowTest, FatalResourceMessageSaysWhy) {
    const std::string folder = dir_.path().toStdString();
    {
        // Each file fails a different check: one byte of invalid content, a size over the limit,
        // no panel 3, and a panel whose callback is not registered.
        std::ofstream(folder + "/Syntax.uir") << "x";
        // (4 << 20) + 1 is 4194305 bytes, one byte over the 4194304 limit that the expected
        // message names.
        std::ofstream(folder + "/Huge.uir") << std::string((size_t(4) << 20) + 1, ' ');
        std::ofstream(folder + "/NoPanel.uir") << R"({"panels": [{"id": 1, "controls": []}]})";
        std::ofstream(folder + "/Callback.uir") << R"({"panels": [{"id": 3, "callback": "NoSuchCallback"}]})";
    }
    // A link to /dev/zero exists but is not a regular file, which gives the "no regular file"
    // reason in the German case.
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/Device.uir").c_str()), 0);
    struct Case {
        const char* file;
        int language;
        std::string text;
    };
    // The shared English and French prefixes end with a newline, and the reason specific to each
    // file follows on its own line.
    const std::string english = "FATAL RUNTIME ERROR\n\nUIR File cannot be loaded:\n";
    const std::string french = "ERREUR FATALE D'EXÉCUTION\n\nImpossible de charger le fichier UIR :\n";
    const Case cases[] = {
        {"Missing.uir", LANG_ENGLISH, "FATAL RUNTIME ERROR\n\nUIR File not found !\n"},
        {"Missing.uir", LANG_FRENCH, "ERREUR FATALE D'EXÉCUTION\n\nFichier UIR introuvable !\n"},
        {"Syntax.uir", LANG_ENGLISH, english + folder + "/Syntax.uir: illegal value at offset 1\n"},
        {"Syntax.uir", LANG_FRENCH, french + folder + "/Syntax.uir: illegal value at offset 1\n"},
        {"Huge.uir", LANG_ENGLISH, english + folder + "/Huge.uir: larger than 4194304 bytes\n"},
        {"Device.uir", LANG_GERMAN,
         "SCHWERER LAUFZEITFEHLER\n\nUIR-Datei kann nicht geladen werden:\ncannot read " + folder +
             "/Device.uir (no regular file)\n"},
        {"NoPanel.uir", LANG_ENGLISH, english + "no panel 3 in " + folder + "/NoPanel.uir\n"},
        {"Callback.uir", LANG_ITALIAN,
         "ERRORE FATALE DI ESECUZIONE\n\nImpossibile caricare il file UIR:\n" + folder +
             "/Callback.uir: panel 3: callback 'NoSuchCallback' is not registered\n"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.file;
        LangueAppli = c.language;
        // Every case must fail the check that panel 3 can be loaded, and the message must then
        // give the reason in the language set for that case.
        EXPECT_FALSE(PanneauxChargeables(path.c_str(), {3})) << c.file;
        EXPECT_EQ(TexteErreurFichierUIR(path.c_str()), c.text) << c.file;
    }
}

}  // namespace
