#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class Connection;

// The other products list: the query of its filters on vProdottiIVA (the print runs the same
// query on vStampaProdottiIva) and its rows, with the order suggested for a product under its
// minimum stock. Values reach the query as bound values; the procedures throw on a failure.

struct ProdottiFiltro {
    int IDUscita = 0;        // one product only when not 0
    int IDTipoProdotto = 0;  // 0: every type
    int IDFornitore = 0;     // 0: every supplier
    bool sottoScorta = false;
    bool tolleranza = false;
    QString tolleranzaTesto;  // the tolerance box; empty counts as 0
};

struct ProdottiQuery {
    QString sql;
    QVariantList valori;
};

// The list's query on the view (vProdottiIVA or vStampaProdottiIva), ordered by description
// descending. Throws when the tolerance is not a whole number. With the minimum-stock filter
// the rows also carry Venduto, the quantity sold since the product's last load up to the end
// of oggi, read by one grouped query over the sales.
ProdottiQuery ProdottiSelect(const ProdottiFiltro& f, const QString& vista, const QDate& oggi);

struct ProdottoElencoRiga {
    int IDUscita = 0;
    QString colonne[14];  // the list's 14 columns, as shown
    double giacenza = 0;
};

// The two order columns of a row: empty unless the minimum-stock filter is on and the stock
// is not above the minimum; otherwise the sold quantity times the coefficient with the
// purchase unit ("50 CF"), and the sold quantity in packs, half to even, with " box ".
void OrdiniCalcola(double venduto, double coeffConv, const QString& umAcquisto, const QString& pacco, QString* ordine,
                   QString* scatole);

// The rows of the list's query (not the print's), and the total stock (each row's stock rounded, halves to even).
QList<ProdottoElencoRiga> ProdottiLeggi(Connection& cn, const ProdottiQuery& q, bool sottoScorta, int* totaleGiacenze);
