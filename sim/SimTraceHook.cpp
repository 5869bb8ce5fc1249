/*
 * Turns a SimSettings snapshot into the trace service's inputs. SimTraceSettingsOf copies the
 * fields the service reads and clamps or normalises them. SimTraceReply passes its result to
 * MakeTraceReply. SimCaptureRecord samples the signal generator once per record sample. None of
 * the functions keep state, so each result depends only on the snapshot passed in.
 */
#include "sim/SimTraceHook.h"

#include <algorithm>
#include <cmath>

#include "core/TraceZoomMath.h"

SimTraceSettings SimTraceSettingsOf(const SimSettings& s) {
    SimTraceSettings t;
    for (int c = 0; c < 2; ++c) {
        const SimChannelSettings& ch = s.channel[c];
        t.channelOn[c] = ch.shown;
        t.sensitivityIndex[c] = ch.sensitivityIndex;
        t.voltsPerDiv[c] = ch.voltsPerDivision;
        // A probe coefficient of zero or below is replaced by 1, so the service always gets a
        // positive coefficient.
        t.probe[c] = ch.probe > 0 ? ch.probe : 1.0;
        t.offset[c] = ch.offsetCounts;
        t.triggerLevel[c] = ch.triggerLevelCounts;
    }
    t.timeBaseIndex = s.timeBaseIndex;
    // Trigger type 5 maps to the service's source 4 whatever the channel. Otherwise source 1 stays
    // 1, and both 0 and 2 (none) become 0.
    t.triggerSource = s.triggerType == 5 ? 4 : (s.triggerSource == 1 ? 1 : 0);
    // CH2's slope is used only when CH2 is the trigger source; every other source, none included,
    // takes CH1's slope.
    t.triggerSlope = s.channel[s.triggerSource == 1 ? 1 : 0].triggerSlope;
    // The delay counts negative to the right, so it is negated and held inside the record: the
    // default -25000 gives position 25000, and any positive delay gives 0.
    t.triggerPosition = std::clamp(-s.triggerDelay, 0, kSimRecordSamples);
    t.triggerMode = s.triggerMode;
    t.running = !s.stopped;
    t.frozenTime = s.frozenTimeSeconds;
    // A decimation the program would not take (1.76e16, NaN) shows the whole record, as there.
    t.zoomRatio = static_cast<int>(UsableRatio(s.zoomRatio));
    t.zoomStart = std::clamp(s.zoomStart, 0, kSimRecordSamples - 1);
    t.measurementsOn = s.measurementsAuto;
    t.measureSource = s.measureReference == 1 ? 1 : 0;
    t.fftSamples = s.fftSamples;
    return t;
}

std::string SimTraceReply(const SimSettings& s, TraceReplyFault fault, bool forUsb) {
    return MakeTraceReply(SimTraceSettingsOf(s), s.timeSeconds, fault, forUsb);
}

std::string SimCaptureRecord(const SimSettings& s, int channel) {
    const SimTraceSettings t = SimTraceSettingsOf(s);
    // A stopped instrument keeps sampling at its frozen time, so repeated captures return the same
    // record.
    const double now = s.stopped ? s.frozenTimeSeconds : s.timeSeconds;
    bool triggered = false;
    const double start = SimRecordStart(t, now, &triggered);
    const double scale = SimChannelScale(t, channel);
    const double sampleSeconds = s.secondsPerDivision / kSimSamplesPerDivision;
    std::string record;
    record.reserve(2 * kSimRecordSamples);
    for (int i = 0; i < kSimRecordSamples; ++i) {
        double v = SimSignalVolts(t, channel, start + i * sampleSeconds);
        // Offset counts are 22 per division. Example: a signal at half a division plus an offset
        // of 11 counts gives 1 division, so the code is 2048 + 64 = 2112, sent as bytes 0x08 then
        // 0x40. A scale of zero or below drops the signal and keeps only the offset.
        double divisions = (scale > 0 ? v / scale : 0) + t.offset[channel] / 22.0;
        int code = static_cast<int>(std::lround(2048 + 64 * divisions));
        // The code is held to 1..4095 so it always fits the low 12 bits.
        code = std::clamp(code, 1, 4095);
        record += static_cast<char>((code >> 8) & 0xFF);
        record += static_cast<char>(code & 0xFF);
    }
    return record;
}
