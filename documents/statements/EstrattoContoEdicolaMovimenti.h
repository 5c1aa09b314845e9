#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Currency;

// The shop's own ledger with one distributor: the closed delivery notes ("BC") of one range of
// note dates in Dare, the closed returns notes ("RR") of another in Avere, with the two totals
// and their balance. Amounts are texts in the format "######0.00" ("1234,50", "-3,10").

struct EstrattoContoEdicolaRicerca {
    int IDDL = 0;
    QDate bolleDal, bolleAl;  // both days included
    QDate reseDal, reseAl;
};

struct MovimentoEdicola {
    int IDEstrattoContoEDRiga = 0;
    QString causale;  // the note's type
    QString data;     // the note's date
    QString dare;
    QString avere;
};

struct EstrattoContoEdicolaTotali {
    QString totDare;
    QString totAvere;
    QString saldo;
};

// "######0.00": no thousands separator, two decimals with the comma, halves away from zero.
QString FormatImportoSemplice(const Currency& valore);

// The rows in note-date order; a row whose note is no longer among the documents is skipped.
// False after a failure (no distributor chosen, a database error), reported under
// "LoadEstrattoContoEdicola": movimenti keeps the rows so far and totali is left as it was.
bool LoadEstrattoContoEdicola(const EstrattoContoEdicolaRicerca& ricerca, QList<MovimentoEdicola>& movimenti,
                              EstrattoContoEdicolaTotali& totali);
