#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Connection;

// Customers' reservations and their reserved issues: the save of the editor, the reserved issue
// made at once, the count of issues left, the back-issue request, the serving of a reserved issue
// and the quick sale. No widget: the windows map their controls to these structs and show the
// messages.
//
// The procedures that take a connection work inside the caller's transaction, never commit or
// roll back, and throw on a failure, so that one failing step undoes the whole save.

// What the editor holds when "&Salva" is pressed.
struct PrenotazioneDati {
    bool flgValorizzata = false;
    bool flgNuovoNumero = false;
    bool OnlyView = false;
    int IDPrenotazione = 0;  // in valued mode the reserved issue's key
    int IDCliente = 0;
    int IDProd = 0;
    int IDUscita = 0;
    QString CopiePrenotate = QStringLiteral("1");
    QString NumeroUscite = QStringLiteral("999");
    QString CopieEvase;
    QString Note;
    QList<int> giorni = {0};  // the ticked weekdays' numbers, in list order (0 "Tutti", 1 Sunday ... 7)
    bool Sospesa = false;
    bool SospesaTempo = false;
    QDate SospesaDa;
    QDate SospesaA;
};

// A stored reservation (vPrenotazioni) or reserved issue (vPrenotazioniUscite) as the editor
// shows it; the nullable columns stay as read.
struct PrenotazioneLetta {
    QVariant NumeroUscite;
    QVariant Note;
    QVariant DataOrdine;
    QVariant CopiePrenotate;
    QVariant SospesaDa;
    QVariant SospesaA;
    bool Sospesa = false;
    int IDProd = 0;
    int GiornoSettimana = 0;
    int IDCliente = 0;
    int IDUscita = 0;
};
std::optional<PrenotazioneLetta> PrenotazioneLeggi(Connection& cn, int chiave, bool valorizzata);

// The first check that refuses the values, or the question to ask about them.
struct PrenotazioneControllo {
    enum Campo { Nessuno, Periodo, Cliente, Uscita, NumeroUscite, Copie };
    QString messaggio;           // empty: nothing refused
    Campo campo = Nessuno;       // the box to give the focus to
    bool copieElevate = false;   // ask "Il numero di copie è molto elevato" before saving
    bool rifiutata() const { return !messaggio.isEmpty(); }
};

extern const QString kMessaggioPeriodo;
extern const QString kDomandaCopie;

PrenotazioneControllo PrenotazioneControlla(const PrenotazioneDati& d);
// Writes the values in one transaction of its own (the checks must have passed) and logs each
// written row once committed; IDProdDaVendita other than 0 is the title of the sale row the
// editor was opened from. False on a failure, reported under "PrenotazioneSave": nothing stays.
bool PrenotazioneScrivi(const PrenotazioneDati& d, int IDProdDaVendita = 0);

// True when the title is a daily newspaper (type 2); false for any other type or none.
bool TestataIsQuotidiano(int IDProd);
// The reserved issue made at once for a new reservation of coming issues, when the title's newest
// issue is dated after today (for a daily, when a day up to it falls on the reservation's
// weekday). True when a row was added.
bool InputPrenotazioneUscita(Connection& cn, int IDProd, int IDPrenotazione, int IDCliente, int copie, bool sospesa);
// Adds the step to the issues left; at 0 the reservation is complete (CopieEvase 1).
void SetNumeroUscite(Connection& cn, int IDPrenotazione, int passo);
// Creates or rewrites the restocking request of a back-issue reservation; its send stamp stays.
void AggiornaRifornimenti(Connection& cn, int IDPrenotazione, int IDUscita, int copie, const QString& nota);

// Stamps an open reserved issue served today; false when there is none open with that key.
bool EvadiPrenotazione(Connection& cn, int IDPrenotazioneUscita);
// Lowers the stock by the quantity; false (reported) when the issue does not exist.
bool EvaluateGiacenza(Connection& cn, int IDUscita, int quantita);

// ---- The lists ----

// A list's search: its statement over a view with the conditions as bound values, kept for the
// print, which runs the same conditions over the print view.
struct RicercaPrenotazioni {
    QString condizioni;  // " AND ..." with "?" for each value
    QVariantList valori;
    QString sql(const QString& vista, const QString& ordine = QString()) const;
};
// The reservations of one customer (0: all) and one title (0: all).
RicercaPrenotazioni PrenotazioniRicerca(int IDCliente, int IDProd);
// The open reserved issues of one customer, issue and title (0: all).
RicercaPrenotazioni PrenotazioniUsciteRicerca(int IDCliente, int IDUscita, int IDProd);

// Deletes a reservation with its restocking requests not sent yet, in one transaction; the
// operations log records it ("PREN_DEL"). False on a failure (reported), and then nothing changed.
bool PrenotazioneDelete(int IDPrenotazione);
// Deletes the reserved issues with these keys that are still open, in one statement; how many.
// -1 on a failure (reported), and then nothing changed.
int PrenotazioniUsciteDelete(const QList<int>& chiavi);

// Marks the reserved issue as told by SMS that it can be collected (SMS 1).
void PrenotazioneUscitaAvvisata(Connection& cn, int IDPrenotazioneUscita);

// One ticked reserved issue of the quick sale.
struct RigaVenditaRapida {
    int IDPrenotazioneUscita = 0;
    int IDCliente = 0;
    int IDUscita = 0;
    int Copie = 0;
};
struct EsitoVenditaRapida {
    QStringList documenti;  // "IDCliente#IDDocumento" of each committed document, in order
    bool completata = false;
};
// One document per customer, customers in ascending order, each in a transaction of its own
// with its rows, stock and served stamps; a reserved issue already served is left out. The
// first failure rolls that customer's document back and stops the run.
EsitoVenditaRapida VenditaRapida(const QList<RigaVenditaRapida>& righe, int IDOperatore);
