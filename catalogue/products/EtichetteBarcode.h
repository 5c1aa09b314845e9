#pragma once

#include <QList>
#include <QString>
#include <functional>

class ReportPages;

// One label of the alternative codes' sheet: the code under its bars and a text below.
struct EtichettaBarcode {
    QString BarCode;
    QString Testo;
};

// Draws the labels twenty to a page (ten rows, two columns, down the left column first) on the
// pages from page pagina on, each at (Xpos, Ypos) from its cell's corner, with the page's grid.
// nuovaPagina adds a page and advances pagina.
void EtichetteBarcodeDisegna(ReportPages& pagine, int& pagina, const QList<EtichettaBarcode>& etichette, int Xpos, int Ypos,
                             const std::function<void()>& nuovaPagina);
