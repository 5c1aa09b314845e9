#pragma once

#include <QList>
#include <QString>
#include <functional>

// The layout of label sheets: where each label of a run goes, and when a run needs a new sheet.
// No drawing and no widget: a window asks for the cells and draws in them.
//
// A format is one row of the table of sheet formats (FormatoFoglioGet): label size, gap between
// columns, margins in millimetres, columns and rows. Sizes are turned into page pixels with the
// page's own conversion: margins rounded once, sizes and gap kept fractional, every position
// rounded (halves to the even neighbour) when it is stored; positions are reached step by step,
// one row down adds the label height, one column right the width and the gap.
//
// A run (FoglioEtichette) starts on the first sheet, which takes labels only in the chosen
// columns (left to right, an unchosen one skipped): its capacity loses one column of rows for each
// unchosen column. Labels go down a column, then to the top of the next column in use. When the
// sheet is full (Pieno), the caller decides whether to go on (NuovoFoglio): every later sheet uses
// all the format's columns, or, for a format whose choice holds on every sheet, the same chosen
// columns. With no column chosen the first sheet holds nothing; where the choice holds on every
// sheet, each label then goes alone onto a sheet of its own, at the top of the last column.
// Nothing fails: the layout only computes.

struct FormatoFoglio {
    const char* nome;       // how callers name it
    double larghezzaMm;     // of a label
    double altezzaMm;
    double spazioMm;        // between columns; rows touch
    double margineAltoMm;
    double margineSinistroMm;
    int colonne;
    int righe;              // per column
    bool guide;             // the sheet carries guide lines (drawn by the caller)
    bool sceltaOgniFoglio;  // the column choice holds on every sheet of a run, not the first only
};

// The formats, by name: "Etichette" (shelf labels, 3 x 7), "Frontalino" (shelf-edge strips, two
// across, 9 down, with guide lines), "Indirizzi" (address labels, 3 x 7) and "Tessere" (customer
// cards, 3 x 5). nullptr for a name not in the table.
const FormatoFoglio* FormatoFoglioGet(const QString& nome);

// One label's place: page index from the run's first page, column and row from 1, top-left
// corner in page pixels.
struct CellaEtichetta {
    int pagina = 0;
    int colonna = 1;
    int riga = 1;
    int x = 0;
    int y = 0;
};

class FoglioEtichette {
public:
    // pxMmX and pxMmY: the page's pixels per millimetre across and down; Xpos and Ypos a
    // further offset in pixels added to the margins; colonneScelte[k] whether column k + 1 of the
    // first sheet takes labels (missing entries count as chosen).
    FoglioEtichette(const FormatoFoglio& formato, double pxMmX, double pxMmY, int Xpos, int Ypos,
                    const QList<bool>& colonneScelte);

    // The labels the current sheet still takes in all: its capacity (on the first sheet, the
    // chosen columns' rows).
    int Capacita() const { return mCapacita; }
    // The next label does not fit on the current sheet.
    bool Pieno() const { return mConta > mCapacita; }
    // Goes to a new sheet with all the columns.
    void NuovoFoglio();
    // The next label's cell; the label counts as placed. Call only when not Pieno, or right after
    // NuovoFoglio (a sheet without columns then takes its one label).
    CellaEtichetta Colloca();

    const FormatoFoglio& Formato() const { return mFormato; }
    int Pagina() const { return mPagina; }
    // In pixels: the label's size (fractional), the grid's left edge and top.
    double Larghezza() const { return mW; }
    double Altezza() const { return mH; }
    int X0() const { return mX0; }
    int Y0() const { return mY0; }
    int MargineSinistro() const { return mML; }

private:
    int ColonnaX(int colonna) const;

    FormatoFoglio mFormato;
    double mW, mH, mG;
    int mML, mMT, mX0, mY0;
    QList<int> mColonneUso;  // the columns in use on the current sheet
    int mCapacita = 0;
    int mConta = 1;    // the number of the next label on the sheet, from 1
    int mPagina = 0;
    int mIndiceColonna = 0;
    int mX = 0, mY = 0;
};

// A run of quante labels over the preview's pages: the first page cleared, a question before each
// label that does not fit (Continua, with the labels a sheet takes; no ends the run and leaves the
// pages drawn so far), a new page for each new sheet, then Etichetta(i, cell) for label i from 0.
// Whatever the callbacks throw ends the run and reaches the caller.
struct CorsaFoglio {
    std::function<void(int& Page)> PrintPreviewClear;
    std::function<void(int& Page, int LabelWidth, int LabelHeight)> PrintPreviewNewPage;
    std::function<bool(int capacita)> Continua;
    std::function<void(int i, const CellaEtichetta& cella)> Etichetta;
};
void FoglioEtichetteCorri(FoglioEtichette& foglio, int quante, const CorsaFoglio& corsa);
