// Popups (message, generic, confirm, prompt, file and folder selection), the answers that
// tests script for them, and bitmaps.
#include "platform/ui/ui_model.h"
#include "platform/ui/uitest.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace zrn::ui {

// One queued answer for the next popup; kind decides how the other fields are used. Button clicks
// the button numbered value, Key sends the key code in value, Text puts text in the response line
// and clicks button 1 when ok or button 2 otherwise, and File gives scriptedFile a status in value
// and a path in text.
struct ScriptedAnswer {
    enum Kind { Button, Key, Text, File } kind = Button;
    int value = 0;
    std::string text;
    bool ok = true;
};

namespace {
// Guards answers and popupLog; scripted and unanswered are read and written without it.
std::mutex answersMx;
std::deque<ScriptedAnswer> answers;
// One record for each popup shown, or answered at the end of the task, in order; PopupLog hands
// out a copy.
std::vector<uitest::PopupRecord> popupLog;
bool scripted = false;
uitest::UnansweredHandler unanswered = nullptr;

// Returns false without touching *a when the queue is empty; otherwise copies the front answer and
// removes it under the lock, so answers are used in the order they were queued.
bool nextAnswer(ScriptedAnswer* a) {
    std::lock_guard l(answersMx);
    if (answers.empty()) return false;
    *a = answers.front();
    answers.pop_front();
    return true;
}

// With a handler set, the message goes to it and the caller goes on to close the dialog by its
// escape; with none, the message goes to standard error and the process aborts.
void reportUnanswered(const std::string& what) {
    std::string d = "popup without a scripted answer: " + what;
    if (unanswered) {
        unanswered(d.c_str());
    } else {
        fprintf(stderr, "%s\n", d.c_str());
        abort();
    }
}

void logPopup(uitest::PopupRecord r) {
    std::lock_guard l(answersMx);
    popupLog.push_back(std::move(r));
}

// The toolkit's message box: a text, an optional response line, up to three buttons.
// Enter presses the enter button; Escape the escape button (or closes with no button).
class MessageDialog : public QDialog {
public:
    // Buttons are numbered 1 to 3 by position in captions, and an empty caption is skipped but
    // keeps its number, so {"A", "", "C"} gives buttons 1 and 3. Each click ends the dialog with
    // done(n), so its result is the button's number.
    MessageDialog(const char* title, const char* message, std::vector<std::string> captions, int enterButton,
                  int escapeButton, bool withResponse, int maxLength)
        : escape_(escapeButton) {
        setWindowTitle(UiText(title));
        auto* v = new QVBoxLayout(this);
        auto* text = new QLabel(UiText(message), this);
        // Plain text, so characters such as '<' in the message show as written instead of being
        // read as markup.
        text->setTextFormat(Qt::PlainText);
        v->addWidget(text);
        if (withResponse) {
            response_ = new QLineEdit(this);
            // Caps the length in characters; the byte limit of the caller's buffer is applied
            // afterwards by boundedUtf8.
            if (maxLength > 0) response_->setMaxLength(maxLength);
            v->addWidget(response_);
        }
        auto* row = new QHBoxLayout;
        v->addLayout(row);
        for (size_t i = 0; i < captions.size(); ++i) {
            if (captions[i].empty()) continue;
            auto* b = new QPushButton(UiCaption(captions[i]), this);
            const int n = int(i) + 1;
            // Left on, the focused button would take Enter; off, only the enter button answers it.
            b->setAutoDefault(false);
            if (n == enterButton) b->setDefault(true);
            connect(b, &QPushButton::clicked, this, [this, n] { done(n); });
            row->addWidget(b);
            buttons_[n] = b;
        }
        // The title bar shows the whole title, in its bold face, beside the window
        // manager's icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // For example, a title 200 pixels wide in bold gives a minimum width of 310.
        setMinimumWidth(QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarButtonsRoom);
    }
    static constexpr int kTitleBarButtonsRoom = 110;
    // count() is checked first because operator[] would insert a null entry for a missing number,
    // for example 2 when its caption was empty.
    QPushButton* button(int n) { return buttons_.count(n) ? buttons_[n] : nullptr; }
    QLineEdit* response() { return response_; }
    // In button-number order, since the map is sorted, and as displayed after UiCaption rather
    // than as passed in.
    std::vector<std::string> captions() const {
        std::vector<std::string> c;
        for (const auto& [n, b] : buttons_) c.push_back(b->text().toStdString());
        return c;
    }
    // Escape and closing the window both come here: the result is the escape button's number when
    // that button exists, else 0.
    void reject() override { done(escape_ > 0 && buttons_.count(escape_) ? escape_ : 0); }

private:
    std::map<int, QPushButton*> buttons_;
    QLineEdit* response_ = nullptr;
    int escape_;
};

// Shows the dialog; under scripted popups, performs the next answer inside it.
int runDialog(MessageDialog& d, const std::string& what) {
    if (scripted) {
        ScriptedAnswer a;
        // With no answer queued, the dialog is closed before it is ever shown and its escape
        // result is returned; this path is reached only when a handler exists, since
        // reportUnanswered aborts otherwise.
        if (!nextAnswer(&a)) {
            reportUnanswered(what);
            d.reject();
            return d.result();
        }
        // A zero-delay timer fires only once RunMessageBox has the dialog's event loop running, so
        // the answer acts on a shown dialog. Capturing d by reference holds because d is the
        // timer's context and stays alive until RunMessageBox returns.
        QTimer::singleShot(0, &d, [&d, a, what] {
            if (a.kind == ScriptedAnswer::Key) {
                // The key goes to the focused widget inside the dialog, such as the response line,
                // or else to the dialog itself.
                QWidget* target = QApplication::focusWidget() && d.isAncestorOf(QApplication::focusWidget())
                                      ? QApplication::focusWidget()
                                      : &d;
                QKeyEvent press(QEvent::KeyPress, a.value, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                // sendEvent is synchronous, so a dialog still visible here was not closed by the
                // key, and rejecting it keeps the test from waiting forever.
                if (d.isVisible()) {
                    // A key the dialog does not act on: nothing closes it.
                    reportUnanswered(what + " (the key closed nothing)");
                    d.reject();
                }
            } else if (a.kind == ScriptedAnswer::Text) {
                if (d.response()) d.response()->setText(QString::fromStdString(a.text));
                if (QPushButton* b = d.button(a.ok ? 1 : 2)) b->click();
                else d.reject();
            } else if (QPushButton* b = d.button(a.value)) {
                b->click();
            } else {
                reportUnanswered(what + " (no button " + std::to_string(a.value) + ")");
                d.reject();
            }
        });
    }
    return RunMessageBox(d);
}

// The response as UTF-8 within max bytes, never cutting a character in two.
QByteArray boundedUtf8(QString t, int max) {
    QByteArray b = t.toUtf8();
    // Drops one character at a time and encodes again until the bytes fit. With max 4, "aé€" (1 +
    // 2 + 3 = 6 bytes) loses "€" and gives "aé" at 3 bytes. Callers then write a terminator after
    // the bytes, so their buffer must hold max + 1 bytes.
    while (b.size() > max && !t.isEmpty()) {
        t.chop(1);
        b = t.toUtf8();
    }
    return b;
}

// At the end of the task a box asked for by another thread is answered at once by its escape,
// without waiting for the window thread, which runs the end and may never come to it; its text
// goes to the standard error, as a box of the window thread's does then.
bool answeredAtTheEnd(const char* kind, const char* title, const char* message, int escape) {
    // Applies only off the window thread, once the end of the task is asked; boxes of the window
    // thread go on as usual. The escape given is what the log records, and the caller returns its
    // own cancelled value.
    if (IsGuiThread() || !end_of_task::Asked()) return false;
    QString text = QString::fromUtf8(title ? title : "");
    if (message && *message) text += ": " + QString::fromUtf8(message);
    ReportBoxNotShown(text);
    logPopup({kind, title ? title : "", message ? message : "", {}, escape});
    return true;
}

// Runs f on the window thread and waits for it, returning its result. Capturing by reference holds
// because of the wait; r starts value-initialized, so f's result type must be
// default-constructible.
template <typename F>
auto onGui(F f) {
    decltype(f()) r{};
    CallOnGuiThreadAndWait([&] { r = f(); });
    return r;
}

}  // namespace

bool TestModeActive() {
    return scripted;
}

}  // namespace zrn::ui

using namespace zrn::ui;

int GenericMessagePopup(const char* title, const char* message, const char* button1, const char* button2,
                        const char* button3, char* responseBuffer, int maxResponseLength, int buttonAlignment,
                        int activeControl, int enterButton, int escapeButton) {
    // The escape button answers, or nothing (0) where it has no caption, as the box's own escape.
    const char* captions[] = {button1, button2, button3};
    // For example, escapeButton 3 with button3 null or "" gives 0, which matches what
    // MessageDialog::reject answers for a button it never made.
    const bool escapes = escapeButton >= 1 && escapeButton <= 3 && captions[escapeButton - 1] &&
                         *captions[escapeButton - 1];
    if (answeredAtTheEnd("generic", title, message, escapes ? escapeButton : 0)) return escapes ? escapeButton : 0;
    // The call runs again on the window thread with the same pointers; the caller's buffers stay
    // valid because onGui waits.
    if (!IsGuiThread())
        return onGui([=] {
            return GenericMessagePopup(title, message, button1, button2, button3, responseBuffer, maxResponseLength,
                                       buttonAlignment, activeControl, enterButton, escapeButton);
        });
    bool withResponse = responseBuffer && maxResponseLength > 0;
    MessageDialog d(title, message, {button1 ? button1 : "", button2 ? button2 : "", button3 ? button3 : ""},
                    enterButton, escapeButton, withResponse, maxResponseLength);
    // The buffer's current contents become the initial response.
    if (withResponse) d.response()->setText(QString::fromUtf8(responseBuffer));
    int r = runDialog(d, std::string("GenericMessagePopup \"") + (title ? title : "") + "\"");
    // The response is written back whichever button closed the box, escape included, unlike
    // PromptPopup.
    if (withResponse) {
        QByteArray t = boundedUtf8(d.response()->text(), maxResponseLength);
        memcpy(responseBuffer, t.constData(), size_t(t.size()));
        responseBuffer[t.size()] = 0;
    }
    logPopup({"generic", title ? title : "", message ? message : "", d.captions(), r, d.width()});
    return r;
}

// The caller always gets 0; the result of the box only goes to the log, and at the end of the task
// the log records 1.
int MessagePopup(const char* title, const char* message) {
    if (answeredAtTheEnd("message", title, message, 1)) return 0;
    if (!IsGuiThread()) return onGui([=] { return MessagePopup(title, message); });
    MessageDialog d(title, message, {"OK"}, 1, 1, false, 0);
    int r = runDialog(d, std::string("MessagePopup \"") + (title ? title : "") + "\"");
    logPopup({"message", title ? title : "", message ? message : "", d.captions(), r, d.width()});
    return 0;
}

int ConfirmPopup(const char* title, const char* message) {
    if (answeredAtTheEnd("confirm", title, message, 0)) return 0;
    if (!IsGuiThread()) return onGui([=] { return ConfirmPopup(title, message); });
    MessageDialog d(title, message, {"__Yes", "__No"}, 1, 2, false, 0);
    // Only Yes (1) gives 1; No, Escape, closing the window or an unanswered box all give 0.
    int r = runDialog(d, std::string("ConfirmPopup \"") + (title ? title : "") + "\"") == 1 ? 1 : 0;
    logPopup({"confirm", title ? title : "", message ? message : "", d.captions(), r, d.width()});
    return r;
}

int PromptPopup(const char* title, const char* message, char* responseBuffer, int maxResponseLength) {
    // Checked before the end-of-task shortcut, so a missing buffer is reported even then.
    if (!responseBuffer || maxResponseLength <= 0) return UIEBadAttribute;
    if (answeredAtTheEnd("prompt", title, message, 2)) return 1;  // cancelled
    if (!IsGuiThread()) return onGui([=] { return PromptPopup(title, message, responseBuffer, maxResponseLength); });
    MessageDialog d(title, message, {"OK", "Cancel"}, 1, 2, true, maxResponseLength);
    int r = runDialog(d, std::string("PromptPopup \"") + (title ? title : "") + "\"");
    logPopup({"prompt", title ? title : "", message ? message : "", d.captions(), r, d.width()});
    // Anything but OK counts as cancelled: Cancel (2), or 0 from a box with no escape.
    if (r != 1) return 1;  // cancelled: the buffer is left as it was
    QByteArray t = boundedUtf8(d.response()->text(), maxResponseLength);
    memcpy(responseBuffer, t.constData(), size_t(t.size()));
    responseBuffer[t.size()] = 0;
    return 0;
}

namespace {

// The file dialog's sizes and dates in the program's language and digits, as its captions:
// the toolkit writes them in the system's.
class FilesInProgramLanguage : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Columns 1 and 3 of a QFileSystemModel hold size and date modified. Only their display text
    // is replaced, and folders get an empty size; every other role and column comes from the
    // source model.
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        enum { kSize = 1, kDate = 3 };
        if (role == Qt::DisplayRole && files && (index.column() == kSize || index.column() == kDate)) {
            const QModelIndex source = mapToSource(index);
            const QLocale locale = ToolkitLocale();
            if (index.column() == kDate) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
            return files->isDir(source) ? QString() : locale.formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void InProgramLanguage(QFileDialog& dialog) {
    // The proxy model and locale act on the toolkit's own dialog widgets only, so the native
    // dialog is turned off before they are set. The proxy is parented to the dialog, which owns
    // it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLocale(ToolkitLocale());
    dialog.setProxyModel(new FilesInProgramLanguage(&dialog));
}

}  // namespace

// Returns no selection for an empty path. Otherwise the path is converted to native separators and
// UTF-8, and it is existing or new according to whether it exists on disk at this moment.
static int fileAnswer(const std::string& kind, const char* title, QString chosen, char* pathName) {
    if (chosen.isEmpty()) {
        logPopup({kind, title ? title : "", "", {}, VAL_NO_FILE_SELECTED});
        return VAL_NO_FILE_SELECTED;
    }
    QByteArray p = QDir::toNativeSeparators(chosen).toUtf8();
    // The copy below takes the terminator too, so the path must be shorter than MAX_PATHNAME_LEN:
    // at 260, a 259-byte path copies 260 bytes, while a 260-byte path is refused.
    if (p.size() >= MAX_PATHNAME_LEN) {
        // A longer path would not fit the caller's buffer: refused rather than cut.
        logPopup({kind, title ? title : "", "path too long", {}, UIEValueOutOfRange});
        return UIEValueOutOfRange;
    }
    memcpy(pathName, p.constData(), size_t(p.size()) + 1);
    int r = QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
    logPopup({kind, title ? title : "", chosen.toStdString(), {}, r});
    return r;
}

// An answer of another kind is still taken from the queue. The status of a File answer only
// decides whether its path is used; the status returned to the caller comes from fileAnswer. The
// result is always true.
static bool scriptedFile(const std::string& what, QString* chosen, int* status) {
    ScriptedAnswer a;
    if (!nextAnswer(&a) || a.kind != ScriptedAnswer::File) {
        reportUnanswered(what);
        *chosen = QString();
        *status = VAL_NO_FILE_SELECTED;
        return true;
    }
    *status = a.value;
    *chosen = a.value == VAL_NO_FILE_SELECTED ? QString() : QString::fromStdString(a.text);
    return true;
}

// The extension that a restricted file dialog keeps: that of the first pattern of the
// default file spec ("*.trc" gives "trc"); empty when the spec names none.
static QString restrictedExtension(const QString& spec) {
    // The first pattern before ';' is used, and it must be "*." and a plain extension: "*.tar.gz",
    // "*.*" and "data.trc" all give an empty result.
    const QString first = spec.section(';', 0, 0).trimmed();
    if (!first.startsWith("*.")) return {};
    const QString ext = first.mid(2);
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?') || ext.contains('.')) return {};
    return ext;
}

// A name saved under a restricted extension ends with it, so that the dialog that opens
// such files lists it: "bench" and "run1.2" become "bench.trc" and "run1.2.trc".
static QString withRestrictedExtension(QString chosen, const QString& ext) {
    // The suffix comparison ignores case, so "RUN.TRC" is kept as it is; trailing dots are dropped
    // first, so "bench." becomes "bench.trc".
    if (chosen.isEmpty() || ext.isEmpty()) return chosen;
    const QFileInfo info(chosen);
    // The file name is empty when the path ends in a separator.
    if (info.fileName().isEmpty()) return chosen;  // a folder, not a file name
    if (info.suffix().compare(ext, Qt::CaseInsensitive) == 0) return chosen;
    while (chosen.endsWith('.')) chosen.chop(1);
    return chosen + '.' + ext;
}

int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec, const char* fileTypeList,
                    const char* title, int buttonLabel, int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char* pathName) {
    if (!pathName) return UIEBadAttribute;
    if (answeredAtTheEnd("file", title, "", VAL_NO_FILE_SELECTED)) return VAL_NO_FILE_SELECTED;
    if (!IsGuiThread())
        return onGui([=] {
            return FileSelectPopup(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonLabel,
                                   restrictDirectory, restrictExtension, allowCancel, allowMakeDirectory, pathName);
        });
    // The extension is imposed only when saving, with restrictExtension set, and when the spec
    // yields one.
    const bool save = buttonLabel == VAL_SAVE_BUTTON;
    const QString spec = QString::fromUtf8(defaultFileSpec ? defaultFileSpec : "");
    const QString extension = save && restrictExtension ? restrictedExtension(spec) : QString();
    QString chosen;
    if (scripted) {
        int status;
        scriptedFile(std::string("FileSelectPopup \"") + (title ? title : "") + "\"", &chosen, &status);
    } else {
        QString dir = QString::fromUtf8(defaultDirectory ? defaultDirectory : "");
        QString types = QString::fromUtf8(fileTypeList ? fileTypeList : "");
        QStringList filters;
        // The default spec with a wildcard comes first, so it is the filter selected at the start;
        // then each type in the list, and "*" always comes last.
        if (!spec.isEmpty() && spec.contains('*')) filters << spec;
        for (const auto& t : types.split(';', Qt::SkipEmptyParts)) filters << t.trimmed();
        filters << "*";
        // A spec without a wildcard names a file, so the dialog opens on that file inside the
        // directory.
        QString start = spec.contains('*') || spec.isEmpty() ? dir : QDir(dir).filePath(spec);
        QFileDialog dialog(nullptr, UiText(title), start, filters.join(";;"));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        InProgramLanguage(dialog);
        // The dialog asks before overwriting the file the name will really give.
        if (!extension.isEmpty()) dialog.setDefaultSuffix(extension);
        // Like a message box: above every window, and answered by Cancel at the end of the task.
        if (RunMessageBox(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // The extension is added to scripted answers as well as to chosen ones.
    return fileAnswer("file", title, withRestrictedExtension(chosen, extension), pathName);
}

int DirSelectPopup(const char* defaultDirectory, const char* title, int allowCancel, int allowMakeDirectory,
                   char* pathName) {
    if (!pathName) return UIEBadAttribute;
    if (answeredAtTheEnd("directory", title, "", VAL_NO_FILE_SELECTED)) return VAL_NO_FILE_SELECTED;
    if (!IsGuiThread())
        return onGui(
            [=] { return DirSelectPopup(defaultDirectory, title, allowCancel, allowMakeDirectory, pathName); });
    QString chosen;
    if (scripted) {
        int status;
        scriptedFile(std::string("DirSelectPopup \"") + (title ? title : "") + "\"", &chosen, &status);
    } else {
        QFileDialog dialog(nullptr, UiText(title), QString::fromUtf8(defaultDirectory ? defaultDirectory : ""));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        InProgramLanguage(dialog);
        // Like a message box: above every window, and answered by Cancel at the end of the task.
        if (RunMessageBox(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    int r = fileAnswer("directory", title, chosen, pathName);
    // Any folder that is chosen is reported as existing, even when it does not exist on disk.
    return r == VAL_NEW_FILE_SELECTED ? VAL_EXISTING_FILE_SELECTED : r;
}

// ---- Bitmaps ----

namespace {
std::mutex bitmapsMx;
// A function-local static, built on first use; every access below holds bitmapsMx.
std::map<int, QImage>& bitmaps() {
    static std::map<int, QImage> b;
    return b;
}
}  // namespace

namespace zrn::ui {
int StoreBitmap(const QImage& img) {
    std::lock_guard l(bitmapsMx);
    // Handles come from NewHandle, and the image stays in the map until DiscardBitmap erases it.
    int h = NewHandle();
    bitmaps()[h] = img;
    return h;
}
// An unknown handle gives a null image with *ok false; ok must not be null.
QImage BitmapImage(int handle, bool* ok) {
    std::lock_guard l(bitmapsMx);
    auto it = bitmaps().find(handle);
    *ok = it != bitmaps().end();
    return *ok ? it->second : QImage();
}
}  // namespace zrn::ui

int GetPanelDisplayBitmap(int panel, int scope, int left, int top, int width, int height, int* bitmap) {
    if (!bitmap) return UIEBadAttribute;
    QImage img;
    bool found = false;
    // The panel is looked up under ModelMutex, and the lock is released before the panel is
    // grabbed, all on the window thread.
    CallOnGuiThreadAndWait([&] {
        {
            Lock l(ModelMutex());
            found = FindPanel(panel) != nullptr;
        }
        if (found) img = GrabPanelImage(panel);
    });
    if (!found) return UIEInvalidPanel;
    if (img.isNull()) return UIEOutOfMemory;
    // Cropping happens only for a partial scope with a positive size; a width or height of 0 keeps
    // the whole panel.
    if (scope != VAL_ENTIRE_OBJECT && width > 0 && height > 0) img = img.copy(left, top, width, height);
    *bitmap = StoreBitmap(img);
    return 0;
}

int GetCtrlDisplayBitmap(int panel, int control, int includeLabel, int* bitmap) {
    if (!bitmap) return UIEBadAttribute;
    int top = 0, left = 0, h = 0, w = 0;
    // The rectangle comes back as top, left, height, width, and a negative status is passed on
    // unchanged.
    int st = GetCtrlBoundingRect(panel, control, &top, &left, &h, &w);
    if (st < 0) return st;
    return GetPanelDisplayBitmap(panel, 1, left, top, w, h, bitmap);
}

static int saveImage(int bitmap, const char* fileName, const char* format) {
    bool ok = false;
    QImage img = BitmapImage(bitmap, &ok);
    if (!ok) return UIEBadAttribute;
    // An unknown bitmap is reported before a missing file name.
    if (!fileName || !*fileName) return UIEFileNotFound;
    // Encoded whole first, then written through the one sound writer: a file that
    // cannot be written completely leaves the old one as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Failure to open the buffer or to encode the image reports the same error as a failed write.
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, format)) return UIEFileNotFound;
    return WriteFileAtomically(fileName, std::string(bytes.constData(), size_t(bytes.size()))) == 0 ? 0
                                                                                                   : UIEFileNotFound;
}

int SaveBitmapToBMPFile(int bitmap, const char* fileName) {
    return saveImage(bitmap, fileName, "BMP");
}
int SaveBitmapToPNGFile(int bitmap, const char* fileName) {
    return saveImage(bitmap, fileName, "PNG");
}

int ClipboardPutBitmap(int bitmap) {
    bool ok = false;
    QImage img = BitmapImage(bitmap, &ok);
    if (!ok) return UIEBadAttribute;
    // The clipboard is set on the window thread; img lives on the stack and is captured by
    // reference, which holds because the call waits.
    CallOnGuiThreadAndWait([&] { QGuiApplication::clipboard()->setImage(img); });
    return 0;
}

int DiscardBitmap(int bitmap) {
    std::lock_guard l(bitmapsMx);
    // erase returns how many entries it removed, so an unknown handle gives UIEBadAttribute.
    return bitmaps().erase(bitmap) ? 0 : UIEBadAttribute;
}

// ---- Scripted answers (test interface) ----

namespace uitest {
void EnableScriptedPopups(bool on) {
    // Not locked: switch it while no popup is being shown.
    scripted = on;
}
static void push(ScriptedAnswer a) {
    std::lock_guard l(answersMx);
    answers.push_back(std::move(a));
}
void AnswerNextPopup(int button) {
    // 0 becomes 2, so "no button" answers with the second button.
    push({ScriptedAnswer::Button, button == 0 ? 2 : button, {}, true});
}
void AnswerNextPopupWithKey(int qtKey) {
    push({ScriptedAnswer::Key, qtKey, {}, true});
}
void AnswerNextPrompt(const std::string& text, bool ok) {
    push({ScriptedAnswer::Text, 0, text, ok});
}
void AnswerNextFileSelect(const std::string& path, int status) {
    // The status goes in value and the path in text, where scriptedFile reads them.
    push({ScriptedAnswer::File, status, path, true});
}
// Counts the answers still queued.
int PendingAnswers() {
    std::lock_guard l(answersMx);
    return int(answers.size());
}
void ClearAnswers() {
    std::lock_guard l(answersMx);
    answers.clear();
}
std::vector<PopupRecord> PopupLog() {
    std::lock_guard l(answersMx);
    return popupLog;
}
void ClearPopupLog() {
    std::lock_guard l(answersMx);
    popupLog.clear();
}
void SetUnansweredPopupHandler(UnansweredHandler handler) {
    // A null handler restores the default of printing to standard error and aborting.
    unanswered = handler;
}
}  // namespace uitest
