// Message, question, hint and tooltip texts.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

// The text ends with an ellipsis and no line break, the form shared by MsgChargementEchantillons.
const LanguageTable InstallDriver = {{"Installation of drivers ...", "Installation des pilotes ...",
                                      "Treiber werden installiert ...", "Instalando los controladores ...",
                                      "Installazione dei driver ..."}};
// Lines are ended by carriage returns ('\r') rather than newlines, and the last line ends with one
// too. The key names F1, F2 and F5 and the word Autoset stay the same in every entry; only the
// descriptions after the colon are translated.
const LanguageTable RaccourciClavier1 = {{"F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Full Autoset\r",
                                          "F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Autoset complet\r",
                                          "F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Vollständiges Autoset\r",
                                          "F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Autoset completo\r",
                                          "F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Autoset completo\r"}};
// This table continues RaccourciClavier1 in the same '\r'-separated form, covering F6 to F12 and
// the page keys. Unlike the F keys, the page-key names are translated, for example Page préc.,
// Bild auf, Re Pág and Pag su. The adjacent literals of each entry are joined by the compiler into
// one string, so each entry is a single text even though it spans several source lines.
const LanguageTable RaccourciClavier2 = {
    {"F6 : Trigger Auto Level 50%\rF7 Lower trigger level\r: F8 : Higher trigger level\rF9 : Selection of following "
     "channel\rF11 : Slower time base\rF12 : Faster time base\rPage Up : Higher sensitivity of the last selected "
     "channel\rPage Down : Lower sensitivity of the last selected channel\r(If the Zoom is active Page UP & Page Down "
     "are used to set the Zoom.)\r",
     "F6 : Niveau de déclenchement auto 50%\rF7 : Niveau de déclenchement plus bas\rF8 : Niveau de déclenchement plus "
     "haut\rF9 : Sélection de la voie suivante\rF11 : Base de temps plus lente\rF12 : Base de temps plus rapide\rPage "
     "préc. : Sensibilité plus élevée de la dernière voie sélectionnée\rPage suiv. : Sensibilité plus faible de la "
     "dernière voie sélectionnée\r(Si le zoom est actif, Page préc. et Page suiv. règlent le zoom.)\r",
     "F6 : Trigger-Autopegel 50%\rF7 : Triggerpegel niedriger\rF8 : Triggerpegel höher\rF9 : Auswahl des nächsten "
     "Kanals\rF11 : Langsamere Zeitbasis\rF12 : Schnellere Zeitbasis\rBild auf : Höhere Empfindlichkeit des zuletzt "
     "gewählten Kanals\rBild ab : Niedrigere Empfindlichkeit des zuletzt gewählten Kanals\r(Bei aktivem Zoom stellen "
     "Bild auf und Bild ab den Zoom ein.)\r",
     "F6 : Nivel de disparo automático 50%\rF7 : Bajar el nivel de disparo\rF8 : Subir el nivel de disparo\rF9 : "
     "Selección del canal siguiente\rF11 : Base de tiempos más lenta\rF12 : Base de tiempos más rápida\rRe Pág : Mayor "
     "sensibilidad del último canal seleccionado\rAv Pág : Menor sensibilidad del último canal seleccionado\r(Si el "
     "zoom está activo, Re Pág y Av Pág ajustan el zoom.)\r",
     "F6 : Livello di trigger automatico 50%\rF7 : Livello di trigger più basso\rF8 : Livello di trigger più alto\rF9 "
     ": Selezione del canale successivo\rF11 : Base tempi più lenta\rF12 : Base tempi più veloce\rPag su : Sensibilità "
     "maggiore dell'ultimo canale selezionato\rPag giù : Sensibilità minore dell'ultimo canale selezionato\r(Se lo "
     "zoom è attivo, Pag su e Pag giù regolano lo zoom.)\r"}};
// This is a statement with no question. ErreurAdrPCMasque warns of the same subnet mismatch but
// asks whether to go on, so the two cannot replace each other in a yes/no dialog.
const LanguageTable TextIPIncompatible = {
    {"IP address not compatible with IP PC.\nChoose an IP address in the same subnet-mask.",
     "Adresse IP incompatible avec l'adresse IP du PC.\nChoisissez une adresse IP dans le même sous-réseau.",
     "IP-Adresse nicht kompatibel mit der IP-Adresse des PCs.\nWählen Sie eine IP-Adresse im selben Subnetz.",
     "Dirección IP no compatible con la IP del PC.\nElija una dirección IP de la misma subred.",
     "Indirizzo IP non compatibile con l'IP del PC.\nScegliere un indirizzo IP nella stessa sottorete."}};
// The quoted 'New connection' matches MsgNewConnexion word for word in each language. Renaming
// that choice therefore means editing this table, MsgNewConnexion and MsgLiaisonNonRetablie
// together.
const LanguageTable supportComm = {
    {"To change the communication media, quit the application and choose 'New connection'.",
     "Pour changer de moyen de communication, quittez l'application et choisissez 'Nouvelle connexion'.",
     "Um das Kommunikationsmedium zu wechseln, beenden Sie die Anwendung und wählen Sie 'Neue Verbindung'.",
     "Para cambiar el medio de comunicación, salga de la aplicación y elija 'Nueva conexión'.",
     "Per cambiare il mezzo di comunicazione, uscire dall'applicazione e scegliere 'Nuova connessione'."}};
// The entry is three sentences separated by '\n', and the last is a yes/no question. German writes
// WLAN here, while the maintenance tables write WiFi-Modul, so a change of term has to be made
// table by table.
const LanguageTable ParamWifi = {
    {"WiFi is currently active.\nTo access the settings you must deactivate it and restart using USB or Ethernet.\nDo "
     "you want to deactivate WiFi (reconnect a cable)?",
     "Le WiFi est actuellement actif.\nPour accéder aux réglages, vous devez le désactiver et redémarrer en USB ou en "
     "Ethernet.\nVoulez-vous désactiver le WiFi (rebrancher un câble) ?",
     "WLAN ist derzeit aktiv.\nUm auf die Einstellungen zuzugreifen, müssen Sie es deaktivieren und über USB oder "
     "Ethernet neu starten.\nMöchten Sie WLAN deaktivieren (ein Kabel wieder anschließen)?",
     "El WiFi está activo.\nPara acceder a los ajustes debe desactivarlo y reiniciar por USB o Ethernet.\n¿Desea "
     "desactivar el WiFi (volver a conectar un cable)?",
     "Il WiFi è attualmente attivo.\nPer accedere alle impostazioni occorre disattivarlo e riavviare tramite USB o "
     "Ethernet.\nDisattivare il WiFi (ricollegare un cavo)?"}};
// After the colon, the two causes are list items that each start with a newline, a space and a
// hyphen. CleWEPWifi and MsgAutoset use the same form.
const LanguageTable ScanWifi = {
    {"Failed to detect access point. Check the following :\n - the oscilloscope is too far away,\n - the access point "
     "is powered off.",
     "Échec de la détection du point d'accès. Vérifiez que :\n - l'oscilloscope n'est pas trop éloigné,\n - le point "
     "d'accès est sous tension.",
     "Kein Zugangspunkt gefunden. Bitte prüfen Sie:\n - ob das Oszilloskop zu weit entfernt ist,\n - ob der "
     "Zugangspunkt ausgeschaltet ist.",
     "No se ha detectado el punto de acceso. Compruebe lo siguiente:\n - el osciloscopio está demasiado lejos,\n - el "
     "punto de acceso está apagado.",
     "Impossibile rilevare l'access point. Verificare che:\n - l'oscilloscopio non sia troppo lontano,\n - l'access "
     "point sia acceso."}};
// The counts match the standard WEP key sizes written in hexadecimal. 10 digits × 4 bits = 40 bits
// and 26 × 4 = 104 bits; adding the 24-bit initialisation vector gives the 64 and 128 in the
// names.
const LanguageTable CleWEPWifi = {
    {"The key does not have the required number of characters:\n - 10 for WEP64,\n - 26 for WEP128.",
     "La clé n'a pas le nombre de caractères requis :\n - 10 pour WEP64,\n - 26 pour WEP128.",
     "Der Schlüssel hat nicht die erforderliche Zeichenanzahl:\n - 10 für WEP64,\n - 26 für WEP128.",
     "La clave no tiene el número de caracteres requerido:\n - 10 para WEP64,\n - 26 para WEP128.",
     "La chiave non ha il numero di caratteri richiesto:\n - 10 per WEP64,\n - 26 per WEP128."}};
// This table asks before activation. FinProgWifi below is the success text for the same
// programming step, and EchecProgWifi among the maintenance tables is its failure text.
const LanguageTable ReProgWifi = {
    {"The WiFi settings have been modified. Do you want to programme them before activating WiFi?",
     "Les réglages WiFi ont été modifiés. Voulez-vous les programmer avant d'activer le WiFi ?",
     "Die WLAN-Einstellungen wurden geändert. Möchten Sie sie vor dem Aktivieren des WLAN programmieren?",
     "Los ajustes WiFi se han modificado. ¿Desea programarlos antes de activar el WiFi?",
     "Le impostazioni WiFi sono state modificate. Programmarle prima di attivare il WiFi?"}};
// This is a plain statement without a line break, the success counterpart of EchecProgWifi.
const LanguageTable FinProgWifi = {{"The new WiFi settings have been programmed into the oscilloscope.",
                                    "Les nouveaux réglages WiFi ont été programmés dans l'oscilloscope.",
                                    "Die neuen WLAN-Einstellungen wurden im Oszilloskop programmiert.",
                                    "Los nuevos ajustes WiFi se han programado en el osciloscopio.",
                                    "Le nuove impostazioni WiFi sono state programmate nell'oscilloscopio."}};
// The text informs rather than asks, stating the fall-back to the Ethernet cable as already
// decided. German again writes WLAN.
const LanguageTable ReseauWifi = {
    {"The WiFi network was not found, the Ethernet cable will be used for communications.",
     "Le réseau WiFi est introuvable, le câble Ethernet sera utilisé pour les communications.",
     "Das WLAN-Netzwerk wurde nicht gefunden, für die Kommunikation wird das Ethernet-Kabel verwendet.",
     "No se ha encontrado la red WiFi; se utilizará el cable Ethernet para las comunicaciones.",
     "Rete WiFi non trovata: per le comunicazioni verrà utilizzato il cavo Ethernet."}};
// Every entry ends with a colon and no line break. The English and French entries put a space
// before the colon; the other three do not.
const LanguageTable choixVoie = {
    {"Choose the channel :", "Choisissez la voie :", "Kanal wählen:", "Elija el canal:", "Scegliere il canale:"}};
// This is a short text with no final period in any entry, like ErreurLancerExcel and
// ErreurEcriture that follow.
const LanguageTable ErreurRepertoire = {{"Working directory not found", "Répertoire de travail introuvable",
                                         "Arbeitsverzeichnis nicht gefunden",
                                         "No se encuentra el directorio de trabajo", "Cartella di lavoro non trovata"}};
const LanguageTable ErreurLancerExcel = {{"Cannot launch EXCEL", "Impossible de lancer EXCEL",
                                          "EXCEL kann nicht gestartet werden", "No se puede iniciar EXCEL",
                                          "Impossibile avviare EXCEL"}};
// The text ends with a line break, as do MsgEcraser and MsgFin, the other sheet texts.
const LanguageTable ExcelPret = {
    {"EXCEL Ready!\n", "EXCEL prêt !\n", "EXCEL bereit!\n", "¡EXCEL listo!\n", "EXCEL pronto!\n"}};
const LanguageTable ErreurEcriture = {{"Error writing to EXCEL", "Erreur d'écriture dans EXCEL",
                                       "Fehler beim Schreiben in EXCEL", "Error de escritura en EXCEL",
                                       "Errore di scrittura in EXCEL"}};
// Each entry keeps the key name in angle brackets. French writes its own key label <Échap>, while
// the other four write <Esc>.
const LanguageTable Attendre = {{"Please wait ... <Esc> to abort", "Veuillez patienter ... <Échap> pour abandonner",
                                 "Bitte warten ... <Esc> zum Abbrechen", "Espere, por favor ... <Esc> para cancelar",
                                 "Attendere prego ... <Esc> per interrompere"}};
// Every entry puts two spaces after the exclamation mark, before the rest of the sentence.
const LanguageTable FermerExcel = {{"Warning!  EXCEL will be closed", "Attention !  EXCEL va être fermé",
                                    "Achtung!  EXCEL wird geschlossen", "¡Atención!  EXCEL se cerrará",
                                    "Attenzione!  EXCEL verrà chiuso"}};
// The sentence is left open in every language, with no trailing space and no period. Any text
// joined after it needs its own leading space.
const LanguageTable TrouverMAJ = {
    {"You can find the file update on the", "Vous trouverez le fichier de mise à jour sur le",
     "Die Aktualisierungsdatei finden Sie auf der", "Encontrará el archivo de actualización en el",
     "Il file di aggiornamento è disponibile sul"}};
// The text begins in lower case and carries no number, so it reads as the tail of a longer
// sentence. The word is singular in all five entries.
const LanguageTable InfoMAJ = {{"minute approx.", "minute environ", "Minute ca.", "minuto aprox.", "minuto circa"}};
// Like ConnectUSBMsg, lines end with '\r'. The two texts read as successive steps: first unplug
// power, USB and Ethernet, then reconnect and wait.
const LanguageTable DisConnectUSBMsg = {{"You must disconnect your oscilloscope (power supply, USB and Ethernet).\r",
                                         "Vous devez déconnecter votre oscilloscope (alimentation, USB et Ethernet).\r",
                                         "Sie müssen Ihr Oszilloskop trennen (Stromversorgung, USB und Ethernet).\r",
                                         "Debe desconectar el osciloscopio (alimentación, USB y Ethernet).\r",
                                         "Scollegare l'oscilloscopio (alimentazione, USB ed Ethernet).\r"}};
// The 10 s wait is written into all five entries, and MsgEchecConnexionEthernet gives the same 10
// seconds. A change to that wait means editing both tables.
const LanguageTable ConnectUSBMsg = {
    {"You can connect now your oscilloscope in USB and/or Ethernet.\rAlso connect the instrument to the mains.\rWait "
     "10s, then click 'OK'.\r",
     "Vous pouvez maintenant connecter votre oscilloscope en USB et/ou Ethernet.\rBranchez également l'appareil sur le "
     "secteur.\rAttendez 10 s, puis cliquez sur 'OK'.\r",
     "Sie können Ihr Oszilloskop jetzt über USB und/oder Ethernet anschließen.\rSchließen Sie das Gerät auch an das "
     "Stromnetz an.\rWarten Sie 10 s und klicken Sie dann auf 'OK'.\r",
     "Ya puede conectar el osciloscopio por USB y/o Ethernet.\rConecte también el instrumento a la red "
     "eléctrica.\rEspere 10 s y haga clic en 'OK'.\r",
     "Ora è possibile collegare l'oscilloscopio tramite USB e/o Ethernet.\rCollegare anche lo strumento alla rete "
     "elettrica.\rAttendere 10 s, quindi fare clic su 'OK'.\r"}};
// This text lists what a full autoset may change: time base, vertical sensitivity, couplings,
// offset and trigger. AutosetVertical below names only the vertical sensitivity and the offset.
const LanguageTable AutosetComplet = {
    {"Autoset complete.\nThe time base, vertical sensitivity, couplings,\noffset and trigger settings can be modified.",
     "Autoset complet.\nLa base de temps, la sensibilité verticale, les couplages,\nle décalage et les réglages de "
     "déclenchement peuvent être modifiés.",
     "Vollständiges Autoset.\nZeitbasis, vertikale Empfindlichkeit, Kopplungen,\nOffset und Triggereinstellungen "
     "können geändert werden.",
     "Autoset completo.\nPueden modificarse la base de tiempos, la sensibilidad vertical, los acoplamientos,\nel "
     "offset y los ajustes de disparo.",
     "Autoset completo.\nPossono essere modificati la base tempi, la sensibilità verticale, gli "
     "accoppiamenti,\nl'offset e le impostazioni di trigger."}};
const LanguageTable AutosetVertical = {
    {"Vertical autoset.\nThe vertical sensitivity and the offset can be modified.",
     "Autoset vertical.\nLa sensibilité verticale et le décalage peuvent être modifiés.",
     "Vertikales Autoset.\nVertikale Empfindlichkeit und Offset können geändert werden.",
     "Autoset vertical.\nPueden modificarse la sensibilidad vertical y el offset.",
     "Autoset verticale.\nPossono essere modificati la sensibilità verticale e l'offset."}};
// AutorangeV and AutorangeH share a form: a title sentence, a '\n', then one sentence saying what
// the function selects.
const LanguageTable AutorangeV = {{"Vertical Autorange.\nAutomatic selection of vertical sensitivity.",
                                   "Autorange vertical.\nSélection automatique de la sensibilité verticale.",
                                   "Vertikales Autorange.\nAutomatische Wahl der vertikalen Empfindlichkeit.",
                                   "Autorango vertical.\nSelección automática de la sensibilidad vertical.",
                                   "Autorange verticale.\nSelezione automatica della sensibilità verticale."}};
const LanguageTable AutorangeH = {
    {"Horizontal Autorange.\nAutomatic selection of the time base depending on the trigger source.",
     "Autorange horizontal.\nSélection automatique de la base de temps selon la source de déclenchement.",
     "Horizontales Autorange.\nAutomatische Wahl der Zeitbasis abhängig von der Triggerquelle.",
     "Autorango horizontal.\nSelección automática de la base de tiempos según la fuente de disparo.",
     "Autorange orizzontale.\nSelezione automatica della base tempi in funzione della sorgente di trigger."}};
// The point count 50 000 is written with a space as the thousands separator in every entry.
// Because it is plain text, a different acquisition length means editing the number in all five
// strings.
const LanguageTable Capture = {
    {"Capture.\nThis functions gives a static representation of the entire acquisition over 50 000 points.\nThese "
     "tools are used to zoom and navigate within the acquisition.",
     "Capture.\nCette fonction donne une représentation statique de toute l'acquisition sur 50 000 points.\nCes outils "
     "permettent de zoomer et de naviguer dans l'acquisition.",
     "Capture.\nDiese Funktion zeigt die gesamte Erfassung über 50 000 Punkte als statisches Bild.\nMit diesen "
     "Werkzeugen können Sie in der Erfassung zoomen und navigieren.",
     "Captura.\nEsta función ofrece una representación estática de toda la adquisición en 50 000 puntos.\nEstas "
     "herramientas permiten hacer zoom y desplazarse por la adquisición.",
     "Cattura.\nQuesta funzione fornisce una rappresentazione statica dell'intera acquisizione su 50 000 "
     "punti.\nQuesti strumenti permettono di ingrandire e di navigare nell'acquisizione."}};
// The same 50% figure appears for F6 in RaccourciClavier2. French writes "50 %" with a space; the
// other entries write "50%".
const LanguageTable Level50 = {{"Level 50%.\nThis function sets the trigger level at 50% of the signal.",
                                "Niveau 50 %.\nCette fonction règle le niveau de déclenchement à 50 % du signal.",
                                "Pegel 50%.\nDiese Funktion setzt den Triggerpegel auf 50% des Signals.",
                                "Nivel 50%.\nEsta función ajusta el nivel de disparo al 50% de la señal.",
                                "Livello 50%.\nQuesta funzione imposta il livello di trigger al 50% del segnale."}};
// This is a plain statement about the subnet address, with no question and no line break.
const LanguageTable ErreurAdrSousReseau = {{"There is a mistake in the subnet address",
                                            "Erreur dans l'adresse de sous-réseau", "Die Subnetzadresse ist fehlerhaft",
                                            "La dirección de subred es errónea", "Errore nell'indirizzo di sottorete"}};
// The entry ends with a question and a newline. Unlike TextIPIncompatible, it asks whether to
// program an address after stating that the oscilloscope will not be reachable on this network.
const LanguageTable ErreurAdrPCMasque = {
    {"The IP address entered is not comptatible with the PC (subnet mask error).\nWarning! Once this address is "
     "programmed, the oscilloscope won't be reachable in this network.\nDo you want to go on?\n",
     "L'adresse IP saisie n'est pas compatible avec le PC (erreur de masque de sous-réseau).\nAttention ! Une fois "
     "cette adresse programmée, l'oscilloscope ne sera plus accessible sur ce réseau.\nVoulez-vous continuer ?\n",
     "Die eingegebene IP-Adresse ist nicht mit dem PC kompatibel (Fehler in der Subnetzmaske).\nAchtung! Sobald diese "
     "Adresse programmiert ist, ist das Oszilloskop in diesem Netzwerk nicht mehr erreichbar.\nMöchten Sie "
     "fortfahren?\n",
     "La dirección IP introducida no es compatible con el PC (error de máscara de subred).\n¡Atención! Una vez "
     "programada esta dirección, el osciloscopio no será accesible en esta red.\n¿Desea continuar?\n",
     "L'indirizzo IP inserito non è compatibile con il PC (errore nella subnet mask).\nAttenzione! Una volta "
     "programmato questo indirizzo, l'oscilloscopio non sarà raggiungibile in questa rete.\nContinuare?\n"}};
// These four titles are in capitals. English, French, German and Italian put a space before '!',
// and Spanish wraps its word in ¡ and !. MsgInformation carries no exclamation mark, and English
// and French share its spelling.
const LanguageTable MsgAttention = {{"WARNING !", "ATTENTION !", "ACHTUNG !", "¡CUIDADO!", "ATTENZIONE !"}};
const LanguageTable MsgErreur = {{"ERROR !", "ERREUR !", "FEHLER !", "¡ERROR!", "ERRORE !"}};
const LanguageTable MsgAttente = {{"WAIT !", "PATIENTEZ !", "BITTE WARTEN !", "¡ESPERE!", "ATTENDERE !"}};
const LanguageTable MsgInformation = {{"INFORMATION", "INFORMATION", "INFORMATION", "INFORMACIÓN", "INFORMAZIONE"}};
// MsgOui, MsgNon and MsgAnnuler are single words. "No" is the same in English, Spanish and
// Italian.
const LanguageTable MsgOui = {{"Yes", "Oui", "Ja", "Sí", "Sì"}};
const LanguageTable MsgNon = {{"No", "Non", "Nein", "No", "No"}};
const LanguageTable MsgAnnuler = {{"Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla"}};
// The text starts with three newlines, so the question sits three lines below whatever text
// precedes it.
const LanguageTable MsgQuitterApplication = {
    {"\n\n\nWhich action do you choose ?", "\n\n\nQuelle action choisissez-vous ?", "\n\n\nWelche Aktion wählen Sie?",
     "\n\n\n¿Qué acción desea realizar?", "\n\n\nQuale azione si desidera eseguire?"}};
// This label is quoted inside supportComm and MsgLiaisonNonRetablie, so its wording must stay the
// same as in those texts.
const LanguageTable MsgNewConnexion = {
    {"New connection", "Nouvelle connexion", "Neue Verbindung", "Nueva conexión", "Nuova connessione"}};
// The open failure and the create failure below are separate tables for the same file.
const LanguageTable MsgErreurOuvertureFichier = {{"Cannot open the file.", "Impossible d'ouvrir le fichier.",
                                                  "Die Datei kann nicht geöffnet werden.",
                                                  "No se puede abrir el archivo.", "Impossibile aprire il file."}};
const LanguageTable MsgErreurCreationFichier = {{"Cannot create the file.", "Impossible de créer le fichier.",
                                                 "Die Datei kann nicht erstellt werden.",
                                                 "No se puede crear el archivo.", "Impossibile creare il file."}};
// This is a yes/no question with no trailing newline in any entry.
const LanguageTable MsgEffacementFichier = {
    {"Are you sure you want to erase the instrument?", "Voulez-vous vraiment supprimer l'appareil ?",
     "Möchten Sie das Gerät wirklich löschen?", "¿Seguro que desea borrar el instrumento?",
     "Eliminare davvero lo strumento?"}};
// The fatal texts open with a capitalised heading followed by two newlines. This one ends with '!'
// and a newline, while MsgErreurFichierUIRIllisible ends on a colon.
const LanguageTable MsgErreurFichierUIR = {{"FATAL RUNTIME ERROR\n\nUIR File not found !\n",
                                            "ERREUR FATALE D'EXÉCUTION\n\nFichier UIR introuvable !\n",
                                            "SCHWERER LAUFZEITFEHLER\n\nUIR-Datei nicht gefunden!\n",
                                            "ERROR FATAL DE EJECUCIÓN\n\n¡No se encuentra el archivo UIR!\n",
                                            "ERRORE FATALE DI ESECUZIONE\n\nFile UIR non trovato!\n"}};
// A resource file that is there but cannot be loaded; the reason follows the text.
const LanguageTable MsgErreurFichierUIRIllisible = {{"FATAL RUNTIME ERROR\n\nUIR File cannot be loaded:\n",
                                                     "ERREUR FATALE D'EXÉCUTION\n\nImpossible de charger le fichier UIR :\n",
                                                     "SCHWERER LAUFZEITFEHLER\n\nUIR-Datei kann nicht geladen werden:\n",
                                                     "ERROR FATAL DE EJECUCIÓN\n\nNo se puede cargar el archivo UIR:\n",
                                                     "ERRORE FATALE DI ESECUZIONE\n\nImpossibile caricare il file UIR:\n"}};
// The '.ini' texts cover four cases: wrong content, not found, cannot be read and cannot be
// created. The configuration-file tables further down repeat the same four cases.
const LanguageTable MsgErreurFichierSetup = {{"Wrong '.ini' file.", "Fichier '.ini' incorrect.",
                                              "Fehlerhafte '.ini'-Datei.", "Archivo '.ini' incorrecto.",
                                              "File '.ini' non valido."}};
const LanguageTable MsgErreurOuvertureFichierSetup = {
    {"Cannot find '.ini' file.", "Fichier '.ini' introuvable.", "'.ini'-Datei nicht gefunden.",
     "No se encuentra el archivo '.ini'.", "File '.ini' non trovato."}};
const LanguageTable MsgErreurLectureFichierSetup = {
    {"'.ini' file cannot be read.", "Impossible de lire le fichier '.ini'.", "'.ini'-Datei kann nicht gelesen werden.",
     "No se puede leer el archivo '.ini'.", "Impossibile leggere il file '.ini'."}};
const LanguageTable MsgErreurCreationFichierSetup = {
    {"Cannot create '.ini' file.", "Impossible de créer le fichier '.ini'.", "'.ini'-Datei kann nicht erstellt werden.",
     "No se puede crear el archivo '.ini'.", "Impossibile creare il file '.ini'."}};
// ETHERNET is written in capitals in every entry.
const LanguageTable MsgCmdePossibleAvecEthernet = {{"Function only possible if ETHERNET link is running",
                                                    "Fonction possible uniquement si la liaison ETHERNET est active",
                                                    "Funktion nur bei aktiver ETHERNET-Verbindung möglich",
                                                    "Función solo disponible con la conexión ETHERNET activa",
                                                    "Funzione disponibile solo con collegamento ETHERNET attivo"}};
// This is the first of the configuration-file texts: wrong file, not found, cannot be read, probe
// coefficient, setting out of range and cannot be created.
const LanguageTable MsgErreurFichierConfig = {{"Wrong configuration file", "Fichier de configuration incorrect",
                                               "Fehlerhafte Konfigurationsdatei", "Archivo de configuración incorrecto",
                                               "File di configurazione non valido"}};
const LanguageTable MsgErreurOuvertureFichierConfig = {
    {"Configuration file not found.", "Fichier de configuration introuvable.", "Konfigurationsdatei nicht gefunden.",
     "No se encuentra el archivo de configuración.", "File di configurazione non trovato."}};
const LanguageTable MsgErreurLectureFichierConfig = {
    {"Configuration file cannot be read.", "Impossible de lire le fichier de configuration.",
     "Konfigurationsdatei kann nicht gelesen werden.", "No se puede leer el archivo de configuración.",
     "Impossibile leggere il file di configurazione."}};
// "Nothing was changed" promises an all-or-nothing load. The code that shows this text must reject
// the file before applying any setting from it, or the sentence would be false. A zero coefficient
// is named apart from one out of range.
const LanguageTable MsgErreurSondeFichierConfig = {
    {"Wrong configuration file: a probe coefficient is 0 or out of range.\nNothing was changed.",
     "Fichier de configuration incorrect : un coefficient de sonde est nul ou hors limites.\nRien n'a été modifié.",
     "Fehlerhafte Konfigurationsdatei: ein Tastkopffaktor ist 0 oder außerhalb des Bereichs.\nNichts wurde geändert.",
     "Archivo de configuración incorrecto: un coeficiente de sonda es 0 o está fuera de rango.\nNo se ha cambiado nada.",
     "File di configurazione non valido: un coefficiente di sonda è 0 o fuori intervallo.\nNulla è stato modificato."}};
// This table makes the same promise as MsgErreurSondeFichierConfig, for any setting out of range
// rather than a probe coefficient.
const LanguageTable MsgErreurValeurFichierConfig = {
    {"Wrong configuration file: a setting is out of range.\nNothing was changed.",
     "Fichier de configuration incorrect : un réglage est hors limites.\nRien n'a été modifié.",
     "Fehlerhafte Konfigurationsdatei: eine Einstellung ist außerhalb des Bereichs.\nNichts wurde geändert.",
     "Archivo de configuración incorrecto: un ajuste está fuera de rango.\nNo se ha cambiado nada.",
     "File di configurazione non valido: un'impostazione è fuori intervallo.\nNulla è stato modificato."}};
// '*.cfg' is a wildcard pattern and is kept unchanged, quotes included, in every entry.
const LanguageTable MsgErreurCreationFichierConfig = {{"Cannot create configuration file '*.cfg'.",
                                                       "Impossible de créer le fichier de configuration '*.cfg'.",
                                                       "Konfigurationsdatei '*.cfg' kann nicht erstellt werden.",
                                                       "No se puede crear el archivo de configuración '*.cfg'.",
                                                       "Impossibile creare il file di configurazione '*.cfg'."}};
// The word "checksum" stays in English in the French and Spanish entries.
const LanguageTable MsgErreurChecksumConfiguration = {
    {"Checksum error in read configuration.", "Erreur de checksum dans la configuration lue.",
     "Prüfsummenfehler in der gelesenen Konfiguration.", "Error de checksum en la configuración leída.",
     "Errore di checksum nella configurazione letta."}};
const LanguageTable MsgErreurLectureConfiguration = {
    {"Read configuration is wrong.", "La configuration lue est incorrecte.",
     "Die gelesene Konfiguration ist fehlerhaft.", "La configuración leída es incorrecta.",
     "La configurazione letta non è valida."}};
// Each entry ends with a newline. Only this loading text among the file errors does so.
const LanguageTable MsgErreurLectureFichierDefauts = {
    {"Error while loading file.\n", "Erreur lors du chargement du fichier.\n", "Fehler beim Laden der Datei.\n",
     "Error al cargar el archivo.\n", "Errore durante il caricamento del file.\n"}};
// Saving the trace and reading it back are separate texts. This one says the instrument did not
// save the trace; MsgErreurTelechargementTrace says it could not be read from the instrument.
const LanguageTable MsgErreurSauvegardeTrace = {
    {"The instrument did not save the trace.", "L'oscilloscope n'a pas enregistré la trace.",
     "Das Oszilloskop hat die Kurve nicht gespeichert.", "El osciloscopio no ha guardado la traza.",
     "L'oscilloscopio non ha salvato la traccia."}};
const LanguageTable MsgErreurTelechargementTrace = {
    {"The trace could not be read from the instrument.", "Impossible de lire la trace dans l'oscilloscope.",
     "Die Kurve konnte nicht vom Oszilloskop gelesen werden.", "No se ha podido leer la traza del osciloscopio.",
     "Impossibile leggere la traccia dall'oscilloscopio."}};
// Each entry ends with a colon and no trailing space or newline, so the sentence stays open for
// text added after it.
const LanguageTable MsgErreurImpression = {
    {"The page could not be printed on this printer:", "Impossible d'imprimer la page sur cette imprimante :",
     "Die Seite konnte auf diesem Drucker nicht gedruckt werden:",
     "No se ha podido imprimir la página en esta impresora:", "Impossibile stampare la pagina su questa stampante:"}};
// Each entry ends with a newline after an exclamation mark. Spanish also opens with ¡.
const LanguageTable MsgErreurPasDeCommunication = {
    {"No dialog with the scope!\n", "Pas de dialogue avec l'oscilloscope !\n",
     "Keine Kommunikation mit dem Oszilloskop!\n", "¡Sin comunicación con el osciloscopio!\n",
     "Nessuna comunicazione con l'oscilloscopio!\n"}};
// Two causes follow a blank line as '\n- ' items, without the leading space used in ScanWifi. The
// second cause ends with an indented note in parentheses on its own line.
const LanguageTable MsgErreurConnexionUsed = {
    {"Impossible to pilot the oscilloscope because:\n\n- either it is in use,\n-  or the previous application "
     "terminated abnormally\n    (the oscilloscope must be restarted).",
     "Impossible de piloter l'oscilloscope car :\n\n- soit il est en cours d'utilisation,\n- soit l'application "
     "précédente s'est terminée anormalement\n    (l'oscilloscope doit être redémarré).",
     "Das Oszilloskop kann nicht gesteuert werden, weil:\n\n- es entweder bereits verwendet wird,\n- oder die "
     "vorherige Anwendung nicht ordnungsgemäß beendet wurde\n    (das Oszilloskop muss neu gestartet werden).",
     "No se puede controlar el osciloscopio porque:\n\n- o bien está en uso,\n- o bien la aplicación anterior terminó "
     "de forma anómala\n    (hay que reiniciar el osciloscopio).",
     "Impossibile pilotare l'oscilloscopio perché:\n\n- è già in uso,\n- oppure l'applicazione precedente è terminata "
     "in modo anomalo\n    (occorre riavviare l'oscilloscopio)."}};
// MsgIPexistante, MsgIPinexistante and MsgIPincompatible each end with a newline. The first two
// give definite answers, while MsgIPincertaine and MsgIPreponseIncertaine are their undecided
// forms.
const LanguageTable MsgIPexistante = {
    {"This IP address already exists on the net.\n", "Cette adresse IP existe déjà sur le réseau.\n",
     "Diese IP-Adresse ist im Netzwerk bereits vorhanden.\n", "Esta dirección IP ya existe en la red.\n",
     "Questo indirizzo IP esiste già nella rete.\n"}};
const LanguageTable MsgIPinexistante = {{"This IP address has not response.\n", "Cette adresse IP ne répond pas.\n",
                                         "Diese IP-Adresse antwortet nicht.\n", "Esta dirección IP no responde.\n",
                                         "Questo indirizzo IP non risponde.\n"}};
const LanguageTable MsgIPincompatible = {
    {"This IP address is not compatible.\n", "Cette adresse IP n'est pas compatible.\n",
     "Diese IP-Adresse ist nicht kompatibel.\n", "Esta dirección IP no es compatible.\n",
     "Questo indirizzo IP non è compatibile.\n"}};
// This progress text ends with a period rather than an ellipsis.
const LanguageTable MessageWifi = {{"Reading WiFi settings.", "Lecture des réglages WiFi.",
                                    "WLAN-Einstellungen werden gelesen.", "Leyendo los ajustes WiFi.",
                                    "Lettura delle impostazioni WiFi."}};
// This is just the word for error, in mixed case. MsgErreur is the upper-case form with '!'.
const LanguageTable MsgErreurAutoTest = {{"Error", "Erreur", "Fehler", "Error", "Errore"}};
// Each entry names the end of the self-test and reports no error in one short sentence.
const LanguageTable MsgNoErreurAutoTest = {{"AutoTest end : no error.", "Fin de l'autotest : aucune erreur.",
                                            "Selbsttest beendet: kein Fehler.", "Fin del autotest: ningún error.",
                                            "Fine autotest: nessun errore."}};
// MsgAutosetVerticalCH1 and MsgAutosetVerticalCH2 differ only in CH1 and CH2, which stay the same
// in every language. MsgAutosetVertical is the form without a channel.
const LanguageTable MsgAutosetVerticalCH1 = {
    {"CH1 vertical autoset impossible", "Autoset vertical CH1 impossible", "Vertikales Autoset CH1 nicht möglich",
     "Autoset vertical de CH1 imposible", "Autoset verticale CH1 impossibile"}};
const LanguageTable MsgAutosetVerticalCH2 = {
    {"CH2 vertical autoset impossible", "Autoset vertical CH2 impossible", "Vertikales Autoset CH2 nicht möglich",
     "Autoset vertical de CH2 imposible", "Autoset verticale CH2 impossibile"}};
// The 20 Hz lower limit appears as <20Hz in all five entries. The two causes use the "\n - " list
// form.
const LanguageTable MsgAutoset = {{"Autoset impossible :\n - No signal,\n - Frequency too low (<20Hz).\n",
                                   "Autoset impossible :\n - pas de signal,\n - fréquence trop basse (<20Hz).\n",
                                   "Autoset nicht möglich:\n - kein Signal,\n - Frequenz zu niedrig (<20Hz).\n",
                                   "Autoset imposible:\n - sin señal,\n - frecuencia demasiado baja (<20Hz).\n",
                                   "Autoset impossibile:\n - nessun segnale,\n - frequenza troppo bassa (<20Hz).\n"}};
// This is a progress text ending with an ellipsis. MsgErreurLectureEchant is the failure text for
// the same loading.
const LanguageTable MsgChargementEchantillons = {{"Loading samples ...", "Chargement des échantillons ...",
                                                  "Abtastwerte werden geladen ...", "Cargando muestras ...",
                                                  "Caricamento dei campioni ..."}};
const LanguageTable MsgErreurLectureEchant = {{"An error occured during samples loading ...",
                                               "Une erreur s'est produite pendant le chargement des échantillons ...",
                                               "Beim Laden der Abtastwerte ist ein Fehler aufgetreten ...",
                                               "Se ha producido un error durante la carga de las muestras ...",
                                               "Si è verificato un errore durante il caricamento dei campioni ..."}};
// This is a yes/no question asked before overwriting a file. MsgEcraser asks the same about a
// sheet.
const LanguageTable MsgAttention2 = {
    {"This filename already exists. Do you want to overwrite the existing file?",
     "Ce nom de fichier existe déjà. Voulez-vous remplacer le fichier existant ?",
     "Dieser Dateiname existiert bereits. Möchten Sie die vorhandene Datei überschreiben?",
     "Este nombre de archivo ya existe. ¿Desea sobrescribir el archivo existente?",
     "Questo nome di file esiste già. Sovrascrivere il file esistente?"}};
// The text has two questions, each followed by an indented note in parentheses. Its 10 seconds
// matches the wait in ConnectUSBMsg.
const LanguageTable MsgEchecConnexionEthernet = {
    {"The attempt to connect to the oscilloscope failed:\n\n- Is the oscilloscope on and connected to the network or "
     "USB ?\n  (When turning the oscilloscope on, wait 10 seconds before trying again.)\n\n- Has the device already "
     "been steered for another Calvendor_VX application ?\n  (The device cannot be steered by two applications at the "
     "same time.)\n",
     "La tentative de connexion à l'oscilloscope a échoué :\n\n- L'oscilloscope est-il allumé et connecté au réseau ou "
     "en USB ?\n  (Après la mise sous tension de l'oscilloscope, attendez 10 secondes avant de réessayer.)\n\n- "
     "L'appareil est-il déjà piloté par une autre application Calvendor_VX ?\n  (L'appareil ne peut pas être piloté "
     "par deux applications en même temps.)\n",
     "Der Verbindungsversuch mit dem Oszilloskop ist fehlgeschlagen:\n\n- Ist das Oszilloskop eingeschaltet und mit "
     "dem Netzwerk oder über USB verbunden?\n  (Warten Sie nach dem Einschalten des Oszilloskops 10 Sekunden, bevor "
     "Sie es erneut versuchen.)\n\n- Wird das Gerät bereits von einer anderen Calvendor_VX-Anwendung gesteuert?\n  "
     "(Das Gerät kann nicht von zwei Anwendungen gleichzeitig gesteuert werden.)\n",
     "El intento de conexión con el osciloscopio ha fallado:\n\n- ¿Está el osciloscopio encendido y conectado a la red "
     "o por USB?\n  (Tras encender el osciloscopio, espere 10 segundos antes de volver a intentarlo.)\n\n- ¿Está el "
     "instrumento controlado ya por otra aplicación Calvendor_VX?\n  (El instrumento no puede ser controlado por dos "
     "aplicaciones a la vez.)\n",
     "Il tentativo di connessione all'oscilloscopio non è riuscito:\n\n- L'oscilloscopio è acceso e collegato alla "
     "rete o tramite USB?\n  (Dopo aver acceso l'oscilloscopio, attendere 10 secondi prima di riprovare.)\n\n- Lo "
     "strumento è già pilotato da un'altra applicazione Calvendor_VX?\n  (Lo strumento non può essere pilotato da due "
     "applicazioni contemporaneamente.)\n"}};
// The entry ends with a question and a newline. It names the Capture window in each language, for
// example Captura and Cattura.
const LanguageTable MsgEcraserEchant = {
    {"The curves in the Capture window will be replaced by the last acquisition.\nDo you want to continue?\n",
     "Les courbes de la fenêtre Capture vont être remplacées par la dernière acquisition.\nVoulez-vous continuer ?\n",
     "Die Kurven im Capture-Fenster werden durch die letzte Erfassung ersetzt.\nMöchten Sie fortfahren?\n",
     "Las trazas de la ventana Captura se sustituirán por la última adquisición.\n¿Desea continuar?\n",
     "Le tracce della finestra Cattura verranno sostituite dall'ultima acquisizione.\nContinuare?\n"}};
// Every entry puts four spaces between the statement and the question.
const LanguageTable MsgEcraser = {
    {"Sheet already exists!    Overwrite Data?\n", "La feuille existe déjà !    Remplacer les données ?\n",
     "Tabellenblatt existiert bereits!    Daten überschreiben?\n", "¡La hoja ya existe!    ¿Sobrescribir los datos?\n",
     "Il foglio esiste già!    Sovrascrivere i dati?\n"}};
// MsgFin is the sheet-ready text. It ends with a newline like ExcelPret.
const LanguageTable MsgFin = {
    {"Sheet ready.\n", "Feuille prête.\n", "Tabellenblatt fertig.\n", "Hoja lista.\n", "Foglio pronto.\n"}};
// "Message" is shared by English and French.
const LanguageTable MessageExcel = {{"Message", "Message", "Meldung", "Mensaje", "Messaggio"}};
// The three update-file texts cover wrong file, not found and cannot be read. TailleFichierMAJ
// among the maintenance tables covers a size out of range.
const LanguageTable MsgErreurFichierFlash = {{"Wrong file update", "Fichier de mise à jour incorrect",
                                              "Fehlerhafte Aktualisierungsdatei", "Archivo de actualización incorrecto",
                                              "File di aggiornamento non valido"}};
const LanguageTable MsgErreurOuvertureFichierFlash = {
    {"The file update can't be found.", "Le fichier de mise à jour est introuvable.",
     "Die Aktualisierungsdatei wurde nicht gefunden.", "No se encuentra el archivo de actualización.",
     "File di aggiornamento non trovato."}};
// The path names something there that is not a file to read: a folder, a named pipe, a
// device, or a file the user may not read.
const LanguageTable MsgErreurLectureFichierFlash = {
    {"The file update can't be read.", "Le fichier de mise à jour ne peut pas être lu.",
     "Die Aktualisierungsdatei kann nicht gelesen werden.", "No se puede leer el archivo de actualización.",
     "Impossibile leggere il file di aggiornamento."}};
// Each entry ends with a space after the word for step and holds no number of its own. Anything
// appended follows that space directly.
const LanguageTable MsgErreurFlash = {{"Update failure. - step ", "Échec de la mise à jour. - étape ",
                                       "Aktualisierung fehlgeschlagen. - Schritt ",
                                       "Fallo de la actualización. - paso ", "Aggiornamento non riuscito. - fase "}};
// Ph1, Ph2 and Ph3 describe the failure of memory formatting, program downloading and program
// writing. Each starts with two newlines, which leaves one empty line between it and any text
// before it.
const LanguageTable MsgErreurMajSoftPh1 = {
    {"\n\nMemory formatting failed.\n\nCheck that the instrument is powered and correctly connected.\nTry to reconnect "
     "the scope ...",
     "\n\nLe formatage de la mémoire a échoué.\n\nVérifiez que l'appareil est alimenté et correctement "
     "connecté.\nEssayez de reconnecter l'oscilloscope ...",
     "\n\nFormatieren des Speichers fehlgeschlagen.\n\nPrüfen Sie, ob das Gerät eingeschaltet und richtig "
     "angeschlossen ist.\nVersuchen Sie, das Oszilloskop erneut zu verbinden ...",
     "\n\nHa fallado el formateo de la memoria.\n\nCompruebe que el instrumento está alimentado y bien "
     "conectado.\nIntente volver a conectar el osciloscopio ...",
     "\n\nFormattazione della memoria non riuscita.\n\nVerificare che lo strumento sia alimentato e collegato "
     "correttamente.\nProvare a ricollegare l'oscilloscopio ..."}};
const LanguageTable MsgErreurMajSoftPh2 = {
    {"\n\nProgram downloading failed.\n\nCheck that the instrument is powered and correctly connected.\nTry to "
     "reconnect the scope ...",
     "\n\nLe téléchargement du programme a échoué.\n\nVérifiez que l'appareil est alimenté et correctement "
     "connecté.\nEssayez de reconnecter l'oscilloscope ...",
     "\n\nHerunterladen des Programms fehlgeschlagen.\n\nPrüfen Sie, ob das Gerät eingeschaltet und richtig "
     "angeschlossen ist.\nVersuchen Sie, das Oszilloskop erneut zu verbinden ...",
     "\n\nHa fallado la descarga del programa.\n\nCompruebe que el instrumento está alimentado y bien "
     "conectado.\nIntente volver a conectar el osciloscopio ...",
     "\n\nDownload del programma non riuscito.\n\nVerificare che lo strumento sia alimentato e collegato "
     "correttamente.\nProvare a ricollegare l'oscilloscopio ..."}};
// Only the writing failure asks the user to wait 3 minutes before reconnecting. That figure is
// written into all five entries.
const LanguageTable MsgErreurMajSoftPh3 = {
    {"\n\nProgram writing failed.\n\nCheck the instrument is powered and correctly connected.\nWait 3 minutes until "
     "the instrument installs the file downloaded,\nthen try to reconnect the scope ...",
     "\n\nL'écriture du programme a échoué.\n\nVérifiez que l'appareil est alimenté et correctement "
     "connecté.\nAttendez 3 minutes que l'appareil installe le fichier téléchargé,\npuis essayez de reconnecter "
     "l'oscilloscope ...",
     "\n\nSchreiben des Programms fehlgeschlagen.\n\nPrüfen Sie, ob das Gerät eingeschaltet und richtig angeschlossen "
     "ist.\nWarten Sie 3 Minuten, bis das Gerät die heruntergeladene Datei installiert hat,\nund versuchen Sie dann, "
     "das Oszilloskop erneut zu verbinden ...",
     "\n\nHa fallado la escritura del programa.\n\nCompruebe que el instrumento está alimentado y bien "
     "conectado.\nEspere 3 minutos a que el instrumento instale el archivo descargado\ny luego intente volver a "
     "conectar el osciloscopio ...",
     "\n\nScrittura del programma non riuscita.\n\nVerificare che lo strumento sia alimentato e collegato "
     "correttamente.\nAttendere 3 minuti che lo strumento installi il file scaricato,\nquindi provare a ricollegare "
     "l'oscilloscopio ..."}};
// 200 ms appears in both Roll texts: entering forces the time base to 200 ms, and leaving is
// offered when the chosen time base is below it. A change to that value must reach both tables.
const LanguageTable MessageRoll = {{"Do you want to switch to Roll mode?\n\nThe time base will be forced to 200 ms.",
                                    "Voulez-vous passer en mode Roll ?\n\nLa base de temps sera forcée à 200 ms.",
                                    "Möchten Sie in den Roll-Modus wechseln?\n\nDie Zeitbasis wird auf 200 ms gesetzt.",
                                    "¿Desea pasar al modo Roll?\n\nLa base de tiempos se fijará en 200 ms.",
                                    "Passare alla modalità Roll?\n\nLa base tempi verrà forzata a 200 ms."}};
const LanguageTable MessageSortieRoll = {
    {"Do you want to quit Roll mode? The selected time base is less than 200 ms.",
     "Voulez-vous quitter le mode Roll ? La base de temps choisie est inférieure à 200 ms.",
     "Möchten Sie den Roll-Modus verlassen? Die gewählte Zeitbasis ist kleiner als 200 ms.",
     "¿Desea salir del modo Roll? La base de tiempos elegida es inferior a 200 ms.",
     "Uscire dalla modalità Roll? La base tempi selezionata è inferiore a 200 ms."}};
// In every entry the '\n' is followed by a space, so the second line begins with a space.
const LanguageTable MessageModeMono = {
    {"In single mode it is recommended to set the horizontal position of the Trigger to 0 division\n so as to avoid "
     "losing a trigger event during the preTrig phase.",
     "En mode monocoup, il est recommandé de régler la position horizontale du déclenchement à 0 division\n afin de ne "
     "pas perdre d'événement de déclenchement pendant la phase de prédéclenchement.",
     "Im Einzelmodus wird empfohlen, die horizontale Triggerposition auf 0 Teilungen zu setzen,\n damit während der "
     "Pretrigger-Phase kein Triggerereignis verloren geht.",
     "En modo único se recomienda ajustar la posición horizontal del disparo a 0 divisiones\n para no perder un evento "
     "de disparo durante la fase de predisparo.",
     "In modalità singola si consiglia di impostare la posizione orizzontale del trigger a 0 divisioni\n per evitare "
     "di perdere un evento di trigger durante la fase di pretrigger."}};
// This is a yes/no question ending in a newline, with the application name kept unchanged in all
// five entries.
const LanguageTable MsgQuitter = {{"Are you sure you want to quit Marvilette ?\n",
                                   "Voulez-vous vraiment quitter Marvilette ?\n",
                                   "Möchten Sie Marvilette wirklich beenden?\n",
                                   "¿Seguro que desea salir de Marvilette?\n", "Uscire davvero da Marvilette?\n"}};
// This is the channel-free form of MsgAutosetVerticalCH1 and MsgAutosetVerticalCH2, with no line
// break.
const LanguageTable MsgAutosetVertical = {{"Vertical autoset impossible", "Autoset vertical impossible",
                                           "Vertikales Autoset nicht möglich", "Autoset vertical imposible",
                                           "Autoset verticale impossibile"}};

// Texts of the link as the user meets it: reachability that cannot be told,
// names that cannot become files, missing help documents, a link not restored.
const LanguageTable MsgIPincertaine = {
    {"It cannot be told whether this IP address is already in use:\nthis user may not send a ping, and nothing "
     "answered on the instrument's ports.\nDo you want to assign it anyway?\n",
     "Impossible de savoir si cette adresse IP est déjà utilisée :\ncet utilisateur ne peut pas envoyer de ping, et "
     "rien n'a répondu sur les ports de l'instrument.\nVoulez-vous l'attribuer quand même ?\n",
     "Es lässt sich nicht feststellen, ob diese IP-Adresse bereits verwendet wird:\ndieser Benutzer darf keinen Ping "
     "senden, und an den Ports des Geräts hat nichts geantwortet.\nMöchten Sie sie trotzdem zuweisen?\n",
     "No se puede saber si esta dirección IP ya está en uso:\neste usuario no puede enviar un ping y nada respondió en "
     "los puertos del instrumento.\n¿Desea asignarla de todos modos?\n",
     "Impossibile sapere se questo indirizzo IP è già in uso:\nquesto utente non può inviare un ping e nulla ha "
     "risposto sulle porte dello strumento.\nAssegnarlo comunque?\n"}};
// Unlike MsgIPincertaine above, this text asks nothing. It only reports that neither a ping nor
// the instrument's ports gave an answer in time.
const LanguageTable MsgIPreponseIncertaine = {
    {"It cannot be told whether the instrument answers at this IP address:\nthis user may not send a ping, and the "
     "instrument's ports did not answer in time.\n",
     "Impossible de savoir si l'instrument répond à cette adresse IP :\ncet utilisateur ne peut pas envoyer de ping, "
     "et les ports de l'instrument n'ont pas répondu à temps.\n",
     "Es lässt sich nicht feststellen, ob das Gerät unter dieser IP-Adresse antwortet:\ndieser Benutzer darf keinen "
     "Ping senden, und die Ports des Geräts haben nicht rechtzeitig geantwortet.\n",
     "No se puede saber si el instrumento responde en esta dirección IP:\neste usuario no puede enviar un ping y los "
     "puertos del instrumento no respondieron a tiempo.\n",
     "Impossibile sapere se lo strumento risponde a questo indirizzo IP:\nquesto utente non può inviare un ping e le "
     "porte dello strumento non hanno risposto in tempo.\n"}};
// Each entry ends with a newline and refers only to the list of instruments connected by Ethernet.
const LanguageTable MsgAucunAppareilChoisi = {
    {"Select first the instrument in the list of instruments connected by Ethernet.\n",
     "Sélectionnez d'abord l'instrument dans la liste des instruments connectés en Ethernet.\n",
     "Wählen Sie zuerst das Gerät in der Liste der über Ethernet verbundenen Geräte.\n",
     "Seleccione primero el instrumento en la lista de instrumentos conectados por Ethernet.\n",
     "Selezionare prima lo strumento nell'elenco degli strumenti collegati via Ethernet.\n"}};
// Followed by the longest name the folder accepts.
const LanguageTable MsgNomTropLong = {
    {"This name is too long: the instrument's files (.ini and .CFG) could not be written in the application "
     "folder.\nMaximum number of characters: ",
     "Ce nom est trop long : les fichiers de l'instrument (.ini et .CFG) ne pourraient pas être écrits dans le dossier "
     "de l'application.\nNombre maximal de caractères : ",
     "Dieser Name ist zu lang: die Dateien des Geräts (.ini und .CFG) könnten im Anwendungsordner nicht geschrieben "
     "werden.\nHöchstzahl an Zeichen: ",
     "Este nombre es demasiado largo: los archivos del instrumento (.ini y .CFG) no podrían escribirse en la carpeta "
     "de la aplicación.\nNúmero máximo de caracteres: ",
     "Questo nome è troppo lungo: i file dello strumento (.ini e .CFG) non potrebbero essere scritti nella cartella "
     "dell'applicazione.\nNumero massimo di caratteri: "}};
// Followed by the path of the missing document.
const LanguageTable MsgAideAbsente = {{"The help document cannot be found:\n", "Le document d'aide est introuvable :\n",
                                       "Das Hilfedokument wurde nicht gefunden:\n",
                                       "No se encuentra el documento de ayuda:\n",
                                       "Impossibile trovare il documento di aiuto:\n"}};
// The quoted 'New connection' matches MsgNewConnexion and supportComm in every language. All three
// must change together.
const LanguageTable MsgLiaisonNonRetablie = {
    {"The oscilloscope answers again, but its command link could not be opened again:\nthe controls cannot reach "
     "it.\nChoose 'New connection' to connect again.\n",
     "L'oscilloscope répond de nouveau, mais sa liaison de commande n'a pas pu être rouverte :\nles commandes ne "
     "peuvent pas l'atteindre.\nChoisissez 'Nouvelle connexion' pour vous reconnecter.\n",
     "Das Oszilloskop antwortet wieder, aber seine Befehlsverbindung konnte nicht wieder geöffnet werden:\ndie "
     "Bedienelemente erreichen es nicht.\nWählen Sie 'Neue Verbindung', um sich erneut zu verbinden.\n",
     "El osciloscopio responde de nuevo, pero su enlace de mandos no se pudo volver a abrir:\nlos mandos no pueden "
     "alcanzarlo.\nElija 'Nueva conexión' para volver a conectarse.\n",
     "L'oscilloscopio risponde di nuovo, ma il suo collegamento di comando non ha potuto essere riaperto:\ni comandi "
     "non possono raggiungerlo.\nScegliere 'Nuova connessione' per riconnettersi.\n"}};
// A text typed or pasted into a byte of an address that does not read as an address.
const LanguageTable MsgAdresseIPIncorrecte = {
    {"This is not an IP address: four numbers from 0 to 255 separated by dots (192.168.1.10).",
     "Ceci n'est pas une adresse IP : quatre nombres de 0 à 255 séparés par des points (192.168.1.10).",
     "Dies ist keine IP-Adresse: vier Zahlen von 0 bis 255, durch Punkte getrennt (192.168.1.10).",
     "Esto no es una dirección IP: cuatro números de 0 a 255 separados por puntos (192.168.1.10).",
     "Questo non è un indirizzo IP: quattro numeri da 0 a 255 separati da punti (192.168.1.10)."}};
// A number typed into a byte of an address beyond what a byte holds.
const LanguageTable MsgOctetAdresse = {
    {"An address byte is a whole number from 0 to 255.", "Un octet d'adresse est un nombre entier de 0 à 255.",
     "Ein Adressbyte ist eine ganze Zahl von 0 bis 255.", "Un byte de dirección es un número entero de 0 a 255.",
     "Un byte di indirizzo è un numero intero da 0 a 255."}};
// A text typed or pasted into a number box that does not read as one number.
const LanguageTable MsgNombreIllisible = {
    {"This is not a number: type digits with a point or a comma as the decimal mark (2.5 or 2,5), without "
     "spaces, grouping marks or letters.",
     "Ceci n'est pas un nombre : tapez des chiffres avec un point ou une virgule comme séparateur décimal (2.5 ou "
     "2,5), sans espaces, séparateurs de milliers ni lettres.",
     "Dies ist keine Zahl: Geben Sie Ziffern mit einem Punkt oder einem Komma als Dezimalzeichen ein (2.5 oder "
     "2,5), ohne Leerzeichen, Tausendertrennzeichen oder Buchstaben.",
     "Esto no es un número: escriba cifras con un punto o una coma como separador decimal (2.5 o 2,5), sin "
     "espacios, separadores de miles ni letras.",
     "Questo non è un numero: digitare cifre con un punto o una virgola come separatore decimale (2.5 o 2,5), "
     "senza spazi, separatori delle migliaia né lettere."}};
// A number with decimals typed into a box of whole numbers.
const LanguageTable MsgNombreEntier = {
    {"This box takes whole numbers only.", "Cette case n'accepte que des nombres entiers.",
     "Dieses Feld nimmt nur ganze Zahlen an.", "Esta casilla solo admite números enteros.",
     "Questa casella accetta solo numeri interi."}};
// A number with more decimals than its box shows; %i: the decimals the box shows.
const LanguageTable MsgTropDeDecimales = {
    {"Too many decimals: this box takes %i at most.", "Trop de décimales : cette case en accepte %i au plus.",
     "Zu viele Nachkommastellen: dieses Feld nimmt höchstens %i an.",
     "Demasiados decimales: esta casilla admite %i como máximo.",
     "Troppi decimali: questa casella ne accetta al massimo %i."}};
// The system's mark between thousands followed by three digits: a thousands number to the
// person, never read as a decimal one. %t: a thousand as the system writes it; %d: a decimal
// number with the other mark.
const LanguageTable MsgNombreMilliers = {
    {"On this system %t is a thousand, and a box never reads it as a decimal number: type a thousand "
     "without a mark between thousands (1000), and decimals as %d.",
     "Sur ce système, %t vaut mille, et une case ne le lit jamais comme un nombre décimal : tapez mille "
     "sans séparateur de milliers (1000), et les décimales ainsi : %d.",
     "Auf diesem System ist %t tausend, und ein Feld liest es nie als Dezimalzahl: Geben Sie tausend ohne "
     "Tausendertrennzeichen ein (1000) und Dezimalzahlen als %d.",
     "En este sistema %t es mil, y una casilla nunca lo lee como un número decimal: escriba mil sin "
     "separador de miles (1000), y los decimales así: %d.",
     "Su questo sistema %t vale mille, e una casella non lo legge mai come numero decimale: digitare mille "
     "senza separatore delle migliaia (1000), e i decimali così: %d."}};
