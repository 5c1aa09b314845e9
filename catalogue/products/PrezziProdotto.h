#pragma once

#include <QString>

// The price arithmetic of an other product, over the texts of its four price boxes: purchase
// price A, net price N, VAT-inclusive price G and the shop's earning S, an amount in margin mode
// or a percentage otherwise, with the rate r of the chosen VAT code. No window is involved: the
// product window reads its boxes into PrezziProdottoTesti, calls the rule of its control and
// writes the texts back.
//
// Numbers are read in the workstation's format (decimal comma, grouping allowed); A and N are
// written as "#,##0.000000", G and S as "#,##0.00". A later step reads the text that an earlier
// one wrote; nothing else is rounded. A rule that meets a box that is no number (or a net price
// of 0 as divisor) stops there and answers false: the boxes rewritten so far keep their text.

struct PrezziProdottoTesti {
    QString A;  // purchase price
    QString N;  // net price
    QString G;  // VAT-inclusive price
    QString S;  // margin amount or percentage
    bool agio = false;  // margin mode
    int r = 0;          // VAT rate, whole percent
};

namespace PrezziProdotto {

// price + rate × price / 100, unrounded.
double PrezzoIvatoCalcolate(double prezzo, int aliquota);
// A box's number; false when the text is not a number.
bool Numero(const QString& testo, double* valore);

// A VAT code chosen (r already set): N from G when G is a number.
void AliquotaScelta(PrezziProdottoTesti& t);
// The mode switched (agio already set): S as a plain number, A normalised, S recomputed.
bool ModoCambiato(PrezziProdottoTesti& t);
// "Ricalcola Aggio": S from A and N.
bool RicalcolaAggio(PrezziProdottoTesti& t);
// "Ricalcola da prezzo ivato": G formatted, N from G, A from N and S (0 when S is 0).
bool RicalcolaDaIvato(PrezziProdottoTesti& t);
// "Ricalcola da prezzo d'acquisto": N from A and S, G from N.
bool RicalcolaImponibile(PrezziProdottoTesti& t);
// The dialog's value taken as the VAT-inclusive price: G and N from it. False (nothing changed)
// when the value is not a number.
bool ImponibileInserito(PrezziProdottoTesti& t, const QString& valore);

// Leaving the net price box: the number of "inserire un valore numerico" messages due (0, 1, 2).
// N is rewritten with six decimals when it is a number; in percentage mode G follows it.
int NettoLasciato(PrezziProdottoTesti& t);
// Leaving the purchase price box: six decimals when a number, otherwise unchanged.
void AcquistoLasciato(PrezziProdottoTesti& t);
// Leaving the earning box: money format when a number, otherwise "0".
void ScontoLasciato(PrezziProdottoTesti& t);

}  // namespace PrezziProdotto
