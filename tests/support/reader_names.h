// What a screen reader reads of every control a person can reach in the panels of a resource
// file, loaded as the programs load them, in each of the five languages: each control has a
// name, a name no other control of its panel has, never only a unit, never only the setting
// it shows.
#pragma once
#include <QAccessible>
#include <QDir>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Langue.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/LangueToolkit.h"

namespace readertest {

// Captions that say only in what a value is counted.
inline bool IsOnlyAUnit(const std::string& name) {
    static const std::set<std::string> units = {"V",      "mV",     "µV",    "kV",     "div",   "Div",    "dB",
                                                "dBV",    "Hz",     "kHz",   "MHz",    "s",     "ms",     "µs",
                                                "ns",     "%",      "V/div", "mV/div", "s/div", "ms/div", "µs/div",
                                                "Hz/div", "dB/div", "(div)", "(Div)",  "(mV)",  "(V)",    "(dB)"};
    return units.count(name) > 0;
}

// The panel numbers of a resource file's folder of panels ("panel-03-ctrl.json" is panel 3).
inline std::vector<int> PanelsOf(const std::string& folder) {
    std::vector<int> panels;
    for (const QString& f : QDir(QString::fromStdString(folder)).entryList({"panel-*.json"}, QDir::Files, QDir::Name))
        panels.push_back(f.section('-', 1, 1).toInt());
    return panels;
}

// The faults of every panel of `resourceFile`, in each language that `setLanguage` installs.
inline std::vector<std::string> NameFaults(const std::string& resourceFile, const std::vector<int>& panels,
                                           const std::function<void(int)>& setLanguage) {
    static const char* const languages[LANG_COUNT] = {"English", "French", "German", "Spanish", "Italian"};
    std::vector<std::string> faults;
    // The windows are only read: no timer of theirs acts meanwhile.
    SuspendTimerCallbacks();
    for (int number : panels) {
        const int panel = LoadPanel(0, resourceFile.c_str(), number);
        if (panel <= 0) {
            faults.push_back(resourceFile + " panel " + std::to_string(number) + " does not load");
            continue;
        }
        for (int language = 0; language < LANG_COUNT; ++language) {
            setLanguage(language);
            uitest::ProcessEvents(10);
            QWidget* window = uitest::ControlWidget(panel, 0);
            if (!window) continue;
            std::map<std::string, std::vector<int>> named;
            for (QWidget* w : window->findChildren<QWidget*>()) {
                const int control = w->property("zrnControl").toInt();
                // The controls a person reaches from the keyboard, shown now or later.
                if (!control || !(w->focusPolicy() & Qt::TabFocus)) continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                if (!a) continue;
                const std::string name = a->text(QAccessible::Name).trimmed().toStdString();
                // The setting a list, a number box or a knob shows.
                const QAccessible::Role role = a->role();
                const bool shows =
                    role == QAccessible::ComboBox || role == QAccessible::SpinBox || role == QAccessible::Dial;
                const std::string value = shows ? a->text(QAccessible::Value).trimmed().toStdString() : "";
                const std::string where = resourceFile + " panel " + std::to_string(number) + " control " +
                                          std::to_string(control) + " in " + languages[language] + ": ";
                if (name.empty()) faults.push_back(where + "no name");
                else if (IsOnlyAUnit(name)) faults.push_back(where + "named only by its unit \"" + name + "\"");
                else if (!value.empty() && name == value)
                    faults.push_back(where + "named only by its setting \"" + name + "\"");
                if (!name.empty()) named[name].push_back(control);
            }
            for (const auto& [name, controls] : named) {
                if (controls.size() < 2) continue;
                std::string list;
                for (int c : controls) list += " " + std::to_string(c);
                faults.push_back(resourceFile + " panel " + std::to_string(number) + " in " + languages[language] +
                                 ": controls" + list + " are all named \"" + name + "\"");
            }
        }
        DiscardPanel(panel);
    }
    ResumeTimerCallbacks();
    return faults;
}

// Every panel of a program's resource file (its callbacks registered), in each language the
// program installs: no fault.
inline void ExpectEveryControlNamedApart(const std::string& resourceFile) {
    const std::vector<std::string> faults =
        NameFaults(resourceFile, PanelsOf(std::string(ZRN_SOURCE_DIR "/resources/") + resourceFile), [](int language) {
            LangueAppli = language;
            ApplyToolkitLanguage();
        });
    LangueAppli = LANG_ENGLISH;
    ApplyToolkitLanguage();
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

}  // namespace readertest
