// The zrn-sim program: listens where it says, answers, and stops on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/sim/sim_client.h"

namespace {

// Runs zrn-sim as a child process and collects its stdout and stderr in `text`; `pid` and `out` go
// to -1 once the child is reaped and the pipe closed.
struct Program {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr together
    std::string text;

    bool start(const std::vector<std::string>& args) {
        int p[2];
        // O_CLOEXEC closes both pipe ends in the exec'd program, while the dup2 copies on 1 and 2
        // keep it writing into the pipe.
        if (pipe2(p, O_CLOEXEC) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            dup2(p[1], 2);
            std::vector<char*> argv;
            std::string exe = std::string(ZRN_BINARY_DIR) + "/zrn-sim";
            argv.push_back(exe.data());
            // The copy gives execv writable char pointers without touching the caller's strings.
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only when execv fails, so the test sees exit status 127 rather than a second
            // copy of the test running.
            _exit(127);
        }
        // With the parent's write end closed, read returns 0 once the child and everything that
        // inherited the pipe are gone.
        close(p[1]);
        out = p[0];
        return pid > 0;
    }
    // Reads output until `pattern` matches or the time runs out.
    bool waitFor(const std::regex& pattern, std::smatch* m, int timeoutMs = testsupport::kMustComeMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The search always covers all of `text`, so a line read during an earlier wait still
        // matches.
        while (!std::regex_search(text, *m, pattern)) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) return false;
            pollfd pf{out, POLLIN, 0};
            if (poll(&pf, 1, left) <= 0) return false;
            char buf[4096];
            ssize_t n = read(out, buf, sizeof buf);
            // End of file or a read error: whatever arrived is matched one last time.
            if (n <= 0) return std::regex_search(text, *m, pattern);
            text.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    int stop(int sig) {
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        char buf[4096];
        ssize_t n;
        while ((n = read(out, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        close(out);
        out = -1;
        pid = -1;
        // A child ended by a signal yields -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Program() {
        // Reaps a child that a test left running.
        if (pid > 0) stop(SIGKILL);
        if (out >= 0) close(out);
    }
};

}  // namespace

TEST(ZrnSimProgram, ServesTwoInstrumentsAndStopsOnSigterm) {
    Program sim;
    ASSERT_TRUE(sim.start({"--command-port", "0", "--trace-port", "0", "--instrument",
                           "address=127.0.0.2,model=ZRN30,serial=ZR30002", "--instrument",
                           "address=127.0.0.3,model=ZRN40WL,serial=ZR40003"}));
    std::smatch m;
    const std::regex second(R"(ZRN40WL ZR40003 at 127\.0\.0\.3: commands tcp (\d+))");
    ASSERT_TRUE(sim.waitFor(second, &m)) << sim.text;
    const int port3 = std::stoi(m[1]);
    std::smatch m2;
    // The ZRN30 line may have come before the ZRN40WL line; it is still in `text`.
    ASSERT_TRUE(sim.waitFor(std::regex(R"(ZRN30 ZR30002 at 127\.0\.0\.2: commands tcp (\d+))"), &m2));
    const int port2 = std::stoi(m2[1]);

    RawClient a, b;
    ASSERT_TRUE(a.connectTcp("127.0.0.2", port2));
    ASSERT_TRUE(b.connectTcp("127.0.0.3", port3));
    // The unknown command gets no reply on the socket; only its report in the program's output is
    // checked, after stop.
    ASSERT_TRUE(a.send("\r*IDN?\rNOT:A:COMMAND\r"));
    ASSERT_TRUE(b.send(":ZC:CAL:HARD?\r"));
    EXPECT_EQ(a.readReply(), "ZRN30, v2.31/2311/HW1, ZR30002\n\r");
    EXPECT_EQ(b.readReply(), "32\n\r");
    EXPECT_EQ(sim.stop(SIGTERM), 0);
    EXPECT_NE(sim.text.find("ZR30002: unknown command \"NOT:A:COMMAND\""), std::string::npos) << sim.text;
}

TEST(ZrnSimProgram, RejectsUnknownOptions) {
    Program sim;
    ASSERT_TRUE(sim.start({"--no-such-option", "1"}));
    std::smatch m;
    EXPECT_TRUE(sim.waitFor(std::regex("unknown option --no-such-option"), &m)) << sim.text;
    int status = 0;
    waitpid(sim.pid, &status, 0);
    // Already reaped, so the destructor only closes the pipe.
    sim.pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
