#pragma once

#include <QString>

// The price arithmetic of a document row, over the texts of the row editor's boxes: a change in
// one box recomputes the others from it, and the formatting step gives the price boxes their
// formats. No window is involved: the row editor reads its boxes into PrezziRigaTesti, calls the
// rule of the box that changed, and writes the texts back.
//
// Numbers are read in the workstation's format (decimal comma, grouping allowed, "1.234,5"),
// the rate as the number at the start of its text. A result "as plain text" is the number with a
// decimal comma, no grouping and as many decimals as it needs, up to 15 significant digits.
// Inside a rule nothing is rounded; a later step reads the text that an earlier one wrote.
//
// A step whose inputs are not all numbers, or that would divide by a quantity of 0, leaves its
// box as it is, so the boxes stay usable whatever is typed.

struct PrezziRigaTesti {
    QString Q;   // quantity
    QString N;   // net unit price
    QString G;   // gross (VAT-inclusive) unit price
    QString NT;  // net line total
    QString GT;  // gross line total
    QString R;   // the VAT combo's text
};

namespace PrezziRiga {

// A box's number in the workstation's format; false when the text is not a number.
bool Numero(const QString& testo, double* valore);
// The rate: the number at the start of the text read with a decimal point, 0 when none.
double Aliquota(const QString& testo);
QString TestoSemplice(double valore);

// The formatting step: N and NT as "#,##0.000000", G and GT as "#,##0.00"; a text that is not a
// number stays as it is.
void Formatta(PrezziRigaTesti& t);

// The rules, each for the box it names; each returns false when its condition does not hold
// (then nothing changed). The caller checks the publication lock of the price boxes.
bool QuantitaCambiata(PrezziRigaTesti& t);
bool NettoCambiato(PrezziRigaTesti& t);
bool IvatoCambiato(PrezziRigaTesti& t);
bool NettoTotaleCambiato(PrezziRigaTesti& t);
bool IvatoTotaleCambiato(PrezziRigaTesti& t);
// A rate chosen in the VAT combo: the gross prices from the net ones, to the cent ("#,##0.00").
// Nothing when the combo's text is not a number.
bool AliquotaScelta(PrezziRigaTesti& t);

// Leaving the quantity box: a number as plain text, anything else "0".
QString QuantitaLasciata(const QString& testo);
// Leaving a unit price box: a number as "#,##0.000", anything else unchanged.
QString PrezzoLasciato(const QString& testo);

}  // namespace PrezziRiga
