// The print window (panel 7): pictures of the program's windows in one report
// with a date, a title line and page numbers, on a printer or into a PDF file.
#pragma once
#include "windows/common/EntryPoints.h"

enum {
    PRINT_PANEL = 7,
    PRINT_IMPRIMER = 2,
    PRINT_ANNULER = 3,
    PRINT_CASE_PREMIERE = 4,  // check boxes 4 to 8
    PRINT_CASE_DERNIERE = 8,
    PRINT_ORIENTATION = 9,  // 0 landscape, 1 portrait
    PRINT_NOM_IMPRIMANTE = 12,
    PRINT_LISTE_IMPRIMANTES = 13,
};

// The printer last chosen (empty until the first print window of the run) and
// the last orientation; kept for the program's lifetime.
extern char NomPrinter[256];
extern int TypOrientation;

// Callback of controls 2, 3 and 13.
int Imprimer(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The margins of the successive tries when the printer refuses the page layout:
// 1.3 cm, then 0.2 cm more each time up to 2.9 cm.
inline constexpr double kMargePremiere = 1.3;
inline constexpr double kMargePas = 0.2;
inline constexpr int kEssaisMarges = 9;

// Sends a built report to NomPrinter ("PDF file" asks the user for the file):
// margins from premiereMarge, `pas` wider each time the printer refuses the page
// layout, at most `essais` tries. Discards the report, takes the wait cursor off
// and tells the user of a failure; the program goes on.
void EnvoyerRapport(int rapport, double premiereMarge, double pas, int essais);
// Fills a printer name box and list with the printers the system knows (and
// "PDF file"), the one last chosen selected.
void RemplirImprimantes(int panel, int controleNom, int controleListe);
// NomPrinter = the printer named in the text box `controleNom` (the PDF destination under
// its name in any language reads as kNIReportPdfPrinter).
void LireImprimanteChoisie(int panel, int controleNom);
