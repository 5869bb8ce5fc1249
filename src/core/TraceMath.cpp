// MATH trace computation and the numbers behind trace drawing.
#include "core/TraceMath.h"

#include <cstring>

// These are the shared trace rows. The functions below receive the arrays as parameters and do not
// name these globals themselves.
uint8_t Pt[kTraceRows][kTracePoints];
uint8_t PtZoom[kTraceRows][kTracePoints];
int32_t PtLectFFT[kTraceRows][kTracePoints];

const int CouleurTrace[4] = {0xFF0000, 0x00A000, 0x6464FF, 0};
const int CouleurTraceRef[3] = {0xFF8080, 0x80FF80, 0xB0B0FF};
// AgedPlots reads columns 1..7 of a row by plot age.
const int CoulDegrad[kTraceRows][kPersistenceSlots] = {
    {0xFF0000, 0xFF2020, 0xFF4040, 0xFF6060, 0xFF8080, 0xFFA0A0, 0xFFC0C0, 0xFFE0E0},
    {0x00A000, 0x00E000, 0x00FF00, 0x40FF40, 0x80FF80, 0xA0FFA0, 0xC0FFC0, 0xE0FFE0},
    {0x6464FF, 0x8080FF, 0x9090FF, 0xA0A0FF, 0xB0B0FF, 0xC0C0FF, 0xD0D0FF, 0xF0F0FF},
};

bool MathOperatorValid(int op) {
    return op >= MATH_ADD && op <= MATH_NEG_CH2;
}

int CountsToCodes(int counts) {
    // The product is taken in 64 bits so that counts x 32 cannot overflow. 22 counts give 32
    // codes, -11 give -16, and 10 give 14 (320 / 22, truncated).
    return static_cast<int>(static_cast<int64_t>(counts) * 32 / 22);
}

int64_t MathRaw(int op, int64_t a, int64_t b, int64_t o3, int i, int previous) {
    switch (op) {
    case MATH_ADD: return a + b + 128 + o3;
    case MATH_SUB: return a - b + 128 + o3;
    // Dividing by 32 makes two one-division signals (32 codes each) multiply to one division.
    case MATH_MUL: return a * b / 32 + 128 + o3;
    case MATH_DIV:
        // The quotient is scaled by 32: a = 64 and b = 32 give 64 codes, two divisions.
        if (b != 0) return 32 * a / b + 128 + o3;
        return i == 0 ? 128 : previous;  // CH2 at its own zero: keep the last sample
    case MATH_NEG_CH1: return -a + 128 + o3;
    case MATH_NEG_CH2: return -b + 128 + o3;
    default: return 128 + o3;
    }
}

uint8_t ClampCode(int64_t r) {
    if (r < 0) return 0;
    if (r > 255) return 255;
    return static_cast<uint8_t>(r);
}

bool ComputeMathRow(int op, const uint8_t* ch1, const uint8_t* ch2, int o1, int o2, int o3, uint8_t* out) {
    if (!MathOperatorValid(op)) return false;
    for (int i = 0; i < kTracePoints; ++i) {
        // Each sample is taken relative to its own channel's zero: the code, minus the offset in
        // codes, minus the centre 128.
        const int64_t a = static_cast<int64_t>(ch1[i]) - o1 - 128;
        const int64_t b = static_cast<int64_t>(ch2[i]) - o2 - 128;
        // previous is the clamped value already written, so a run of zero divisors repeats the
        // last output.
        out[i] = ClampCode(MathRaw(op, a, b, o3, i, i > 0 ? out[i - 1] : 128));
    }
    return true;
}

void FillSpectrumInput(const uint8_t* row, int32_t* out) {
    for (int i = 0; i < kTracePoints; ++i) out[i] = static_cast<int32_t>(row[i]) * 1024 + 0x60000;
}

int StoreReplySamples(const TraceReply& reply, uint8_t pt[kTraceRows][kTracePoints],
                      uint8_t ptZoom[kTraceRows][kTracePoints], int32_t ptLectFFT[kTraceRows][kTracePoints]) {
    int copied = 0;
    // Only the CH1 and CH2 rows come from a reply; the MATH row is computed by CalculTraceMath.
    for (int ch = 0; ch < 2; ++ch) {
        if (!reply.channelReceived[ch]) continue;
        std::memcpy(pt[ch], reply.pt[ch], kTracePoints);
        std::memcpy(ptZoom[ch], reply.ptZoom[ch], kTracePoints);
        FillSpectrumInput(pt[ch], ptLectFFT[ch]);
        copied |= 1 << ch;
    }
    return copied;
}

bool CalculTraceMath(const MathInputs& in, uint8_t pt[kTraceRows][kTracePoints],
                     uint8_t ptZoom[kTraceRows][kTracePoints], int32_t ptLectFFT[kTraceRows][kTracePoints]) {
    if (!MathOperatorValid(in.mathOperator)) return false;
    int o1 = CountsToCodes(in.offsetCh1);
    int o2 = CountsToCodes(in.offsetCh2);
    const int o3 = CountsToCodes(in.positionMath);
    // An absent channel counts as a zero signal.
    if (!in.ch1Shown) {
        std::memset(pt[0], 0, kTracePoints);
        std::memset(ptZoom[0], 0, kTracePoints);
        // With the row zeroed, an offset of -128 gives a = 0 - (-128) - 128 = 0 for every sample.
        o1 = -128;
    }
    if (!in.ch2Shown) {
        std::memset(pt[1], 0, kTracePoints);
        std::memset(ptZoom[1], 0, kTracePoints);
        o2 = -128;
    }
    ComputeMathRow(in.mathOperator, pt[0], pt[1], o1, o2, o3, pt[kTraceMath]);
    // While the zoom is off, ptZoom's MATH row keeps its previous contents.
    if (in.zoomOn) ComputeMathRow(in.mathOperator, ptZoom[0], ptZoom[1], o1, o2, o3, ptZoom[kTraceMath]);
    FillSpectrumInput(pt[kTraceMath], ptLectFFT[kTraceMath]);
    return true;
}

void BuildXSequenceA(int32_t x[kTracePoints]) {
    // Even x values run forward (0, 2, ...), and odd ones fill the array from the end (x[2499] =
    // 1, x[2498] = 3), matching BuildYSequence's order.
    for (int i = 0; i < kTracePoints / 2; ++i) {
        x[i] = 2 * i;
        x[kTracePoints - 1 - i] = 2 * i + 1;
    }
}

void BuildXSequenceB(int32_t x[kTracePoints]) {
    for (int i = 0; i < kTracePoints / 2; ++i) {
        x[i] = 2 * i;
        // The return path reuses the even x values, so each odd sample is drawn at the x of the
        // even sample before it.
        x[kTracePoints - 1 - i] = 2 * i;
    }
}

void BuildYSequence(const uint8_t* row, int32_t y[kTracePoints]) {
    for (int i = 0; i < kTracePoints / 2; ++i) {
        y[i] = row[2 * i];
        y[kTracePoints - 1 - i] = row[2 * i + 1];
    }
}

void BuildYSequence(const int32_t* row, int32_t y[kTracePoints]) {
    for (int i = 0; i < kTracePoints / 2; ++i) {
        y[i] = row[2 * i];
        y[kTracePoints - 1 - i] = row[2 * i + 1];
    }
}

DrawCyclePlan NextDrawCycle(DrawCycleState& state, int traceCount) {
    if (traceCount < 1) traceCount = 1;
    if (traceCount > kTraceRows) traceCount = kTraceRows;
    DrawCyclePlan plan;
    // An age of -1 advances the slot by one and wraps 7 to 0, so from the default 0 the first
    // cycle fills slot 1.
    state.plotSlot = PersistenceSlot(state.plotSlot, -1);
    plan.plotSlot = state.plotSlot;
    plan.traceCount = traceCount;
    // The rotation is reduced into 0..traceCount-1 even when negative. With 3 traces the orders
    // run 0,1,2, then 1,2,0, then 2,0,1, so the trace drawn last, on top, changes each cycle.
    int r = ((state.drawRotation % traceCount) + traceCount) % traceCount;
    for (int j = 0; j < kTraceRows; ++j) plan.order[j] = j < traceCount ? (r + j) % traceCount : -1;
    state.drawRotation = (r + 1) % traceCount;
    return plan;
}

int PersistenceSlot(int plotSlot, int age) {
    // Example: plotSlot 1 with age 3 gives -2 % 8 = -2, which wraps to 6.
    int64_t s = (static_cast<int64_t>(plotSlot) - age) % kPersistenceSlots;
    return static_cast<int>(s < 0 ? s + kPersistenceSlots : s);
}

std::array<AgedPlot, kPersistenceSlots - 1> AgedPlots(int trace, int plotSlot, bool persistence) {
    std::array<AgedPlot, kPersistenceSlots - 1> out{};
    // The colour is 0 without persistence or for a trace index outside 0..2; the seven ages cover
    // every slot except plotSlot itself.
    const bool traceKnown = trace >= 0 && trace < kTraceRows;
    for (int a = 1; a < kPersistenceSlots; ++a) {
        AgedPlot& p = out[a - 1];
        p.slot = PersistenceSlot(plotSlot, a);
        p.age = a;
        p.keep = persistence;
        p.colour = persistence && traceKnown ? CoulDegrad[trace][a] : 0;
    }
    return out;
}
