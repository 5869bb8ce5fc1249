// A snapshot of the simulated instrument's acquisition settings, decoded from its
// setup database and its session state. The trace service and the signal
// generator build their replies from it; it is a plain value, safe to copy
// across threads.
#pragma once
#include <array>
#include <cstdint>
#include <string>

enum class SimModel { ZRN40, ZRN30, ZRN10, ZRN40WL };

struct SimChannelSettings {
    bool shown = true;
    int coupling = 1;             // 0 AC, 1 DC, 2 ground
    int bandwidthIndex = 0;       // 0 none, 1 15 MHz, 2 1.5 MHz, 3 5 kHz
    int sensitivityIndex = 4;     // index into the model's volts-per-division table
    double voltsPerDivision = 0;  // of the sensitivity index, before the probe
    double probe = 1.0;           // probe coefficient
    int offsetCounts = 0;         // vertical offset, 22 counts per division
    double offsetVolts = 0;       // last offset received in volts
    int triggerLevelCounts = 0;   // 22 counts per division
    int triggerCoupling = 1;      // 0 AC, 1 DC, 2 low-frequency reject, 3 high-frequency reject
    int triggerSlope = 0;         // 0 rising, 1 falling
    bool referenceShown = false;
    std::string unit = "V";
};

struct SimSettings {
    SimModel model = SimModel::ZRN40;
    int modelNumber = 40;
    std::array<SimChannelSettings, 2> channel;
    int timeBaseIndex = 15;           // acquisition index, never below 6
    int requestedTimeBaseIndex = 15;  // the index the PC chose, 2 to 34
    double secondsPerDivision = 0.1e-3;
    int triggerDelay = -25000;  // trigger position in record samples
    double horizontalOffsetSeconds = 0;
    bool stopped = false;
    int triggerMode = 0;    // 0 automatic, 1 triggered, 2 single
    int triggerType = 0;    // 0 EDGE .. 5 LINE
    int triggerSource = 0;  // 0 CH1, 1 CH2, 2 none
    int triggerHysteresis = 0;
    int acquisitionType = 0;  // 0 normal, 1 min/max envelope
    int averagingIndex = 0;   // 0 none, 1 2, 2 4, 3 8, 4 16
    int displayMode = 1;      // 1 vector, 2 envelope
    bool measurementsAuto = false;
    int measureReference = 0;  // 0 CH1, 1 CH2
    std::array<int, 2> cursorTime{0, 49999};
    int zoomStart = 0;        // first record sample of the shown window
    double zoomRatio = 20.0;  // 20 = whole record, down to 1
    bool fftSamples = false;
    double timeSeconds = 0;        // instrument time of the snapshot (since power-on)
    double frozenTimeSeconds = 0;  // instrument time of the last acquisition before a stop
};

// Volts per division of a sensitivity index for a model number (0 outside 0..14).
double SimVoltsPerDivision(int modelNumber, int index);
// Seconds per division of a time-base index (0 outside 0..34).
double SimSecondsPerDivision(int index);
// The time-base index whose seconds-per-division word is `word` ("0.1E-3"), or -1.
int SimTimeBaseIndexOfWord(const std::string& word);
