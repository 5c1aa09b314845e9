#include "core/OperazioniLog.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace {
int loggedUser()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}
}  // namespace

namespace {
// What this run knows per database: the types it has registered (after its first entry a type
// costs nothing more; a type someone removes later only loses its description: entries do not
// depend on it), and the entry's statement with its key drawn straight from the counter.
QMutex notiMutex;
QSet<QString> tipiNoti;
QHash<QString, QString> vociSql;

QString databaseChiave(const ConnectionParams& cs)
{
    return cs.server + QLatin1Char('/') + cs.database;
}
}  // namespace

int OperazioneLogAdd(const QString& tipo, const QString& messaggio)
{
    // A type not yet known is registered by the same statement (two workstations may register it
    // at once: the first one wins); the key comes from the entries' counter.
    static const QString sqlRegistra = QStringLiteral(
        "WITH tipo AS (INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) "
        "SELECT ?::citext, ?::text WHERE NOT EXISTS (SELECT 1 FROM TipiOperazioniLog WHERE IDTipoOperazione = ?::citext) "
        "ON CONFLICT DO NOTHING) "
        "INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
        "VALUES (contatore_update('IDOperazioneLog'), ?, ?, ?, ?) RETURNING IDOperazioneLog");
    return Procedura("LogApp", 0, [&] {
        const ConnectionParams cs = DataConnectionString();
        const QString database = databaseChiave(cs);
        const QString chiave = database + QLatin1Char('/') + tipo.toLower();
        bool noto;
        QString sqlVoce;
        {
            QMutexLocker lock(&notiMutex);
            noto = tipo.isEmpty() || tipiNoti.contains(chiave);  // an entry without a type registers none
            sqlVoce = vociSql.value(database);
        }
        Connection cn;
        cn.openOrThrow(cs);
        if (!noto) {
            const QVariant id =
                ScalarOrThrow(cn, sqlRegistra, {tipo, messaggio, tipo, loggedUser(), tipo, messaggio, Clock::now()});
            QMutexLocker lock(&notiMutex);
            tipiNoti.insert(chiave);
            return id.toInt();
        }
        if (sqlVoce.isEmpty()) {
            sqlVoce = QStringLiteral("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                                     "VALUES (%1, ?, ?, ?, ?) RETURNING IDOperazioneLog")
                          .arg(ContatoreSequenzaSqlOrThrow(cn, QStringLiteral("IDOperazioneLog")));
            QMutexLocker lock(&notiMutex);
            vociSql.insert(database, sqlVoce);
        }
        try {
            // Sent through libpq's own prepared statement, kept on the pooled connection: only
            // the values travel, and the server does not parse a statement text for every entry.
            Comando voce(cn, sqlVoce, Comando::PerConnessione);
            voce.esegui({loggedUser(), tipo, messaggio, Clock::now()});
            return voce.next() ? voce.value(0).toInt() : 0;
        } catch (const Failure&) {
            // The counter may have changed under the run (a database restored): asked again next time.
            QMutexLocker lock(&notiMutex);
            vociSql.remove(database);
            throw;
        }
    });
}

void InfoRivLogInfo(const QString& testo)
{
    OperazioneLogAdd(QStringLiteral("INFORIV_INFO"), testo);
}

bool LogInfoRivError(int idDL, const QString& messaggio, const QString& tipoRecord, const QString& datiRecord,
                     const QString& numFieldErr)
{
    const int idLog = OperazioneLogAdd(QStringLiteral("INFORIV_ERR"), messaggio);
    return Procedura("LogInfoRivError", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const int id = ContatoreNextOrThrow(cn, QStringLiteral("IDErrore"));
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO Errori (IDErrore, IDDL, IDOperazioneLog, TipoRecordErrato, DatiRecord, NumFieldErr) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, idDL, idLog, tipoRecord, datiRecord, numFieldErr});
        cn.commitOrThrow();
        return true;
    });
}
