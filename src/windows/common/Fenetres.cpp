// Window handles and the please-wait box.
#include "windows/common/Fenetres.h"

#include <functional>
#include <string>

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

bool PanneauxChargeables(const char* resourceFile, std::initializer_list<int> panels) {
    for (int id : panels) {
        const int h = LoadPanel(0, resourceFile, id);
        if (h < 0) return false;
        DiscardPanel(h);
    }
    return true;
}
