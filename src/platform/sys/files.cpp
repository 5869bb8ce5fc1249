// Application folders, file facts and copies, launching programs and documents.
#include "platform/sys/utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex nameMx;
std::string programName = "Calvendor_VX";
}  // namespace

void SetProgramName(const std::string& name) {
    std::lock_guard l(nameMx);
    if (!name.empty()) programName = name;
}

std::string ProgramName() {
    std::lock_guard l(nameMx);
    return programName;
}

std::string ProgramDataFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    QString dir = QDir(base).absoluteFilePath(QString::fromStdString(ProgramName()));
    QDir().mkpath(dir);
    return dir.toStdString();
}

std::string AppDataFolder() {
    return ProgramDataFolder();
}

std::string ExecutableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return QFileInfo("/proc/self/exe").canonicalFilePath().section('/', 0, -2).toStdString();
}

int FileExists(const char* path, long long* size) {
    if (!path) return 0;
    QFileInfo fi(QString::fromUtf8(path));
    if (!fi.exists()) {
        if (size) *size = -1;
        return 0;
    }
    if (size) *size = fi.size();
    return 1;
}

int GetFileSize(const char* path, long long* size) {
    if (!FileExists(path, size)) return -1;
    return 0;
}

int GetFileDate(const char* path, int* month, int* day, int* year) {
    if (!path) return -1;
    QFileInfo fi(QString::fromUtf8(path));
    if (!fi.exists()) return -1;
    QDate d = fi.lastModified().date();
    if (month) *month = d.month();
    if (day) *day = d.day();
    if (year) *year = d.year();
    return 0;
}

int GetFileTime(const char* path, int* hours, int* minutes, int* seconds) {
    if (!path) return -1;
    QFileInfo fi(QString::fromUtf8(path));
    if (!fi.exists()) return -1;
    QTime t = fi.lastModified().time();
    if (hours) *hours = t.hour();
    if (minutes) *minutes = t.minute();
    if (seconds) *seconds = t.second();
    return 0;
}

int CopyFile(const char* source, const char* target) {
    if (!source || !target) return -1;
    QFile in(QString::fromUtf8(source));
    if (!in.open(QIODevice::ReadOnly)) return -1;
    QSaveFile out(QString::fromUtf8(target));
    if (!out.open(QIODevice::WriteOnly)) return -2;
    char buf[65536];
    for (;;) {
        qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            out.cancelWriting();
            return -1;
        }
        if (n == 0) break;
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return -2;
        }
    }
    return out.commit() ? 0 : -2;
}

int DeleteFile(const char* path) {
    if (!path) return -1;
    QFileInfo fi(QString::fromUtf8(path));
    if (!fi.exists() || fi.isDir()) return -1;
    return QFile::remove(fi.filePath()) ? 0 : -2;
}

int RenameFile(const char* existing, const char* newName) {
    if (!existing || !newName) return -1;
    if (!QFileInfo::exists(QString::fromUtf8(existing))) return -1;
    return std::rename(existing, newName) == 0 ? 0 : -2;
}

int MakeDir(const char* path) {
    if (!path || !*path) return -1;
    return QDir().mkpath(QString::fromUtf8(path)) ? 0 : -1;
}

int WriteFileAtomically(const std::string& path, const std::string& data) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return -1;
    if (f.write(data.data(), qint64(data.size())) != qint64(data.size())) {
        f.cancelWriting();
        return -1;
    }
    return f.commit() ? 0 : -1;
}

int LaunchExecutable(const char* commandLine) {
    if (!commandLine || !*commandLine) return -1;
    QStringList parts = QProcess::splitCommand(QString::fromUtf8(commandLine));
    if (parts.isEmpty()) return -1;
    QString program = parts.takeFirst();
    program.replace('\\', '/');
    if (program.endsWith(".exe", Qt::CaseInsensitive) && !QFileInfo::exists(program)) program.chop(4);
    return QProcess::startDetached(program, parts) ? 0 : -1;
}

int ReadRegularFile(const char* path, size_t max, std::string* bytes) {
    if (!path || !bytes) return -1;
    bytes->clear();
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const size_t expected = st.st_size > 0 ? std::min<size_t>(size_t(st.st_size), max) : 0;
    bytes->resize(expected);
    size_t have = 0;
    // The file may grow or shrink while it is read: what it holds up to `max` is taken.
    for (;;) {
        if (have == bytes->size()) {
            if (have >= max) break;
            bytes->resize(std::min(max, have + 65536));
        }
        const ssize_t n = ::read(fd, bytes->data() + have, bytes->size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            bytes->clear();
            return -1;
        }
        if (n == 0) break;
        have += size_t(n);
    }
    ::close(fd);
    bytes->resize(have);
    return 0;
}
