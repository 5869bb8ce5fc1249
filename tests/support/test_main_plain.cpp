// Test programs of the pure layers (no window toolkit linked): GoogleTest's
// own start, with the application folder, the home and its settings and caches
// pointing at a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/own_home.h"

int main(int argc, char** argv) {
    std::string dataHome = (std::filesystem::temp_directory_path() / "zrn-test-XXXXXX").string();
    const bool madeHome = mkdtemp(dataHome.data()) != nullptr;
    if (madeHome) zrn::test::UseOwnHome(dataHome);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (madeHome) {
        std::error_code ec;
        std::filesystem::remove_all(dataHome, ec);
    }
    return status;
}
