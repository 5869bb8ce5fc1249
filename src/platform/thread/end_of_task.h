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
// A wait that polls descriptors adds Fd() to its set; one that sleeps calls Pause(); one that
// steps checks Asked() between its steps. Ask() may be called from a signal handler.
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
// Sleeps ms milliseconds. Returns true when the whole pause elapsed, false as soon as the end
// is (or was) asked.
bool Pause(uint32_t ms);
// The end is forgotten: an end the program refused, or a test that asked it.
void Forget();

}  // namespace end_of_task
