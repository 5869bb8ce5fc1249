// What a program under test writes on its standard error until a text shows
// (a fatal message waits for the user, its text is on stderr meanwhile).
#pragma once
#include <QProcess>
#include <chrono>
#include <string>

inline std::string StandardErrorUntil(QProcess& p, const std::string& text, int ms) {
    std::string err;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && err.find(text) == std::string::npos) {
        p.waitForReadyRead(50);
        err += p.readAllStandardError().toStdString();
    }
    return err;
}
