// Message, question, hint and tooltip texts.
// Order of every table: English, French, German, Spanish, Italian.
#include "app/Langue.h"

const LanguageTable InstallDriver = {{"Installation of drivers ...", nullptr, nullptr, nullptr, nullptr}};
// Items are separated by \r rather than \n, as in RaccourciClavier2 and the USB connect and
// disconnect texts; the key list goes on in RaccourciClavier2 from F6.
const LanguageTable RaccourciClavier1 = {{"F1 : Autoset CH1\rF2 : Autoset CH2\rF5 : Full Autoset\r", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable RaccourciClavier2 = {{"F6 : Trigger Auto Level 50%\rF7 Lower trigger level\r: F8 : Higher trigger level\rF9 : Selection of following channel\rF11 : Slower time base\rF12 : Faster time base\rPage Up : Higher sensitivity of the last selected channel\rPage Down : Lower sensitivity of the last selected channel\r(If the Zoom is active Page UP & Page Down are used to set the Zoom.)\r", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TextIPIncompatible = {{"IP address not compatible with IP PC.\nChoose an IP address in the same subnet-mask.", nullptr, nullptr, nullptr, nullptr}};
// The quoted 'New connection' matches the text of MsgNewConnexion, so a change to one has to be
// carried to the other.
const LanguageTable supportComm = {{"To change the communication media, quit the application and choose 'New connection'.", nullptr, nullptr, nullptr, nullptr}};
// Ends in a yes/no question, so it needs a popup that offers an answer, not a plain message.
const LanguageTable ParamWifi = {{"WiFi is currently active.\nTo access the settings you must deactivate it and restart using USB or Ethernet.\nDo you want to deactivate WiFi (reconnect a cable)?", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ScanWifi = {{"Failed to detect access point. Check the following :\n - the oscilloscope is too far away,\n - the access point is powered off.", nullptr, nullptr, nullptr, nullptr}};
// The counts are the hexadecimal lengths of WEP keys: 10 digits give the 40-bit key of WEP64 and
// 26 digits the 104-bit key of WEP128.
const LanguageTable CleWEPWifi = {{"The key does not have the required number of characters:\n - 10 for WEP64,\n - 26 for WEP128.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ReProgWifi = {{"The WiFi settings have been modified. Do you want to programme them before activating WiFi?", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable FinProgWifi = {{"The new WiFi settings have been programmed into the oscilloscope.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ReseauWifi = {{"The WiFi network was not found, the Ethernet cable will be used for communications.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable choixVoie = {{"Choose the channel :", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ErreurRepertoire = {{"Working directory not found", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ErreurLancerExcel = {{"Cannot launch EXCEL", nullptr, nullptr, nullptr, nullptr}};
// Ends in a newline, like the other short status texts that are shown alone.
const LanguageTable ExcelPret = {{"EXCEL Ready!\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ErreurEcriture = {{"Error writing to EXCEL", nullptr, nullptr, nullptr, nullptr}};
// Names the Esc key as the way to abort the wait.
const LanguageTable Attendre = {{"Please wait ... <Esc> to abort", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable FermerExcel = {{"Warning!  EXCEL will be closed", nullptr, nullptr, nullptr, nullptr}};
// A fragment ending in "on the", so other text has to follow it when it is shown.
const LanguageTable TrouverMAJ = {{"You can find the file update on the", nullptr, nullptr, nullptr, nullptr}};
// Starts in lower case and holds no number, so it reads as the tail of a duration shown before it.
const LanguageTable InfoMAJ = {{"minute approx.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable DisConnectUSBMsg = {{"You must disconnect your oscilloscope (power supply, USB and Ethernet).\r", nullptr, nullptr, nullptr, nullptr}};
// The 10 s wait matches the one MsgEchecConnexionEthernet asks for after the oscilloscope is
// turned on.
const LanguageTable ConnectUSBMsg = {{"You can connect now your oscilloscope in USB and/or Ethernet.\rAlso connect the instrument to the mains.\rWait 10s, then click 'OK'.\r", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable AutosetComplet = {{"Autoset complete.\nThe time base, vertical sensitivity, couplings,\noffset and trigger settings can be modified.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable AutosetVertical = {{"Vertical autoset.\nThe vertical sensitivity and the offset can be modified.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable AutorangeV = {{"Vertical Autorange.\nAutomatic selection of vertical sensitivity.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable AutorangeH = {{"Horizontal Autorange.\nAutomatic selection of the time base depending on the trigger source.", nullptr, nullptr, nullptr, nullptr}};
// Describes the Capture window whose curves MsgEcraserEchant warns will be replaced by the last
// acquisition.
const LanguageTable Capture = {{"Capture.\nThis functions gives a static representation of the entire acquisition over 50 000 points.\nThese tools are used to zoom and navigate within the acquisition.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable Level50 = {{"Level 50%.\nThis function sets the trigger level at 50% of the signal.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable ErreurAdrSousReseau = {{"There is a mistake in the subnet address", nullptr, nullptr, nullptr, nullptr}};
// Unlike ErreurAdrSousReseau, this one ends in a question, so the address is programmed only after
// the user agrees to go on.
const LanguageTable ErreurAdrPCMasque = {{"The IP address entered is not comptatible with the PC (subnet mask error).\nWarning! Once this address is programmed, the oscilloscope won't be reachable in this network.\nDo you want to go on?\n", nullptr, nullptr, nullptr, nullptr}};
// The only table in this file with all five languages filled; Supprimer passes it as the title of
// the delete confirmation.
const LanguageTable MsgAttention = {{
    "WARNING !",
    "ATTENTION !",
    "ACHTUNG !",
    "¡CUIDADO!",
    "ATTENZIONE !"}};
// Capitalised like MsgAttention, which Supprimer uses as a popup title.
const LanguageTable MsgErreur = {{"ERROR !", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgAttente = {{"WAIT !", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgInformation = {{"INFORMATION", nullptr, nullptr, nullptr, nullptr}};
// MsgOui and MsgNon label the first and second buttons of the delete confirmation in Supprimer;
// only the first button's answer goes on to delete.
const LanguageTable MsgOui = {{"Yes", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgNon = {{"No", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgAnnuler = {{"Cancel", nullptr, nullptr, nullptr, nullptr}};
// Starts with three newlines, which push the question down in its box.
const LanguageTable MsgQuitterApplication = {{"\n\n\nWhich action do you choose ?", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgNewConnexion = {{"New connection", nullptr, nullptr, nullptr, nullptr}};
// Connexion shows this under TitreErreurFichier when the typed entry name is not valid as a file
// name or, for an existing entry, when its file is not found.
const LanguageTable MsgErreurOuvertureFichier = {{"Cannot open the file.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurCreationFichier = {{"Cannot create the file.", nullptr, nullptr, nullptr, nullptr}};
// Asked by Supprimer: Yes removes the selected list item, then deletes its setup file and the
// companion file beside it; No leaves all of them.
const LanguageTable MsgEffacementFichier = {{"Are you sure you want to erase the instrument?", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurFichierUIR = {{"FATAL RUNTIME ERROR\n\nUIR File not found !\n", nullptr, nullptr, nullptr, nullptr}};
// Setup entries are the .ini files of the application folder, which the instrument list shows one
// item each.
const LanguageTable MsgErreurFichierSetup = {{"Wrong '.ini' file.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurOuvertureFichierSetup = {{"Cannot find '.ini' file.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurCreationFichierSetup = {{"Cannot create '.ini' file.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgCmdePossibleAvecEthernet = {{"Function only possible if ETHERNET link is running", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurFichierConfig = {{"Wrong configuration file", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurOuvertureFichierConfig = {{"Configuration file not found.", nullptr, nullptr, nullptr, nullptr}};
// '*.cfg' gives the configuration file's extension, as distinct from the '.ini' setup files.
const LanguageTable MsgErreurCreationFichierConfig = {{"Cannot create configuration file '*.cfg'.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurChecksumConfiguration = {{"Checksum error in read configuration.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurLectureConfiguration = {{"Read configuration is wrong.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurLectureFichierDefauts = {{"Error while loading file.\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurPasDeCommunication = {{"No dialog with the scope!\n", nullptr, nullptr, nullptr, nullptr}};
// EtablirConnexion shows no popup of its own when InitCom reports the instrument in use, and shows
// MsgEchecConnexionEthernet for the other failures.
const LanguageTable MsgErreurConnexionUsed = {{"Impossible to pilot the oscilloscope because:\n\n- either it is in use,\n-  or the previous application terminated abnormally\n    (the oscilloscope must be restarted).", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgIPexistante = {{"This IP address already exists on the net.\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgIPinexistante = {{"This IP address has not response.\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgIPincompatible = {{"This IP address is not compatible.\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MessageWifi = {{"Reading WiFi settings.", nullptr, nullptr, nullptr, nullptr}};
// Connexion prints this before the autotest mask as "%s n° 0x%x" under TitreErreurAutoTest: a mask
// of 0x12 shows "Error n° 0x12"; a mask of zero shows no popup at all.
const LanguageTable MsgErreurAutoTest = {{"Error", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgNoErreurAutoTest = {{"AutoTest end : no error.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgAutosetVerticalCH1 = {{"CH1 vertical autoset impossible", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgAutosetVerticalCH2 = {{"CH2 vertical autoset impossible", nullptr, nullptr, nullptr, nullptr}};
// Gives two causes for the failure, with 20 Hz as the lowest frequency the autoset handles.
const LanguageTable MsgAutoset = {{"Autoset impossible :\n - No signal,\n - Frequency too low (<20Hz).\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgChargementEchantillons = {{"Loading samples ...", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurLectureEchant = {{"An error occured during samples loading ...", nullptr, nullptr, nullptr, nullptr}};
// The overwrite question for an existing file name, kept apart from MsgEcraser, which asks about a
// sheet.
const LanguageTable MsgAttention2 = {{"This filename already exists. Do you want to overwrite the existing file?", nullptr, nullptr, nullptr, nullptr}};
// Shown under TitreErreurCommunication when InitCom fails for any reason other than the in-use and
// ended results; the teaching namespace has its own text without the product name.
const LanguageTable MsgEchecConnexionEthernet = {{"The attempt to connect to the oscilloscope failed:\n\n- Is the oscilloscope on and connected to the network or USB ?\n  (When turning the oscilloscope on, wait 10 seconds before trying again.)\n\n- Has the device already been steered for another Calvendor_VX application ?\n  (The device cannot be steered by two applications at the same time.)\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgEcraserEchant = {{"The curves in the Capture window will be replaced by the last acquisition.\nDo you want to continue?\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgEcraser = {{"Sheet already exists!    Overwrite Data?\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgFin = {{"Sheet ready.\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MessageExcel = {{"Message", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurFichierFlash = {{"Wrong file update", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurOuvertureFichierFlash = {{"The file update can't be found.", nullptr, nullptr, nullptr, nullptr}};
// Ends with a space, so a step value written after it stays apart from the word.
const LanguageTable MsgErreurFlash = {{"Update failure. - step ", nullptr, nullptr, nullptr, nullptr}};
// The three MsgErreurMajSoftPh texts cover the update's formatting, downloading and writing
// stages; each opens with two blank lines.
const LanguageTable MsgErreurMajSoftPh1 = {{"\n\nMemory formatting failed.\n\nCheck that the instrument is powered and correctly connected.\nTry to reconnect the scope ...", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurMajSoftPh2 = {{"\n\nProgram downloading failed.\n\nCheck that the instrument is powered and correctly connected.\nTry to reconnect the scope ...", nullptr, nullptr, nullptr, nullptr}};
// Unlike the first two, asks the user to wait 3 minutes before reconnecting, because the
// instrument is still installing the downloaded file.
const LanguageTable MsgErreurMajSoftPh3 = {{"\n\nProgram writing failed.\n\nCheck the instrument is powered and correctly connected.\nWait 3 minutes until the instrument installs the file downloaded,\nthen try to reconnect the scope ...", nullptr, nullptr, nullptr, nullptr}};
// Both Roll texts use the 200 ms time base as the boundary of Roll mode.
const LanguageTable MessageRoll = {{"Do you want to switch to Roll mode?\n\nThe time base will be forced to 200 ms.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MessageSortieRoll = {{"Do you want to quit Roll mode? The selected time base is less than 200 ms.", nullptr, nullptr, nullptr, nullptr}};
// The \n breaks mid-sentence, leaving a leading space on the second line.
const LanguageTable MessageModeMono = {{"In single mode it is recommended to set the horizontal position of the Trigger to 0 division\n so as to avoid losing a trigger event during the preTrig phase.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgQuitter = {{"Are you sure you want to quit Marvilette ?\n", nullptr, nullptr, nullptr, nullptr}};
// The same failure as the CH1 and CH2 texts, but naming no channel.
const LanguageTable MsgAutosetVertical = {{"Vertical autoset impossible", nullptr, nullptr, nullptr, nullptr}};
