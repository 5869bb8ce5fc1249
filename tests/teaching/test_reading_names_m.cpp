// What a screen reader reads of every window of the teaching edition: each control a person
// reaches has a name of its own in each language, never only its unit, never only the
// setting it shows (both coupling lists "AC", the trigger source "CH1"), never the name of
// another control of its window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include <algorithm>

#include "support/reader_names.h"
#include "teaching/Marvilette.h"

TEST(ReadingNamesOfEveryWindowM, EveryControlOfTheTeachingEditionHasANameOfItsOwnInEachLanguage) {
    teaching::RegisterTeachingCallbacks();
    readertest::ExpectEveryControlNamedApart("Marvilette.uir");
}

// A knob and the list it turns say the same thing in each language ("CH1 volt per divisione"
// beside its knob, never "CH1 V/div"); the edge switches are read by what they do, never by
// their arrows.
TEST(ReadingNamesOfEveryWindowM, KnobsSayWhatTheirListsSayAndTheEdgeSwitchesAreNamedInWords) {
    teaching::RegisterTeachingCallbacks();
    const int panel = LoadPanel(0, "Marvilette.uir", 2);
    ASSERT_GT(panel, 0);
    SuspendTimerCallbacks();
    auto name = [panel](int control) {
        QWidget* w = uitest::ControlWidget(panel, control);
        QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    };
    const struct {
        int knob, list;
    } pairs[] = {{48, 50}, {49, 51}, {73, 72}};
    for (int language = 0; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        ApplyToolkitLanguage();
        uitest::ProcessEvents(10);
        for (const auto& p : pairs) {
            const QString knob = name(p.knob), list = name(p.list);
            EXPECT_FALSE(list.isEmpty()) << p.list;
            EXPECT_TRUE(knob.contains(list, Qt::CaseInsensitive))
                << "language " << language << ": the knob " << p.knob << " is read \"" << knob.toStdString()
                << "\" beside its list \"" << list.toStdString() << "\"";
        }
        for (int edge : {66, 67}) {
            const QString n = name(edge);
            EXPECT_TRUE(std::any_of(n.begin(), n.end(), [](QChar c) { return c.isLetter(); }))
                << "language " << language << ": the edge switch " << edge << " is read \"" << n.toStdString() << "\"";
        }
    }
    LangueAppli = LANG_ENGLISH;
    ApplyToolkitLanguage();
    ResumeTimerCallbacks();
    DiscardPanel(panel);
}
