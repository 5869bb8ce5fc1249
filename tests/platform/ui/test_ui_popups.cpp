// Popups answered from the test's script, through the real dialogs.
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <atomic>
#include <cstring>
#include <thread>

// Each case scripts either a button number or a key. A button number comes back as is, so the
// first two cases return 3 and 2. Return gives the enter argument and Escape gives the escape
// argument, so the second and fourth key cases return 3 because that argument is 3.
TEST_F(UiTest, GenericPopupReturnsTheScriptedButtonEnterAndEscape) {
    // enter and escape are passed as the popup's last two arguments. byKey says whether
    // qtKeyOrButton is a Qt key code or a button number, and expect is the value the popup must
    // return.
    struct Case {
        int enter, escape;
        bool byKey;
        int qtKeyOrButton;
        int expect;
    } cases[] = {
        {1, 2, false, 3, 3},
        {1, 2, false, 2, 2},
        {1, 2, true, Qt::Key_Return, 1},
        {3, 2, true, Qt::Key_Return, 3},
        {1, 2, true, Qt::Key_Escape, 2},
        {1, 3, true, Qt::Key_Escape, 3},
    };
    for (const auto& c : cases) {
        // The answer is queued before the call that opens the popup, and one answer serves one
        // popup.
        if (c.byKey) uitest::AnswerNextPopupWithKey(c.qtKeyOrButton);
        else uitest::AnswerNextPopup(c.qtKeyOrButton);
        int r = GenericMessagePopup("WARNING !", "\n\n\nWhich action do you choose ?", "__Exit", "__Cancel",
                                    "New connection", nullptr, 0, 0, 0, c.enter, c.escape);
        EXPECT_EQ(r, c.expect) << c.enter << " " << c.escape << " " << c.qtKeyOrButton;
    }
    // The test expects exactly one log entry per case, six in all, and checks only the first in
    // detail.
    auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].title, "WARNING !");
    // A leading "__" is logged as "&", so "__Exit" becomes "&Exit". A label without it stays
    // unchanged, and the null fourth label adds no button.
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"&Exit", "&Cancel", "New connection"}));
}

// MessagePopup returns 0 after its button, ConfirmPopup returns 1 for button 1 and 0 for Escape,
// and PromptPopup returns 0 when it takes an answer.
TEST_F(UiTest, MessageConfirmAndPromptPopups) {
    uitest::AnswerNextPopup(1);
    EXPECT_EQ(MessagePopup("Info", "Réglage terminé\rn° 2"), 0);
    EXPECT_EQ(uitest::PopupLog().back().message, "Réglage terminé\rn° 2");
    uitest::AnswerNextPopup(1);
    EXPECT_EQ(ConfirmPopup("Q", "Sure?"), 1);
    uitest::AnswerNextPopupWithKey(Qt::Key_Escape);
    EXPECT_EQ(ConfirmPopup("Q", "Sure?"), 0);
    // buf holds 8 bytes, but each prompt is given 7 as its limit, which leaves room for 7
    // characters and the terminator.
    char buf[8] = "keep";
    uitest::AnswerNextPrompt("192.168.0.10");  // longer than the buffer allows
    EXPECT_EQ(PromptPopup("Address", "IP:", buf, 7), 0);
    EXPECT_STREQ(buf, "192.168");
    uitest::AnswerNextPrompt("µµµµ");  // 2 bytes each: three fit, never half of one
    EXPECT_EQ(PromptPopup("Unit", "?", buf, 7), 0);
    // Three µ take 6 bytes. A fourth would need bytes 7 and 8, past the limit, so it is dropped
    // whole.
    EXPECT_STREQ(buf, "µµµ");
    // Answered with false, the prompt returns nonzero, and buf keeps what the previous prompt
    // wrote.
    uitest::AnswerNextPrompt("x", false);
    EXPECT_NE(PromptPopup("Address", "IP:", buf, 7), 0);
    EXPECT_STREQ(buf, "µµµ");
}

// A file is created first so that the first answer names an existing one. That answer gives no
// status, and the popup reports VAL_EXISTING_FILE_SELECTED.
TEST_F(UiTest, FileSelectTakesTheScriptedPath) {
    QTemporaryDir dir;
    QString existing = dir.filePath("a.trc");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    char path[MAX_PATHNAME_LEN] = "";
    uitest::AnswerNextFileSelect(existing.toStdString());
    EXPECT_EQ(FileSelectPopup("", "*.trc", "*.trc", "Load", VAL_LOAD_BUTTON, 0, 0, 1, 0, path),
              VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(existing.toStdString(), path);
    uitest::AnswerNextFileSelect(dir.filePath("new.trc").toStdString(), VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(FileSelectPopup("", "*.trc", "*.trc", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 1, path), VAL_NEW_FILE_SELECTED);
    uitest::AnswerNextFileSelect("", VAL_NO_FILE_SELECTED);
    EXPECT_EQ(FileSelectPopup("", "*.trc", "*.trc", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 1, path), VAL_NO_FILE_SELECTED);
    // A path that cannot fit the caller's buffer is refused, not cut.
    uitest::AnswerNextFileSelect("/tmp/" + std::string(MAX_PATHNAME_LEN, 'a'), VAL_NEW_FILE_SELECTED);
    // The answer is "/tmp/" plus MAX_PATHNAME_LEN letters, more than path can hold, so a negative
    // status is expected.
    EXPECT_LT(FileSelectPopup("", "*.trc", "*.trc", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 1, path), 0);
}

namespace {
// Kept at namespace scope so the handler lambda, which captures nothing, can count into it.
int unansweredCount = 0;
}

TEST_F(UiTest, PopupWithoutAnswerFailsLoudlyInsteadOfWaiting) {
    uitest::SetUnansweredPopupHandler([](const char*) { ++unansweredCount; });
    unansweredCount = 0;
    // With nothing scripted, the handler runs and the popup returns its escape button, 2. The file
    // popup below returns VAL_NO_FILE_SELECTED the same way, which brings the count to 2.
    EXPECT_EQ(GenericMessagePopup("T", "M", "A", "B", "", nullptr, 0, 0, 0, 1, 2), 2);  // the escape answer
    char path[MAX_PATHNAME_LEN];
    EXPECT_EQ(FileSelectPopup("", "*", "", "T", VAL_LOAD_BUTTON, 0, 0, 1, 0, path), VAL_NO_FILE_SELECTED);
    EXPECT_EQ(unansweredCount, 2);
    // Puts back a handler that fails the running test with the popup's text, so an unanswered
    // popup in a later test is reported.
    uitest::SetUnansweredPopupHandler([](const char* what) { ADD_FAILURE() << what; });
}

// The worker's call does not return while the window thread only waits. The loop therefore keeps
// processing events until r changes from 0 to the scripted 2, and joins only after that.
TEST_F(UiTest, PopupFromAWorkerRunsOnTheWindowThread) {
    uitest::AnswerNextPopup(2);
    std::atomic<int> r{0};
    std::thread t([&] { r = GenericMessagePopup("T", "M", "A", "B", "", nullptr, 0, 0, 0, 1, 2); });
    while (r == 0) uitest::ProcessEvents(1);
    t.join();
    EXPECT_EQ(r, 2);
}

namespace {

// Answers the next file dialog as a user does: types a name into the dialog's own name box
// and presses Return. Gives up (cancelling the dialog) after five seconds.
void TypeIntoNextFileDialog(const QString& name) {
    // The timer has no parent and deletes itself, either once a dialog is found or after five
    // seconds without one. It must be started before FileSelectPopup, because the dialog opens
    // inside that call and the polling runs from its event loop.
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, started] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog) {
            if (started->elapsed() > 5000) poll->deleteLater();
            return;
        }
        // Deleted at once, so each call answers one dialog only.
        poll->deleteLater();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Without a line edit named fileNameEdit, the dialog is rejected, so FileSelectPopup ends
        // instead of waiting.
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    poll->start(20);
}

}  // namespace

TEST_F(UiTest, ASaveDialogGivenANameWithoutTheExtensionWritesItWithIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    struct Case {
        const char* typed;
        const char* spec;
        const char* file;
    };
    // As the programs ask: the type is the default spec, the extension restricted.
    const Case cases[] = {
        {"bench", "*.trc", "bench.trc"},
        {"bench", "*.cfg", "bench.cfg"},
        {"run1.2", "*.trc", "run1.2.trc"},
        {"kept.trc", "*.trc", "kept.trc"},
        {"KEPT.TRC", "*.trc", "KEPT.TRC"},
        {"notes", "*.txt", "notes.txt"},
    };
    // Scripting is turned off so the real dialog opens and TypeIntoNextFileDialog answers it. It
    // is turned on again before the scripted cases.
    uitest::EnableScriptedPopups(false);
    for (const Case& c : cases) {
        char path[MAX_PATHNAME_LEN] = "";
        TypeIntoNextFileDialog(c.typed);
        // The seventh argument is 1 here. On a save, a name without the spec's extension gets that
        // extension. "bench" with "*.cfg" becomes "bench.cfg", and "run1.2" becomes "run1.2.trc"
        // because ".2" is not the extension. "KEPT.TRC" stays as typed, since the extension is
        // matched without regard to case.
        const int status = FileSelectPopup(folder.toUtf8().constData(), c.spec, c.spec, "Save", VAL_SAVE_BUTTON, 0, 1,
                                           1, 1, path);
        EXPECT_EQ(status, VAL_NEW_FILE_SELECTED) << c.typed;
        EXPECT_EQ(QString::fromUtf8(path), QDir(folder).filePath(c.file)) << c.typed;
    }
    uitest::EnableScriptedPopups(true);
    // The name a script gives is taken as typed in the dialog, too.
    char path[MAX_PATHNAME_LEN] = "";
    uitest::AnswerNextFileSelect(QDir(folder).filePath("scripted").toStdString(), VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(FileSelectPopup(folder.toUtf8().constData(), "*.trc", "*.trc", "Save", VAL_SAVE_BUTTON, 0, 1, 1, 1, path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(QString::fromUtf8(path), QDir(folder).filePath("scripted.trc"));
    // Without the restriction, or to open a file, the name stays as given.
    uitest::AnswerNextFileSelect(QDir(folder).filePath("free").toStdString(), VAL_NEW_FILE_SELECTED);
    // Only path is checked here. With 0 as the seventh argument, "free" gets no extension, and the
    // open at 280 keeps it as given too.
    FileSelectPopup(folder.toUtf8().constData(), "*.trc", "*.trc", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
    EXPECT_EQ(QString::fromUtf8(path), QDir(folder).filePath("free"));
    uitest::AnswerNextFileSelect(QDir(folder).filePath("free").toStdString(), VAL_EXISTING_FILE_SELECTED);
    FileSelectPopup(folder.toUtf8().constData(), "*.trc", "*.trc", "Open", VAL_LOAD_BUTTON, 0, 1, 1, 0, path);
    EXPECT_EQ(QString::fromUtf8(path), QDir(folder).filePath("free"));
}
