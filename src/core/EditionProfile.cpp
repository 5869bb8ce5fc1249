#include "core/EditionProfile.h"

#include <atomic>

namespace zrn {
namespace {

// F-keys of a 12-key keyboard, as the window toolkit reports them.
constexpr int kF1 = 0x1000;

// The teaching edition's main window: F1-F3 autosets, F5-F8 sensitivities,
// F9/F10 trigger level, F11/F12 time base (the time base list runs from fast
// to slow, so F11 "slower" is +1).
constexpr KeyBinding kTeachingKeys[] = {
    {kF1 + 0, 58, 0, 0, false},    {kF1 + 1, 59, 0, 0, false},    {kF1 + 2, 75, 0, 0, false},
    {kF1 + 4, 48, -1, 50, false},  {kF1 + 5, 48, +1, 50, false},  {kF1 + 6, 49, -1, 51, false},
    {kF1 + 7, 49, +1, 51, false},  {kF1 + 8, 68, -1, 81, true},   {kF1 + 9, 68, +1, 81, true},
    {kF1 + 10, 73, +1, 72, false}, {kF1 + 11, 73, -1, 72, false},
};

const EditionProfile kFull = {
    EditionKind::Full,
    "Calvendor_VX",
    "v1.06",
    "Calvendor_VX.uir",
    "Calvendor_VX.exe",
    "setup.7up",
    3,
    3,
    {0xFF0000, 0x00A000, 0x6464FF},
    {0xFF8080, 0x80FF80, 0xB0B0FF},
    {},
    -2,
    128,
    0,
    0,
    nullptr,
    0,
    3,
    false,
    false,
    false,
    false,
    false,
    true,
    20000,
};

const EditionProfile kTeaching = {
    EditionKind::Teaching,
    "Marvilette",
    "v1.00",
    "Marvilette.uir",
    "Marvilette.exe",
    "setupM.7up",
    2,
    2,
    {0xFF0000, 0x00C000, 0},
    {0xFF8080, 0x80FF80, 0},
    {{0xFF0000, 0xFF2020, 0xFF4040, 0xFF6060, 0xFF8080, 0xFFA0A0, 0xFFC0C0, 0xFFE0E0},
     {0x00C000, 0x00E000, 0x00FF00, 0x40FF40, 0x80FF80, 0xA0FFA0, 0xC0FFC0, 0xE0FFE0}},
    268,
    398,
    530,
    545,
    kTeachingKeys,
    sizeof kTeachingKeys / sizeof kTeachingKeys[0],
    2,
    true,
    true,
    true,
    true,
    true,
    false,
    30000,
};

std::atomic<const EditionProfile*> gEdition{&kFull};

}  // namespace

const EditionProfile& FullEditionProfile() {
    return kFull;
}
const EditionProfile& TeachingEditionProfile() {
    return kTeaching;
}
const EditionProfile& Edition() {
    return *gEdition.load();
}
void ChooseEdition(EditionKind kind) {
    gEdition.store(kind == EditionKind::Teaching ? &kTeaching : &kFull);
}

}  // namespace zrn
