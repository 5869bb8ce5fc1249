// The texts that the window toolkit and the report library write themselves
// (the file dialog, the standard buttons, the printed page number), and the
// resource files' tool tips and names read by a screen reader, follow the
// program's language.
#pragma once

// Puts the toolkit's translation and the printed page number of `LangueAppli`
// in place, replacing those of the language before. Called wherever the
// language is set: at start-up, on the first run's choice and from the
// Language menu of both programs.
void ApplyToolkitLanguage();
