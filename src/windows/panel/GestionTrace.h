// Trace files on the PC: a channel's full record saved as a ".TRC" trace file
// (made by the instrument, downloaded, deleted there), exported as a text
// table, and a trace file recalled into reference memory MEM1 or MEM2. The
// caller (the File menu) chooses the path and holds DialCom.
#pragma once
#include <cstdint>

#include "core/ScaleTables.h"

// FileNameMem (EntryPoints.h) keeps the base names of the files recalled
// into MEM1 and MEM2.

// Saves channel 0 (CH1) or 1 (CH2) at `path`. 0 done, 1 failed (reported).
int SauvegardeTraceTRC(const char* path, int channel);
// Exports channel 0 or 1 as a text file at `path`. 0 done, 1 failed (reported).
int SauvegardeTraceTXT(const char* path, int channel);
// Recalls the trace file at `path` into memory 0 (MEM1) or 1 (MEM2). The file
// is parsed into a temporary copy; the channel's slot, its record, its name
// and the setup flags change only once the instrument has loaded it. 0 done,
// 1 failed ("Error while loading file." shown).
int RappelTraceTRC(const char* path, int memory);
// Parses a trace file: 0 when parsed, 1 when it cannot be opened, does not
// hold exactly 100034 bytes or holds indexes outside the tables.
int LireInfoFichierTRCPER(const char* path, TraceScale* header, uint16_t* samples);
