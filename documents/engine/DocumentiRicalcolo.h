#pragma once

// Recomputations of a document that open a connection of their own and report a failure.

// Recomputes a sale's TotaleImponibile, TotaleIVA and TotaleBolla from its rows: the rows with
// VAT count at net price in the taxable amount, rounded to the cent as the money format rounds,
// every row counts at the cover price in the note total, and the VAT is the cover value
// of the VAT rows minus that taxable amount (no rate is applied). Nothing is written for a
// document that does not exist. A failure is reported and leaves the stored totals as they were.
void DocumentiSetTotali(int IDDocumento);

// Gives the document's rows the numbers 1, 2, 3 ... in the order of their present numbers (rows
// with equal numbers by key), all in one transaction.
void DocumentoNumeroRiga(int IDDocumento);
