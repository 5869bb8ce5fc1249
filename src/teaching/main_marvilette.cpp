// The teaching edition's executable.
#include <QApplication>

#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "teaching/Marvilette.h"

int main(int argc, char** argv) {
    // Signals are caught before the application object exists.
    CatchEndSignals();
    QApplication app(argc, argv);
    SetProgramName(teaching::kProgramName);
    // The edition's status becomes the exit code; the application object outlives the call.
    return teaching::MarviletteMain(argc, argv);
}
