#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/Currency.h"

class Connection;

// The check of a distributor's delivery note: choosing the note, reading it row by row with
// what each row's issue, claim, reservations and returns say, counting the copies that arrived
// into claims (or, for the distributors whose FIEG code is "999", into the stock),
// closing the note into the shop's ledger and deleting a row. No widget here: the windows show
// what these give and pass back what the user chose. Procedures that take a connection run on
// it; those that write run one transaction of their own on it. Failures are thrown (Failure).

// ---- The document picker ----

// 1 delivery notes ("BC"), 2 declared returns ("RI"), 3 acknowledged returns ("RD"); any other
// value is the empty group, which no document has.
QString GruppoInforivDi(int TipoBolla);

struct BollaVoce {
    int IDDocumento = 0;
    QString DescrizioneTipoDoc;
    qint64 Numero = 0;
    QDateTime Data;
    int IDFornitore = 0;
    bool Chiusa = false;  // "RI": closed as a return (FlagRegistrataResa); the others FlagRegistrata
};

// The distributor's documents of the group, newest first and by type description within a day;
// only the latest 15 unless tutte; only those not closed with soloNonRegistrate.
QList<BollaVoce> BolleElenco(Connection& cn, int TipoBolla, int IDDL, bool tutte, bool soloNonRegistrate);
// The type description, " N. ", the number, " del ", the date as the list shows it.
QString BollaVoceDataTesto(const BollaVoce& v);
QString BollaVoceDescrizione(const BollaVoce& v);

// ---- The rows of a note ----

// The background of a row and its legend caption.
enum class ColoreRiga {
    Predefinito,
    ContoDepositoConsegna,  // "FO" with "S": not invoiced
    Banded,
    Paccotti,
    FornituraGiornaliera,
    AccreditoFornitura,     // "FB" 1, 2
    Rifornimenti,           // "FB" 3, 4, 7
    PrezzoNettoErrato,      // "FB" 5
    AccreditoContoDeposito  // "FB" 6
};
ColoreRiga ColoreRigaDi(const QString& TipoRecord, const QString& ContoDepositoNonFatturato, int IDTipoProdotto, int IDCausaleMovimento);
// Red, green and blue; -1 for the grid's own background.
int ColoreRigaRgb(ColoreRiga colore);
QString ColoreRigaLegenda(ColoreRiga colore);

struct RigaControllo {
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
    int IDUscita = 0;
    int IDProd = 0;
    QString Testata;
    QString NumeroCopertina;
    QString Sottotitolo;
    QString Barcode;
    Currency PrezzoCopertina;
    Currency PrezzoNetto;
    Currency SovraprezzoEuro;
    int CopieDL = 0;            // on the note
    int ValoreRichiesta = 0;    // the row's claim: minus a shortage's copies, plus an excess's
    int CopiePV = 0;            // counted in the shop: CopieDL plus the claim
    int Venduto = 0;            // supplied less stock less returned, plus the claim
    int Prenotate = 0;          // reserved copies of the issue
    int IDUscitaResa = 0;       // the issue of the title on the note's returns document
    QString TipoRecord;
    QString ContoDepositoNonFatturato;
    int IDTipoProdotto = 0;
    int IDCausaleMovimento = 0;
    bool Spuntata = false;      // ticked (a null tick reads as not ticked)
    ColoreRiga Colore = ColoreRiga::Predefinito;

    bool ConAllegato() const { return SovraprezzoEuro != Currency(); }
    bool Diversa() const { return CopiePV != CopieDL; }
};

struct BollaControllo {
    int IDDocumento = 0;
    int IDDL = 0;
    bool Registrata = false;
    bool Regola999 = false;     // the distributor's FIEG code is "999"
    QDateTime Data;
    QVariant TotaleBolla;       // null: not given
    QVariant TotaleFIEG;
    QVariant TotaleAltri;
    QList<RigaControllo> Righe; // in row-number order, then by key
    Currency TotaleCalcolato;   // already rounded to 2 decimals, halves to even
    qint32 TotaleCopie = 0;
    QString Messaggi;           // "N° 1 text\r\n" ...; empty without messages
    bool Registrabile = false;  // every row ticked (a note without rows too)
};

// Reads the note and its rows (all of them, or only those not ticked), each with its claim,
// stock, reservations and returns row, in one reading. A credit/debit row of reason 6 that is not
// ticked is ticked now (stored in one transaction) and read as ticked. "Documento non trovato: N"
// when the note is not there.
BollaControllo BollaCarica(Connection& cn, int IDDocumento, bool tutteLeRighe);

// The totals of a note from its rows, deposit copies not invoiced ("S") left out.
Currency TotBollaCalcolato(Connection& cn, int IDDocumento);
qint32 TotCopieBollaFornite(Connection& cn, int IDDocumento);
// True when no row of the note is left unticked (a null tick counts as ticked).
bool DocumentoIsRegistrable(Connection& cn, int IDDocumento);
// The keys of the note's rows of a title, in the order of the grid.
QList<int> RigheDelTitolo(Connection& cn, int IDDocumento, int IDProd);

// ---- Counting ----

// Whether a row opens the counted-copies question: a row of reason 6 never does, one of reason
// 1, 2 or 5 only when the note gives it copies.
bool RigaDaContare(int IDCausaleMovimento, int CopieDL);

// A typed count: a number in the workstation's format ("1.000" is a thousand), rounded to a
// whole number with halves to even ("2,5" is 2). Above 1000 the user is asked first.
enum class QtaEsito { Valida, NonNumerica, Negativa, MoltoGrande };
struct QtaLettura {
    QtaEsito esito = QtaEsito::NonNumerica;
    int copie = 0;
};
QtaLettura QtaLeggi(const QString& testo);
QString QtaMessaggio(QtaEsito esito);  // the message of a refused count; empty for the others

struct ConteggioEsito {
    enum Stato { Registrato, BollaChiusa, RigaMancante };
    Stato stato = Registrato;
    QString TipoRichiesta;     // "M" or "E" when a claim was written; empty otherwise
    bool RitiroRifiutato = false;  // the claim to withdraw was sent already: it stays
    int IDRitirata = 0;        // the claim withdrawn, and its type
    QString TipoRitirato;
    int CopiePV = 0;           // the count as now recorded
    int ValoreRichiesta = 0;
};

// Records the copies counted on a row, in one transaction: for a "999" distributor the copies
// become the stock and supplied copies; otherwise the row's claim is withdrawn (count
// equal to the note's copies) or rewritten as a shortage or excess after its earlier stock
// effect has been taken out; and the row is ticked. A closed note or a missing row changes
// nothing. The operations log gets "MANC_INS" / "ECC_INS" when a claim was written, "MANC_DEL" /
// "ECC_DEL" when one was withdrawn.
ConteggioEsito ConteggioRegistra(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie);

// Sets or clears the tick of rows, in one transaction.
void DocumentoRigaSpunta(Connection& cn, const QList<int>& IDDocumentoRighe, bool spunta);

// ---- Closing and deleting ----

struct ChiusuraEsito {
    bool chiusa = false;       // false: the note was closed already, nothing written
    Currency TotaleCalcolato;
    Currency TotaleRiscontrato;
};
// Closes the note and writes its ledger row in one transaction, with the totals taken from the
// data: the computed total rounded to 2 decimals and the note's own total (0 when not given).
ChiusuraEsito BollaChiudi(Connection& cn, int IDBolla);

// The type of the first claim of the row on the note ("M" or "E"); empty when none.
QString RigaRichiestaTipo(Connection& cn, int IDBolla, int IDDocumentoRiga);
// Deletes the row and its claims on the note in one transaction; the stock stays. False when the
// row is not there.
bool FornitoDelete(Connection& cn, int IDBolla, int IDDocumentoRiga);

// ---- The barcode setting ----
// Parametri row 1 "barcode controllo": "True" or "False"; anything else reads as False.
bool BarcodeControlloGet();
bool BarcodeControlloSet(bool attivo);
