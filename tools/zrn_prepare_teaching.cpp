// Writes the teaching edition's data file "Marvilette.mrv", its setup database
// and its settings file with the file codecs, unless they exist, so that the
// demo's Marvilette opens at once with the defaults:
//
//   zrn_prepare_teaching
//
// The folder is $XDG_DATA_HOME/Marvilette.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"
#include "core/TeachingFiles.h"
#include "platform/sys/utility.h"

int main() {
    SetProgramName("Marvilette");
    const std::string folder = ProgramDataFolder();
    std::filesystem::create_directories(folder);
    const std::string settings = folder + "/setupM.7up";
    if (!std::filesystem::exists(settings) && WriteFileAtomically(settings, teaching::EncodeSettingsM(0)) != 0)
        return 1;
    const std::string path = folder + "/Marvilette.mrv";
    if (std::filesystem::exists(path)) return 0;
    auto file = std::make_unique<teaching::DataFileM>();
    std::memset(file.get(), 0, sizeof *file);
    std::strcpy(file->setup.identityExtra, "xxx");
    file->setup.windowGeometry[teaching::GEOM_M_MAIN] = {30, 5, 580, 720};
    file->setup.windowGeometry[teaching::GEOM_M_XY] = {520, 25, 360, 440};
    InstrumentDatabase db = MakeDefaultDatabase();
    db.shownCh1 = 1;
    db.shownCh2 = 1;
    db.stopped = 0;
    const std::vector<uint8_t> cfg = EncodeCfgBytes(db);
    if (WriteFileAtomically(path + ".CFG", std::string(cfg.begin(), cfg.end())) != 0) return 1;
    if (WriteFileAtomically(path, teaching::EncodeDataFileM(*file)) != 0) return 1;
    std::printf("%s\n", path.c_str());
    return 0;
}
