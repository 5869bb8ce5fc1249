// Running a helper program and handing it a file to install where the
// program itself may not write (a system folder).
#pragma once
#include <string>
#include <vector>

// Runs program with its arguments, without a shell, and waits for it. Its exit
// status, or -1 when it could not be started or did not end normally.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args);

// Writes contents into a temporary file of its own and runs
// "<installer> <temporary file> <destination>"; the temporary file is removed
// afterwards. True when the installer ended with status 0.
bool InstallFileThrough(const std::string& installer, const std::string& contents, const std::string& destination);
