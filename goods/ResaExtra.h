#pragma once

#include <QList>
#include <QString>

class Connection;

// Extra returns: rows that the shop adds to an open returns note for copies the call-up did not
// list, and the removal of rows while the note is open. No widget here: the dialog passes the
// texts of its boxes. Procedures take the caller's connection; those that write run one
// transaction of their own on it. Failures are thrown (Failure).
namespace Rese {

// A reason that the dialog offers: the returns reasons of InfoRiv codes 7 to 10.
struct CausaleResaExtra {
    int IDCausale = 0;
    QString Descrizione;
};
QList<CausaleResaExtra> CausaliResaExtra(Connection& cn);

// What the dialog shows of an issue: stock, supplied copies (the stock when the supplied copies
// are empty) and the net price "#,##0.000". trovata false: no such issue, nothing to show.
struct UscitaResaExtra {
    bool trovata = false;
    QString Giacenza;
    QString Fornito;
    QString PrezzoNetto;
};
UscitaResaExtra UscitaResaExtraLeggi(Connection& cn, int IDUscita);

// What a save takes from the dialog.
struct ResaExtraDati {
    int IDBolla = 0;
    int IDUscita = 0;
    int IDCausale = 0;
    QString Titolo;
    QString Uscita;
    QString Quantita;     // the quantity box: a number as a whole, or the save fails
    QString PrezzoNetto;  // the net-price box
    QString Fornito;      // the supplied box: the supplied copies when the issue has none of its own
    int IDOperatore = 0;
};
struct ResaExtraSalvata {
    bool salvata = false;  // false: the note was closed meanwhile, nothing written
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
};
// One ticked row in one transaction, numbered after the note's highest row under the note's lock.
ResaExtraSalvata ResaExtraSalva(Connection& cn, const ResaExtraDati& d);

// Removes an extra-return row (reasons 16 to 20) of the note, or with soloExtra false any row,
// only while the note is open; false when nothing was removed.
bool ResaExtraDelete(Connection& cn, int IDBolla, int IDDocumentoRiga);
bool RigaResaDelete(Connection& cn, int IDBolla, int IDDocumentoRiga);

}  // namespace Rese
