// Captions of the automatic-measurement readouts.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

// Every caption from here to MeasLabelDep_m is exactly six characters: a name padded with spaces
// and closed by '='. For example, "Vpp  =" is V, p, p, two spaces and '='. Accented entries such
// as "Vmín =" or "Dép+ =" also count six characters, so a new caption should keep that width.
const LanguageTable MeasLabelVmin = {{"Vmin =", "Vmin =", "Vmin =", "Vmín =", "Vmin ="}};
const LanguageTable MeasLabelVmax = {{"Vmax =", "Vmax =", "Vmax =", "Vmáx =", "Vmax ="}};
// The five captions Vpp, Vcc, Vss, Vpp and Vpp are alternatives for one readout, not five
// readouts.
const LanguageTable MeasLabelVpp = {{"Vpp  =", "Vcc  =", "Vss  =", "Vpp  =", "Vpp  ="}};
const LanguageTable MeasLabelVbas = {{"Vlow =", "Vbas =", "Vtief=", "Vbaja=", "Vbas ="}};
const LanguageTable MeasLabelVhaut = {{"Vhigh=", "Vhaut=", "Vhoch=", "Valta=", "Valto="}};
const LanguageTable MeasLabelVamp = {{"Vamp =", "Vamp =", "Vamp =", "Vamp =", "Vamp ="}};
const LanguageTable MeasLabelVeff = {{"Vrms =", "Veff =", "Veff =", "Vef  =", "Veff ="}};
const LanguageTable MeasLabelVmoy = {{"Vavg =", "Vmoy =", "Vmit =", "Vmed =", "Vmed ="}};
const LanguageTable MeasLabelDep_p = {{"Over+=", "Dép+ =", "Übs+ =", "Sob+ =", "Sovr+="}};
const LanguageTable MeasLabelSum = {{"Sum  =", "Somme=", "Summe=", "Suma =", "Somma="}};
const LanguageTable MeasLabelTm = {{"Trise=", "Tm   =", "Tan  =", "Tsub =", "Tsal ="}};
const LanguageTable MeasLabelTd = {{"Tfall=", "Td   =", "Tab  =", "Tbaj =", "Tdis ="}};
const LanguageTable MeasLabelL_p = {{"W+   =", "L+   =", "B+   =", "A+   =", "L+   ="}};
const LanguageTable MeasLabelL_m = {{"W-   =", "L-   =", "B-   =", "A-   =", "L-   ="}};
const LanguageTable MeasLabelPer = {{"T    =", "T    =", "T    =", "T    =", "T    ="}};
const LanguageTable MeasLabelFreq = {{"F    =", "F    =", "F    =", "F    =", "F    ="}};
const LanguageTable MeasLabelRC = {{"DC   =", "RC   =", "TV   =", "CT   =", "DC   ="}};
const LanguageTable MeasLabelNb = {{"N    =", "N    =", "N    =", "N    =", "N    ="}};
const LanguageTable MeasLabelDep_m = {{"Over-=", "Dép- =", "Übs- =", "Sob- =", "Sovr-="}};
// This is the only caption here with a line break. Each entry splits at '\n' into two shorter
// lines.
const LanguageTable MeasCurseurs = {{"Measurements between\ncursors", "Mesures entre\ncurseurs",
                                     "Messungen zwischen\nCursorn", "Medidas entre\ncursores", "Misure tra\ncursori"}};
// The title is abbreviated with periods in every language. At up to twelve characters it does not
// follow the six-character caption width.
const LanguageTable MeasTitle = {{"Auto. meas.", "Mes. auto.", "Autom. Mess.", "Med. autom.", "Mis. autom."}};
