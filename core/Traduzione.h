#pragma once

// Qt's own dialogs (print, page set-up, file and input dialogs, the buttons of the standard
// boxes) speak Italian like the rest of the program: the Italian translation of Qt is loaded
// once, with the few texts of the file dialog that it lacks ("Folder"), and Italian becomes the
// default locale of the program's controls. The file dialog's detail view writes sizes and
// dates in Italian too (Qt writes them in the system's language, English where none is set),
// the dates as "dd/MM/yyyy HH:mm".
// False when the translation is not installed (package qt6-translations-l10n); the dialogs
// then stay in English and an error line says so.
bool TraduzioneQtCarica();
