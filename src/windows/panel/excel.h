// The spreadsheet export (panel 5): the part of the capture records shown in
// the capture window's zoom window becomes a table of time and voltage columns
// in a workbook made from the template "Calvendor_VX.xl", saved as a numbered
// ".xls" in the working folder. The workbooks are written with libxlsxwriter and
// turned into Excel 97 files by LibreOffice, which is also the spreadsheet
// application that Launch starts.
#pragma once
#include "windows/common/EntryPoints.h"
#include <cstdint>
#include <functional>
#include <string>

enum {
    EXCEL_PANEL = 5,
    EXCEL_PROGRESSION = 2,
    EXCEL_ABANDON = 3,
    EXCEL_LANCER = 4,
    EXCEL_ATTENDRE = 5,
    EXCEL_EXPORTER = 6,
    EXCEL_ANNULER = 7,
    EXCEL_REPERTOIRE = 8,
    EXCEL_PARCOURIR = 9,
    EXCEL_NOM_FEUILLE = 10,
    EXCEL_MESSAGE = 11,
};

inline constexpr int kSamplesPerRecord = 50000;
inline constexpr const char* kTemplateTableur = "Calvendor_VX.xl";

struct SpreadsheetState {
    int started;              // 1 once Launch started the spreadsheet application
    char sheetFileName[100];  // name of the next workbook, from box 10 at each export
    char workingFolder[300];  // folder of the workbooks; kept in the settings file
    int exportCount;          // exports done in this run
};
extern SpreadsheetState Excel;

// Where the export finds the capture (CaptureExportee, windows/common/EntryPoints.h):
// false when there is none. The program reads the capture window's records
// (LireCaptureExport); tests give their own.
using SourceCapture = std::function<bool(CaptureExportee*)>;
void SetSourceCaptureExport(SourceCapture source);

// The values of one row, computed in double: seconds from the record's first
// sample, and the volts of a word above its trace's position line.
double TempsEchantillon(double timePerDivision, int sample);
double TensionEchantillon(double voltsPerDivision, uint16_t word, int position);

// Launch (4), Cancel (7) and Browse (9).
int LancerExcel(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Export (6).
int ExporterExcel(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The panel's keys: Esc aborts a running export.
int ClavierExcel(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Closes the spreadsheet application this run started, with the warning, when it still runs.
void Fermeture_Excel();
