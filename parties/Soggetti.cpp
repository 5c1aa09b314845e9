#include "parties/Soggetti.h"

#include "core/ClienteBanco.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Documents and reservations belong to later steps of the schema: a table that is not there
// yet holds no row that could name the party.
bool tabellaEsiste(Connection& cn, const QString& nome)
{
    return ScalarOrThrow(cn, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {nome}).toBool();
}

bool esisteRiga(Connection& cn, const QString& sql, int id)
{
    return !ScalarOrThrow(cn, sql, {id}).isNull();
}

}  // namespace

QString RicercaNomePattern(const QString& testo)
{
    QString pattern = LikeEscape(testo);
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    return pattern + QLatin1Char('%');
}

bool SoggettoIsDeletable(int IDSoggetto)
{
    return Procedura("SoggettoIsDeletable", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The counter's customer holds every counter sale, also the ones still to come.
        if (IDSoggetto == ClienteBancoID(cn))
            return false;
        if (tabellaEsiste(cn, QStringLiteral("documenti"))
            && esisteRiga(cn, QStringLiteral("SELECT 1 FROM Documenti WHERE IDFornitore = ? LIMIT 1"), IDSoggetto))
            return false;
        if (tabellaEsiste(cn, QStringLiteral("documentirighe"))
            && esisteRiga(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDCliente = ? LIMIT 1"), IDSoggetto))
            return false;
        // A card's credit belongs to the customer: it is not thrown away with the party.
        if (esisteRiga(cn, QStringLiteral("SELECT 1 FROM Badge WHERE idcliente = ? AND saldo <> 0 LIMIT 1"), IDSoggetto))
            return false;
        return true;
    });
}

bool SoggettoDelete(int IDSoggetto)
{
    if (!Procedura("SoggettoDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        if (IDSoggetto == ClienteBancoID(cn))
            throw Fallimento(QStringLiteral("Il cliente della vendita al banco non si elimina"), QStringLiteral("SoggettoDelete"));
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Soggetti WHERE IDSoggetto = ?"), {IDSoggetto});
        if (tabellaEsiste(cn, QStringLiteral("prenotazioni")))
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Prenotazioni WHERE IDCliente = ?"), {IDSoggetto});
        if (tabellaEsiste(cn, QStringLiteral("prenotazioniuscite")))
            ExecOrThrow(cn, QStringLiteral("DELETE FROM PrenotazioniUscite WHERE IDCliente = ?"), {IDSoggetto});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    OperazioneLogAdd(QStringLiteral("SOGG_DEL"), QStringLiteral("Eliminazione IDSoggetto ") + QString::number(IDSoggetto));
    return true;
}
