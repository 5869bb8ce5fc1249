// Runs one test of this program again inside a network namespace of its own
// (user and network namespaces, `unshare -rn`), where only loopback exists.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// True inside the child run.
inline bool InNetNamespaceChild() {
    const char* v = std::getenv("ZRN_NETNS_CHILD");
    return v && std::string(v) == "1";
}

// Whether this machine lets the tests make namespaces.
inline bool NetNamespacesAvailable() {
    return std::system("unshare -rn true >/dev/null 2>&1") == 0;
}

// Runs the test named "Suite.Name" in a fresh namespace, loopback up when loUp.
// Returns true when it passed.
inline bool RunTestInNetNamespace(const std::string& testName, bool loUp = true) {
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return false;
    std::string setup = loUp ? "ip link set lo up && " : "";
    std::string cmd = "ZRN_NETNS_CHILD=1 unshare -rn sh -c '" + setup + "exec \"$0\" --gtest_filter=\"$1\"' '" + self +
                      "' '" + testName + "'";
    return std::system(cmd.c_str()) == 0;
}
