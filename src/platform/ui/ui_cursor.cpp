// The wait cursor.
#include "platform/ui/ui_model.h"
#include "platform/thread/end_of_task.h"

#include <QApplication>

namespace zrn::ui {
namespace {
// 1 while the wait cursor is asked for, else 0; set even with no display, so the asked state stays
// readable.
int waitCursorState = 0;
}
}  // namespace zrn::ui

using namespace zrn::ui;

int SetWaitCursor(int on) {
    if (!IsGuiThread()) {
        PostDeferredCall([on] { SetWaitCursor(on); });
        return 0;
    }
    if (!end_of_task::DisplayGone()) {
        // Only a change of state touches the toolkit: its override cursors stack, and each set
        // needs its own restore.
        if (on && !waitCursorState) QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!on && waitCursorState) QApplication::restoreOverrideCursor();
    }
    waitCursorState = on ? 1 : 0;
    return 0;
}

int GetWaitCursorState() {
    return waitCursorState;
}
