#pragma once

#include <QByteArrayView>

#include "inforiv/CInfoRivField.h"

// How the characters of a field become its value.
enum class InfoRivLetturaTipo : quint8 {
    Nessuna,         // defined in the record, filled by no line
    Testo,           // the characters as they stand
    TestoTrim,       // without leading and trailing blanks
    NumeroIniziale,  // the leading number
    InteroStretto,   // must be a whole number, or the line is refused
    Data,            // 8 characters, day-month-year or year-month-day
    Importo,         // implied decimals, optional trailing sign; blanks give 0 and an error line
    ImportoStretto,  // implied decimals that must form a number, or the line is refused
    Nota,            // "|" becomes a line break, then trimmed
    ZeriPad,         // the last 9 characters of nine zeros followed by the text
    DataOraRil,      // survey request: date of 20-27 with the time of 28-31
    OraRil,          // survey request: the time of 28-31
};

// One field of a record layout. Positions are 1-based and inclusive, as the layouts are written.
struct InfoRivCampo {
    const char* nome;
    qint16 da;
    qint16 a;
    InfoRivLetturaTipo lettura;
    CInfoRivField::Tipo tipo;
    qint16 dimensione;      // defined size of a text field
    quint8 interi;          // Importo: integer digits
    quint8 decimali;        // Importo: decimal digits
    bool segno;             // Importo: a sign character follows the decimals
    qint16 soloLunghezza;   // filled only from a line of exactly this length; 0: any
};

// The layout of one record type (or of a group of types that share it).
struct InfoRivTracciato {
    const char* tipi;        // the codes that use it, blank-separated
    qint16 lunghezzaMin;     // accepted line lengths in bytes; 0 and 0: any length
    qint16 lunghezzaMax;
    bool analizzato;         // false: the fields are defined, no line fills them
    const InfoRivCampo* campi;
    int numeroCampi;
};

// The layout of a record-type code, or nullptr when the code has none.
const InfoRivTracciato* InfoRivTracciatoGet(QByteArrayView tipoRecord);

// Every layout, for the tests that check the table against itself.
const InfoRivTracciato* InfoRivTracciati(int* count);
