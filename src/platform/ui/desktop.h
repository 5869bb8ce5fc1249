// What needs the window system: delays that keep the windows painting, the
// read-only resources beside the program, documents and web pages opened by the desktop.
#pragma once
#include <QImage>
#include <QString>
#include <cstddef>
#include <string>

// Waits for the given seconds. On the window thread the windows keep painting (refreshes
// and posted drawing run), but no user input, timer tick, deferred call or other callback of
// the program runs in the middle of the wait; the thread sleeps in its event loop meanwhile.
// On any other thread it simply sleeps. It ends early once the end of the task is asked, but
// for the end sequence's own delays.
void Delay(double seconds);

// For the start-up probe: waits (painting, as in Delay) until the window system shows the
// panel's window, then paints the window and hands it to the window system at once. 0 then,
// -1 when the window did not show within `seconds` or the end of the task came first.
int PaintPanelWhenShown(int panel, double seconds);

// The window toolkit's part in a wait for an instrument (the program hands it to the
// instrument layer, viSetWaitHook): the instrument layer asks whether the calling thread draws
// windows (kWaitQuery), calls it between the short slices of its wait (kWaitSlice) and once when
// the wait is over (kWaitOver). On the window thread the windows keep painting as in Delay, the
// wait cursor shows once the wait lasts, and no other callback of the program runs meanwhile.
// A slice answers false once the end of the task is asked (end_of_task::Asked()), which cuts a
// long wait short.
enum BlockedWaitPhase { kWaitQuery = 0, kWaitSlice = 1, kWaitOver = 2 };
bool PaintWhileWaiting(int phase);

// A read-only resource (bitmap, help file, template): beside the executable, then the
// install's share folder, then $ZRN_RESOURCE_DIR; empty when not found.
std::string FindResourceFile(const std::string& relativeName);

// Opens a document with the desktop's default handler; 0 when handed over.
int OpenDocument(const char* path);

// Opens an http/https/mailto address in the desktop's handler; other schemes are refused.
int OpenUrl(const char* url);

// The toolkit's own texts (the file dialog's labels and buttons, the standard
// buttons) in the given language: "en", "fr", "de", "es" or "it". Loads the
// translation the system ships for the toolkit and replaces the one loaded
// before; "en", or a language without a translation, leaves the toolkit's own
// English. True when a translation is in place.
// The same language writes the sizes, dates and digits of the file dialogs.
bool SetToolkitLanguage(const char* code);

// The texts of the resource file that the program never sets (tool tips, the names a
// screen reader reads) are shown through `translate`, which gives a text's translation in
// the program's language or null to keep it. Every open window takes them again at once.
using ResourceTextTranslator = const char* (*)(const char* text);
void SetResourceTextTranslator(ResourceTextTranslator translate);

// The words shown when a text typed or pasted into a numeric box is refused: their title
// and one message for each reason, in the program's language at the moment one is shown.
// "%i" in tooManyDecimals stands for the box's decimals; "%t" in thousands for a thousand
// as the system writes it ("1,000" or "1.000") and "%d" for a decimal number written with the
// other mark ("1.5" or "1,5"). Until the program gives them, a refused text is still refused
// and the box keeps its value, without a word.
using ProgramText = const char* (*)();
struct RefusalTexts {
    ProgramText title = nullptr;
    ProgramText notANumber = nullptr;        // not one number in the box's writing
    ProgramText wholeNumbersOnly = nullptr;  // decimals typed into a box that shows none
    ProgramText tooManyDecimals = nullptr;   // more decimals than the box shows
    ProgramText thousands = nullptr;         // the system's mark between thousands followed by three digits
    ProgramText notAnAddress = nullptr;      // a dotted text in an address byte that is no address
    ProgramText notAnAddressByte = nullptr;  // an address byte that is not digits from 0 to 255
};
void SetRefusalTexts(const RefusalTexts& texts);

namespace zrn::ui {

// The largest picture file read: the programs' bitmaps are a few kilobytes each.
constexpr size_t kImageFileMax = size_t(16) << 20;
// Reads an installed picture (a bitmap of the toolbar or of a panel) through the one
// regular-file reader: a named pipe, a device or a folder in its place, a file larger
// than kImageFileMax or bytes that hold no picture give a null image, and `why` names
// the file and the fault.
QImage ReadImageFile(const QString& path, std::string* why);
// Reads every picture of the installed folder `folder` (found as a resource is) into the
// cache the windows draw from, on the window thread, so that each is read at the start,
// before any instrument is opened; a picture that cannot be read is named on the error
// output and left out of its window. The number of pictures refused.
int PreloadInstalledImages(const char* folder);

}  // namespace zrn::ui
