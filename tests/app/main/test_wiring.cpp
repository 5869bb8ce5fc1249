// Every call that goes up the layers is wired once the program is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "link/ProgramHooks.h"
#include "support/hook_names.h"

namespace {

TEST(Wiring, EveryHookIsSetOnceTheProgramIsWired) {
    const ProgramHooks saved = Hooks();
    Hooks() = ProgramHooks{};
    // An empty structure reports every hook by name.
    EXPECT_EQ(UnsetHooks(Hooks()), kEveryHookName);
    RegisterAllCallbacks();
    EXPECT_EQ(UnsetHooks(Hooks()), std::vector<std::string>{});
    InstallHooks(saved);
}

}  // namespace
