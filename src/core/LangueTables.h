// Declarations of every language table. Each name list below is the one
// registry of its family: it declares the tables and lists them for checks.
#pragma once
#include <span>

// Forward declarations are enough here because the extern declarations below only name these
// types. Langue.h defines both structs before it includes this header at its end, so any file that
// reads a text or defines a table gets the full types through Langue.h. Including this header
// alone still declares every table, but the tables cannot be read through it.
struct LanguageTable;
// Row tables take a second parameter in their list entries, the row count, which the plain-table
// macros do not have.
struct LanguageRowTable;

// Message, question, hint and tooltip texts.
#define LANGUE_TABLES_MESSAGES(X)      \
    X(InstallDriver)                   \
    X(RaccourciClavier1)               \
    X(RaccourciClavier2)               \
    X(TextIPIncompatible)              \
    X(supportComm)                     \
    X(ParamWifi)                       \
    X(ScanWifi)                        \
    X(CleWEPWifi)                      \
    X(ReProgWifi)                      \
    X(FinProgWifi)                     \
    X(ReseauWifi)                      \
    X(choixVoie)                       \
    X(ErreurRepertoire)                \
    X(ErreurLancerExcel)               \
    X(ExcelPret)                       \
    X(ErreurEcriture)                  \
    X(Attendre)                        \
    X(FermerExcel)                     \
    X(TrouverMAJ)                      \
    X(InfoMAJ)                         \
    X(DisConnectUSBMsg)                \
    X(ConnectUSBMsg)                   \
    X(AutosetComplet)                  \
    X(AutosetVertical)                 \
    X(AutorangeV)                      \
    X(AutorangeH)                      \
    X(Capture)                         \
    X(Level50)                         \
    X(ErreurAdrSousReseau)             \
    X(ErreurAdrPCMasque)               \
    X(MsgAdresseIPIncorrecte)          \
    X(MsgOctetAdresse)                 \
    X(MsgNombreIllisible)              \
    X(MsgNombreEntier)                 \
    X(MsgTropDeDecimales)              \
    X(MsgNombreMilliers)               \
    X(MsgAttention)                    \
    X(MsgErreur)                       \
    X(MsgAttente)                      \
    X(MsgInformation)                  \
    X(MsgOui)                          \
    X(MsgNon)                          \
    X(MsgAnnuler)                      \
    X(MsgQuitterApplication)           \
    X(MsgNewConnexion)                 \
    X(MsgErreurOuvertureFichier)       \
    X(MsgErreurCreationFichier)        \
    X(MsgEffacementFichier)            \
    X(MsgErreurFichierUIR)             \
    X(MsgErreurFichierUIRIllisible)    \
    X(MsgErreurFichierSetup)           \
    X(MsgErreurOuvertureFichierSetup)  \
    X(MsgErreurLectureFichierSetup)    \
    X(MsgErreurCreationFichierSetup)   \
    X(MsgCmdePossibleAvecEthernet)     \
    X(MsgErreurFichierConfig)          \
    X(MsgErreurOuvertureFichierConfig) \
    X(MsgErreurLectureFichierConfig)   \
    X(MsgErreurSondeFichierConfig)     \
    X(MsgErreurValeurFichierConfig)    \
    X(MsgErreurCreationFichierConfig)  \
    X(MsgErreurChecksumConfiguration)  \
    X(MsgErreurLectureConfiguration)   \
    X(MsgErreurLectureFichierDefauts)  \
    X(MsgErreurSauvegardeTrace)        \
    X(MsgErreurTelechargementTrace)    \
    X(MsgErreurImpression)             \
    X(MsgErreurPasDeCommunication)     \
    X(MsgErreurConnexionUsed)          \
    X(MsgIPexistante)                  \
    X(MsgIPinexistante)                \
    X(MsgIPincompatible)               \
    X(MsgIPincertaine)                 \
    X(MsgIPreponseIncertaine)          \
    X(MsgAucunAppareilChoisi)          \
    X(MsgNomTropLong)                  \
    X(MsgAideAbsente)                  \
    X(MsgLiaisonNonRetablie)           \
    X(MessageWifi)                     \
    X(MsgErreurAutoTest)               \
    X(MsgNoErreurAutoTest)             \
    X(MsgAutosetVerticalCH1)           \
    X(MsgAutosetVerticalCH2)           \
    X(MsgAutoset)                      \
    X(MsgChargementEchantillons)       \
    X(MsgErreurLectureEchant)          \
    X(MsgAttention2)                   \
    X(MsgEchecConnexionEthernet)       \
    X(MsgEcraserEchant)                \
    X(MsgEcraser)                      \
    X(MsgFin)                          \
    X(MessageExcel)                    \
    X(MsgErreurFichierFlash)           \
    X(MsgErreurOuvertureFichierFlash)  \
    X(MsgErreurLectureFichierFlash)    \
    X(MsgErreurFlash)                  \
    X(MsgErreurMajSoftPh1)             \
    X(MsgErreurMajSoftPh2)             \
    X(MsgErreurMajSoftPh3)             \
    X(MessageRoll)                     \
    X(MessageSortieRoll)               \
    X(MessageModeMono)                 \
    X(MsgQuitter)                      \
    X(MsgAutosetVertical)

// Message-box titles and window titles.
#define LANGUE_TABLES_TITLES(X) \
    X(TitreErreurFichier)       \
    X(TitreErreurChecksum)      \
    X(TitreErreurCommunication) \
    X(TitreErreurInstrument)    \
    X(Titre1Wifi)               \
    X(Titre2Wifi)               \
    X(TitreErreurAutoTest)      \
    X(TitreFeuille)             \
    X(PanelProgTitle)           \
    X(PanelCtrlSTitle)          \
    X(PanelNetTitle)            \
    X(PanelSystTitle)           \
    X(PanelPrintTitle)          \
    X(PanelControl)             \
    X(PanelTrace)               \
    X(PanelXY)                  \
    X(PanelFFT)                 \
    X(PanelMeasAuto)            \
    X(PanelMAJTitle)            \
    X(PanelTraceTitle)          \
    X(PanelZoomSTitle)          \
    X(PanelInfoZSTitle)         \
    X(PanelCommTitle)           \
    X(PanelNouveauTitle)        \
    X(PanelTraceFFTTitle)       \
    X(titreXY)

// Captions of controls and buttons.
#define LANGUE_TABLES_CAPTIONS(X) \
    X(Raccourci)                  \
    X(ActiverWifi)                \
    X(DesactivWifi)               \
    X(ProgramWifiDefaut)          \
    X(ProgramWifi)                \
    X(indicMath)                  \
    X(EdgeLabelRejetBruit)        \
    X(SystLabelNbDemarrages)      \
    X(SystLabelDureeUtilisation)  \
    X(ImprimerLabelTextMsg)       \
    X(ImprimerLabelTextMsg2)      \
    X(ImprimerLabelPortrait)      \
    X(ImprimerLabelPaysage)       \
    X(RepTravail)                 \
    X(Parcourir)                  \
    X(SiteSupport)                \
    X(FichierMAJ)                 \
    X(Led1MAJ)                    \
    X(Led2MAJ)                    \
    X(Led3MAJ)                    \
    X(Led4MAJ)                    \
    X(ProgressionMAJ)             \
    X(ListeUSB)                   \
    X(ListeEthernet)              \
    X(Refresh)                    \
    X(NumSerie)                   \
    X(CommLabelListe)             \
    X(CommLabelExistant)          \
    X(CommLabelNouveau)           \
    X(NouveauLabelNom)            \
    X(adressePC)                  \
    X(BoutonActivWifi)            \
    X(BoutonAnnuler)              \
    X(BoutonQuitter)              \
    X(BoutonSupprimer)            \
    X(BoutonZoom)                 \
    X(BoutonExcel)                \
    X(BoutonAvance)               \
    X(BoutonLancerExcel)          \
    X(BoutonExporterExcel)        \
    X(BoutonOuvrir)               \
    X(BoutonEnregistrer)          \
    X(itemAucun)                  \
    X(CtrlLabelSonde)             \
    X(CtrlLabelCouplage)          \
    X(CtrlLabelPosition)          \
    X(CtrlLabelFenetre)           \
    X(CtrlLabelEchelle)           \
    X(CtrlLabelTMode)             \
    X(CtrlItemTModeAuto)          \
    X(CtrlItemTModeDecl)          \
    X(CtrlItemTModeMono)          \
    X(CtrlLabelTSrc)              \
    X(CtrlLabelTLvl)              \
    X(CtrlLabelTFilter)           \
    X(CtrlLabelDeclenchement)     \
    X(NetLabelAdrMac)             \
    X(NetLabelIpAdr)              \
    X(NetLabelMask)               \
    X(NetLabelGate)               \
    X(EdgeLabelLevelPrincipale)   \
    X(ImprimerLabelTitre)         \
    X(PageNofM)                   \
    X(ImprimanteFichierPdf)

// Menu names and menu items.
#define LANGUE_TABLES_MENUS(X)        \
    X(itemMenuFichier)                \
    X(itemMenuFichierSaveTrc)         \
    X(itemMenuFichierSaveTxt)         \
    X(itemMenuFichierOpenTrc)         \
    X(itemMenuFichierSaveCfg)         \
    X(itemMenuFichierRappelCfg)       \
    X(itemMenuFichierImpression)      \
    X(itemMenuFichierQuitter)         \
    X(itemMenuVert)                   \
    X(itemMenuHoriz)                  \
    X(itemMenuHorizMinMax)            \
    X(itemMenuHorizMoy)               \
    X(itemMenuHorizMoyNone)           \
    X(itemMenuHorizMoy2)              \
    X(itemMenuHorizMoy4)              \
    X(itemMenuHorizMoy8)              \
    X(itemMenuHorizMoy16)             \
    X(itemMenuHorizFft)               \
    X(itemMenuHorizFftRect)           \
    X(itemMenuHorizFftHamming)        \
    X(itemMenuHorizFftHanning)        \
    X(itemMenuHorizFftBlackmann)      \
    X(itemMenuHorizFftFlattop)        \
    X(itemMenuHorizFftLin)            \
    X(itemMenuHorizFftLog)            \
    X(itemMenuAffich)                 \
    X(itemMenuAffichGraticul)         \
    X(itemMenuAffichModeAffVecteur)   \
    X(itemMenuAffichModeAffEnvelopp)  \
    X(itemMenuAffichModeAffRemanence) \
    X(itemMenuAffichInfosVoies)       \
    X(itemMenuScreenShot)             \
    X(itemMenuMeas)                   \
    X(itemMenuMeasRef)                \
    X(itemMenuMeasAuto)               \
    X(itemMenuMeasManu)               \
    X(itemMenuMeasManuPhase)          \
    X(itemMenuMeasCurseurs)           \
    X(itemMenuUtil)                   \
    X(itemMenuUtilExcel)              \
    X(itemMenuUtilReseau)             \
    X(itemMenuUtilLangue)             \
    X(itemMenuUtilInfosSysteme)       \
    X(itemMenuUtilMAJ)                \
    X(itemMenuUtilAutotest)           \
    X(itemMenuAide)                   \
    X(itemMenuAideAPropos)            \
    X(itemMenuFichierCopieFenetre)

// Captions of the automatic-measurement readouts.
#define LANGUE_TABLES_MEASURES(X) \
    X(MeasLabelVmin)              \
    X(MeasLabelVmax)              \
    X(MeasLabelVpp)               \
    X(MeasLabelVbas)              \
    X(MeasLabelVhaut)             \
    X(MeasLabelVamp)              \
    X(MeasLabelVeff)              \
    X(MeasLabelVmoy)              \
    X(MeasLabelDep_p)             \
    X(MeasLabelSum)               \
    X(MeasLabelTm)                \
    X(MeasLabelTd)                \
    X(MeasLabelL_p)               \
    X(MeasLabelL_m)               \
    X(MeasLabelPer)               \
    X(MeasLabelFreq)              \
    X(MeasLabelRC)                \
    X(MeasLabelNb)                \
    X(MeasLabelDep_m)             \
    X(MeasCurseurs)               \
    X(MeasTitle)

// Names declared a second time inside namespace teaching, as separate objects from the global
// tables of the same name. Each of them also appears in one of the family lists: MeasCurseurs and
// MeasLabelVamp among the measures, itemMenuScreenShot among the menus, MsgEchecConnexionEthernet
// and both RaccourciClavier tables among the messages. This list is not part of LANGUE_TABLES_ALL,
// so its tables are listed only by AllTeachingLanguageTables. A name added here needs a definition
// of teaching::name, or the link fails wherever that table is used.
#define LANGUE_TABLES_TEACHING(X) \
    X(MeasCurseurs)               \
    X(MeasLabelVamp)              \
    X(itemMenuScreenShot)         \
    X(MsgEchecConnexionEthernet) \
    X(RaccourciClavier1) \
    X(RaccourciClavier2)

// One list serves two purposes: below it expands into the extern declarations, and in
// LangueTables.cpp into kAllTables. A name added to any family list is therefore both declared and
// registered at once, and it still needs a definition in one of the table files. Because every
// family is expanded here, a name written in two family lists is declared twice, which is allowed
// for extern, but it is registered twice. The registry keeps the order messages, titles, captions,
// menus, measures, then country.
#define LANGUE_TABLES_ALL(X)  \
    LANGUE_TABLES_MESSAGES(X) \
    LANGUE_TABLES_TITLES(X)   \
    LANGUE_TABLES_CAPTIONS(X) \
    LANGUE_TABLES_MENUS(X)    \
    LANGUE_TABLES_MEASURES(X) \
    X(country)

// Tables of several rows (row r in language l is entry r x 5 + l).
#define LANGUE_ROW_TABLES(X)                                                            \
    X(itemMenuTrace, 2)          /* "Trace1", "Trace2" */                               \
    X(itemMenuMeasPhaseTrace, 2) /* "Trace1 Phase", "Trace2 Phase" */                   \
    X(PanelMeasTitle, 2)         /* "1: Auto. measurements", "2: Auto. measurements" */ \
    X(itemTracePhaseTrig, 9)     /* acquisition phase 0-8 shown by the trace window */

// The declaration macros take the same parameters as the list entries. The plain form takes a
// name. The row form also takes the row count and ignores it, since the declaration needs only the
// type.
#define LANGUE_DECLARE_TABLE(name) extern const LanguageTable name;
// For example, X(itemTracePhaseTrig, 9) becomes a declaration of a LanguageRowTable; its
// definition covers entries 0 to 44, and row 8 is entries 40 to 44.
#define LANGUE_DECLARE_ROW_TABLE(name, rows) extern const LanguageRowTable name;
// Expands into one extern const LanguageTable declaration per name in every family list, country
// included.
LANGUE_TABLES_ALL(LANGUE_DECLARE_TABLE)
LANGUE_ROW_TABLES(LANGUE_DECLARE_ROW_TABLE)
// The teaching edition's own texts where they differ from the full program's.
namespace teaching {
// Produces teaching::MeasCurseurs and the others. Code that wants the teaching text must name the
// namespace; a plain name still reads the global table.
LANGUE_TABLES_TEACHING(LANGUE_DECLARE_TABLE)
}
#undef LANGUE_DECLARE_TABLE
#undef LANGUE_DECLARE_ROW_TABLE

// The link kind's caption and bitmap: 0 Ethernet, 1 USB, 2 Wi-Fi. Not translated.
enum { LINK_KIND_ETHERNET = 0, LINK_KIND_USB = 1, LINK_KIND_WIFI = 2, LINK_KIND_COUNT = 3 };
// The arrays are sized by LINK_KIND_COUNT. If the count grows and an initializer list is left
// short, the extra element is a null pointer.
extern const char* const TextCom[LINK_KIND_COUNT];
extern const char* const TypeCom[LINK_KIND_COUNT];

// Every table by name, for the checks of the tables and for tools.
struct NamedLanguageTable {
    // The stringized identifier, with a "teaching::" prefix for the teaching tables.
    const char* name;
    // Points at the static table object itself, so reading through it always sees the table's
    // defined texts.
    const LanguageTable* table;
};
// Describes one row table in the registry.
struct NamedLanguageRowTable {
    const char* name;
    const LanguageRowTable* table;
    // The count written in LANGUE_ROW_TABLES. It is kept apart from table->rows, so a check can
    // detect when the two disagree.
    int rows;
};
// The spans view static arrays in LangueTables.cpp, so they stay valid for the program's lifetime.
std::span<const NamedLanguageTable> AllLanguageTables();          // full program, `country` included
// Only the six teaching names, with their prefixed names; the global tables of the same names are
// in the full list.
std::span<const NamedLanguageTable> AllTeachingLanguageTables();  // the teaching edition's own
// Four entries, in LANGUE_ROW_TABLES order.
std::span<const NamedLanguageRowTable> AllLanguageRowTables();
