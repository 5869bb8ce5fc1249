// Menu names and menu items.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

// "File" is spelled the same in English and Italian. The table still holds five entries, one per
// language, even where they repeat.
const LanguageTable itemMenuFichier = {{"File", "Fichier", "Datei", "Archivo", "File"}};
// The parenthesised extension (.trc) stays unchanged in every entry and only the words around it
// are translated. The same holds for (.txt) below, so the extension shown must match the file type
// in all five texts.
const LanguageTable itemMenuFichierSaveTrc = {{"Save Trace (.trc) ...", "Enregistrer la courbe (.trc) ...",
                                               "Kurve speichern (.trc) ...", "Guardar traza (.trc) ...",
                                               "Salva traccia (.trc) ..."}};
const LanguageTable itemMenuFichierSaveTxt = {{"Save Trace (.txt) ...", "Enregistrer la courbe (.txt) ...",
                                               "Kurve speichern (.txt) ...", "Guardar traza (.txt) ...",
                                               "Salva traccia (.txt) ..."}};
const LanguageTable itemMenuFichierOpenTrc = {{"Open Trace (.trc) ...", "Ouvrir une courbe (.trc) ...",
                                               "Kurve öffnen (.trc) ...", "Abrir traza (.trc) ...",
                                               "Apri traccia (.trc) ..."}};
// Save Setup and Recall Setup form a pair whose German entries both use "Einstellungen". A change
// to one of these wordings is best mirrored in the other.
const LanguageTable itemMenuFichierSaveCfg = {{"Save Setup ...", "Enregistrer la configuration ...",
                                               "Einstellungen speichern ...", "Guardar configuración ...",
                                               "Salva configurazione ..."}};
const LanguageTable itemMenuFichierRappelCfg = {{"Recall Setup ...", "Rappeler une configuration ...",
                                                 "Einstellungen laden ...", "Recuperar configuración ...",
                                                 "Richiama configurazione ..."}};
const LanguageTable itemMenuFichierImpression = {{"Print...", "Imprimer...", "Drucken...", "Imprimir...", "Stampa..."}};
const LanguageTable itemMenuFichierQuitter = {{"Exit", "Quitter", "Beenden", "Salir", "Esci"}};
const LanguageTable itemMenuVert = {{"Vertical", "Vertical", "Vertikal", "Vertical", "Verticale"}};
const LanguageTable itemMenuHoriz = {{"Horizontal", "Horizontal", "Horizontal", "Horizontal", "Orizzontale"}};
const LanguageTable itemMenuHorizMinMax = {{"Min/Max Acquisition", "Acquisition Min/Max", "Min/Max-Erfassung",
                                            "Adquisición mín./máx.", "Acquisizione min/max"}};
// This table is the heading for the averaging choices. The rates that follow write their factor in
// the text itself: 2, 4, 8 and 16, each double the one before. A new rate therefore needs its own
// table with the number written into all five entries.
const LanguageTable itemMenuHorizMoy = {{"Average rate", "Moyennage", "Mittelwertbildung", "Promediado", "Media"}};
// "No averaging" is a table of its own, not a rate entry with a factor of 1.
const LanguageTable itemMenuHorizMoyNone = {
    {"No averaging", "Pas de moyennage", "Keine Mittelwertbildung", "Sin promediado", "Nessuna media"}};
const LanguageTable itemMenuHorizMoy2 = {
    {"Average rate: 2", "Moyennage : 2", "Mittelwertbildung: 2", "Promediado: 2", "Media: 2"}};
const LanguageTable itemMenuHorizMoy4 = {
    {"Average rate: 4", "Moyennage : 4", "Mittelwertbildung: 4", "Promediado: 4", "Media: 4"}};
const LanguageTable itemMenuHorizMoy8 = {
    {"Average rate: 8", "Moyennage : 8", "Mittelwertbildung: 8", "Promediado: 8", "Media: 8"}};
const LanguageTable itemMenuHorizMoy16 = {
    {"Average rate: 16", "Moyennage : 16", "Mittelwertbildung: 16", "Promediado: 16", "Media: 16"}};
// The FFT item is translated in full in every language rather than abbreviated. The window names
// that follow are short.
const LanguageTable itemMenuHorizFft = {{"Fast Fourier Transform", "Transformée de Fourier rapide",
                                         "Schnelle Fourier-Transformation", "Transformada rápida de Fourier",
                                         "Trasformata di Fourier veloce"}};
// Of the window names, only Rectangular is translated. Hamming, Hanning and Flattop keep the same
// spelling in all five entries.
const LanguageTable itemMenuHorizFftRect = {
    {"Rectangular", "Rectangulaire", "Rechteck", "Rectangular", "Rettangolare"}};
const LanguageTable itemMenuHorizFftHamming = {{"Hamming", "Hamming", "Hamming", "Hamming", "Hamming"}};
const LanguageTable itemMenuHorizFftHanning = {{"Hanning", "Hanning", "Hanning", "Hanning", "Hanning"}};
const LanguageTable itemMenuHorizFftBlackmann = {{"Blackmann", "Blackman", "Blackman", "Blackman", "Blackman"}};
const LanguageTable itemMenuHorizFftFlattop = {{"Flattop", "Flattop", "Flattop", "Flattop", "Flattop"}};
// Linear is translated, while "Log." is abbreviated with a period and identical in every entry.
const LanguageTable itemMenuHorizFftLin = {{"Linear", "Linéaire", "Linear", "Lineal", "Lineare"}};
const LanguageTable itemMenuHorizFftLog = {{"Log.", "Log.", "Log.", "Log.", "Log."}};
const LanguageTable itemMenuAffich = {{"Display", "Affichage", "Anzeige", "Pantalla", "Visualizza"}};
const LanguageTable itemMenuAffichGraticul = {{"Grid", "Grille", "Raster", "Retícula", "Griglia"}};
// Vector, Envelope and Persistence are the three tables whose names share the ModeAff part. Each
// one translates its single word.
const LanguageTable itemMenuAffichModeAffVecteur = {{"Vector", "Vecteur", "Vektor", "Vector", "Vettore"}};
const LanguageTable itemMenuAffichModeAffEnvelopp = {{"Envelope", "Enveloppe", "Hüllkurve", "Envolvente", "Inviluppo"}};
const LanguageTable itemMenuAffichModeAffRemanence = {
    {"Persistence", "Rémanence", "Nachleuchten", "Persistencia", "Persistenza"}};
const LanguageTable itemMenuAffichInfosVoies = {
    {"Vertical scale", "Échelle verticale", "Vertikale Skala", "Escala vertical", "Scala verticale"}};
// The arrow "->" is written as two plain characters in every entry. "Ref.", "Réf." and "Rif."
// abbreviate the same word.
const LanguageTable itemMenuScreenShot = {
    {"Trace -> Ref.", "Courbe -> Réf.", "Kurve -> Ref.", "Traza -> Ref.", "Traccia -> Rif."}};
const LanguageTable itemMenuMeas = {{"Measurement", "Mesure", "Messung", "Medida", "Misura"}};
const LanguageTable itemMenuMeasRef = {{"Reference", "Référence", "Referenz", "Referencia", "Riferimento"}};
const LanguageTable itemMenuMeasAuto = {{"Automatic measurements", "Mesures automatiques", "Automatische Messungen",
                                         "Medidas automáticas", "Misure automatiche"}};
const LanguageTable itemMenuMeasManu = {{"Attached measurements", "Mesures attachées", "Kurvengebundene Messungen",
                                         "Medidas vinculadas", "Misure agganciate"}};
const LanguageTable itemMenuMeasManuPhase = {{"Manual Phase Measurements", "Mesures de phase manuelles",
                                              "Manuelle Phasenmessungen", "Medidas de fase manuales",
                                              "Misure di fase manuali"}};
const LanguageTable itemMenuMeasCurseurs = {{"Free cursor measurements", "Mesures par curseurs libres",
                                             "Messungen mit freien Cursorn", "Medidas con cursores libres",
                                             "Misure con cursori liberi"}};
const LanguageTable itemMenuUtil = {{"Tools", "Outils", "Extras", "Herramientas", "Strumenti"}};
// EXCEL stays in capitals and untranslated in every entry. This matches the EXCEL messages among
// the message tables.
const LanguageTable itemMenuUtilExcel = {{"Export to EXCEL...", "Exporter vers EXCEL...", "Nach EXCEL exportieren...",
                                          "Exportar a EXCEL...", "Esporta in EXCEL..."}};
const LanguageTable itemMenuUtilReseau = {{"Network...", "Réseau...", "Netzwerk...", "Red...", "Rete..."}};
const LanguageTable itemMenuUtilLangue = {{"Language", "Langue", "Sprache", "Idioma", "Lingua"}};
const LanguageTable itemMenuUtilInfosSysteme = {
    {"System Infos...", "Infos système...", "Systeminfos...", "Información del sistema...", "Info di sistema..."}};
const LanguageTable itemMenuUtilMAJ = {{"Firmware update ...", "Mise à jour du firmware ...",
                                        "Firmware-Aktualisierung ...", "Actualización del firmware ...",
                                        "Aggiornamento firmware ..."}};
// "Autotest" is shared by French and Italian, while the other three languages each use their own
// word.
const LanguageTable itemMenuUtilAutotest = {{"Self-test", "Autotest", "Selbsttest", "Autoprueba", "Autotest"}};
const LanguageTable itemMenuAide = {{"Help", "Aide", "Hilfe", "Ayuda", "Aiuto"}};
const LanguageTable itemMenuAideAPropos = {
    {"About...", "À propos...", "Über...", "Acerca de...", "Informazioni su..."}};
// This table is defined after the Help tables although its name groups it with the File items. The
// order of these independent constant definitions does not change their contents.
const LanguageTable itemMenuFichierCopieFenetre = {
    {"Copy Window", "Copier la fenêtre", "Fenster kopieren", "Copiar ventana", "Copia finestra"}};
