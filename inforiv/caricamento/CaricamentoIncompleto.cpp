/*
 * Writes, clears and reports the mark of a running catalogue load, one row per distributor. The
 * two writers run in the caller's transaction, so the mark is committed or rolled back together
 * with the catalogue rows changed there. The reader opens its own connection and so sees only
 * marks already committed.
 */
#include "inforiv/caricamento/CaricamentoIncompleto.h"

#include <QFileInfo>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

void CaricamentoIncompletoSegna(Connection& cn, qint32 IDDL, const QString& NomeFile)
{
    // A second load of the same distributor takes over the row left by the first, with the new
    // file and start time; a plain insert would fail on the duplicate IDDL.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO CaricamentiCatalogo (IDDL, NomeFile, Inizio) VALUES (?, ?, ?) "
                               "ON CONFLICT (IDDL) DO UPDATE SET NomeFile = EXCLUDED.NomeFile, Inizio = EXCLUDED.Inizio"),
                {IDDL, NomeFile, Clock::now()});
}

void CaricamentoIncompletoTogli(Connection& cn, qint32 IDDL)
{
    ExecOrThrow(cn, QStringLiteral("DELETE FROM CaricamentiCatalogo WHERE IDDL = ?"), {IDDL});
}

QStringList CaricamentiIncompletiMessaggi()
{
    return Procedura("CaricamentiIncompletiMessaggi", QStringList(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The left join keeps a mark whose distributor has no row in Soggetti: the name is then
        // empty and the message shows the number instead, for example 5010.
        Query q(cn, QStringLiteral("SELECT c.IDDL, s.RagioneSociale, c.NomeFile, c.Inizio FROM CaricamentiCatalogo c "
                                   "LEFT JOIN Soggetti s ON s.IDSoggetto = c.IDDL ORDER BY c.Inizio, c.IDDL"));
        q.execOrThrow();
        QStringList out;
        while (q.next()) {
            const QString nome = ColonnaTesto(q.value(1)).trimmed();
            out << QStringLiteral("ATTENZIONE: il caricamento del catalogo del distributore ") +
                       (nome.isEmpty() ? QString::number(ColonnaIntero(q.value(0))) : nome) + QStringLiteral(" dal file ") +
                       QFileInfo(ColonnaTesto(q.value(2))).fileName() + QStringLiteral(" iniziato il ") +
                       ColonnaData(q.value(3)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                       QStringLiteral(" non è terminato: il catalogo del distributore è incompleto. Caricare di nuovo il file.");
        }
        return out;
    });
}
