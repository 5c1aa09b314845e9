/*
 * Lists, checks, stores and deletes the payments made against a distributor's statement, and reads
 * the statement's number, date and balance. The functions share no state: each opens its own
 * connection inside Procedura, which turns a failure into the given fallback result. PagamentiSave
 * applies PagamentoControlla itself, so a caller may use that check beforehand to show the reason
 * without being obliged to. Writes run in a transaction, and the operation log is written after
 * it.
 */
#include "documents/statements/Pagamenti.h"

#include <QCoreApplication>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

QString testoData(const QDateTime& d)
{
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Blank text is refused before parsing. PagamentoControlla and PagamentiSave both go through here,
// so what the check accepts is what gets stored.
bool importoLeggi(const QString& testo, Currency* valore)
{
    const QString t = testo.trimmed();
    return !t.isEmpty() && Currency::parse(t, valore);
}

}  // namespace

bool PagamentiLeggi(int IDEstrattoConto, int IDDL, QList<PagamentoRiga>& righe)
{
    righe.clear();
    return Procedura("PagamentiLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDPagamento, DataPagamento, DescTipoPagamento, Importo, FlagAccontoSaldo, DescPagamento "
                                   "FROM vPagamenti WHERE IDDL = ? AND IDEstrattoConto = ? ORDER BY IDPagamento"),
                {IDDL, IDEstrattoConto});
        q.execOrThrow();
        while (q.next()) {
            PagamentoRiga r;
            r.IDPagamento = ColonnaIntero(q, QStringLiteral("IDPagamento"));
            r.data = testoData(ColonnaData(q, QStringLiteral("DataPagamento")));
            r.tipo = ColonnaTesto(q, QStringLiteral("DescTipoPagamento"));
            r.importo = FormatImporto(ColonnaImporto(q, QStringLiteral("Importo")));
            // Upper-casing lets "a" and "s" count as well; any other content leaves the text
            // empty.
            const QString flag = ColonnaTesto(q, QStringLiteral("FlagAccontoSaldo")).toUpper();
            r.accontoSaldo = flag == QLatin1String("A") ? QStringLiteral("Acconto") : flag == QLatin1String("S") ? QStringLiteral("Saldo") : QString();
            r.descrizione = ColonnaTesto(q, QStringLiteral("DescPagamento"));
            righe.append(r);
            // Events handled here can run while righe is only partly filled.
            QCoreApplication::processEvents();
        }
        return true;
    });
}

PagamentoEliminazione PagamentoDelete(int IDPagamento)
{
    return Procedura("PagamentoDelete", PagamentoEliminazione::Fallita, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const bool eliminato = InTransazione(cn, [&] {
            // The pending test and the deletion are one statement, so a payment stamped just
            // before cannot slip between a check and a delete. RETURNING yields a row only if
            // something was deleted, which is how the result is known.
            Query q(cn, QStringLiteral("DELETE FROM Pagamenti WHERE IDPagamento = ? AND InfoRivDataInvio IS NULL RETURNING IDPagamento"),
                    {IDPagamento});
            q.execOrThrow();
            return q.next();
        });
        // An unknown key ends here too, because the statement cannot tell it from a payment
        // already sent. Nothing is logged in that case.
        if (!eliminato)
            return PagamentoEliminazione::GiaSpedito;
        OperazioneLogAdd(QStringLiteral("PAG_DEL"), QStringLiteral("Elimina Pagamento"));
        return PagamentoEliminazione::Eliminato;
    });
}

// The amount is tested first, so an entry lacking both amount and type gets the message about the
// amount.
QString PagamentoControlla(const NuovoPagamento& p)
{
    Currency valore;
    if (!importoLeggi(p.importo, &valore))
        return QStringLiteral("Importo non valido: scrivere l'importo del pagamento in cifre, con la virgola per i decimali.");
    if (p.TipoPagamento == 0)
        return QStringLiteral("Selezionare un Tipo Pagamento.");
    return QString();
}

bool PagamentiSave(const NuovoPagamento& p)
{
    return Procedura("PagamentiSave", false, [&] {
        const QString motivo = PagamentoControlla(p);
        // Thrown before the connection opens, so a refused entry never reaches the counter.
        if (!motivo.isEmpty())
            throw Fallimento(motivo, QStringLiteral("PagamentiSave"));
        Currency importo;
        // The result can be ignored: PagamentoControlla has just parsed this same text
        // successfully.
        importoLeggi(p.importo, &importo);
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // The key is drawn on the same connection and inside the same transaction as the
            // insert that uses it.
            const int IDPagamento = ContatoreNextOrThrow(cn, QStringLiteral("IDPagamento"));
            Query q(cn, QStringLiteral("INSERT INTO Pagamenti (IDPagamento, IDDL, IDEstrattoConto, DataPagamento, TipoPagamento, Importo, "
                                       "FlagAccontoSaldo, DescPagamento, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {IDPagamento, p.IDDL, p.IDEstrattoConto, p.DataPagamento, p.TipoPagamento, importo.centesimi().toVariant(),
                     p.acconto ? QStringLiteral("A") : QStringLiteral("S"), p.DescPagamento, p.Note});
            q.execOrThrow();
        });
        OperazioneLogAdd(QStringLiteral("PAG_INS"), QStringLiteral("Creazione Pagamento"));
        return true;
    });
}

bool DatiEstrattoContoLoad(int IDEstrattoConto, DatiEstrattoConto& d)
{
    d = DatiEstrattoConto();
    return Procedura("DatiEstrattoContoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Numero, Data, Importo FROM EstrattiConto WHERE IDEstrattoConto = ?"), {IDEstrattoConto});
        q.execOrThrow();
        if (q.next()) {
            d.numero = ColonnaTesto(q, QStringLiteral("Numero"));
            d.data = testoData(ColonnaData(q, QStringLiteral("Data")));
            // A statement without a stated balance keeps an empty total instead of showing a
            // formatted amount.
            if (!q.value(QStringLiteral("Importo")).isNull())
                d.totale = FormatImporto(ColonnaImporto(q, QStringLiteral("Importo")));
        }
        return true;
    });
}
