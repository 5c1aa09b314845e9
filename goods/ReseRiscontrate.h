#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/Currency.h"

class Connection;

// The check of a distributor's acknowledged return against the shop's own returns note of the
// same number, date, note type and distributor: one list row per issue with the copies the
// distributor acknowledged beside those the shop returned, and the six totals. It only reads.
// Failures are thrown (Failure).
namespace Rese {

// A row of the comparison: the fields of its source row (the distributor's when it has one for
// the issue, else the shop's), the distributor's copies (Qta) and the shop's (QtaED).
struct RigaRiscontro {
    QString Descrizione;
    int NumeroRiga = 0;
    double PrezzoCopertina = 0;
    double PrezzoNetto = 0;
    int Qta = 0;
    int QtaED = 0;
    double SviluppoNetto = 0;
    int IDUscita = 0;
    int CountInseriti = 0;  // never filled
    int IDCausaleMovimento = 0;
};

struct RiscontroResa {
    bool testata = false;     // the acknowledged document is there
    bool confronto = false;   // and the shop's note has rows to compare: the list and totals hold
    QString DescrizioneBolla; // "Bolla N.<n> del <date> Tipologia: Rese Riscontrate <description>"
    qint64 Numero = 0;
    QDateTime Data;
    QString TipoBollaInforiv;
    int IDDL = 0;
    QList<RigaRiscontro> Righe;  // pairs, then shop-only rows, then acknowledged-only rows
    qint64 CopiePV = 0;
    qint64 CopieDL = 0;
    double CalcolatoPV = 0;
    double CalcolatoDL = 0;
    QString DichiaratoPV = QStringLiteral("0");   // the shop's note total, plain number text
    QString RiscontratoDL = QStringLiteral("0");  // the acknowledged header's total
};
RiscontroResa ReseRiscontrateLoad(Connection& cn, int IDDocumento);

// The grid leaves out a row whose two counts are both 0 and, with soloDiscordanti, every row
// whose counts agree.
bool RigaRiscontroMostrata(const RigaRiscontro& r, bool soloDiscordanti);

}  // namespace Rese
