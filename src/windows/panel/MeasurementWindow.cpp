/*
 * Opens, fills and closes the automatic-measurement window. CreatePanelMeas loads the panel,
 * places it from the saved geometry and switches the instrument's automatic measurements on;
 * ClosePanelMeas saves the window's position and switches them off. Each measurement block
 * received goes through LectureMesuresAutomatiques, which stores it and, while the panel is open,
 * lets MAJ_panelMeas write the texts and recolour them when the measured source changes.
 * MesuresAutoAffichees is raised before the panel loads and cleared on a failed load or any close.
 */
#include "windows/panel/MeasurementWindow.h"

#include <algorithm>
#include <cstring>

#include "windows/common/Relabel.h"
#include "core/MeasurementBlock.h"
#include "core/SetupRecord.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/controleScope.h"

std::atomic<int> MesuresAutoAffichees{0};
MeasurementTexts AffichageMesures{};

namespace {

constexpr const char* kResourceFile = "Calvendor_VX.uir";
constexpr int kMeasPanelResource = 10;
constexpr int kFirstLabel = 29;  // Vmin label: its colour tells the current one
constexpr int kCursorNote = 40;  // "Measurements between cursors"
constexpr int kMenuMeasAuto = 35;
// These are the cursor-mode bits 0x1, 0x2 and 0x8 (attached, manual phase and automatic phase in
// the menu code). Any of them shows the cursor note.
constexpr int kCursorBits = 0x1 | 0x2 | 0x8;
// The label controls follow the order of the text fields: SelectionCouleurMesures pairs entry i
// with fields[i].
constexpr int kLabelControls[kMeasurementTextCount] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                                       11, 12, 13, 14, 15, 16, 17, 18, 19};
// Sources that have a colour: CH1, CH2 (and MATH).
constexpr int kColouredSources = 3;

// The source whose colour the labels were last given. It is reset on each open so the first update
// recolours.
uint16_t gLastSourceColoured = kMeasurementNoSource;

int MeasPanel() {
    return FenPrinc[FenMeas].load();
}

}  // namespace

int CreatePanelMeas() {
    // The flag is raised before the load and cleared again if the load fails.
    MesuresAutoAffichees = 1;
    const int panel = LoadPanel(0, kResourceFile, kMeasPanelResource);
    if (panel < 0) {
        MesuresAutoAffichees = 0;
        return panel;
    }
    FenPrinc[FenMeas] = panel;
    gLastSourceColoured = kMeasurementNoSource;
    // A place kept on another screen layout is brought back onto this one; at its built-in place
    // it opens beside or under the main window and the trace window, their title bars clear.
    const GeometrySlot& g = Setup.windowGeometry[GEOM_MEASUREMENTS];
    SetPanelPos(panel, g.top, g.left);
    PlacePanel(panel, PlaceFreedomOf(g, GEOM_MEASUREMENTS), FullProgramWindows({FenCtrl, FenTrace}));
    ChangeLanguePanelMeas(panel, data.measureReference == 1 ? 1 : 0);
    DisplayPanel(panel);
    // The instrument's automatic measurements start only after the panel is shown.
    MesuresAutomatiques(session, 1);
    return panel;
}

void ClosePanelMeas() {
    MesuresAutoAffichees = 0;
    const int panel = MeasPanel();
    if (panel > 0) {
        GeometrySlot& g = Setup.windowGeometry[GEOM_MEASUREMENTS];
        // The position is written back into the setup before the panel is discarded, so the next
        // open returns there.
        GetPanelAttribute(panel, ATTR_TOP, &g.top);
        GetPanelAttribute(panel, ATTR_LEFT, &g.left);
        DiscardPanel(panel);
        FenPrinc[FenMeas] = 0;
    }
    // Measurements are switched off even when no panel was open.
    MesuresAutomatiques(session, 0);
}

int ClosePanelMeasCallback(int, int event, void*, int, int) {
    if (event != EVENT_CLOSE) return 0;
    if (CtrlSMenuBar > 0) SetMenuBarAttribute(CtrlSMenuBar, kMenuMeasAuto, ATTR_CHECKED, 0);
    // Clears bit 0x10 of cursorMode, so the cursor mode and the unchecked menu item agree with the
    // closed window.
    data.cursorMode = static_cast<int16_t>(data.cursorMode & ~0x10);
    // The DialCom token is held while ClosePanelMeas switches the measurements off on the
    // instrument.
    DialComGuard token;
    ClosePanelMeas();
    return 0;
}

bool MeasurementWindowOpen() {
    return MeasPanel() > 0;
}

void LectureMesuresAutomatiques(const uint8_t* block) {
    StoreValMesures(block);
    if (MeasurementWindowOpen()) MAJ_panelMeas();
}

void SelectionCouleurMesures(int source) {
    const int panel = MeasPanel();
    // Only sources 0 to 2 index CouleurTrace; any other value is ignored.
    if (panel <= 0 || source < 0 || source >= kColouredSources) return;
    const int colour = CouleurTrace[source];
    MeasurementTextField fields[kMeasurementTextCount];
    MeasurementTextFields(AffichageMesures, fields);
    for (int i = 0; i < kMeasurementTextCount; ++i) {
        SetCtrlAttribute(panel, kLabelControls[i], ATTR_TEXT_COLOR, colour);
        SetCtrlAttribute(panel, fields[i].valueControl, ATTR_TEXT_COLOR, colour);
    }
}

void MAJ_panelMeas() {
    const int panel = MeasPanel();
    if (panel <= 0) return;
    const uint16_t source = ValMesures.source;
    // A source without a colour (only a faulty block has one) keeps the
    // current colours.
    if (source < kColouredSources) {
        int current = -1;
        GetCtrlAttribute(panel, kFirstLabel, ATTR_TEXT_COLOR, &current);
        // Recolours when the source has changed, or when the first label no longer has the
        // channel's colour, for example after a trace colour was changed.
        if (source != gLastSourceColoured || current != CouleurTrace[source]) SelectionCouleurMesures(source);
        gLastSourceColoured = source;
    }
    FormatMeasurementTexts(ValMesures, AffichageMesures);
    MeasurementTextField fields[kMeasurementTextCount];
    MeasurementTextFields(AffichageMesures, fields);
    for (const MeasurementTextField& f : fields) SetCtrlVal(panel, f.valueControl, f.text);
    SetCtrlAttribute(panel, kCursorNote, ATTR_VISIBLE, (data.cursorMode & kCursorBits) != 0 ? 1 : 0);
}

