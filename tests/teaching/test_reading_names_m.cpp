// What a screen reader reads of every window of the teaching edition: each control a person
// reaches has a name of its own in each language, never only its unit, never only the
// setting it shows (both coupling lists "AC", the trigger source "CH1"), never the name of
// another control of its window.
#include <gtest/gtest.h>

#include "support/reader_names.h"
#include "teaching/Marvilette.h"

TEST(ReadingNamesOfEveryWindowM, EveryControlOfTheTeachingEditionHasANameOfItsOwnInEachLanguage) {
    teaching::RegisterTeachingCallbacks();
    readertest::ExpectEveryControlNamedApart("Marvilette.uir");
}
