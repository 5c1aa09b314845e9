/*
 * Stores a distributor's account statements, as a header with rows, and its replies to restocking
 * requests. EstrattoContoAdd returns the key that the rows carry in IDEstrattoConto, so the header
 * is added first. Header and rows share movimento for their accounting fields, and absent dates
 * are stored as 1900-01-01 throughout.
 */
#include "documents/engine/DocumentiEstratti.h"

#include <QDateTime>

#include "core/Contatori.h"
#include "platform/Connection.h"

namespace {

// Blank amounts become "0" because PostgreSQL refuses to cast empty text to numeric.
QString decimale(const QString& testo)
{
    return testo.trimmed().isEmpty() ? QStringLiteral("0") : testo;
}

// A day at midnight; the empty date for a date that is not there.
QDateTime giorno(const QDate& d)
{
    return QDateTime(d.isValid() ? d : QDate(1900, 1, 1), QTime(0, 0));
}

// Causale, DataMovimentoContabile, Importo, ImportoFIEG, ImportoAltri.
QVariantList movimento(const MovimentoContabile& m)
{
    // The order is a contract with both INSERT statements, which list these five columns side by
    // side in this sequence. Changing it here means changing both.
    return {m.Causale, giorno(m.DataMovimentoContabile), decimale(m.Importo), decimale(m.ImportoFIEG), decimale(m.ImportoAltri)};
}

}  // namespace

int EstrattoContoAdd(Connection& cn, const EstrattoConto& e)
{
    const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDEstrattoConto"));
    // Four leading values, five from movimento and the note fill the ten placeholders in order.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data, DescCausale, DataMovimentoContabile, "
                               "Importo, ImportoFIEG, ImportoAltri, Note) "
                               "VALUES (?, ?, ?, ?, ?, ?, CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), ?)"),
                QVariantList{chiave, e.IDDL, e.Numero, giorno(e.Data)} + movimento(e.Movimento) + QVariantList{e.Note});
    return chiave;
}

int EstrattoContoRigaAdd(Connection& cn, const EstrattoContoRiga& r)
{
    // The counter is named IDEstrattoContoRiga, while the column it fills is IDEstrattoContoRighe.
    const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDEstrattoContoRiga"));
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO EstrattiContoRighe (IDEstrattoContoRighe, IDEstrattoConto, Tipo, NumeroEstrattoRif, "
                               "DataEstrattoRif, Causale, DataMovimentoContabile, Importo, ImportoFIEG, ImportoAltri) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric))"),
                QVariantList{chiave, r.IDEstrattoConto, r.Tipo, r.NumeroEstrattoRif, giorno(r.DataEstrattoRif)} +
                    movimento(r.Movimento));
    return chiave;
}

int RifornimentoRispostaScrivi(Connection& cn, const RispostaRifornimento& r)
{
    // The same seven values open the UPDATE and follow the key in the INSERT, so both column lists
    // must keep this order.
    const QVariantList valori{r.IDDL, r.IDRifornimento, r.TipoMovimento, r.IDUscita, giorno(r.DataRipetizioneRichiesta),
                              r.CausaleMancataEvasione, r.Note};
    // The update is tried first and needs both distributor and key to match, so a request of
    // another distributor under the same number is left alone. DataRisposta is not among the
    // columns set.
    Query q(cn,
            QStringLiteral("UPDATE Rifornimenti SET IDDL = ?, IDRichiesta = ?, TipoMovimento = ?, IDUscita = ?, "
                           "DataRipetizioneRichiesta = ?, CausaleMancataEvasione = ?, Note = ? "
                           "WHERE IDDL = ? AND IDRifornimento = ?"),
            valori + QVariantList{r.IDDL, r.IDRifornimento});
    q.execOrThrow();
    if (q.rowsAffected() > 0)
        return r.IDRifornimento;
    // No request matched, so the reply gets a row of its own. If 40 was passed and the counter
    // gives 91, the row has key 91, keeps 40 in IDRichiesta, and 91 is returned.
    const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDRifornimento"));
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDRichiesta, TipoMovimento, IDUscita, "
                               "DataRipetizioneRichiesta, CausaleMancataEvasione, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{chiave} + valori);
    return chiave;
}
