// The first run's windows.
#include "app/PremierLancement.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ConfigAppli.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/LangueAide.h"
#include "windows/common/Relabel.h"
#include "app/Main.h"
#include "platform/ui/userint.h"

extern char** environ;

namespace {

// Runs program with its arguments, without a shell; its exit status, or -1.
int Executer(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string prog = program;
    argv.push_back(prog.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The language of the chooser's first button press; English when the chooser
// cannot be shown or the program is asked to end.
int ChoixLangue(int chooser) {
    if (chooser <= 0) return LANG_ENGLISH;
    for (;;) {
        int panel = 0, control = 0;
        const int event = GetUserEvent(1, &panel, &control);
        if (event <= EVENT_NONE) return LANG_ENGLISH;
        if (event != EVENT_COMMIT || panel != chooser) continue;
        const int langue = LangueDepuisBoutonChoix(control);
        if (langue >= 0) return langue;
    }
}

}  // namespace

bool InstallerPiloteUSBPremierLancement(std::string* message) {
    const char* installer = std::getenv(kUdevInstallerEnv);
    if (!installer || !*installer) return InstallerPiloteUSB(kDossierReglesUdev, message);
    // The rule goes through a file of its own that the installer copies.
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    std::string pattern = dir + "/zrn-udev-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    std::string ruleFile(name.data());
    bool ok = false;
    if (fd >= 0) {
        const std::string rule = RegleUdevInstruments();
        ok = write(fd, rule.data(), rule.size()) == static_cast<ssize_t>(rule.size());
        close(fd);
    }
    const std::string destination = std::string(kDossierReglesUdev) + "/" + kNomRegleUdev;
    if (ok) ok = Executer(installer, {ruleFile, destination}) == 0;
    if (fd >= 0) std::filesystem::remove(ruleFile, ec);
    if (message) {
        if (ok) message->clear();
        else
            *message = std::string("The USB access rule could not be installed by ") + installer +
                       ".\nAs administrator, write this rule into " + destination +
                       " and run \"udevadm control --reload\":\n\n" + RegleUdevInstruments();
    }
    return ok;
}

void FenetresPremierLancement() {
    // 1.
    const int chooser = LoadPanel(0, kFichierUIR, PANEL_LANGUE);
    FenPrinc[FenLangue] = chooser > 0 ? chooser : 0;
    if (chooser > 0) InstallPopup(chooser);
    SetWaitCursor(0);
    // 2.
    LangueAppli = ChoixLangue(chooser);
    // 3.
    MessagePopup(MsgInformation(), DisConnectUSBMsg());
    // 4.
    SetWaitCursor(1);
    MAJ_FichierAide();
    // 5.
    const int driver = LoadPanel(0, kFichierUIR, PANEL_DRIVER);
    FenPrinc[FenDriver] = driver > 0 ? driver : 0;
    if (driver > 0) {
        ChangeLanguePanelDriver(driver);
        InstallPopup(driver);
        ProcessDrawEvents();
    }
    // 6.
    std::string explication;
    const bool installe = InstallerPiloteUSBPremierLancement(&explication);
    // 7.
    if (driver > 0) {
        RemovePopup(driver);
        DiscardPanel(driver);
    }
    FenPrinc[FenDriver] = 0;
    SetWaitCursor(0);
    // Without the rule the instruments cannot be opened over USB: say how to add it.
    if (!installe && !explication.empty()) MessagePopup(MsgInformation(), explication.c_str());
    // 8.
    MessagePopup(MsgInformation(), ConnectUSBMsg());
    // 9.
    if (chooser > 0) {
        RemovePopup(chooser);
        DiscardPanel(chooser);
    }
    FenPrinc[FenLangue] = 0;
    // 10. and 11. (the settings and PremConnect by ChargeConfig)
    SetWaitCursor(1);
}

void RegisterPremierLancementCallbacks() {
    InstallerPremierLancement(&FenetresPremierLancement);
}
