#pragma once

#include <QList>
#include <QString>

#include "platform/Currency.h"

class Connection;

namespace Rese {

// The confirmation of a returns note: its rows as the window shows them, the counts stored row
// by row, the ticks, and the closing that takes the returned copies out of stock. No widget here:
// the window shows the rows these give and passes back what the user chose. Procedures that take
// a connection run on it; those that write run one transaction of their own on it. Failures are
// thrown (Failure).

// What the window shows: every row or only those not ticked, only issues with stock, also the
// rows of which nothing was supplied before, one issue only (0: all).
struct FiltriResa {
    bool VisualizzaTutte = true;
    bool SoloGiacenza = false;
    bool QtaRecZero = false;
    int IDUscita = 0;
};

struct RigaResa {
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
    int IDUscita = 0;
    int IDProd = 0;
    QString Testata;
    QString NumeroCopertina;
    QString Sottotitolo;
    QString Barcode;
    Currency Prezzo;
    Currency PrezzoNetto;
    int QtaRec = 0;
    int Qta = -1;          // as stored: -1 while never counted
    int Giacenza = 0;      // a missing stock reads 0
    int CopieFornite = 0;
    int IDCausaleMovimento = 0;
    bool Spunta = false;   // a null tick reads as not ticked
    bool Foto = false;
    int Rese = 0;          // the copies shown: the stored count, or for a row never counted its stock (not below 0)

    Currency Sviluppo() const { return PrezzoNetto * Rese; }
    bool FornituraDiversa() const { return QtaRec != CopieFornite; }
    // Open note: the count differs from the stock; closed note: stock is left.
    bool QuantitaDiversa(bool registrata) const { return registrata ? Giacenza > 0 : Rese != Giacenza; }
};

// The copies proposed for a row: its stored count, or for a row never counted its stock when not
// below 0.
int ReseProposte(int Qta, int Giacenza);

struct BollaResa {
    int IDBolla = 0;
    int IDDL = 0;              // the note's distributor
    bool Registrata = false;
    bool Regola999 = false;    // the distributor's FIEG code is "999": rows may be removed
    bool Registrabile = false;
    int GiacenzeRiparate = 0;  // issues whose missing stock values were set to 0
    QList<RigaResa> Righe;     // by row number, title, issue number, price, stock, returned copies
};

// Reads the note's rows under the filters. An issue without stock values gets stock, supplied and
// returned copies 0 (stored at once, in a transaction of its own) and shows stock 0.
BollaResa CaricaResi(Connection& cn, int IDBolla, const FiltriResa& filtri);

// The note is closed (FlagRegistrataResa); a note that is not there is open.
bool BollaRegistrata(Connection& cn, int IDBolla);
// Every called-back row ticked (a null tick does not block; a note without rows may be closed).
bool DocumentoIsRegistrable(Connection& cn, int IDBolla);

// The totals of rows, rounded to 2 decimals (halves to even).
Currency TotCopieBollaResa(const QList<RigaResa>& righe);
Currency TotBollaResaCalcolato(const QList<RigaResa>& righe);

// Reasons 16 to 20 are extra returns.
bool IsResaExtra(int IDCausaleMovimento);
// The background of a row by its reason (red, green, blue).
int ColoreResaRgb(int IDCausaleMovimento);

// A scanned code is looked up at 8 characters and at 13 to 18.
bool BarcodeResaValido(const QString& barcode);
// The first row whose barcode is exactly the code; -1 when none.
int RigaBarcodeIndice(const QList<RigaResa>& righe, const QString& barcode);

// The first issue of a title on the note, as the view gives it; 0 when none.
int UscitaDelTitolo(Connection& cn, int IDBolla, int IDProd);

// Stores the copies of a row (ResaSave ticks it, ResaSaveNoSpunta leaves its tick) in one
// transaction. False when the note is closed or the row is not on it: nothing is written.
bool ResaSave(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie);
bool ResaSaveNoSpunta(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie);
// Zeroes the copies of the rows, ticks kept, in one transaction; false as above.
bool ReseAzzera(Connection& cn, int IDBolla, const QList<int>& IDDocumentoRighe);
// Ticks or unticks rows in one transaction; false as above.
bool DocumentoRigaSpunta(Connection& cn, int IDBolla, const QList<int>& IDDocumentoRighe, bool spunta);

struct ChiusuraResa {
    bool chiusa = false;  // false: the note was closed already, nothing written
    Currency TotaleCopie;
    Currency TotaleValore;
    int righe = 0;        // rows whose copies went into their issues
};
// Closes the note in one transaction. Its rows are taken as the window shows them without filters
// but the choice of rows with nothing supplied (qtaRecZero), plus every row with a stored count;
// each closes with its stored count, or never counted with its proposed copies. A row left out
// gets 0 copies and leaves its issue alone. The totals come from the rows closed; the ledger row
// is written in the same transaction.
ChiusuraResa BollaResoClose(Connection& cn, int IDBolla, bool qtaRecZero);

// The rows with nothing supplied get 0 copies and their issues today's return date, in one
// transaction.
void CorreggiProdottiNonForniti(Connection& cn, int IDBolla);

}  // namespace Rese
