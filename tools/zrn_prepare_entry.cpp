// Writes an instrument entry into the application folder with the program's
// own code, so that "Calvendor_VX -conf <name>.ini" connects to it at once.
//
//   zrn_prepare_entry NAME --ip A.B.C.D [--model ZRN40] [--serial ZR40001] [--usb]
//
// The folder is $XDG_DATA_HOME/Calvendor_VX. The application settings are
// written too (first run done, English, NAME as the last entry) unless they exist.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ConfigAppli.h"
#include "link/Decouverte.h"
#include "app/SetupAveugle.h"
#include "link/GestionConfig.h"
#include "platform/sys/utility.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zrn_prepare_entry NAME --ip A.B.C.D [--model ZRN40|ZRN30|ZRN10|ZRN40WL] "
                 "[--serial S] [--usb]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetProgramName("Calvendor_VX");
    if (argc < 2) return Usage();
    const std::string name = argv[1];
    std::string ip, model = "ZRN40", serial = "ZR40001";
    bool usb = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--usb") usb = true;
        else if (i + 1 < argc && a == "--ip") ip = argv[++i];
        else if (i + 1 < argc && a == "--model") model = argv[++i];
        else if (i + 1 < argc && a == "--serial") serial = argv[++i];
        else return Usage();
    }
    uint8_t address[4] = {0, 0, 0, 0};
    if (!EntryNameValid(name)) {
        std::fprintf(stderr, "zrn_prepare_entry: '%s' cannot be an entry name\n", name.c_str());
        return 2;
    }
    if (!usb && !ScanOctetsPointes(ip, address)) {
        std::fprintf(stderr, "zrn_prepare_entry: a network entry needs --ip A.B.C.D\n");
        return 2;
    }
    const int modelNumber = ModeleDepuisLibelle(model);
    if (modelNumber == 0) return Usage();

    LireSetupAveugle(nullptr, 1);
    // Half a volt per division on both channels, so that the simulator's signals
    // (1 V and 0.5 V peak) fit the screen at the first connection.
    data.sensitivityCh1 = 7;
    data.sensitivityCh2 = 7;
    CopierTexte(Setup.modelName, model);
    CopierTexte(Setup.serialNumber, serial);
    Setup.modelNumber = modelNumber;
    std::memcpy(Setup.ipBytes, address, 4);
    Setup.linkType = usb ? LINK_USB : LINK_NETWORK;
    const std::string folder = AppDataFolder();
    const std::string path = CheminFichierEntree(folder, name);
    SauverSetupAveugle(path.c_str());
    if (FileExists(path.c_str(), nullptr) != 1) {
        std::fprintf(stderr, "zrn_prepare_entry: cannot write %s\n", path.c_str());
        return 1;
    }
    const std::string settings = folder + "/setup.7up";
    if (FileExists(settings.c_str(), nullptr) != 1) {
        AppSettings s;
        s.firstRunDone = 1;
        s.entryName = name;
        s.spreadsheetFolder = folder;
        EcrireFichierReglages(settings, s);
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
