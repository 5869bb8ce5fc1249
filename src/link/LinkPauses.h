// The fixed pauses of the link's sequences, in seconds. The program uses these
// values as they are; tests may shorten them to run the same sequences faster.
#pragma once

struct LinkPauses {
    double runStop = 0.5;            // after a run or stop command, before the next one
    double httpRetry = 1.0;          // between the tries of the port-80 connection
    double usbRecovery = 1.0;        // each of the two waits of the USB session's recovery
    double afterFactoryReset = 1.0;  // after "*RST" at a close, before the instrument is released
    double wifiOff = 7.0;            // after the Wi-Fi module is switched off at a close
};

// The pauses in force.
LinkPauses& Pauses();
