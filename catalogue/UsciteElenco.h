#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// The issues of one title as their list shows them, the barcode lookup that finds the title,
// and the delete of an issue that no document uses. No widgets.

// One listed issue: its key, the cells of its row and whether it came from a distributor's file.
struct UscitaElencoRiga {
    int IDUscita = 0;
    QString Numero, DataUscita, PrezzoCopertina, Fornito, Venduto, Reso, Sottotitolo, Rifornimenti, ME, MER, DataResa;
    bool InfoRiv = false;
};

// "Venduto": supplied less stock less returned plus the claims' excess less shortage; "///" when
// one of the first three is empty (a missing claims total counts 0).
QString UscitaVenduto(const QVariant& fornite, const QVariant& giacenza, const QVariant& rese, const QVariant& totME);
// "Reso": "ESA" for a sold-out issue, else the copies returned ("0" when empty).
QString UscitaReso(const QVariant& esaurito, const QVariant& rese);

// The issues of the title, newest issue date first (then the newer key); an issue met again is
// left out. Throws on a failure.
QList<UscitaElencoRiga> UsciteElenco(Connection& cn, int IDProd);
// "Totale Record Trovati: " and the number of rows.
QString UsciteTotale(int conta);

// What a scanned code says about the title to list.
struct BarcodeTitolo {
    enum Esito { Errato, NonAssegnato, Uno, Diversi } esito = Errato;
    int IDProd = 0;  // with Uno: the title of the one issue carrying the code
};
// A code of 8, 13 or 18 characters matched exactly against the issues' codes. Throws on a failure.
BarcodeTitolo UsciteBarcodeCerca(Connection& cn, const QString& codice);

// True when no document row uses the issue; false on error ("UscitaIsDeletable").
bool UscitaIsDeletable(int IDUscita);
// Deletes the issue in one transaction and, once committed, logs "USCITE_DEL"; true also when no
// row had that key, false on error ("UsciteDelete") with nothing deleted nor logged.
bool UscitaDelete(int IDUscita);
