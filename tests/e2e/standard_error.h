// What a program under test writes on its standard error until every one of
// some texts shows (a fatal message waits for the user, its text is on stderr
// meanwhile), or the patience of tests/support/patience.h runs out.
#pragma once
#include <QProcess>
#include <chrono>
#include <string>
#include <vector>

#include "support/patience.h"

inline std::string StandardErrorUntil(QProcess& p, const std::vector<std::string>& texts) {
    std::string err;
    const auto allShown = [&] {
        for (const std::string& t : texts)
            if (err.find(t) == std::string::npos) return false;
        return true;
    };
    testsupport::Eventually(allShown, [&] {
        p.waitForReadyRead(50);
        err += p.readAllStandardError().toStdString();
    });
    return err;
}
