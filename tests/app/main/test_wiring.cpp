// Every call that goes up the layers is wired once the program is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "link/ProgramHooks.h"

namespace {

TEST(Wiring, EveryHookIsSetOnceTheProgramIsWired) {
    const ProgramHooks saved = Hooks();
    Hooks() = ProgramHooks{};
    ASSERT_FALSE(UnsetHooks(Hooks()).empty());
    RegisterAllCallbacks();
    EXPECT_EQ(UnsetHooks(Hooks()), std::vector<std::string>{});
    InstallHooks(saved);
}

}  // namespace
