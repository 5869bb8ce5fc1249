// The full program's toolbar item 22 starts the teaching edition from beside
// the program: it is offered only while Marvilette is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sys/utility.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/uitest.h"
#include "teaching/Marvilette.h"
#include "windows/panel/controleScope.h"

namespace fs = std::filesystem;

// The main window's toolbar (module Toolbar of the front panel).
void BuildMainToolbar(int panel, int menuBar);

TEST(TeachingLaunch, ToolbarItem22FollowsTheTeachingEditionBesideTheProgram) {
    // Any window carries the toolbar for this check: the teaching main window.
    teaching::RegisterTeachingCallbacks();
    const int panel = LoadPanel(0, "Marvilette.uir", 2);
    ASSERT_GT(panel, 0);
    const fs::path beside = fs::path(ExecutableFolder()) / "Marvilette";
    fs::remove(beside);
    BuildMainToolbar(panel, 0);
    int dimmed = -1;
    GetToolbarItemAttribute(gToolbar, TB_MARVILETTE, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    { std::ofstream(beside) << "#!/bin/sh\n"; }
    BuildMainToolbar(panel, 0);
    GetToolbarItemAttribute(gToolbar, TB_MARVILETTE, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    fs::remove(beside);
    DiscardMainToolbar();
    DiscardPanel(panel);
}
