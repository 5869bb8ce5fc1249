// The program's event loop: running and quitting it, the nested loops above it, the main
// callback, and the draw and system events a caller processes itself.
#include "platform/ui/ui_loopstate.h"
#include "platform/thread/end_of_task.h"
#include "platform/ui/ui_model.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

namespace zrn::ui {

// Held wherever quitPending and quitCode are read or set.
std::mutex userMx;
std::vector<QEventLoop*> loops;
std::vector<int> loopLevels;  // the window thread's loop level inside each of `loops`
// A quit asked while no loop runs: the next RunUserInterface returns quitCode at once instead of
// running a loop.
bool quitPending = false;
int quitCode = 0;
MainCallbackPtr mainCallback = nullptr;
void* mainCallbackData = nullptr;

// Also forgets the end of the task that end_of_task keeps.
void ClearPendingQuit() {
    std::lock_guard l(userMx);
    quitPending = false;
    ForgetEndOfTask();
}

bool NestedLoopRunning() {
    if (!IsGuiThread()) return false;
    std::lock_guard l(userMx);
    // True when the thread runs deeper than the innermost program loop. For example, recorded
    // level 1 and current level 2 means a box or a toolkit dialog runs its own loop.
    return !loopLevels.empty() && QThread::currentThread()->loopLevel() > loopLevels.back();
}

int CallMainCallback(int event, int d1, int d2) {
    MainCallbackPtr cb = mainCallback;
    if (!cb) return 0;
    return cb(0, 0, event, mainCallbackData, d1, d2);
}

}  // namespace zrn::ui

using namespace zrn::ui;

int InstallMainCallback(MainCallbackPtr callback, void* callbackData, int enableEndTaskEvent) {
    mainCallback = callback;
    mainCallbackData = callbackData;
    // The end signals, the logout and the display watch are installed only on request.
    if (enableEndTaskEvent) installEndTask();
    return 0;
}

int ProcessDrawEvents() {
    if (!IsGuiThread() || end_of_task::DisplayGone()) return 0;
    // Every panel with a window is brought up to date first, and then posted update and layout
    // requests are sent now.
    for (auto& [h, p] : Panels())
        if (p->window) SyncPanelNow(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return 0;
}

int ProcessSystemEvents() {
    if (!IsGuiThread() || end_of_task::DisplayGone()) return 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

int RunUserInterface() {
    if (!IsGuiThread()) return UIEWrongThread;
    {
        std::lock_guard l(userMx);
        if (end_of_task::DisplayGone()) return quitCode;
        if (quitPending) {
            quitPending = false;
            return quitCode;
        }
    }
    QEventLoop loop;
    loops.push_back(&loop);
    // The level exec() will run at, which NestedLoopRunning compares against.
    loopLevels.push_back(QThread::currentThread()->loopLevel() + 1);
    int rc = loop.exec();
    loopLevels.pop_back();
    loops.pop_back();
    std::lock_guard l(userMx);
    // Cleared so that a quit left from this run cannot end the next one at once.
    quitPending = false;
    return rc;
}

int QuitUserInterface(int returnCode) {
    if (!IsGuiThread()) {
        PostDeferredCall([returnCode] { QuitUserInterface(returnCode); });
        return 0;
    }
    std::lock_guard l(userMx);
    quitCode = returnCode;
    // Only the innermost loop exits, and its RunUserInterface returns returnCode.
    if (!loops.empty()) loops.back()->exit(returnCode);
    else quitPending = true;
    return 0;
}
