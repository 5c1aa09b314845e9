#include "core/OperazioniLog.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

namespace {
int loggedUser()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}
}  // namespace

int OperazioneLogAdd(const QString& tipo, const QString& messaggio)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant known = ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM TipiOperazioniLog WHERE IDTipoOperazione = ?"), {tipo});
        if (known.isNull()) {
            // Two workstations may register the same new type at once: the first one wins.
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) VALUES (?, ?) "
                                       "ON CONFLICT DO NOTHING"),
                        {tipo, messaggio});
        }
        cn.beginOrThrow();
        const int id = ContatoreNextOrThrow(cn, QStringLiteral("IDOperazioneLog"));
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, loggedUser(), tipo, messaggio, Clock::now()});
        cn.commitOrThrow();
        return id;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("LogApp"), QString(), Failure::from(e));
        return 0;
    }
}

void InfoRivLogInfo(const QString& testo)
{
    OperazioneLogAdd(QStringLiteral("INFORIV_INFO"), testo);
}

bool LogInfoRivError(int idDL, const QString& messaggio, const QString& tipoRecord, const QString& datiRecord,
                     const QString& numFieldErr)
{
    const int idLog = OperazioneLogAdd(QStringLiteral("INFORIV_ERR"), messaggio);
    try {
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
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("LogInfoRivError"), QString(), Failure::from(e));
        return false;
    }
}
