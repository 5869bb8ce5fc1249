// Trace files on the PC: a channel's full record saved as a ".TRC" trace file
// (made by the instrument, downloaded, deleted there), exported as a text
// table, and a trace file recalled into reference memory MEM1 or MEM2. The
// caller (the File menu) chooses the path and holds DialCom.
#pragma once
#include "windows/common/EntryPoints.h"
#include <cstdint>

#include "core/ScaleTables.h"

// Base names of the trace files recalled into MEM1 and MEM2 (the main panel shows them).
extern char FileNameMem[2][300];

// Parses a trace file: 0 when parsed, 1 when it cannot be opened, does not
// hold exactly 100034 bytes or holds indexes outside the tables.
int LireInfoFichierTRCPER(const char* path, TraceScale* header, uint16_t* samples);
