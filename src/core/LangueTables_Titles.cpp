// Message-box titles and window titles.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

// Title for file errors. Each LanguageTable here holds one literal per language in the order
// stated above, and the error titles are written in capitals in every language.
const LanguageTable TitreErreurFichier = {
    {"FILE ERROR", "ERREUR FICHIER", "DATEIFEHLER", "ERROR DE ARCHIVO", "ERRORE FILE"}};
// "CHECKSUM" is kept as it stands in the French and Spanish entries.
const LanguageTable TitreErreurChecksum = {
    {"CHECKSUM ERROR", "ERREUR DE CHECKSUM", "PRÜFSUMMENFEHLER", "ERROR DE CHECKSUM", "ERRORE DI CHECKSUM"}};
const LanguageTable TitreErreurCommunication = {{"COMMUNICATION ERROR", "ERREUR DE COMMUNICATION",
                                                 "KOMMUNIKATIONSFEHLER", "ERROR DE COMUNICACIÓN",
                                                 "ERRORE DI COMUNICAZIONE"}};
const LanguageTable TitreErreurInstrument = {
    {"INSTRUMENT ERROR", "ERREUR APPAREIL", "GERÄTEFEHLER", "ERROR DEL INSTRUMENTO", "ERRORE STRUMENTO"}};
// Titre1Wifi and Titre2Wifi title the WiFi settings and the WiFi security dialog. The German
// entries use "WLAN" where the other languages keep "WiFi".
const LanguageTable Titre1Wifi = {{"WiFi Network setting", "Paramètres du réseau WiFi", "WLAN-Netzwerkeinstellungen",
                                   "Configuración de la red WiFi", "Impostazioni rete WiFi"}};
const LanguageTable Titre2Wifi = {{"WiFi Network Security", "Sécurité du réseau WiFi", "WLAN-Netzwerksicherheit",
                                   "Seguridad de la red WiFi", "Sicurezza rete WiFi"}};
// Unlike the error titles above, this one is in sentence case with an exclamation mark, and the
// Spanish entry opens with the inverted mark.
const LanguageTable TitreErreurAutoTest = {
    {"Autotest error!", "Erreur d'autotest !", "Selbsttestfehler!", "¡Error de autotest!", "Errore di autotest!"}};
// EXCEL stays in capitals in every language.
const LanguageTable TitreFeuille = {{"EXCEL Sheet", "Feuille EXCEL", "EXCEL-Tabelle", "Hoja EXCEL", "Foglio EXCEL"}};
const LanguageTable PanelProgTitle = {{"Programming of IP address", "Programmation de l'adresse IP",
                                       "Programmierung der IP-Adresse", "Programación de la dirección IP",
                                       "Programmazione dell'indirizzo IP"}};
const LanguageTable PanelCtrlSTitle = {{"Oscilloscope Control", "Commande de l'oscilloscope", "Oszilloskop-Steuerung",
                                        "Control del osciloscopio", "Controllo oscilloscopio"}};
const LanguageTable PanelNetTitle = {{"ETHERNET configuration", "Configuration ETHERNET", "ETHERNET-Konfiguration",
                                      "Configuración ETHERNET", "Configurazione ETHERNET"}};
const LanguageTable PanelSystTitle = {{"System informations", "Informations système", "Systeminformationen",
                                       "Información del sistema", "Informazioni di sistema"}};
const LanguageTable PanelPrintTitle = {{"Print", "Imprimer", "Drucken", "Imprimir", "Stampa"}};
const LanguageTable PanelControl = {
    {"Control panel", "Panneau de commande", "Bedienfeld", "Panel de control", "Pannello di controllo"}};
const LanguageTable PanelTrace = {
    {"Waveform panel", "Fenêtre des courbes", "Kurvenfenster", "Ventana de trazas", "Finestra delle tracce"}};
const LanguageTable PanelXY = {{"XY graph", "Graphe XY", "XY-Diagramm", "Gráfico XY", "Grafico XY"}};
const LanguageTable PanelFFT = {{"FFT graph", "Graphe FFT", "FFT-Diagramm", "Gráfico FFT", "Grafico FFT"}};
const LanguageTable PanelMeasAuto = {{"Automatic measurements", "Mesures automatiques", "Automatische Messungen",
                                      "Medidas automáticas", "Misure automatiche"}};
const LanguageTable PanelMAJTitle = {{"Automatic update", "Mise à jour automatique", "Automatische Aktualisierung",
                                      "Actualización automática", "Aggiornamento automatico"}};
const LanguageTable PanelTraceTitle = {{"Oscilloscope Trace", "Courbes de l'oscilloscope", "Oszilloskop-Kurven",
                                        "Trazas del osciloscopio", "Tracce dell'oscilloscopio"}};
// PanelZoomSTitle and PanelInfoZSTitle are the trace and control titles with a "Capture:" prefix.
// This prefix keeps them apart from PanelTraceTitle and PanelCtrlSTitle. The prefix is translated
// only in the Spanish and Italian entries.
const LanguageTable PanelZoomSTitle = {{"Capture: Oscilloscope Trace", "Capture: Courbes de l'oscilloscope",
                                        "Capture: Oszilloskop-Kurven", "Captura: Trazas del osciloscopio",
                                        "Cattura: Tracce dell'oscilloscopio"}};
const LanguageTable PanelInfoZSTitle = {{"Capture: Oscilloscope Control", "Capture: Commande de l'oscilloscope",
                                         "Capture: Oszilloskop-Steuerung", "Captura: Control del osciloscopio",
                                         "Cattura: Controllo oscilloscopio"}};
const LanguageTable PanelCommTitle = {{"Start of an oscilloscope", "Démarrage d'un oscilloscope",
                                       "Start eines Oszilloskops", "Inicio de un osciloscopio",
                                       "Avvio di un oscilloscopio"}};
const LanguageTable PanelNouveauTitle = {{"Creation of a new instrument", "Création d'un nouvel appareil",
                                          "Anlegen eines neuen Geräts", "Creación de un nuevo instrumento",
                                          "Creazione di un nuovo strumento"}};
const LanguageTable PanelTraceFFTTitle = {{"FFT Trace", "Courbe FFT", "FFT-Kurve", "Traza FFT", "Traccia FFT"}};
// The XY title is the same in all five languages, but it still has five entries so that every
// language index has a text.
const LanguageTable titreXY = {
    {"XY : X=CH1, Y=CH2", "XY : X=CH1, Y=CH2", "XY : X=CH1, Y=CH2", "XY : X=CH1, Y=CH2", "XY : X=CH1, Y=CH2"}};
