#include "link/InfoInstrument.h"

#include "link/communication.h"

int LectureIdentification(ViSession s, std::string* text) {
    if (text) text->clear();
    static const char kQuestion[] = "\r*IDN?\r";
    if (LinkWrite(s, kQuestion, sizeof kQuestion - 1) < 0) return 0;
    char reply[100] = {};
    ViUInt32 got = 0;
    const ViStatus status = viRead(s, reinterpret_cast<ViBuf>(reply), sizeof reply, &got);
    if (got > sizeof reply) got = sizeof reply;
    // A longer reply is read to its end and dropped, so that its tail cannot
    // pass for the answer to the next command.
    ReadRestOfReply(s, status);
    if (got == 0) return 0;
    std::string t(reply, got);
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    // The text goes into a window label: no control byte reaches it.
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (text) *text = t;
    return static_cast<int>(got);
}
