// What the user meets first: a click on a text with a callback reaches it, a message box lies
// over every window and takes the input, the end of the task ends the program whatever box is
// up, and a screen reader's actions give one commit each, as a click does.
#include "ui_fixture.h"
#include "support/patience.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "platform/thread/end_of_task.h"

namespace {

int Count(const std::vector<Received>& r, int control, int event) {
    return int(std::count_if(r.begin(), r.end(),
                             [&](const Received& e) { return e.control == control && e.event == event; }));
}

QWidget* WindowOf(int panel) {
    QWidget* w = uitest::ControlWidget(panel, 2);
    return w ? w->window() : nullptr;
}

// The message box on the screen, if any.
QDialog* BoxUp() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void PressBoxButton(QDialog* d, int index) {
    auto buttons = d->findChildren<QPushButton*>();
    ASSERT_GT(int(buttons.size()), index);
    buttons[index]->click();
}

// These tests put real boxes up and answer them through their buttons.
// Whether the toolkit keeps input from a window: a modal window is up that is neither it nor
// one it stays above (as a transient window).
bool InputBlocked(QWidget* w) {
    QWindow* modal = QGuiApplication::modalWindow();
    QWindow* mine = w ? w->windowHandle() : nullptr;
    return modal && mine && modal != mine && !modal->isAncestorOf(mine, QWindow::IncludeTransients);
}

struct RealBoxes {
    RealBoxes() { uitest::EnableScriptedPopups(false); }
    ~RealBoxes() { uitest::EnableScriptedPopups(true); }
};

}  // namespace

// Texts take clicks only when they have a callback; frames never do.
TEST_F(UiTest, ATextWithACallbackTakesItsClickAndOneWithoutLetsItThrough) {
    int p = load(2);  // the graph panel: graph 41 lies under the texts placed on it
    DisplayPanel(p);
    uitest::ProcessEvents();
    struct Case {
        int kind;
        bool callback;
        int expectedAt;  // 0: the new control; else the control that takes the click
    };
    const Case cases[] = {
        {CTRL_TEXT_MSG, true, 0},
        {CTRL_TEXT_MSG, false, 41},
        {CTRL_DECORATION, true, 41},
        {CTRL_DECORATION, false, 41},
    };
    for (const Case& c : cases) {
        const int ctrl = NewCtrl(p, c.kind, "", 380, 600);
        ASSERT_GT(ctrl, 0);
        SetCtrlAttribute(p, ctrl, ATTR_WIDTH, 60);
        SetCtrlAttribute(p, ctrl, ATTR_HEIGHT, 20);
        if (c.kind == CTRL_TEXT_MSG) SetCtrlVal(p, ctrl, "Link");
        if (c.callback) InstallCtrlCallback(p, ctrl, CtrlCb, nullptr);
        uitest::ProcessEvents();
        const int expected = c.expectedAt ? c.expectedAt : ctrl;
        EXPECT_EQ(uitest::ControlAt(p, 385, 605), expected) << "kind " << c.kind << " callback " << c.callback;
        takeReceived();
        uitest::ClickAt(p, 385, 605);
        uitest::ProcessEvents();
        auto r = takeReceived();
        if (expected == ctrl) {
            EXPECT_EQ(Count(r, ctrl, EVENT_LEFT_CLICK), 1) << "kind " << c.kind;
        } else {
            EXPECT_EQ(Count(r, ctrl, EVENT_LEFT_CLICK), 0) << "kind " << c.kind;
        }
        DiscardCtrl(p, ctrl);
        uitest::ProcessEvents();
    }
}

// A callback installed after the text was shown makes it take clicks from then on.
TEST_F(UiTest, ATextTakesClicksOnceItIsGivenACallback) {
    int p = load(2);
    DisplayPanel(p);
    const int text = NewCtrl(p, CTRL_TEXT_MSG, "", 380, 600);
    SetCtrlVal(p, text, "www");
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::ControlAt(p, 385, 605), 41);
    InstallCtrlCallback(p, text, CtrlCb, nullptr);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::ControlAt(p, 385, 605), text);
}

// A popup installed just before a message box (the please-wait box, the start-up panel)
// never becomes the modal window over it: the box takes the input, and the popup gets its
// modality back once the box has gone.
TEST_F(UiTest, AMessageBoxLiesOverAPopupInstalledJustBefore) {
    RealBoxes real;
    int waitBox = load(1);
    InstallPopup(waitBox);  // its window is made later, by the posted refresh
    bool checked = false;
    QTimer::singleShot(50, [&] {
        QDialog* d = BoxUp();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        QWidget* w = WindowOf(waitBox);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << "the popup stays where it is, under the box";
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        checked = true;
        PressBoxButton(d, 0);
    });
    MessagePopup("Error", "Error while loading file.");
    EXPECT_TRUE(checked);
    uitest::ProcessEvents();
    QWidget* w = WindowOf(waitBox);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(uitest::Popups(), std::vector<int>{waitBox});
    RemovePopup(0);
    DiscardPanel(waitBox);
}

// A popup installed while a box is up waits under it, without its modality.
TEST_F(UiTest, APopupInstalledWhileABoxIsUpWaitsUnderIt) {
    RealBoxes real;
    int startup = load(1);
    bool checked = false;
    QTimer::singleShot(20, [&] {
        InstallPopup(startup);
        uitest::ProcessEvents(30);
        QDialog* d = BoxUp();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        QWidget* w = WindowOf(startup);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        checked = true;
        PressBoxButton(d, 0);
    });
    MessagePopup("Attention", "Configuration file not found.");
    EXPECT_TRUE(checked);
    uitest::ProcessEvents();
    EXPECT_EQ(WindowOf(startup)->windowModality(), Qt::ApplicationModal);
    RemovePopup(0);
    DiscardPanel(startup);
}

// A popup opened over another stays above it: it is the other's transient window, which the
// window manager keeps above it and the toolkit lets take input over its modality; a box over
// the top popup stands above that popup, and once the box is answered the popup opened last
// is in front and takes input again, the one under it shown again under it.
TEST_F(UiTest, APopupOverAnotherIsItsTransientAndComesBackInFrontAfterABox) {
    RealBoxes real;
    const int list = load(1);
    const int added = load(1);
    InstallPopup(list);
    uitest::ProcessEvents(30);
    InstallPopup(added);
    uitest::ProcessEvents(30);
    QWidget* listWindow = WindowOf(list);
    QWidget* addedWindow = WindowOf(added);
    ASSERT_NE(listWindow, nullptr);
    ASSERT_NE(addedWindow, nullptr);
    ASSERT_NE(addedWindow->windowHandle(), nullptr);
    EXPECT_EQ(addedWindow->windowHandle()->transientParent(), listWindow->windowHandle());
    EXPECT_EQ(addedWindow->windowType(), Qt::Dialog);
    addedWindow->activateWindow();
    uitest::ProcessEvents(10);
    // The answer is timed from here, where only the box's own loop runs next: a timer started
    // before other events are processed could fire there, on a slow machine, before the box.
    bool checked = false;
    QTimer::singleShot(50, [&] {
        QDialog* d = BoxUp();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->windowHandle(), nullptr);
        EXPECT_EQ(d->windowHandle()->transientParent(), addedWindow->windowHandle());
        checked = true;
        PressBoxButton(d, 0);
    });
    MessagePopup("ERROR !", "An address byte is a whole number from 0 to 255.");
    EXPECT_TRUE(checked);
    uitest::ProcessEvents(30);
    EXPECT_TRUE(listWindow->isVisible());
    EXPECT_TRUE(addedWindow->isVisible());
    EXPECT_EQ(addedWindow->windowHandle()->transientParent(), listWindow->windowHandle());
    EXPECT_FALSE(InputBlocked(addedWindow)) << "the popup opened last takes input";
    RemovePopup(added);
    RemovePopup(list);
    DiscardPanel(added);
    DiscardPanel(list);
}

namespace {
std::vector<std::string> endTaskOrder;
int EndTaskMain(int, int, int event, void*, int, int) {
    if (event == EVENT_END_TASK) endTaskOrder.push_back("end task");
    return 0;
}
}  // namespace

// SIGTERM while a message box is up: the box is answered by its escape, its caller goes on,
// then the program's end-task handling runs and the event loop ends.
TEST_F(UiTest, EndOfTaskWithAMessageBoxUpEndsTheLoop) {
    RealBoxes real;
    endTaskOrder.clear();
    InstallMainCallback(EndTaskMain, nullptr, 1);
    int answer = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [] { ::kill(::getpid(), SIGTERM); });
        answer = GenericMessagePopup("Error", "Error while loading file.", "OK", "Cancel", nullptr, nullptr, 0, 0, 0,
                                     1, 2);
        endTaskOrder.push_back("box returned");
        // A box the caller shows then is not put up: nobody is there to answer it.
        MessagePopup("Error", "A second message.");
        endTaskOrder.push_back("second box returned");
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QDialog* d = BoxUp()) d->reject();
        QuitUserInterface(-7);
    });
    watchdog.start(5000);
    const int rc = RunUserInterface();
    EXPECT_EQ(rc, 0) << "the loop ended through the watchdog";
    EXPECT_EQ(answer, 2) << "the escape button";
    EXPECT_EQ(endTaskOrder, (std::vector<std::string>{"box returned", "second box returned", "end task"}));
    InstallMainCallback(nullptr, nullptr, 0);
    // Once the end is forgotten (an end the program refused), boxes show again (the program's
    // own close question).
    end_of_task::Forget();
    bool shown = false;
    QTimer::singleShot(20, [&] {
        if (QDialog* d = BoxUp()) {
            shown = true;
            PressBoxButton(d, 0);
        }
    });
    MessagePopup("Attention", "Which action do you choose ?");
    EXPECT_TRUE(shown);
}

// SIGTERM while a dialog that the toolkit runs itself is up: a save dialog's own "replace?"
// question over the file dialog, and the folder chooser. Each is answered by its escape, so
// nothing is chosen and nothing replaced, and the end-task handling then ends the loop.
TEST_F(UiTest, EndOfTaskWithAToolkitDialogUpEndsTheLoop) {
    RealBoxes real;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("old.cfg");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old bytes");
    }
    const std::string folder = dir.path().toStdString();
    for (const bool replaceQuestion : {true, false}) {
        SCOPED_TRACE(replaceQuestion ? "replace question" : "folder chooser");
        endTaskOrder.clear();
        InstallMainCallback(EndTaskMain, nullptr, 1);
        int status = 1234;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(100, [&] {
                QFileDialog* dialog = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
                ASSERT_NE(dialog, nullptr);
                QTimer::singleShot(100, [] { ::kill(::getpid(), SIGTERM); });
                if (replaceQuestion) {
                    // The user names a file that exists: the toolkit asks, in a loop of its own.
                    dialog->selectFile(existing);
                    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                }
            });
            char path[MAX_PATHNAME_LEN] = "";
            status = replaceQuestion ? FileSelectPopup(folder.c_str(), "*.cfg", "*.cfg", "Save Setup", VAL_SAVE_BUTTON,
                                                       0, 1, 1, 1, path)
                                     : DirSelectPopup(folder.c_str(), "Working Directory", 1, 1, path);
            endTaskOrder.push_back("dialog returned");
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            for (int round = 0; round < 4; ++round)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            QuitUserInterface(-7);
        });
        watchdog.start(8000);
        const int rc = RunUserInterface();
        watchdog.stop();
        InstallMainCallback(nullptr, nullptr, 0);
        uitest::ProcessEvents(50);
        EXPECT_EQ(rc, 0) << "the loop ended through the watchdog";
        EXPECT_EQ(status, VAL_NO_FILE_SELECTED);
        EXPECT_EQ(endTaskOrder, (std::vector<std::string>{"dialog returned", "end task"}));
        EXPECT_EQ(BoxUp(), nullptr);
        // The next case begins with no end asked: while one stands, no dialog is put up.
        end_of_task::Forget();
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
}

namespace {
int EndTaskTakesTheEnd(int, int, int, void*, int, int) {
    return 0;
}
}  // namespace

// A box opened while the end is asked, whenever and whoever opens it: a capture whose read the
// end cut opens its error box after the end's sweep of the boxes, or after the end's handling
// has run, or before the window thread has even seen the end; a worker's box comes through
// the window thread, which is busy with the end. Nobody is there to answer any of them: each
// returns at once with its escape's answer (the escape button, Cancel, no file) and is never
// put up; its text goes to the standard error.
TEST_F(UiTest, ABoxOpenedWhileTheEndIsAskedReturnsAtOnceWithItsEscape) {
    RealBoxes real;
    struct Moment {
        const char* name;
        bool handled;  // the end's handling has run (and swept the boxes) before the box opens
    };
    for (const Moment& m : {Moment{"just asked", false}, Moment{"after the end's handling", true}}) {
        SCOPED_TRACE(m.name);
        if (m.handled) {
            InstallMainCallback(EndTaskTakesTheEnd, nullptr, 1);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            ASSERT_EQ(RunUserInterface(), 0);
            InstallMainCallback(nullptr, nullptr, 0);
        } else {
            end_of_task::Ask();
        }
        ASSERT_TRUE(end_of_task::Asked());
        // A box put up in spite of the end is counted and answered, so that the test goes on.
        int shown = 0;
        QTimer watchdog;
        watchdog.setInterval(200);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            for (int round = 0; round < 4; ++round)
                if (QDialog* d = BoxUp()) {
                    ++shown;
                    d->reject();
                }
        });
        watchdog.start();
        testing::internal::CaptureStderr();
        const int generic = GenericMessagePopup("Attention", "An error occured during samples loading ...", "OK",
                                                "Retry", "Cancel", nullptr, 0, 0, 0, 1, 3);
        MessagePopup("Attention", "An error occured during samples loading ...");
        const int confirm = ConfirmPopup("Confirm", "Replace the file?");
        char response[16] = "kept";
        const int prompt = PromptPopup("Prompt", "A name:", response, sizeof response);
        char path[MAX_PATHNAME_LEN] = "";
        const int file = FileSelectPopup("/tmp", "*.cfg", "*.cfg", "Recall Setup", VAL_LOAD_BUTTON, 0, 0, 1, 0, path);
        const int folder = DirSelectPopup("/tmp", "Working Directory", 1, 1, path);
        // From a worker, while the window thread does not come to its events.
        std::atomic<int> workerAnswer{-1};
        std::thread worker([&] { workerAnswer = GenericMessagePopup("Worker", "A question", "Yes", "No", nullptr,
                                                                     nullptr, 0, 0, 0, 1, 2); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(end_of_task::kEndBoundMs);
        while (workerAnswer.load() < 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int fromWorker = workerAnswer.load();
        if (fromWorker < 0) uitest::ProcessEvents(100);  // the worker's box, put up and answered
        worker.join();
        const std::string said = testing::internal::GetCapturedStderr();
        watchdog.stop();
        EXPECT_EQ(shown, 0) << "a box was put up that nobody can answer";
        EXPECT_EQ(generic, 3) << "the escape button";
        EXPECT_EQ(confirm, 0) << "No";
        EXPECT_EQ(prompt, 1) << "cancelled";
        EXPECT_STREQ(response, "kept");
        EXPECT_EQ(file, VAL_NO_FILE_SELECTED);
        EXPECT_EQ(folder, VAL_NO_FILE_SELECTED);
        EXPECT_EQ(fromWorker, 2) << "the worker's box waited for the window thread";
        EXPECT_NE(said.find("An error occured during samples loading"), std::string::npos) << said;
        EXPECT_NE(said.find("Worker: A question"), std::string::npos) << said;
        end_of_task::Forget();
    }
}

namespace {
int SaveFailsAtTheEnd(int, int, int event, void*, int, int) {
    if (event == EVENT_END_TASK) MessagePopup("FILE ERROR", "Cannot create the file.\n\n/data/Marvilette.mrv");
    return 0;
}
}  // namespace

// At the end of the task nobody can answer a box the program's own end-task handling shows
// (a save that fails at a logout): it is not put up, its text goes to the standard error, and
// the loop ends.
TEST_F(UiTest, ABoxOfTheEndTaskHandlingGoesToTheStandardError) {
    RealBoxes real;
    InstallMainCallback(SaveFailsAtTheEnd, nullptr, 1);
    bool boxShown = false;
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QDialog* d = BoxUp()) {
            boxShown = true;
            d->reject();
        }
    });
    watchdog.start();
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    testing::internal::CaptureStderr();
    const int rc = RunUserInterface();
    const std::string said = testing::internal::GetCapturedStderr();
    watchdog.stop();
    InstallMainCallback(nullptr, nullptr, 0);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(boxShown) << "a box was put up that nobody can answer";
    EXPECT_NE(said.find("FILE ERROR"), std::string::npos) << said;
    EXPECT_NE(said.find("Cannot create the file."), std::string::npos) << said;
    EXPECT_NE(said.find("/data/Marvilette.mrv"), std::string::npos) << said;
}

// The accessibility actions: Press on a button, Toggle on a switch and a toggle button, a value
// set on a numeric; each gives exactly one commit, as a click does, and the model follows.
TEST_F(UiTest, AccessibilityActionsGiveOneCommitEach) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    struct Case {
        int control;
        const char* action;  // nullptr: set the value through the value interface
        double before, after;
    };
    const Case cases[] = {
        {2, "Press", 0, 0},
        {3, "Toggle", 0, 1},
        {4, "Toggle", 0, 1},
        {4, "Toggle", 1, 0},
        {5, nullptr, 5, 3},
    };
    for (const Case& c : cases) {
        QWidget* w = uitest::ControlWidget(p, c.control);
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        if (c.control != 2) {
            EXPECT_DOUBLE_EQ(uitest::Value(p, c.control), c.before) << c.control;
        }
        takeReceived();
        if (c.action) {
            QAccessibleActionInterface* act = a->actionInterface();
            ASSERT_NE(act, nullptr);
            const QString name = QString::fromLatin1(c.action);
            ASSERT_TRUE(act->actionNames().contains(name)) << c.control << " " << act->actionNames().join(",").toStdString();
            act->doAction(name);
        } else {
            ASSERT_NE(a->valueInterface(), nullptr);
            a->valueInterface()->setCurrentValue(c.after);
        }
        // A pressed button shows its press a moment before it commits: the commit is
        // awaited, then a while more shows there is no second one.
        std::vector<Received> r;
        testsupport::Eventually(
            [&] {
                for (const Received& e : takeReceived()) r.push_back(e);
                return Count(r, c.control, EVENT_COMMIT) > 0;
            },
            [] { uitest::ProcessEvents(20); });
        uitest::ProcessEvents(300);
        for (const Received& e : takeReceived()) r.push_back(e);
        EXPECT_EQ(Count(r, c.control, EVENT_COMMIT), 1) << "control " << c.control;
        if (c.control != 2) {
            EXPECT_DOUBLE_EQ(uitest::Value(p, c.control), c.after) << c.control;
        }
    }
}

// A click on a switch: one commit, the state flipped once; the program's own setting: none.
TEST_F(UiTest, ASwitchClickedCommitsOnce) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    const double before = uitest::Value(p, 4);
    int top = 0, left = 0, height = 0, width = 0;
    ASSERT_EQ(GetCtrlBoundingRect(p, 4, &top, &left, &height, &width), 0);
    takeReceived();
    uitest::ClickAt(p, top + height / 2, left + width / 2);
    uitest::ProcessEvents();
    EXPECT_EQ(Count(takeReceived(), 4, EVENT_COMMIT), 1);
    EXPECT_DOUBLE_EQ(uitest::Value(p, 4), before == 0 ? 1 : 0);
    // The program's own setting gives no commit.
    SetCtrlVal(p, 4, 0);
    uitest::ProcessEvents();
    EXPECT_EQ(Count(takeReceived(), 4, EVENT_COMMIT), 0);
}
