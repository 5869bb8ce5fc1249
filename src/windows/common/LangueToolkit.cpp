#include "windows/common/LangueToolkit.h"

#include "core/Langue.h"
#include "platform/print/report.h"
#include "platform/ui/desktop.h"

void ApplyToolkitLanguage() {
    // In the order of the language tables.
    static const char* const kCodes[LANG_COUNT] = {"en", "fr", "de", "es", "it"};
    const int language = (LangueAppli >= 0 && LangueAppli < LANG_COUNT) ? LangueAppli : LANG_ENGLISH;
    SetToolkitLanguage(kCodes[language]);
    NIReport_SetPageNumberText(PageNofM());
    // Tool tips and the names a screen reader reads follow the language too.
    SetResourceTextTranslator([](const char* text) { return TraductionTexteRessource(text, LangueAppli); });
    // The words for a text typed into a numeric box that it refuses.
    RefusalTexts refusal;
    refusal.title = [] { return MsgErreur(); };
    refusal.notANumber = [] { return MsgNombreIllisible(); };
    refusal.wholeNumbersOnly = [] { return MsgNombreEntier(); };
    refusal.tooManyDecimals = [] { return MsgTropDeDecimales(); };
    refusal.thousands = [] { return MsgNombreMilliers(); };
    refusal.notAnAddress = [] { return MsgAdresseIPIncorrecte(); };
    refusal.notAnAddressByte = [] { return MsgOctetAdresse(); };
    SetRefusalTexts(refusal);
}
