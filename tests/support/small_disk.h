// A real full file system for the tests of the writers: a small tmpfs mounted in a
// mount namespace of a child process of its own, so that nothing outside the child
// sees it. The child runs the body and hands back what it found as text; the
// parent makes the assertions.
#pragma once
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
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

// Mounts a tmpfs of `bytes` on `folder` (which must exist) in a new mount namespace
// of a child process and runs `body` there. Skipped, with the reason, where the
// namespace or the mount is not permitted.
inline SmallDiskRun RunOnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& body) {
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
        auto say = [&](const std::string& text) {
            size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(pipeFd[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            say(std::string("SKIP unshare(CLONE_NEWNS): ") + std::strerror(errno));
            ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            say(std::string("SKIP private mounts: ") + std::strerror(errno));
            ::_exit(77);
        }
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            say(std::string("SKIP mount -t tmpfs: ") + std::strerror(errno));
            ::_exit(77);
        }
        say(body());
        ::_exit(0);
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
        run.reason = text.rfind("SKIP ", 0) == 0 ? text.substr(5) : text;
        return run;
    }
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.output = text;
    return run;
}

}  // namespace zrn::test
