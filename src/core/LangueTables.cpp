// Tables of several rows, the language codes, the link kinds, and the
// registry of every table.
#include "core/Langue.h"

namespace {
// Each row table lists its rows one after another, five texts per row in English, French, German,
// Spanish, Italian order, so row 1 starts at entry 5.
const char* const kItemMenuTrace[2 * LANG_COUNT] = {
    "Trace1", "Trace1", "Kurve1", "Traza1", "Traccia1", "Trace2", "Trace2", "Kurve2", "Traza2", "Traccia2",
};
const char* const kItemMenuMeasPhaseTrace[2 * LANG_COUNT] = {
    "Trace1 Phase", "Phase Trace1", "Phase Kurve1", "Fase Traza1", "Fase Traccia1",
    "Trace2 Phase", "Phase Trace2", "Phase Kurve2", "Fase Traza2", "Fase Traccia2",
};
const char* const kPanelMeasTitle[2 * LANG_COUNT] = {
    "1: Auto. measurements", "1 : Mesures auto.", "1: Autom. Messungen", "1: Medidas autom.", "1: Misure autom.",
    "2: Auto. measurements", "2 : Mesures auto.", "2: Autom. Messungen", "2: Medidas autom.", "2: Misure autom.",
};
// Acquisition phase reported in each trace reply.
const char* const kItemTracePhaseTrig[9 * LANG_COUNT] = {
    "STOP",     "STOP",     "STOP",     "STOP",     "STOP",     "PRE-TRIG", "PRE-TRIG", "PRE-TRIG", "PRE-DISP",
    "PRE-TRIG", "PRE-TRIG", "PRE-TRIG", "PRE-TRIG", "PRE-DISP", "PRE-TRIG", "PRE-TRIG", "PRE-TRIG", "PRE-TRIG",
    "PRE-DISP", "PRE-TRIG", "READY",    "PRET",     "BEREIT",   "LISTO",    "PRONTO",   "POSTRIG",  "POSTRIG",
    "POSTRIG",  "POSTRIG",  "POSTRIG",  "RUN",      "RUN",      "RUN",      "RUN",      "RUN",      "RUN",
    "RUN",      "RUN",      "RUN",      "RUN",      "",         "",         "",         "",         "",
};
}  // namespace

// The row count given here is all that in() uses to bound its index into the array, so it must
// equal the array length divided by five: itemTracePhaseTrig's 45 entries make 9 rows.
const LanguageRowTable itemMenuTrace = {2, kItemMenuTrace};
const LanguageRowTable itemMenuMeasPhaseTrace = {2, kItemMenuMeasPhaseTrace};
const LanguageRowTable PanelMeasTitle = {2, kPanelMeasTitle};
const LanguageRowTable itemTracePhaseTrig = {9, kItemTracePhaseTrig};

// Language codes; they name the help files.
const LanguageTable country = {{"gb", "fr", "de", "es", "it"}};

// Indexed by the LINK_KIND_ values; TypeCom gives the bitmap path for the same index.
const char* const TextCom[LINK_KIND_COUNT] = {"Ethernet", "USB", "WiFi"};
// Bitmaps of the resource folder, with "/" separators.
const char* const TypeCom[LINK_KIND_COUNT] = {"bitmap/Ethernet.bmp", "bitmap/USB.bmp", "bitmap/Wifi.bmp"};

namespace {
// Each macro turns one list entry into one initializer that pairs the stringized name with the
// table's address; the teaching form builds its name by literal concatenation, giving for example
// "teaching::MeasCurseurs".
#define LANGUE_REGISTER(name) {#name, &name},
#define LANGUE_REGISTER_TEACHING(name) {"teaching::" #name, &teaching::name},
// The row count is stored beside the table so a check can compare it with the table's own rows
// field.
#define LANGUE_REGISTER_ROWS(name, rows) {#name, &name, rows},
// Built from the same lists that declare the tables in LangueTables.h, so every declared name gets
// an entry, in list order.
const NamedLanguageTable kAllTables[] = {LANGUE_TABLES_ALL(LANGUE_REGISTER)};
const NamedLanguageTable kTeachingTables[] = {LANGUE_TABLES_TEACHING(LANGUE_REGISTER_TEACHING)};
const NamedLanguageRowTable kRowTables[] = {LANGUE_ROW_TABLES(LANGUE_REGISTER_ROWS)};
#undef LANGUE_REGISTER
#undef LANGUE_REGISTER_TEACHING
#undef LANGUE_REGISTER_ROWS
}  // namespace

// Spans over static arrays, valid for the whole run of the program.
std::span<const NamedLanguageTable> AllLanguageTables() {
    return kAllTables;
}
std::span<const NamedLanguageTable> AllTeachingLanguageTables() {
    return kTeachingTables;
}
std::span<const NamedLanguageRowTable> AllLanguageRowTables() {
    return kRowTables;
}
