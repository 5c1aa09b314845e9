#pragma once

#include <QString>
#include <QStringList>

class CCommandParameters;
class Currency;
class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Shared helpers of the windows (modNevari, modComboEX, modBrowseDir, modBrowseFile).
// None of them touches the database.

// ---- Named controls ----

// A button or a label of the window, under the name its handlers and tests know it by. A button
// is never the dialog's default one: Enter belongs to the window's own keys.
QPushButton* PulsanteNominato(QWidget* owner, const char* nome, const QString& testo);
QLabel* EtichettaNominata(QWidget* owner, const char* nome, const QString& testo = QString());

// ---- Focus highlight ----

// Light yellow background and the whole text selected; what a control cannot do is skipped.
void TextBoxGotFocus(QWidget* control);
// Back to the system's window colour.
void TextBoxLostFocus(QWidget* control);
// Hooks one control: highlight on focus-in (and on a click when alsoOnClick), normal colour on
// focus-out. A drop-down list, a message, another window or program that takes the focus for a
// while leaves the highlight as it is. Attaching again only changes alsoOnClick.
void FocusHighlightAttach(QWidget* control, bool alsoOnClick = false);
void FocusHighlightDetach(QWidget* control);
// Hooks every text box and combo box of a window (QLineEdit, QComboBox, QTextEdit, QPlainTextEdit).
void FocusHighlightInstall(QWidget* window);

// ---- Numeric boxes ----

// Key filter of a numeric box, on a typed character code: digits, "-" and Backspace pass;
// "." and "," become "," when virgola is set and pass only when decimali is set;
// anything else becomes 0 (dropped).
void InputSoloNumerico(int& keyAscii, bool decimali, bool virgola);
// Applies InputSoloNumerico to the characters typed into a box. Keys that type no character
// (Enter, Esc, Tab, Delete, arrows, shortcuts) are left to the box and the window.
void InputSoloNumericoInstall(QLineEdit* box, bool decimali, bool virgola);

// Up and Down arrows step a counting box by one (Qt key codes). massimo 0 means no maximum;
// a value at or above the maximum becomes the maximum, whatever the key.
void KeyDownNumericTextBox(QLineEdit* box, int keyCode, int massimo = 0);
// Calls KeyDownNumericTextBox on every key pressed in the box; the key then goes on as typed.
void KeyDownNumericTextBoxInstall(QLineEdit* box, int massimo = 0);

// Validation of a counting box. The last valid value is kept in the box's "Tag" property.
// A text that is not a whole number sets cancel: the caller keeps the focus in the box.
void ValorePositivoCheck(QLineEdit* box, bool& cancel, int minimo, int massimo);
// Runs ValorePositivoCheck when the focus moves from the box to another control of its window,
// and brings the focus back when it cancels.
void ValorePositivoCheckInstall(QLineEdit* box, int minimo, int massimo);

// A number as a number box holds it: digits with an optional sign and, when decimali, one
// decimal comma (a point counts as the comma, as the key filter types it); blanks around it are
// ignored and an empty box is 0. False when the text is anything else or too large: nothing of
// it is read, so that no box ever changes what was typed in silence.
bool NumeroCasellaValore(const QString& testo, bool decimali, Currency* valore);
// The same on a box. A text that is no such number is told to the user (with title, the
// program's title when empty), the focus goes back to the box with its text selected, and the
// answer is false.
bool NumeroCasellaLeggi(QLineEdit* box, bool decimali, Currency* valore, const QString& titolo = QString());

// A list that could not be read: the window has emptied it (no stale entry can be picked) and
// this tells the user, with the window's title.
void RicercaNonCompletata(const QString& titolo);

// ---- Formats (Italian separators: "1.234,50") ----

QString FormatImporto(double value);    // "#,##0.00"
QString FormatDecimali3(double value);  // "#,##0.000"
QString FormatDecimali6(double value);  // "#,##0.000000"
QString FormatImporto(const Currency& value);
QString FormatDecimali3(const Currency& value);
QString FormatDecimali6(const Currency& value);

// Year, month and day joined by "-", without leading zeros: 5 March 2024 gives "2024-3-5".
QString DataSQLFormat(const QDate& data);
// From a date as text ("05/03/2024", "5/3/2024 10:30:00", "2024-03-05"); empty when not a date.
QString DataSQLFormat(const QString& data);

// ---- Texts ----

// The pieces of a list that each end with the separator: "3,4," gives "3" and "4"; characters
// after the last separator are not stored. parts is replaced; count = parts.size().
void SplitString(const QString& text, const QString& separator, QStringList& parts, int& count);

// Blank-separated words "name:value" into a new collection keyed by name (case ignored).
// A word without ":", an empty word or a repeated name fails: the collection is left empty
// and the result is false.
bool ParametriSplit(const QString& text, CCommandParameters& collection);

// ---- Grid cells by column caption ----
// Rows are counted as in a grid with one fixed header row: row 0 is the header, row 1 the
// first data row (model row 0). The caption is matched without regard to case, with a line
// break in the header ("\r\n" or "\n") read as one blank.

// The first column whose header caption matches; -1 when none does.
int columnByCaption(const QAbstractItemModel* model, const QString& caption);
// The cell's text; empty when no column matches. Row 0 gives the header text itself.
QString ItemGetProperty(const QAbstractItemView* grid, int row, const QString& caption);
QString ItemGetProperty(const QAbstractItemModel* model, int row, const QString& caption);
// Writes the cell (nothing when no column matches) and returns "True"; empty on failure.
QString ItemSetProperty(QAbstractItemView* grid, int row, const QString& caption, const QString& value);
QString ItemSetProperty(QAbstractItemModel* model, int row, const QString& caption, const QString& value);

// ---- Combo boxes ----

// Opens (show true) or closes the drop-down list.
void ComboDropDown(QComboBox* combo, bool show);
// Type-ahead in an editable combo, on the typed character code: the first entry that begins
// with the text before the cursor plus the character is selected and completed, the rest of it
// selected, and the key becomes 0. Without a match the key goes through.
void ComboAutoComplete(QComboBox* combo, int& keyAscii);
// Calls ComboAutoComplete on every character typed into the combo.
void ComboAutoCompleteInstall(QComboBox* combo);

// ---- Dialogs ----

// The chosen folder, or empty when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder);
// The chosen file, or empty when cancelled. filter: descriptions and patterns each followed by
// a NUL character ("Immagini (*.bmp)\0*.bmp\0"); the first is preselected; "*.*" means every file.
QString FileOpenDialog(const QString& title, const QString& initialFolder, const QString& filter, QWidget* owner);

// ---- System ----

// The workstation's network name; empty when the system gives none.
QString ComputerNameGet();
// The folder that stands for the Windows folder: the program folder, so that nothing lands in
// the system's own folders.
QString WindowsDirGet();
// The three helpers below answer false when they could not do it, after an error line; motivo
// then says why in Italian, in words for the user (no calculator, no program for the file, no
// browser, no address set).

// Starts the desktop's calculator, with the value where the calculator takes one at start.
bool CalcolatriceShow(double value, QString* motivo = nullptr);
// Carries out the operation ("open", or empty for the same) on a local file or folder with its
// program, runs a local program with the parameters in the folder, or opens an http(s) address
// in the browser. windowMode is not used: the desktop places the windows.
bool ShellExecuteOpen(const QString& file, const QString& operation, const QString& parameters, const QString& folder,
                      int windowMode, QString* motivo = nullptr);
// Opens an http(s) address in the browser; windowName is not used.
bool Web(const QString& address, const QString& windowName = QString(), QString* motivo = nullptr);
