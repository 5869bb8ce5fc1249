// The ways out of a window: its close box commits the panel's close control, and Escape or
// Enter commits the button whose key it is, from anywhere in the window, as a press would.
// A picture ring that only shows a value is its picture.
#include "ui_fixture.h"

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
