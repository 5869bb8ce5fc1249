// The command line of the full program and the start-up date text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/Main.h"

namespace {

struct LineCase {
    std::vector<std::string> args;
    std::vector<std::string> labels;
    DemandeLigneCommande::Genre genre;
    int entry;  // index opened, -1 none
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, ChoosesTheEntry) {
    const LineCase& c = GetParam();
    const DemandeLigneCommande d = AnalyseLigneCommande(c.args);
    EXPECT_EQ(d.genre, c.genre);
    EXPECT_EQ(EntreeDemandee(c.labels, d), c.entry);
}

const std::vector<std::string> kLabs = {"Lab2", "Lab", "Bench"};

INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLine,
    ::testing::Values(
        LineCase{{}, kLabs, DemandeLigneCommande::Aucune, -1},
        LineCase{{"-auto"}, kLabs, DemandeLigneCommande::Auto, -1},
        LineCase{{"-AUTO"}, kLabs, DemandeLigneCommande::Auto, -1},
        LineCase{{"-autoconnect"}, kLabs, DemandeLigneCommande::Auto, -1},
        LineCase{{"-aut"}, kLabs, DemandeLigneCommande::Aucune, -1},
        LineCase{{"-conf"}, kLabs, DemandeLigneCommande::Aucune, -1},
        LineCase{{"-conf", "Lab"}, kLabs, DemandeLigneCommande::Aucune, -1},
        // The entry named exactly wins over an earlier one that only begins so.
        LineCase{{"-conf", "Lab.ini"}, kLabs, DemandeLigneCommande::Conf, 1},
        LineCase{{"-conf", "Lab.ini"}, {"Lab 2", "Lab"}, DemandeLigneCommande::Conf, 1},
        LineCase{{"-conf", "Lab.ini"}, {"Lab", "Lab 2"}, DemandeLigneCommande::Conf, 0},
        // Without an exact one, the first label whose first three characters are "Lab".
        LineCase{{"-conf", "Lab.ini"}, {"Bench", "Lab 2", "Lab 3"}, DemandeLigneCommande::Conf, 1},
        LineCase{{"-conf", "Lab.ini"}, {"lab", "Lab2"}, DemandeLigneCommande::Conf, 1},
        LineCase{{"-CONF", "Bench.INI"}, kLabs, DemandeLigneCommande::Conf, 2},
        LineCase{{"-Config", "bench.ini"}, kLabs, DemandeLigneCommande::Conf, -1},  // letter case of the name counts
        LineCase{{"-conf", "Lab2.ini"}, kLabs, DemandeLigneCommande::Conf, 0},
        LineCase{{"-conf", "Labo.ini"}, kLabs, DemandeLigneCommande::Conf, -1},
        LineCase{{"-conf", "Missing.ini"}, kLabs, DemandeLigneCommande::Conf, -1},
        LineCase{{"-conf", "Ben.ini.old"}, kLabs, DemandeLigneCommande::Conf, 2},
        LineCase{{"-conf", ".ini"}, kLabs, DemandeLigneCommande::Conf, 0},  // an empty prefix takes the first
        LineCase{{"Lab.ini"}, kLabs, DemandeLigneCommande::Aucune, -1},
        LineCase{{"-conf", "Lab.ini"}, {}, DemandeLigneCommande::Conf, -1}));

// Under a Turkish system the C library's lower case of "I" is no "i": the extension and the
// switch are read alike under every system all the same.
TEST(CommandLine, UpperCaseExtensionUnderATurkishSystem) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) GTEST_SKIP() << "tr_TR.UTF-8 is not installed (scripts/install-deps.sh)";
    struct Case {
        std::vector<std::string> args;
        DemandeLigneCommande::Genre genre;
        int entry;
    };
    const std::vector<std::string> labels = {"Bench", "Demo", "Lab"};
    for (const Case& c : {Case{{"-conf", "Demo.INI"}, DemandeLigneCommande::Conf, 1},
                          Case{{"-CONF", "Lab.Ini"}, DemandeLigneCommande::Conf, 2},
                          Case{{"-CONFIG", "Bench.INI"}, DemandeLigneCommande::Conf, 0},
                          Case{{"-AUTOCONNECT"}, DemandeLigneCommande::Auto, -1}}) {
        const DemandeLigneCommande d = AnalyseLigneCommande(c.args);
        EXPECT_EQ(d.genre, c.genre) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(EntreeDemandee(labels, d), c.entry) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(StartupDate, FollowsTheLanguage) {
    EXPECT_EQ(TexteDateDemarrage(9, 2, 2011, LANG_ENGLISH), "09 FEB 2011");
    EXPECT_EQ(TexteDateDemarrage(9, 2, 2011, LANG_FRENCH), "09-02-2011");
    EXPECT_EQ(TexteDateDemarrage(31, 12, 2026, LANG_ITALIAN), "31-12-2026");
    EXPECT_EQ(TexteDateDemarrage(1, 1, 2000, LANG_ENGLISH), "01 JAN 2000");
}

}  // namespace
