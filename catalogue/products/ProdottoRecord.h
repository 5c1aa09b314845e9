#pragma once

#include <QString>

class Connection;

// The record of an other product: one Prodotti row and its one Uscite row, read from vProdottiIVA
// and written together. The product window maps its boxes to ProdottoDati; the texts are the
// boxes' as typed or as the load wrote them (numbers in the workstation's format).
//
// The procedures taking a connection throw on a failure (for the caller's boundary); the save
// runs in one transaction of its own on the connection, so a failure writes nothing.

struct ProdottoDati {
    int IDUscita = 0;  // 0 for a new product
    int IDProd = 0;
    QString Descrizione;
    QString CodProdForn;
    QString Barcode;
    QString UmAcquisto;
    QString UmVendita;
    QString CoeffConv;
    QString Pacco;
    QString ScortaMinima;
    QString Note;
    QString Carico;
    QString PrezzoAcquisto;
    QString PrezzoNetto;
    QString Prezzo;
    QString Sconto;
    bool agio = false;
    int IDTipoProdotto = 0;
    int IDFornitore = 0;
    QString Fornitore;  // the supplier's name
    int IDIva = 0;      // 0 when no VAT code is chosen
    // Shown only.
    QString Giacenza;
    QString UltimoCarico;
};

// The row of the product (a copy: its model's, without the supplier's code, the barcode and
// the stock). Throws when the product is not there.
ProdottoDati ProdottoLeggi(Connection& cn, int IDUscita, bool copia);

// The input checks in their order; the first that fails. After those of the window's own, the
// prices and the minimum stock may not be below zero.
struct ProdottoControllo {
    enum Campo { Nessuno, Descrizione, Iva, Carico, Pacco, TipoProdotto, Fornitore, PrezzoAcquisto, PrezzoNetto, Prezzo, ScortaMinima };
    Campo campo = Nessuno;  // Nessuno: every check passed
    QString messaggio;
    bool informazione = false;  // an information, else a warning
};
ProdottoControllo ProdottoControlla(const ProdottoDati& d, bool ivaScelta);

enum class ProdottoEsito { Salvato, NettoVuoto, IvatoVuoto };
// Writes the product: new rows (keys from the counters) when d has no rows yet, or in copy mode.
// On Salvato d holds the keys of the rows written and *nuovo tells whether the product was new;
// the stock rises by the converted load, and Giacenza and UltimoCarico are as stored. NettoVuoto and IvatoVuoto write nothing.
ProdottoEsito ProdottoScrivi(Connection& cn, ProdottoDati& d, bool copia, bool* nuovo);

// True when a document row of a sale with VAT names the product's issue.
bool ProdIVARelazionati(Connection& cn, int IDUscita);
// Deletes the product, its issue and its alternative codes in one transaction; refused (false,
// nothing deleted) when any document row names the issue.
bool ProdottoElimina(Connection& cn, int IDUscita);
