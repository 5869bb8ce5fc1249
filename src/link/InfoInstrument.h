// The identification text that the About window shows.
#pragma once
#include <string>

#include "platform/visa/visa.h"

// Asks the instrument for its identification ("\r*IDN?\r") and reads at most
// 100 bytes. *text receives the reply without its terminator bytes (carriage
// returns and line feeds at its end) and with any other control byte shown as
// a blank; empty when nothing came. Returns the number of bytes read (0 when
// nothing came). The caller holds DialCom.
int LectureIdentification(ViSession s, std::string* text);
