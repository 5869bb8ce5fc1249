// Window handles and the please-wait box.
#include "windows/common/Fenetres.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Langue.h"
#include "platform/ui/desktop.h"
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
    PlacePleaseWaitBox(handle, parent);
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

void LireImagesInstallees() {
    zrn::ui::PreloadInstalledImages("bitmap");
}

namespace {

// A window as the window manager frames it: title bar, menus and frame around its panel.
struct Framed {
    PlaceRect outer;
    int panelHeight = 0, panelWidth = 0;
    int title = 0, menu = 0, frame = 0;
    // The title bar along the window's top: a place that covers it hides how to move the window.
    PlaceRect TitleBar() const { return {outer.top, outer.left, title, outer.width}; }
};

Framed FramedOf(int panel) {
    Framed f;
    PlaceRect& r = f.outer;
    GetPanelAttribute(panel, ATTR_TOP, &r.top);
    GetPanelAttribute(panel, ATTR_LEFT, &r.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &f.panelHeight);
    GetPanelAttribute(panel, ATTR_WIDTH, &f.panelWidth);
    GetPanelAttribute(panel, ATTR_TITLEBAR_THICKNESS, &f.title);
    GetPanelAttribute(panel, ATTR_MENU_HEIGHT, &f.menu);
    GetPanelAttribute(panel, ATTR_FRAME_THICKNESS, &f.frame);
    r.height = f.title + f.menu + f.panelHeight + f.frame;
    r.width = f.panelWidth + 2 * f.frame;
    return f;
}

// A control of a window, on the screen.
PlaceRect ControlOnScreen(int panel, int control) {
    const Framed f = FramedOf(panel);
    PlaceRect c;
    GetCtrlAttribute(panel, control, ATTR_TOP, &c.top);
    GetCtrlAttribute(panel, control, ATTR_LEFT, &c.left);
    GetCtrlAttribute(panel, control, ATTR_HEIGHT, &c.height);
    GetCtrlAttribute(panel, control, ATTR_WIDTH, &c.width);
    c.top += f.outer.top + f.title + f.menu;
    c.left += f.outer.left + f.frame;
    return c;
}

bool Shown(int panel) {
    int visible = 0;
    return panel > 0 && GetPanelAttribute(panel, ATTR_VISIBLE, &visible) >= 0 && visible;
}

PlaceRect Screen() {
    int monitor = 0;
    PlaceRect s;
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_TOP, &s.top);
    GetMonitorAttribute(monitor, ATTR_LEFT, &s.left);
    GetMonitorAttribute(monitor, ATTR_HEIGHT, &s.height);
    GetMonitorAttribute(monitor, ATTR_WIDTH, &s.width);
    return s;
}

// A window that lays itself out is not made shorter than this panel height to fit on the screen.
constexpr int kMinPanelHeight = 240;

void PlaceAs(int panel, const Framed& own, PlaceRequest request) {
    const PlaceRect place = PlaceWindow(request);
    SetPanelPos(panel, place.top, place.left);
    const int panelHeight = own.panelHeight - (own.outer.height - place.height);
    if (panelHeight != own.panelHeight) SetPanelSize(panel, panelHeight, own.panelWidth);
}

}  // namespace

std::vector<int> FullProgramWindows(std::initializer_list<WindowEntry> besideFirst) {
    static constexpr WindowEntry kSideBySide[] = {FenCtrl, FenTrace, FenTraceFFT, FenXY,
                                                  FenZoomS, FenInfoZS, FenMeas, FenAstuce};
    std::vector<int> handles;
    for (WindowEntry e : besideFirst) handles.push_back(FenPrinc[e].load());
    for (WindowEntry e : kSideBySide)
        if (std::find(besideFirst.begin(), besideFirst.end(), e) == besideFirst.end())
            handles.push_back(FenPrinc[e].load());
    return handles;
}

void PutAtRecordedPlace(int panel, const GeometrySlot& g) {
    constexpr int kLeastTop = 22;
    SetPanelPos(panel, std::max(g.top, kLeastTop), std::max(g.left, 0));
    if (g.height > 0 && g.width > 0) SetPanelSize(panel, g.height, g.width);
}

void PlacePanel(int panel, PlaceFreedom freedom, const std::vector<int>& windows, PanelSize size,
                const std::vector<ControlOf>& controlsInSight) {
    if (panel <= 0) return;
    if (freedom == PlaceFreedom::MakesRoom && !Shown(panel)) return;
    // The other windows' menu bars and toolbars in place, to be measured.
    if (freedom != PlaceFreedom::Kept) ProcessDrawEvents();
    const Framed own = FramedOf(panel);
    PlaceRequest request;
    request.screen = Screen();
    request.window = own.outer;
    request.freedom = freedom;
    if (size == PanelSize::LaysItselfOut) request.minHeight = own.outer.height - own.panelHeight + kMinPanelHeight;
    std::vector<int> seen{panel};
    auto add = [&](int other) {
        if (!Shown(other) || std::find(seen.begin(), seen.end(), other) != seen.end()) return;
        seen.push_back(other);
        const Framed framed = FramedOf(other);
        request.shown.push_back(framed.outer);
        if (framed.title > 0) request.inSight.push_back(framed.TitleBar());
    };
    for (int other : windows) add(other);
    for (const ControlOf& c : controlsInSight)
        if (Shown(c.panel)) request.inSight.push_back(ControlOnScreen(c.panel, c.control));
    PlaceAs(panel, own, std::move(request));
}

void PlacePleaseWaitBox(int box, int parent) {
    int top = 0, left = 0;
    if (box <= 0 || parent <= 0 || GetPanelAttribute(parent, ATTR_TOP, &top) < 0 ||
        GetPanelAttribute(parent, ATTR_LEFT, &left) < 0)
        return;
    Framed own = FramedOf(box);
    own.outer.top = top + kBoxOffsetTop;
    own.outer.left = left + kBoxOffsetLeft;
    PlaceRequest request;
    request.screen = Screen();
    request.window = own.outer;
    request.freedom = PlaceFreedom::Kept;
    PlaceAs(box, own, std::move(request));
}
