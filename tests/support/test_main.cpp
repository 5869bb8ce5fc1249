// Test programs start a Qt application on the offscreen platform, so that any
// test may use windows; the application folder, the home and its settings and
// caches point at a temporary folder.
// Popups answer from the tests' scripts; one without an answer fails the test.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/ui/uitest.h"
#include "support/own_home.h"

// The hooks a test program installs before its tests (test_hooks_*.cpp: the link's
// pauses, messages and busy cursor through the window toolkit where the program has a
// link layer; nothing where it has none).
void InstallTestHooks();

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dataHome;
    zrn::test::UseOwnHome(dataHome.path().toStdString());
    QApplication app(argc, argv);
    uitest::EnableScriptedPopups(true);
    uitest::SetUnansweredPopupHandler([](const char* what) { ADD_FAILURE() << what; });
    InstallTestHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
