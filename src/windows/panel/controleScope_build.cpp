// Construction and refresh of the main control panel: menu bar, toolbar,
// lists, tool tips, and the refresh of every control from the instrument's
// setup database `data` and the application record `Setup`.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <cstdio>
#include <cstring>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/common/DisplayState.h"
#include "windows/panel/GestionTrace.h"
#include "link/ProgramHooks.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "windows/common/Format.h"
#include "windows/panel/ParamTrig.h"
#include "windows/panel/Raccourcis.h"
#include "core/ScaleTables.h"
#include "windows/panel/controleScope.h"
#include "windows/common/EntryPoints.h"
#include "platform/ui/userint.h"

// Trace-file names of MEM1 and MEM2 (trace-file module) and the spectrum view.

int CtrlSMenuBar = 0;
// Mirrors the roll state: 1 while the trigger source is 10 (roll), set at construction and by the
// trigger-mode handler, read by the refresh to hide the trigger controls and lock coupling.
int gToolbar = 0;
int ModeRoll = 0;
// The channel trigger source (0 or 1) to restore when roll is left; construction sets it to 0 when
// the database already holds the roll source.
int MemSrcTrig = 0;
int MemModeAff = 1;
// Sensitivity texts of CH1 and CH2 for the spectrum view's rings, written by RefreshChannel;
// CopyText truncates anything longer than 19 characters.
char SensibFFT[2][20] = {};

// Toolbar module.
void BuildMainToolbar(int panel, int menuBar);

namespace {

// Trigger-source value that stands for roll mode in `data.triggerSource`.
constexpr int kRollSource = 10;
// Trigger type of the line trigger; the source ring shows item kLineSourceItem for it.
constexpr int kLineTriggerType = 5;
constexpr int kLineSourceItem = 4;
constexpr int kLineTriggerColour = 0xCC6600;
constexpr int kSourceColour[2] = {0xFF0000, 0x00A000};
// Last index put in the sensitivity rings; the first depends on the model (FirstSensIndex).
constexpr int kHighestSensIndex = 14;
// Last time-base index, the slowest item at the top of the time-base list.
constexpr int kLastTbaseIndex = 34;

// Menu items whose marks the refresh sets.
enum {
    MENU_MINMAX = 14,
    MENU_AVERAGE = 15,
    MENU_AVERAGE_NONE = 17,
    MENU_GRID = 23,
    MENU_INFOS_VOIES = 24,
    MENU_VECTOR = 26,
    MENU_ENVELOPE = 27,
    MENU_PERSISTENCE = 28,
    MENU_TRACE1 = 32,
    MENU_TRACE2 = 33,
    MENU_MEAS_AUTO = 35,
    MENU_ATTACHED = 36,
    MENU_FREE_CURSORS = 37,
    MENU_PHASE1 = 39,
    MENU_PHASE2 = 40,
    MENU_MANUAL_PHASE = 41,
    MENU_WIFI = 44,
    MENU_LANGUAGE0 = 48,
};
// Cursor-mode bits.
enum { CURSOR_ATTACHED = 1, CURSOR_MANUAL_PHASE = 2, CURSOR_AUTO_PHASE = 8, CURSOR_MEAS_AUTO = 0x10 };

// Trace, XY and spectrum window controls the refresh writes.
enum { XY_INFO_Y = 22, XY_INFO_X = 23, FFT_INFO_CH1 = 40, FFT_INFO_CH2 = 41 };
// Trace-window MATH readouts, shown only with free cursors, MATH on and the vertical scale shown.
constexpr int kTraceMathReadouts[] = {7, 28, 29, 30, 31};

// Bandwidth-limit items of rings 17 and 18: the instrument's limit index.
struct BandwidthItem {
    const char* label;
    int value;
};
// The resource's initial items; non-40 models lose the "15MHz" entry at list position 1 after each
// reset.
constexpr BandwidthItem kBandwidthItems[] = {{"None", 0}, {"15MHz", 1}, {"1.5MHz", 2}, {"5kHz", 3}};

bool IsModel40() {
    return Setup.modelNumber == 40;
}
// Model 40 lists sensitivities from index 1, other models from 3; the sensitivity handler refuses
// anything below this.
int FirstSensIndex() {
    return IsModel40() ? 1 : 3;
}
// Model 40 lists time bases from index 2, other models from 6, the first index of the spectrum
// table.
int FirstTbaseIndex() {
    return IsModel40() ? 2 : 6;
}
// The spectrum window counts as open when its handle is positive, not from `Setup.fftViewOpen`.
bool SpectrumOpen() {
    return FenPrinc[FenTraceFFT].load() > 0;
}
bool LogSpectrum() {
    // Any non-zero `fftScale` means the logarithmic scale, whose sensitivity is always shown as
    // "10 dB".
    return data.fftScale != 0;
}

void SetVisible(int panel, int control, bool on) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, on ? 1 : 0);
}
void SetDimmed(int panel, int control, bool on) {
    SetCtrlAttribute(panel, control, ATTR_DIMMED, on ? 1 : 0);
}
void SetMode(int panel, int control, bool indicator) {
    SetCtrlAttribute(panel, control, ATTR_CTRL_MODE, indicator ? VAL_INDICATOR : VAL_NORMAL);
}
void Check(int item, bool on) {
    SetMenuBarAttribute(CtrlSMenuBar, item, ATTR_CHECKED, on ? 1 : 0);
}
void DimItem(int item, bool on) {
    SetMenuBarAttribute(CtrlSMenuBar, item, ATTR_DIMMED, on ? 1 : 0);
}

// Unit letters of a record or of the database: at most three, always terminated.
void CopyUnit(char out[4], const char* in) {
    // Zero-fills first, so the fourth byte always ends the text even when `in` has three or more
    // letters.
    std::memset(out, 0, 4);
    for (int i = 0; i < 3 && in[i] != '\0'; ++i) out[i] = in[i];
}

// A scale text, or "---" when the value cannot be shown (an index outside its table).
std::string ScaleText(double value, const char* unit) {
    // Rejects zero, negatives, NaN (which fails `value > 0`) and infinities before formatting.
    if (!(value > 0) || !std::isfinite(value)) return "---";
    std::string text = Format_uniteText(value, unit);
    // An empty formatted text is also shown as "---" rather than a blank item.
    return text.empty() ? "---" : text;
}

void CopyText(char* out, size_t size, const std::string& text) {
    std::snprintf(out, size, "%s", text.c_str());
}

// The decimals of a probe coefficient as the user wrote it: the shortest decimal text that
// reads back as the same 32-bit float (0.1f is 0.1, not 0.100000001490116).
std::string ProbeFraction(float probe) {
    char text[64];
    // With chars_format::fixed and no precision, to_chars writes the shortest text that reads back
    // to the same float, e.g. 2.5f becomes "2.5", giving fraction "5".
    auto [end, ec] = std::to_chars(text, text + sizeof text, probe, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    std::string s(text, end);
    const size_t dot = s.find('.');
    // A whole number written without a dot has no decimals: the fraction is empty.
    if (dot == std::string::npos) return {};
    // The trailing-zero loop that follows leaves only significant decimals, e.g. "0.125" yields
    // "125".
    std::string fraction = s.substr(dot + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction;
}

// The channel controls and records of one slot.
struct ChannelSlot {
    int button, ring, coupling, bandwidth, autoset, timeText, fileText, hzText, probe;
    const char* liveName;
    const char* memName;
};
// Slot 0 is CH1 and slot 1 is CH2; every refresh loop indexes this table by channel.
constexpr ChannelSlot kSlots[2] = {
    {PANCTRL_CH1, PANCTRL_SENS_CH1, PANCTRL_COUPL_CH1, PANCTRL_BWL_CH1, PANCTRL_AUTOSET_CH1, PANCTRL_MEM1_TIMEBASE,
     PANCTRL_MEM1_FILE, PANCTRL_MEM1_HZDIV, PANCTRL_PROBE_CH1, "CH1", "MEM1"},
    {PANCTRL_CH2, PANCTRL_SENS_CH2, PANCTRL_COUPL_CH2, PANCTRL_BWL_CH2, PANCTRL_AUTOSET_CH2, PANCTRL_MEM2_TIMEBASE,
     PANCTRL_MEM2_FILE, PANCTRL_MEM2_HZDIV, PANCTRL_PROBE_CH2, "CH2", "MEM2"},
};

struct LiveChannel {
    int shown;
    int memory;
    float probe;
    int coupling;
    int sensitivity;
    int bandwidth;
    const char* unit;
};
// Copies one channel's database fields into one struct, so RefreshChannel handles either channel
// with the same code.
LiveChannel Live(int c) {
    if (c == 0)
        return {data.shownCh1,       data.memorySlot1,  data.probeCh1, data.couplingCh1,
                data.sensitivityCh1, data.bandwidthCh1, data.unitCh1};
    return {data.shownCh2,       data.memorySlot2,  data.probeCh2, data.couplingCh2,
            data.sensitivityCh2, data.bandwidthCh2, data.unitCh2};
}

// Rebuilds one channel's controls either from its recalled-trace record (memory slot set) or from
// the live database fields, which it also copies into `dataTrace[c]` for the later steps of
// MajParametresVoies.
void RefreshChannel(int panel, int c) {
    const ChannelSlot& s = kSlots[c];
    const LiveChannel live = Live(c);
    TraceScale& rec = dataTrace[c];
    const bool memory = live.memory != 0;
    const bool spectrum = SpectrumOpen();

    // 1.
    ClearListCtrl(panel, s.ring);
    SetCtrlVal(panel, s.button, live.shown ? 1 : 0);
    // The memory file, time-base and Hz/div texts show only for a recalled trace, the per-channel
    // autoset only for a live one.
    SetVisible(panel, s.fileText, memory);
    SetVisible(panel, s.timeText, memory);
    SetVisible(panel, s.hzText, memory);
    SetVisible(panel, s.autoset, !memory);
    SetCtrlAttribute(panel, s.timeText, ATTR_WIDTH, 71);

    if (memory) {
        // 2. A recalled trace: its own scale, shown but not operable.
        SetCtrlAttribute(panel, s.button, ATTR_LABEL_TEXT, s.memName);
        for (int control : {s.ring, s.probe, s.coupling, s.bandwidth}) {
            // Indicator mode plus undimmed keeps the recalled scale readable while the user cannot
            // change it.
            SetMode(panel, control, true);
            SetDimmed(panel, control, false);
        }
        char unit[4];
        CopyUnit(unit, rec.unitText);
        // The recalled trace keeps the sensitivity and probe it was saved with, so its text comes
        // from the record, not from `data`.
        const std::string sens = ScaleText(SensRangeAt(rec.sensitivityIndex) * rec.probeCoefficient, unit);
        InsertListItem(panel, s.ring, -1, sens.c_str(), 0);
        CopyText(SensibFFT[c], sizeof SensibFFT[c], sens);
        SetCtrlVal(panel, s.timeText, ScaleText(TbaseRangeAt(rec.timeBase), "s/div"));
        if (spectrum) {
            // The log scale overrides the text just copied; the ring item itself keeps the volts
            // text.
            if (LogSpectrum()) CopyText(SensibFFT[c], sizeof SensibFFT[c], "10 dB");
            const double hz = TbaseRangeFFTAt(rec.timeBase);
            // A zero frequency (the end marker of TbaseRangeFFT) or an unknown index is written as
            // "--- Hz/div".
            SetCtrlVal(panel, s.hzText, hz > 0 ? ScaleText(hz, "Hz/div") : std::string("--- Hz/div"));
        }
        char name[sizeof FileNameMem[0] + 1];
        // The precision bound keeps the read inside one FileNameMem entry even when it holds no
        // terminator; the extra byte holds the terminator.
        std::snprintf(name, sizeof name, "%.*s", int(sizeof FileNameMem[0]), FileNameMem[c]);
        SetCtrlVal(panel, s.fileText, name);
        return;
    }

    // 3. The live channel.
    SetCtrlAttribute(panel, s.button, ATTR_LABEL_TEXT, s.liveName);
    // The live settings are copied into the record, so step 4 of MajParametresVoies and the
    // channel texts read the same values for live and recalled traces.
    rec.probeCoefficient = live.probe;
    rec.coupling = int16_t(live.coupling);
    rec.sensitivityIndex = uint16_t(live.sensitivity);
    rec.bandwidth = live.bandwidth;
    CopyUnit(rec.unitText, live.unit);
    if (spectrum) {
        const std::string sens =
            LogSpectrum() ? std::string("10 dB") : ScaleText(live.probe * SensRangeAt(live.sensitivity), rec.unitText);
        CopyText(SensibFFT[c], sizeof SensibFFT[c], sens);
    }
    SetMode(panel, s.ring, false);
    SetMode(panel, s.probe, false);
    // The probe numeric stays dimmed except on model 40, matching construction step 7.
    SetDimmed(panel, s.probe, !IsModel40());
    SetDimmed(panel, s.coupling, false);
    SetDimmed(panel, s.bandwidth, false);
    // In roll the coupling ring becomes an indicator: entering roll forces both couplings to 1.
    SetMode(panel, s.coupling, ModeRoll != 0);
    SetMode(panel, s.bandwidth, false);
    // Each item is inserted at position 0, so the finished list shows the highest index (14) at
    // the top and the model's first index at the bottom; each item's value is its table index.
    for (int i = FirstSensIndex(); i <= kHighestSensIndex; ++i) {
        const std::string label = Format_uniteText(live.probe * SensRangeAt(i), rec.unitText);
        InsertListItem(panel, s.ring, 0, label.c_str(), i);
    }
}

// The bandwidth rings' items, as the resource file holds them before the
// model's changes (a rebuild of the same panel starts again from here).
void ResetBandwidthRing(int panel, int ring) {
    // Clearing and refilling from kBandwidthItems makes a rebuild start from four items, so the
    // model's deletion never removes a second entry.
    ClearListCtrl(panel, ring);
    for (const BandwidthItem& b : kBandwidthItems) InsertListItem(panel, ring, -1, b.label, b.value);
}

void SetTriggerColour(int panel, int trace, int colour) {
    for (int control : {PANCTRL_TRIG_SOURCE, PANCTRL_TRIG_FILTER, PANCTRL_TRIG_FRAME, PANCTRL_TRIG_LEVEL})
        SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, colour);
    // The trace window's marker and coupling text are coloured only when that window exists.
    if (trace > 0) {
        SetCtrlAttribute(trace, TRACE_TRIGGER_MARKER, ATTR_TEXT_COLOR, colour);
        SetCtrlAttribute(trace, TRACE_COUPLING, ATTR_TEXT_COLOR, colour);
    }
}

// MATH state on the windows; the refresh of the whole panel keeps REF3, only
// a change of the MATH trace itself (MAJ_ParamMath) empties it.
void ApplyMathState(bool clearReference) {
    const int panel = FenPrinc[FenCtrl].load();
    const int trace = FenPrinc[FenTrace].load();
    // Both paths read `Setup.mathShown`, so callers set it before calling.
    const bool on = Setup.mathShown != 0;
    // 1.
    if (trace > 0) {
        SetVisible(trace, TRACE_MARKER_MATH, on);
        SetVisible(trace, TRACE_LABEL_MATH, on);
    }
    if (panel > 0)
        for (int control : {PANCTRL_MATH_OPERATOR, PANCTRL_MATH_FRAME, PANCTRL_OFFSET_MATH, PANCTRL_FFT_OFFSET_MATH})
            SetDimmed(panel, control, !on);
    // 2.
    if (trace > 0) {
        // The readouts need all three: free cursors, MATH shown and the channel infos (vertical
        // scale) shown.
        const bool readouts = data.freeCursors != 0 && on && Setup.verticalScaleShown != 0;
        for (int control : kTraceMathReadouts) SetVisible(trace, control, readouts);
    }
    // 3.
    if (clearReference) {
        // Turning MATH off also drops the wish for REF3; the points of reference slot 2 are
        // emptied either way.
        if (!on) data.refWanted3 = 0;
        RazTableauPtRef(2);
    }
    // 4.
    if (panel > 0) MajParametresVoies(panel);
    AfficheRepere();
}

// Sets every mark and dimming of the menu bar from `data` and `Setup`; nothing happens before the
// menu bar is loaded (CtrlSMenuBar 0).
void RefreshMenus() {
    if (CtrlSMenuBar <= 0) return;
    const bool spectrum = SpectrumOpen();
    DimItem(MENU_AVERAGE, data.averagingAvailable == 0);
    // Averaging items 17 to 21 are cleared first, then only the one matching averagingIndex 0 to 4
    // is checked; other indexes leave all five unchecked.
    for (int i = 0; i <= 4; ++i) Check(MENU_AVERAGE_NONE + i, false);
    if (data.averagingIndex >= 0 && data.averagingIndex <= 4) Check(MENU_AVERAGE_NONE + data.averagingIndex, true);
    Check(MENU_MINMAX, data.minMax == 1);
    Check(MENU_GRID, data.gridShown != 0);
    Check(MENU_INFOS_VOIES, Setup.verticalScaleShown != 0);
    // With persistence on, vector and envelope are both unchecked; without it they are dimmed
    // while the spectrum is open and otherwise reflect displayMode (2 is envelope).
    if (Setup.persistence == 0) {
        Check(MENU_PERSISTENCE, false);
        DimItem(MENU_VECTOR, spectrum);
        DimItem(MENU_ENVELOPE, spectrum);
        if (!spectrum) {
            Check(MENU_ENVELOPE, data.displayMode == 2);
            Check(MENU_VECTOR, data.displayMode != 2);
        }
    } else {
        Check(MENU_PERSISTENCE, true);
        Check(MENU_VECTOR, false);
        Check(MENU_ENVELOPE, false);
    }
    const int mode = data.cursorMode;
    Check(MENU_MANUAL_PHASE, (mode & CURSOR_MANUAL_PHASE) != 0);
    DimItem(MENU_TRACE1, data.shownCh1 == 0);
    DimItem(MENU_TRACE2, data.shownCh2 == 0);
    Check(MENU_TRACE1, false);
    Check(MENU_TRACE2, false);
    // Measure reference 0 checks item 32, 1 checks item 33; any other value leaves both unchecked.
    if (data.measureReference == 0 || data.measureReference == 1) Check(MENU_TRACE1 + data.measureReference, true);
    Check(MENU_MEAS_AUTO, (mode & CURSOR_MEAS_AUTO) != 0);
    const bool autoPhase = (mode & CURSOR_AUTO_PHASE) != 0;
    Check(MENU_PHASE1, autoPhase && data.phaseTrace == 0);
    Check(MENU_PHASE2, autoPhase && data.phaseTrace == 1);
    DimItem(MENU_PHASE1, data.shownCh1 == 0);
    DimItem(MENU_PHASE2, data.shownCh2 == 0);
    Check(MENU_FREE_CURSORS, data.freeCursors != 0);
    // With free cursors the attached-cursor mark is left as it was.
    if (data.freeCursors == 0) Check(MENU_ATTACHED, (mode & CURSOR_ATTACHED) != 0);
    // One language item per language from item 48; only the application's current language is
    // checked.
    for (int l = 0; l < LANG_COUNT; ++l) Check(MENU_LANGUAGE0 + l, l == LangueAppli);
    DimWifiMenuItem();
}

// Sends the horizontal position again (the caller holds the link token).
void SendPosition() {
    // Indexes below kTbaseFFTFirstIndex are raised to it, as for HorizontalPosition, because the
    // position is counted on the acquired time base.
    const int index = std::max<int>(data.timeBaseIndex, kTbaseFFTFirstIndex);
    const double perDivision = TbaseRangeAt(index);
    if (perDivision <= 0) return;  // a time-base index outside the table: no position to send
    // Delay counts to seconds: 50000 counts are 10 divisions, so a delay of 5000 is one division
    // and sends one time-base step of seconds.
    const double seconds = perDivision * double(data.triggerDelay) * 10.0 / 50000.0;
    if (session != VI_NULL) RunAfterDelay(session, seconds);
}

}  // namespace

int ProbePrecision(float probe) {
    // 5 decimals for a fractional part f with 0 < f < 0.01, otherwise 2.
    const std::string f = ProbeFraction(probe);
    // Only the decimals are tested: 0.005 and 1.005 (fraction "005") give 5; 0.05 ("05") and 2.5
    // ("5") give 2.
    return f.size() > 2 && f.compare(0, 2, "00") == 0 ? 5 : 2;
}

int ProbeRefreshPrecision(float probe) {
    // 2 decimals when 100 x p is a whole number, otherwise 5.
    return ProbeFraction(probe).size() <= 2 ? 2 : 5;
}

const char* TriggerFilterText(int filter) {
    switch (filter) {
    // Filter 1 and values above 3 have no text, so the trace window shows nothing for them.
    case 0: return "AC";
    case 2: return "LF";
    case 3: return "HF";
    default: return "";
    }
}

const char* SpectrumSensLabel(int channel) {
    // Any channel other than 0 or 1 gets an empty label rather than an out-of-range read.
    return channel == 0 || channel == 1 ? SensibFFT[channel] : "";
}

// Runs the channel refresh in numbered steps; step 4 needs the records that steps 1 to 3 filled,
// and the later steps read the controls it set.
void MajParametresVoies(int panel) {
    if (panel <= 0) return;
    // 1 to 3.
    for (int c = 0; c < 2; ++c) RefreshChannel(panel, c);
    // 4.
    for (int c = 0; c < 2; ++c) {
        const ChannelSlot& s = kSlots[c];
        const double p = dataTrace[c].probeCoefficient;
        // The precision comes from the record's probe, so a recalled trace shows the probe it was
        // saved with.
        SetCtrlAttribute(panel, s.probe, ATTR_PRECISION, ProbeRefreshPrecision(static_cast<float>(p)));
        SetCtrlVal(panel, s.probe, p);
        // A recalled trace's ring holds only the item of value 0, so its sensitivity index is not
        // written into it.
        if (Live(c).memory == 0) SetCtrlVal(panel, s.ring, int(dataTrace[c].sensitivityIndex));
        SetCtrlVal(panel, s.coupling, int(dataTrace[c].coupling));
    }
    // Offsets of CH1, CH2 and the MATH trace (index 2).
    for (int c = 0; c < 3; ++c) MajValDecadrage(panel, c);
    // 5.
    const int noneValue = Setup.modelNumber == 10 ? 1 : 0;
    for (int c = 0; c < 2; ++c) {
        ReplaceListItem(panel, kSlots[c].bandwidth, 0, itemAucun(), noneValue);
        SetCtrlVal(panel, kSlots[c].bandwidth, int(dataTrace[c].bandwidth));
    }
    // 6.
    char text[kInfosVoieSize];
    if (const int trace = FenPrinc[FenTrace].load(); trace > 0) {
        // One buffer serves every channel text in turn; each is written to its control before the
        // next call reuses it.
        GetInfosVoie(panel, 0, text);
        SetCtrlVal(trace, TRACE_INFO_CH1, text);
        GetInfosVoie(panel, 1, text);
        SetCtrlVal(trace, TRACE_INFO_CH2, text);
        const std::string math = std::string("MATH: ") + ExpressionMathAt(Setup.mathOperator);
        SetCtrlVal(trace, TRACE_INFO_MATH, math);
        AffichInfosVoies();
    }
    if (const int xy = FenPrinc[FenXY].load(); xy > 0) {
        // The XY view's axis texts follow whichever channels the XY sources name.
        GetInfosVoie(panel, data.xySourceX, text);
        SetCtrlVal(xy, XY_INFO_X, text);
        GetInfosVoie(panel, data.xySourceY, text);
        SetCtrlVal(xy, XY_INFO_Y, text);
    }
    // 7.
    if (const int fft = FenPrinc[FenTraceFFT].load(); fft > 0) {
        const int shown[2] = {data.shownCh1, data.shownCh2};
        for (int c = 0; c < 2; ++c) {
            const int ring = PANCTRL_FFT_SENS_CH1 + c;
            ClearListCtrl(panel, ring);
            InsertListItem(panel, ring, -1, SensibFFT[c], 0);
            GetInfosVoieFFT(c, text);
            SetCtrlVal(fft, FFT_INFO_CH1 + c, text);
            // A channel's spectrum info is shown only when the channel is on and the channel infos
            // are enabled.
            SetVisible(fft, FFT_INFO_CH1 + c, shown[c] != 0 && Setup.verticalScaleShown != 0);
        }
    }
}

void MAJ_ParamMath() {
    // A change of the MATH trace itself also empties the REF3 points (and drops its wish when MATH
    // is off).
    ApplyMathState(true);
}

// Brings every control of the main panel into line with `data` and `Setup`; callers hold the link
// token, because step 3 sends the horizontal position to the instrument. Does nothing when the
// panel is not loaded.
void MAJ_controleScope() {
    const int panel = FenPrinc[FenCtrl].load();
    if (panel <= 0) return;
    const int trace = FenPrinc[FenTrace].load();
    // 1.
    MajParametresVoies(panel);
    // 2.
    const bool spectrum = SpectrumOpen();
    if (spectrum) {
        // The spectrum needs an acquired time base of at least index 6, so a faster requested one
        // is raised in both fields.
        if (data.requestedTimeBaseIndex < kTbaseFFTFirstIndex) {
            data.requestedTimeBaseIndex = kTbaseFFTFirstIndex;
            data.timeBaseIndex = kTbaseFFTFirstIndex;
        }
        SetCtrlVal(panel, PANCTRL_FFT_HZDIV, int(data.requestedTimeBaseIndex));
    }
    // The time-base ring shows the requested index, which may be below 6 while the instrument
    // acquires at 6.
    SetCtrlVal(panel, PANCTRL_TIMEBASE, int(data.requestedTimeBaseIndex));
    SetCtrlVal(panel, PANCTRL_FFT, spectrum ? 1 : 0);
    // 3.
    SetCtrlVal(panel, PANCTRL_POSITION, -double(data.triggerDelay) * 10.0 / 50000.0);
    SendPosition();
    // 4.
    const bool roll = ModeRoll != 0;
    // In roll the mode ring shows item 3 (Roll) whatever triggerMode holds.
    SetCtrlVal(panel, PANCTRL_TRIG_MODE, roll ? 3 : int(data.triggerMode));
    const bool line = data.triggerType == kLineTriggerType;
    // A line trigger is shown as source item 4, the value the source handler turns back into the
    // line trigger.
    SetCtrlVal(panel, PANCTRL_TRIG_SOURCE, line ? kLineSourceItem : int(data.triggerSource));
    // 5.
    for (int control : {PANCTRL_TRIG_SOURCE, PANCTRL_TRIG_FILTER, PANCTRL_TRIG_LEVEL, PANCTRL_SLOPE_RISING,
                        PANCTRL_SLOPE_FALLING, PANCTRL_LEVEL_50, PANCTRL_TRIG_FRAME, PANCTRL_TRIG_DECO1,
                        PANCTRL_TRIG_DECO2, PANCTRL_POSITION, PANCTRL_TRIGGERED})
        SetVisible(panel, control, !roll);
    SetVisible(panel, PANCTRL_ROLL_TEXT, roll);
    // Turning both auto-ranges off goes through the panel callback's auto-range case, which reads
    // both toggles; that case takes no link token, so it is safe to call here with the token held.
    if (roll) {
        SetCtrlVal(panel, PANCTRL_AUTORANGE_V, 0);
        SetCtrlVal(panel, PANCTRL_AUTORANGE_H, 0);
        ControleScope(panel, PANCTRL_AUTORANGE_V, EVENT_COMMIT, nullptr, 0, 0);
    }
    SetVisible(panel, PANCTRL_AUTORANGE_V, !roll);
    SetVisible(panel, PANCTRL_AUTORANGE_H, !roll);
    if (trace > 0) {
        SetVisible(trace, TRACE_TRIGGER_MARKER, !roll);
        SetVisible(trace, TRACE_COUPLING, !roll);
    }
    // 6.
    bool mathApplied = false;
    // Roll is tested first; the line trigger next, because it is stored with source 0 and would
    // otherwise be taken for CH1.
    if (data.triggerSource == kRollSource) {
        // Roll: no trigger to show.
    } else if (line) {
        SetTriggerColour(panel, trace, kLineTriggerColour);
        SetCtrlVal(panel, PANCTRL_SLOPE_RISING, data.lineTriggerSlope == 0 ? 1 : 0);
        SetCtrlVal(panel, PANCTRL_SLOPE_FALLING, int(data.lineTriggerSlope));
        for (int control : {PANCTRL_LEVEL_50, PANCTRL_TRIG_LEVEL, PANCTRL_TRIG_FRAME, PANCTRL_TRIG_FILTER})
            SetVisible(panel, control, false);
    } else if (data.triggerSource == 0 || data.triggerSource == 1) {
        const int src = data.triggerSource;
        SetTriggerColour(panel, trace, kSourceColour[src]);
        // The slope radio buttons are exclusive: rising is on exactly when the stored slope is 0.
        const int slope = src == 0 ? data.triggerSlopeCh1 : data.triggerSlopeCh2;
        SetCtrlVal(panel, PANCTRL_SLOPE_RISING, slope == 0 ? 1 : 0);
        SetCtrlVal(panel, PANCTRL_SLOPE_FALLING, slope);
        const int filter = src == 0 ? data.triggerCouplingCh1 : data.triggerCouplingCh2;
        SetCtrlVal(panel, PANCTRL_TRIG_FILTER, filter);
        MajValTrigLevel(panel, PANCTRL_TRIG_LEVEL, src == 0 ? data.triggerLevelCh1 : data.triggerLevelCh2,
                        uint16_t(src));
        SetCtrlVal(panel, PANCTRL_MATH, Setup.mathShown ? 1 : 0);
        SetCtrlVal(panel, PANCTRL_MATH_OPERATOR, int(Setup.mathOperator));
        // The MATH state is applied here with REF3 kept; it also refreshes the channel texts once
        // more.
        ApplyMathState(false);
        mathApplied = true;
        if (trace > 0) SetCtrlVal(trace, TRACE_COUPLING, TriggerFilterText(filter));
    }
    if (!mathApplied) {
        // The MATH controls follow the record whatever the trigger.
        SetCtrlVal(panel, PANCTRL_MATH, Setup.mathShown ? 1 : 0);
        SetCtrlVal(panel, PANCTRL_MATH_OPERATOR, int(Setup.mathOperator));
    }
    // 7.
    SetCtrlVal(panel, PANCTRL_XY, data.xyShown == 2 ? 1 : 0);
    SetCtrlVal(panel, PANCTRL_FFT_LINEAR, data.fftScale == 0 ? 1 : 0);
    SetCtrlVal(panel, PANCTRL_FFT_LOG, data.fftScale != 0 ? 1 : 0);
    // Linear scale (0) shows "Volt/div", any other value "dB/div".
    SetCtrlVal(panel, PANCTRL_FFT_UNIT, data.fftScale == 0 ? "Volt/div" : "dB/div");
    SetCtrlVal(panel, PANCTRL_FFT_WINDOW, int(data.fftWindow));
    // 8.
    RefreshMenus();
    // 9.
    MajToolbarReference();
}

// Must run after the panel is loaded; it loads the menu bar, fills every list for the model and
// language, clears recalled traces, and refreshes the whole panel under the link token, with the
// wait cursor shown throughout.
void CreateControleScope() {
    const int panel = FenPrinc[FenCtrl].load();
    if (panel <= 0) return;
    const bool model40 = IsModel40();
    // 1.
    SetWaitCursor(1);
    // Starts at the height without spectrum controls; step 14 enlarges it when the spectrum window
    // already exists.
    SetPanelAttribute(panel, ATTR_HEIGHT, kCtrlPanelHeight);
    // 2. Models without network take the menu bar without the Network and Wi-Fi items.
    if (CtrlSMenuBar > 0) DiscardMenuBar(CtrlSMenuBar);
    // A rebuild discards the previous menu bar first, so only one stays attached; a failed load is
    // stored as 0, which RefreshMenus and DimItem callers treat as no menu bar.
    CtrlSMenuBar = LoadMenuBar(panel, kFichierUIR, model40 ? kCtrlMenuBarResource : kCtrlMenuBarResource + 1);
    if (CtrlSMenuBar < 0) CtrlSMenuBar = 0;
    // 3.
    BuildMainToolbar(panel, CtrlSMenuBar);
    // 5.
    ChangeLanguePanelCTRL(panel);
    if (CtrlSMenuBar > 0) {
        ChangeLangueMenuScope(CtrlSMenuBar);
        // The Wi-Fi item is dimmed without the Wi-Fi module.
        if (ModuleWifi == 0) DimItem(MENU_WIFI, true);
    }
    // 6.
    SetCtrlAttribute(panel, PANCTRL_PROBE_CH1, ATTR_PRECISION, ProbePrecision(data.probeCh1));
    SetCtrlAttribute(panel, PANCTRL_PROBE_CH2, ATTR_PRECISION, ProbePrecision(data.probeCh2));
    // 7.
    for (int ring : {PANCTRL_BWL_CH1, PANCTRL_BWL_CH2}) {
        ResetBandwidthRing(panel, ring);
        // Non-40 models lose list position 1 ("15MHz"), keeping None, 1.5MHz and 5kHz with their
        // instrument values.
        if (!model40) DeleteListItem(panel, ring, 1, 1);
    }
    for (int control : {PANCTRL_PROBE_FRAME, PANCTRL_PROBE_CH1, PANCTRL_PROBE_CH2}) SetDimmed(panel, control, !model40);
    // 8. The finished list runs from 200 s down to the model's fastest time base.
    ClearListCtrl(panel, PANCTRL_TIMEBASE);
    for (int i = FirstTbaseIndex(); i <= kLastTbaseIndex; ++i) {
        // Inserted at position 0, so index 34 (the slowest) ends at the top and the model's first
        // index at the bottom.
        InsertListItem(panel, PANCTRL_TIMEBASE, 0, Format_uniteText(TbaseRange[i], "s").c_str(), i);
        // Spectrum Hz/div is 12.5 divided by the time per division: index 25 (200 ms/div) gives
        // 62.5 Hz/div. Only indexes from kTbaseFFTFirstIndex have an entry.
        if (i >= kTbaseFFTFirstIndex) TbaseRangeFFT[i - kTbaseFFTFirstIndex] = 12.5 / TbaseRange[i];
    }
    // A zero entry after the filled ones; RefreshChannel shows a zero frequency as "--- Hz/div".
    TbaseRangeFFT[kTbaseRangeFFTCount] = 0;
    // 9. The spectrum list starts with index 6 (125 MHz).
    ClearListCtrl(panel, PANCTRL_FFT_HZDIV);
    // Filled from index 34 down with inserts at position 0, so the finished list starts with index
    // 6 at the top.
    for (int i = kLastTbaseIndex; i >= kTbaseFFTFirstIndex; --i)
        InsertListItem(panel, PANCTRL_FFT_HZDIV, 0,
                       Format_uniteText(TbaseRangeFFT[i - kTbaseFFTFirstIndex], "Hz").c_str(), i);
    // 10.
    SetCtrlAttribute(panel, PANCTRL_POSITION, ATTR_MAX_VALUE, 10.0);
    SetCtrlAttribute(panel, PANCTRL_POSITION, ATTR_MIN_VALUE, 0.0);
    SetCtrlAttribute(panel, PANCTRL_POSITION, ATTR_INCR_VALUE, 0.01);
    // 11.
    ClearListCtrl(panel, PANCTRL_TRIG_MODE);
    InsertListItem(panel, PANCTRL_TRIG_MODE, -1, CtrlItemTModeAuto(), 0);
    InsertListItem(panel, PANCTRL_TRIG_MODE, -1, CtrlItemTModeDecl(), 1);
    InsertListItem(panel, PANCTRL_TRIG_MODE, -1, CtrlItemTModeMono(), 2);
    InsertListItem(panel, PANCTRL_TRIG_MODE, -1, "Roll", 3);
    // Roll is derived from the stored source; the source to restore on leaving roll falls back to
    // CH1 (0) in that case.
    ModeRoll = data.triggerSource == kRollSource ? 1 : 0;
    MemSrcTrig = ModeRoll ? 0 : data.triggerSource;
    // 12.
    SetMode(panel, PANCTRL_FFT_SENS_CH1, true);
    SetMode(panel, PANCTRL_FFT_SENS_CH2, true);
    ClearListCtrl(panel, PANCTRL_FFT_WINDOW);
    InsertListItem(panel, PANCTRL_FFT_WINDOW, -1, itemMenuHorizFftRect(), 0);
    InsertListItem(panel, PANCTRL_FFT_WINDOW, -1, itemMenuHorizFftHamming(), 1);
    InsertListItem(panel, PANCTRL_FFT_WINDOW, -1, itemMenuHorizFftHanning(), 2);
    InsertListItem(panel, PANCTRL_FFT_WINDOW, -1, itemMenuHorizFftBlackmann(), 3);
    InsertListItem(panel, PANCTRL_FFT_WINDOW, -1, itemMenuHorizFftFlattop(), 4);
    // 13. Recalled traces do not survive a rebuild.
    if (data.memorySlot1 || data.memorySlot2) {
        data.memorySlot1 = 0;
        data.memorySlot2 = 0;
        DialComGuard token;
        EnvoyerConfig();
    }
    // 14.
    if (Setup.fftViewOpen) {
        // When the record says the spectrum view is open but its window is missing, it is created
        // under the token; an existing window only needs the taller panel.
        if (FenPrinc[FenTraceFFT].load() <= 0) {
            DialComGuard token;
            CreatePanelTraceFFT();
        } else {
            SetPanelAttribute(panel, ATTR_HEIGHT, kCtrlPanelHeightFFT);
        }
    }
    // 15.
    {
        DialComGuard token;
        // The refresh sends the horizontal position, hence the token around it.
        MAJ_controleScope();
    }
    // 16.
    SetCtrlAttribute(panel, PANCTRL_AUTOSET, ATTR_SHORTCUT_KEY, int(VAL_F5_VKEY));
    SetCtrlAttribute(panel, PANCTRL_AUTOSET, ATTR_TOOLTIP_TEXT, AutosetComplet());
    SetCtrlAttribute(panel, PANCTRL_AUTOSET_CH1, ATTR_TOOLTIP_TEXT, AutosetVertical());
    SetCtrlAttribute(panel, PANCTRL_AUTOSET_CH2, ATTR_TOOLTIP_TEXT, AutosetVertical());
    SetCtrlAttribute(panel, PANCTRL_AUTORANGE_V, ATTR_TOOLTIP_TEXT, AutorangeV());
    SetCtrlAttribute(panel, PANCTRL_AUTORANGE_H, ATTR_TOOLTIP_TEXT, AutorangeH());
    SetCtrlAttribute(panel, PANCTRL_CAPTURE, ATTR_TOOLTIP_TEXT, Capture());
    SetCtrlAttribute(panel, PANCTRL_LEVEL_50, ATTR_TOOLTIP_TEXT, Level50());
    // 17. The shortcut-keys window follows the language.
    if (FenPrinc[FenAstuce].load() > 0) {
        // Two commits in a row, only when the shortcut-keys window is open at this point.
        AstuceClavier(panel, TB_ASTUCE, EVENT_COMMIT, nullptr, 0, 0);
        AstuceClavier(panel, TB_ASTUCE, EVENT_COMMIT, nullptr, 0, 0);
    }
    // 18.
    SetWaitCursor(0);
}
