// The full program's executable.
#include <QApplication>

#include "app/CallbackTable.h"
#include "app/Main.h"
#include "platform/sys/utility.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetProgramName(kNomProduit);
    RegisterAllCallbacks();
    return CalvendorMain(argc, argv);
}
