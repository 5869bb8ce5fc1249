// The simulator's side of the trace service (sim/TraceService.*, sim/SignalGen.*):
// turns a settings snapshot into the trace service's own settings and asks it
// for trace replies and capture records.
#pragma once
#include <string>

#include "sim/SimSettings.h"
#include "sim/SignalGen.h"
#include "sim/TraceService.h"

// The trace service's settings for a snapshot of the instrument.
SimTraceSettings SimTraceSettingsOf(const SimSettings& settings);
// One trace reply: bare for port 80, framed as a block for "ZC:HTTP?" on USB.
std::string SimTraceReply(const SimSettings& settings, TraceReplyFault fault, bool forUsb);
// The 100000 bytes of a capture record of `channel`: 50000 big-endian 16-bit
// words whose low 12 bits c put the sample (4096 - c) on the PC's scale of
// 2048 at the centre and 64 codes per division, smaller codes higher.
std::string SimCaptureRecord(const SimSettings& settings, int channel);
