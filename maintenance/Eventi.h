#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Connection;

// The rules of the scheduled events (table Eventi): the action words, the time of day they
// fall due on, their parameter text, and the answer to a stock survey. No widgets: the agent,
// the list and the editor map their controls onto these.

// What the editor writes as the parameters of an action.
enum class ParametriAzione { Nessuno, NomeFile, Rilevamento, Giorni, GiorniTipo };

struct AzioneEvento {
    const char* parola;           // as the editor lists and stores it
    bool admin;                   // offered, listed and run on an administrator's say only
    int area;                     // the clean-up area of the action; -1 for the others
    int minimoGiorni;             // the least "d" the editor accepts; 0 for no check
    ParametriAzione parametri;
};

// Every action in the editor's order.
const QList<AzioneEvento>& AzioniEvento();
// The action whose word equals the text upper-cased, exactly (no trimming); nullptr for none.
const AzioneEvento* AzioneEventoTrova(const QString& azione);
// True for the administrator-only actions (the survey answer and the clean-ups).
bool EventoAzioneCheck(const QString& Azione);

// ---- Time of day ("9.05.00", "14.30.00"; midnight "0.00.00") ----

// The time of day of an Ora text, surrounding blanks ignored; nothing when it is not one.
std::optional<QTime> OraLeggi(const QString& ora);
QString OraScrivi(const QTime& ora);
// Minute boundaries from ora to adesso, both times of day with their seconds dropped:
// "14.30.45" gives 0 at 14:30:00, 1 at 14:31:59, 2 at 14:32:00, negative before 14:30.
int MinutiDa(const QTime& ora, const QTime& adesso);
// The Ora text moved by minuti, counted from ora; past midnight it goes on from 0.00.00, so it
// stays a time the agent can fall due on. Nothing when ora is not a time of day.
std::optional<QString> OraRimanda(const QString& ora, int minuti);

// ---- Parameter text, as the editor reads and writes it ----

// The two values of the editor's pairs: each word without its key and ":", by position.
QStringList ParametriValori(const QString& parametri);
// The parameter text of the action from the two pair values, as typed.
QString ParametriComponi(const QString& azione, const QString& valore0, const QString& valore1);
// How many pairs the action shows (0, 1 or 2) and their captions.
int ParametriCoppie(const QString& azione);
QString ParametroEtichetta(const QString& azione, int indice);
// The check of a pair's value for the action: the message to show, empty when it is accepted.
// A value holds no blank (it would split the words); a clean-up's days are at least its
// minimum; the documents clean-up's group is "BC" or "RR" in any case.
QString ParametroControlla(const QString& azione, int indice, const QString& valore);

// ---- Rows of Eventi ----

struct EventoRiga {
    int IDEvento = 0;
    QString Descrizione;
    QString Azione;
    QString Ora;
    QDateTime DataScadenza;  // invalid when empty
    bool Ignorabile = false;
    QString Parametri;
};

// Every row, by key.
QList<EventoRiga> EventiElenco(Connection& cn);
// The row of the key; nothing when there is none.
std::optional<EventoRiga> EventoLeggi(Connection& cn, int IDEvento);
// Writes the row in one transaction: a key without a row (0 for a new event) gets a new key from
// the counter "IDEvento". DataScadenza is emptied, so the event is due again. Its key.
int EventoScrivi(Connection& cn, const EventoRiga& riga);
// Deletes the row in one transaction; a key without a row deletes nothing.
void EventoElimina(Connection& cn, int IDEvento);

// ---- The survey answer ----

// Answers the survey named by the "r" word of Parametri, when its requested day has come: the
// issue's stock and supplied copies, today's date and the time, and deletes the event IDEvento.
// A survey asked for a later day is left, with its event; a survey no longer there deletes its
// event. All in one transaction; false (reported) on a failure, a missing or malformed "r"
// word included, and then nothing changed.
bool RilevamentoEventoExecute(int IDEvento, const QString& Parametri);
