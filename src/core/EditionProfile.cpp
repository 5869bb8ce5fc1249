#include "core/EditionProfile.h"

#include <atomic>

// Each value is named, in the profile's order: two neighbours given out of
// order are refused by every compiler, also where warnings are not errors.
#if defined(__clang__)
#pragma clang diagnostic error "-Wreorder-init-list"
#endif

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
    .referenceSlots = 3,
    .traceColour = {0xFF0000, 0x00A000, 0x6464FF},
    .referenceColour = {0xFF8080, 0x80FF80, 0xB0B0FF},
    .persistenceShade = {},
    .graphLeftWithoutCursors = -2,
    .graphLeftWithCursors = 128,
    .minimumPanelWidth = 0,
    .minimumPanelHeight = 0,
    .keys = nullptr,
    .keyCount = 0,
    .selfTestMaskAllModels = false,
    .keepFreeCursorsOnRead = false,
    .acceptZeroProbeFile = false,
    .autosetShowsBothChannels = false,
    .flashUsbChunk = 20000,
};

const EditionProfile kTeaching = {
    .referenceSlots = 2,
    .traceColour = {0xFF0000, 0x00C000, 0},
    .referenceColour = {0xFF8080, 0x80FF80, 0},
    .persistenceShade = {{0xFF0000, 0xFF2020, 0xFF4040, 0xFF6060, 0xFF8080, 0xFFA0A0, 0xFFC0C0, 0xFFE0E0},
                         {0x00C000, 0x00E000, 0x00FF00, 0x40FF40, 0x80FF80, 0xA0FFA0, 0xC0FFC0, 0xE0FFE0}},
    .graphLeftWithoutCursors = 268,
    .graphLeftWithCursors = 398,
    .minimumPanelWidth = 530,
    .minimumPanelHeight = 545,
    .keys = kTeachingKeys,
    .keyCount = sizeof kTeachingKeys / sizeof kTeachingKeys[0],
    .selfTestMaskAllModels = true,
    .keepFreeCursorsOnRead = true,
    .acceptZeroProbeFile = true,
    .autosetShowsBothChannels = true,
    .flashUsbChunk = 30000,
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
