// Block transfers: files, capture records, firmware and Wi-Fi module records.
#include "link/ProgAveugleBlocks.h"
#include "core/NameCase.h"
#include "link/ProgramHooks.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DefiniteBlock.h"
#include "core/EditionProfile.h"
#include "core/Langue.h"
#include "core/SetupRecord.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"

namespace {

constexpr ViUInt32 kRestingTimeoutMs = 3000;

ViStatus Write(ViSession s, const void* bytes, size_t count, ViUInt32* written = nullptr) {
    return LinkWrite(s, bytes, count, written);
}
ViStatus Write(ViSession s, const std::string& text) {
    return Write(s, text.data(), text.size());
}

// Puts the session's time-out back to its resting 3000 ms on every path.
class RestingTimeout {
public:
    explicit RestingTimeout(ViSession s) : s_(s) {}
    ~RestingTimeout() { viSetAttribute(s_, VI_ATTR_TMO_VALUE, kRestingTimeoutMs); }
    RestingTimeout(const RestingTimeout&) = delete;
    RestingTimeout& operator=(const RestingTimeout&) = delete;

private:
    ViSession s_;
};

// END is suppressed while it lives.
class SuppressEnd {
public:
    explicit SuppressEnd(ViSession s) : s_(s) { viSetAttribute(s_, VI_ATTR_SUPPRESS_END_EN, VI_TRUE); }
    ~SuppressEnd() { viSetAttribute(s_, VI_ATTR_SUPPRESS_END_EN, VI_FALSE); }
    SuppressEnd(const SuppressEnd&) = delete;
    SuppressEnd& operator=(const SuppressEnd&) = delete;

private:
    ViSession s_;
};

// One reply, of which at most `max` bytes are kept; a longer one is still read
// to its terminator.
struct TextReply {
    ViStatus status = VI_SUCCESS;
    ViUInt32 count = 0;
    std::string text;
};
TextReply ReadText(ViSession s, size_t max) {
    TextReply r;
    std::vector<char> buffer(max + 1, '\0');
    r.status = viRead(s, buffer.data(), static_cast<ViUInt32>(max), &r.count);
    r.count = std::min<ViUInt32>(r.count, static_cast<ViUInt32>(max));
    r.text.assign(buffer.data(), r.count);
    r.status = ReadRestOfReply(s, r.status);
    return r;
}

// ---- The firmware steps' waits ------------------------------------------------------
// A step waits in short slices, so that the end of the task cuts its wait within one slice; what came before is kept. A cut wait gives VI_ERROR_ABORT.
constexpr ViUInt32 kStepSliceMs = 100;
// The pause between two pieces of a USB upload.
constexpr double kUsbPieceGapSeconds = 0.1;

uint64_t SecondsMs(int seconds) {
    return uint64_t(std::max(seconds, 0)) * 1000;
}

using StepClock = std::chrono::steady_clock;

// Milliseconds left before `end`, at least 0.
uint64_t MsLeft(StepClock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - StepClock::now()).count();
    return left > 0 ? uint64_t(left) : 0;
}

// One reply within `timeoutMs`, of which at most `max` bytes are kept.
TextReply ReadTextHeeding(ViSession s, size_t max, uint64_t timeoutMs) {
    TextReply r;
    std::vector<char> buffer(max + 1, '\0');
    const auto end = StepClock::now() + std::chrono::milliseconds(timeoutMs);
    size_t have = 0;
    for (;;) {
        if (end_of_task::Stops()) {
            r.status = VI_ERROR_ABORT;
            break;
        }
        const uint64_t left = MsLeft(end);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, ViAttrState(std::min<uint64_t>(left, kStepSliceMs)));
        ViUInt32 got = 0;
        r.status = viRead(s, buffer.data() + have, static_cast<ViUInt32>(max - have), &got);
        have += std::min<size_t>(got, max - have);
        if (r.status != VI_ERROR_TMO || left <= kStepSliceMs) break;
    }
    r.count = static_cast<ViUInt32>(have);
    r.text.assign(buffer.data(), have);
    if (r.status != VI_ERROR_ABORT) r.status = ReadRestOfReply(s, r.status);
    return r;
}

// Writes `count` bytes within `timeoutMs`; `written` (may be null) gets how many went.
ViStatus WriteHeeding(ViSession s, const uint8_t* bytes, size_t count, uint64_t timeoutMs, size_t* written) {
    const auto end = StepClock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    ViStatus st = VI_SUCCESS;
    for (;;) {
        if (end_of_task::Stops()) {
            st = VI_ERROR_ABORT;
            break;
        }
        const uint64_t left = MsLeft(end);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, ViAttrState(std::min<uint64_t>(left, kStepSliceMs)));
        ViUInt32 w = 0;
        st = Write(s, bytes + sent, count - sent, &w);
        sent += std::min<size_t>(w, count - sent);
        if (st != VI_ERROR_TMO || sent == count || left <= kStepSliceMs) break;
    }
    if (written) *written = sent;
    return st;
}

// Reads until `count` bytes are in `out`, each read asking for the bytes
// still missing; stops at a read that fails or brings nothing. Gives how many
// arrived and the last status.
size_t ReadInto(ViSession s, uint8_t* out, size_t count, ViStatus* last) {
    size_t have = 0;
    while (have < count) {
        ViUInt32 got = 0;
        const ViStatus st =
            viRead(s, out + have, static_cast<ViUInt32>(std::min<size_t>(count - have, 0x7FFFFFFF)), &got);
        *last = st;
        have += std::min<size_t>(got, count - have);
        if (st < 0 || got == 0) break;
    }
    return have;
}

// Reads and drops `count` bytes (the rest of a block that does not fit its
// buffer), so that they cannot be taken for the reply to the next command.
void Discard(ViSession s, size_t count) {
    std::vector<uint8_t> scrap(std::min<size_t>(count, 65536));
    while (count > 0 && !scrap.empty()) {
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, scrap.data(), static_cast<ViUInt32>(std::min(count, scrap.size())), &got);
        count -= std::min<size_t>(got, count);
        if (st < 0 || got == 0) break;
    }
}

// After a header that is not a block, whatever of the reply still comes is
// read and dropped with a short time-out.
void DrainReply(ViSession s) {
    ViUInt32 previous = kRestingTimeoutMs;
    if (viGetAttribute(s, VI_ATTR_TMO_VALUE, &previous) < 0) previous = kRestingTimeoutMs;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, std::min<ViUInt32>(previous, 200));
    uint8_t scrap[4096];
    for (int i = 0; i < 64; ++i) {
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, scrap, sizeof scrap, &got);
        if (st < 0 || got == 0) break;
    }
    viFlush(s, VI_READ_BUF);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, previous);
}

// The block header: "#", d, the d length digits. False (and the reply
// drained) when it is not one.
bool ReadBlockHeader(ViSession s, size_t* length, ViStatus* last) {
    uint8_t head[2] = {0, 0};
    ViStatus st = VI_SUCCESS;
    if (ReadInto(s, head, 2, &st) != 2) {
        *last = st;
        return false;
    }
    int d = 0;
    if (!ParseBlockStart(head, 2, &d)) {
        *last = st;
        DrainReply(s);
        return false;
    }
    uint8_t digits[9];
    if (ReadInto(s, digits, size_t(d), &st) != size_t(d) || !ParseBlockLength(digits, size_t(d), length)) {
        *last = st;
        DrainReply(s);
        return false;
    }
    *last = st;
    return true;
}

// A whole block into `out` (capacity `capacity`): header, then n + 2 bytes with
// END suppressed. A block that does not fit is read and dropped. Gives true
// when all of it arrived and fitted; `length` gets n, `arrived` the data bytes
// stored.
bool ReadBlock(ViSession s, uint8_t* out, size_t capacity, size_t* length, size_t* arrived, ViStatus* last) {
    *arrived = 0;
    *length = 0;
    if (!ReadBlockHeader(s, length, last)) return false;
    SuppressEnd suppress(s);
    const size_t want = *length + 2;
    if (want > capacity) {
        Discard(s, want);
        return false;
    }
    const size_t got = ReadInto(s, out, want, last);
    *arrived = std::min(got, *length);
    return got == want;
}

bool ChannelOrMemory(int n) {
    return n == 0 || n == 1;
}

std::string InstrumentName(const char* pcPath, int temporary) {
    if (!pcPath) return std::string();
    return temporary ? TemporaryInstrumentFileName(pcPath) : FileNamePart(pcPath);
}

// Writes the file under a unique temporary name beside `path`, created
// exclusively, and renames it into place: no file of the user's is touched.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t count) {
    return WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(bytes), count)) == 0;
}

// Only regular files are read: a named pipe in a file's place would hold the
// caller until someone writes into it.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t expected) {
    std::string bytes;
    if (ReadRegularFile(path, expected, &bytes) != 0 || bytes.size() != expected) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

long FileSize(const char* path) {
    long long size = -1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || GetFileSize(path, &size) != 0) return -1;
    return static_cast<long>(size);
}

}  // namespace

// ---- Files ---------------------------------------------------------------------

ViStatus RecevoirFichier(ViSession s, const char* pcPath, int temporary) {
    const std::string name = InstrumentName(pcPath, temporary);
    if (!SafeInstrumentFileName(name)) return kNoBlock;
    Write(s, ":MMEM:DATA? \"" + name + "\"\r");
    std::vector<uint8_t> buffer(kReceiveFileBuffer);
    size_t n = 0, arrived = 0;
    ViStatus last = VI_SUCCESS;
    if (!ReadBlock(s, buffer.data(), buffer.size(), &n, &arrived, &last)) return last < 0 ? last : kNoBlock;
    if (!WriteWholeFile(pcPath, buffer.data(), n)) {
        LinkMessage(TitreErreurFichier(), MsgErreurCreationFichier());
        return kFileNotCreated;
    }
    return last;
}

ViStatus RecevoirFichierBuff(ViSession s, const char* instrumentFile, char* buffer, size_t bufferSize,
                             size_t* received) {
    if (received) *received = 0;
    if (!buffer || bufferSize == 0) return kNoBlock;
    buffer[0] = '\0';
    if (!instrumentFile || !SafeInstrumentFileName(instrumentFile)) return kNoBlock;
    Write(s, std::string(":MMEM:DATA? \"") + instrumentFile + "\"\r");
    size_t n = 0, arrived = 0;
    ViStatus last = VI_SUCCESS;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer);
    // One byte stays free for the terminating NUL.
    const bool whole = ReadBlock(s, bytes, bufferSize - 1, &n, &arrived, &last);
    // The block and its terminator are at the start, a NUL after them.
    const size_t stored = whole ? n + 2 : arrived;
    buffer[std::min(stored, bufferSize - 1)] = '\0';
    if (!whole) return last < 0 ? last : kNoBlock;
    if (received) *received = n;
    return last;
}

int EnvoyerFichier(ViSession s, const char* pcPath) {
    if (!pcPath) return 1;
    const std::string name = TemporaryInstrumentFileName(pcPath);
    if (!SafeInstrumentFileName(name)) return 1;
    const long size = FileSize(pcPath);
    if (size < 0 || size_t(size) > kMaxUploadBytes) return 1;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(pcPath, &file, size_t(size))) return 1;

    Write(s, "*CLS\r");
    std::string message = "MMEM:DATA \"" + name + "\"," + BlockHeader(size_t(size));
    message.append(reinterpret_cast<const char*>(file.data()), file.size());
    message += "\r*wai\rsyst:err?\r";
    RestingTimeout resting(s);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 45000);
    Write(s, message);
    const TextReply r = ReadText(s, 512);
    if (r.status < 0 || r.count < 12 || !ReplyHoldsFileNoError(r.text.data(), r.text.size())) return 1;
    return 0;
}

ViStatus SauverTrace(ViSession s, const char* pcPath, int channel) {
    if (!ChannelOrMemory(channel) || !pcPath) return kTransferFailed;
    const std::string name = TemporaryInstrumentFileName(pcPath);
    if (!SafeInstrumentFileName(name)) return kTransferFailed;
    // An error left in the queue by an earlier operation would fail the store.
    Write(s, "*CLS\r:MMEM:STOR:TRAC INT" + std::to_string(channel + 1) + ",\"" + name + "\"\r*wai\rsyst:err?\r");
    const TextReply r = ReadText(s, 512);
    if (!ReplyHoldsFileNoError(r.text.data(), r.text.size())) return kTransferFailed;
    return r.status;
}

ViStatus ChargerTrace(ViSession s, const char* pcPath, int memory) {
    if (!ChannelOrMemory(memory) || !pcPath) return kTransferFailed;
    const std::string name = TemporaryInstrumentFileName(pcPath);
    if (!SafeInstrumentFileName(name)) return kTransferFailed;
    RestingTimeout resting(s);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 60000);
    const ViStatus written =
        Write(s, ":MMEM:LOAD:TRAC TRACE" + std::to_string(memory + 1) + ",\"" + name + "\"\r*wai\rsyst:err?\r");
    const TextReply r = ReadText(s, 512);
    if (r.status < 0 || r.count < 12 || !ReplyHoldsFileNoError(r.text.data(), r.text.size())) return kTransferFailed;
    return written;
}

ViStatus SupprimerFichier(ViSession s, const char* pcPath, int temporary) {
    const std::string name = InstrumentName(pcPath, temporary);
    if (!SafeInstrumentFileName(name)) return VI_ERROR_INV_SETUP;
    return Write(s, ":MMEM:DEL \"" + name + "\"\r");
}

// ---- Capture record ----------------------------------------------------------------

int LectureTrace(ViSession s, int channel, uint16_t* destination, uint16_t fill) {
    if (!destination) return -1;
    if (!ChannelOrMemory(channel)) {
        std::fill(destination, destination + kCaptureWords, fill);
        return -1;
    }
    Write(s, "TRAC? INT" + std::to_string(channel + 1) + "\r");
    std::vector<uint8_t> work(kCaptureWorkBuffer, 0);
    size_t n = 0, arrived = 0;
    ViStatus last = VI_SUCCESS;
    bool whole = false;
    if (ReadBlockHeader(s, &n, &last)) {
        SuppressEnd suppress(s);
        if (n != kCaptureBlockBytes) {
            // Not a record of 50000 words: read and dropped, nothing stored.
            Discard(s, n + 2);
        } else {
            const size_t got = ReadInto(s, work.data(), n + 2, &last);
            arrived = std::min(got, n);
            whole = got == n + 2;
        }
    }
    DecodeCaptureWords(work.data(), arrived, destination, fill);
    return whole ? 0 : -1;
}

// ---- Firmware ----------------------------------------------------------------------

ViStatus RAZFlash(ViSession s, int seconds) {
    Write(s, ":*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r");
    RestingTimeout resting(s);
    const TextReply r = ReadTextHeeding(s, 512, SecondsMs(seconds));
    // An instrument that answers its memory could not be erased is not given the
    // program; an answer that says nothing of a failure leaves the read status.
    if (r.status >= 0 && ReplyReportsError(r.text.data(), r.text.size())) return kNoBlock;
    return r.status;
}

ViStatus LoadFlash(ViSession s, const char* path, long size, int seconds) {
    if (!path || size < 16 || size_t(size) - 16 > kMaxBlockLength) return kNoBlock;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, &file, size_t(size))) return kNoBlock;
    const size_t n = size_t(size) - 16;
    std::string text = LoadFlashHeader(n);
    text.append(reinterpret_cast<const char*>(file.data()) + 16, n);
    text += '\r';

    RestingTimeout resting(s);
    ViStatus st = VI_SUCCESS;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (DialUSB == 0) {
        size_t written = 0;
        st = WriteHeeding(s, bytes, text.size(), SecondsMs(seconds), &written);
        if (st == VI_ERROR_ABORT && written > 0) return kBlockCut;
    } else {
        const size_t chunk = zrn::Edition().flashUsbChunk;
        size_t sent = 0;
        for (size_t piece : UploadChunkSizes(text.size(), chunk)) {
            size_t written = 0;
            st = WriteHeeding(s, bytes + sent, piece, kRestingTimeoutMs, &written);
            sent += written;
            if (st == VI_ERROR_ABORT && sent > 0) return kBlockCut;
            if (st < 0 || written == 0) return kNoBlock;
            if (written < piece) return kNoBlock;
            // The pause is the program's own (a tenth of a second); the end is seen after it.
            linkui::Delay(kUsbPieceGapSeconds);
            if (end_of_task::Stops()) return sent < text.size() ? kBlockCut : kNoBlock;
        }
    }
    if (st < 0) return kNoBlock;
    Write(s, "\r*WAI\rSYST:ERR?\r");
    // The check is given the upload's own time on the network, the resting time-out on USB.
    const TextReply r = ReadTextHeeding(s, 512, DialUSB == 0 ? SecondsMs(seconds) : kRestingTimeoutMs);
    if (!ReplyHoldsNoErrorAnyCase(r.text.data(), r.text.size())) return kNoBlock;
    return r.status;
}

ViStatus ReleaseFlash(ViSession s, int seconds) {
    Write(s, ":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r");
    RestingTimeout resting(s);
    const TextReply r = ReadTextHeeding(s, 512, SecondsMs(seconds));
    if (!ReplyHoldsNoErrorAnyCase(r.text.data(), r.text.size())) return kNoBlock;
    return r.status;
}

// ---- Wi-Fi module records -------------------------------------------------------------

ViStatus WifiGetConf(ViSession s, const char* key, char* buffer, size_t size, size_t* received) {
    if (received) *received = 0;
    if (!buffer || size == 0) return VI_ERROR_USER_BUF;
    std::memset(buffer, 0, size);
    if (!key || !SafeInstrumentFileName(key)) return VI_ERROR_INV_SETUP;
    Write(s, std::string(":SYST:COMM:WIFI:GET? \"") + key + "\"\r");
    SuppressEnd suppress(s);
    ViStatus last = VI_SUCCESS;
    const size_t got = ReadInto(s, reinterpret_cast<uint8_t*>(buffer), size - 1, &last);
    buffer[got] = '\0';
    if (received) *received = got;
    return last;
}

ViStatus WifiSetConf(ViSession s, const char* key, const char* value, size_t length) {
    if (!key || std::strlen(key) != 2 || !SafeInstrumentFileName(key)) return kNoBlock;
    const std::string command = WifiSetCommand(WifiRecordText(key, value, value ? length : 0));
    if (command.size() > kWifiSetCommandMax) return kNoBlock;
    Write(s, command);
    linkui::Delay(0.1);
    Write(s, "SYST:ERR?\r");
    const TextReply r = ReadText(s, 50);
    if (!ReplyHoldsNoErrorAnyCase(r.text.data(), r.text.size())) return kNoBlock;
    return r.status;
}

ViStatus WifiScan(ViSession s, char* buffer, size_t size) {
    if (!buffer || size == 0) return VI_ERROR_USER_BUF;
    const std::string network(buffer, strnlen(buffer, size));
    std::memset(buffer, 0, size);
    // The name goes between quotes: a quote or a control character in it
    // could end the command and start another one.
    for (unsigned char c : network)
        if (c < 0x20 || c == 0x7F || c == '"') return VI_ERROR_INV_SETUP;
    Write(s, ":SYST:COMM:WIFI:GET? \"SA " + network + "\"\r");
    linkui::Delay(1.0);
    SuppressEnd suppress(s);
    ViUInt32 got = 0;
    const ViStatus st = viRead(s, reinterpret_cast<ViBuf>(buffer), static_cast<ViUInt32>(size - 1), &got);
    got = std::min<ViUInt32>(got, static_cast<ViUInt32>(size - 1));
    buffer[got] = '\0';
    return got > 0 ? 0 : st;
}

ViStatus WifiProg(ViSession s) {
    Write(s, ":ZC:WIFI ON\r*OPC?\r");
    RestingTimeout resting(s);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 30000);
    const ViStatus done = ReadText(s, 10).status;
    if (done < 0) return done;
    // The module's refusal only shows in the error queue; reading it also
    // leaves the queue clean for the next operation.
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kRestingTimeoutMs);
    Write(s, "SYST:ERR?\r");
    const TextReply r = ReadText(s, 50);
    if (!ReplyHoldsNoErrorAnyCase(r.text.data(), r.text.size())) return kNoBlock;
    return done;
}

ViStatus WifiMonitor(ViSession s, int on) {
    Write(s, "SYST:COMM:WIFI:MON " + std::to_string(on) + "\r*OPC?\r");
    if (!on) return ReadText(s, 10).status;
    const std::string model =
        AsciiUpperText(std::string_view(Setup.modelName, strnlen(Setup.modelName, sizeof Setup.modelName)));
    RestingTimeout resting(s);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, model.find("ZRN40WL") != std::string::npos ? 10000 : 100000);
    return ReadText(s, 10).status;
}
