#include "core/lookups/DocumentiLookups.h"

#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/LetturaChiamante.h"
#include "platform/Connection.h"

namespace {

using Riga = std::optional<QVariantList>;

// The first row of the table whose key column equals the key: the columns asked for, in order;
// empty when there is none. Names come from this file only; the key is a parameter.
Riga leggi(Connection& cn, const char* colonne, const char* tabella, const char* chiave, int id)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %3 LIMIT 1")
                            .arg(QLatin1String(colonne), QLatin1String(tabella), QLatin1String(chiave));
    return LetturaSulChiamante(cn, [&]() -> Riga {
        Query q(cn, sql, {id});
        q.execOrThrow();
        if (!q.next())
            return std::nullopt;
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r.append(q.value(i));
        return r;
    });
}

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

const QVariant& nonNull(const QVariant& v, const char* colonna)
{
    if (v.isNull())
        throw Failure(QStringLiteral("-1"), QStringLiteral("Valore Null nella colonna ") + QLatin1String(colonna), QStringLiteral("Lookup"));
    return v;
}

QString testoONull(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString dataONull(const QVariant& v)
{
    return v.isNull() ? QString() : DataTesto(v.toDateTime());
}

}  // namespace

QString GetDataBolla(int IDDocumento)
{
    return LookupConfine("GetDataBolla", QString(), [&] {
        const Riga r = leggiPropria("Data", "Documenti", "IDDocumento", IDDocumento);
        return r ? DataTesto(nonNull(r->at(0), "Data").toDateTime()) : QString();
    });
}

QString getBollaDescrizione(Connection& cn, int IDDocumento)
{
    return LookupConfine("getBollaDescrizione", QString(), [&] {
        const Riga r = documento(cn, "Descrizione, Data", IDDocumento);
        return r ? testoONull(r->at(0)) + QStringLiteral("   Del:  ") + dataONull(r->at(1)) : QString();
    });
}

QString DocumentoGetTitolo(Connection& cn, int IDDocumento)
{
    return LookupConfine("DocumentoGetTitolo", QString(), [&] {
        const Riga r = documento(cn, "IDTipoDocumento, Numero, Data", IDDocumento);
        if (!r)
            return QString();
        const QString tipo = r->at(0).isNull() ? QString() : TipoDocumentoGet(cn, r->at(0).toInt());
        return tipo + QStringLiteral(" N. ") + testoONull(r->at(1)) + QStringLiteral(" del ") + dataONull(r->at(2));
    });
}

int DocumentoGetIDTipoDocumento(Connection& cn, int IDDocumento)
{
    return LookupConfine("DocumentoGetIDTipoDocumento", 0, [&] {
        const Riga r = documento(cn, "IDTipoDocumento", IDDocumento);
        return r ? nonNull(r->at(0), "IDTipoDocumento").toInt() : 0;
    });
}

bool DocumentoInfoRivSended(int IDDocumento)
{
    return LookupConfine("DocumentoInfoRivSended", false, [&] {
        const Riga r = leggiPropria("InfoRivDataInvio", "Documenti", "IDDocumento", IDDocumento);
        // The empty date is no send stamp, as for the document list and the stock procedures.
        return r && !r->at(0).isNull() && r->at(0).toDateTime() != QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    });
}

QString TipoDocumentoGet(Connection& cn, int IDTipoDocumento)
{
    return LookupConfine("TipoDocumentoGet", QString(), [&] {
        const Riga r = tipoDocumento(cn, "Descrizione", IDTipoDocumento);
        return r ? testoONull(r->at(0)) : QString();
    });
}

bool TipoDocumentoIsContabile(Connection& cn, int IDTipoDocumento)
{
    return LookupConfine("TipoDocumentoIsContabile", false, [&] {
        const Riga r = tipoDocumento(cn, "Contabile", IDTipoDocumento);
        return r && nonNull(r->at(0), "Contabile").toBool();
    });
}

bool TipoDocumentoModificaGiacenza(Connection& cn, int IDTipoDocumento)
{
    return LookupConfine("TipoDocumentoModificaGiacenza", false, [&] {
        const Riga r = tipoDocumento(cn, "AggiornaGiacenza", IDTipoDocumento);
        return r && nonNull(r->at(0), "AggiornaGiacenza").toBool();
    });
}

int TipoDocumentoSorgenteGet(Connection& cn, int IDTipoDocumento)
{
    return LookupConfine("TipoDocumentoSorgenteGet", 0, [&] {
        const Riga r = tipoDocumento(cn, "IDTipoDocSorgente", IDTipoDocumento);
        return r ? nonNull(r->at(0), "IDTipoDocSorgente").toInt() : 0;
    });
}

QString TipoDocumentoValorizzazioneGet(Connection& cn, int IDTipoDocumento)
{
    const Riga r = tipoDocumento(cn, "ValorizzazioneMagazzino", IDTipoDocumento);
    return r ? testoONull(r->at(0)) : QString();
}

QString TipoDocumentoNomeContatoreGet(int IDTipoDocumento)
{
    return LookupConfine("TipoDocumentoNomeContatoreGet", QString(), [&] {
        const Riga r = leggiPropria("NomeContatore", "TipiDocumento", "IDTipoDocumento", IDTipoDocumento);
        return r ? testoONull(r->at(0)) : QString();
    });
}

void TipoDocumentoTipiSoggettoGet(Connection& cn, int IDTipoDocumento, QStringList& lista)
{
    const Riga r = tipoDocumento(cn, "IDTipiSoggetto", IDTipoDocumento);
    if (!r)
        return;
    const QString codici = testoONull(r->at(0));
    lista = codici.isEmpty() ? QStringList() : codici.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

QString TipoPagamentoGet(Connection& cn, int IDTipoPagamento)
{
    return LookupConfine("TipoPagamentoGet", QStringLiteral("0"), [&] {
        const Riga r = tipoPagamento(cn, "Descrizione", IDTipoPagamento);
        return r ? testoONull(r->at(0)) : QString();
    });
}

int TipoPagamentoGiorniGet(Connection& cn, int IDTipoPagamento)
{
    return LookupConfine("TipoPagamentoGiorniGet", 0, [&] {
        const Riga r = tipoPagamento(cn, "giorni", IDTipoPagamento);
        return r ? nonNull(r->at(0), "giorni").toInt() : 0;
    });
}

int IDTipoPagamentoGet(int IDSoggetto)
{
    return LookupConfine("IDTipoPagamentoGet", 0, [&] {
        const Riga r = soggetto("IDTipoPagamento", IDSoggetto);
        return (r && !r->at(0).isNull()) ? r->at(0).toInt() : 0;
    });
}

int GetDocumentoRiepilogativo(int IDSoggetto)
{
    return LookupConfine("GetDocumentoRiepilogativo", 0, [&] {
        const Riga r = soggetto("DocumentoRiepilogo", IDSoggetto);
        return (r && !r->at(0).isNull()) ? r->at(0).toInt() : 0;
    });
}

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
    for (const char* formato : {"d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}
