// Block transfers with the instrument: files of its file system, the full
// 50000-point capture record of a channel, the firmware image and the
// configuration records of its Wi-Fi module. Every function takes the session
// first and is called with DialCom held.
//
// Results: file transfers give the last VISA status, 1 (or -1 where noted)
// when the instrument's error check fails or no block came; flash and Wi-Fi
// functions give -1 when the error check fails. Every time-out lengthened here
// is put back to 3000 ms before the function returns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/visa/visa.h"

// Result of a file transfer that failed before or after the exchange.
constexpr ViStatus kTransferFailed = 1;
// Result of a reader that got no block, and of failed flash and Wi-Fi checks.
constexpr ViStatus kNoBlock = -1;
// Result of RecevoirFichier when the block came but the PC file could not be
// written (the message "Cannot create the file." has been shown).
constexpr ViStatus kFileNotCreated = -2;
// Result of LoadFlash cut short by the end of the task in the middle of the image's block: the
// instrument takes whatever comes next on that session for the image's bytes.
constexpr ViStatus kBlockCut = -3;

// Buffer of RecevoirFichier, allocated per call.
constexpr size_t kReceiveFileBuffer = 1000000;
// Work buffer of LectureTrace: 50030 four-byte units.
constexpr size_t kCaptureWorkBuffer = 50030 * 4;
// Largest PC file EnvoyerFichier uploads (the instrument's files are far smaller).
constexpr size_t kMaxUploadBytes = 64u * 1024u * 1024u;
// Buffer of WifiScan.
constexpr size_t kWifiScanBuffer = 5000;

// ---- Files -----------------------------------------------------------------
// Downloads an instrument file into `pcPath`: the file named after the PC
// path's file-name part, or "TEMP_FILE" + its extension when `temporary` is
// set. The PC file is written to a temporary name and renamed over `pcPath`
// only once the whole block came, so a failed download leaves an existing
// file as it was. Last VISA status, -1 when no whole block came, -2 when the
// PC file could not be written.
ViStatus RecevoirFichier(ViSession s, const char* pcPath, int temporary);
// Downloads instrument file `instrumentFile` into the caller's buffer: the
// block's data bytes and its terminator at the start, then a NUL (always).
// A block longer than `bufferSize` - 3 is a failed transfer (its bytes are
// read and dropped). `received` (may be null) gets the data length n.
// Last VISA status, -1 when no whole block came.
ViStatus RecevoirFichierBuff(ViSession s, const char* instrumentFile, char* buffer, size_t bufferSize,
                             size_t* received = nullptr);
// Uploads the PC file as "TEMP_FILE" + its extension. 0 done, 1 failed (a
// file that cannot be read or passes kMaxUploadBytes sends nothing).
int EnvoyerFichier(ViSession s, const char* pcPath);
// Has the instrument store channel 0 or 1 as a trace file under the temporary
// name, its error queue cleared first. Read status when done, 1 failed.
ViStatus SauverTrace(ViSession s, const char* pcPath, int channel);
// Has the instrument load the uploaded temporary file into reference memory
// 0 or 1. Write status when done, 1 failed.
ViStatus ChargerTrace(ViSession s, const char* pcPath, int memory);
// Deletes the instrument file named after the PC path (or the temporary one).
ViStatus SupprimerFichier(ViSession s, const char* pcPath, int temporary);

// ---- Capture record ----------------------------------------------------------
// "TRAC? INT<channel+1>": 50000 big-endian words into `destination` as capture
// codes (4096 - low 12 bits, `fill` for a code 0 or a word that did not come).
// 0 when the whole block of 100000 bytes came, -1 otherwise.
int LectureTrace(ViSession s, int channel, uint16_t* destination, uint16_t fill);

// ---- Firmware ------------------------------------------------------------------
// Each step's waits (the answer, the upload's writes and pauses) go in short slices: once the
// end of the task is asked, the step ends within a fraction of a second as a failed one (what
// it sent stays sent).
//
// Erases the program memory within `seconds`: the read status of the instrument's answer,
// or -1 when that answer is an error the instrument reports ("-300,...").
ViStatus RAZFlash(ViSession s, int seconds);
// Uploads the firmware file at `path` (its `size` bytes, the first 16 skipped), within
// `seconds` on the network. On USB in pieces of at most 20000 bytes (30000 in the teaching
// edition), 0.1 s apart. -1 when the file cannot be read or the error check fails, kBlockCut
// when cut short in the middle of the block.
ViStatus LoadFlash(ViSession s, const char* path, long size, int seconds);
// Has the instrument install the image within `seconds`.
ViStatus ReleaseFlash(ViSession s, int seconds);

// ---- Wi-Fi module records -------------------------------------------------------
// Reads the record of `key` with END suppressed: at most `size` - 1 bytes (or
// until the time-out), then a NUL. `received` (may be null) gets the count.
ViStatus WifiGetConf(ViSession s, const char* key, char* buffer, size_t size, size_t* received = nullptr);
// Writes `key` (two characters) and the value text of `length` bytes. -1 when
// the error check fails or the command would pass 528 bytes.
ViStatus WifiSetConf(ViSession s, const char* key, const char* value, size_t length);
// Scans for the network named in `buffer`; the scan reply replaces it (at most
// `size` - 1 bytes, then a NUL). 0 when any byte came, else the read status.
ViStatus WifiScan(ViSession s, char* buffer, size_t size = kWifiScanBuffer);
// Programs the module with the records set: the read status, or kNoBlock when
// the instrument's error queue says the module refused.
ViStatus WifiProg(ViSession s);
ViStatus WifiMonitor(ViSession s, int on);
