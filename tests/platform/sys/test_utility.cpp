// Utility calls: application folder, files, programs and addresses.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "support/patience.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

namespace {
// Reads the whole file into a string; a file that cannot be opened gives an empty string, since
// the stream then yields nothing.
std::string slurp(const std::string& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST(Utility, ApplicationFolderFollowsTheProgramName) {
    // The data folder is expected under XDG_DATA_HOME, which the test environment sets to the
    // program's own temporary folder.
    std::string base = getenv("XDG_DATA_HOME");
    EXPECT_EQ(ProgramDataFolder(), base + "/Calvendor_VX");
    SetProgramName("Marvilette");
    EXPECT_EQ(ProgramDataFolder(), base + "/Marvilette");
    EXPECT_TRUE(QDir(QString::fromStdString(ProgramDataFolder())).exists());
    // Restores the default name so that the tests that follow see the default folder again.
    SetProgramName("Calvendor_VX");
    EXPECT_FALSE(ExecutableFolder().empty());
}

// A test program's home, caches and settings (LibreOffice's conversion profile among
// them) lie in its own temporary folder: two test runs never share a lock there.
TEST(Utility, ATestKeepsItsHomeCachesAndSettingsInItsOwnFolder) {
    const std::string own = getenv("XDG_DATA_HOME");
    for (auto where : {QStandardPaths::HomeLocation, QStandardPaths::GenericCacheLocation,
                       QStandardPaths::GenericConfigLocation}) {
        const std::string path = QStandardPaths::writableLocation(where).toStdString();
        // rfind from position 0 matches only at the start, so this checks that the path begins
        // with the folder plus a slash; a sibling such as the folder name with "x" appended does
        // not pass.
        EXPECT_EQ(path.rfind(own + "/", 0), 0u) << path << " lies outside " << own;
    }
}

TEST(Utility, CopyIsWholeOrNothing) {
    QTemporaryDir dir;
    std::string a = dir.filePath("a.txt").toStdString(), b = dir.filePath("b.txt").toStdString();
    // The text is 10 bytes in UTF-8: nine characters, with the é taking two bytes, which is the
    // size checked below.
    ASSERT_EQ(WriteFileAtomically(a, "réglages\n"), 0);
    ASSERT_EQ(WriteFileAtomically(b, "old"), 0);
    EXPECT_EQ(CopyFile(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(slurp(b), "réglages\n");
    // A copy from a missing source fails and leaves the target's earlier content untouched.
    EXPECT_LT(CopyFile(dir.filePath("missing").toUtf8().constData(), b.c_str()), 0);
    EXPECT_EQ(slurp(b), "réglages\n");
    EXPECT_LT(CopyFile(a.c_str(), "/no/such/folder/x"), 0);
    long long size = 0;
    EXPECT_EQ(GetFileSize(b.c_str(), &size), 0);
    EXPECT_EQ(size, 10);
    int m = 0, d = 0, y = 0;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(GetFileDate(b.c_str(), &m, &d, &y), 0);
    // The file was written just now: today's date in local time.
    EXPECT_EQ(y, today.tm_year + 1900);
    EXPECT_EQ(m, today.tm_mon + 1);
    EXPECT_EQ(d, today.tm_mday);
    EXPECT_EQ(DeleteFile(b.c_str()), 0);
    EXPECT_EQ(FileExists(b.c_str(), nullptr), 0);
    // A second delete of the same file fails with a negative result.
    EXPECT_LT(DeleteFile(b.c_str()), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});  // no temporary left
}

TEST(Utility, AddressesOtherThanWebAndMailAreRefused) {
    EXPECT_LT(OpenUrl("file:///etc/passwd"), 0);
    EXPECT_LT(OpenUrl("javascript:alert(1)"), 0);
    EXPECT_LT(OpenUrl(""), 0);
    EXPECT_LT(OpenDocument("/no/such/document.pdf"), 0);
}

TEST(Utility, LaunchStartsAProgramWithoutAShell) {
    QTemporaryDir dir;
    // The file name itself holds "; touch injected", so a shell would split the command there.
    std::string marker = dir.filePath("ran; touch injected").toStdString();
    // The quoted argument is one argument: nothing after ';' runs.
    EXPECT_EQ(LaunchExecutable(("/usr/bin/touch \"" + marker + "\"").c_str()), 0);
    // The program may not have run yet when the launch returns, so the marker is looked for
    // repeatedly with a short delay between looks.
    EXPECT_TRUE(testsupport::Eventually([&] { return QFile::exists(QString::fromStdString(marker)); }, [] { Delay(0.01); }));
    // The path is relative, so this looks in the current folder, where a shell's second command
    // would have made the file.
    EXPECT_FALSE(QFile::exists("injected"));
    EXPECT_LT(LaunchExecutable("/no/such/program.exe"), 0);
}
