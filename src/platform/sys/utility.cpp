// Delays and the monotonic timer.
#include "platform/sys/utility.h"

#include "platform/ui/ui_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <thread>

void Delay(double seconds) {
    if (!(seconds > 0)) return;
    if (!IsGuiThread()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
    }
    // Keep painting; hold back the program's callbacks, timers and deferred calls.
    zrn::ui::HoldCallbacks(true);
    QElapsedTimer t;
    t.start();
    const qint64 total = qint64(seconds * 1e9);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
        qint64 left = total - t.nsecsElapsed();
        if (left <= 0) break;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<qint64>(left, 1'000'000)));
    }
    zrn::ui::HoldCallbacks(false);
}

double Timer() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}
