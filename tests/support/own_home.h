// Every test program lives in a home of its own: the application folder, the
// settings, the caches, the state and the run-time folder that the programs,
// the window toolkit and the tools they start (printing, the desktop's
// handlers, the spreadsheet application) write to all lie under one temporary
// folder, never in the user's own. Children started by a test inherit it.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace zrn::test {

// Points HOME and the XDG folders under `root` (made beforehand); the
// application folder (XDG_DATA_HOME) is `root` itself. Left as they are when
// ZRN_KEEP_XDG is set.
inline void UseOwnHome(const std::string& root) {
    if (getenv("ZRN_KEEP_XDG")) return;
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    const struct {
        const char* variable;
        const char* folder;
    } homes[] = {{"HOME", "home"},
                 {"XDG_CONFIG_HOME", "home/.config"},
                 {"XDG_CACHE_HOME", "home/.cache"},
                 {"XDG_STATE_HOME", "home/.local/state"},
                 {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& h : homes) {
        const std::string path = root + "/.own/" + h.folder;
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || (path[i] == '/' && i > 0)) mkdir(path.substr(0, i).c_str(), 0700);
        }
        setenv(h.variable, path.c_str(), 1);
    }
}

}  // namespace zrn::test
