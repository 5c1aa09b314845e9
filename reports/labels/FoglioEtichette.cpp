#include "reports/labels/FoglioEtichette.h"

#include <cmath>

namespace {

// The table of sheet formats; a new sheet is one more row.
const FormatoFoglio kFormati[] = {
    // nome          W      H     G    MT    ML  col righe guide
    {"Etichette", 63.5, 38.1, 0.3, 11.0, 2.0, 3, 7, false},
    {"Frontalino", 102.0, 30.0, 0.3, 2.0, 2.0, 2, 9, true},
};

int arrotonda(double v)
{
    return int(std::nearbyint(v));  // halves to the even neighbour
}

}  // namespace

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
    mColonneUso.clear();
    for (int k = 1; k <= mFormato.colonne; ++k)
        mColonneUso.append(k);
    mCapacita = mFormato.colonne * mFormato.righe;
    mConta = 1;
}

CellaEtichetta FoglioEtichette::Colloca()
{
    const int R = mFormato.righe;
    int riga = 1;
    if (mConta == 1) {
        mIndiceColonna = 0;
        mX = ColonnaX(mColonneUso.value(0, 1));
        mY = mY0;
    } else if ((mConta - 1) % R == 0) {
        ++mIndiceColonna;
        mX = ColonnaX(mColonneUso.value(mIndiceColonna, mFormato.colonne));
        mY = mY0;
    } else {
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
