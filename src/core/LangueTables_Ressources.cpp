// The texts of the resource files that no relabelling function sets: the tool tips, the
// names a screen reader reads of the controls ("%s" standing for the control's caption, its
// unit) and the captions no table of a window's relabelling overwrites. The window toolkit
// shows them in the program's language.
#include <string_view>
#include <unordered_map>

#include "core/Langue.h"

namespace {

// One row per text: English, French, German, Spanish, Italian.
const char* const kTextesRessources[][LANG_COUNT] = {
    {"CH1 volts per division", "CH1 volts par division", "CH1 Volt pro Teilung", "CH1 voltios por división", "CH1 volt per divisione"},
    {"CH2 volts per division", "CH2 volts par division", "CH2 Volt pro Teilung", "CH2 voltios por división", "CH2 volt per divisione"},
    {"CH1 probe coefficient", "Coefficient de sonde CH1", "Tastkopffaktor CH1", "Coeficiente de sonda CH1", "Coefficiente sonda CH1"},
    {"CH2 probe coefficient", "Coefficient de sonde CH2", "Tastkopffaktor CH2", "Coeficiente de sonda CH2", "Coefficiente sonda CH2"},
    {"CH1 coupling", "Couplage CH1", "Kopplung CH1", "Acoplamiento CH1", "Accoppiamento CH1"},
    {"CH2 coupling", "Couplage CH2", "Kopplung CH2", "Acoplamiento CH2", "Accoppiamento CH2"},
    {"MATH operator", "Opérateur MATH", "MATH-Operator", "Operador MATH", "Operatore MATH"},
    {"CH1 spectrum sensitivity", "Sensibilité spectre CH1", "Spektrum-Empfindlichkeit CH1", "Sensibilidad espectro CH1", "Sensibilità spettro CH1"},
    {"CH2 spectrum sensitivity", "Sensibilité spectre CH2", "Spektrum-Empfindlichkeit CH2", "Sensibilidad espectro CH2", "Sensibilità spettro CH2"},
    {"CH1 spectrum offset", "Décalage spectre CH1", "Spektrum-Offset CH1", "Desplazamiento espectro CH1", "Offset spettro CH1"},
    {"CH2 spectrum offset", "Décalage spectre CH2", "Spektrum-Offset CH2", "Desplazamiento espectro CH2", "Offset spettro CH2"},
    {"MATH spectrum offset", "Décalage spectre MATH", "Spektrum-Offset MATH", "Desplazamiento espectro MATH", "Offset spettro MATH"},
    {"Support Site", "Site du support", "Support-Website", "Sitio de soporte", "Sito di assistenza"},
    {"Progress", "Progression", "Fortschritt", "Progreso", "Avanzamento"},
    {"Elapsed time", "Temps écoulé", "Verstrichene Zeit", "Tiempo transcurrido", "Tempo trascorso"},
    {"Portrait / Landscape", "Portrait / Paysage", "Hochformat / Querformat", "Vertical / Horizontal", "Verticale / Orizzontale"},
    {"Printer", "Imprimante", "Drucker", "Impresora", "Stampante"},
    {"Printers", "Imprimantes", "Druckerliste", "Impresoras", "Stampanti"},
    {"CH1 probe", "Sonde CH1", "Tastkopf CH1", "Sonda CH1", "Sonda CH1"},
    {"CH2 probe", "Sonde CH2", "Tastkopf CH2", "Sonda CH2", "Sonda CH2"},
    {"CH1 position", "Position CH1", "Position CH1", "Posición CH1", "Posizione CH1"},
    {"CH2 position", "Position CH2", "Position CH2", "Posición CH2", "Posizione CH2"},
    {"MATH position", "Position MATH", "Position MATH", "Posición MATH", "Posizione MATH"},
    {"MATH position (%s)", "Position MATH (%s)", "Position MATH (%s)", "Posición MATH (%s)", "Posizione MATH (%s)"},
    {"CH1 bandwidth limit", "Limite de bande passante CH1", "Bandbreitenbegrenzung CH1", "Límite de ancho de banda CH1", "Limite di banda CH1"},
    {"CH2 bandwidth limit", "Limite de bande passante CH2", "Bandbreitenbegrenzung CH2", "Límite de ancho de banda CH2", "Limite di banda CH2"},
    {"CH1 offset (%s)", "Décalage CH1 (%s)", "Offset CH1 (%s)", "Desplazamiento CH1 (%s)", "Offset CH1 (%s)"},
    {"CH2 offset (%s)", "Décalage CH2 (%s)", "Offset CH2 (%s)", "Desplazamiento CH2 (%s)", "Offset CH2 (%s)"},
    {"CH1 vertical autoset", "Autoset vertical CH1", "Vertikaler Autoset CH1", "Autoajuste vertical CH1", "Autoset verticale CH1"},
    {"CH2 vertical autoset", "Autoset vertical CH2", "Vertikaler Autoset CH2", "Autoajuste vertical CH2", "Autoset verticale CH2"},
    {"Time per division", "Temps par division", "Zeit pro Teilung", "Tiempo por división", "Tempo per divisione"},
    {"Horizontal position", "Position horizontale", "Horizontale Position", "Posición horizontal", "Posizione orizzontale"},
    {"Trigger mode", "Mode de déclenchement", "Trigger-Modus", "Modo de disparo", "Modo trigger"},
    {"Trigger source", "Source de déclenchement", "Trigger-Quelle", "Fuente de disparo", "Sorgente trigger"},
    {"Trigger coupling", "Couplage de déclenchement", "Trigger-Kopplung", "Acoplamiento de disparo", "Accoppiamento trigger"},
    {"Rising slope", "Front montant", "Steigende Flanke", "Flanco de subida", "Fronte di salita"},
    {"Falling slope", "Front descendant", "Fallende Flanke", "Flanco de bajada", "Fronte di discesa"},
    {"Trigger level", "Niveau de déclenchement", "Trigger-Pegel", "Nivel de disparo", "Livello di trigger"},
    {"MAC address", "Adresse MAC", "MAC-Adresse", "Dirección MAC", "Indirizzo MAC"},
    {"IP address, byte 1", "Adresse IP, octet 1", "IP-Adresse, Byte 1", "Dirección IP, byte 1", "Indirizzo IP, byte 1"},
    {"IP address, byte 2", "Adresse IP, octet 2", "IP-Adresse, Byte 2", "Dirección IP, byte 2", "Indirizzo IP, byte 2"},
    {"IP address, byte 3", "Adresse IP, octet 3", "IP-Adresse, Byte 3", "Dirección IP, byte 3", "Indirizzo IP, byte 3"},
    {"IP address, byte 4", "Adresse IP, octet 4", "IP-Adresse, Byte 4", "Dirección IP, byte 4", "Indirizzo IP, byte 4"},
    {"Subnet mask, byte 1", "Masque de sous-réseau, octet 1", "Subnetzmaske, Byte 1", "Máscara de subred, byte 1", "Subnet mask, byte 1"},
    {"Subnet mask, byte 2", "Masque de sous-réseau, octet 2", "Subnetzmaske, Byte 2", "Máscara de subred, byte 2", "Subnet mask, byte 2"},
    {"Subnet mask, byte 3", "Masque de sous-réseau, octet 3", "Subnetzmaske, Byte 3", "Máscara de subred, byte 3", "Subnet mask, byte 3"},
    {"Subnet mask, byte 4", "Masque de sous-réseau, octet 4", "Subnetzmaske, Byte 4", "Máscara de subred, byte 4", "Subnet mask, byte 4"},
    {"Gateway, byte 1", "Passerelle, octet 1", "Gateway, Byte 1", "Puerta de enlace, byte 1", "Gateway, byte 1"},
    {"Gateway, byte 2", "Passerelle, octet 2", "Gateway, Byte 2", "Puerta de enlace, byte 2", "Gateway, byte 2"},
    {"Gateway, byte 3", "Passerelle, octet 3", "Gateway, Byte 3", "Puerta de enlace, byte 3", "Gateway, byte 3"},
    {"Gateway, byte 4", "Passerelle, octet 4", "Gateway, Byte 4", "Puerta de enlace, byte 4", "Gateway, byte 4"},
    {"Computer IP addresses", "Adresses IP de l'ordinateur", "IP-Adressen des Computers", "Direcciones IP del ordenador", "Indirizzi IP del computer"},
    {"Access points found", "Points d'accès trouvés", "Gefundene Zugangspunkte", "Puntos de acceso encontrados", "Punti di accesso trovati"},
    {"Above -80 dBm", "Au-dessus de -80 dBm", "Über -80 dBm", "Por encima de -80 dBm", "Sopra -80 dBm"},
    {"Above -70 dBm", "Au-dessus de -70 dBm", "Über -70 dBm", "Por encima de -70 dBm", "Sopra -70 dBm"},
    {"Above -60 dBm", "Au-dessus de -60 dBm", "Über -60 dBm", "Por encima de -60 dBm", "Sopra -60 dBm"},
    {"Above -50 dBm", "Au-dessus de -50 dBm", "Über -50 dBm", "Por encima de -50 dBm", "Sopra -50 dBm"},
    {"Above -40 dBm", "Au-dessus de -40 dBm", "Über -40 dBm", "Por encima de -40 dBm", "Sopra -40 dBm"},
    {"Page right", "Page à droite", "Seite nach rechts", "Página a la derecha", "Pagina a destra"},
    {"Step right", "Pas à droite", "Schritt nach rechts", "Paso a la derecha", "Passo a destra"},
    {"Page left", "Page à gauche", "Seite nach links", "Página a la izquierda", "Pagina a sinistra"},
    {"Step left", "Pas à gauche", "Schritt nach links", "Paso a la izquierda", "Passo a sinistra"},
    {"Zoom out", "Zoom arrière", "Verkleinern", "Alejar", "Riduci zoom"},
    {"Zoom in", "Zoom avant", "Vergrößern", "Acercar", "Aumenta zoom"},
    {"Zoom off", "Zoom désactivé", "Zoom aus", "Zoom desactivado", "Zoom disattivato"},
    {"Zoom on", "Zoom activé", "Zoom ein", "Zoom activado", "Zoom attivato"},
    {"Zoom", "Zoom", "Zoom", "Zoom", "Zoom"},
    {"Unlock the trigger cursor", "Libérer le curseur de déclenchement", "Trigger-Cursor freigeben", "Liberar el cursor de disparo", "Sblocca il cursore di trigger"},
    {"Lock the trigger cursor", "Verrouiller le curseur de déclenchement", "Trigger-Cursor sperren", "Bloquear el cursor de disparo", "Blocca il cursore di trigger"},
    {"Peak near the active cursor", "Pic près du curseur actif", "Spitze nahe dem aktiven Cursor", "Pico cerca del cursor activo", "Picco vicino al cursore attivo"},
    {"Highest peak", "Pic le plus haut", "Höchste Spitze", "Pico más alto", "Picco più alto"},
    {"Whole record: drag the cursor to move the zoom window", "Enregistrement entier : faites glisser le curseur pour déplacer la fenêtre de zoom", "Ganze Aufzeichnung: Cursor ziehen, um das Zoomfenster zu verschieben", "Registro completo: arrastre el cursor para mover la ventana de zoom", "Registrazione intera: trascinare il cursore per spostare la finestra di zoom"},
    {"Zoom window", "Fenêtre de zoom", "Zoomfenster", "Ventana de zoom", "Finestra di zoom"},
    {"Whole record", "Enregistrement entier", "Ganze Aufzeichnung", "Registro completo", "Registrazione intera"},
    {"Show CH1", "Afficher CH1", "CH1 anzeigen", "Mostrar CH1", "Mostra CH1"},
    {"Show CH2", "Afficher CH2", "CH2 anzeigen", "Mostrar CH2", "Mostra CH2"},
    {"Show MATH", "Afficher MATH", "MATH anzeigen", "Mostrar MATH", "Mostra MATH"},
    {"Trigger position", "Position du déclenchement", "Trigger-Position", "Posición del disparo", "Posizione del trigger"},
    {"Time per division of the capture", "Temps par division de la capture", "Zeit pro Teilung der Erfassung", "Tiempo por división de la captura", "Tempo per divisione della cattura"},
    {"Time per division of MEM1", "Temps par division de MEM1", "Zeit pro Teilung von MEM1", "Tiempo por división de MEM1", "Tempo per divisione di MEM1"},
    {"Time per division of MEM2", "Temps par division de MEM2", "Zeit pro Teilung von MEM2", "Tiempo por división de MEM2", "Tempo per divisione di MEM2"},
    {"Time per division of the zoom window", "Temps par division de la fenêtre de zoom", "Zeit pro Teilung des Zoomfensters", "Tiempo por división de la ventana de zoom", "Tempo per divisione della finestra di zoom"},
    {"Time per division of MEM1 in the zoom window", "Temps par division de MEM1 dans la fenêtre de zoom", "Zeit pro Teilung von MEM1 im Zoomfenster", "Tiempo por división de MEM1 en la ventana de zoom", "Tempo per divisione di MEM1 nella finestra di zoom"},
    {"Time per division of MEM2 in the zoom window", "Temps par division de MEM2 dans la fenêtre de zoom", "Zeit pro Teilung von MEM2 im Zoomfenster", "Tiempo por división de MEM2 en la ventana de zoom", "Tempo per divisione di MEM2 nella finestra di zoom"},
    {"Traces", "Courbes", "Kurven", "Trazas", "Tracce"},
    {"Overview", "Vue d'ensemble", "Übersicht", "Vista general", "Panoramica"},
    {"CH1 V/div", "CH1 V/div", "CH1 V/Div", "CH1 V/div", "CH1 V/div"},
    {"CH2 V/div", "CH2 V/div", "CH2 V/Div", "CH2 V/div", "CH2 V/div"},
    {"CH1 position (div)", "Position CH1 (div)", "Position CH1 (Div)", "Posición CH1 (div)", "Posizione CH1 (div)"},
    {"CH2 position (div)", "Position CH2 (div)", "Position CH2 (Div)", "Posición CH2 (div)", "Posizione CH2 (div)"},
    {"CH1 position (div), same setting", "Position CH1 (div), même réglage", "Position CH1 (Div), gleiche Einstellung", "Posición CH1 (div), mismo ajuste", "Posizione CH1 (div), stessa impostazione"},
    {"CH2 position (div), same setting", "Position CH2 (div), même réglage", "Position CH2 (Div), gleiche Einstellung", "Posición CH2 (div), mismo ajuste", "Posizione CH2 (div), stessa impostazione"},
    {"Time/div", "Temps/div", "Zeit/Div", "Tiempo/div", "Tempo/div"},
    {"Position (div)", "Position (div)", "Position (Div)", "Posición (div)", "Posizione (div)"},
    {"Position (div), same setting", "Position (div), même réglage", "Position (Div), gleiche Einstellung", "Posición (div), mismo ajuste", "Posizione (div), stessa impostazione"},
    {"Trig'd", "Décl.", "Getr.", "Disp.", "Trig."},
    {"Rising edge", "Front montant", "Steigende Flanke", "Flanco de subida", "Fronte di salita"},
    {"Falling edge", "Front descendant", "Fallende Flanke", "Flanco de bajada", "Fronte di discesa"},
    {"Level (div)", "Niveau (div)", "Pegel (Div)", "Nivel (div)", "Livello (div)"},
    {"Trigger level (div)", "Niveau de déclenchement (div)", "Trigger-Pegel (Div)", "Nivel de disparo (div)", "Livello di trigger (div)"},
    {"Trigger level (div), same setting", "Niveau de déclenchement (div), même réglage", "Trigger-Pegel (Div), gleiche Einstellung", "Nivel de disparo (div), mismo ajuste", "Livello di trigger (div), stessa impostazione"},
    {"Title", "Titre", "Titel", "Título", "Titolo"},
    {"BW limit", "Limite BP", "BB-Grenze", "Límite AB", "Limite banda"},
    {"Frequency per division", "Fréquence par division", "Frequenz pro Teilung", "Frecuencia por división", "Frequenza per divisione"},
    {"Spectrum window", "Fenêtre du spectre", "Spektrum-Fenster", "Ventana del espectro", "Finestra dello spettro"},
    {"Autorange V", "Autorange V", "Autorange V", "Autorango V", "Autorange V"},
    {"Autorange H", "Autorange H", "Autorange H", "Autorango H", "Autorange H"},
    {"Rise", "Montée", "Steigend", "Subida", "Salita"},
    {"Fall", "Descente", "Fallend", "Bajada", "Discesa"},
    {"Cursors", "Curseurs", "Cursor", "Cursores", "Cursori"},
    {"Pos. (div)", "Pos. (div)", "Pos. (Div)", "Pos. (div)", "Pos. (div)"},
    {"Home page", "Page d'accueil", "Startseite", "Página de inicio", "Pagina iniziale"},
    {"Support", "Assistance", "Support", "Soporte", "Assistenza"},
    {"CH1 volts per division knob", "Bouton CH1 volts par division", "Drehknopf CH1 Volt pro Teilung", "Mando CH1 voltios por división", "Manopola CH1 volt per divisione"},
    {"CH2 volts per division knob", "Bouton CH2 volts par division", "Drehknopf CH2 Volt pro Teilung", "Mando CH2 voltios por división", "Manopola CH2 volt per divisione"},
    {"Time per division knob", "Bouton temps par division", "Drehknopf Zeit pro Teilung", "Mando tiempo por división", "Manopola tempo per divisione"},
    {"Page orientation", "Orientation de la page", "Seitenausrichtung", "Orientación de la página", "Orientamento della pagina"},
    {"Create", "Créer", "Erstellen", "Crear", "Crea"},
    {"Program IP...", "Programmer l'IP...", "IP programmieren...", "Programar IP...", "Programma IP..."},
    {"Help ?", "Aide ?", "Hilfe ?", "Ayuda ?", "Aiuto ?"},
    {"LF reject", "Réjection BF", "NF-Sperre", "Rechazo BF", "Reiezione BF"},
    {"HF reject", "Réjection HF", "HF-Sperre", "Rechazo AF", "Reiezione AF"},
    {"Line", "Secteur", "Netz", "Red", "Rete"},
    {"Meas : CH1", "Mes : CH1", "Mess : CH1", "Med : CH1", "Mis : CH1"},
    {"Meas : CH2", "Mes : CH2", "Mess : CH2", "Med : CH2", "Mis : CH2"},
    {"PC software of the ZRN oscilloscopes", "Logiciel PC des oscilloscopes ZRN", "PC-Software der ZRN-Oszilloskope", "Software de PC de los osciloscopios ZRN", "Software per PC degli oscilloscopi ZRN"},
};

}  // namespace

// Returns the text in the requested language for a text given in any of the five languages, or
// nullptr when the text is null, empty or in no row. A language outside 0..LANG_COUNT-1 falls back
// to LANG_ENGLISH. Example: "Couplage CH1" with language 2 finds the row of "CH1 coupling" and
// returns "Kopplung CH1". The returned pointer points at a string literal of a table, so it stays
// valid for the whole program and must not be freed.
const char* TraductionTexteRessource(const char* text, int language) {
    // Null and empty texts return nullptr before the static map below is reached, so such a call
    // neither reads the text nor builds the map.
    if (!text || !*text) return nullptr;
    // Clamping rather than failing means a bad language still yields a text: language 7 or -1
    // gives the English entry. It also keeps the index used below inside the row's LANG_COUNT
    // entries.
    if (language < 0 || language >= LANG_COUNT) language = LANG_ENGLISH;
    // Each text in any of its five languages, to its row (the first row that holds it): a text
    // already shown in one language is found as well. The windows look their captions up at
    // every refresh, so the lookup is one search.
    static const std::unordered_map<std::string_view, const char* const*> rows = [] {
        // The map is built once, on the first call that gets past the checks above. C++ runs the
        // initialisation of a static local only once, even when threads race, and later calls only
        // search. Keys are string_views over the literals of the tables, which live for the whole
        // program, so the keys never dangle. Each value is the row itself, decayed to a pointer to
        // its first entry.
        std::unordered_map<std::string_view, const char* const*> index;
        // emplace keeps the first entry for a key, so a text that appears more than once maps to
        // the earliest row. Example: "Front montant" is the French of both "Rising slope" and
        // "Rising edge"; it maps to the "Rising slope" row, so asking for English returns "Rising
        // slope". A text that is equal in several languages of one row, such as "Zoom" or
        // "Position CH1", maps to that row once.
        for (const auto& row : kTextesRessources)
            for (const char* t : row) index.emplace(t, row);
        // The captions of the resource files that the program's own tables translate.
        for (const LanguageTable* table : {&CtrlLabelCouplage, &Raccourci})
            for (const char* t : table->text) index.emplace(t, table->text);
        // The two LanguageTables are added after every row of kTextesRessources. Where one of
        // their texts also appears in the resource rows, the resource row keeps the key.
        return index;
    }();
    // find hashes and compares the characters, not the pointer, so a caption read back from a
    // control matches the literal it came from. The text must be null-terminated, because the
    // string_view built from it takes its length up to the first zero byte.
    const auto found = rows.find(text);
    // found->second points at the first of the row's per-language pointers, so indexing by the
    // clamped language picks that language's text. A miss returns nullptr rather than an empty
    // string, so callers can tell an unknown text from a translated one.
    return found == rows.end() ? nullptr : found->second[language];
}

// Gives the number of rows of kTextesRessources, which is the exclusive upper bound for the row
// index of TexteRessource.
int NombreTextesRessources() {
    // The size of the whole array divided by the size of one row (LANG_COUNT pointers) gives the
    // row count at compile time, so adding or removing a row needs no change here.
    return static_cast<int>(sizeof kTextesRessources / sizeof kTextesRessources[0]);
}

// Returns the text of one row in one language by index, for code that walks the rows from 0 to
// NombreTextesRessources()-1. Example: row 0, language 1 gives "CH1 volts par division".
const char* TexteRessource(int row, int language) {
    // Any out-of-range row or language gives an empty string rather than nullptr, unlike
    // TraductionTexteRessource, and there is no fallback to English here: language 5 or -1 returns
    // "".
    if (row < 0 || row >= NombreTextesRessources() || language < 0 || language >= LANG_COUNT) return "";
    return kTextesRessources[row][language];
}
