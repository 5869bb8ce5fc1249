// Live signals of the simulated instrument: a sine on CH1 and a square on CH2
// by default, shown as the instrument would show them for its current
// settings (sensitivity, probe, offsets, time base, trigger, zoom, run/stop).
#pragma once
#include <cstdint>

#include "core/TraceReply.h"
#include "core/MeasurementBlock.h"

enum class SimWaveform { Sine, Square, Triangle, Dc };

// The settings the trace service needs, filled by the simulator from its setup
// database. Indexes and units are the instrument's.
struct SimTraceSettings {
    bool channelOn[2] = {true, true};
    int sensitivityIndex[2] = {8, 8};    // volts per division: SimSensRange, unless voltsPerDiv > 0
    double voltsPerDiv[2] = {0.0, 0.0};  // when > 0, overrides the index (the model's own table)
    double probe[2] = {1.0, 1.0};        // probe coefficient
    int offset[2] = {0, 0};              // vertical positions, counts of 1/22 division
    int timeBaseIndex = 16;              // seconds per division: SimTbaseRange (1 ns .. 200 s, 1-2-5)
    int triggerSource = 0;               // 0 CH1, 1 CH2, 4 mains line
    int triggerLevel[2] = {0, 0};        // per channel, counts of 1/22 division from the channel's zero
    int triggerSlope = 0;                // 0 rising, 1 falling
    int triggerPosition = 25000;         // trigger point, record samples after the record start (0..50000);
                                         // the reply carries it negated, as the instrument's trigger delay
    int triggerMode = 0;                 // 0 automatic, 1 triggered, 2 single
    bool running = true;                 // false: stopped (runState 1, the traces frozen)
    double frozenTime = 0.0;             // time of the last acquisition while stopped
    int acquisitionStatus = -1;          // field 13; -1: the service derives it (7 RUN, 4 READY, 0 STOP)
    int zoomRatio = 20;                  // 20 whole record; below 20 a zoom block follows (5000 points)
    int zoomStart = 0;                   // zoom window start, samples of the record
    bool measurementsOn = false;         // automatic measurements append their block
    int measureSource = 0;               // measured channel
    SimWaveform waveform[2] = {SimWaveform::Sine, SimWaveform::Square};
    double frequencyHz[2] = {1000.0, 1000.0};
    double amplitudeVolts[2] = {1.0, 0.5};  // peak, at the probe tip
    double dcVolts[2] = {0.0, 0.0};
    bool fftSamples = false;              // spectrum stream: blocks of 2500 successive samples
};

constexpr int kSimRecordSamples = 50000;
constexpr int kSimSamplesPerDivision = 5000;

// The simulator's volts-per-division table (15 entries, 1-2-5 from 1 mV) and
// seconds-per-division table (35 entries, 1-2-5 from 1 ns; index 6 is 100 ns,
// 24 is 100 ms). Indexes outside the tables are clamped.
double SimSensRange(int index);
double SimTbaseRange(int index);

// Volts per division at the probe tip for channel ch (probe x sensitivity).
double SimChannelScale(const SimTraceSettings& s, int ch);

// The input signal at the probe tip, in volts, at absolute time t seconds.
double SimSignalVolts(const SimTraceSettings& s, int ch, double t);

// Time (s) of the record's first sample for an acquisition at time t: the
// trigger point, when the signal crosses the level, sits triggerPosition
// samples after the record start.
// *triggered tells whether the trigger found its level.
double SimRecordStart(const SimTraceSettings& s, double t, bool* triggered);

// The display code (0..255) of channel ch at record sample x (0..49999,
// fractional allowed) of the acquisition that starts at recordStart.
int SimDisplayCode(const SimTraceSettings& s, int ch, double recordStart, double x);

// 2500 display samples of channel ch over record samples [first, first + span):
// for each column i of 1250, sample 2i holds the lowest and 2i + 1 the highest
// code met in that column (the band the trace window fills).
void SimDisplayRow(const SimTraceSettings& s, int ch, double recordStart, double first, double span,
                   uint8_t out[kTracePoints]);

// The spectrum sample stream of channel ch: 2500 successive samples across the
// whole record (one every 20 record samples), not the min/max band of each column.
void SimSpectrumRow(const SimTraceSettings& s, int ch, double recordStart, uint8_t out[kTracePoints]);

// A plausible measurement block of the measured channel for an acquisition at time t.
MeasurementBlock SimMeasurements(const SimTraceSettings& s, double t);

// Signal rate count of the trigger channel (its frequency in hertz, 0 when it
// is off or not triggered); the reply keeps its low 24 bits.
int32_t SimSignalRate(const SimTraceSettings& s, bool triggered);
