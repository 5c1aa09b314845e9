/*
 * Opens a workbook with FreeXL and gathers records of six text cells from its first worksheet. The
 * sheet's dimensions are read once and handed to cella, which answers empty beyond them, so the
 * loop can look one row ahead without a bounds check of its own. Each pass stores a row and then
 * looks at the next to decide whether to go on. An early return may leave rows in righe, but letta
 * becomes true only at the end.
 */
#include "catalogue/products/ListinoXls.h"

#include <QDate>
#include <QFile>

#include <freexl.h>

namespace TabacchiListino {

namespace {

// A number as the workstation's format writes it in general form: "4,5", "12".
QString numero(double v)
{
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 comes out as "0,3".
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The cell's value as text (numbers in the workstation's format, dates as dd/MM/yyyy).
QString valore(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numero(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
    case FREEXL_CELL_DATETIME:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE: {
        // "2024-03-05" becomes "05/03/2024"; a text that does not parse as a date is passed on as
        // it stands.
        const QDate d = QDate::fromString(QString::fromUtf8(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromUtf8(v.value.text_value);
    }
    default:
        return QString();
    }
}

// The cell as text, trimmed; a cell outside the sheet is empty. False when it cannot be read.
bool cella(const void* foglio, unsigned int riga, unsigned short colonna, unsigned int righe, unsigned short colonne, QString* testo)
{
    *testo = QString();
    // Counts as a successful read: a sheet may have fewer than six columns, and the look ahead
    // goes past its last row.
    if (riga >= righe || colonna >= colonne)
        return true;
    FreeXL_CellValue v;
    if (freexl_get_cell_value(foglio, riga, colonna, &v) != FREEXL_OK)
        return false;
    *testo = valore(v).trimmed();
    return true;
}

// Closes the workbook however the read ends.
struct Cartella97 {
    const void* h = nullptr;
    ~Cartella97()
    {
        if (h)
            freexl_close(h);
    }
};

}  // namespace

Lettura ListinoXlsLeggi(const QString& file)
{
    Lettura l;
    Cartella97 x;
    const int aperta = freexl_open(QFile::encodeName(file).constData(), &x.h);
    if (aperta != FREEXL_OK) {
        // With a null handle the destructor of Cartella97 does not try to close a workbook that
        // did not open.
        x.h = nullptr;
        l.errore = aperta == FREEXL_FILE_NOT_FOUND ? QStringLiteral("il file non si apre") : QStringLiteral("non è un file Excel 97-2003 leggibile");
        return l;
    }
    unsigned int fogli = 0;
    if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &fogli) != FREEXL_OK) {
        l.errore = QStringLiteral("non è un file Excel 97-2003 leggibile");
        return l;
    }
    if (fogli == 0) {
        l.senzaFogli = true;
        return l;
    }
    unsigned int righe = 0;
    unsigned short colonne = 0;
    if (freexl_select_active_worksheet(x.h, 0) != FREEXL_OK || freexl_worksheet_dimensions(x.h, &righe, &colonne) != FREEXL_OK) {
        l.errore = QStringLiteral("il primo foglio di lavoro non si legge");
        return l;
    }
    // Turns the zero-based position into the sheet's own name: r 4 and c 1 give "B5".
    auto illeggibile = [&](unsigned int r, unsigned short c) {
        l.errore = QStringLiteral("la cella %1%2 non si legge").arg(QChar(u'A' + c)).arg(r + 1);
    };
    QString testo;
    // FreeXL counts rows from 0, so 4 is the sheet's row 5.
    for (unsigned int r = 4;; ++r) {
        // Tested before a row is added: exactly kRecordMassimi rows are accepted, the same bound
        // that ListinoRigheLeggi applies.
        if (l.righe.size() >= kRecordMassimi) {
            l.errore = QStringLiteral("il foglio ha più di %1 righe").arg(kRecordMassimi);
            return l;
        }
        Record rec;
        for (unsigned short c = 0; c < 6; ++c) {
            if (!cella(x.h, r, c, righe, colonne, &rec[c])) {
                illeggibile(r, c);
                return l;
            }
        }
        l.righe << rec;
        bool vuota = true;
        for (unsigned short c = 0; c < 3 && vuota; ++c) {
            if (!cella(x.h, r + 1, c, righe, colonne, &testo)) {
                illeggibile(r + 1, c);
                return l;
            }
            vuota = testo.isEmpty();
        }
        if (vuota)
            break;
    }
    l.letta = true;
    return l;
}

}  // namespace TabacchiListino
