// Child processes for the tests of the writers: a real full file system (a small
// tmpfs mounted in a mount namespace of the child's own, so that nothing outside the
// child sees it) and a user to whom file modes apply. The child runs the body and
// hands back what it found as text; the parent makes the assertions.
#pragma once
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zrn::test {

struct SmallDiskRun {
    bool skipped = false;
    std::string reason;  // why the file system could not be made (skipped)
    std::string output;  // what the body returned
    bool exited = false; // the child ended normally after its body
};

// Fills the file system holding `folder` to its last page, through a file "filler".
// True when a write was refused for want of space.
inline bool FillFileSystem(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char block[4096];
    std::memset(block, 'f', sizeof block);
    bool full = false;
    for (size_t chunk : {sizeof block, size_t(512), size_t(1)}) {
        for (;;) {
            const ssize_t n = ::write(fd, block, chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == ENOSPC) {
                full = true;
                break;
            }
            if (n <= 0) break;
        }
    }
    ::close(fd);
    return full;
}

// Runs `body` in a child process of its own and hands back the text it returned. A
// body that cannot do its work there returns Skip(reason): the run is then skipped.
inline std::string Skip(const std::string& reason) {
    return "\x01SKIP " + reason;
}

inline SmallDiskRun RunInChild(const std::function<std::string()>& body) {
    SmallDiskRun run;
    int pipeFd[2];
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
        run.skipped = true;
        run.reason = "no pipe";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFd[0]);
        const std::string text = body();
        const bool skipped = text.rfind("\x01SKIP ", 0) == 0;
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(pipeFd[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(skipped ? 77 : 0);
    }
    ::close(pipeFd[1]);
    if (child < 0) {
        ::close(pipeFd[0]);
        run.skipped = true;
        run.reason = "fork failed";
        return run;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFd[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    ::close(pipeFd[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        run.skipped = true;
        run.reason = text.rfind("\x01SKIP ", 0) == 0 ? text.substr(6) : text;
        return run;
    }
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.output = text;
    return run;
}

// Mounts a tmpfs of `bytes` on `folder` (which must exist) in a new mount namespace
// of a child process and runs `body` there. Skipped, with the reason, where the
// namespace or the mount is not permitted.
inline SmallDiskRun RunOnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& body) {
    return RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return Skip(std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Skip(std::string("private mounts: ") + std::strerror(errno));
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return Skip(std::string("mount -t tmpfs: ") + std::strerror(errno));
        return body();
    });
}

// Runs `body` in a child process as a user to whom file modes apply: as it is when
// the test runs unprivileged, else as the unprivileged user 65534, to whom `folder`
// is given first (root writes any file whatever its mode). Skipped, with the reason,
// where the child cannot become that user or cannot write in `folder` as that user.
inline SmallDiskRun RunAsUnprivilegedUser(const std::string& folder, const std::function<std::string()>& body) {
    return RunInChild([&]() -> std::string {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::chown(folder.c_str(), kNobody, kNobody) != 0)
                return Skip(std::string("chown to user 65534: ") + std::strerror(errno));
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                return Skip(std::string("cannot become user 65534: ") + std::strerror(errno));
            if (::geteuid() == 0) return Skip("still root after setuid");
        }
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return Skip("the unprivileged user cannot write in " + folder + ": " + std::strerror(errno));
        return body();
    });
}

}  // namespace zrn::test
