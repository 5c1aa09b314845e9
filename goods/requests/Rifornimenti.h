#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "goods/requests/RicercaRichieste.h"

class Connection;
class Query;
class ReportEngine;

// Restocking requests: the shop asks its distributor for more copies of one issue; the answers
// come back on the same rows, or as rows of their own. The rules of their list and editor, no
// widget.

// The answer filter of the list.
enum class StatoEvasione { Tutte, Evase, NonEvase };

// The list's conditions: the request day, the distributor and the title as the shared filters;
// "Spedite" the stamped rows, "Non Spedite" those neither stamped nor answered (an answer row of
// the import is neither sent nor pending).
CondizioniRichieste RifornimentiCondizioniDi(const RicercaRichieste& r, StatoEvasione evasione);
QString RifornimentiSql(const CondizioniRichieste& c);

// One row of the list, its fifteen cells in the columns' order. modificabile: a request of the
// shop not sent yet, the only kind that can be changed or deleted.
struct RifornimentoVoce {
    int IDRifornimento = 0;
    QStringList celle;
    bool modificabile = false;
};
RifornimentoVoce RifornimentoVoceDi(const Query& q);
// The distributor's answer as the list shows it: "N.P." without one, else its code's text, two
// blanks and the day.
QString RifornimentoRisposta(const QVariant& dataRisposta, int causale);

// The print of the rows under the conditions ("Rifornimenti", "RICRIF_PRN"). False once reported.
bool RifornimentiPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine);

// ---- The editor ----

// A stored request as the editor shows it: the figures stored with it, not the issue's current
// ones. modificabile as in the list.
struct RifornimentoSalvato {
    int IDDL = 0;
    int IDUscita = 0;
    QString Testata;
    QString NumeroCopertina;
    QString Nota;
    QString CopieRichieste;
    QString GiacenzaAttuale;
    QString FornitoTotale;
    QString BarcodeAddon;
    bool modificabile = false;
};
// Throws on failure; nothing when there is no such row.
std::optional<RifornimentoSalvato> RifornimentoLeggi(Connection& cn, int IDRifornimento);

// The copies typed: the whole number in the box, without its sign; 0 when the box holds no
// number at all (empty, "0", letters). nullopt for a number followed by anything else ("3a"),
// which no row can keep.
std::optional<int> RifornimentoCopie(const QString& testo);

// True when a request of today not sent yet asks the same copies of the same issue. A failure is
// reported under "ControlloDatiEsistenti" and answers false.
bool RifornimentoDatiEsistenti(int IDUscita, int copie);

// What a save writes.
struct RifornimentoScrittura {
    int IDRifornimento = 0;  // 0: a new request
    int IDDL = 0;
    int IDUscita = 0;
    int copie = 0;
    QString Nota;
    QString GiacenzaAttuale;  // as shown; 0 when empty
    QString FornitoTotale;
};
// Writes the request in a transaction of its own, dated today, kind "R", not sent; a key without
// a row adds a new one. A request without an issue or a distributor, and one sent or answered
// meanwhile, is refused. Then "RICRIF_INS" or "RICRIF_UPD". The request's key; 0 once reported
// under "RifornimentoSave", and then nothing is written.
int RifornimentoSave(const RifornimentoScrittura& r);
