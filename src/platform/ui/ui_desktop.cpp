// Delays on the window thread, resource lookup, documents and web pages.
#include "platform/ui/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/thread/end_of_task.h"
#include "platform/ui/resource_file.h"
#include "platform/ui/ui_model.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wakes a wait of the window thread as soon as the end of the task is asked, from whatever
// thread or signal handler: the end's descriptor watched from the event loop. It is watched
// only while such a wait sleeps, and one wake-up is all it gives: the descriptor stays
// readable until the end is forgotten, and a loop run meanwhile must not spin on it.
QSocketNotifier* endWatch() {
    static QPointer<QSocketNotifier> watch;
    if (!watch && qApp && end_of_task::Fd() >= 0) {
        QSocketNotifier* w = new QSocketNotifier(end_of_task::Fd(), QSocketNotifier::Read, qApp);
        w->setEnabled(false);
        QObject::connect(w, &QSocketNotifier::activated, w, [w] { w->setEnabled(false); });
        watch = w;
    }
    return watch;
}

// Without the end's descriptor a wait looks at the end in steps this long.
constexpr qint64 kEndStepMs = 5;
// A timer's interval is an int: a longer wait sleeps in days.
constexpr qint64 kLongestSleepMs = 24LL * 3600 * 1000;
// The longest delay, some 46 days: longer ones are cut to it.
constexpr double kLongestDelayMs = 4.0e9;

Clock::time_point deadlineIn(double seconds) {
    const double ms = std::min(std::max(seconds, 0.0) * 1000.0, kLongestDelayMs);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace

namespace zrn::ui {

bool WaitPainting(Clock::time_point deadline, const std::function<bool()>& done, QEventLoop::ProcessEventsFlags flags) {
    HoldCallbacks(true);
    const QPointer<QSocketNotifier> watch = endWatch();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool met = false;
    for (;;) {
        if (done && done()) {
            met = true;
            break;
        }
        if (end_of_task::Stops() || end_of_task::DisplayGone()) break;
        const qint64 left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        qint64 sleep = std::min(left, kLongestSleepMs);
        if (!watch && !end_of_task::InSequence()) sleep = std::min(sleep, kEndStepMs);
        // Asleep until the loop has something to do: an event, the end, the deadline. The end
        // sequence's own waits run whole: the end does not wake them.
        if (watch) watch->setEnabled(end_of_task::WaitFd() >= 0);
        wake.start(int(sleep));
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    // A wait around this one, which sleeps again only once this one has returned, watches
    // the end again then.
    if (watch) watch->setEnabled(false);
    HoldCallbacks(false);
    return met;
}

}  // namespace zrn::ui

// A delay ends early at the end of the task, but for the end sequence's own (the pause after
// the factory reset before the release): the rule of every wait (end_of_task::Stops()). Off
// the window thread, or with no display to paint, it is the one sleeping pause.
void Delay(double seconds) {
    if (!(seconds > 0)) return;
    if (!IsGuiThread() || end_of_task::DisplayGone()) {
        end_of_task::Pause(static_cast<uint32_t>(std::ceil(std::min(seconds * 1000.0, kLongestDelayMs))));
        return;
    }
    zrn::ui::WaitPainting(deadlineIn(seconds));
}

int PaintPanelWhenShown(int panel, double seconds) {
    if (!IsGuiThread() || end_of_task::DisplayGone()) return -1;
    // Painted and flushed to the window system, callbacks still held, as soon as it shows.
    const auto shownAndPainted = [panel] {
        QPointer<QWidget> w;
        {
            std::lock_guard l(zrn::ui::ModelMutex());
            if (zrn::ui::Panel* p = zrn::ui::FindPanel(panel)) w = p->window;
        }
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) return false;
        w->repaint();
        return true;
    };
    return zrn::ui::WaitPainting(deadlineIn(seconds), shownAndPainted, QEventLoop::ExcludeUserInputEvents) ? 0 : -1;
}

namespace {
// A wait shorter than this shows no wait cursor, so that quick commands do not flicker.
constexpr qint64 kWaitCursorAfterMs = 150;

struct BlockedWait {
    bool holding = false;
    bool cursor = false;
    QElapsedTimer since;
};
BlockedWait& blockedWait() {
    static BlockedWait w;
    return w;
}
}  // namespace

bool PaintWhileWaiting(int phase) {
    // Without a display the wait only waits.
    if (!IsGuiThread() || end_of_task::DisplayGone()) return false;
    BlockedWait& w = blockedWait();
    switch (phase) {
    case kWaitQuery: return true;
    case kWaitSlice:
        if (!w.holding) {
            w.holding = true;
            w.since.start();
            zrn::ui::HoldCallbacks(true);
        } else if (!w.cursor && w.since.elapsed() >= kWaitCursorAfterMs) {
            w.cursor = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Refreshes, repaints and drawing posted by the refresh thread; no input, timer tick,
        // deferred call or other callback of the program.
        QCoreApplication::processEvents(zrn::ui::WaitEventFlags());
        // Once the end of the task is asked, a long wait for the instrument is cut short.
        return !end_of_task::Asked();
    case kWaitOver:
        if (w.cursor) QApplication::restoreOverrideCursor();
        if (w.holding) zrn::ui::HoldCallbacks(false);
        w = BlockedWait();
        return true;
    default: return false;
    }
}

std::string FindResourceFile(const std::string& relativeName) {
    QString n = QString::fromStdString(relativeName);
    n.replace('\\', '/');
    return zrn::ui::ResolveResourcePath(n.toUtf8().constData()).toStdString();
}

int OpenDocument(const char* path) {
    if (!path || !*path) return -1;
    QString p = QString::fromUtf8(path);
    p.replace('\\', '/');
    if (!QFileInfo::exists(p)) return -1;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath())) ? 0 : -2;
}

int OpenUrl(const char* url) {
    if (!url) return -1;
    QUrl u(QString::fromUtf8(url), QUrl::StrictMode);
    const QString s = u.scheme().toLower();
    if (!u.isValid() || (s != "http" && s != "https" && s != "mailto")) return -1;
    return QDesktopServices::openUrl(u) ? 0 : -2;
}

namespace {
std::mutex gToolkitLocaleMx;
QLocale gToolkitLocale(QLocale::English, QLocale::UnitedStates);
}  // namespace

namespace zrn::ui {
QLocale ToolkitLocale() {
    std::lock_guard l(gToolkitLocaleMx);
    return gToolkitLocale;
}
}  // namespace zrn::ui

bool SetToolkitLanguage(const char* code) {
    if (!qApp) return false;
    const QString language = QString::fromUtf8(code ? code : "");
    const bool english = language.isEmpty() || language == QLatin1String("en");
    {
        std::lock_guard l(gToolkitLocaleMx);
        gToolkitLocale = english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(language);
    }
    // One translator for the program's life, emptied and refilled at each change.
    static QTranslator* translator = nullptr;
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (english) return false;
    auto* loaded = new QTranslator(qApp);
    if (!loaded->load(QLatin1String("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}
