// Texts of the teaching edition that differ from the full program's.
// Order of every table: English, French, German, Spanish, Italian.
#include "app/Langue.h"

namespace teaching {

const LanguageTable MeasCurseurs = {{"Cursor measurements", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVamp = {{"Vhigh-low =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable itemMenuScreenShot = {{"ScreenShot", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgEchecConnexionEthernet = {{"The attempt to connect to the oscilloscope failed:\n\n- Is the oscilloscope on and connected to the network or USB ?\n  (When turning the oscilloscope on, wait 10 seconds before trying again)\n\n- Has the device already been steered for another application ?\n  (The device cannot be steered by two applications at the same time)\n", nullptr, nullptr, nullptr, nullptr}};

}  // namespace teaching
