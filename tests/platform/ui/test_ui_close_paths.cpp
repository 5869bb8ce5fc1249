// The ways out of a window: its close box commits the panel's close control, and Escape or
// Enter commits the button whose key it is, from anywhere in the window, as a press would.
// A picture ring that only shows a value is its picture.
#include "ui_fixture.h"

#include "platform/ui/resource_file.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <Qt>
#include <algorithm>

namespace {

int Count(const std::vector<Received>& r, int control, int event) {
    return int(std::count_if(r.begin(), r.end(),
                             [&](const Received& e) { return e.control == control && e.event == event; }));
}

int Commits(const std::vector<Received>& r) {
    return int(std::count_if(r.begin(), r.end(), [](const Received& e) { return e.event == EVENT_COMMIT; }));
}

// A panel that keeps Escape for itself (an export that Escape interrupts, say).
int TakesEscape(int panel, int event, void* data, int d1, int d2) {
    PanelCb(panel, event, data, d1, d2);
    return event == EVENT_KEYPRESS && (d1 & VAL_VKEY_MASK) == VAL_ESC_VKEY ? 1 : 0;
}

const std::string kFile = dataFile("closepaths.uir");

class ClosePaths : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterCallbacks({{"TakesEscape", &TakesEscape}});
    }
    int shown(int id) {
        const int p = LoadPanel(0, kFile.c_str(), id);
        EXPECT_GT(p, 0);
        DisplayPanel(p);
        uitest::ProcessEvents();
        takeReceived();
        return p;
    }
};

TEST_F(ClosePaths, TheCloseBoxCommitsThePanelsCloseControlOnce) {
    const int p = shown(1);
    ASSERT_EQ(uitest::ClosePanel(p), 0);
    auto r = takeReceived();
    EXPECT_EQ(Count(r, 3, EVENT_COMMIT), 1);
    EXPECT_EQ(Commits(r), 1);

    // A panel with its own callback hears the close first, then the control is pressed.
    const int q = shown(2);
    ASSERT_EQ(uitest::ClosePanel(q), 0);
    r = takeReceived();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].control, 0);
    EXPECT_EQ(r[0].event, EVENT_CLOSE);
    EXPECT_EQ(r[1].control, 2);
    EXPECT_EQ(r[1].event, EVENT_COMMIT);
}

TEST_F(ClosePaths, EscapeAndEnterCommitTheirButtonsFromAnywhereInTheWindow) {
    struct Case {
        int panel;
        int focus;  // the control the key is pressed on; 0 the window itself
        int qtKey;
        int committed;
    };
    const Case cases[] = {
        {1, 0, Qt::Key_Escape, 3}, {1, 4, Qt::Key_Escape, 3}, {1, 0, Qt::Key_Return, 2},
        {1, 4, Qt::Key_Return, 2}, {1, 4, Qt::Key_Enter, 2},  {2, 0, Qt::Key_Escape, 2},
        {2, 0, Qt::Key_Return, 2}, {2, 2, Qt::Key_Escape, 2},
    };
    for (const Case& c : cases) {
        const int p = shown(c.panel);
        ASSERT_EQ(uitest::SendKeyToWidget(p, c.focus, c.qtKey), 0);
        const auto r = takeReceived();
        EXPECT_EQ(Count(r, c.committed, EVENT_COMMIT), 1) << c.panel << " " << c.focus << " " << c.qtKey;
        EXPECT_EQ(Commits(r), 1) << c.panel << " " << c.focus << " " << c.qtKey;
        DiscardPanel(p);
    }
    // Other keys press nothing.
    const int p = shown(1);
    uitest::SendKeyToWidget(p, 4, Qt::Key_F5);
    uitest::SendKeyToWidget(p, 0, Qt::Key_A);
    EXPECT_EQ(Commits(takeReceived()), 0);
}

TEST_F(ClosePaths, AKeyTheWindowTakesItselfPressesNothing) {
    const int p = shown(3);
    uitest::SendKeyToWidget(p, 0, Qt::Key_Escape);
    const auto r = takeReceived();
    EXPECT_EQ(Count(r, 0, EVENT_KEYPRESS), 1);
    EXPECT_EQ(Commits(r), 0);
}

TEST_F(ClosePaths, ADimmedOrHiddenButtonIsPressedByNeitherWay) {
    struct Case {
        int attribute;
        int value;
    };
    for (const Case& c : {Case{ATTR_DIMMED, 1}, Case{ATTR_VISIBLE, 0}}) {
        const int p = shown(1);
        SetCtrlAttribute(p, 3, c.attribute, c.value);
        SetCtrlAttribute(p, 2, c.attribute, c.value);
        uitest::ProcessEvents();
        uitest::ClosePanel(p);
        uitest::SendKeyToWidget(p, 0, Qt::Key_Escape);
        uitest::SendKeyToWidget(p, 4, Qt::Key_Return);
        EXPECT_EQ(Commits(takeReceived()), 0) << c.attribute;
        DiscardPanel(p);
    }
}

TEST_F(ClosePaths, AShortcutThatIsNoKeyIsAResourceError) {
    EXPECT_EQ(LoadPanel(0, dataFile("unknown-shortcut.uir").c_str(), 1), UIEResourceFile);
}

QImage Bitmap(const char* name) {
    return QImage(QString(ZRN_SOURCE_DIR) + "/resources/bitmap/" + name).convertToFormat(QImage::Format_RGB32);
}

QImage Shown(int panel, int control) {
    auto* label = qobject_cast<QLabel*>(uitest::ControlWidget(panel, control));
    if (!label) return {};
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ClosePaths, AnIndicatorPictureRingShowsItsPictureNotAGreyedList) {
    const int p = shown(4);
    ASSERT_NE(qobject_cast<QLabel*>(uitest::ControlWidget(p, 2)), nullptr);
    EXPECT_EQ(Shown(p, 2), Bitmap("USB.bmp"));
    ASSERT_EQ(SetCtrlVal(p, 2, 1), 0);
    uitest::ProcessEvents();
    EXPECT_EQ(Shown(p, 2), Bitmap("Wifi.bmp"));
    int value = -1;
    GetCtrlVal(p, 2, &value);
    EXPECT_EQ(value, 1);
    // A picture ring the user operates stays a list to choose from.
    auto* list = qobject_cast<QComboBox*>(uitest::ControlWidget(p, 3));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->count(), 2);
}

}  // namespace

namespace {

QString Plain(QString label) {
    return label.remove("__").trimmed();
}

bool IsWayOut(const QString& label) {
    const QString l = Plain(label);
    return l == "Cancel" || l == "Exit" || l == "Close" || l == "OK";
}

// The controls committed since the last call, as the program's event loop would take them
// (a button without a callback is pressed too: the language chooser waits for its commit).
std::vector<int> QueuedCommits(int panel) {
    std::vector<int> controls;
    for (;;) {
        int p = 0, control = 0;
        const int event = GetUserEvent(0, &p, &control);
        if (event <= EVENT_NONE) break;
        if (event == EVENT_COMMIT && p == panel) controls.push_back(control);
    }
    return controls;
}

bool Cancels(const QString& label) {
    const QString l = Plain(label);
    return l == "Cancel" || l == "Exit" || l == "Close";
}

// Every window of both programs, as their resource files make them, with recorders in place
// of the programs' callbacks: the close box either reaches the window's own callback or
// presses its Cancel (or Exit, or only) button; Escape presses Cancel (or Exit), else OK, where
// the window has such a button. The please-wait boxes go by themselves and have no way out.
TEST_F(UiTest, EveryWindowOfBothProgramsHasAWayOut) {
    std::vector<std::string> faults;
    for (const char* name : {"Calvendor_VX.uir", "Marvilette.uir"}) {
        int status = 0;
        std::string error;
        auto file = zrn::ui::ReadResourceFile(name, &status, &error);
        ASSERT_NE(file, nullptr) << error;
        std::vector<std::string> names;
        for (const auto& panel : file->panels) {
            if (const QString cb = panel.json.value("callback").toString(); !cb.isEmpty()) {
                names.push_back(cb.toStdString());
                RegisterCallbacks({{names.back().c_str(), &PanelCb}});
            }
            for (const auto& control : panel.controls)
                if (const QString cb = control.json.value("callback").toString(); !cb.isEmpty()) {
                    names.push_back(cb.toStdString());
                    RegisterCallbacks({{names.back().c_str(), &CtrlCb}});
                }
        }
        for (const auto& def : file->panels) {
            const std::string where = std::string(name) + " panel " + std::to_string(def.id);
            const bool pleaseWait = def.json.value("title").toString() == "WAIT !";
            int cancel = 0, ok = 0, buttons = 0;
            for (const auto& control : def.controls) {
                if (control.kind != CTRL_COMMAND_BUTTON || control.json.value("dimmed").toBool(false)) continue;
                ++buttons;
                const QString label = control.json.value("label").toString();
                if (Cancels(label)) cancel = control.id;
                else if (IsWayOut(label)) ok = control.id;
            }
            const int p = LoadPanel(0, name, def.id);
            ASSERT_GT(p, 0) << where;
            DisplayPanel(p);
            uitest::ProcessEvents();
            takeReceived();

            QueuedCommits(p);
            uitest::ClosePanel(p);
            const bool heard = Count(takeReceived(), 0, EVENT_CLOSE) == 1;
            auto pressed = QueuedCommits(p);
            const int commits = int(pressed.size());
            auto pressedOnce = [&](int control) { return std::count(pressed.begin(), pressed.end(), control) == 1; };
            if (pleaseWait) {
                if (commits != 0) faults.push_back(where + ": a please-wait box pressed a button on its close box");
            } else if (!heard && commits != 1) {
                faults.push_back(where + ": the close box does nothing");
            } else if (!heard && cancel && !pressedOnce(cancel)) {
                faults.push_back(where + ": the close box does not press Cancel");
            } else if (!heard && !cancel && !ok && buttons == 0) {
                faults.push_back(where + ": the close box presses a button the window does not show");
            }

            if (const int escape = cancel ? cancel : ok) {
                uitest::SendKeyToWidget(p, 0, Qt::Key_Escape);
                pressed = QueuedCommits(p);
                if (!pressedOnce(escape) || pressed.size() != 1)
                    faults.push_back(where + ": Escape does not press control " + std::to_string(escape));
            }
            DiscardPanel(p);
            uitest::ProcessEvents();
        }
    }
    std::string all;
    for (const auto& f : faults) all += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
