#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>

class Connection;

// The tobacco price list brought into the other products: the insertion adds, for each row whose
// code the catalogue lacks, a product with its one issue (and its category's product type when
// none bears that name); the update writes the row's pack price into the issue that holds the
// code. A product is matched by its price-list code, kept in its issue's CodiceInfoRete.
//
// The rows are the window's grid, rewritten where the load normalises a cell (an empty pack
// price, an empty or "€ -" name or price per kilogram become "0"). Each product with its type
// and its issue, and each price update, is one transaction: a failure (a pack price that is no
// number, a database error) throws and stops the load there, and the rows before it stay written.

namespace TabacchiCarico {

// Cells: 0 category, 1 code, 2 trade name, 3 price per kilogram, 4 price per pack, 5 pack kind.
using Riga = std::array<QString, 6>;

struct Avanzamento {
    std::function<void(int riga)> riga;       // before each row (1 = the first), for the progress
    std::function<void(int contati)> contati;  // after each product added or updated
};

struct Esito {
    int riga = 0;      // the row being loaded, the one that failed when the load throws
    int contati = 0;   // products added or updated
    QList<int> cambiate;  // rows (1 = the first) whose stored prices the update changed
};

// The net price of a pack price (exact decimal text) at the rate: price × 100 ÷ (100 + rate).
QString PrezzoNetto(const QString& prezzo, int aliquota);

// The VAT code that the load gives to new products.
constexpr int kIDIva = 3;

// Adds the missing products of the supplier. Rows without a code (the category headings) are no
// product, and a row coded "NEW" whose name is already a product of the supplier is that one.
void Inserisci(Connection& cn, QList<Riga>& righe, int IDFornitore, const Avanzamento& av, Esito& esito);
// Writes the prices of the products the catalogue holds; rows without a code match nothing.
void Aggiorna(Connection& cn, QList<Riga>& righe, const Avanzamento& av, Esito& esito);

}  // namespace TabacchiCarico
