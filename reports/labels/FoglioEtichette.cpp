/*
 * Computes label positions step by step from a format row, without drawing. The constructor turns
 * millimetres into pixels and picks the first sheet's columns; FoglioEtichetteCorri then asks
 * Pieno before each Colloca and calls NuovoFoglio when the sheet is full. Colloca builds on the
 * column and position left by the call before it, so cells must be taken in order.
 */
#include "reports/labels/FoglioEtichette.h"

#include <cmath>

namespace {

// The table of sheet formats; a new sheet is one more row.
const FormatoFoglio kFormati[] = {
    // nome          W      H     G    MT    ML  col righe guide  ogni foglio
    {"Etichette", 63.5, 38.1, 0.3, 11.0, 2.0, 3, 7, false, false},
    {"Frontalino", 102.0, 30.0, 0.3, 2.0, 2.0, 2, 9, true, false},
    {"Indirizzi", 63.5, 38.1, 0.25, 11.0, 2.0, 3, 7, false, true},
    {"Tessere", 85.0, 54.1, 10.0, 14.0, 14.0, 3, 5, false, true},
};

int arrotonda(double v)
{
    return int(std::nearbyint(v));  // halves to the even neighbour
}

}  // namespace

// The match is case-sensitive; the pointer refers to the static table, so the caller must not free
// it.
const FormatoFoglio* FormatoFoglioGet(const QString& nome)
{
    for (const FormatoFoglio& f : kFormati)
        if (nome == QLatin1String(f.nome))
            return &f;
    return nullptr;
}

FoglioEtichette::FoglioEtichette(const FormatoFoglio& formato, double pxMmX, double pxMmY, int Xpos, int Ypos,
                                 const QList<bool>& colonneScelte)
    : mFormato(formato),
      mW(formato.larghezzaMm * pxMmX),
      mH(formato.altezzaMm * pxMmY),
      mG(formato.spazioMm * pxMmX),
      mML(arrotonda(formato.margineSinistroMm * pxMmX)),
      mMT(arrotonda(formato.margineAltoMm * pxMmY))
{
    mX0 = mML + Xpos;
    mY0 = mMT + Ypos;
    for (int k = 1; k <= formato.colonne; ++k)
        if (k > colonneScelte.size() || colonneScelte.at(k - 1))
            mColonneUso.append(k);
    mCapacita = int(mColonneUso.size()) * formato.righe;
}

// Rounds after each column, so errors add up as in a stepwise layout: at 3 pixels per millimetre,
// "Etichette" with x0 = 6 gives 6, 197 and 388, while one multiplication would give 389.
int FoglioEtichette::ColonnaX(int colonna) const
{
    int x = mX0;
    for (int k = 1; k < colonna; ++k)
        x = arrotonda(x + mW + mG);
    return x;
}

void FoglioEtichette::NuovoFoglio()
{
    ++mPagina;
    mConta = 1;
    if (mFormato.sceltaOgniFoglio)
        return;
    mColonneUso.clear();
    for (int k = 1; k <= mFormato.colonne; ++k)
        mColonneUso.append(k);
    mCapacita = mFormato.colonne * mFormato.righe;
}

CellaEtichetta FoglioEtichette::Colloca()
{
    const int R = mFormato.righe;
    int riga = 1;
    if (mConta == 1) {
        mIndiceColonna = 0;
        mX = ColonnaX(mColonneUso.value(0, mFormato.colonne));
        mY = mY0;
    } else if ((mConta - 1) % R == 0) {
        ++mIndiceColonna;
        mX = ColonnaX(mColonneUso.value(mIndiceColonna, mFormato.colonne));
        mY = mY0;
    } else {
        // With 7 rows, label 8 opens the next column and label 10 gets row (10 - 1) % 7 + 1 = 3.
        mY = arrotonda(mY + mH);
        riga = (mConta - 1) % R + 1;
    }
    ++mConta;
    CellaEtichetta c;
    c.pagina = mPagina;
    c.colonna = mColonneUso.value(mIndiceColonna, mFormato.colonne);
    c.riga = riga;
    c.x = mX;
    c.y = mY;
    return c;
}

void FoglioEtichetteCorri(FoglioEtichette& foglio, int quante, const CorsaFoglio& corsa)
{
    int Page = 0;
    corsa.PrintPreviewClear(Page);
    for (int i = 0; i < quante; ++i) {
        if (foglio.Pieno()) {
            // Asked before NuovoFoglio, so the number is that of the sheet just filled.
            if (!corsa.Continua(foglio.Capacita()))
                return;
            foglio.NuovoFoglio();
            corsa.PrintPreviewNewPage(Page, arrotonda(foglio.Larghezza()), arrotonda(foglio.Altezza()));
        }
        corsa.Etichetta(i, foglio.Colloca());
    }
}
