#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class ReportEngine;

// The messages exchanged with the distributors: "MB" received, "MR" written by the shop and
// pending while its send stamp is empty. The rules of the list and of the editor, no widget.

// What the list searches for: kind 0 "Ricevuti", 1 "Inviati", 2 "Da Inviare"; the date range
// only when perData; IDDL 0 any distributor; riferimento 0 any, 1 none, 2 an issue, 3 a delivery
// note, 4 a statement, narrowed to IDRiferimento when it is not 0.
struct MessaggiRicerca {
    int tipo = 0;
    bool perData = false;
    QDateTime dal;  // from this moment
    QDate al;       // to the end of this day (23:59:59)
    int IDDL = 0;
    int riferimento = 0;
    int IDRiferimento = 0;
};

// The bound conditions of a search ("" or " WHERE ..."), kept by the list for its print.
struct MessaggiCondizioni {
    QString where;
    QVariantList valori;
};
MessaggiCondizioni MessaggiCondizioniDi(const MessaggiRicerca& r);

// One row of the list, as its columns show it.
struct MessaggioVoce {
    int IDMessaggio = 0;
    QString RagioneSociale;
    QString Oggetto;
    QString Riferito;  // the reference text
    QString Data;
    QString InfoRivDataInvio;
    QString TipoMessaggio;
};
// The rows of vMessaggi under the conditions, each handed on as it is read; throws on failure
// (the rows handed on stay with the caller).
void MessaggiElenco(Connection& cn, const MessaggiCondizioni& c, const std::function<void(const MessaggioVoce&)>& aggiungi);
// The reference text of a message by its Riferito (any case); each lookup reads on its own
// connection and gives the empty text when the row is missing or the read fails.
QString MessaggioRiferimentoTesto(const QString& riferito, int IDUscita, int IDBolla, int IDEstrattoConto);
// A message of the shop not sent yet: the list may delete it, the editor change it.
bool MessaggioEliminabile(const QString& TipoMessaggio, const QString& InfoRivDataInvio);

// One stored message, as the editor loads it.
struct Messaggio {
    int IDMessaggio = 0;
    QString TipoMessaggio;
    int IDDL = 0;
    QDateTime Data;
    QString Oggetto;
    QString Testo;
    QString Riferito;
    QString Priorita;
    int IDUscita = 0;
    int IDBolla = 0;
    int IDEstrattoConto = 0;
    bool inviato = false;
    bool pendente() const;
};
// The row of vMessaggi; nothing when there is none. Throws on failure.
std::optional<Messaggio> MessaggioLeggi(Connection& cn, int IDMessaggio);

// What the editor writes: kind of reference 0 "Nessuno", 1 "Prodotto", 2 "Bolla", 3 "Estratto
// Conto" with its key; the priority as shown ("Alta", "Media", "Bassa").
struct MessaggioScrittura {
    int IDMessaggio = 0;
    int IDDL = 0;
    QDateTime Data;
    QString Oggetto;
    QString Testo;
    int tipoRiferimento = 0;
    int chiaveRiferimento = 0;
    QString priorita;
};
// Writes the message in one transaction on its own connection: a new row (key from the counter
// "IDMessaggio", "MSG_INS") when the key is not stored, else the stored row ("MSG_UPD"), which
// must still be a pending message of the shop. The key written goes back into m. False once the
// failure is reported under "MessaggioSave"; nothing is then written.
bool MessaggioSave(MessaggioScrittura& m);

// The prints: the list under the last search's conditions ("Messaggi"), one message ("Messaggio").
// The engine keeps the preview. False once the failure is reported.
bool MessaggiPrint(const MessaggiCondizioni& c, std::unique_ptr<ReportEngine>& engine);
bool MessaggioPrint(int IDMessaggio, std::unique_ptr<ReportEngine>& engine);
