// Panels and controls loaded from the every-kind resource file and driven as a user would.
#include "ui_fixture.h"

#include "platform/ui/toolbar.h"
#include "support/patience.h"

#include <QFile>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

TEST_F(UiTest, LoadsEveryKindFromMergedFragments) {
    int p1 = load(1), p2 = load(2);
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    int n = 0;
    ASSERT_EQ(GetPanelAttribute(p1, ATTR_NUM_CTRLS, &n), 0);
    EXPECT_EQ(n, 19);
    const std::pair<int, int> kinds[] = {
        {2, CTRL_COMMAND_BUTTON}, {3, CTRL_TOGGLE_BUTTON}, {4, CTRL_BINARY_SWITCH}, {5, CTRL_NUMERIC},
        {7, CTRL_RING},           {8, CTRL_PICTURE_RING},  {9, CTRL_LIST_BOX},      {10, CTRL_STRING},
        {11, CTRL_TEXT_BOX},      {12, CTRL_TEXT_MSG},     {13, CTRL_LED},          {14, CTRL_SLIDE},
        {15, CTRL_TIMER},         {16, CTRL_PICTURE},      {17, CTRL_DECORATION},   {18, CTRL_SCROLL_BAR}};
    for (auto [id, kind] : kinds) {
        int k = 0;
        EXPECT_EQ(GetCtrlAttribute(p1, id, ATTR_CTRL_KIND, &k), 0) << id;
        EXPECT_EQ(k, kind) << id;
    }
    int k = 0;
    GetCtrlAttribute(p2, 41, ATTR_CTRL_KIND, &k);
    EXPECT_EQ(k, CTRL_GRAPH);
    GetCtrlAttribute(p2, 48, ATTR_CTRL_KIND, &k);
    EXPECT_EQ(k, CTRL_MARKER);
    EXPECT_EQ(uitest::Value(p1, 5), 5);
    EXPECT_EQ(uitest::Value(p1, 7), 2);
    EXPECT_EQ(uitest::Text(p1, 10), "Scope");
}

TEST_F(UiTest, LoadFailuresGiveStatuses) {
    EXPECT_EQ(LoadPanel(0, "no-such-file.uir", 1), UIEFileNotFound);
    EXPECT_EQ(LoadPanel(0, dataFile("truncated.uir").c_str(), 1), UIEResourceFile);
    EXPECT_EQ(LoadPanel(0, dataFile("unknown-callback.uir").c_str(), 1), UIECallbackNotFound);
    EXPECT_EQ(LoadPanel(0, everyFile().c_str(), 99), UIEPanelNotFound);
    EXPECT_TRUE(uitest::OpenPanels().empty());
}

TEST_F(UiTest, RelativeNameFoundThroughEnvironmentFolder) {
    setenv("ZRN_RESOURCE_DIR", (std::string(ZRN_SOURCE_DIR) + "/tests/data/ui").c_str(), 1);
    int p = LoadPanel(0, "every.uir", 2);
    unsetenv("ZRN_RESOURCE_DIR");
    EXPECT_GT(p, 0);
}

TEST_F(UiTest, EventsReachTheRightCallbackWithArguments) {
    int p = load(1);
    int marker = 0;
    InstallCtrlCallback(p, 3, &CtrlCb, &marker);
    ASSERT_EQ(uitest::ClickWidget(p, 2), 0);  // the real push button
    ASSERT_EQ(uitest::ClickWidget(p, 3), 0);  // the real toggle
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].panelOrBar, p);
    EXPECT_EQ(r[0].control, 2);
    EXPECT_EQ(r[0].event, EVENT_COMMIT);
    EXPECT_EQ(r[1].control, 3);
    EXPECT_EQ(r[1].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(r[1].data, &marker);
    EXPECT_EQ(r[2].event, EVENT_COMMIT);
    EXPECT_EQ(uitest::Value(p, 3), 1);

    // The commits are also queued for GetUserEvent.
    int ep = 0, ec = 0;
    EXPECT_EQ(GetUserEvent(0, &ep, &ec), EVENT_COMMIT);
    EXPECT_EQ(ec, 2);
    EXPECT_EQ(GetUserEvent(0, &ep, &ec), EVENT_COMMIT);
    EXPECT_EQ(ec, 3);
    EXPECT_EQ(GetUserEvent(0, &ep, &ec), EVENT_NONE);

    // A dimmed control takes no user action.
    SetCtrlAttribute(p, 2, ATTR_DIMMED, 1);
    EXPECT_LT(uitest::Press(p, 2), 0);
    EXPECT_TRUE(takeReceived().empty());
}

TEST_F(UiTest, NumericsClampToTheirLimits) {
    int p = load(1);
    struct Case {
        int control;
        double set, expect;
    } cases[] = {{5, 500, 200}, {5, -1000, -200}, {5, 17, 17},    {5, 3.9, 3},
                 {6, 4.7, 4.5}, {6, -9, -4.5},    {6, 1.25, 1.25}};
    for (auto c : cases) {
        EXPECT_EQ(SetCtrlVal(p, c.control, c.set), 0);
        EXPECT_DOUBLE_EQ(uitest::Value(p, c.control), c.expect) << c.control << " " << c.set;
    }
    // A user's entry clamps the same way, then reports.
    EXPECT_EQ(uitest::SetValueAsUser(p, 5, 250.0), 0);
    EXPECT_EQ(uitest::Value(p, 5), 200);
    EXPECT_EQ(takeReceived().size(), 2u);
    // Narrowing the limits brings the value inside.
    SetCtrlAttribute(p, 5, ATTR_MAX_VALUE, 100);
    EXPECT_EQ(uitest::Value(p, 5), 100);
    int v = 0;
    GetCtrlAttribute(p, 5, ATTR_MAX_VALUE, &v);
    EXPECT_EQ(v, 100);
}

// Attributes given beyond what an int holds (a probe of 1e15 read from a file,
// NaN): the double attributes keep them, the int ones are held to the int range.
TEST_F(UiTest, AttributesBeyondTheIntRangeAreHeldToIt) {
    int p = load(1);
    struct Case {
        double set;
        int asInt;
    } cases[] = {{1e15, INT_MAX}, {-1e15, INT_MIN}, {3e38, INT_MAX}, {2147483647.0, INT_MAX}, {-7.9, -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetCtrlAttribute(p, 5, ATTR_MAX_VALUE, 1e300), 0);
        EXPECT_EQ(SetCtrlAttribute(p, 5, ATTR_MIN_VALUE, -1e300), 0);
        EXPECT_EQ(SetCtrlAttribute(p, 5, ATTR_MAX_VALUE, c.set), 0) << c.set;
        double d = 0;
        GetCtrlAttribute(p, 5, ATTR_MAX_VALUE, &d);
        EXPECT_DOUBLE_EQ(d, c.set);
        int v = 0;
        EXPECT_EQ(GetCtrlAttribute(p, 5, ATTR_MAX_VALUE, &v), 0);
        EXPECT_EQ(v, c.asInt) << c.set;
        EXPECT_EQ(SetCtrlAttribute(p, 5, ATTR_DIMMED, c.set), 0);
        int dimmed = -1;
        GetCtrlAttribute(p, 5, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c.set;
    }
    EXPECT_EQ(SetCtrlAttribute(p, 5, ATTR_DIMMED, std::nan("")), 0);
    int dimmed = -1;
    GetCtrlAttribute(p, 5, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0) << "NaN is no value: taken as 0";
}

TEST_F(UiTest, RingsRefuseUnknownValuesAndNeverWrap) {
    int p = load(1);
    EXPECT_EQ(SetCtrlVal(p, 7, 4), UIEValueNotInList);
    EXPECT_EQ(uitest::Value(p, 7), 2);
    EXPECT_EQ(SetCtrlVal(p, 7, 3), 0);
    // At the last item, "+1" is refused and the ring keeps its item.
    EXPECT_EQ(SetCtrlVal(p, 7, 3 + 1), UIEValueNotInList);
    EXPECT_EQ(SetCtrlIndex(p, 7, 3), UIEValueOutOfRange);
    EXPECT_EQ(SetCtrlIndex(p, 7, -1), UIEValueOutOfRange);
    int i = -5;
    GetCtrlIndex(p, 7, &i);
    EXPECT_EQ(i, 2);
    SetCtrlIndex(p, 7, 0);
    EXPECT_EQ(SetCtrlVal(p, 7, 0), UIEValueNotInList);
    GetCtrlIndex(p, 7, &i);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(uitest::SetValueAsUser(p, 7, 9.0), UIEValueNotInList);
    EXPECT_TRUE(takeReceived().empty());
    // Text-valued rings.
    EXPECT_EQ(SetCtrlVal(p, 20, "A"), 0);
    EXPECT_EQ(uitest::Text(p, 20), "A");
    EXPECT_EQ(SetCtrlVal(p, 20, "X"), UIEValueNotInList);
    EXPECT_EQ(SetCtrlVal(p, 20, 1), UIEInvalidControlType);
    // Items inserted and deleted; the selection follows its item.
    InsertListItem(p, 7, 0, "2mV", 0);
    GetCtrlIndex(p, 7, &i);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(uitest::Value(p, 7), 1);
    DeleteListItem(p, 7, 0, 1);
    EXPECT_EQ(uitest::Value(p, 7), 1);
    char label[64];
    GetLabelFromIndex(p, 7, 2, label);
    EXPECT_STREQ(label, "20mV");
    // The combo box shows the selected label.
    SetCtrlVal(p, 7, 2);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::WidgetText(p, 7), "10mV");
}

TEST_F(UiTest, TextsKeepUtf8LineBreaksAndAccelerators) {
    int p = load(1);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::WindowTitle(p), "Every kind – n° 1 µs");
    EXPECT_EQ(uitest::WidgetText(p, 2), "&Exit");
    SetCtrlVal(p, 12, "Ligne 1\rLigne 2\r\nDurée 3 µs");
    SetCtrlVal(p, 4, 1);
    SetCtrlAttribute(p, 19, ATTR_LABEL_TEXT, "Save && __Quit");
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::WidgetText(p, 12), "Ligne 1\nLigne 2\nDurée 3 µs");
    EXPECT_EQ(uitest::Text(p, 12), "Ligne 1\rLigne 2\r\nDurée 3 µs");  // the model keeps the program's text
    EXPECT_EQ(uitest::WidgetText(p, 4), "ON");
    EXPECT_EQ(uitest::WidgetText(p, 19), "Save &&&& &Quit");
    // A text box appends; ResetTextBox replaces.
    SetCtrlVal(p, 11, "F1 : Autoset CH1\r");
    SetCtrlVal(p, 11, "F2 : Autoset CH2\r");
    int lines = 0;
    GetNumTextBoxLines(p, 11, &lines);
    EXPECT_EQ(lines, 2);
    ResetTextBox(p, 11, "x");
    GetNumTextBoxLines(p, 11, &lines);
    EXPECT_EQ(lines, 1);
}

TEST_F(UiTest, StringControlsHonourTheirMaximumLength) {
    int p = load(1);
    EXPECT_EQ(SetCtrlVal(p, 10, std::string(40, 'a')), 0);
    EXPECT_EQ(uitest::Text(p, 10).size(), 20u);
    EXPECT_EQ(uitest::SetValueAsUser(p, 10, std::string("Réglage")), 0);
    EXPECT_EQ(uitest::Text(p, 10), "Réglage");
}

TEST_F(UiTest, MaximumLengthCountsCharactersNotBytes) {
    int p = load(1);  // control 10 takes at most 20 characters
    struct Case {
        std::string given, kept;
    };
    std::string bullets25, bullets20;
    for (int i = 0; i < 25; ++i) bullets25 += "\xE2\x80\xA2";
    for (int i = 0; i < 20; ++i) bullets20 += "\xE2\x80\xA2";
    const Case cases[] = {
        {bullets25, bullets20},                                               // three bytes each
        {std::string(19, 'a') + "\xC3\xA9\xC3\xA9", std::string(19, 'a') + "\xC3\xA9"},  // two bytes
        {std::string(18, 'a') + "\xF0\x9F\x94\x8B!x", std::string(18, 'a') + "\xF0\x9F\x94\x8B!"},  // four
        {"R\xC3\xA9glage", "R\xC3\xA9glage"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetCtrlVal(p, 10, c.given), 0);
        EXPECT_EQ(uitest::Text(p, 10), c.kept) << c.given;
    }
}

TEST_F(UiTest, KeysReachControlThenPanel) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    uitest::SendKeyToWidget(p, 0, Qt::Key_F5);
    uitest::SendKeyToWidget(p, 7, Qt::Key_PageUp);
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].control, 0);
    EXPECT_EQ(r[0].event, EVENT_KEYPRESS);
    EXPECT_EQ(r[0].d1, VAL_F5_VKEY);
    EXPECT_EQ(r[1].control, 7);
    EXPECT_EQ(r[1].d1, VAL_PAGE_UP_VKEY);
    EXPECT_EQ(r[2].control, 0);
    EXPECT_EQ(r[2].d1, VAL_PAGE_UP_VKEY);
    EXPECT_EQ(uitest::PressKey(p, 0, VAL_F12_VKEY), 0);
    EXPECT_EQ(takeReceived().at(0).d1, VAL_F12_VKEY);
}

TEST_F(UiTest, CloseBoxReportsAndKeepsThePanel) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    uitest::ClosePanel(p);
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].event, EVENT_CLOSE);
    EXPECT_EQ(uitest::OpenPanels().size(), 1u);
}

TEST_F(UiTest, DiscardInsideItsOwnCallbackIsSafe) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    ASSERT_EQ(uitest::ClickWidget(p, 19), 0);  // calls DiscardPanel(p) from the click
    uitest::ProcessEvents();
    EXPECT_TRUE(uitest::OpenPanels().empty());
    EXPECT_EQ(DisplayPanel(p), UIEInvalidPanel);
}

TEST_F(UiTest, PanelsAttributesAndPopupStack) {
    int a = load(1), b = load(2);
    SetPanelAttribute(a, ATTR_TITLE, "- ZRN40 - Contrôle");
    SetPanelPos(a, 30, 50);
    SetPanelSize(a, 300, 500);
    char title[100];
    GetPanelAttribute(a, ATTR_TITLE, title);
    EXPECT_STREQ(title, "- ZRN40 - Contrôle");
    int v = 0;
    GetPanelAttribute(a, ATTR_WIDTH, &v);
    EXPECT_EQ(v, 500);
    GetPanelAttribute(a, ATTR_TOP, &v);
    EXPECT_EQ(v, 30);
    InstallPopup(a);
    InstallPopup(b);
    EXPECT_EQ(uitest::Popups(), (std::vector<int>{a, b}));
    EXPECT_EQ(RemovePopup(0), 0);
    EXPECT_EQ(uitest::Popups(), (std::vector<int>{a}));
    EXPECT_EQ(RemovePopup(a), 0);
    EXPECT_EQ(RemovePopup(0), UIEInvalidPanel);
    EXPECT_EQ(GetMonitorAttribute(0, ATTR_WIDTH, &v), 0);
    EXPECT_GT(v, 0);
}

TEST_F(UiTest, TimersTickUnlessSuspended) {
    int p = load(1);
    EXPECT_EQ(uitest::TickTimer(p, 15), 0);  // disabled in the file
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    EXPECT_EQ(uitest::TickTimer(p, 15), 1);
    SuspendTimerCallbacks();
    EXPECT_EQ(uitest::TickTimer(p, 15), 0);
    ResumeTimerCallbacks();
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].event, EVENT_TIMER_TICK);
    // The real timer ticks too.
    std::vector<Received> ticked;
    const bool came = testsupport::Eventually(
        [&] {
            for (const Received& e : takeReceived()) ticked.push_back(e);
            return !ticked.empty();
        },
        [] { uitest::ProcessEvents(10); });
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 0);
    ASSERT_TRUE(came) << "the enabled timer never ticked";
    EXPECT_EQ(ticked[0].panelOrBar, p);
    EXPECT_EQ(ticked[0].control, 15);
    EXPECT_EQ(ticked[0].event, EVENT_TIMER_TICK);
}

TEST_F(UiTest, ScrollBarReportsItsPosition) {
    int p = load(1);
    uitest::ProcessEvents();
    SetCtrlVal(p, 18, 500);
    EXPECT_EQ(uitest::Value(p, 18), 500);
    uitest::SendKeyToWidget(p, 18, Qt::Key_PageDown);
    auto r = takeReceived();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().event, EVENT_SCROLL_BAR_MOVED);
    EXPECT_EQ(r.back().d1, 612);
    EXPECT_EQ(uitest::Value(p, 18), 612);
    int sb = ScrollBar_Create(p, 300, 10, VAL_HORIZONTAL, &CtrlCb, nullptr);
    EXPECT_GT(sb, 0);
    EXPECT_EQ(SetCtrlAttribute(p, sb, ATTR_MAX_VALUE, 625), 0);
    EXPECT_EQ(SetCtrlAttribute(p, sb, ATTR_PAGE_SIZE, 312), 0);
    EXPECT_EQ(SetCtrlVal(p, sb, 900), 0);
    EXPECT_EQ(uitest::Value(p, sb), 625);
    EXPECT_EQ(DiscardCtrl(p, sb), 0);
}

TEST_F(UiTest, MenusCallByNameCheckAndDim) {
    int p = load(2);
    int bar = LoadMenuBar(p, everyFile().c_str(), 1);
    ASSERT_GT(bar, 0);
    DisplayPanel(p);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::MenuTitles(p), (std::vector<std::string>{"&File", "&Display"}));
    EXPECT_EQ(uitest::ChooseMenuItem(bar, 11), 0);
    EXPECT_EQ(uitest::ChooseMenuItem(bar, 23), 0);  // takes its menu's callback
    EXPECT_LT(uitest::ChooseMenuItem(bar, 24), 0);  // dimmed
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].panelOrBar, bar);
    EXPECT_EQ(r[0].control, 11);
    EXPECT_EQ(r[0].d1, p);
    EXPECT_EQ(r[1].control, 23);
    int checked = 0;
    GetMenuBarAttribute(bar, 23, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    SetMenuBarAttribute(bar, 23, ATTR_CHECKED, 0);
    GetMenuBarAttribute(bar, 23, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 0);
    SetMenuBarAttribute(bar, 24, ATTR_DIMMED, 0);
    EXPECT_EQ(uitest::ChooseMenuItem(bar, 24), 0);
    EXPECT_EQ(SetMenuBarAttribute(bar, 99, ATTR_CHECKED, 1), UIEMenuItemNotFound);
    SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "__Fichier");
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::MenuTitles(p).at(0), "&Fichier");
}

TEST_F(UiTest, ToolbarItemsCallTheirCallbackOrMenuItem) {
    int p = load(2);
    int bar = LoadMenuBar(p, everyFile().c_str(), 1);
    int tb = NewToolbar(p, bar, "");
    ASSERT_GT(tb, 0);
    EXPECT_EQ(AddToolbarMenuItem(tb, "bitmap/grid.bmp", "Grid", 23), 1);
    EXPECT_EQ(AddToolbarItem(tb, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(AddToolbarItem(tb, TOOLBAR_RING, nullptr, "Reference", &CtrlCb, nullptr), 3);
    InsertToolbarRingItem(tb, 3, -1, "Meas : CH1", 0);
    InsertToolbarRingItem(tb, 3, -1, "Meas : CH2", 1);
    SetToolbarItemAttribute(tb, 3, ATTR_TOOLBAR_ITEM_WIDTH, 80);
    DisplayToolbar(tb);
    DisplayPanel(p);
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::PressToolbarItem(tb, 1), 0);
    EXPECT_EQ(uitest::SelectToolbarRing(tb, 3, 1), 0);
    EXPECT_EQ(uitest::SelectToolbarRing(tb, 3, 5), UIEValueNotInList);
    auto r = takeReceived();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].control, 23);  // the menu item's callback
    EXPECT_EQ(r[1].control, 3);   // the ring's callback with the item number
    EXPECT_EQ(r[1].event, EVENT_COMMIT);
    int v = -1;
    GetToolbarItemVal(tb, 3, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(DiscardToolbar(tb), 0);
    uitest::ProcessEvents();
}

TEST_F(UiTest, PanelImagesSaveAsPngAndBmp) {
    int p = load(1);
    DisplayPanel(p);
    int bmp = 0;
    ASSERT_EQ(GetPanelDisplayBitmap(p, VAL_ENTIRE_OBJECT, 0, 0, 0, 0, &bmp), 0);
    QTemporaryDir dir;
    std::string png = dir.filePath("panel.png").toStdString(), bm = dir.filePath("panel.bmp").toStdString();
    EXPECT_EQ(SaveBitmapToPNGFile(bmp, png.c_str()), 0);
    EXPECT_EQ(SaveBitmapToBMPFile(bmp, bm.c_str()), 0);
    QImage a(QString::fromStdString(png)), b(QString::fromStdString(bm));
    EXPECT_EQ(a.size(), QSize(640, 480));
    EXPECT_EQ(b.size(), QSize(640, 480));
    EXPECT_EQ(ClipboardPutBitmap(bmp), 0);
    EXPECT_EQ(DiscardBitmap(bmp), 0);
    EXPECT_LT(SaveBitmapToPNGFile(bmp, png.c_str()), 0);
    EXPECT_LT(SaveBitmapToPNGFile(bmp, "/no/such/folder/x.png"), 0);
}

namespace {
// The program's language for the resource's texts: two captions translated, the rest kept.
const char* TranslateTwoCaptions(const char* text) {
    const std::string t = text;
    if (t == "Exit") return "Sortir";
    if (t == "Trigger level") return "Niveau de d\xC3\xA9" "clenchement";
    return nullptr;
}
}  // namespace

// A control named by its caption alone is read by a screen reader in the program's language:
// its caption (access key mark left out) goes through the resource-text table, on a window
// already open as on one loaded after the language was chosen.
TEST_F(UiTest, AControlNamedByItsCaptionIsReadInTheProgramsLanguage) {
    const int before = load(1);
    uitest::ProcessEvents(10);
    auto name = [](int panel, int control) {
        QWidget* w = uitest::ControlWidget(panel, control);
        return w ? w->accessibleName().toStdString() : std::string("(no widget)");
    };
    EXPECT_EQ(name(before, 2), "Exit");
    SetResourceTextTranslator(&TranslateTwoCaptions);
    uitest::ProcessEvents(10);
    const int after = load(1);
    uitest::ProcessEvents(10);
    for (int p : {before, after}) {
        EXPECT_EQ(name(p, 2), "Sortir") << p;
        EXPECT_EQ(name(p, 5), "Niveau de d\xC3\xA9" "clenchement") << p;
        EXPECT_EQ(name(p, 7), "Volts/div") << p;  // no translation: the caption as it stands
    }
    SetResourceTextTranslator(nullptr);
    uitest::ProcessEvents(10);
    EXPECT_EQ(name(before, 2), "Exit");
}

namespace {
// The face of a control as it draws itself, inside its edges (bevel, focus frame).
QImage Face(int panel, int control) {
    uitest::ProcessEvents(10);
    QWidget* w = uitest::ControlWidget(panel, control);
    if (!w) return QImage();
    const QImage all = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int inset = std::max(3, std::min(all.width(), all.height()) / 6);
    return all.copy(all.rect().adjusted(inset, inset, -inset, -inset));
}

// The share of the pixels of two pictures of one size whose colour moved by more than 40 levels
// of 255 in one of its components: a person tells two faces apart at a glance when half did.
double ChangedShare(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return 0;
    int moved = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 40) ++moved;
        }
    return double(moved) / (a.width() * a.height());
}
}  // namespace

// A toggle shows its state plainly on its face, the way a person uses it and the way one that
// only shows a state (an indicator) shows it: on and off differ on at least half of the face,
// and an indicator's face is its usable twin's, not greyed like a dimmed control.
TEST_F(UiTest, AToggleLooksPlainlyDifferentOnAndOff) {
    const int p = load(1);
    DisplayPanel(p);
    ASSERT_EQ(SetCtrlVal(p, 3, 0), 0);
    const QImage off = Face(p, 3);
    ASSERT_FALSE(off.isNull());
    ASSERT_EQ(uitest::ClickWidget(p, 3), 0);
    ASSERT_EQ(uitest::Value(p, 3), 1);
    const QImage on = Face(p, 3);
    EXPECT_GE(ChangedShare(off, on), 0.5) << "a click turned the toggle on; its face hardly changed";
    takeReceived();

    ASSERT_EQ(SetCtrlAttribute(p, 3, ATTR_CTRL_MODE, VAL_INDICATOR), 0);
    const QImage shownOn = Face(p, 3);
    ASSERT_EQ(SetCtrlVal(p, 3, 0), 0);
    const QImage shownOff = Face(p, 3);
    EXPECT_GE(ChangedShare(shownOff, shownOn), 0.5) << "an indicator toggle looks alike on and off";
    EXPECT_LT(ChangedShare(shownOff, off), 0.1) << "an indicator toggle is drawn unlike a usable one";
    EXPECT_LT(ChangedShare(shownOn, on), 0.1) << "an indicator toggle that is on is drawn unlike a usable one";
}

namespace {
// The edge of a control as it draws itself: its outer 4 pixels, where the style shows the focus,
// the rest painted black.
QImage Edge(int panel, int control) {
    uitest::ProcessEvents(10);
    QWidget* w = uitest::ControlWidget(panel, control);
    if (!w) return QImage();
    QImage all = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 4; y < all.height() - 4; ++y)
        for (int x = 4; x < all.width() - 4; ++x) all.setPixel(x, y, qRgb(0, 0, 0));
    return all;
}
}  // namespace

// The focus shows on a toggle whether it is on or off: when Shift+Tab brings the focus back to
// it, its edge changes plainly (the frame that marks a toggle that is on must not hide the focus).
TEST_F(UiTest, TheFocusShowsOnAToggleOnAndOff) {
    const int p = load(1);
    DisplayPanel(p);
    QWidget* toggle = uitest::ControlWidget(p, 3);
    ASSERT_NE(toggle, nullptr);
    toggle->window()->activateWindow();
    ASSERT_TRUE(testsupport::Eventually([&] { return toggle->window()->isActiveWindow(); },
                                        [] { uitest::ProcessEvents(10); }));
    // Tab, pressed on whatever has the focus, until the toggle has it.
    for (int i = 0; i < 64 && !toggle->hasFocus(); ++i) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : toggle->window(), Qt::Key_Tab);
        uitest::ProcessEvents(10);
    }
    ASSERT_TRUE(toggle->hasFocus()) << "Tab never reached the toggle";
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_EQ(SetCtrlVal(p, 3, on), 0);
        // Tab takes the focus to the next control, Shift+Tab brings it back.
        QTest::keyClick(toggle, Qt::Key_Tab);
        ASSERT_TRUE(testsupport::Eventually([&] { return QApplication::focusWidget() && !toggle->hasFocus(); },
                                            [] { uitest::ProcessEvents(10); }));
        const QImage without = Edge(p, 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(testsupport::Eventually([&] { return toggle->hasFocus(); }, [] { uitest::ProcessEvents(10); }))
            << "Shift+Tab did not bring the focus back to the toggle";
        const QImage with = Edge(p, 3);
        ASSERT_EQ(uitest::Value(p, 3), on) << "Tab changed the toggle";
        const double border = double(2 * 4 * (without.width() + without.height()) - 64) /
                              (without.width() * without.height());
        // Off, the style's outline shows the focus (a line round the face); on, the frame that
        // marks the state would hide that line: the frame itself shows the focus.
        EXPECT_GE(ChangedShare(without, with) / border, on ? 0.5 : 0.2) << "the focus hardly shows on its edge";
    }
}
