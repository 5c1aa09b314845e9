#pragma once

#include "platform/Currency.h"

class Connection;
class QLabel;

// The document editor's four total labels; a missing label is skipped.
struct EtichetteTotali {
    QLabel* LblImpo = nullptr;      // "Imponibile :"
    QLabel* LblIva = nullptr;       // "Totale Iva:"
    QLabel* LblTotivato = nullptr;  // "Totale Ivato:"
    QLabel* lblTotale = nullptr;    // "Totali :"
};

// A document's totals as the editor computes them.
struct TotaliDocumento {
    Currency Imponibile;
    Currency IVA;
    Currency Totale;
};

// Recomputes a document's totals from its rows, shows them and stores them, on a connection of
// its own. Each article row is valued at its quantity in stock units (divided by the product's
// conversion factor) times its net price (a customer document values publications at the cover
// price), rounded to cents; the VAT is added row by row, the running sum rounded to cents after
// each row. Rows without an issue are skipped. The arithmetic is exact. False on a failure
// (reported): the labels keep what they were given so far, and the stored totals are unchanged.
bool DocumentiTotaliCalcolati(int IDDocumento, const EtichetteTotali& etichette = {}, TotaliDocumento* totali = nullptr);

// After a change to a document's rows: the document window shows the new totals when it is
// open, otherwise they are only stored. A failure is reported by the recomputation.
void DocumentiTotaliAggiorna(int IDDocumento);

// Shows the stored totals, rounded to cents, on the caller's connection. A total that is empty
// in the database reads as 0; a document that does not exist shows 0,00 everywhere. False on a
// failure (reported), the labels keeping their text.
bool DocumentiTotaliGet(Connection& cn, int IDDocumento, const EtichetteTotali& etichette);
