// The user events a caller waits for with GetUserEvent.
#include "platform/ui/ui_loopstate.h"
#include "platform/ui/ui_model.h"
#include "platform/thread/end_of_task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <deque>

namespace zrn::ui {

namespace {
// The event number and the panel and control it came from.
struct UserEvent {
    int event, panel, control;
};
std::deque<UserEvent> userEvents;
}  // namespace

void QueueUserEvent(int event, int panel, int control) {
    std::lock_guard l(userMx);
    // At most 64 events wait here. When the queue is full the oldest is dropped, so a program that
    // never reads them does not grow it.
    if (userEvents.size() >= 64) userEvents.pop_front();
    userEvents.push_back({event, panel, control});
}

}  // namespace zrn::ui

using namespace zrn::ui;

// Only the window thread may call this, since it runs the event loop. Queued events come out
// oldest first.
int GetUserEvent(int wait, int* panel, int* control) {
    if (!IsGuiThread()) return UIEWrongThread;
    for (;;) {
        {
            std::lock_guard l(userMx);
            if (!userEvents.empty()) {
                UserEvent e = userEvents.front();
                userEvents.pop_front();
                if (panel) *panel = e.panel;
                if (control) *control = e.control;
                return e.event;
            }
            // Once the end of the task is asked nobody is there to act: the caller's wait ends.
            if (quitPending || end_of_task::Asked()) {
                if (panel) *panel = 0;
                if (control) *control = 0;
                return EVENT_NONE;
            }
        }
        // userMx is released before this call, because callbacks run here reach QueueUserEvent
        // through FireControlEvent on each commit, and that takes the lock again.
        QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        // Without a wait, one pass of the loop is all: if nothing was queued, the caller gets
        // EVENT_NONE.
        if (!wait) {
            std::lock_guard l(userMx);
            if (userEvents.empty()) {
                if (panel) *panel = 0;
                if (control) *control = 0;
                return EVENT_NONE;
            }
        }
    }
}
