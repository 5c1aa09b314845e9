#pragma once

#include <QList>
#include <QString>

// One distributor statement as the statements window shows it: the delivery and returns lines
// with their sums, and the totals list (weekly balance, the other lines, the grand totals and
// the balance the distributor states). Amounts are texts in the money format ("1.234,50").

struct EstrattoContoRigaMostrata {
    QString testo;
    QString data;
    QString dare;
    QString avere;
    bool rosso = false;
};

struct EstrattoContoMostrato {
    bool trovato = false;  // the header row exists
    QString dataTesto;     // the statement's date, dd/MM/yyyy
    QString numero;
    QList<EstrattoContoRigaMostrata> righe;   // FC and TE lines
    QList<EstrattoContoRigaMostrata> totali;  // empty when the statement has no FC or TE line
    // What the print takes. Every load starts them at 0 (a statement without FC or TE lines
    // has no totals) and the balance at the stated one.
    double totaleDare = 0;
    double totaleAvere = 0;
    double saldo = 0;
};

struct EstrattoContoVoce {
    int IDEstrattoConto = 0;
    QString testo;  // "N. 45 del 12/03/2007"
};
// The statements of a distributor, newest first. False after a failure, reported under
// "EstrattiContoLoad": voci keeps the entries read so far. Pending events run after each row.
bool EstrattiContoElenco(int IDDL, QList<EstrattoContoVoce>& voci);

// Reads the statement into mostrato (emptied first). False after a failure, reported under
// "EstrattoContoLoad": mostrato keeps the rows read so far.
bool EstrattoContoLeggi(int IDEstrattoConto, EstrattoContoMostrato& mostrato);
