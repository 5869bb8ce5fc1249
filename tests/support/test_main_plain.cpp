// Test programs of the pure layers (no window toolkit linked): GoogleTest's
// own start, with the application folder, the home folder and the caches and
// settings under it pointing at a temporary folder of the test program's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/own_home.h"

int main(int argc, char** argv) {
    std::string dataHome = (std::filesystem::temp_directory_path() / "zrn-test-XXXXXX").string();
    const bool madeHome = mkdtemp(dataHome.data()) != nullptr;
    if (madeHome && !getenv("ZRN_KEEP_XDG")) UseHomeOfItsOwn(dataHome);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (madeHome) {
        std::error_code ec;
        std::filesystem::remove_all(dataHome, ec);
    }
    return status;
}
