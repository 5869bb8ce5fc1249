// Texts of the teaching edition that differ from the full program's.
// Order of every table: English, French, German, Spanish, Italian.
#include "core/Langue.h"

namespace teaching {

// Cursor-measurement title of the teaching edition, one literal per language in the order stated
// above. Because it is declared inside namespace teaching, the name does not collide with a table
// of the same name at global scope.
const LanguageTable MeasCurseurs = {
    {"Cursor measurements", "Mesures curseurs", "Cursor-Messungen", "Medidas con cursores", "Misure con cursori"}};
// Each language keeps the trailing " =" of the English label.
const LanguageTable MeasLabelVamp = {{"Vhigh-low =", "Vhaut-bas =", "Vhoch-tief =", "Valta-baja =", "Valto-basso ="}};
const LanguageTable itemMenuScreenShot = {
    {"ScreenShot", "Capture d'écran", "Bildschirmfoto", "Captura de pantalla", "Istantanea"}};
// Multi-line connection-failure message. "\n" breaks the lines, "\n\n" leaves a blank line before
// each question, and the indented line under each question holds the hint. Each language is built
// from adjacent literals that the compiler joins into one string, so only the commas separate the
// five languages. A comma lost or added would shift every later language by one.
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
// Keyboard shortcut text whose lines are separated and ended by "\r", not "\n". The F1 and F2
// lines are the same in every language, and only the F3 line is translated.
const LanguageTable RaccourciClavier1 = {{
    "F1 : Autoset CH1\rF2 : Autoset CH2\rF3 : Full Autoset\r",
    "F1 : Autoset CH1\rF2 : Autoset CH2\rF3 : Autoset complet\r",
    "F1 : Autoset CH1\rF2 : Autoset CH2\rF3 : Vollständiges Autoset\r",
    "F1 : Autoset CH1\rF2 : Autoset CH2\rF3 : Autoset completo\r",
    "F1 : Autoset CH1\rF2 : Autoset CH2\rF3 : Autoset completo\r"}};
// Second shortcut list in the same "\r"-ended form, in each of the five languages. It has eight
// function-key lines, F5 to F12, then a note in parentheses about Page Up and Page Down when the
// zoom is active.
const LanguageTable RaccourciClavier2 = {{
    "F5 : Higher sensitivity of CH1\rF6 : Lower sensitivity of CH1\rF7 : Higher sensitivity of CH2\rF8 : Lower sensitivity of CH2\rF9 : Lower trigger level\rF10 : Higher trigger level\rF11 : Slower time base\rF12 : Faster time base\r(If the Zoom is active Page UP & Page Down are used to set the Zoom.)\r",
    "F5 : Sensibilité plus élevée de CH1\rF6 : Sensibilité plus faible de CH1\rF7 : Sensibilité plus élevée de CH2\rF8 : Sensibilité plus faible de CH2\rF9 : Niveau de déclenchement plus bas\rF10 : Niveau de déclenchement plus haut\rF11 : Base de temps plus lente\rF12 : Base de temps plus rapide\r(Si le zoom est actif, Page préc. et Page suiv. règlent le zoom.)\r",
    "F5 : Höhere Empfindlichkeit von CH1\rF6 : Niedrigere Empfindlichkeit von CH1\rF7 : Höhere Empfindlichkeit von CH2\rF8 : Niedrigere Empfindlichkeit von CH2\rF9 : Triggerpegel niedriger\rF10 : Triggerpegel höher\rF11 : Langsamere Zeitbasis\rF12 : Schnellere Zeitbasis\r(Bei aktivem Zoom stellen Bild auf und Bild ab den Zoom ein.)\r",
    "F5 : Mayor sensibilidad de CH1\rF6 : Menor sensibilidad de CH1\rF7 : Mayor sensibilidad de CH2\rF8 : Menor sensibilidad de CH2\rF9 : Nivel de disparo más bajo\rF10 : Nivel de disparo más alto\rF11 : Base de tiempos más lenta\rF12 : Base de tiempos más rápida\r(Con el zoom activo, Re Pág y Av Pág ajustan el zoom.)\r",
    "F5 : Sensibilità maggiore di CH1\rF6 : Sensibilità minore di CH1\rF7 : Sensibilità maggiore di CH2\rF8 : Sensibilità minore di CH2\rF9 : Livello di trigger più basso\rF10 : Livello di trigger più alto\rF11 : Base dei tempi più lenta\rF12 : Base dei tempi più veloce\r(Con lo zoom attivo, Pag su e Pag giù regolano lo zoom.)\r"}};

}  // namespace teaching
