#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <memory>

#include "platform/Currency.h"

class Connection;

// The bar's rules, without any window: the buttons of a block, the open order of one place
// (the counter 0, the tables 1 to 6, the suspended bill 100), the issue a title sells and the
// lines it adds with its banded issues. Every procedure runs on the caller's connection and
// throws a Failure; the bar window reports it under its procedure's name.

constexpr int kTavoloBanco = 0;
constexpr int kTavoloSospeso = 100;
constexpr int kBlocchiBar = 12;

// Windows colour numbers (red in the lowest byte); empty stored colours mean these.
constexpr int kSfondoPulsante = 12648447;
constexpr int kColorePulsante = 0;

struct PulsanteBar {
    int IDPosizione = 0;
    int IDProdotto = 0;  // 0 when the row names no product
    QString Descrizione;
    int ColoreRiga = kColorePulsante;
    int Sfondoriga = kSfondoPulsante;
};
struct BloccoBar {
    QString Descreizione;  // the list's name; empty with no buttons
    QList<PulsanteBar> pulsanti;
};
// The buttons of block IdBlocco (0 to 11) by IDPosizione; none when the block has no row or its
// list is gone.
BloccoBar BloccoLeggi(Connection& cn, int IdBlocco);

// A stored line of an order, with its issue's title.
struct RigaOrdine {
    qint64 IDRiga = 0;  // the line's own key
    int NumeroRiga = 0;
    int IDUscita = 0;
    QString Testata;
    Currency Qta;
    Currency PrezzoUnitario;
    Currency PrezzoRiga;
};
struct OrdineBar {
    QList<RigaOrdine> righe;
    Currency Pezzi;   // the sum of the quantities
    Currency Totale;  // the sum of unit price times quantity
};
// The lines of one place by NumeroRiga. A line whose issue is gone is a Failure; the lines read
// before it stay in *ordine, so that the window keeps showing them.
void OrdineLeggi(Connection& cn, int IDTavolo, OrdineBar* ordine);
// The number of stored lines of one place; -1 when it cannot be read.
double GetNumRecord(Connection& cn, int IDTavolo);

// The issue a block button sells: not dated after oggi, the latest DataUscita, then the highest
// IDUscita. 0 when there is none.
int UscitaPulsanteScegli(Connection& cn, int IDProd, const QDate& oggi);
// The issue the other-products picker sells: the highest IDUscita not dated after oggi.
int UscitaAltriScegli(Connection& cn, int IDProd, const QDate& oggi);

// A line to add: the grid's texts and the stored values.
struct NuovaRiga {
    int IDUscita = 0;
    QString Descrizione;
    QString QtaTesto;
    Currency Qta;
    Currency PrezzoUnitario;
    Currency PrezzoRiga;
};
// The line of an issue, with the quantity and price as typed ("1", "1,50"), followed by a line
// for each issue banded with it at its cover price. A quantity or price that is no number is a
// Failure with an Italian message. guida, when given, is the band code as just read: an
// issue without one reads nothing more.
QList<NuovaRiga> RigheConAbbinate(Connection& cn, int IDUscita, const QString& descrizione, const QString& qtaTesto,
                                  const QString& prezzoTesto, const QString* guida = nullptr);
// A line as stored: its key and its number in the place's order.
struct RigaSalvata {
    qint64 IDRiga = 0;
    int NumeroRiga = 0;
};
// A stored line of a place as an addition found it: its key, quantity and amount.
struct RigaPresente {
    qint64 IDRiga = 0;
    Currency Qta;
    Currency PrezzoRiga;
};
// Stores the lines after the place's last one, numbered on from its highest NumeroRiga under the
// place's lock, all or none, in one round trip; their keys and numbers in order. What another
// workstation stored meanwhile is never numbered again.
QList<RigaSalvata> RigheOrdineSalva(Connection& cn, int IDTavolo, const QList<NuovaRiga>& righe, const QTime& ora);
// The same, sent without waiting: the server stores the lines while the caller shows them;
// raccogli gives their keys and numbers, or throws the failure, with nothing stored. Nothing else
// may run on the connection in between.
class RigheOrdineInvio {
public:
    RigheOrdineInvio(Connection& cn, int IDTavolo, const QList<NuovaRiga>& righe, const QTime& ora);
    ~RigheOrdineInvio();
    QList<RigaSalvata> raccogli();
    // After raccogli: every line of the place once the new ones were stored, by NumeroRiga, read
    // in the same round trip, so that the caller sees whether the lines it shows are still the
    // ones stored.
    const QList<RigaPresente>& presenti() const;

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};
// The place's turn, held until the caller's transaction ends: every writer of a place's lines
// takes it first.
void TavoloBlocca(Connection& cn, int IDTavolo);
