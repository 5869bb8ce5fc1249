// Message-box titles and window titles.
// Order of every table: English, French, German, Spanish, Italian.
#include "app/Langue.h"

// Connexion shows it over MsgErreurOuvertureFichier when the entry name is not valid or the
// entry's file is missing.
const LanguageTable TitreErreurFichier = {{"FILE ERROR", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurChecksum = {{"CHECKSUM ERROR", nullptr, nullptr, nullptr, nullptr}};
// Title over MsgEchecConnexionEthernet when the link to the instrument cannot be opened.
const LanguageTable TitreErreurCommunication = {{"COMMUNICATION ERROR", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurInstrument = {{"INSTRUMENT ERROR", nullptr, nullptr, nullptr, nullptr}};
// The two WiFi titles differ only in their last words: network setting versus network security.
const LanguageTable Titre1Wifi = {{"WiFi Network setting", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable Titre2Wifi = {{"WiFi Network Security", nullptr, nullptr, nullptr, nullptr}};
// Title of the popup that Connexion shows after connecting when the autotest mask is not zero.
const LanguageTable TitreErreurAutoTest = {{"Autotest error!", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreFeuille = {{"EXCEL Sheet", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelProgTitle = {{"Programming of IP address", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelCtrlSTitle = {{"Oscilloscope Control", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelNetTitle = {{"ETHERNET configuration", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelSystTitle = {{"System informations", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelPrintTitle = {{"Print", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelControl = {{"Control panel", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelTrace = {{"Waveform panel", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelXY = {{"XY graph", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelFFT = {{"FFT graph", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelMeasAuto = {{"Automatic measurements", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelMAJTitle = {{"Automatic update", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelTraceTitle = {{"Oscilloscope Trace", nullptr, nullptr, nullptr, nullptr}};
// The two Capture titles repeat PanelTraceTitle and PanelCtrlSTitle behind a "Capture: " prefix.
const LanguageTable PanelZoomSTitle = {{"Capture: Oscilloscope Trace", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelInfoZSTitle = {{"Capture: Oscilloscope Control", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelCommTitle = {{"Start of an oscilloscope", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelNouveauTitle = {{"Creation of a new instrument", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable PanelTraceFFTTitle = {{"FFT Trace", nullptr, nullptr, nullptr, nullptr}};
// The title names the channel on each axis: CH1 on X and CH2 on Y.
const LanguageTable titreXY = {{"XY : X=CH1, Y=CH2", nullptr, nullptr, nullptr, nullptr}};
