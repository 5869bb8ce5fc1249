// Application folders, file facts and copies, launching programs and documents.
#include "platform/sys/utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex nameMx;
// The largest file CopyFile copies.
constexpr size_t kCopyFileMaximum = size_t(64) << 20;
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
    // Only what a regular file holds is copied; a copy is a small file (help, manual).
    std::string bytes;
    if (ReadRegularFile(source, kCopyFileMaximum + 1, &bytes) != 0 || bytes.size() > kCopyFileMaximum) return -1;
    return WriteFileAtomically(target, bytes) == 0 ? 0 : -2;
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

namespace {

// A name beside the target that no file holds yet: "<target>.XXXXXX".
int OpenTemporaryBeside(const std::string& path, std::string* temporary) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 draw{std::random_device{}() ^ uint64_t(::getpid())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + ".";
        for (int i = 0; i < 6; ++i) name += kLetters[draw() % (sizeof kLetters - 1)];
        // 0666 less the umask, as a new file of the program would be.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temporary = name;
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) return -1;
    }
    return -1;
}

std::atomic<ssize_t (*)(int, const void*, size_t)> writeCall{nullptr};
std::atomic<int (*)(int)> syncCall{nullptr};

ssize_t WriteCall(int fd, const void* bytes, size_t count) {
    const auto call = writeCall.load();
    return call ? call(fd, bytes, count) : ::write(fd, bytes, count);
}

int SyncCall(int fd) {
    const auto call = syncCall.load();
    return call ? call(fd) : ::fsync(fd);
}

bool WriteAll(int fd, const char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = WriteCall(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

void SetFileWriterCalls(const FileWriterCalls& calls) {
    writeCall.store(calls.write);
    syncCall.store(calls.sync);
}

namespace {

enum class Placing { Replace, OnlyWhereNoFileIs };

// 0 written, 1 left alone (Placing::OnlyWhereNoFileIs found a file there), -1 failed.
int PutInPlace(const std::string& path, const std::string& data, Placing placing) {
    if (path.empty()) return -1;
    // A link is followed, as its target is what the user means by the file.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old{};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && placing == Placing::OnlyWhereNoFileIs) return 1;
    if (existed && !S_ISREG(old.st_mode)) return -1;  // a folder, a device: nothing is put in its place
    // A file its owner made read-only is never replaced, though its folder would let
    // a new file take its name.
    if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return -1;
    std::string temporary;
    const int fd = OpenTemporaryBeside(target, &temporary);
    if (fd < 0) return -1;
    // Every step is checked: a write the file system could not keep (a full disk
    // reports it at the write, the flush or the sync) leaves the old file as it was.
    bool ok = WriteAll(fd, data.data(), data.size());
    if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && SyncCall(fd) == 0;
    struct stat written{};
    ok = ok && ::fstat(fd, &written) == 0 && written.st_size == off_t(data.size());
    ok = (::close(fd) == 0) && ok;
    int result = ok ? 0 : -1;
    if (ok && placing == Placing::Replace) {
        if (::rename(temporary.c_str(), target.c_str()) != 0) result = -1;
    } else if (ok) {
        // Only where no file is: a file that came meanwhile is left as it is.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) {
                result = 1;
            } else if (errno == EINVAL || errno == ENOSYS) {
                // A file system without that rename: a hard link is made only where no file is, too.
                result = ::link(temporary.c_str(), target.c_str()) == 0 ? 0 : errno == EEXIST ? 1 : -1;
            } else {
                result = -1;
            }
            ::unlink(temporary.c_str());
        }
    }
    if (result != 0) {
        ::unlink(temporary.c_str());
        return result;
    }
    // The rename itself is made to last; a folder that cannot be synced does not undo it.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& data) {
    return PutInPlace(path, data, Placing::Replace);
}

int WriteFileIfAbsent(const std::string& path, const std::string& data) {
    return PutInPlace(path, data, Placing::OnlyWhereNoFileIs);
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
    // Anything but a regular file is refused before it is opened: a named pipe or a
    // device is never held open by a reader that has no use for it.
    struct stat named{};
    if (::stat(path, &named) != 0 || !S_ISREG(named.st_mode)) return -1;
    // O_NONBLOCK: a named pipe put in the file's place since would otherwise wait for a writer.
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
