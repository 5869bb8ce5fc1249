// State of the main control panel that the trace window and the views read as
// well: the modes it switches and the channel its keys act on.
#pragma once

extern int CtrlSMenuBar;       // menu-bar handle of the main window (0: none)
extern int gToolbar;           // toolbar handle of the main window (0: none)
extern int ModeRoll;           // roll mode on
extern int MemSrcTrig;         // trigger source to restore when roll mode ends
extern int AutoRangeV;         // vertical auto-range switched on
extern int AutoRangeH;         // horizontal auto-range switched on
extern int MemModeAff;         // display mode kept while persistence forces vector mode
extern char SensibFFT[2][20];  // spectrum sensitivity labels of CH1 and CH2
// Channel (0 CH1, 1 CH2) on which Page Up and Page Down act (F9 selects it).
extern int VoieSelect;
