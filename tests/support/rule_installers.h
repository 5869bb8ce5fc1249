// Programs that stand in for the USB access rule's installer in the first-run
// tests: shell scripts written into a test's own folder.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

namespace ruletest {

// Writes the destination it is given into <dir>/called and the rule file's
// contents into <dir>/rule, then ends with exitStatus. Returns its path.
inline std::string WriteRecordingInstaller(const std::string& dir, int exitStatus) {
    const std::string script = dir + "/install-rule";
    std::ofstream(script) << "#!/bin/sh\necho \"$2\" > \"" << dir << "/called\"\ncat \"$1\" > \"" << dir
                          << "/rule\"\nexit " << exitStatus << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Creates <dir>/called, then waits until <dir>/seen exists and succeeds: the test
// reads the wait box meanwhile. The wait is bounded only to end a test that fails
// (6000 rounds: a minute at least). Returns its path.
inline std::string WriteWaitingInstaller(const std::string& dir) {
    const std::string script = dir + "/slow-installer";
    std::ofstream(script) << "#!/bin/sh\ntouch \"" << dir << "/called\"\nn=0\nwhile [ ! -f \"" << dir
                          << "/seen\" ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n+1)); done\nexit 0\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

}  // namespace ruletest
