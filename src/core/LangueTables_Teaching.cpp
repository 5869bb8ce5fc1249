// Texts of the teaching edition that differ from the full program's.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

namespace teaching {

const LanguageTable MeasCurseurs = {
    {"Cursor measurements", "Mesures curseurs", "Cursor-Messungen", "Medidas con cursores", "Misure con cursori"}};
const LanguageTable MeasLabelVamp = {{"Vhigh-low =", "Vhaut-bas =", "Vhoch-tief =", "Valta-baja =", "Valto-basso ="}};
const LanguageTable itemMenuScreenShot = {
    {"ScreenShot", "Capture d'écran", "Bildschirmfoto", "Captura de pantalla", "Istantanea"}};
const LanguageTable MsgEchecConnexionEthernet = {
    {"The attempt to connect to the oscilloscope failed:\n\n- Is the oscilloscope on and connected to the network or "
     "USB ?\n  (When turning the oscilloscope on, wait 10 seconds before trying again)\n\n- Has the device already "
     "been steered for another application ?\n  (The device cannot be steered by two applications at the same time)\n",
     "La tentative de connexion à l'oscilloscope a échoué :\n\n- L'oscilloscope est-il allumé et connecté au réseau ou "
     "en USB ?\n  (Après la mise sous tension de l'oscilloscope, attendez 10 secondes avant de réessayer)\n\n- "
     "L'appareil est-il déjà piloté par une autre application ?\n  (L'appareil ne peut pas être piloté par deux "
     "applications en même temps)\n",
     "Der Verbindungsversuch mit dem Oszilloskop ist fehlgeschlagen:\n\n- Ist das Oszilloskop eingeschaltet und mit "
     "dem Netzwerk oder über USB verbunden?\n  (Warten Sie nach dem Einschalten des Oszilloskops 10 Sekunden, bevor "
     "Sie es erneut versuchen)\n\n- Wird das Gerät bereits von einer anderen Anwendung gesteuert?\n  (Das Gerät kann "
     "nicht von zwei Anwendungen gleichzeitig gesteuert werden)\n",
     "El intento de conexión con el osciloscopio ha fallado:\n\n- ¿Está el osciloscopio encendido y conectado a la red "
     "o por USB?\n  (Tras encender el osciloscopio, espere 10 segundos antes de volver a intentarlo)\n\n- ¿Está el "
     "instrumento controlado ya por otra aplicación?\n  (El instrumento no puede ser controlado por dos aplicaciones a "
     "la vez)\n",
     "Il tentativo di connessione all'oscilloscopio non è riuscito:\n\n- L'oscilloscopio è acceso e collegato alla "
     "rete o tramite USB?\n  (Dopo aver acceso l'oscilloscopio, attendere 10 secondi prima di riprovare)\n\n- Lo "
     "strumento è già pilotato da un'altra applicazione?\n  (Lo strumento non può essere pilotato da due applicazioni "
     "contemporaneamente)\n"}};

}  // namespace teaching
