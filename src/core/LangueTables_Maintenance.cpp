// Order of every table: English, French, German, Spanish, Italian.
#include "core/LangueMaintenance.h"

// The bounds 8 and 63 are the passphrase lengths the IEEE 802.11 standard allows for a WPA
// pre-shared key. Every entry writes them as digits, so changing the bounds means editing all five
// entries, and any check that shows this text must use the same bounds.
const LanguageTable PhraseSecreteWifi = {{"The pass phrase must hold 8 to 63 printable characters.",
                                          "La phrase secrète doit comporter de 8 à 63 caractères imprimables.",
                                          "Die Passphrase muss 8 bis 63 druckbare Zeichen enthalten.",
                                          "La frase de contraseña debe tener de 8 a 63 caracteres imprimibles.",
                                          "La passphrase deve contenere da 8 a 63 caratteri stampabili."}};
// 32 is the SSID length limit of the IEEE 802.11 standard. Each entry states both rules, the
// length range and the ban on double quotes, so the text and the check that reports it must agree
// on both.
const LanguageTable NomReseauWifi = {
    {"The network name must hold 1 to 32 printable characters, without double quotes.",
     "Le nom du réseau doit comporter de 1 à 32 caractères imprimables, sans guillemets.",
     "Der Netzwerkname muss 1 bis 32 druckbare Zeichen ohne Anführungszeichen enthalten.",
     "El nombre de la red debe tener de 1 a 32 caracteres imprimibles, sin comillas.",
     "Il nome della rete deve contenere da 1 a 32 caratteri stampabili, senza virgolette."}};
// The wording reports a partial result, "not all been programmed". It does not promise that the
// earlier settings are still in place.
const LanguageTable EchecProgWifi = {
    {"The WiFi module refused the new settings: they have not all been programmed.",
     "Le module WiFi a refusé les nouveaux réglages : ils n'ont pas tous été programmés.",
     "Das WiFi-Modul hat die neuen Einstellungen abgelehnt: Sie wurden nicht alle programmiert.",
     "El módulo WiFi rechazó los nuevos ajustes: no se han programado todos.",
     "Il modulo WiFi ha rifiutato le nuove impostazioni: non sono state programmate tutte."}};
const LanguageTable EchecLectureWifi = {{"The WiFi settings could not be read from the oscilloscope.",
                                         "Les réglages WiFi n'ont pas pu être lus dans l'oscilloscope.",
                                         "Die WiFi-Einstellungen konnten nicht aus dem Oszilloskop gelesen werden.",
                                         "No se han podido leer los ajustes WiFi del osciloscopio.",
                                         "Non è stato possibile leggere le impostazioni WiFi dell'oscilloscopio."}};
// This failure is distinct from EchecLectureWifi above. That one is about reading the settings;
// this one is about the instrument staying silent after activation.
const LanguageTable EchecActivWifi = {{"The oscilloscope did not answer after the WiFi activation.",
                                       "L'oscilloscope n'a pas répondu après l'activation du WiFi.",
                                       "Das Oszilloskop hat nach der WiFi-Aktivierung nicht geantwortet.",
                                       "El osciloscopio no respondió después de activar el WiFi.",
                                       "L'oscilloscopio non ha risposto dopo l'attivazione del WiFi."}};
// The range 1 kB to 32 MB appears in each entry with its own unit spelling, such as ko and Mo in
// French. A change to the accepted size has to reach all five entries.
const LanguageTable TailleFichierMAJ = {
    {"The size of the update file is not that of a firmware (1 kB to 32 MB).",
     "La taille du fichier de mise à jour n'est pas celle d'un logiciel (1 ko à 32 Mo).",
     "Die Größe der Aktualisierungsdatei ist nicht die einer Firmware (1 kB bis 32 MB).",
     "El tamaño del archivo de actualización no es el de un firmware (1 kB a 32 MB).",
     "La dimensione del file di aggiornamento non è quella di un firmware (da 1 kB a 32 MB)."}};
