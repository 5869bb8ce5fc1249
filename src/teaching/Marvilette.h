// The teaching edition Marvilette: one USB instrument, one main window that
// carries the trace graph, the front panel and the measurement area.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "core/TeachingFiles.h"
#include "windows/common/Fenetres.h"
#include "windows/display/RefreshWorker.h"

namespace teaching {

// ---- Windows (entries of FenPrinc, panel numbers of Marvilette.uir) ----------
enum WindowEntryM {
    FenAstuceM = 1,
    FenCtrlM = 2,
    FenDriverM = 3,
    FenPrintM = 5,
    FenLangueM = 6,
    FenMessageM = 7,
    FenAProposM = 8,
    FenXYM = 9,
};
// The menu bar of the main window.
enum { MENUBAR_M = 1 };

// Controls of the main window (panel 2).
enum MainControl {
    // Trace display.
    M_LABEL_CH1 = 2,
    M_LABEL_CH2 = 3,
    M_TRIGGER_MARKER = 4,
    M_TIME_FRAME = 5,
    M_CH2_FRAME = 6,
    M_MEAS_FRAME = 7,
    M_CH1_FRAME = 8,
    M_REF2_LABEL = 9,
    M_REF1_LABEL = 10,
    M_TOP_LABEL = 11,
    M_T1 = 12,
    M_T2 = 13,
    M_STATUS = 14,
    M_TIME_PER_DIV = 15,
    M_DT = 16,
    M_INV_DT = 17,
    M_CH1_TITLE = 18,
    M_CH1_Y1 = 19,
    M_CH1_Y2 = 20,
    M_CH1_DY = 21,
    M_CH2_TITLE = 22,
    M_CH2_Y1 = 23,
    M_CH2_Y2 = 24,
    M_CH2_DY = 25,
    M_OVERVIEW_TRIG_LEVEL = 26,
    M_OVERVIEW_TRIG_POS = 27,
    M_MEAS_CURSORS = 28,
    M_MEAS_TITLE = 29,
    M_MEAS_VALUES = 30,
    M_MEAS_LABELS = 31,
    M_ZOOM_OFF = 32,
    M_ZOOM_IN = 33,
    M_ZOOM_ON = 34,
    M_ZOOM_OUT = 35,
    M_STEP_LEFT = 36,
    M_PAGE_LEFT = 37,
    M_STEP_RIGHT = 38,
    M_PAGE_RIGHT = 39,
    M_OVERVIEW_TRIGGER = 40,
    M_GRAPH = 41,
    M_OVERVIEW_TIME = 42,
    M_OVERVIEW = 43,
    M_MARKER_CH1 = 44,
    M_MARKER_CH2 = 45,
    M_PERSISTENCE = 46,
    // Front panel.
    M_SENS_KNOB_CH1 = 48,
    M_SENS_KNOB_CH2 = 49,
    M_SENS_LIST_CH1 = 50,
    M_SENS_LIST_CH2 = 51,
    M_OFFSET_CH1 = 52,
    M_OFFSET_CH2 = 53,
    M_OFFSET_TWIN_CH1 = 54,
    M_OFFSET_TWIN_CH2 = 55,
    M_COUPLING_CH1 = 56,
    M_COUPLING_CH2 = 57,
    M_AUTOSET_CH1 = 58,
    M_AUTOSET_CH2 = 59,
    M_LEVEL_TEXT = 60,
    M_VERTICAL_TEXT = 63,
    M_TRIGGER_SOURCE = 65,
    M_SLOPE_RISE = 66,
    M_SLOPE_FALL = 67,
    M_TRIGGER_LEVEL = 68,
    M_HORIZONTAL_TEXT = 69,
    M_TRIGGER_TEXT = 70,
    M_TIMEBASE_LIST = 72,
    M_TIMEBASE_KNOB = 73,
    M_POSITION = 74,
    M_AUTOSET = 75,
    M_RUN_STOP = 76,
    M_TRIGGERED = 79,
    M_TRIGGER_LEVEL_TWIN = 81,
    M_POSITION_TWIN = 82,
    M_MIN_SENS_CH1 = 84,
    M_MIN_SENS_CH2 = 85,
    M_MODEL10 = 90,
};

// Menu items of the main window's menu bar.
enum MenuItemM {
    MI_FILE = 2,
    MI_SAVE_TXT = 3,
    MI_COPY_WINDOW = 4,
    MI_PRINT = 6,
    MI_EXIT = 8,
    MI_DISPLAY = 9,
    MI_PERSISTENCE = 10,
    MI_XY = 11,
    MI_MEAS_AUTO = 12,
    MI_LANGUAGE = 14,
    MI_LANGUAGE_FIRST = 16,
    MI_HELP = 22,
    MI_ABOUT = 23,
};

// Toolbar items.
enum ToolbarItemM {
    TBM_PERSISTENCE = 1,
    TBM_XY = 2,
    TBM_MEAS = 4,
    TBM_MEAS_REF = 5,
    TBM_SCREENSHOT = 7,
    TBM_PRINT = 9,
    TBM_SHORTCUTS = 11,
    TBM_HELP = 13,
};

constexpr const char* kProgramName = "Marvilette";
constexpr const char* kProgramVersion = "v1.00";
constexpr const char* kResourceFile = "Marvilette.uir";
constexpr const char* kDataFileName = "Marvilette.mrv";
constexpr const char* kSettingsFileName = "setupM.7up";
constexpr int kPointsM = 2500;

// ---- Program state -----------------------------------------------------------
extern SetupRecordM Setup;  // the edition's record (the data file's first block)
extern int ModeleScope;     // the model as identified (10 stays 10)
extern char FichierConfigCourant[600];
extern int HautMonitor;  // screen size measured at start, bounds of the kept window positions
extern int LargMonitor;

// The trace display's state (zero at program start).
struct DisplayStateM {
    int16_t positionCh1, positionCh2;
    int graphLeft;    // 268 without cursor readouts, 398 with them
    int xyGraphLeft;  // the XY window's graph left edge
    int traceShown[2];
    int traceCount;
    int channelMask;
    double triggerPosition;
    double triggerLevel[2];
    int triggerSource;
    double triggerCursorX, triggerCursorY;
    int plotHeight, plotWidth;
    int cursor1, cursor2;
    int phaseCursor;
    int triggerCursorLocked;
    int lastStatus, lastRun;
    int zoomOn;
    double savedRatio;
    int savedZoomStart;
    int savedZoomIndex;
    int zoomBaseIndex;
    int xyPlotHeight, xyPlotWidth;  // size of the XY graph
    int xyCursor1, xyCursor2;       // the XY cursors' numbers, 0 while they are off
    int zoomIndex;                  // the time-base index the zoom window shows
};
extern DisplayStateM DataTrace;

// The display zoom's window over the record, in overview points 0 to 2500.
struct RecordZoomM {
    int ratio = 20;
    int windowStart = 0;
    int windowCentre = 1250;
    int windowEnd = 2500;
    int framePlot = 0;
    int graphWidth = 0;
    int graphLeft = 0;
    int32_t triggerDelay = 0;
};
extern RecordZoomM Zoom_TR;

extern uint8_t Pt[2][kPointsM];
extern uint8_t PtZoom[2][kPointsM];
extern int32_t PtRef[2][kPointsM];
extern char UnitRef[2][30];
extern std::atomic<int> MesuresAutoAffichees;
// TacheTraceActivee, StopRefresh and newPos: the shared refresh worker's
// (windows/display/RefreshWorker.h).

// ---- program frame ----------------------------------------------------
int MarviletteMain(int argc, char** argv);
// The start-up, steps up to the event loop: 1 when the resource file is
// missing, 0 otherwise; *connected tells whether the main window is open.
int MarviletteStart(bool* connected);
// After the event loop: the link and the resource manager closed.
void MarviletteEnd();
int MainCallBack(int handle, int control, int event, void* callbackData, int eventData1, int eventData2);
void ToutFermer(int wifiOff);
void MajPanel();
void LireSetupAveugle(const char* path, int newEntry);
void SauverSetupAveugle(const char* path);
void AfficherMessage(int parent, const char* title, const char* text);
// The edition's please-wait box (panel 7 of its resource file).
PleaseWaitBox PleaseWaitBoxM();
void EffacerMessage();
void ChargeConfig();
void SauveConfig();
int InitCom(const char* resource, int* sessionOut);
// The first USB instrument of the search expression, or "" when none answers.
std::string PremiereRessourceUSB(int resourceManager);
// The instrument's network settings, read into `data` without touching the
// rest; false when the instrument's database could not be read.
bool LireReglagesReseau();
// Whether the instrument's network settings are known (the setup may be sent).
bool NetworkSettingsRead();
// The callback table and the program hooks (CallbackTableM.cpp): installed once at start.
void RegisterTeachingCallbacks();
void InstallTeachingHooks();

// ---- trace display on the main window -----------------------------------
int CreatePanelTrace();
void MajPanelTrace();
int AjustTrace(int panel, int event, void* callbackData, int eventData1, int eventData2);
void AfficheRepere();
void PositionTrigger();
int Reglage(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int RefVoie(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ControleTrace(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ControlReglageMem(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ReglageMem(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void AffichageZoomOff();
void AffichageZoom();
void AffichageCurseurs();
void ValeurCurseurs();
void AffichageReference();
void RazTableauPt();
void RazTableauPtRef(int n);
bool RefSlotFilledM(int slot);
// Divisions of a marker dropped at `top` (counted from the graph) on a plot of
// height h: the bottom edge gives -4, the top +4.
double DivisionsFromMarkerTop(int top, int plotHeight);

// ---- refresh ---------------------------------------------------------------
void LancerAffichageTrace();
void FermerAffichageTrace();
bool RefreshRunning();
using RefreshCountersM = RefreshCounters;
RefreshCountersM GetRefreshCountersM();

// ---- XY window -------------------------------------------------------------
extern std::atomic<int> AfficheTraceXY;  // 1 while the XY window is open
void CreatePanelTraceXY();
int AjustTraceXY(int panel, int event, void* callbackData, int eventData1, int eventData2);
void AfficheRepereXY();
int RefVoieXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void AffichageCurseursXY();
void ValeurCurseursXY();
// The channel texts 23 and 22: "CH1" and "CH2" followed by the channel's settings.
void MajInfosXY();
int ReglageXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The figure of one drawing cycle (refresh, window thread).
void DrawXYFigure();

// ---- Printing: the print window (panel 5) -----------------------------------------
enum PrintControlM {
    PRINTM_IMPRIMER = 2,
    PRINTM_ANNULER = 3,
    PRINTM_TITRE = 4,        // the title line of the pages
    PRINTM_CASE_CTRL = 5,    // the main window
    PRINTM_CASE_XY = 6,      // the XY window, offered while it is open
    PRINTM_ORIENTATION = 7,  // 0 landscape, 1 portrait
    PRINTM_NOM_IMPRIMANTE = 10,
    PRINTM_LISTE_IMPRIMANTES = 11,
};
// The first margins of the report and their step when the printer refuses the page layout.
inline constexpr double kMargePremiereM = 1.25;
inline constexpr double kMargePasM = 0.2;
inline constexpr int kEssaisMargesM = 9;
// Loads and fills the print window into FenPrinc[FenPrintM]; the caller shows
// it as a popup. Returns the panel or the loader's negative status.
int CreatePanelPrint();
// Callback of controls 2, 3 and 11.
int Imprimer(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The File menu's Print item (and the toolbar's print button): opens the print window.
void OuvrirImpression();

// ---- front panel, menus, toolbar ----------------------------------------------
void CreateControleScope();
void MAJ_controleScope();
void MajParametresVoies();
int ControleScope(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
std::string FormatSensibilite(double value, int modelNumber);
void MajDecadrageVoie(double value, int channel);
void MajValDecadrage(int panel, int channel);
void GetInfosVoie(int panel, int channel, char* out, size_t outSize);
void GestionMenuFichier(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuAffichage(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuAide(int menuBar, int menuItem, void* callbackData, int panel);
int RefCallback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int AstuceClavier(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int PanelAstuceM(int panel, int event, void* callbackData, int eventData1, int eventData2);
int ToolbarM();
void DiscardToolbarM();
int DetectionCurseurs();

// ---- measurement area and trigger level ------------------------------------------
int CreatePanelMeas();
void ClosePanelMeas();
void MAJ_panelMeas();
void SelectionCouleurMesures(int source);
void LectureMesuresAutomatiques(const uint8_t* block96);
std::string FormatVolt(double v, bool valid);
std::string FormatSeconde(double v, bool valid);
std::string FormatHertz(double v, bool valid);
// Counts of 1/22 division for a level typed in divisions (truncated).
int16_t CountsFromDivisions(double divisions);
void MajTrigLevelVoie(double value, int16_t* level, int channel, int send);
void MajValTrigLevel(int panel, int level);

}  // namespace teaching
