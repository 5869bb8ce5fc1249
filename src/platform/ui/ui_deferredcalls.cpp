// Calls handed to the window thread: the deferred queue, held back while the window thread
// waits inside Delay, and a call another thread waits for.
#include "platform/ui/ui_model.h"
#include "platform/thread/end_of_task.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>

namespace zrn::ui {

namespace {
std::mutex deferredMx;
std::deque<std::function<void()>> deferred;
bool drainPosted = false;
std::atomic<int> holdDepth{0};

void postDrain();

void drainDeferred() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard l(deferredMx);
            if (holdDepth > 0 || deferred.empty()) {
                drainPosted = false;
                return;
            }
            fn = std::move(deferred.front());
            deferred.pop_front();
        }
        fn();
    }
}

void postDrain() {
    // deferredMx held by the caller.
    if (drainPosted || !qApp) return;
    drainPosted = true;
    QMetaObject::invokeMethod(
        qApp, [] { drainDeferred(); }, Qt::QueuedConnection);
}
}  // namespace

bool CallbacksHeld() {
    return holdDepth > 0;
}
void HoldCallbacks(bool hold) {
    if (hold) {
        ++holdDepth;
        return;
    }
    if (--holdDepth == 0) {
        std::lock_guard l(deferredMx);
        if (!deferred.empty()) postDrain();
    }
}

}  // namespace zrn::ui

using namespace zrn::ui;

bool IsGuiThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

int PostDeferredCall(std::function<void()> fn) {
    if (!fn) return UIEBadAttribute;
    std::lock_guard l(deferredMx);
    deferred.push_back(std::move(fn));
    if (holdDepth == 0) postDrain();
    return 0;
}

int PostDeferredCall(DeferredCallbackPtr fn, void* data) {
    if (!fn) return UIEBadAttribute;
    return PostDeferredCall(std::function<void()>([fn, data] { fn(data); }));
}

int CallOnGuiThreadAndWait(const std::function<void()>& fn) {
    if (!qApp) return UIEWrongThread;
    if (IsGuiThread()) {
        fn();
        return 0;
    }
    // Through the deferred queue, so that a window-thread Delay holds it back too. Once the
    // display has gone the window thread runs nothing more: the wait ends unanswered.
    struct Call {
        std::function<void()> fn;
        std::mutex mx;
        std::condition_variable cv;
        bool done = false;
    };
    auto call = std::make_shared<Call>();
    call->fn = fn;
    if (end_of_task::DisplayGone()) return UIEWrongThread;
    PostDeferredCall([call] {
        call->fn();
        std::lock_guard l(call->mx);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock l(call->mx);
    while (!call->cv.wait_for(l, std::chrono::milliseconds(50), [&] { return call->done; }))
        if (end_of_task::DisplayGone()) return UIEWrongThread;
    return 0;
}
