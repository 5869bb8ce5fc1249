// Every test program lives in a home of its own: its application folder, its caches
// (LibreOffice's conversion profile among them) and its settings lie under one
// temporary folder, so that two test runs on one machine never share a file or wait
// on each other's locks, and no test touches the user's own folders.
#pragma once
#include <cstdlib>
#include <string>
#include <sys/stat.h>

inline void UseHomeOfItsOwn(const std::string& folder) {
    const std::string home = folder + "/home";
    const std::string cache = folder + "/cache";
    const std::string config = folder + "/config";
    for (const std::string& f : {home, cache, config}) ::mkdir(f.c_str(), 0700);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}
