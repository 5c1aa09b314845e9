#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include "platform/Currency.h"

class Connection;
struct BadgeLetto;

// The bill of one bar place and what is done with it, without any window: the rewrite of its
// stored lines on a confirm, the deletion of one line, the closing into a sales document, the
// prepaid card's charge, and the price box's key filter. Each writer runs in one transaction of
// its own on the caller's connection, under a lock on the place, so that two workstations acting
// on one place take turns and a failure leaves the stored order as it was; failures are thrown.

// A bill line as the grid shows it: the issue, the quantity text and the amount text; the line's
// stored key, and the quantity and amount stored when the screen last read or wrote it.
struct RigaConto {
    int IDUscita = 0;
    QString Qta;
    QString Importo;
    qint64 IDRiga = 0;
    Currency QtaSalvata;
    Currency ImportoSalvato;
};

// What the bar says when a workstation acts on lines that another one changed meanwhile.
QString ContoCambiatoMessaggio();
// What it says when a line a prepaid card has paid would be deleted, or lowered in quantity or
// amount: the card paid for it, and the sale must record what the card paid.
QString ContoAddebitatoEliminaMessaggio();
QString ContoAddebitatoDiminuisciMessaggio();

// "########0.00": two decimals, a decimal comma, no grouping.
QString ContoImportoTesto(const Currency& c);
// A line's quantity: a number whose whole value (halves to even) is not 0; otherwise the Failure
// "Inserire il numero di copie", since the unit price is the amount divided by it.
Currency QuantitaContoLeggi(const QString& testo);
// A line's amount in the workstation's format; a Failure with an Italian message otherwise.
Currency ImportoContoLeggi(const QString& testo);
// The price box as the confirm takes it: "0" before a leading separator, every "." a ",",
// rewritten as "########0.00". A Failure when it is no number.
QString PrezzoContoNormalizza(const QString& testo);
// The bill's pieces: the leading number of every quantity, a full stop its only separator
// ("2,5" counts 2).
Currency PezziConto(const QList<RigaConto>& righe);
// A line's amount when its quantity changes and no price is typed: the new quantity at the line's
// unit price (amount x new / old), to the cent; the amount as it was when the old quantity is no
// number or counts nothing.
QString ImportoAllaQuantita(const QString& importo, const QString& qtaPrima, const Currency& qtaNuova);

// What a write of the place's lines did: done; nothing, since the stored lines are not the ones
// shown; nothing, since it would delete or lower a line a prepaid card has paid.
enum class EsitoConto { Fatto, Cambiato, Addebitato };

// Confirms the bill: under the place's lock, when the stored lines are the ones shown (the same
// keys in the same order, with the quantities and amounts the screen holds), each takes its
// quantity and amount from the grid, the number of its grid row and the time ora, and the
// screen's copy of what is stored follows. Nothing is written when they are not, nor when a line
// a card has paid would get a lower quantity or amount. Nothing is stored when a line's quantity
// or amount is refused.
EsitoConto OrdineConferma(Connection& cn, int IDTavolo, QList<RigaConto>& righe, const QTime& ora);
// Deletes the line of key IDRiga and renumbers the others 0 to n-1 in their order, every other
// value kept; nothing is written when the stored lines are not the ones shown, nor when a card
// has paid that line.
EsitoConto OrdineRigaElimina(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate, qint64 IDRiga);

// The bill recorded as a sale: one sales document of type 7 "CASSA" of the counter's customer,
// numbered by "NumeroVendita", with the rows of every bill line (its whole quantity, halves to
// even, at the amount divided by it), the stock lowered by the engine, the totals those of the
// amounts charged (a typed price included), and the place's stored lines deleted; all or nothing.
// Every row's unit price is a whole number of cents, so that every register, whether it is sent
// unit prices or row amounts, charges the bill's total: a line whose amount is not a whole number
// of cents a copy is recorded as two rows of the issue, one cent apart (RigheCentesimi).
// 0, with nothing recorded, when the place's stored lines are not the ones shown: it was closed
// already, or changed, on another workstation.
int ContoChiudi(Connection& cn, int IDTavolo, const QList<RigaConto>& righe, int IDOperatore, const QDateTime& adesso);

// A line of qta copies (a whole number, not 0) charged importo, as rows whose unit price is a
// whole number of cents and whose quantities and amounts add up to the line's: one row when the
// amount divides, otherwise the copies at the lower cent and those at the cent above it.
struct RigaCentesimi {
    int Qta = 0;
    Currency Prezzo;
};
QList<RigaCentesimi> RigheCentesimi(int qta, const Currency& importo);

// Whether a card has paid the place's open bill already.
bool ContoAddebitato(Connection& cn, int IDTavolo);
// The bill's total charged to the card: its movement and the holder's document without rows, in
// one transaction under the place's lock, and the bill's lines marked as paid by that document;
// the bill's rows are recorded when it is closed. Nothing is written when the stored lines are not
// the ones shown, nor, unless ancheSeAddebitato, when a card has paid the bill already.
enum class EsitoTessera { Addebitato, GiaAddebitato, Cambiato };
EsitoTessera ContoTesseraAddebita(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate, const BadgeLetto& card,
                                  const Currency& totale, int IDOperatore, const QDate& oggi, bool ancheSeAddebitato);

// The price box's key filter: true when the key typed at cursore (from 0) into testo passes.
// At most six characters when a digit is typed, one separator (only "." from the keyboard), two
// decimals, a leading minus; Backspace always passes.
bool PrezzoTastoPassa(const QString& testo, int cursore, bool tuttoSelezionato, QChar tasto, bool backspace);
