#include "core/OperazioniLog.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

#include <QMutex>
#include <QSet>

namespace {
int loggedUser()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}
}  // namespace

namespace {
// The types this run has registered, per database: after its first entry a type costs nothing more.
// A type someone removes later only loses its description: entries do not depend on it.
QMutex tipiMutex;
QSet<QString> tipiNoti;

QString tipoChiave(const ConnectionParams& cs, const QString& tipo)
{
    return cs.server + QLatin1Char('/') + cs.database + QLatin1Char('/') + tipo.toLower();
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
    static const QString sqlVoce = QStringLiteral(
        "INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
        "VALUES (contatore_update('IDOperazioneLog'), ?, ?, ?, ?) RETURNING IDOperazioneLog");
    return Procedura("LogApp", 0, [&] {
        const ConnectionParams cs = DataConnectionString();
        const QString chiave = tipoChiave(cs, tipo);
        bool noto;
        {
            QMutexLocker lock(&tipiMutex);
            noto = tipo.isEmpty() || tipiNoti.contains(chiave);  // an entry without a type registers none
        }
        Connection cn;
        cn.openOrThrow(cs);
        const QVariant id = noto ? ScalarOrThrow(cn, sqlVoce, {loggedUser(), tipo, messaggio, Clock::now()})
                                 : ScalarOrThrow(cn, sqlRegistra,
                                                 {tipo, messaggio, tipo, loggedUser(), tipo, messaggio, Clock::now()});
        if (!noto) {
            QMutexLocker lock(&tipiMutex);
            tipiNoti.insert(chiave);
        }
        return id.toInt();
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
