#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class Connection;

// What a distributor's records add to its notes besides the delivery-note lines: movement and
// guide rows, the rows of returns call-ups, declared and acknowledged returns, the header of an
// acknowledged return, and the answers to the shop's claims and restocking requests. Like the
// rest of the engine, on the caller's connection inside its transaction; a failure is thrown.

// A row that a distributor's record adds to one of its notes. Texts left null stay null.
struct RigaDistributore {
    int IDDocumento = 0;
    int IDDL = 0;
    int IDUscita = 0;
    int NumeroRiga = 0;
    int IDCausaleMovimento = 0;
    QVariant Descrizione;
    QString Qta = QStringLiteral("0");  // exact decimal text
    QString QtaRec = QStringLiteral("0");
    QString PrezzoCopertina = QStringLiteral("0");
    QString PrezzoNetto = QStringLiteral("0");
    QString PrezzoCessione = QStringLiteral("0");
    QString Sconto = QStringLiteral("0");
    QString CompensoCompiegamento = QStringLiteral("0");
    QString SviluppoNetto = QStringLiteral("0");
    QVariant ContoDepositoNonFatturato;
    QVariant Buono;
    QVariant Note;
    QString TipoRecord;
    int IDOperatore = 0;  // 0: nobody named
    // The copies the row brings into the issue's stock as it is written, and with Fornite into its
    // supplied copies too; the row records them as moved, so the closing of its note does not
    // move them again. Not given: the row moves nothing now, and its note's type decides.
    std::optional<QString> Giacenza;
    bool Fornite = false;
};
// The row's key, from the counter "IDDocumentoRiga".
int RigaDistributoreAdd(Connection& cn, const RigaDistributore& r);

// The totals of a distributor's acknowledged return, exact decimal text.
struct TestataRiscontro {
    QString TotaleCopie = QStringLiteral("0");
    QString TotaleBolla = QStringLiteral("0");
    QString ValoreBolla = QStringLiteral("0");
    QString TotaleFIEG = QStringLiteral("0");
    QString TotaleAltri = QStringLiteral("0");
    qint64 NumeroPacchi = 0;
    qint64 NumeroCeste = 0;
    QString TipoRecord;  // empty: none
};
void DocumentoRiscontroSet(Connection& cn, int IDDocumento, const TestataRiscontro& t);

// A claim or request is open while it has no answer date, and sent once it has a send stamp.
// Answered ones get today's date at midnight.

// The one open claim of the issue (of either kind, sent or not) of the kind the copies' sign
// gives ("E" above 0, "M" otherwise), when it has been sent: answered with the copies, which
// the issue's supplied copies take (its stock had taken the claim already). False, with nothing
// changed, when there is not exactly one open claim of that kind or it is not sent.
bool MancanzaEccedenzaChiudi(Connection& cn, int IDUscita, qint64 Copie);
// The one open claim of the issue of either kind, when it is sent: answered with the
// distributor's reason. False otherwise; copies and stock are not touched.
bool MancanzaEccedenzaChiudiCausale(Connection& cn, int IDUscita, int Causale);
// An open, sent request of the issue: the only one, or among several the first by key that asked
// for as many copies; answered with the copies, which the issue's supplied copies and stock take.
// False, with nothing changed, when there is none to answer.
bool RifornimentoChiudi(Connection& cn, int IDUscita, qint64 Copie);
// An answer that came without a claim or request: stored answered, so never sent. The keys are
// the caller's, taken from "IDMancanzaEccedenza" and "IDRifornimento". A claim answer carries
// its kind in TipoMovimento; a restocking answer "R" for movement type 3, "A" for 4 in both
// TipoMovimento and TipoRichiesta.
void MancanzaEccedenzaRispostaAdd(Connection& cn, int IDMancanzaEccedenza, int IDDL, int IDUscita, qint64 Copie, int IDUtente);
void RifornimentoRispostaAdd(Connection& cn, int IDRifornimento, int IDDL, int IDUscita, int TipoMovimento, qint64 Copie,
                             int IDUtente);
