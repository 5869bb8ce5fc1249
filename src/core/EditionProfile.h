// The edition profile: what differs between the full program and the teaching
// edition in the code they share (counts, colours, geometry constants, keys,
// command differences). Chosen once at start-up by the program's main; every
// shared routine reads it instead of asking which program it is part of. What
// the program asks through its hooks (whether a spectrum view is open) and
// what only one edition's own files use (its names, files, formats) stay there.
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

// Each profile names every value it gives (designated initialisers in the
// order below): two neighbours given in the wrong order do not compile.
struct EditionProfile {
    int referenceSlots;  // REF1..REF3 or REF1, REF2
    uint32_t traceColour[3];
    uint32_t referenceColour[3];
    uint32_t persistenceShade[2][8];  // teaching edition only: shades of CH1, CH2
    int graphLeftWithoutCursors;
    int graphLeftWithCursors;
    int minimumPanelWidth;  // of the window carrying the traces (0: no minimum)
    int minimumPanelHeight;
    const KeyBinding* keys;  // key table of the trace window (null: the full program's own)
    size_t keyCount;
    // Command and setup-database differences (read by the link layer).
    bool selfTestMaskAllModels;  // the self-test mask is reported for every model
    bool keepFreeCursorsOnRead;  // freeCursors survives reading the instrument's database
    bool acceptZeroProbeFile;    // a ".cfg" with a zero probe coefficient is accepted
    // A successful autoset shows both channels and puts the trigger on DC
    // coupling; otherwise it leaves hidden channels hidden.
    bool autosetShowsBothChannels;
    size_t flashUsbChunk;  // largest write of a firmware upload over USB
};

const EditionProfile& FullEditionProfile();
const EditionProfile& TeachingEditionProfile();

// The program's edition; the full program's until ChooseEdition is called.
const EditionProfile& Edition();
void ChooseEdition(EditionKind kind);

}  // namespace zrn
