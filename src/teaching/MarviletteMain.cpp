// The teaching edition's program frame: start-up on the first USB instrument,
// its data file "Marvilette.mrv" and settings file "setupM.7up", its link
// (InitCom, taking the instrument back after a restart), the end of the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/thread/end_budget.h"
#include "platform/thread/end_of_task.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"
#include "windows/common/Aide.h"
#include "windows/common/Fenetres.h"
#include "windows/common/PremierLancement.h"
#include "windows/common/LangueToolkit.h"
#include "platform/thread/end_of_task.h"

namespace teaching {

SetupRecordM Setup = {};
int ModeleScope = 0;
char FichierConfigCourant[600] = "";

int HautMonitor = 0;
int LargMonitor = 0;

namespace {

ViSession gResourceManager = VI_NULL;

bool WriteAtomically(const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(path, bytes) == 0;
}

PleaseWaitBox Box() {
    return {kResourceFile, FenMessageM, &FenPrinc[FenMessageM]};
}

std::string AppFolder() {
    return ProgramDataFolder();
}

// The data and settings files are small: more than 1 MiB of either is damage.
std::string ReadFile(const std::string& path, bool* ok) {
    std::string bytes;
    *ok = ReadRegularFile(path.c_str(), size_t(1) << 20, &bytes) == 0;
    return bytes;
}

void FileMessage(const char* text) {
    LinkMessage(TitreErreurFichier(), text);
}

void Defaults() {
    RazTableauPtRef(55);
    CopierTexte(Setup.identityExtra, sizeof Setup.identityExtra, "xxx");
    InitDatabase();
    data.shownCh1 = 1;
    data.shownCh2 = 1;
    data.stopped = 0;
    Setup.windowGeometry[GEOM_M_MAIN] = {30, 5, 580, 720};
    Setup.windowGeometry[GEOM_M_XY] = kGeometryXYDefaut;
    Setup.persistence = 0;
}

// The first run, on the teaching edition's own chooser (panel 6) and driver
// wait box (panel 3), with its own manual; then "setupM.7up" records it.
void FirstRun() {
    PanneauxPremierLancement f;
    f.resourceFile = kResourceFile;
    f.chooserPanel = FenLangueM;
    f.chooserEntry = FenLangueM;
    f.driverPanel = FenDriverM;
    f.driverEntry = FenDriverM;
    f.helpFiles = [] { MAJ_FichierAide(ModeleScope); };
    DeroulerPremierLancement(f);
    // Ended at the chooser: the first run is still to be done.
    if (!end_of_task::Asked()) SauveConfig();
}

}  // namespace

// ---- Settings file -------------------------------------------------------------------

void ChargeConfig() {
    const std::string path = AppFolder() + "/" + kSettingsFileName;
    bool ok = false;
    const std::string text = ReadFile(path, &ok);
    SettingsM s;
    if (!ok || DecodeSettingsM(text, &s) != SETTINGS_M_OK || s.firstRunDone == 0) {
        FirstRun();
    } else {
        LangueAppli = s.language;
    }
    if (LangueAppli < 0 || LangueAppli > 4) LangueAppli = 0;
    ApplyToolkitLanguage();
}

void SauveConfig() {
    const std::string path = AppFolder() + "/" + kSettingsFileName;
    WriteAtomically(path, EncodeSettingsM(LangueAppli));
}

// ---- Data file ---------------------------------------------------------------------------

void LireSetupAveugle(const char* path, int) {
    std::memset(data.ipAddress, 0, sizeof data.ipAddress);
    bool ok = false;
    const std::string bytes = path ? ReadFile(path, &ok) : std::string();
    if (!ok) {
        FileMessage(MsgErreurOuvertureFichierConfig());
        Defaults();
        return;
    }
    // A file cut short leaves the unread rest of each block as it was held.
    auto file = std::make_unique<DataFileM>();
    file->setup = Setup;
    std::memcpy(file->ptRef, PtRef, sizeof PtRef);
    std::memcpy(file->unitRef, UnitRef, sizeof UnitRef);
    const int rc = ReadDataFileBlocksM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file.get());
    if (rc != DATA_M_OK && rc != DATA_M_TRUNCATED) {
        FileMessage(MsgErreurFichierSetup());
        RazTableauPtRef(55);
        const std::string companion = std::string(path) + ".CFG";
        if (ChargeConfigScope(companion.c_str(), 1) == 0) InitDatabase();
        return;
    }
    Setup = file->setup;
    std::memcpy(PtRef, file->ptRef, sizeof PtRef);
    std::memcpy(UnitRef, file->unitRef, sizeof UnitRef);
    ClampGeometryM(Setup, HautMonitor, LargMonitor);
    const std::string companion = std::string(path) + ".CFG";
    if (ChargeConfigScope(companion.c_str(), 0) == 0) InitDatabase();
}

void SauverSetupAveugle(const char* path) {
    if (!path) return;
    auto file = std::make_unique<DataFileM>();
    file->setup = Setup;
    std::memcpy(file->ptRef, PtRef, sizeof PtRef);
    std::memcpy(file->unitRef, UnitRef, sizeof UnitRef);
    if (!WriteAtomically(path, EncodeDataFileM(*file))) {
        // The data file is no ".ini": the message names the file that could not be written.
        const std::string text = std::string(MsgErreurCreationFichier()) + "\n\n" + path;
        FileMessage(text.c_str());
    }
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    const std::string companion = std::string(path) + ".CFG";
    SauveConfigScope(companion.c_str());
}

// ---- Please-wait box ------------------------------------------------------------------------

void AfficherMessage(int parent, const char* title, const char* text) {
    ::AfficherMessage(Box(), parent, title, text);
}

void EffacerMessage() {
    ::EffacerMessage(Box());
}

PleaseWaitBox PleaseWaitBoxM() {
    return Box();
}

// ---- Link ------------------------------------------------------------------------------------

std::string PremiereRessourceUSB(int resourceManager) {
    const std::string expression = UsbInstrumentSearch();
    ViFindList found = 0;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN] = {};
    if (resourceManager == VI_NULL || viFindRsrc(resourceManager, expression.c_str(), &found, &count, desc) < 0 || count == 0)
        return {};
    viClose(found);
    return desc;
}

int InitCom(const char* resource, int* sessionOut) {
    CnxEthernet = 0;
    ViSession s = VI_NULL;
    if (const ViStatus opened = OuvrirSessionCommande(resource, &s); opened < 0) return opened;
    char reply[1501] = {};
    ViUInt32 got = 0;
    LinkWrite(s, "\r*IDN?\r");
    const ViStatus idn = viRead(s, reply, 1500, &got);
    ReadRestOfReply(s, idn);
    if (ConnexionInterrompue(&s, false)) return kInitComEnded;
    Identification id;
    ParseIdentification(reply, got, &id);
    // A failed read, or a reply that names no model of the family: nothing is taken.
    if (idn < 0 || !IdentifiesKnownModel(id)) {
        viClose(s);
        viClose(rmSession);
        rmSession = VI_NULL;
        return idn < 0 ? idn : kInitComWrongReply;
    }
    std::memcpy(::Setup.modelName, id.modelName, sizeof id.modelName);
    ::Setup.firmwareVersion = id.firmwareVersion;
    std::memcpy(::Setup.identityExtra, id.identityExtra, sizeof id.identityExtra);
    std::memcpy(::Setup.serialNumber, id.serialNumber, sizeof id.serialNumber);
    ::Setup.modelNumber = id.modelNumber;
    ModeleScope = id.modelNumber;
    SelectSensRange(id.modelNumber);
    LinkWrite(s, "ZC:USED 1\r");
    LinkWrite(s, "FORM:DATA INT;DINT OFF\r");
    // From here on the instrument is claimed: a connection stopped by the end releases it.
    if (ConnexionInterrompue(&s, true)) return kInitComEnded;
    CnxEthernet = 1;
    *sessionOut = static_cast<int>(s);
    return idn;
}

namespace {
bool gNetworkRead = false;
}

bool NetworkSettingsRead() {
    return gNetworkRead;
}

bool LireReglagesReseau() {
    // The instrument keeps its own address, mask and gateway: they are read
    // back before the stored setup is sent, and everything else stays as held.
    const InstrumentDatabase held = data;
    // Whether the database really came: the fields the reader keeps from the
    // held setup (cursor mode, XY window...) make a checksum test unreliable.
    const bool received = LireConfig();
    InstrumentDatabase merged = held;
    if (received) {
        std::memcpy(merged.ipAddress, data.ipAddress, sizeof merged.ipAddress);
        std::memcpy(merged.networkMask, data.networkMask, sizeof merged.networkMask);
        std::memcpy(merged.gatewayAddress, data.gatewayAddress, sizeof merged.gatewayAddress);
        merged.networkFlag = data.networkFlag;
    }
    data = merged;
    gNetworkRead = received;
    return received;
}

// ---- Frame --------------------------------------------------------------------------------------

void MajPanel() {
    const int panel = FenPrinc[FenCtrlM].load();
    if (panel <= 0) return;
    DiscardToolbarM();
    ChangeLanguePanelMeas(panel, data.measureReference);
    CreateControleScope();
    DisplayPanel(panel);
    if (TacheTraceActivee.load() == 0) {
        SetWaitCursor(1);
        LancerAffichageTrace();
        SetWaitCursor(0);
    }
    MajPanelTrace();
    teaching::AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

void ToutFermer(int) {
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    FermerAffichageTrace();
    if (const int astuce = FenPrinc[FenAstuceM].load(); astuce > 0) PanelAstuceM(astuce, EVENT_CLOSE, nullptr, 0, 0);
    const int panel = FenPrinc[FenCtrlM].load();
    if (panel > 0) {
        KeepPlaceAndSize(panel, Setup.windowGeometry[GEOM_M_MAIN]);
    }
    if (session != VI_NULL) {
        {
            DialComGuard token;
            ResetAvantLiberation(session);
        }
        CloseComm(&session, 1);
    }
    // The references and window places are kept also when the instrument has
    // gone away: only its release needs the session.
    if (FichierConfigCourant[0] != '\0') {
        SauverSetupAveugle(FichierConfigCourant);
        SauveConfig();
    }
    if (panel > 0) HidePanel(panel);
    if (ToolbarM() > 0) DiscardToolbarM();
}

int MainCallBack(int, int, int event, void*, int, int) {
    if (event == EVENT_END_TASK) {
        // The end's waits share its bound from here.
        end_budget::Start();
        // The session is ending: no question can be answered any more. The
        // data file is saved and the instrument released as at a close.
        // Without a display the same close runs while the start-up still builds the window.
        if (session != VI_NULL && (FenPrinc[FenCtrlM].load() > 0 || end_of_task::DisplayGone())) {
            ToutFermer(0);
            QuitUserInterface(0);
        } else {
            teaching::AjustTrace(FenPrinc[FenCtrlM].load(), EVENT_CLOSE, nullptr, 0, 0);
        }
    }
    return 0;
}

namespace {
// The start-up given up: its windows gone, the resource manager closed. The instrument was
// released by the link where it had been claimed.
void AbandonnerDemarrage(int apropos) {
    if (const int main = FenPrinc[FenCtrlM].load(); main > 0) DiscardPanel(main);
    FenPrinc[FenCtrlM] = 0;
    SetWaitCursor(0);
    if (apropos > 0) {
        RemovePopup(apropos);
        DiscardPanel(apropos);
    }
    FenPrinc[FenAProposM] = 0;
    if (gResourceManager != VI_NULL) viClose(gResourceManager);
    gResourceManager = VI_NULL;
}
}  // namespace

int MarviletteStart(bool* connected) {
    if (connected) *connected = false;
    zrn::ChooseEdition(zrn::EditionKind::Teaching);
    SetProgramName(kProgramName);
    RegisterTeachingCallbacks();
    // The end of the task (an end signal, a logout) is taken from the start: a message of the
    // start-up is then answered for nobody, and the program ends from its event loop,
    // saving its data file and releasing the instrument it claimed.
    InstallMainCallback(MainCallBack, nullptr, 1);
    // 1.
    StopRefreshWorker();
    viOpenDefaultRM(&gResourceManager);
    ChargeConfig();
    if (end_of_task::Asked()) {
        // Ended in its first moments or at the first run's chooser: no instrument is
        // claimed, nothing is written.
        AbandonnerDemarrage(0);
        return 0;
    }
    // 2. Every window's panel and the menu bar are checked first, so that none is found
    // missing only when it opens.
    const bool panels = PanneauxChargeables(kResourceFile, {FenAstuceM, FenCtrlM, FenDriverM, FenPrintM, FenLangueM,
                                                            FenMessageM, FenAProposM, FenXYM}) &&
                        BarresDeMenusChargeables(kResourceFile, {MENUBAR_M});
    const int apropos = panels ? LoadPanel(0, kResourceFile, FenAProposM) : -1;
    if (apropos < 0) {
        const std::string text = TexteErreurFichierUIR(kResourceFile);
        std::fprintf(stderr, "%s: %s\n", TitreErreurFichier(), text.c_str());
        MessagePopup(TitreErreurFichier(), text.c_str());
        if (gResourceManager != VI_NULL) viClose(gResourceManager);
        return 1;
    }
    FenPrinc[FenAProposM] = apropos;
    // The pictures beside the program are read now, before the instrument is opened; one
    // that cannot be read is named and left out of its window.
    LireImagesInstallees();
    // 3.
    char text[64];
    std::snprintf(text, sizeof text, "%s %s", kProgramName, kProgramVersion);
    SetCtrlVal(apropos, 5, text);
    const std::string date = DateProgramme(ExecutableFolder() + "/" + kProgramName, LangueAppli);
    if (!date.empty()) SetCtrlVal(apropos, 3, date.c_str());
    SetCtrlAttribute(apropos, 3, ATTR_VISIBLE, 1);
    InstallPopup(apropos);
    int monitor = 0;
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_HEIGHT_MONITOR, &HautMonitor);
    GetMonitorAttribute(monitor, ATTR_WIDTH_MONITOR, &LargMonitor);
    FenPrinc[FenAstuceM] = 0;
    // 4.
    DialUSB = 1;
    // From here a close of the program's windows is its end, as an end signal is.
    std::optional<CloseEndsTask> closeEnds(std::in_place);
    // 5. and 6. An end asked meanwhile stops the sequence before its next exchange.
    std::string resource;
    int opened = 0;
    int result = kInitComEnded;
    if (!end_of_task::Asked()) {
        resource = PremiereRessourceUSB(gResourceManager);
        result = resource.empty() ? -1 : InitCom(resource.c_str(), &opened);
    }
    if (result == kInitComEnded) {
        // Nothing is written: the data file keeps what it held.
        AbandonnerDemarrage(apropos);
        return 0;
    }
    if (result < 0) {
        closeEnds.reset();
        AbandonnerDemarrage(apropos);
        std::fprintf(stderr, "%s: %s\n", TitreErreurCommunication(), MsgEchecConnexionEthernet());
        MessagePopup(TitreErreurCommunication(), MsgEchecConnexionEthernet());
        return 0;
    }
    CopierTexte(RessourceName[1], sizeof RessourceName[1], resource);
    session = static_cast<ViSession>(opened);
    // 7.
    SetWaitCursor(1);
    const SetupRecord identified = ::Setup;
    // 8.
    const int main = LoadPanel(0, kResourceFile, FenCtrlM);
    FenPrinc[FenCtrlM] = main;
    SetCtrlVal(main, M_MODEL10, ModeleScope == 10 ? 1 : 0);
    // 9.
    std::snprintf(FichierConfigCourant, sizeof FichierConfigCourant, "%s/%s", AppFolder().c_str(), kDataFileName);
    LireSetupAveugle(FichierConfigCourant, 0);
    // 10.
    std::memcpy(Setup.modelName, identified.modelName, sizeof Setup.modelName);
    Setup.firmwareVersion = identified.firmwareVersion;
    std::memcpy(Setup.identityExtra, identified.identityExtra, sizeof Setup.identityExtra);
    std::memcpy(Setup.serialNumber, identified.serialNumber, sizeof Setup.serialNumber);
    int number = 0;
    if (std::sscanf(Setup.modelName, "ZRN%d", &number) != 1) number = identified.modelNumber;
    Setup.modelNumber = number == 10 ? 30 : number;
    ::Setup.modelNumber = Setup.modelNumber;
    // 11.
    if (Setup.modelNumber == 30) {
        if (data.sensitivityCh1 < 3) data.sensitivityCh1 = 3;
        if (data.sensitivityCh2 < 3) data.sensitivityCh2 = 3;
    }
    // 12. Each exchange only while the end of the program is not asked. Without the
    // instrument's own network settings the stored setup is not sent: it would overwrite them.
    int failures = 0;
    bool complete = false;
    {
        DialComGuard token;
        bool networkRead = false;
        complete = EtapesConnexion(&session, {
            [&networkRead] { networkRead = LireReglagesReseau(); },
            [&networkRead] {
                if (networkRead) EnvoyerConfig();
            },
            [&failures] { ValeurAutotest(session, &failures); },
        });
    }
    if (!complete) {
        // The data file keeps what it held, as nothing was changed.
        AbandonnerDemarrage(apropos);
        return 0;
    }
    closeEnds.reset();
    // 13.
    StopRefreshWorker();
    const GeometryM& g = Setup.windowGeometry[GEOM_M_MAIN];
    SetPanelPos(main, g.top, g.left);
    SetPanelSize(main, g.height, g.width);
    // 14.
    ResetDialCom();
    MajPanel();
    // 15.
    RemovePopup(apropos);
    DiscardPanel(apropos);
    FenPrinc[FenAProposM] = 0;
    SetWaitCursor(0);
    // 16.
    if (failures != 0) {
        char message[400];
        std::snprintf(message, sizeof message, "%s n\xC2\xB0 0x%x", MsgErreurAutoTest(),
                      static_cast<unsigned>(failures));
        MessagePopup(TitreErreurAutoTest(), message);
    }
    // 17.
    SetActivePanel(main);
    if (connected) *connected = true;
    return 0;
}

void MarviletteEnd() {
    if (session != VI_NULL) {
        FermerAffichageTrace();
        CloseComm(&session, 0);
    }
    if (gResourceManager != VI_NULL) viClose(gResourceManager);
    gResourceManager = VI_NULL;
}

int MarviletteMain(int, char**) {
    bool connected = false;
    const int rc = MarviletteStart(&connected);
    if (rc != 0 || !connected) return rc;
    RunUserInterface();
    // 18. After an end of the task, what follows the loop is the rest of the end sequence.
    std::optional<end_of_task::Sequence> fin;
    if (end_of_task::Asked()) fin.emplace();
    MarviletteEnd();
    return 0;
}

}  // namespace teaching
