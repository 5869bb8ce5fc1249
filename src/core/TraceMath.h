// The MATH trace and the computational half of trace drawing: the trace
// arrays, the six MATH operators, polygon coordinates, persistence slots, the
// draw order and the trace colours. No drawing call is made here: the refresh
// cycle takes these numbers and hands them to PlotPolygon and friends.
#pragma once
#include <array>
#include <cstdint>

#include "core/TraceReply.h"  // kTracePoints

constexpr int kTraceRows = 3;         // CH1, CH2, MATH
constexpr int kTraceMath = 2;         // row of the MATH trace
constexpr int kPersistenceSlots = 8;  // plots kept per trace with persistence on

// Trace arrays (rows CH1, CH2, MATH; display codes, 128 the screen centre,
// 32 codes a division). Written by the refresh cycle.
extern uint8_t Pt[kTraceRows][kTracePoints];         // whole displayed record
extern uint8_t PtZoom[kTraceRows][kTracePoints];     // zoom window
extern int32_t PtLectFFT[kTraceRows][kTracePoints];  // spectrum input: sample x 1024 + 0x60000

// Colours (RGB). CouleurTrace has a fourth entry 0.
extern const int CouleurTrace[4];                            // CH1 0xFF0000, CH2 0x00A000, MATH 0x6464FF
extern const int CouleurTraceRef[3];                         // REF1 0xFF8080, REF2 0x80FF80, REF3 0xB0B0FF
extern const int CoulDegrad[kTraceRows][kPersistenceSlots];  // [trace][age], age 1..7 used
constexpr int kCouleurXYReference = 0xFFC880;
constexpr int kCouleurXYLive = 0xCC6600;

// MATH operators (SetupRecord mathOperator).
enum MathOperator {
    MATH_ADD = 1,      // "CH1 + CH2"
    MATH_SUB = 2,      // "CH1 - CH2"
    MATH_MUL = 3,      // "CH1 x CH2"
    MATH_DIV = 4,      // "CH1 / CH2"
    MATH_NEG_CH1 = 5,  // "- CH1"
    MATH_NEG_CH2 = 6,  // "- CH2"
};
bool MathOperatorValid(int op);

// A vertical position or offset in counts of 1/22 division as sample codes
// (x 32 / 22, truncated toward zero).
int CountsToCodes(int counts);

// One MATH sample before clamping, all in 64-bit integers (operator 3 cannot
// overflow whatever the offsets). a and b are the channels' samples relative
// to their own zero; o3 the MATH position in codes. For operator 4 with b = 0
// the result is `previous` (the MATH sample stored just before), or 128 at
// i = 0. Returns 128 + o3 for an operator outside 1..6 (never used as such:
// see ComputeMathRow).
int64_t MathRaw(int op, int64_t a, int64_t b, int64_t o3, int i, int previous);

// Clamps to the screen, 0..255.
uint8_t ClampCode(int64_t r);

// One MATH row: out[i] from ch1[i] and ch2[i], offsets o1, o2, o3 in codes.
// Returns false, leaving out untouched, for an operator outside 1..6.
bool ComputeMathRow(int op, const uint8_t* ch1, const uint8_t* ch2, int o1, int o2, int o3, uint8_t* out);

// Everything the MATH step of a processed cycle needs.
struct MathInputs {
    int mathOperator = MATH_ADD;  // SetupRecord mathOperator
    int offsetCh1 = 0;            // InstrumentDatabase offsetCh1, counts of 1/22 division
    int offsetCh2 = 0;
    int positionMath = 0;  // DisplayState positionMath
    bool ch1Shown = true;  // DisplayState traceShown[0]
    bool ch2Shown = true;  // DisplayState traceShown[1]
    bool zoomOn = false;   // DisplayState zoomOn
};

// The MATH step over the given arrays (normally Pt, PtZoom, PtLectFFT): an
// absent channel's rows are cleared and count as a zero signal; the MATH rows
// of pt (and of ptZoom while the zoom is on) and the MATH row of the spectrum
// input are computed. Returns false for an operator outside 1..6: then nothing
// is changed and the MATH trace must not be shown (traceShown[2] = 0).
bool CalculTraceMath(const MathInputs& in, uint8_t pt[kTraceRows][kTracePoints],
                     uint8_t ptZoom[kTraceRows][kTracePoints], int32_t ptLectFFT[kTraceRows][kTracePoints]);

// Step 10 of a processed reply for the samples: for CH1 and CH2 whose block
// came with the reply, the whole-record row into pt, the zoom row into ptZoom
// (a copy of the whole record with 2500 points per channel) and the spectrum
// input refilled. Rows of channels without a block keep their samples. Returns
// a bit mask of the channels copied (bit 0 CH1, bit 1 CH2).
int StoreReplySamples(const TraceReply& reply, uint8_t pt[kTraceRows][kTracePoints],
                      uint8_t ptZoom[kTraceRows][kTracePoints], int32_t ptLectFFT[kTraceRows][kTracePoints]);

// Spectrum input of one row: out[i] = row[i] x 1024 + 0x60000.
void FillSpectrumInput(const uint8_t* row, int32_t* out);

// Polygon coordinates (2500 points, 32-bit): X sequence A (spectrum view
// open), X sequence B (closed), and the Y sequence of a row, which runs forward
// along the even samples and back along the odd ones.
void BuildXSequenceA(int32_t x[kTracePoints]);
void BuildXSequenceB(int32_t x[kTracePoints]);
void BuildYSequence(const uint8_t* row, int32_t y[kTracePoints]);
void BuildYSequence(const int32_t* row, int32_t y[kTracePoints]);

// Plot slots and draw order of one run of the refresh thread.
struct DrawCycleState {
    int plotSlot = 0;      // 0..7; the first drawing cycle fills slot 1
    int drawRotation = 0;  // 0..traces-1
};
// The plan of one drawing cycle: the slot it fills and the order the traces are
// drawn in (order[0] first, overdrawn by the others).
struct DrawCyclePlan {
    int plotSlot = 0;
    std::array<int, kTraceRows> order{};
    int traceCount = kTraceRows;
};
// Advances state for a new drawing cycle and returns its plan. traceCount is
// 3 in the full program, 2 in the teaching edition.
DrawCyclePlan NextDrawCycle(DrawCycleState& state, int traceCount = kTraceRows);

// The slot of the plot that is `age` cycles older than plotSlot, always 0..7
// (whatever the signs of its arguments).
int PersistenceSlot(int plotSlot, int age);

// One older plot of a trace in a drawing cycle: which slot, and what becomes of
// it (recoloured with `colour` while persistence is on, deleted otherwise).
struct AgedPlot {
    int slot = 0;
    int age = 0;        // 1..7
    bool keep = false;  // persistence on: recolour; off: delete
    int colour = 0;     // CoulDegrad[trace][age] when kept
};
std::array<AgedPlot, kPersistenceSlots - 1> AgedPlots(int trace, int plotSlot, bool persistence);
