// The end of the task: one signal for the whole process, which every wait of the program
// heeds.
//
// An end signal (SIGTERM, SIGHUP, SIGINT), the display lost and the close box while the
// program connects ask it. From then on every wait (a read of the instrument, a pause, a
// firmware step and its waits, the spreadsheet conversion, the connection sequence, the token
// wait) returns within a fraction of a second, and the one end sequence follows: the workers
// return, a reply on its way is read, the release is written, the files are saved and the
// process ends, all within kEndBoundMs of the end being asked.
//
// A wait that polls descriptors adds WaitFd() to its set; one that sleeps calls Pause(); one
// that steps checks Stops() between its steps: all three follow one rule, Stops(), under
// which the end sequence's own thread goes on. Ask() may be called from a signal handler.
//
// The end sequence itself (the reply on its way read, the release written, the files saved)
// runs on one thread inside a Sequence: its own exchanges with the instrument go on within
// their own time-outs, while every other thread's waits still end. Over it all, a limit
// (StartLimit) ends the process should the end ever hang.
#pragma once
#include <cstdint>

namespace end_of_task {

// The whole end, from the end asked to the process gone.
constexpr uint32_t kEndBoundMs = 5000;

// Asks the end. Safe from a signal handler and from any thread; asking twice is asking once.
void Ask();
// The end was asked (and not forgotten).
bool Asked();
// Readable from the moment the end is asked until it is forgotten; -1 where no descriptor
// could be made (then Pause() sleeps in short steps and waits check Asked()).
int Fd();
// Sleeps ms milliseconds. Returns true when the whole pause elapsed, false as soon as a wait
// of this thread stops (Stops()): the end sequence's own pauses run whole.
bool Pause(uint32_t ms);
// The end is forgotten: an end the program refused, or a test that asked it. A limit started
// for it no longer ends the process.
void Forget();

// The calling thread runs the end sequence while one of these lives (they nest).
class Sequence {
public:
    Sequence();
    ~Sequence();
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
};
// This thread runs the end sequence.
bool InSequence();
// A wait of the calling thread ends now: the end was asked and this thread does not run the
// end sequence.
bool Stops();
// Fd() for a wait of the calling thread, -1 inside the end sequence (a poll() skips it).
int WaitFd();

// The display is gone (its connection broke): the end is asked, and nothing may touch a
// window any more. Not forgotten.
void AskWithoutDisplay();
bool DisplayGone();

// The limit over an end that hangs, above the end's bound: once started, the process ends
// with code 1 and a line on the standard error after kLimitMs, unless the end was forgotten
// meanwhile. Starting it again while it runs changes nothing.
// Far above the bound, so that an end slowed by a loaded machine is never cut short, and
// well within 20 s, so that an end that hangs does not hold the instrument long.
constexpr uint32_t kLimitMs = 3 * kEndBoundMs;
static_assert(kLimitMs > kEndBoundMs, "the limit ends only an end that overran its bound");
void StartLimit(uint32_t ms = kLimitMs);

}  // namespace end_of_task
