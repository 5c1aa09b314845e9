#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "goods/requests/RicercaRichieste.h"

class Connection;
class Query;
class ReportEngine;

// Stock surveys: a distributor asks how many copies of an issue the shop holds; the shop answers
// by hand or the scheduled answer does, and chooses which answers go with the next run. The
// rules of their list and entry window, no widget.

// The list's conditions: the send state ("Inviati" stamped, "Da Inviare" not), the distributor,
// the answer day and, when not 0, one survey row.
CondizioniRichieste RilevamentiCondizioniDi(const RicercaRichieste& r, int IDRilevamento);
QString RilevamentiSql(const CondizioniRichieste& c);

// One row of the list, its nine cells in the columns' order; spunta when its answer goes with
// the next run (Spedito 0).
struct RilevamentoVoce {
    int IDRilevamento = 0;
    QStringList celle;
    bool spunta = false;
};
RilevamentoVoce RilevamentoVoceDi(const Query& q);

// The survey rows by title, for the "Riferito:" choice: key and title. Throws on failure.
QList<QPair<int, QString>> RilevamentiRiferimenti(Connection& cn);

// Writes the send selection of the rows given (key, ticked), in one transaction; "RILEV_UPD"
// after it. False once reported under "RilevamentiUpdate"; nothing is then changed.
bool RilevamentiUpdate(const QList<QPair<int, bool>>& spunte);

// The print of the rows under the conditions ("Rilevamenti"). False once reported.
bool RilevamentiPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine);

// ---- The entry window ----

struct RilevamentoRisposta {
    QString Giacenza;  // empty when missing
    bool scanner = false;
};
// The row's answer; nothing once reported under "RilevamentoLoad" (a missing row included).
std::optional<RilevamentoRisposta> RilevamentoLeggi(int IDRilevamento);
// Stores the counted stock and the scanner flag, stamped with today's date and the time now, in
// one transaction; the send selection and stamp stay. False once reported under
// "RilevamentoSave" (a missing row included); nothing is then changed.
bool RilevamentoSave(int IDRilevamento, int giacenza, bool scanner);
