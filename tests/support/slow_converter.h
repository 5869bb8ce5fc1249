// A stand-in for LibreOffice that takes long: it notes its process and the one it starts,
// works for 30 s and then notes that it finished (without converting anything).
#pragma once
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/types.h>

namespace testsupport {

using namespace std::chrono_literals;

struct SlowConverter {
    QTemporaryDir dir;
    std::string script, shellPid, childPid, finished, xlsx, target;
    SlowConverter() {
        script = dir.filePath("soffice").toStdString();
        shellPid = dir.filePath("shell.pid").toStdString();
        childPid = dir.filePath("child.pid").toStdString();
        finished = dir.filePath("finished").toStdString();
        xlsx = dir.filePath("in.xlsx").toStdString();
        target = dir.filePath("out.xls").toStdString();
        std::ofstream(script) << "#!/bin/sh\necho $$ > '" << shellPid << "'\nsleep 30 &\necho $! > '" << childPid
                              << "'\nwait\necho done > '" << finished << "'\n";
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        std::ofstream(xlsx) << "a workbook";
    }
    static pid_t Pid(const std::string& file) {
        std::ifstream in(file);
        long pid = 0;
        in >> pid;
        return static_cast<pid_t>(pid);
    }
    // Both processes have started (bounded: a converter that never starts fails the test).
    bool Started() const {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!(Pid(shellPid) > 0 && Pid(childPid) > 0) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return Pid(shellPid) > 0 && Pid(childPid) > 0;
    }
    // A process that has ended (reaped or not) is gone.
    static bool Gone(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    }
    // Both processes gone; the bound only keeps a failing test from waiting for the 30 s.
    bool BothGone() const {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!(Gone(Pid(shellPid)) && Gone(Pid(childPid))) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return Gone(Pid(shellPid)) && Gone(Pid(childPid));
    }
    bool Finished() const { return QFile::exists(QString::fromStdString(finished)); }
};

}  // namespace testsupport
