#pragma once

#include <QDate>
#include <QString>

class Connection;

// The distributor's account statements with their lines, and the answers it writes on the
// shop's restocking requests. Like the rest of the engine, on the caller's connection inside
// its transaction; a failure is thrown. Amounts are exact decimal text.

// What a statement and each of its lines carry alike: the accounting movement and its amounts.
struct MovimentoContabile {
    QString Causale;
    QDate DataMovimentoContabile;
    QString Importo = QStringLiteral("0");
    QString ImportoFIEG = QStringLiteral("0");
    QString ImportoAltri = QStringLiteral("0");
};

struct EstrattoConto {
    int IDDL = 0;
    qint64 Numero = 0;
    QDate Data;
    MovimentoContabile Movimento;  // its Causale is the statement's DescCausale
    QString Note;
};
// The statement's key, from the counter "IDEstrattoConto".
int EstrattoContoAdd(Connection& cn, const EstrattoConto& e);

struct EstrattoContoRiga {
    int IDEstrattoConto = 0;
    QString Tipo;  // the line's record type
    qint64 NumeroEstrattoRif = 0;
    QDate DataEstrattoRif;
    MovimentoContabile Movimento;
};
// The line's key, from the counter "IDEstrattoContoRiga".
int EstrattoContoRigaAdd(Connection& cn, const EstrattoContoRiga& r);

// The distributor's answer to a restocking request, written on the request's row (a later
// answer overwrites an earlier one); the row is added, with a key from "IDRifornimento", when
// the request is not there. The request's key.
struct RispostaRifornimento {
    int IDRifornimento = 0;  // the request answered
    int IDDL = 0;
    int IDUscita = 0;
    QString TipoMovimento;
    QDate DataRipetizioneRichiesta;
    int CausaleMancataEvasione = 0;
    QString Note;
};
int RifornimentoRispostaScrivi(Connection& cn, const RispostaRifornimento& r);
