// Message boxes over the panels. While one of ours is up it lies above every window of the
// program and takes the input; a modal panel steps aside until the last box has gone.
#include "platform/ui/ui_window.h"
#include "platform/thread/end_of_task.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace zrn::ui {

namespace {
std::vector<QPointer<QDialog>> boxesUp;  // the boxes shown, topmost last
int boxLoops = 0;

// Every panel's pending changes are applied now, so that no modality posted before the box
// (an InstallPopup just made) is applied inside its loop, over it.
void SyncEveryPanel() {
    std::vector<int> handles;
    {
        Lock l(ModelMutex());
        for (auto& [h, p] : Panels())
            if (p->window) handles.push_back(h);
    }
    for (int h : handles) SyncPanelNow(h);
}

// A modal panel steps aside for the box: still shown, without its modality. The popups are
// shown again in their order, the topmost last, so that none comes up over the one above it.
void StepAsideForBox() {
    const std::vector<int> popups = PopupStack();
    std::vector<QPointer<QWidget>> modal;
    {
        Lock l(ModelMutex());
        for (int h : popups) {
            const Panel* p = FindPanel(h);
            QWidget* w = p ? p->window.data() : nullptr;
            if (w && w->isWindow() && w->isVisible() && w->windowModality() != Qt::NonModal) modal.emplace_back(w);
        }
    }
    for (auto& w : modal) {
        if (!w) continue;
        w->hide();
        w->setWindowModality(Qt::NonModal);
        w->show();
    }
}

// Once no box is up, the popups take their modality back, at once and in their order, the
// topmost last (and that one in front).
void PopupsTakeBackTheirModality() {
    const std::vector<int> popups = PopupStack();
    {
        Lock l(ModelMutex());
        for (auto& [h, p] : Panels())
            if (p->popup && p->window) MarkPanelDirty(*p);
    }
    for (int h : popups) SyncPanelNow(h);
}

// The window the person is in: the active one, else the topmost popup's.
QWidget* FrontWindow() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    Lock l(ModelMutex());
    const Panel* p = FindPanel(TopmostPopup());
    return p && p->window && p->window->isVisible() ? p->window.data() : nullptr;
}
}  // namespace

void RaiseMessageBoxes() {
    for (auto& b : boxesUp)
        if (b && b->isVisible()) b->raise();
    if (!boxesUp.empty() && boxesUp.back() && boxesUp.back()->isVisible()) boxesUp.back()->activateWindow();
}

bool MessageBoxUp() {
    return !boxesUp.empty();
}

int MessageBoxLoops() {
    return boxLoops;
}

void ReportBoxNotShown(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

int RunMessageBox(QDialog& box) {
    if (end_of_task::Asked()) {
        // The program is ending: nobody is there to answer, whoever opens the box and
        // whenever (before the end's sweep of the boxes, inside it or after it). It is
        // answered by its escape at once; what it had to say goes to the standard error, so
        // that a failed save at a logout is still reported.
        QString text = box.windowTitle();
        for (const QLabel* label : box.findChildren<QLabel*>())
            if (!label->text().isEmpty()) text += ": " + label->text();
        ReportBoxNotShown(text);
        box.reject();
        return box.result();
    }
    SyncEveryPanel();
    // The box stays above the window the person was in, and that window is in front again
    // once the box is answered.
    const QPointer<QWidget> front = FrontWindow();
    boxesUp.emplace_back(&box);
    StepAsideForBox();
    // Above every window of ours, floating ones included, and given the focus once shown.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    if (front && front != &box) {
        box.winId();
        if (box.windowHandle() && front->windowHandle()) box.windowHandle()->setTransientParent(front->windowHandle());
    }
    QTimer::singleShot(0, &box, [] { RaiseMessageBoxes(); });
    ++boxLoops;
    const int r = box.exec();
    --boxLoops;
    boxesUp.erase(std::remove_if(boxesUp.begin(), boxesUp.end(), [&](const QPointer<QDialog>& b) {
                      return !b || b.data() == &box;
                  }),
                  boxesUp.end());
    if (boxesUp.empty()) {
        PopupsTakeBackTheirModality();
        if (front && front->isVisible() && !end_of_task::DisplayGone()) {
            front->raise();
            front->activateWindow();
        }
    } else {
        RaiseMessageBoxes();
    }
    return r;
}

void DismissMessageBoxes() {
    // Without a display the boxes up stay as they are: their loops never run again.
    if (end_of_task::DisplayGone()) return;
    for (auto& b : std::vector<QPointer<QDialog>>(boxesUp))
        if (b) b->reject();
    DismissToolkitDialogs();
}

void DismissToolkitDialogs() {
    // Our panels are main windows, not dialogs: every dialog shown is a box of ours or one
    // that the toolkit runs itself (a file dialog's "replace?" question, a folder chooser).
    // Answering one may let the dialog under it go on, so the rounds go on until none is up.
    for (int round = 0; round < 16; ++round) {
        std::vector<QPointer<QDialog>> up;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) up.emplace_back(d);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();  // a menu's own loop
        if (up.empty()) return;
        // Topmost first: a question ends before the dialog that asked it.
        for (auto it = up.rbegin(); it != up.rend(); ++it)
            if (*it && (*it)->isVisible()) (*it)->reject();
    }
}

}  // namespace zrn::ui
