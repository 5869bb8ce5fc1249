/*
 * Runs a program directly through posix_spawnp and waits for it, and stages bytes in a temporary
 * file for an installer program to place. InstallFileThrough writes the file, passes it and the
 * destination to RunProgramAndWait, and removes it afterwards whether the installer succeeded or
 * not.
 */
#include "platform/sys/installer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
    std::string prog = program;
    // The arguments are copied because argv needs non-const char pointers that stay valid until
    // the spawn.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    argv.push_back(prog.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InstallFileThrough(const std::string& installer, const std::string& contents, const std::string& destination) {
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    std::string pattern = dir + "/zrn-install-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp turns the XXXXXX into a unique name and creates that file exclusively.
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    const std::string file(name.data());
    size_t done = 0;
    bool ok = true;
    while (ok && done < contents.size()) {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The file is closed even after a failed write.
    ok = close(fd) == 0 && ok;
    if (ok) ok = RunProgramAndWait(installer, {file, destination}) == 0;
    std::filesystem::remove(file, ec);
    return ok;
}
