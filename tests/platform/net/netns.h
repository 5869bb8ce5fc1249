// Runs one test of this program again inside a network namespace of its own
// (user and network namespaces, `unshare -rn`), where only loopback exists.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

enum class NetnsOutcome { Passed, Failed, Skipped, NotRun };

struct NetnsResult {
    NetnsOutcome outcome = NetnsOutcome::NotRun;
    std::string detail;  // why, for the test's message
};

// Runs the test named "Suite.Name" in a fresh namespace, loopback up when loUp,
// and reads the child's own report: a child that did not run that very test
// (a misspelled name, a filter that matched nothing) is NotRun, never a pass.
inline NetnsResult RunTestInNetNamespace(const std::string& testName, bool loUp = true) {
    NetnsResult r;
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        r.detail = "cannot find this program";
        return r;
    }
    const std::string report = std::filesystem::temp_directory_path().string() + "/zrn-netns-" +
                               std::to_string(getpid()) + "-" + std::to_string(std::rand()) + ".json";
    const std::string setup = loUp ? "ip link set lo up && " : "";
    const std::string cmd = "ZRN_NETNS_CHILD=1 unshare -rn sh -c '" + setup +
                            "exec \"$0\" --gtest_filter=\"$1\" --gtest_output=json:\"$2\"' '" + self + "' '" +
                            testName + "' '" + report + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    QFile file(QString::fromStdString(report));
    if (!file.open(QIODevice::ReadOnly)) {
        r.detail = "the child wrote no report (exit status " + std::to_string(status) + ")";
        return r;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    std::filesystem::remove(report, ec);
    const auto dot = testName.find('.');
    const QString suite = QString::fromStdString(testName.substr(0, dot));
    const QString name = QString::fromStdString(dot == std::string::npos ? "" : testName.substr(dot + 1));
    for (const auto& s : root["testsuites"].toArray()) {
        if (s.toObject()["name"].toString() != suite) continue;
        for (const auto& t : s.toObject()["testsuite"].toArray()) {
            const QJsonObject o = t.toObject();
            if (o["name"].toString() != name) continue;
            if (o["result"].toString() == "SKIPPED") {
                r.outcome = NetnsOutcome::Skipped;
                r.detail = "skipped inside the namespace";
            } else if (!o["failures"].toArray().isEmpty() || status != 0) {
                r.outcome = NetnsOutcome::Failed;
                r.detail = "failed inside the namespace";
            } else {
                r.outcome = NetnsOutcome::Passed;
            }
            return r;
        }
    }
    r.detail = "the child did not run " + testName;
    return r;
}

// Passes only when the named child test ran and passed; a child that skipped
// shows as a skip here.
#define EXPECT_PASSES_IN_NET_NAMESPACE(testName, ...)                                                   \
    do {                                                                                                \
        const NetnsResult netnsResult = RunTestInNetNamespace(testName, ##__VA_ARGS__);                 \
        if (netnsResult.outcome == NetnsOutcome::Skipped) GTEST_SKIP() << netnsResult.detail;           \
        EXPECT_EQ(netnsResult.outcome, NetnsOutcome::Passed) << testName << ": " << netnsResult.detail; \
    } while (0)
