// Workbooks through libxlsxwriter, and LibreOffice for the ".xls" format and the
// user's spreadsheet application.
#include "platform/sheet/workbook.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"

extern char** environ;

namespace zrn::sheet {

bool ParseCellName(const std::string& name, int* row, int* column) {
    size_t i = 0;
    long col = 0;
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z' && i < 3) {
        col = col * 26 + (name[i] - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == name.size() || col > 16384) return false;
    long r = 0;
    for (size_t j = i; j < name.size(); ++j) {
        if (name[j] < '0' || name[j] > '9') return false;
        if (j == i && name[j] == '0') return false;
        r = r * 10 + (name[j] - '0');
        if (r > 1048576) return false;
    }
    if (row) *row = static_cast<int>(r - 1);
    if (column) *column = static_cast<int>(col - 1);
    return true;
}

namespace {

bool ColumnLetters(const QString& letters, int* column) {
    int row = 0;
    return ParseCellName(letters.toStdString() + "1", &row, column);
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool ReadSheetTemplate(const std::string& path, SheetTemplate* out, std::string* error) {
    // Read as every installed file is: a regular file only, a named pipe or a device in
    // its place refused without waiting on it. A template is a small text: anything
    // larger is not one.
    constexpr size_t kLargestTemplate = size_t(1) << 20;
    std::string text;
    if (ReadRegularFile(path.c_str(), kLargestTemplate + 1, &text) != 0)
        return Fail(error, "cannot read " + path + " (no regular file)");
    if (text.size() > kLargestTemplate) return Fail(error, path + " is too large");
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &perr);
    if (!doc.isObject()) return Fail(error, path + ": " + perr.errorString().toStdString());
    const QJsonObject o = doc.object();
    SheetTemplate t;
    t.sheetName = o.value("sheet").toString().toStdString();
    // Sheet names: at most 31 characters, none of []:*?/\ .
    if (t.sheetName.size() > 31 || t.sheetName.find_first_of("[]:*?/\\") != std::string::npos)
        return Fail(error, path + ": bad sheet name");
    for (const QJsonValue& v : o.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        TemplateColumns cols;
        if (!ColumnLetters(c.value("first").toString(), &cols.first) ||
            !ColumnLetters(c.value("last").toString(c.value("first").toString()), &cols.last) || cols.last < cols.first)
            return Fail(error, path + ": bad column range");
        cols.width = c.value("width").toDouble(0);
        if (!(cols.width >= 0 && cols.width <= 255)) return Fail(error, path + ": bad column width");
        cols.numberFormat = c.value("numberFormat").toString().toStdString();
        t.columns.push_back(cols);
    }
    for (const QJsonValue& v : o.value("cells").toArray()) {
        const QJsonObject c = v.toObject();
        TemplateCell cell;
        if (!ParseCellName(c.value("cell").toString().toStdString(), &cell.row, &cell.column))
            return Fail(error, path + ": bad cell name " + c.value("cell").toString().toStdString());
        if (c.contains("number")) {
            cell.isNumber = true;
            cell.number = c.value("number").toDouble();
        } else {
            cell.text = c.value("text").toString().toStdString();
        }
        cell.bold = c.value("bold").toBool(false);
        t.cells.push_back(cell);
    }
    if (out) *out = std::move(t);
    return true;
}

// ---- Writer ---------------------------------------------------------------------

struct SheetWriter::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
};

SheetWriter::SheetWriter() : impl_(std::make_unique<Impl>()) {}

SheetWriter::~SheetWriter() {
    if (impl_->book) {
        // Abandoned: the file is written and left to its owner to remove.
        workbook_close(impl_->book);
    }
}

bool SheetWriter::Open(const std::string& xlsxPath, const SheetTemplate& t, std::string* error) {
    if (impl_->book) return Fail(error, "a workbook is already open");
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    impl_->book = workbook_new_opt(xlsxPath.c_str(), &options);
    if (!impl_->book) return Fail(error, "cannot create " + xlsxPath);
    impl_->sheet = workbook_add_worksheet(impl_->book, t.sheetName.empty() ? nullptr : t.sheetName.c_str());
    if (!impl_->sheet) return Fail(error, "cannot add the worksheet");
    for (const TemplateColumns& c : t.columns) {
        lxw_format* f = nullptr;
        if (!c.numberFormat.empty()) {
            f = workbook_add_format(impl_->book);
            format_set_num_format(f, c.numberFormat.c_str());
        }
        worksheet_set_column(impl_->sheet, static_cast<lxw_col_t>(c.first), static_cast<lxw_col_t>(c.last),
                             c.width > 0 ? c.width : LXW_DEF_COL_WIDTH, f);
    }
    lxw_format* bold = nullptr;
    for (const TemplateCell& c : t.cells) {
        lxw_format* f = nullptr;
        if (c.bold) {
            if (!bold) {
                bold = workbook_add_format(impl_->book);
                format_set_bold(bold);
            }
            f = bold;
        }
        if (c.isNumber)
            worksheet_write_number(impl_->sheet, static_cast<lxw_row_t>(c.row), static_cast<lxw_col_t>(c.column),
                                   c.number, f);
        else
            worksheet_write_string(impl_->sheet, static_cast<lxw_row_t>(c.row), static_cast<lxw_col_t>(c.column),
                                   c.text.c_str(), f);
    }
    return true;
}

void SheetWriter::Text(int row, int column, const std::string& text) {
    if (!impl_->sheet || row < 0 || column < 0) return;
    worksheet_write_string(impl_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.c_str(),
                           nullptr);
}

void SheetWriter::Number(int row, int column, double value) {
    if (!impl_->sheet || row < 0 || column < 0) return;
    // A column format (the template's) still applies to a cell written without one.
    worksheet_write_number(impl_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr);
}

bool SheetWriter::Close(std::string* error) {
    if (!impl_->book) return Fail(error, "no workbook is open");
    const lxw_error e = workbook_close(impl_->book);
    impl_->book = nullptr;
    impl_->sheet = nullptr;
    if (e != LXW_NO_ERROR) return Fail(error, lxw_strerror(e));
    return true;
}

// ---- LibreOffice ----------------------------------------------------------------

std::string SpreadsheetProgram() {
    if (const char* env = std::getenv("ZRN_SOFFICE"); env && *env) {
        const QFileInfo fi(QString::fromUtf8(env));
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath().toStdString() : std::string();
    }
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found.toStdString();
    }
    return {};
}

namespace {

// The largest workbook put in place: a whole record of 50000 rows in five columns
// stays far below it.
constexpr size_t kLargestWorkbook = size_t(256) << 20;

// A working folder in the system's temporary folder, named for the program.
QString WorkFolderTemplate(const char* what) {
    return QDir::tempPath() + "/" + QString::fromStdString(ProgramName()) + "-" + what + "-XXXXXX";
}

// The conversion's own LibreOffice profile, kept between runs (the first use builds it).
QString ConversionProfile() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString dir = base + "/" + QString::fromStdString(ProgramName()) + "/soffice-profile";
    QDir().mkpath(dir);
    return dir;
}

// ---- The converter's process ------------------------------------------------------
// The converter runs under a keeper of ours that leads a process group of its own, in which
// the converter and whatever it starts run. The keeper dies with this program (its parent-
// death signal) and ends the whole group as it goes; when the conversion is ended here, the
// group is ended from here. So no converter the program started outlives it, however the
// program ends.

// Both ends of the keeper: it lives in the child after fork(), so it calls only what is safe
// there (no allocation, no lock).
[[noreturn]] void RunKeeper(pid_t parent, char* const argv[], int output, int input) {
    setpgid(0, 0);
    sigset_t waited;
    sigemptyset(&waited);
    for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT}) sigaddset(&waited, sig);
    sigprocmask(SIG_SETMASK, &waited, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the program went before the death signal was set
    const pid_t converter = fork();
    if (converter == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        signal(SIGPIPE, SIG_DFL);  // the program ignores it; the converter gets the default
        dup2(input, 0);
        dup2(output, 1);
        dup2(output, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    close(output);
    if (converter < 0) _exit(127);
    for (;;) {
        siginfo_t info;
        const int sig = sigwaitinfo(&waited, &info);
        if (sig == SIGCHLD) {
            int status = 0;
            if (waitpid(converter, &status, WNOHANG) == converter)
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        } else if (sig > 0) {
            kill(0, SIGKILL);  // the group, the keeper with it
            _exit(127);
        }
    }
}

class ConverterProcess {
public:
    ConverterProcess() = default;
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;
    // A converter still running is ended with its group.
    ~ConverterProcess() {
        End();
        if (output_ >= 0) close(output_);
    }

    bool Start(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const pid_t parent = getpid();
        const pid_t keeper = input >= 0 ? fork() : -1;
        if (keeper == 0) RunKeeper(parent, argv.data(), pipeFds[1], input);
        close(pipeFds[1]);
        if (input >= 0) close(input);
        if (keeper < 0) {
            close(pipeFds[0]);
            return false;
        }
        setpgid(keeper, keeper);  // as the keeper does: whichever runs first
        keeper_ = keeper;
        output_ = pipeFds[0];
        fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    enum class Outcome { Done, TooLong, Ended };
    // Waits up to `limitMs` for the converter, `waiting` called between short steps; the end
    // of the task ends it within one step.
    Outcome Wait(int limitMs, const std::function<void()>& waiting) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            pollfd p[2] = {{output_, POLLIN, 0}, {end_of_task::WaitFd(), POLLIN, 0}};
            if (outputClosed_) p[0].fd = -1;
            poll(p, 2, kStepMs);
            Drain();
            if (end_of_task::Stops()) {
                End();
                return Outcome::Ended;
            }
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(keeper_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == keeper_) {
                // What the converter left behind in its group goes with the keeper.
                kill(-keeper_, SIGKILL);
                int status = 0;
                waitpid(keeper_, &status, 0);
                keeper_ = -1;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                Drain();
                return Outcome::Done;
            }
            if (waited.elapsed() > limitMs) {
                End();
                return Outcome::TooLong;
            }
            if (waiting) waiting();
        }
    }

    int ExitCode() const { return exitCode_; }
    const std::string& Output() const { return text_; }

private:
    static constexpr int kStepMs = 50;
    static constexpr size_t kOutputKept = 64 * 1024;

    void Drain() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n > 0) {
                if (text_.size() < kOutputKept) text_.append(buffer, std::min(size_t(n), kOutputKept - text_.size()));
                continue;
            }
            if (n == 0) outputClosed_ = true;
            if (n < 0 && errno == EINTR) continue;
            return;
        }
    }
    // The keeper and its whole group ended, the keeper reaped.
    void End() {
        if (keeper_ <= 0) return;
        kill(-keeper_, SIGKILL);
        kill(keeper_, SIGKILL);
        while (waitpid(keeper_, nullptr, 0) < 0 && errno == EINTR) {}
        keeper_ = -1;
    }

    pid_t keeper_ = -1;
    int output_ = -1;
    bool outputClosed_ = false;
    int exitCode_ = -1;
    std::string text_;
};

}  // namespace

bool ConvertToXls(const std::string& xlsxPath, const std::string& xlsPath, std::string* error,
                  const std::function<void()>& waiting) {
    const std::string program = SpreadsheetProgram();
    if (program.empty()) return Fail(error, "LibreOffice (soffice) is not installed");
    // LibreOffice works in a folder of its own; its result is put in place by the
    // programs' one writer.
    QTemporaryDir work(WorkFolderTemplate("xls"));
    if (!work.isValid()) return Fail(error, "cannot make a working folder in " + QDir::tempPath().toStdString());
    const QString input = work.filePath("export.xlsx");
    if (!QFile::copy(QString::fromStdString(xlsxPath), input)) return Fail(error, "cannot copy the workbook");
    // One conversion at a time on the profile, whichever program runs it: two
    // LibreOffice processes on one profile hand their work to each other. The
    // wait goes in short slices, so that the caller's windows keep painting, and ends
    // with the end of the task.
    QLockFile lock(ConversionProfile() + ".lock");
    lock.setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(50)) {
        if (end_of_task::Stops()) return Fail(error, kConversionEnded);
        if (waited.elapsed() > 180000) return Fail(error, "the conversion's LibreOffice profile stays busy");
        if (waiting) waiting();
    }
    ConverterProcess p;
    const std::string profile = QUrl::fromLocalFile(ConversionProfile()).toString().toStdString();
    if (!p.Start({program, "-env:UserInstallation=" + profile, "--headless", "--norestore", "--nolockcheck",
                  "--convert-to", "xls:MS Excel 97", "--outdir", work.path().toStdString(),
                  input.toStdString()}))
        return Fail(error, "LibreOffice does not start");
    // Two minutes at most, the windows painting meanwhile.
    switch (p.Wait(120000, waiting)) {
    case ConverterProcess::Outcome::Ended: return Fail(error, kConversionEnded);
    case ConverterProcess::Outcome::TooLong: return Fail(error, "LibreOffice took too long");
    case ConverterProcess::Outcome::Done: break;
    }
    const QString produced = work.filePath("export.xls");
    if (p.ExitCode() != 0 || QFileInfo(produced).size() <= 0)
        return Fail(error, "LibreOffice could not convert: " + QString::fromStdString(p.Output()).trimmed().toStdString());
    std::string bytes;
    if (ReadRegularFile(produced.toLocal8Bit().constData(), kLargestWorkbook + 1, &bytes) != 0 ||
        bytes.size() > kLargestWorkbook)
        return Fail(error, "cannot read the converted workbook");
    if (WriteFileAtomically(xlsPath, bytes) != 0) return Fail(error, "cannot write " + xlsPath);
    return true;
}

bool MakeWorkbookIfAbsent(const std::string& path, const SheetTemplate& sheet, std::string* error) {
    if (QFileInfo::exists(QString::fromStdString(path))) return true;
    // Made in a working folder, then put in place by the programs' one writer only
    // where no file is: a file that came meanwhile is left as it is.
    QTemporaryDir work(WorkFolderTemplate("xlsx"));
    if (!work.isValid()) return Fail(error, "cannot make a working folder in " + QDir::tempPath().toStdString());
    const std::string made = work.filePath("new.xlsx").toStdString();
    SheetWriter w;
    if (!w.Open(made, sheet, error) || !w.Close(error)) return false;
    std::string bytes;
    if (ReadRegularFile(made.c_str(), kLargestWorkbook + 1, &bytes) != 0 || bytes.size() > kLargestWorkbook)
        return Fail(error, "cannot read the new workbook");
    if (WriteFileIfAbsent(path, bytes) < 0) return Fail(error, "cannot write " + path);
    return true;
}

// ---- The user's spreadsheet application -----------------------------------------

struct SpreadsheetApplication::Impl {
    pid_t pid = 0;
};

SpreadsheetApplication::SpreadsheetApplication() : impl_(std::make_unique<Impl>()) {}

// Leaves a running application as it is: it is the user's from now on.
SpreadsheetApplication::~SpreadsheetApplication() = default;

bool SpreadsheetApplication::Launch(const std::string& file, std::string* error) {
    if (Running()) return true;
    std::vector<std::string> args;
    if (const char* env = std::getenv("ZRN_SPREADSHEET_APP"); env && *env) {
        args = {env, file};
    } else {
        const std::string soffice = SpreadsheetProgram();
        if (soffice.empty()) return Fail(error, "LibreOffice (soffice) is not installed");
        args = {soffice, "--calc", "--norestore", file};
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own: the application is the user's, and a signal
    // meant for this program (Ctrl+C in its terminal) does not reach it.
    // SIGPIPE, which the program ignores, is the default again in the application.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return Fail(error, std::string("cannot start ") + args[0]);
    impl_->pid = pid;
    return true;
}

bool SpreadsheetApplication::Running() const {
    if (impl_->pid <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(impl_->pid, &status, WNOHANG);
    if (r == 0) return true;
    impl_->pid = 0;
    return false;
}

}  // namespace zrn::sheet
