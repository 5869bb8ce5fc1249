// The ways out of a window: its close asked by the window system (the end of the task while
// the program connects), the control its close box commits and the buttons that a key
// (Escape, Enter) commits from anywhere in the window.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <atomic>

#include "platform/ui/ui_model.h"
#include "platform/ui/userint.h"

namespace zrn::ui {

namespace {

// How many CloseEndsTask live.
std::atomic<int> closeEndsTask{0};

// The user's input that a wait takes while a close ends the task: dropped, as a wait runs
// nothing of the program's.
class InputDroppedDuringWait : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->isInputEvent() && closeEndsTask.load() > 0 && CallbacksHeld();
    }
};

// The control, when it can take a press now: on a shown panel, itself shown and undimmed.
bool Pressable(const Panel& p, const Control& c) {
    return p.visible && !p.dimmed && c.visible && !c.dimmed && c.mode != VAL_INDICATOR;
}

}  // namespace

void CloseRequested(int panel) {
    if (closeEndsTask.load() > 0) {
        EndTaskOnceBoxesAreGone();
        return;
    }
    FirePanelEvent(panel, EVENT_CLOSE, 0, 0);
    CommitCloseControl(panel);
}

QEventLoop::ProcessEventsFlags WaitEventFlags() {
    if (closeEndsTask.load() == 0 || !qApp) return QEventLoop::ExcludeUserInputEvents;
    // Made once for the application, which owns it.
    static QPointer<QObject> filter;
    if (!filter) {
        filter = new InputDroppedDuringWait(qApp);
        qApp->installEventFilter(filter);
    }
    return QEventLoop::AllEvents;
}

bool CommitCloseControl(int panel) {
    int control = 0;
    {
        Lock l(ModelMutex());
        const Panel* p = FindPanel(panel);
        if (!p || p->closeCtrl <= 0) return false;
        auto it = p->controls.find(p->closeCtrl);
        if (it == p->controls.end() || !Pressable(*p, it->second)) return false;
        control = p->closeCtrl;
    }
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    return true;
}

bool CommitShortcutControl(int panel, int keyCode) {
    if (keyCode == 0) return false;
    int control = 0;
    {
        Lock l(ModelMutex());
        const Panel* p = FindPanel(panel);
        if (!p) return false;
        for (const auto& [id, c] : p->controls)
            if (std::find(c.shortcutKeys.begin(), c.shortcutKeys.end(), keyCode) != c.shortcutKeys.end() &&
                Pressable(*p, c)) {
                control = id;
                break;
            }
    }
    if (control == 0) return false;
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    return true;
}

}  // namespace zrn::ui

CloseEndsTask::CloseEndsTask() {
    ++zrn::ui::closeEndsTask;
}

CloseEndsTask::~CloseEndsTask() {
    --zrn::ui::closeEndsTask;
}
