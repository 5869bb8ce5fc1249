// What the event loop (ui_eventloop.cpp), the user events (ui_userevents.cpp) and the end
// of the task (ui_endtask.cpp) share; for those files only.
#pragma once
#include "platform/ui/userint.h"

#include <atomic>
#include <mutex>
#include <vector>

class QEventLoop;

namespace zrn::ui {

// Guards the user events, the loops and a quit no loop has taken yet.
extern std::mutex userMx;
extern std::vector<QEventLoop*> loops;
extern std::vector<int> loopLevels;  // the window thread's loop level inside each of `loops`
extern bool quitPending;
extern int quitCode;
extern MainCallbackPtr mainCallback;
extern void* mainCallbackData;

// Catches the end signals and the desktop's logout, and watches the toolkit's reports for
// a broken display connection (InstallMainCallback with its end-task event).
void installEndTask();
// Forgets an end of the task (userMx held by the caller, ClearPendingQuit).
void ForgetEndOfTask();

}  // namespace zrn::ui
