// The distributor's stock-survey sheets (RL) with their scheduled automatic answers, and the
// sheets it withdraws (RC).
#include "inforiv/import/CInfoRivReader.h"

#include <QDateTime>

#include "core/Logs.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"
#include "platform/Connection.h"

using InfoRivSupporto::Codice;

namespace {

const QString kRLLoad = QStringLiteral("RL_Load");

// A time of day as the survey columns hold it: on the empty day, 30 December 1899.
QDateTime oraDelGiorno(const QTime& ora)
{
    return QDateTime(QDate(1899, 12, 30), ora.isValid() ? ora : QTime(0, 0));
}

// The record's hours and minutes written as one number (1430 is 14:30).
QTime oraDaNumero(qint64 hhmm)
{
    const QTime ora(int(hhmm / 100), int(hhmm % 100));
    return hhmm >= 0 && ora.isValid() ? ora : QTime(0, 0);
}

QDateTime giorno(const QDate& d)
{
    return QDateTime(d.isValid() ? d : QDate(1900, 1, 1), QTime(0, 0));
}

}  // namespace

qint32 CInfoRivReader::RL_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord)
{
    GiroCaricatore giro(*this, TipoRecord, kRLLoad, IDDL);
    giro.ContatoreDa(0);
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        const QString foglio = Codice(r[u"IDFoglioRilevamento"].toString());
        if (r[u"TipoRecord"].toString() == QLatin1String("RC")) {
            // The sheet goes, whatever its state; its scheduled answer stays, and the agent
            // leaves alone an answer whose survey is no longer there.
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Rilevamenti WHERE IDDL = ? AND IDFoglioRilevamento = ?"), {IDDL, foglio});
            return;
        }
        // A sheet is stored once: a later record of it, in this file or another, is refused.
        if (!ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Rilevamenti WHERE IDDL = ? AND IDFoglioRilevamento = ? LIMIT 1"),
                           {IDDL, foglio})
                 .isNull()) {
            ErrorReport(QStringLiteral("RL_load"),
                        QStringLiteral("Rilevamento da inserire già esistente ") + r[u"IDFoglioRilevamento"].toString());
            return;
        }
        const qint32 idUscita = ImportTrovato(UscitaGetID(cn, IDDL, r[u"IDProdotto"].toString()), QStringLiteral("UscitaGetID"));
        if (idUscita == 0)
            return;
        const qint32 id = ImportContatore(cn, QStringLiteral("IDRilevamento"));
        const QDateTime oraRichiesta = oraDelGiorno(r[u"OraMin"].toTime());
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO Rilevamenti (IDRilevamento, IDFoglioRilevamento, IDDL, Tipo, DataRichiestaRilevamento, "
                                   "OraRichiestaRilevamento, IDUscita, ModalitaRilevamentoGiorno, GiorniDaUscita, NumeroProgressivo, "
                                   "FornitoTotale, Giacenza, DataRilevamento, OraRilevamento, FlagVenditaRilevataDaScanner) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, foglio, IDDL, r[u"TipoRecord"].toString(), r[u"DataRicRilevamento"].toDateTime(), oraRichiesta, idUscita,
                     r[u"ModDay"].toLongLong(), r[u"ModDayExit"].toLongLong(), r[u"Num"].toLongLong(), r[u"FornitoTot"].toLongLong(),
                     r[u"QtaGiac"].toLongLong(), giorno(r[u"DataRil"].toDate()), oraDelGiorno(oraDaNumero(r[u"OraMinRil"].toLongLong())),
                     r[u"FlagVendita"].toString() == QLatin1String("S")});
        const QString chiave = QString::number(id);
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO Eventi (IDEvento, Descrizione, Tipo, Azione, Ora, Ignorabile, Parametri) "
                                   "VALUES (?, ?, '', 'RILEVAMENTO', ?, false, ?)"),
                    {ImportContatore(cn, QStringLiteral("IDEvento")), QStringLiteral("Risposta Rilevamento ") + chiave,
                     oraRichiesta.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("r:") + chiave});
    });
}
