#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "documents/engine/Documento.h"
#include "documents/engine/Magazzino.h"
#include "platform/Failure.h"

class Connection;

// The only writer of documents, their rows and the stock those rows move. Every procedure works
// on the caller's connection inside its transaction and never commits or rolls back: a window's
// save, a sale or an import file holds all of its steps, and they stand or fall together. A
// failure is thrown (a Failure naming the procedure); the caller reports it and rolls back.

// A document header locked until the caller's transaction ends, with what its type decides.
struct DocumentoAperto {
    int IDDocumento = 0;
    int IDTipoDocumento = 0;
    int IDFornitore = 0;
    bool Chiuso = false;
    QVariant InfoRivDataInvio;
    QString IDTipiSoggetto;
    QString ValorizzazioneMagazzino;
    MovimentoGiacenza Movimento = MovimentoGiacenza::Nessuno;
    bool QtaNegativa = true;  // its type takes a row of a quantity below zero

    bool PerClienti() const { return IDTipiSoggetto == QLatin1String("CL"); }
};

// Locks the header; "Documento non trovato: N" when there is none.
DocumentoAperto DocumentoBlocca(Connection& cn, int IDDocumento, const QString& procedura);
// The same, and "Documento chiuso: N" when it is closed: only an open document takes changes.
DocumentoAperto DocumentoApri(Connection& cn, int IDDocumento, const QString& procedura);

// A new header: the key is the next "IDDocumento"; the flags false, the totals 0. An empty due
// date is written as the empty date 1900-01-01, as every writer does.
int DocumentoTestataAdd(Connection& cn, const Documento& documento);
// The same with the number taken from the numbering counter named and the party given as an SQL
// expression of the code's own (ClienteBancoSql), both worked out by the server in the insert
// itself: one statement. A counter that gives no number fails as ContatoreNextOrThrow does.
int DocumentoTestataAddNumerata(Connection& cn, const Documento& documento, const QString& contatore, const QString& soggettoSql);
// The same for a caller with no transaction open, in one round trip that is its own transaction.
int DocumentoTestataAddNumerataSubito(Connection& cn, const Documento& documento, const QString& contatore, const QString& soggettoSql);

// A numbered header whose key is taken beforehand and which is written in the transaction of the
// document's first row, so that no stop between the two leaves a header without rows. Written
// only when no document has the key yet: a row sent again after an answer lost on the way writes
// no second header and takes no second number (the number is the counter's, in the transaction
// that writes the header: a rollback gives it back).
struct TestataDaScrivere {
    int IDDocumento = 0;  // taken with ContatoreNext "IDDocumento"
    Documento documento;
    QString contatore;    // the numbering counter
    QString soggettoSql;  // the party as the code's own SQL expression
};
// In the caller's transaction; true when it wrote the header.
bool DocumentoTestataScriviSeManca(Connection& cn, const TestataDaScrivere& t);

// The transport data of a delivery note to a customer.
struct TrasportoDocumento {
    int Vettore = 0;
    QString colli = QStringLiteral("0");  // exact decimal text
    QString peso = QStringLiteral("0");
    QString trasporto;
    QString porto;
    QDateTime dataintrasporto;
    QString oraintrasporto;
    QString aspetto;
    QString IncaricatoTrasporto;  // empty: nobody named
};
void DocumentoTrasportoSet(Connection& cn, int IDDocumento, const TrasportoDocumento& t);

// What a distributor's delivery note header carries besides the common columns; totals as exact
// decimal text.
struct TestataBolla {
    QString TotaleCopie = QStringLiteral("0");
    QString TotaleBolla = QStringLiteral("0");
    QString ValoreBolla = QStringLiteral("0");
    QString TotaleFIEG = QStringLiteral("0");
    QString TotaleAltri = QStringLiteral("0");
    qint64 NumeroPacchi = 0;
    qint64 NumeroCeste = 0;
    qint64 NumeroTitoli = 0;
    QString Note;
    QString TipoRecord;
};
// The note's taxable total and note total are both the distributor's note total.
void DocumentoBollaSet(Connection& cn, int IDDocumento, const TestataBolla& b);
// A new header with its received note's data, in one statement: DocumentoTestataAdd then
// DocumentoBollaSet.
int DocumentoBollaAdd(Connection& cn, const Documento& documento, const TestataBolla& b);

// Stores the totals of a document; nothing for a document that does not exist.
void DocumentoTotaliSet(Connection& cn, int IDDocumento, const QString& imponibile, const QString& iva, const QString& totale);
// Paid or not, with its date: of the document, or of every document a deferred invoice collects.
void DocumentoPagamentoSet(Connection& cn, int IDDocumento, bool pagato, const QDateTime& data, bool fatturaDifferita);

// A new row of an open document: the key is the next "IDDocumentoRiga", a NumeroRiga of 0 becomes
// the document's highest plus 1, and the stock moves with it as the document's type decides. A
// quantity below zero fails unless the document's type takes one (QtaNegativa), as it does in
// DocumentoRigaUpdate.
int DocumentoRigaAdd(Connection& cn, const DocumentoAperto& documento, const DocumentoRiga& riga);
// Whether the document's type takes a row of a quantity below zero (a document without a type does).
bool DocumentoQtaNegativa(Connection& cn, int IDDocumento);
// A new row of an open document with the header's totals, in one statement: the key and row
// number as DocumentoRigaAdd gives them, the stock the row moves (a type that moves at closing
// moves nothing yet), and the totals as DocumentiSetTotali stores them, left as they were when a
// row of the document lacks what they need. The row as stored (its key, document, number, issue,
// quantity, description, unit, prices and VAT), and what the document held before.
struct RigaConTotali {
    DocumentoRiga Riga;
    int RighePrima = 0;   // the document's rows before this one
    int UltimaPrima = 0;  // their greatest key, 0 when none
    bool TotaliScritti = false;
};
RigaConTotali DocumentoRigaAddConTotali(Connection& cn, const DocumentoAperto& documento, const DocumentoRiga& riga);
// The same for a caller with no transaction open, in one round trip that is its own transaction:
// the header locked and checked as DocumentoApri does (its failures under procedura), then the
// row, its stock and the totals. The one procedure here that commits: nothing else is in it.
// With a header given, that header is written first in the same transaction when missing.
RigaConTotali DocumentoRigaAddConTotaliSubito(Connection& cn, int IDDocumento, const DocumentoRiga& riga, const QString& procedura,
                                              const TestataDaScrivere* testata = nullptr);
// The same round trip sent at once and answered when raccogli is called: the server writes the
// row while the caller does what needs nothing of this connection (nothing else may run on it
// meanwhile). raccogli gives what DocumentoRigaAddConTotaliSubito gives, or throws its failures.
// The transaction ends on the server whether or not the answer is read.
class RigaConTotaliInviata {
public:
    RigaConTotaliInviata(Connection& cn, int IDDocumento, const DocumentoRiga& riga, const QString& procedura,
                         const TestataDaScrivere* testata = nullptr);
    ~RigaConTotaliInviata();
    RigaConTotaliInviata(const RigaConTotaliInviata&) = delete;
    RigaConTotaliInviata& operator=(const RigaConTotaliInviata&) = delete;
    RigaConTotali raccogli();

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};
// Locks a row of the document; false when it is not there (or belongs to another document).
bool DocumentoRigaBlocca(Connection& cn, int IDDocumento, int IDDocumentoRiga, DocumentoRiga* riga = nullptr);
// Rewrites a row with what it is given (its key and document stay); the stock follows the new
// quantity by the difference from what the row had moved.
void DocumentoRigaUpdate(Connection& cn, const DocumentoAperto& documento, const DocumentoRiga& riga);
// The row a copy came from remembers where it went.
void DocumentoRigaRiferimentoSet(Connection& cn, int IDDocumentoRiga, int IDDocRif, int IDDocRigaRif);
// Removes a row, gives back exactly the stock it had moved, and renumbers the rest 1, 2, 3 ...
// False when the row was not there.
bool DocumentoRigaDelete(Connection& cn, const DocumentoAperto& documento, int IDDocumentoRiga);
// Gives the rows the numbers 1, 2, 3 ... in the order of their present numbers.
void DocumentoRigheRinumera(Connection& cn, int IDDocumento);

// What a row copied into a summary document brings to its totals: its amounts at its prices.
struct RigaRiepilogata {
    Currency Lordo;  // PrezzoCopertina x Qta
    Currency Netto;  // PrezzoNetto x Qta
    Currency IVA;
};
// Copies every row of the source into the summary document, in the source's row order, numbered
// from primaRiga on; a copy carries the source row's text, movement reason, quantity, prices, VAT,
// distributor data, sale time, send stamp, issue and operator. The source rows stay as they were.
QList<RigaRiepilogata> DocumentoRigheRiepiloga(Connection& cn, const DocumentoAperto& riepilogo, int IDDocumentoSorgente, int primaRiga);
// Marks a document as collected by a summary document (a statement, or a deferred invoice).
void DocumentoContabilizza(Connection& cn, int IDDocumento, int IDRiepilogo, bool estrattoConto);

// Closes an open document: a type that moves stock at closing drops its rows of quantity 0 and
// moves the rows that have not moved yet (a received note's rows entered stock when it was
// imported). A document already closed is left as it is. False when it was closed already.
bool DocumentoChiudi(Connection& cn, int IDDocumento, const QString& procedura);

// Deletes a document with its rows, giving back the stock they had moved; what a summary
// document had collected can be collected again.
void DocumentoElimina(Connection& cn, const DocumentoAperto& documento);

// A party's key changes (the clean-up of the party table): its documents and rows follow it.
// tipo is the party's kind ("DL", "CL", "FO", "VE"): it tells which columns name it.
void DocumentiSoggettoRinumera(Connection& cn, const QString& tipo, int vecchia, int nuova);

// A line of a distributor's delivery note: its issue is found by the distributor's product code;
// the issue takes the supplied copies into stock, its prices and account state, and its title is
// no longer sellable; the row records that it has moved those copies.
struct RigaBolla {
    int IDDocumento = 0;
    int IDDL = 0;
    QString IDProdotto;
    qint64 NumeroRiga = 0;
    QString Fornito = QStringLiteral("0");  // exact decimal text
    qint64 Copie = 0;
    qint64 NumeroDistribuzione = 0;
    QString IDAssociazione;
    QDate DataConsegna;
    QString PrezzoCopertina = QStringLiteral("0");
    QString PrezzoNetto = QStringLiteral("0");
    QString PrezzoCessione = QStringLiteral("0");
    QString Sconto = QStringLiteral("0");
    QString ContoDeposito;
    QDate DataAddebitoCD;
    qint64 NumeroUscitaPerArretrato = 0;
    QString MaggiorazioneArretrati = QStringLiteral("0");
    QString CompensoCompiegamento = QStringLiteral("0");
    QString SviluppoNetto = QStringLiteral("0");
    QString Buono;
    QString Note;
    QString TipoRecord;
    int IDOperatore = 0;
};
struct RigaBollaCaricata {
    bool Uscita = false;  // false: no issue of that code, and nothing was written
    int IDUscita = 0;
    int IDProd = 0;
    QDateTime DataUscita;
};
// Prepared once for all the lines of a file, inside its transaction. The lines go many to a round
// trip: accoda queues one, esiti reads the answers of all those queued, in order. Nothing else
// may run on the connection while lines are queued; before the next accoda, a full queue
// (pieno) is read. What it remembers over the file stays within the caller's bounds, whatever
// the file's size: usciteTenute issues found by their codes, titoliTenuti titles made not
// sellable; past them it starts afresh (a code forgotten takes its lookups again, a title is
// made not sellable again, which changes nothing).
class CaricoBolla {
public:
    CaricoBolla(Connection& cn, qsizetype usciteTenute, qsizetype titoliTenuti);
    ~CaricoBolla();
    bool pieno() const;
    void accoda(const RigaBolla& riga);
    struct Esiti {
        QList<RigaBollaCaricata> righe;  // the lines applied, in the order queued
        std::optional<Failure> errore;   // the failure of the line after those: nothing later applied
    };
    Esiti esiti();

private:
    struct Stato;
    Stato* s_;
};
