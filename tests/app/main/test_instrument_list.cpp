// The instrument list: filling, preview, deletion, and entry names that would
// leave the application folder.
#include "support/program_fixture.h"

using namespace apptest;

namespace {

// Address written into each entry of the list tests; nothing here connects through it.
constexpr std::array<uint8_t, 4> kNoAddress = {0, 0, 0, 0};

// Entries are written out of order and the list shows them sorted by label. The remembered name
// "bETA" still selects "Beta", so index 1 is preselected and its serial previewed. Choosing index
// 2 as a user moves the preview to Gamma's serial "ZR3".
TEST_F(AppAtSim, ListIsSortedAndPreselectsTheLastEntryInAnyLetterCase) {
    WriteEntry("Gamma.ini", "ZR3", "ZRN30", 30, kNoAddress);
    WriteEntry("Alpha.ini", "ZR1", "ZRN40", 40, kNoAddress);
    WriteEntry("Beta.ini", "ZR2", "ZRN10", 10, kNoAddress);
    CopierTexte(NomFichierScope, "bETA");
    AffichePanelCom();
    EXPECT_EQ(LibellesListe(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(uitest::Text(List(), COMM_NOM), "Beta");
    EXPECT_EQ(uitest::Text(List(), COMM_NUM_SERIE), "ZR2");
    uitest::SetIndexAsUser(List(), COMM_LISTE, 2);
    EXPECT_EQ(uitest::Text(List(), COMM_NUM_SERIE), "ZR3");
}

// The label stops at the first dot, so "Lab.old.ini" is listed as "Lab". The row still keeps the
// full file name: Delete removes "Lab.old.ini" and "Lab.old.ini.CFG", not a file rebuilt from the
// label.
TEST_F(AppAtSim, LabelIsTheNameUpToTheFirstDotAndTheFileIsKept) {
    WriteEntry("Lab.old.ini", "ZR1", "ZRN40", 40, kNoAddress);
    AffichePanelCom();
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Lab"});
    EXPECT_EQ(FichierDeLigne(0), "Lab.old.ini");
    EXPECT_EQ(uitest::Text(List(), COMM_NUM_SERIE), "ZR1");
    uitest::AnswerNextPopup(1);
    uitest::Press(List(), COMM_SUPPRIMER);
    EXPECT_FALSE(Exists("Lab.old.ini"));
    EXPECT_FALSE(Exists("Lab.old.ini.CFG"));
}

// Delete acts on the entry chosen as a user (Beta at index 1), not on the preselected one. It
// removes both of Beta's files and leaves Alpha and Gamma with theirs.
TEST_F(AppAtSim, DeleteAfterPreviewDeletesTheEntryShown) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40", 40, kNoAddress);
    WriteEntry("Beta.ini", "ZR2", "ZRN40", 40, kNoAddress);
    WriteEntry("Gamma.ini", "ZR3", "ZRN40", 40, kNoAddress);
    AffichePanelCom();
    uitest::SetIndexAsUser(List(), COMM_LISTE, 1);
    ASSERT_EQ(uitest::Text(List(), COMM_NOM), "Beta");
    uitest::AnswerNextPopup(1);
    uitest::Press(List(), COMM_SUPPRIMER);
    EXPECT_FALSE(Exists("Beta.ini"));
    EXPECT_FALSE(Exists("Beta.ini.CFG"));
    EXPECT_TRUE(Exists("Alpha.ini"));
    EXPECT_TRUE(Exists("Gamma.ini"));
    EXPECT_TRUE(Exists("Gamma.ini.CFG"));
    EXPECT_EQ(LibellesListe(), (std::vector<std::string>{"Alpha", "Gamma"}));
    // The next entry is previewed and a second Delete takes that one.
    const std::string shown = uitest::Text(List(), COMM_NOM);
    uitest::AnswerNextPopup(1);
    uitest::Press(List(), COMM_SUPPRIMER);
    // The name is read back from the preview, so the check holds whichever remaining entry the
    // list shows after the first deletion.
    EXPECT_FALSE(Exists(shown + ".ini"));
    EXPECT_EQ(LibellesListe().size(), 1u);
}

// Answer 2 to the confirmation is the refusal: the file and the list stay as they were.
TEST_F(AppAtSim, DeleteAnsweredNoKeepsEverything) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40", 40, kNoAddress);
    AffichePanelCom();
    uitest::AnswerNextPopup(2);
    uitest::Press(List(), COMM_SUPPRIMER);
    EXPECT_TRUE(Exists("Alpha.ini"));
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Alpha"});
}

// Once the list is empty, the name, serial and network LED are cleared and Open and Delete are
// dimmed. There is then nothing left for either button to act on.
TEST_F(AppAtSim, DeletingTheLastEntryClearsThePreview) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40WL", 40, kNoAddress);
    AffichePanelCom();
    uitest::AnswerNextPopup(1);
    uitest::Press(List(), COMM_SUPPRIMER);
    EXPECT_TRUE(LibellesListe().empty());
    EXPECT_EQ(uitest::Text(List(), COMM_NOM), "");
    EXPECT_EQ(uitest::Text(List(), COMM_NUM_SERIE), "");
    EXPECT_EQ(uitest::Value(List(), COMM_LED_RESEAU), 0.0);
    int dimmed = 0;
    GetCtrlAttribute(List(), COMM_OUVRIR, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    GetCtrlAttribute(List(), COMM_SUPPRIMER, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
}

// Quit sets the list window's handle back to 0 and requests the end of the loop. It writes no
// setup.7up settings file.
TEST_F(AppAtSim, QuitLeavesTheLoopAndWritesNothing) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40", 40, kNoAddress);
    AffichePanelCom();
    uitest::Press(List(), COMM_QUITTER);
    EXPECT_EQ(FenPrinc[FenComm].load(), 0);
    EXPECT_TRUE(QuitWasRequested());
    EXPECT_FALSE(Exists("setup.7up"));
}

// Each parameter is a name typed into the name field before Open.
class EntryNameRefused : public AppAtSim, public ::testing::WithParamInterface<const char*> {};

// Each refused name yields exactly one "FILE ERROR" popup. No session is opened, NewConnect is
// reset to 0 and the list is unchanged. Nothing is created beside the folder or in a "sub" folder
// inside it.
TEST_P(EntryNameRefused, NoConnectionAndNoFileOutsideTheFolder) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40", 40, kNoAddress);
    AffichePanelCom();
    const auto before = LibellesListe();
    SetCtrlVal(List(), COMM_NOM, GetParam());
    NewConnect = 1;
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    uitest::Press(List(), COMM_OUVRIR);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, "FILE ERROR");
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(NewConnect, 0);
    EXPECT_EQ(LibellesListe(), before);
    const fs::path parent = fs::path(folder).parent_path();
    EXPECT_FALSE(fs::exists(parent / "evil.ini"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "sub"));
}

// The cases are an empty name, parent-relative paths, a subfolder, a bare "..", a foreign
// extension, an absolute path and a backslash separator.
INSTANTIATE_TEST_SUITE_P(Names, EntryNameRefused,
                         ::testing::Values("", "../evil", "sub/evil", "..", "evil.conf", "/tmp/evil", "..\\evil"));

}  // namespace

namespace {

// New resets the shared Setup record to defaults: empty serial, "NONAME" and a network link. It
// does not keep the previewed USB entry "ZR1", and it opens the new-instrument window.
TEST_F(AppAtSim, NewStartsFromACleanRecordNotTheLastPreview) {
    WriteEntry("Alpha.ini", "ZR1", "ZRN40WL", 40, {0, 0, 0, 0}, LINK_USB);
    AffichePanelCom();
    ASSERT_STREQ(::Setup.serialNumber, "ZR1");
    uitest::Press(List(), COMM_NOUVEAU);
    EXPECT_STREQ(::Setup.serialNumber, "");
    EXPECT_STREQ(::Setup.modelName, "NONAME");
    EXPECT_EQ(::Setup.linkType, LINK_NETWORK);
    EXPECT_GT(FenPrinc[FenNouveau].load(), 0) << "the new-instrument window is open";
    ResumeTimerCallbacks();
}

}  // namespace
