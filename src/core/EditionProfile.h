// The edition profile: what differs between the full program and the teaching
// edition in the code they share (counts, colours, geometry constants, control
// numbers, keys, formats, command differences). Chosen once at start-up by the
// program's main; every shared routine reads it instead of asking which
// program it is part of.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zrn {

enum class EditionKind { Full, Teaching };

// One row of a window's key table: the key sets `control` to its value plus
// `step` (0: no change, the control is pressed as it stands), copies the new
// value into `twin` (0: none) and commits `control`.
struct KeyBinding {
    int key;
    int control;
    int step;  // -1 / +1 for a ring or knob index; for a numeric, times its own increment
    int twin;
    bool useIncrement;  // the step is the numeric's increment
};

struct EditionProfile {
    EditionKind kind;
    const char* programName;     // "Calvendor_VX" or "Marvilette"
    const char* version;         // "v1.06" or "v1.00"
    const char* resourceFile;    // "Calvendor_VX.uir" or "Marvilette.uir"
    const char* executableName;  // the name the About window dates
    const char* settingsFile;    // "setup.7up" or "setupM.7up"
    int traceCount;              // CH1, CH2 (and MATH in the full program)
    int referenceSlots;          // REF1..REF3 or REF1, REF2
    uint32_t traceColour[3];
    uint32_t referenceColour[3];
    uint32_t persistenceShade[2][8];  // teaching edition only: shades of CH1, CH2
    int graphLeftWithoutCursors;
    int graphLeftWithCursors;
    int minimumPanelWidth;  // of the window carrying the traces (0: no minimum)
    int minimumPanelHeight;
    const KeyBinding* keys;  // key table of the trace window (null: the full program's own)
    size_t keyCount;
    int measurementDecimals;  // decimals of the measurement formatters below 10 units
    bool triggerLevelInDivisions;
    // Command and setup-database differences (read by the link layer).
    bool selfTestMaskAllModels;  // the self-test mask is reported for every model
    bool keepFreeCursorsOnRead;  // freeCursors survives reading the instrument's database
    bool acceptZeroProbeFile;    // a ".cfg" with a zero probe coefficient is accepted
    // A successful autoset shows both channels and puts the trigger on DC
    // coupling; otherwise it leaves hidden channels hidden.
    bool autosetShowsBothChannels;
    bool spectrumView;     // the edition has the spectrum view (the autosets' spectrum step)
    size_t flashUsbChunk;  // largest write of a firmware upload over USB
};

const EditionProfile& FullEditionProfile();
const EditionProfile& TeachingEditionProfile();

// The program's edition; the full program's until ChooseEdition is called.
const EditionProfile& Edition();
void ChooseEdition(EditionKind kind);

}  // namespace zrn
