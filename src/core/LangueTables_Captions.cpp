// Captions of controls and buttons.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

// Each table is an aggregate whose single array is filled in language order. A table given fewer
// than five texts leaves the rest null, and in() then shows English for those languages.
const LanguageTable Raccourci = {
    {"Shortcut Keys", "Raccourcis clavier", "Tastenkürzel", "Atajos de teclado", "Scorciatoie da tastiera"}};
const LanguageTable ActiverWifi = {
    {"Activate WiFi ...", "Activer le WiFi ...", "WLAN aktivieren ...", "Activar WiFi ...", "Attiva WiFi ..."}};
// Every language keeps the trailing " ..." of the English text.
const LanguageTable DesactivWifi = {{"Deactivate WiFi ...", "Désactiver le WiFi ...", "WLAN deaktivieren ...",
                                     "Desactivar WiFi ...", "Disattiva WiFi ..."}};
const LanguageTable ProgramWifiDefaut = {{"Default", "Par défaut", "Standard", "Predeterminado", "Predefinito"}};
const LanguageTable ProgramWifi = {{"Program", "Programmer", "Programmieren", "Programar", "Programma"}};
const LanguageTable indicMath = {{"Result displayed in div", "Résultat affiché en div", "Ergebnis in Div angezeigt",
                                  "Resultado mostrado en div", "Risultato visualizzato in div"}};
const LanguageTable EdgeLabelRejetBruit = {
    {"Noise reject", "Réjection du bruit", "Rauschunterdrückung", "Rechazo de ruido", "Reiezione del rumore"}};
// The French label has a space before its colon, as the other French labels ending in a colon here
// do.
const LanguageTable SystLabelNbDemarrages = {
    {"Power on sequences:", "Nombre de mises sous tension :", "Anzahl Einschaltvorgänge:", "Número de encendidos:",
     "Numero di accensioni:"}};
const LanguageTable SystLabelDureeUtilisation = {
    {"Operating time(hours):", "Durée d'utilisation (heures) :", "Betriebszeit (Stunden):", "Tiempo de uso (horas):",
     "Tempo di utilizzo (ore):"}};
// The title and printer prompts end with a colon in every language.
const LanguageTable ImprimerLabelTextMsg = {
    {"Select the windows to be printed:", "Sélectionnez les fenêtres à imprimer :", "Zu druckende Fenster auswählen:",
     "Seleccione las ventanas que desea imprimir:", "Selezionare le finestre da stampare:"}};
const LanguageTable ImprimerLabelTextMsg2 = {
    {"Select the printer:", "Sélectionnez l'imprimante :", "Drucker auswählen:", "Seleccione la impresora:",
     "Selezionare la stampante:"}};
const LanguageTable ImprimerLabelPortrait = {{"Portrait", "Portrait", "Hochformat", "Vertical", "Verticale"}};
const LanguageTable ImprimerLabelPaysage = {{"Landscape", "Paysage", "Querformat", "Horizontal", "Orizzontale"}};
const LanguageTable RepTravail = {{"Working Directory", "Répertoire de travail", "Arbeitsverzeichnis",
                                   "Directorio de trabajo", "Cartella di lavoro"}};
const LanguageTable Parcourir = {{"Browse...", "Parcourir...", "Durchsuchen...", "Examinar...", "Sfoglia..."}};
const LanguageTable SiteSupport = {
    {"Support Site", "Site d'assistance", "Support-Website", "Sitio de soporte", "Sito di assistenza"}};
// The "*.bin" pattern stays untranslated in each text.
const LanguageTable FichierMAJ = {{"File update (*.bin)", "Fichier de mise à jour (*.bin)",
                                   "Aktualisierungsdatei (*.bin)", "Archivo de actualización (*.bin)",
                                   "File di aggiornamento (*.bin)"}};
// The four steps are numbered inside each text, so the numbers 1 to 4 appear in every language of
// Led1MAJ to Led4MAJ.
const LanguageTable Led1MAJ = {{"1 - Memory formatting", "1 - Formatage de la mémoire", "1 - Formatieren des Speichers",
                                "1 - Formateo de la memoria", "1 - Formattazione della memoria"}};
const LanguageTable Led2MAJ = {{"2 - Program downloading", "2 - Téléchargement du programme",
                                "2 - Herunterladen des Programms", "2 - Descarga del programa",
                                "2 - Download del programma"}};
const LanguageTable Led3MAJ = {{"3 - Program writing", "3 - Écriture du programme", "3 - Schreiben des Programms",
                                "3 - Escritura del programa", "3 - Scrittura del programma"}};
// Each language names the instrument itself in this last step rather than a generic device.
const LanguageTable Led4MAJ = {{"4 - Rebooting the oscilloscope", "4 - Redémarrage de l'oscilloscope",
                                "4 - Neustart des Oszilloskops", "4 - Reinicio del osciloscopio",
                                "4 - Riavvio dell'oscilloscopio"}};
const LanguageTable ProgressionMAJ = {{"In progress ...", "En cours ...", "Läuft ...", "En curso ...", "In corso ..."}};
const LanguageTable ListeUSB = {{"List of instruments connected by USB", "Liste des appareils connectés en USB",
                                 "Liste der über USB angeschlossenen Geräte",
                                 "Lista de instrumentos conectados por USB",
                                 "Elenco degli strumenti collegati tramite USB"}};
const LanguageTable ListeEthernet = {
    {"List of instruments connected by Ethernet", "Liste des appareils connectés en Ethernet",
     "Liste der über Ethernet angeschlossenen Geräte", "Lista de instrumentos conectados por Ethernet",
     "Elenco degli strumenti collegati tramite Ethernet"}};
// The key name "(F5)" is the same in every language; only the word before it changes.
const LanguageTable Refresh = {
    {"Refresh (F5)", "Actualiser (F5)", "Aktualisieren (F5)", "Actualizar (F5)", "Aggiorna (F5)"}};
const LanguageTable NumSerie = {
    {"Serial number", "Numéro de série", "Seriennummer", "Número de serie", "Numero di serie"}};
// Name and Nome match across languages, but each language still has its own entry.
const LanguageTable CommLabelListe = {{"Name", "Nom", "Name", "Nombre", "Nome"}};
const LanguageTable CommLabelExistant = {{"Existing Oscilloscope", "Oscilloscope existant", "Vorhandenes Oszilloskop",
                                          "Osciloscopio existente", "Oscilloscopio esistente"}};
const LanguageTable CommLabelNouveau = {{"New...", "Nouveau...", "Neu...", "Nuevo...", "Nuovo..."}};
const LanguageTable NouveauLabelNom = {{"Enter the instrument name", "Saisissez le nom de l'appareil",
                                        "Gerätenamen eingeben", "Introduzca el nombre del instrumento",
                                        "Inserire il nome dello strumento"}};
// Each text ends with a colon followed by a space.
const LanguageTable adressePC = {
    {"Computer IP address : ", "Adresse IP de l'ordinateur : ", "IP-Adresse des Computers: ",
     "Dirección IP del ordenador: ", "Indirizzo IP del computer: "}};
const LanguageTable BoutonActivWifi = {{"Activate", "Activer", "Aktivieren", "Activar", "Attiva"}};
// The "__" marker is part of the text in every language. It is placed per language: usually at the
// start, but in BoutonLancerExcel the German text has it before its second word.
const LanguageTable BoutonAnnuler = {{"__Cancel", "__Annuler", "__Abbrechen", "__Cancelar", "__Annulla"}};
const LanguageTable BoutonQuitter = {{"__Exit", "__Quitter", "__Beenden", "__Salir", "__Esci"}};
const LanguageTable BoutonSupprimer = {{"__Erase", "__Supprimer", "__Löschen", "__Borrar", "__Elimina"}};
// Upper case in every language, with the Spanish and Italian words differing from the other three.
const LanguageTable BoutonZoom = {{"CAPTURE...", "CAPTURE...", "CAPTURE...", "CAPTURA...", "CATTURA..."}};
const LanguageTable BoutonExcel = {
    {"Export to Excel", "Exporter vers Excel", "Nach Excel exportieren", "Exportar a Excel", "Esporta in Excel"}};
const LanguageTable BoutonAvance = {{"Advanced", "Avancé", "Erweitert", "Avanzado", "Avanzate"}};
// Here the German marker sits inside the text, before "starten", rather than at its start.
const LanguageTable BoutonLancerExcel = {
    {"__Launch Excel", "__Lancer Excel", "Excel __starten", "__Iniciar Excel", "__Avvia Excel"}};
const LanguageTable BoutonExporterExcel = {{"__Export", "__Exporter", "__Exportieren", "__Exportar", "__Esporta"}};
const LanguageTable BoutonOuvrir = {{"Open...", "Ouvrir...", "Öffnen...", "Abrir...", "Apri..."}};
const LanguageTable BoutonEnregistrer = {{"Save...", "Enregistrer...", "Speichern...", "Guardar...", "Salva..."}};
// A list item in the captions family, not a label.
const LanguageTable itemAucun = {{"None", "Aucun", "Keine", "Ninguno", "Nessuno"}};
const LanguageTable CtrlLabelSonde = {{"Probe", "Sonde", "Tastkopf", "Sonda", "Sonda"}};
const LanguageTable CtrlLabelCouplage = {{"Coupling", "Couplage", "Kopplung", "Acoplamiento", "Accoppiamento"}};
const LanguageTable CtrlLabelPosition = {{"Position", "Position", "Position", "Posición", "Posizione"}};
const LanguageTable CtrlLabelFenetre = {{"Window", "Fenêtre", "Fenster", "Ventana", "Finestra"}};
const LanguageTable CtrlLabelEchelle = {{"Scale", "Échelle", "Skala", "Escala", "Scala"}};
const LanguageTable CtrlLabelTMode = {{"Mode", "Mode", "Modus", "Modo", "Modo"}};
// The text is the same in all five languages, yet there are still five entries, so no language
// falls back to English.
const LanguageTable CtrlItemTModeAuto = {{"Auto", "Auto", "Auto", "Auto", "Auto"}};
// The trigger-mode items are short forms of four to six letters, and each language chooses its own
// abbreviation.
const LanguageTable CtrlItemTModeDecl = {{"Trig", "Décl", "Norm", "Normal", "Trig"}};
const LanguageTable CtrlItemTModeMono = {{"Sgle", "Mono", "Einz", "Único", "Sing"}};
// Source, level and filter label the trigger controls beside CtrlLabelTMode.
const LanguageTable CtrlLabelTSrc = {{"Source", "Source", "Quelle", "Fuente", "Sorgente"}};
const LanguageTable CtrlLabelTLvl = {{"Level", "Niveau", "Pegel", "Nivel", "Livello"}};
const LanguageTable CtrlLabelTFilter = {{"Filter", "Filtre", "Filter", "Filtro", "Filtro"}};
// German and Italian keep the English word.
const LanguageTable CtrlLabelDeclenchement = {{"Trigger", "Déclenchement", "Trigger", "Disparo", "Trigger"}};
// The network labels keep "MAC" and "IP" untranslated.
const LanguageTable NetLabelAdrMac = {{"MAC address", "Adresse MAC", "MAC-Adresse", "Dirección MAC", "Indirizzo MAC"}};
const LanguageTable NetLabelIpAdr = {{"IP Address", "Adresse IP", "IP-Adresse", "Dirección IP", "Indirizzo IP"}};
const LanguageTable NetLabelMask = {
    {"Subnet Mask", "Masque de sous-réseau", "Subnetzmaske", "Máscara de subred", "Subnet mask"}};
// Gateway is kept as is in German and Italian.
const LanguageTable NetLabelGate = {{"Gateway", "Passerelle", "Gateway", "Puerta de enlace", "Gateway"}};
// Same texts as CtrlLabelTLvl, but a separate table, so each can change on its own.
const LanguageTable EdgeLabelLevelPrincipale = {{"Level", "Niveau", "Pegel", "Nivel", "Livello"}};
// Title of the printed page, next to the orientation labels above.
const LanguageTable ImprimerLabelTitre = {{"Title", "Titre", "Titel", "Título", "Titolo"}};
// The page number of a printed page: the page, then the page count.
const LanguageTable PageNofM = {
    {"page %d of %d", "page %d sur %d", "Seite %d von %d", "página %d de %d", "pagina %d di %d"}};
// The printer that writes a PDF file, as the print window lists it.
const LanguageTable ImprimanteFichierPdf = {{"PDF file", "Fichier PDF", "PDF-Datei", "Archivo PDF", "File PDF"}};
