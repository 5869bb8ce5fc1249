// What a window looks like and where it opens: dimmed controls look dimmed, a message box
// is as wide as its title, nested menus are submenus, and a panel's stored position means
// the same when read and written and keeps the window on the screen.
#include "ui_fixture.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

}  // namespace

TEST_F(UiTest, ADimmedButtonLooksDimmed) {
    int p = load(1);
    SetCtrlAttribute(p, 2, ATTR_TEXT_COLOR, 0xFF0000);
    DisplayPanel(p);
    uitest::ProcessEvents();
    EXPECT_GT(CountColour(uitest::GrabControl(p, 2), qRgb(0xFF, 0, 0)), 5);
    SetCtrlAttribute(p, 2, ATTR_DIMMED, 1);
    uitest::ProcessEvents();
    // The caption is drawn in the style's grey, not in the control's own colour.
    EXPECT_EQ(CountColour(uitest::GrabControl(p, 2), qRgb(0xFF, 0, 0)), 0);
    SetCtrlAttribute(p, 2, ATTR_DIMMED, 0);
    uitest::ProcessEvents();
    EXPECT_GT(CountColour(uitest::GrabControl(p, 2), qRgb(0xFF, 0, 0)), 5);
}

TEST_F(UiTest, AMessageBoxIsAsWideAsItsTitle) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const char* title : {"FILE ERROR", "ERREUR DE FICHIER", "Fehler beim Öffnen der Konfigurationsdatei"}) {
        uitest::AnswerNextPopup(1);
        MessagePopup(title, "x");
        ASSERT_FALSE(uitest::PopupLog().empty());
        EXPECT_GE(uitest::PopupLog().back().width, QFontMetrics(bold).horizontalAdvance(title) + 100) << title;
    }
    uitest::ClearPopupLog();
}

TEST_F(UiTest, AStoredPositionReadsBackAsWritten) {
    // Round trips through the window: what is read is what was written, every time.
    int p = load(1);
    SetPanelPos(p, 30, 5);
    DisplayPanel(p);
    uitest::ProcessEvents(20);
    int top = 0, left = 0;
    for (int round = 0; round < 3; ++round) {
        GetPanelAttribute(p, ATTR_TOP, &top);
        GetPanelAttribute(p, ATTR_LEFT, &left);
        EXPECT_EQ(top, 30) << round;
        EXPECT_EQ(left, 5) << round;
        DiscardPanel(p);
        p = load(1);
        SetPanelPos(p, top, left);
        DisplayPanel(p);
        uitest::ProcessEvents(20);
    }
    // The window's own corner is where the stored position says.
    QWidget* window = uitest::ControlWidget(p, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(5, 30));
}

TEST_F(UiTest, EveryWindowOpensWhollyOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int top, left;
    };
    for (const Case& c :
         {Case{-200, -300}, Case{5000, 5000}, Case{screen.height() - 10, 20}, Case{10, screen.width() - 5}}) {
        int p = load(1);
        SetPanelPos(p, c.top, c.left);
        DisplayPanel(p);
        uitest::ProcessEvents(20);
        QWidget* window = uitest::ControlWidget(p, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << c.top << ", " << c.left << ": " << window->frameGeometry().x() << "," << window->frameGeometry().y()
            << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in "
            << screen.width() << "x" << screen.height();
        int top = 0, left = 0;
        GetPanelAttribute(p, ATTR_TOP, &top);
        GetPanelAttribute(p, ATTR_LEFT, &left);
        EXPECT_EQ(QPoint(left, top), window->frameGeometry().topLeft());
        DiscardPanel(p);
    }
}
