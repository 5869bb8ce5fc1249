// Trace files (".TRC"): exactly 100034 bytes, big-endian, a 34-byte header
// then 50000 samples; and their text export. Pure functions: the header is
// read field by field, never copied over a record.
//
//   0  int16    not interpreted          20 int16   not interpreted
//   2  int16    time-base index          22 int16   sensitivity index
//   4  float32  probe coefficient        24 int16   input coupling index
//   8  int32    not interpreted          26 int32   bandwidth-limit index
//  12  float64  position (1/22 div)      30 char[4] unit letters, NUL-padded
//  34  50000 x uint16 samples: 12-bit codes growing upwards, 2048 at the centre
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ScaleTables.h"

constexpr size_t kTraceFileSize = 100034;
constexpr size_t kTraceFileHeaderSize = 34;
constexpr size_t kTraceFileSamples = 50000;

enum class TraceFileError {
    None,
    Size,         // not exactly 100034 bytes
    TimeBase,     // time-base index outside TbaseRange
    Sensitivity,  // sensitivity index outside SensRange
    Coupling,     // coupling index outside 0..2
    Bandwidth,    // bandwidth-limit index outside 0..3
    Probe,        // probe coefficient outside kProbeMinimum..kProbeMaximum (or not a number)
    Position,     // position not a finite number
};
const char* TraceFileErrorText(TraceFileError error);

// Parses a trace file into a scale record (PC order, the four unit letters
// as they are: NUL-padded, or all four without a terminator) and 50000
// capture words (4096 - the sample's low 12 bits, as the capture records
// hold them). The indexes are checked against the
// tables and the position is held to the channel offset's range
// (+/-kOffsetCountsMaximum counts); on any error the outputs are left untouched.
TraceFileError ParseTraceFile(const uint8_t* bytes, size_t count, TraceScale* header, uint16_t* samples);

// The text export of a trace file: "t (s)     \t<unit>\n", then one line per
// sample, "%15.6e\t%f\n" of the time i x TbaseRange[tb] x 10 / 50000 and the
// value probe x SensRange[sens] x ((c - 2048) / 64 - position / 22), c the
// sample as an unsigned 16-bit word. A file the recall refuses is refused
// here too: empty text and the same error.
std::string TraceFileToText(const uint8_t* bytes, size_t count, TraceFileError* error = nullptr);
