#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class Connection;

// The under-stock search and the order rows it writes; no widget. The window lists what
// ProdottiSottoScortaCerca hands it and writes each marked row with RigaSave.

// What the search is restricted to: 0 for no restriction.
struct FiltroSottoScorta {
    int IDSoggetto = 0;      // the product's supplier (IDEditore)
    int IDUscita = 0;        // the chosen issue
    int IDTipoProdotto = 0;  // a product type other than "Tutti"
    bool Tolleranza = false;
    QString TolleranzaTesto;  // the box's text, read only while Tolleranza is set
};

// One listed product, as its cells show it.
struct RigaSottoScorta {
    int IDUscita = 0;
    QString Codice, Prodotto, PrezzoImponibile, IVA, PrezzoIvato, UltimoCarico, Giacenza, ScortaMinima;
    QString Quantita;      // the quantity to order, a blank and the purchase unit
    QString Pacchi;        // the packs followed by " box "
    QString FormatoPacco;  // the pack size
    QString Fornitore;     // the supplier's name, only when the search is not restricted to one
};

// The products of vProdottiIVA with a VAT rate (IDIva > 1) whose stock is below their minimum
// (plus the tolerance while it is ticked), by Testata descending, each handed to riga in that
// order. The quantity sold is what the sales registers hold from the midnight that begins the
// product's last load (DataUscita) up to adesso. Throws on a tolerance that is not a number and on
// a pack code that is not a whole number: the rows handed over before stay the caller's.
void ProdottiSottoScortaCerca(Connection& cn, const FiltroSottoScorta& filtro, const QDateTime& adesso,
                              const std::function<void(const RigaSottoScorta&)>& riga);

// The packs of a quantity sold: divided by the pack size and rounded half to even. A pack code
// that is missing, empty or "0" is a pack of 1; *formato receives the size. False when the code
// is not a whole number.
bool PacchiDaOrdinare(const QString& venduto, const QString& codiceMultiedizione, qint64* pacchi, qint64* formato);

// A listed row as RigaSave reads it: the cells' texts.
struct RigaOrdine {
    int IDUscita = 0;
    QString Prodotto;
    QString IVA;
    QString PrezzoImponibile;  // "#,##0.000000" or "0,0"
    QString Quantita;          // the number before the first blank is the quantity
};

// Writes the row as a new row of the open document, through the documents engine, in one
// transaction of its own connection: the header is locked and must still be there and open, the
// row takes the next row number under that lock, and the operations log then tells
// "DOCROW_INS". False (reported) when any of it fails: nothing of the row is kept.
bool RigaSave(int IDDocumento, const RigaOrdine& riga, int IDOperatore);
