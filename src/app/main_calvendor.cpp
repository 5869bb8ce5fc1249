// The full program's executable.
#include <QApplication>

#include "app/CallbackTable.h"
#include "app/Main.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"

int main(int argc, char** argv) {
    CatchEndSignals();
    QApplication app(argc, argv);
    SetProgramName(kNomProduit);
    // The callback table is filled before CalvendorMain runs, and its return value becomes the
    // process exit status.
    RegisterAllCallbacks();
    return CalvendorMain(argc, argv);
}
