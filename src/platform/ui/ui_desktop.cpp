// Delays on the window thread, resource lookup, documents and web pages.
#include "platform/ui/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/thread/end_of_task.h"
#include "platform/ui/resource_file.h"
#include "platform/ui/ui_model.h"

// A delay ends early at the end of the task, but for the end sequence's own (the pause after
// the factory reset before the release): the rule of every wait (end_of_task::Stops()). Off
// the window thread, or with no display to paint, it is the one sleeping pause.
void Delay(double seconds) {
    if (!(seconds > 0)) return;
    if (!IsGuiThread() || end_of_task::DisplayGone()) {
        constexpr double kLongestMs = 4.0e9;
        end_of_task::Pause(static_cast<uint32_t>(std::ceil(std::min(seconds * 1000.0, kLongestMs))));
        return;
    }
    // Keep painting; hold back the program's callbacks, timers and deferred calls.
    zrn::ui::HoldCallbacks(true);
    QElapsedTimer t;
    t.start();
    const qint64 total = qint64(seconds * 1e9);
    for (;;) {
        QCoreApplication::processEvents(zrn::ui::WaitEventFlags(), 1);
        qint64 left = total - t.nsecsElapsed();
        if (left <= 0 || end_of_task::Stops()) break;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<qint64>(left, 1'000'000)));
    }
    zrn::ui::HoldCallbacks(false);
}

int PaintPanelWhenShown(int panel, double seconds) {
    if (!IsGuiThread() || end_of_task::DisplayGone()) return -1;
    QElapsedTimer t;
    t.start();
    zrn::ui::HoldCallbacks(true);
    int status = -1;
    for (;;) {
        QPointer<QWidget> w;
        {
            std::lock_guard l(zrn::ui::ModelMutex());
            if (zrn::ui::Panel* p = zrn::ui::FindPanel(panel)) w = p->window;
        }
        if (w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) {
            w->repaint();  // painted and flushed to the window system before it returns
            status = 0;
            break;
        }
        if (t.elapsed() > qint64(seconds * 1000)) break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    zrn::ui::HoldCallbacks(false);
    return status;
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
