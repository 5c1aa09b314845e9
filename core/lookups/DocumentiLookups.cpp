/*
 * Reads single values of documents, document types, payment terms and parties by key. The public
 * lookups choose the columns and pass through small helpers per table to leggi, which builds the
 * query and returns the first row, or nothing. Most of them run inside Procedura, which takes the
 * lookup's name and the value to give on failure, so the lambda has to deal only with a missing
 * row and null columns. DataTesto and DataDaTesto turn dates into text and back.
 */
#include "core/lookups/DocumentiLookups.h"

#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/LetturaChiamante.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {

using Riga = std::optional<QVariantList>;

// The first row of the table whose key column equals the key: the columns asked for, in order;
// empty when there is none. Names come from this file only; the key is a parameter.
Riga leggi(Connection& cn, const char* colonne, const char* tabella, const char* chiave, int id)
{
    // Only names written in this file go into the text through arg, since table and column names
    // cannot be bound; the key is bound to the "?".
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %3 LIMIT 1")
                            .arg(QLatin1String(colonne), QLatin1String(tabella), QLatin1String(chiave));
    // The read goes through LetturaSulChiamante because the connection may be inside the caller's
    // transaction, which a failed query must not spoil.
    return LetturaSulChiamante(cn, [&]() -> Riga {
        Query q(cn, sql, {id});
        q.execOrThrow();
        // No row is kept distinct from a row with null values: callers answer the two cases
        // differently.
        if (!q.next())
            return std::nullopt;
        // The values are copied out by position, so the row stays usable after the query, and in
        // leggiPropria the connection, are gone.
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r.append(q.value(i));
        return r;
    });
}

// For lookups that receive no connection: one is opened for this single read and ends with the
// call. A failure to open is thrown, like a failure of the query, to the caller's Procedura.
Riga leggiPropria(const char* colonne, const char* tabella, const char* chiave, int id)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return leggi(cn, colonne, tabella, chiave, id);
}

Riga documento(Connection& cn, const char* colonne, int IDDocumento)
{
    return leggi(cn, colonne, "Documenti", "IDDocumento", IDDocumento);
}

Riga tipoDocumento(Connection& cn, const char* colonne, int IDTipoDocumento)
{
    return leggi(cn, colonne, "TipiDocumento", "IDTipoDocumento", IDTipoDocumento);
}

Riga tipoPagamento(Connection& cn, const char* colonne, int IDTipoPagamento)
{
    return leggi(cn, colonne, "TipiPagamento", "IDTipoPagamento", IDTipoPagamento);
}

Riga soggetto(const char* colonne, int IDSoggetto)
{
    return leggiPropria(colonne, "Soggetti", "IDSoggetto", IDSoggetto);
}

// The place name handed to ColonnaRichiesta together with the column's name.
const QString kLookup = QStringLiteral("Lookup");

}  // namespace

QString GetDataBolla(int IDDocumento)
{
    return Procedura("GetDataBolla", QString(), [&] {
        const Riga r = leggiPropria("Data", "Documenti", "IDDocumento", IDDocumento);
        return r ? DataTesto(ColonnaRichiesta(r->at(0), QStringLiteral("Data"), kLookup).toDateTime()) : QString();
    });
}

// With "Carico" and 15 January 2024 at midnight the result is "Carico   Del:  15/01/2024".
QString getBollaDescrizione(Connection& cn, int IDDocumento)
{
    return Procedura("getBollaDescrizione", QString(), [&] {
        const Riga r = documento(cn, "Descrizione, Data", IDDocumento);
        return r ? ColonnaTesto(r->at(0)) + QStringLiteral("   Del:  ") + DataTesto(ColonnaData(r->at(1))) : QString();
    });
}

QString DocumentoGetTitolo(Connection& cn, int IDDocumento)
{
    return Procedura("DocumentoGetTitolo", QString(), [&] {
        const Riga r = documento(cn, "IDTipoDocumento, Numero, Data", IDDocumento);
        if (!r)
            return QString();
        // TipoDocumentoGet has a Procedura of its own: when the type cannot be read the title is
        // still built, with an empty type. Type "Bolla", number 12 and 15 January 2024 give "Bolla
        // N. 12 del 15/01/2024"; without a type the text starts at " N. ".
        const QString tipo = r->at(0).isNull() ? QString() : TipoDocumentoGet(cn, r->at(0).toInt());
        return tipo + QStringLiteral(" N. ") + ColonnaTesto(r->at(1)) + QStringLiteral(" del ") + DataTesto(ColonnaData(r->at(2)));
    });
}

int DocumentoGetIDTipoDocumento(Connection& cn, int IDDocumento)
{
    return Procedura("DocumentoGetIDTipoDocumento", 0, [&] {
        const Riga r = documento(cn, "IDTipoDocumento", IDDocumento);
        // The 0 here is for a missing row; a null type in an existing row goes through
        // ColonnaRichiesta and counts as a failure, with its error line.
        return r ? ColonnaRichiesta(r->at(0), QStringLiteral("IDTipoDocumento"), kLookup).toInt() : 0;
    });
}

bool DocumentoInfoRivSended(int IDDocumento)
{
    return Procedura("DocumentoInfoRivSended", false, [&] {
        const Riga r = leggiPropria("InfoRivDataInvio", "Documenti", "IDDocumento", IDDocumento);
        // The empty date is no send stamp, as for the document list and the stock procedures.
        return r && !r->at(0).isNull() && r->at(0).toDateTime() != QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    });
}

QString TipoDocumentoGet(Connection& cn, int IDTipoDocumento)
{
    return Procedura("TipoDocumentoGet", QString(), [&] {
        const Riga r = tipoDocumento(cn, "Descrizione", IDTipoDocumento);
        return r ? ColonnaTesto(r->at(0)) : QString();
    });
}

bool TipoDocumentoIsContabile(Connection& cn, int IDTipoDocumento)
{
    return Procedura("TipoDocumentoIsContabile", false, [&] {
        const Riga r = tipoDocumento(cn, "Contabile", IDTipoDocumento);
        return r && ColonnaRichiesta(r->at(0), QStringLiteral("Contabile"), kLookup).toBool();
    });
}

bool TipoDocumentoModificaGiacenza(Connection& cn, int IDTipoDocumento)
{
    return Procedura("TipoDocumentoModificaGiacenza", false, [&] {
        const Riga r = tipoDocumento(cn, "AggiornaGiacenza", IDTipoDocumento);
        return r && ColonnaRichiesta(r->at(0), QStringLiteral("AggiornaGiacenza"), kLookup).toBool();
    });
}

int TipoDocumentoSorgenteGet(Connection& cn, int IDTipoDocumento)
{
    return Procedura("TipoDocumentoSorgenteGet", 0, [&] {
        const Riga r = tipoDocumento(cn, "IDTipoDocSorgente", IDTipoDocumento);
        return r ? ColonnaRichiesta(r->at(0), QStringLiteral("IDTipoDocSorgente"), kLookup).toInt() : 0;
    });
}

// No Procedura here, so an exception reaches the caller, who can tell a failed read from a type
// with an empty valuation.
QString TipoDocumentoValorizzazioneGet(Connection& cn, int IDTipoDocumento)
{
    const Riga r = tipoDocumento(cn, "ValorizzazioneMagazzino", IDTipoDocumento);
    return r ? ColonnaTesto(r->at(0)) : QString();
}

QString TipoDocumentoNomeContatoreGet(int IDTipoDocumento)
{
    return Procedura("TipoDocumentoNomeContatoreGet", QString(), [&] {
        const Riga r = leggiPropria("NomeContatore", "TipiDocumento", "IDTipoDocumento", IDTipoDocumento);
        return r ? ColonnaTesto(r->at(0)) : QString();
    });
}

void TipoDocumentoTipiSoggettoGet(Connection& cn, int IDTipoDocumento, QStringList& lista)
{
    const Riga r = tipoDocumento(cn, "IDTipiSoggetto", IDTipoDocumento);
    // Leaves before the assignment, so the caller's list keeps its contents when the type does not
    // exist.
    if (!r)
        return;
    const QString codici = ColonnaTesto(r->at(0));
    // Splitting an empty text would give a list with one empty part, hence the separate case.
    // "CL;FO;" gives three parts: "CL", "FO" and an empty one.
    lista = codici.isEmpty() ? QStringList() : codici.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// The failure value "0" differs from the empty text of a missing row, so the two can be told
// apart.
QString TipoPagamentoGet(Connection& cn, int IDTipoPagamento)
{
    return Procedura("TipoPagamentoGet", QStringLiteral("0"), [&] {
        const Riga r = tipoPagamento(cn, "Descrizione", IDTipoPagamento);
        return r ? ColonnaTesto(r->at(0)) : QString();
    });
}

int TipoPagamentoGiorniGet(Connection& cn, int IDTipoPagamento)
{
    return Procedura("TipoPagamentoGiorniGet", 0, [&] {
        const Riga r = tipoPagamento(cn, "giorni", IDTipoPagamento);
        return r ? ColonnaRichiesta(r->at(0), QStringLiteral("giorni"), kLookup).toInt() : 0;
    });
}

int IDTipoPagamentoGet(int IDSoggetto)
{
    return Procedura("IDTipoPagamentoGet", 0, [&] {
        const Riga r = soggetto("IDTipoPagamento", IDSoggetto);
        // A party without a payment term is an ordinary case: the null is tested here instead of
        // going through ColonnaRichiesta, and no error is written.
        return (r && !r->at(0).isNull()) ? r->at(0).toInt() : 0;
    });
}

int GetDocumentoRiepilogativo(int IDSoggetto)
{
    return Procedura("GetDocumentoRiepilogativo", 0, [&] {
        const Riga r = soggetto("DocumentoRiepilogo", IDSoggetto);
        return (r && !r->at(0).isNull()) ? r->at(0).toInt() : 0;
    });
}

// 15 January 2024 at 10:30 gives "15/01/2024 10:30:00", and at midnight "15/01/2024". The test is
// on the exact time: half a second past midnight still adds " 00:00:00".
QString DataTesto(const QDateTime& data)
{
    if (!data.isValid())
        return QString();
    QString t = data.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (data.time() != QTime(0, 0))
        t += QLatin1Char(' ') + data.time().toString(QStringLiteral("HH:mm:ss"));
    return t;
}

QDateTime DataDaTesto(const QString& testo)
{
    const QString t = testo.trimmed();
    // The formats are tried in order and each must match the whole text, so a date with a time is
    // not taken by the formats for a date alone. With slashes the day comes first: "5/1/2024" is 5
    // January. A date that does not exist, such as "31/02/2024", matches none and ends as invalid.
    for (const char* formato : {"d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}
