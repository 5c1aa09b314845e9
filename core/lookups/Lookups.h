#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

// One-value lookups over titles, issues, products, product types, VAT codes, parties and
// document rows. A lookup reads one row by its key and returns one column: a missing row gives
// the lookup's own value, a failure writes one error line (ErrorReport with the lookup's name)
// and gives its failure value; nothing is thrown and nothing is shown.
//
// A lookup that takes a connection runs on it, inside the caller's transaction, and leaves that
// transaction as it was even when the lookup fails. The others open a connection of their own
// (getIDUscita, getIDUscitaByDataUscita, getIVA and getAgio take one and do not use it).
// Numbers given back as text are in the regional format's general form ("22,5").

// Companion issues of the issue being sold (the issues that share its guide code): their keys
// as decimal text, and the index of the last one (-1 when none).
extern QStringList gUsciteAbbinate;
extern int gUsciteAbbinateCount;

// The zero date of the lookups that return a date: 30 December 1899, 00:00.
QDateTime DataZero();

QString getTestataDescrizioneIDProd(Connection& cn, int IDProd);
QString getTestataDescrizione(Connection& cn, int IDUscita);
QString getUscitaDescrizioneEstesa(Connection& cn, int IDUscita);
// The same from the columns already read (Testata, NumeroCopertina, IDTipoProdotto of
// vUscite); a publication is "Testata N.Numero". A Null title of another type is a failure.
QString UscitaDescrizioneEstesa(const QVariant& testata, const QVariant& numero, const QVariant& tipo);
QString getCodiceInforete(Connection& cn, int IDUscita);
QString getUscitaDescrizione(Connection& cn, int IDUscita);
// Product types 1 to 7 and 9 are publications.
bool TipoProdottoIsEditoriale(int IDTipoProdotto);
QString DLCodiceFIEGGet(int IDSoggetto);
// Stock and supplied copies of an issue; false (reported) when it has no row, outputs unchanged.
bool UscitaInfoGet(Connection& cn, int IDUscita, int& Giacenza, int& CopieFornite);
int getDLUscita(Connection& cn, int IDUscita);
QString getDLDescrizioneByIDProd(int IDProd);
// Date of the product's latest issue; DataZero() when it has none or on failure.
QDateTime getDataUscita(Connection& cn, int IDProd);
QString EditoreGet(Connection& cn, int IDSoggetto);
// Clears the sold-out flag of an issue that has it.
void ControlEsaurito(Connection& cn, int IDUscita);
QString GetFornito(Connection& cn, int IDUscita);
QString GetUMV(Connection& cn, int IDUscita);
int GetIDTipoProdotto(int IDProd);
QString GetDescrizioneTipoProdotto(int IDTipoProdotto);
int GetCausale(int IDDocumento, int IDUscita);
double GetCoefficenteConversione(Connection& cn, int IDProd);
int getIDProd(Connection& cn, int IDUscita);
int GetGiacenza(Connection& cn, int IDUscita);
int getIDUscita(Connection& cn, const QString& barcode);
// A scanned code's issues in one statement: the first by key, and whether another issue has
// the same code too (the caller then lets the user choose). Nothing found: key 0. Throws Failure.
struct UsciteDaBarcode {
    int IDUscita = 0;
    bool altre = false;
};
UsciteDaBarcode UsciteByBarcode(Connection& cn, const QString& barcode);
int getIDUscitaByDataUscita(Connection& cn, int IDProd, const QDateTime& dataUscita);
QString getImponibile(Connection& cn, int IDUscita);
int getIVA(Connection& cn, int IDIva);
int getAgio(Connection& cn, int IDProd);
// The VAT code; 1 when it has none.
int getIvaProdotto(Connection& cn, int IDUscita);
// Fills gUsciteAbbinate and gUsciteAbbinateCount with the companion issues of an issue.
void getFascicoloGuida(Connection& cn, int IDUscita);
QString UscitaUMVenditaGet(Connection& cn, int IDUscita);
QString UscitaPrezzoImpVenditaGet(Connection& cn, int IDUscita);
QString UscitaPrezzoImpAcquistoGet(Connection& cn, int IDUscita);
QString UscitaUMAcquistoGet(Connection& cn, int IDUscita);
QString getPrezzoConIVA(Connection& cn, int IDUscita);
QString getPrezzoImponibile(Connection& cn, int IDUscita);
QString getPrezzoCopertina(Connection& cn, int IDUscita);
QString getPrezzoVenditaExtra(Connection& cn, int IDUscita);

// The names under which other windows call some of the lookups.
inline int ProdottoTipoProdottoGet(int IDProd) { return GetIDTipoProdotto(IDProd); }
inline QString TipoProdottoDescrizioneGet(int IDTipoProdotto) { return GetDescrizioneTipoProdotto(IDTipoProdotto); }
// The issue first, unlike GetCausale.
inline int DocumentoRigaCausaleGet(int IDUscita, int IDDocumento) { return GetCausale(IDDocumento, IDUscita); }
inline double ProdottoCoeffConvGet(Connection& cn, int IDProd) { return GetCoefficenteConversione(cn, IDProd); }
inline int UscitaIDProdGet(Connection& cn, int IDUscita) { return getIDProd(cn, IDUscita); }
inline int UscitaGiacenzaGet(Connection& cn, int IDUscita) { return GetGiacenza(cn, IDUscita); }
inline int UscitaGetIDByData(Connection& cn, int IDProd, const QDateTime& d) { return getIDUscitaByDataUscita(cn, IDProd, d); }
inline QString UscitaPrezzoNettoGet(Connection& cn, int IDUscita) { return getImponibile(cn, IDUscita); }
inline QString UscitaPrezzoCopertinaGet(Connection& cn, int IDUscita) { return getPrezzoCopertina(cn, IDUscita); }
inline QString UscitaPrezzoVenditaExtraGet(Connection& cn, int IDUscita) { return getPrezzoVenditaExtra(cn, IDUscita); }
