// Captions of the automatic-measurement readouts.
// Order of every table: English, French, German, Spanish, Italian.
#include "app/Langue.h"

// Every caption in this file's MeasLabel tables is six characters ending in '=', padded with
// spaces after short names, so the readouts that follow line up in a column; a new caption has to
// keep that width.
const LanguageTable MeasLabelVmin = {{"Vmin =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVmax = {{"Vmax =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVpp = {{"Vpp  =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVbas = {{"Vlow =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVhaut = {{"Vhigh=", nullptr, nullptr, nullptr, nullptr}};
// teaching::MeasLabelVamp gives "Vhigh-low =", which is eleven characters, so the teaching edition
// does not keep the six-character width for this readout.
const LanguageTable MeasLabelVamp = {{"Vamp =", nullptr, nullptr, nullptr, nullptr}};
// The shown caption is Vrms, as MeasLabelVmoy shows Vavg and MeasLabelRC shows DC; search by the
// shown text, not by the table's name.
const LanguageTable MeasLabelVeff = {{"Vrms =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelVmoy = {{"Vavg =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelDep_p = {{"Over+=", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelSum = {{"Sum  =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelTm = {{"Trise=", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelTd = {{"Tfall=", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelL_p = {{"W+   =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelL_m = {{"W-   =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelPer = {{"T    =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelFreq = {{"F    =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelRC = {{"DC   =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelNb = {{"N    =", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasLabelDep_m = {{"Over-=", nullptr, nullptr, nullptr, nullptr}};
// The \n splits the caption over two lines; the teaching edition's table of the same name gives a
// one-line text instead.
const LanguageTable MeasCurseurs = {{"Measurements between\ncursors", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MeasTitle = {{"Auto. meas.", nullptr, nullptr, nullptr, nullptr}};
