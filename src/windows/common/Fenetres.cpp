// Window handles and the please-wait box.
#include "windows/common/Fenetres.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Langue.h"
#include "platform/ui/resource_file.h"
#include "platform/ui/userint.h"

WindowHandles FenPrinc{};

namespace {

constexpr int kBoxOffsetTop = 130;
constexpr int kBoxOffsetLeft = 35;
constexpr int kBoxTextControl = 2;

// Runs `work` on the window thread: at once when already there, otherwise
// posted without waiting, so that a worker never blocks on the windows.
void OnWindowThread(std::function<void()> work) {
    if (IsGuiThread()) work();
    else PostDeferredCall(std::move(work));
}

void RemoveBox(const PleaseWaitBox& box) {
    const int handle = box.handle->exchange(0);
    if (handle <= 0) return;
    // By its own handle: a popup that another window installed meanwhile stays.
    RemovePopup(handle);
    DiscardPanel(handle);
}

void ShowBox(const PleaseWaitBox& box, int parent, const std::string& title, const std::string& text) {
    // A box still shown would stay modal with nobody to remove it: replace it.
    RemoveBox(box);
    const int handle = LoadPanel(0, box.resourceFile, box.panelNumber);
    if (handle <= 0) return;
    int top = 0, left = 0;
    if (parent > 0 && GetPanelAttribute(parent, ATTR_TOP, &top) >= 0 &&
        GetPanelAttribute(parent, ATTR_LEFT, &left) >= 0)
        SetPanelPos(handle, top + kBoxOffsetTop, left + kBoxOffsetLeft);
    SetPanelAttribute(handle, ATTR_TITLE, title.c_str());
    SetCtrlVal(handle, kBoxTextControl, text.c_str());
    box.handle->store(handle);
    InstallPopup(handle);
}

}  // namespace

PleaseWaitBox FullProgramPleaseWaitBox() {
    return {"Calvendor_VX.uir", FenMessage, &FenPrinc[FenMessage]};
}

void AfficherMessage(const PleaseWaitBox& box, int parent, const char* title, const char* text) {
    OnWindowThread([box, parent, t = std::string(title ? title : ""), m = std::string(text ? text : "")] {
        ShowBox(box, parent, t, m);
    });
}

void EffacerMessage(const PleaseWaitBox& box) {
    OnWindowThread([box] { RemoveBox(box); });
}

void AfficherMessage(int parent, const char* title, const char* text) {
    AfficherMessage(FullProgramPleaseWaitBox(), parent, title, text);
}

void EffacerMessage() {
    EffacerMessage(FullProgramPleaseWaitBox());
}

char NomDuScope[300] = "";
const char* kFichierUIR = "Calvendor_VX.uir";

namespace {

// Loads each of `ids` and discards it again; false at the first that does not load.
template <typename Load, typename Discard>
bool EachLoads(std::initializer_list<int> ids, Load load, Discard discard) {
    for (int id : ids) {
        const int h = load(id);
        if (h < 0) return false;
        discard(h);
    }
    return true;
}

}  // namespace

bool PanneauxChargeables(const char* resourceFile, std::initializer_list<int> panels) {
    return EachLoads(panels, [&](int id) { return LoadPanel(0, resourceFile, id); }, DiscardPanel);
}

bool BarresDeMenusChargeables(const char* resourceFile, std::initializer_list<int> menuBars) {
    return EachLoads(menuBars, [&](int id) { return LoadMenuBar(0, resourceFile, id); }, DiscardMenuBar);
}

std::string TexteErreurFichierUIR(const char* resourceFile) {
    // The file itself first: not there, not readable, damaged; then the panel
    // or menu bar that the last load refused.
    int status = 0;
    std::string why;
    if (zrn::ui::ReadResourceFile(resourceFile, &status, &why)) why = zrn::ui::GetLoadError();
    else if (zrn::ui::ResolveResourcePath(resourceFile).isEmpty()) why.clear();
    if (why.empty()) return MsgErreurFichierUIR();
    return std::string(MsgErreurFichierUIRIllisible()) + why + "\n";
}

OuterRect OuterRectOf(int panel) {
    OuterRect r;
    int title = 0, menu = 0, frame = 0;
    GetPanelAttribute(panel, ATTR_TOP, &r.top);
    GetPanelAttribute(panel, ATTR_LEFT, &r.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &r.panelHeight);
    GetPanelAttribute(panel, ATTR_WIDTH, &r.panelWidth);
    GetPanelAttribute(panel, ATTR_TITLEBAR_THICKNESS, &title);
    GetPanelAttribute(panel, ATTR_MENU_HEIGHT, &menu);
    GetPanelAttribute(panel, ATTR_FRAME_THICKNESS, &frame);
    r.height = title + menu + r.panelHeight + frame;
    r.width = r.panelWidth + 2 * frame;
    return r;
}

namespace {

constexpr int kPlaceGap = 4;
constexpr int kMinPanelHeight = 240;

// Under the given top, a window keeps to the screen's height.
void PlaceAt(int panel, int top, int left, const OuterRect& own) {
    int monitor = 0, screenHeight = 0;
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_HEIGHT, &screenHeight);
    SetPanelPos(panel, top, left);
    int sizable = 0;
    GetPanelAttribute(panel, ATTR_SIZABLE, &sizable);
    const int room = screenHeight - top - (own.height - own.panelHeight);
    if (sizable && room < own.panelHeight) SetPanelSize(panel, std::max(room, kMinPanelHeight), own.panelWidth);
}

}  // namespace

void PlaceBesideWindow(int panel, int other) {
    if (panel <= 0 || other <= 0) return;
    ProcessDrawEvents();  // the other window's menu bar and toolbar in place, to be measured
    const OuterRect m = OuterRectOf(other);
    const OuterRect t = OuterRectOf(panel);
    int monitor = 0, screenWidth = 0;
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_WIDTH, &screenWidth);
    if (m.left + m.width + kPlaceGap + t.width <= screenWidth) {
        SetPanelPos(panel, m.top, m.left + m.width + kPlaceGap);
        return;
    }
    PlaceAt(panel, m.top + m.height + kPlaceGap, m.left, t);
}

namespace {

bool Shown(int panel) {
    int visible = 0;
    return panel > 0 && GetPanelAttribute(panel, ATTR_VISIBLE, &visible) >= 0 && visible;
}

bool Overlap(int top, int left, int height, int width, const OuterRect& o) {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
}

}  // namespace

void PlaceClearOfWindows(int panel, std::initializer_list<int> others) {
    if (panel <= 0) return;
    ProcessDrawEvents();
    const OuterRect t = OuterRectOf(panel);
    int monitor = 0, screenWidth = 0, screenHeight = 0;
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_WIDTH, &screenWidth);
    GetMonitorAttribute(monitor, ATTR_HEIGHT, &screenHeight);
    std::vector<OuterRect> shown;
    for (int other : others)
        if (other != panel && Shown(other)) shown.push_back(OuterRectOf(other));
    if (shown.empty()) return;
    // Beside each window, then under each: the first place on the screen that covers none.
    std::vector<std::pair<int, int>> places;
    for (const OuterRect& o : shown) places.emplace_back(o.top, o.left + o.width + kPlaceGap);
    for (const OuterRect& o : shown) places.emplace_back(o.top + o.height + kPlaceGap, o.left);
    for (const auto& [top, left] : places) {
        if (left < 0 || top < 0 || left + t.width > screenWidth || top + t.height > screenHeight) continue;
        bool clear = true;
        for (const OuterRect& o : shown) clear = clear && !Overlap(top, left, t.height, t.width, o);
        if (clear) {
            SetPanelPos(panel, top, left);
            return;
        }
    }
    // No such place: under the lowest, kept to the screen's height.
    int lowest = 0;
    for (size_t i = 1; i < shown.size(); ++i)
        if (shown[i].top + shown[i].height > shown[size_t(lowest)].top + shown[size_t(lowest)].height) lowest = int(i);
    PlaceAt(panel, shown[size_t(lowest)].top + shown[size_t(lowest)].height + kPlaceGap, shown[size_t(lowest)].left, t);
}

void KeepTitleBarClear(int panel, int grown) {
    if (!Shown(panel) || !Shown(grown) || panel == grown) return;
    ProcessDrawEvents();
    const OuterRect t = OuterRectOf(panel);
    const OuterRect m = OuterRectOf(grown);
    const bool sideBySide = !(m.left < t.left + t.width && t.left < m.left + m.width);
    // Only a window whose title bar the other now covers moves, straight down below it.
    if (sideBySide || t.top < m.top || t.top >= m.top + m.height) return;
    PlaceAt(panel, m.top + m.height + kPlaceGap, t.left, t);
}

void PlaceUnderWindows(int panel, std::initializer_list<int> above) {
    if (panel <= 0) return;
    ProcessDrawEvents();
    const OuterRect t = OuterRectOf(panel);
    int top = t.top;
    for (int other : above) {
        int visible = 0;
        if (other <= 0 || GetPanelAttribute(other, ATTR_VISIBLE, &visible) < 0 || !visible) continue;
        const OuterRect m = OuterRectOf(other);
        const bool overlaps = m.left < t.left + t.width && t.left < m.left + m.width;
        if (overlaps) top = std::max(top, m.top + m.height + kPlaceGap);
    }
    if (top != t.top) PlaceAt(panel, top, t.left, t);
}
