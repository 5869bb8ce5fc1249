// Every call that goes up the layers is wired once the teaching edition is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ProgramHooks.h"
#include "support/hook_names.h"
#include "teaching/Marvilette.h"

namespace {

TEST(TeachingWiring, EveryHookIsSetOnceTheProgramIsWired) {
    const ProgramHooks saved = Hooks();
    Hooks() = ProgramHooks{};
    // An empty structure reports every hook by name.
    EXPECT_EQ(UnsetHooks(Hooks()), kEveryHookName);
    teaching::RegisterTeachingCallbacks();
    EXPECT_EQ(UnsetHooks(Hooks()), std::vector<std::string>{});
    // The autoset of this edition sees no spectrum view and its own two slots.
    EXPECT_FALSE(Hooks().spectrumViewOpen());
    InstallHooks(saved);
}

}  // namespace
