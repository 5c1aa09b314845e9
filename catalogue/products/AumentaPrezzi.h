#pragma once

#include <QList>
#include <QString>

class Connection;

// The price change of chosen other products: the list of vProdottiIVA that the window offers,
// and the run that raises (or, with a negative value, lowers) their sale prices by an amount in
// euro or by a percentage, recomputing on request each one's net and purchase price. No widget:
// the window maps its filters, its ticks and its boxes to these. Both throw on a failure.

struct AumentaPrezziFiltro {
    int IDTipoProdotto = 0;  // 0: every type
    int IDFornitore = 0;     // 0: every supplier
};

struct AumentaPrezziRiga {
    int IDUscita = 0;
    QString Testata;
    QString Prezzo;  // the sale price in the money format, "0,0" when it has none
};

// The products whose VAT code is above 1, by name from Z to A.
QList<AumentaPrezziRiga> AumentaPrezziElenco(Connection& cn, const AumentaPrezziFiltro& f);

struct AumentoPrezzi {
    bool euro = true;     // an amount in euro, else a percentage
    QString valore;       // as typed, in the workstation's format
    bool ricalcolo = false;  // recompute the net and the purchase price from the new price
};

// The value read as the run uses it: an amount brought to two decimals as the money format
// shows it, a percentage as typed (exact decimal text for SQL). False when it is not a number.
bool AumentoValore(const AumentoPrezzi& a, QString* sql);

// Changes the issues in the order given, all in one transaction: any failure (a value that is
// no number; with the recompute, an issue without price, VAT code or discount) changes none.
// A price without value and without the recompute stays without value.
void AumentaPrezziEsegui(Connection& cn, const QList<int>& IDUscite, const AumentoPrezzi& a);
