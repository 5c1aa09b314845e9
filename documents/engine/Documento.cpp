#include "documents/engine/Documento.h"

#include "core/Logs.h"
#include "platform/Connection.h"

namespace {

QString testo(const Query& q, const char* colonna)
{
    const QVariant v = q.value(QString::fromLatin1(colonna));
    return v.isNull() ? QString() : v.toString();
}

int intero(const Query& q, const char* colonna)
{
    return q.value(QString::fromLatin1(colonna)).toInt();
}

bool flag(const Query& q, const char* colonna)
{
    const QVariant v = q.value(QString::fromLatin1(colonna));
    return !v.isNull() && v.toBool();
}

QDateTime data(const Query& q, const char* colonna)
{
    const QVariant v = q.value(QString::fromLatin1(colonna));
    return v.isNull() ? QDateTime() : v.toDateTime();
}

std::optional<int> legame(const Query& q, const char* colonna)
{
    const QVariant v = q.value(QString::fromLatin1(colonna));
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

}  // namespace

QString TipoDocumento::Report() const
{
    return ReportFileName.isEmpty() ? QStringLiteral("ReportFattura.rpt") : ReportFileName;
}

bool TipoDocumentoLoad(Connection& cn, int IDTipoDocumento, TipoDocumento& tipo)
{
    try {
        Query q(cn, QStringLiteral("SELECT * FROM TipiDocumento WHERE IDTipoDocumento = ?"), {IDTipoDocumento});
        q.execOrThrow();
        if (!q.next())
            return false;
        tipo.IDTipoDocumento = intero(q, "IDTipoDocumento");
        tipo.Descrizione = testo(q, "Descrizione");
        tipo.IDTipiSoggetto = testo(q, "IDTipiSoggetto");
        tipo.ValorizzazioneMagazzino = testo(q, "ValorizzazioneMagazzino");
        tipo.AggiornaGiacenza = flag(q, "AggiornaGiacenza");
        tipo.Contabile = flag(q, "Contabile");
        tipo.Riepilogativa = flag(q, "Riepilogativa");
        tipo.NomeContatore = testo(q, "NomeContatore");
        tipo.IDTipoDocSorgente = intero(q, "IDTipoDocSorgente");
        tipo.ReportFileName = testo(q, "ReportFileName");
        tipo.IDDL = intero(q, "IDDL");
        tipo.TipoBollaInforiv = testo(q, "TipoBollaInforiv");
        tipo.GruppoInforiv = testo(q, "GruppoInforiv");
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipoDocumentoLoad"), QString(), Failure::from(e));
        return false;
    }
}

bool DocumentoLoad(Connection& cn, int IDDocumento, Documento& d)
{
    try {
        Query q(cn, QStringLiteral("SELECT * FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
        q.execOrThrow();
        if (!q.next())
            return false;
        d.IDDocumento = intero(q, "IDDocumento");
        d.IDTipoDocumento = intero(q, "IDTipoDocumento");
        d.Numero = q.value(QStringLiteral("Numero")).toLongLong();
        d.Data = data(q, "Data");
        d.Descrizione = testo(q, "Descrizione");
        d.IDFornitore = intero(q, "IDFornitore");
        d.IDOperatore = intero(q, "IDOperatore");
        d.Scadenza = data(q, "Scadenza");
        d.CondizionePagamento = testo(q, "CondizionePagamento");
        d.Note1 = testo(q, "Note1");
        d.Note2 = testo(q, "Note2");
        d.NumScontrino = intero(q, "NumScontrino");
        d.DataScontrino = data(q, "DataScontrino");
        d.TotaleImponibile = Currency::fromVariant(q.value(QStringLiteral("TotaleImponibile")));
        d.TotaleIVA = Currency::fromVariant(q.value(QStringLiteral("TotaleIVA")));
        d.TotaleBolla = Currency::fromVariant(q.value(QStringLiteral("TotaleBolla")));
        d.FlagRegistrata = flag(q, "FlagRegistrata");
        d.FlagRegistrataResa = flag(q, "FlagRegistrataResa");
        d.Pagato = flag(q, "Pagato");
        d.DataPagamento = data(q, "DataPagamento");
        d.Contabilizzato = flag(q, "Contabilizzato");
        d.IDFatturaDifferita = legame(q, "IDFatturaDifferita");
        d.IDEstrattoConto = legame(q, "IDEstrattoConto");
        d.InfoRivDataInvio = data(q, "InfoRivDataInvio");
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocumentoLoad"), QString(), Failure::from(e));
        return false;
    }
}

bool DocumentoRigaLoad(Connection& cn, int IDDocumentoRiga, DocumentoRiga& r)
{
    try {
        Query q(cn, QStringLiteral("SELECT * FROM DocumentiRighe WHERE IDDocumentoRiga = ?"), {IDDocumentoRiga});
        q.execOrThrow();
        if (!q.next())
            return false;
        r.IDDocumentoRiga = intero(q, "IDDocumentoRiga");
        r.IDDocumento = intero(q, "IDDocumento");
        r.NumeroRiga = intero(q, "NumeroRiga");
        r.IDUscita = intero(q, "IDUscita");
        r.Descrizione = testo(q, "Descrizione");
        r.UM = testo(q, "UM");
        r.Qta = Currency::fromVariant(q.value(QStringLiteral("Qta")));
        r.QtaRec = Currency::fromVariant(q.value(QStringLiteral("QtaRec")));
        r.PrezzoNetto = testo(q, "PrezzoNetto");
        r.PrezzoCopertina = testo(q, "PrezzoCopertina");
        r.IVA = Currency::fromVariant(q.value(QStringLiteral("IVA")));
        r.IDCausaleMovimento = intero(q, "IDCausaleMovimento");
        r.DataOraVendita = data(q, "DataOraVendita");
        r.Spunta = flag(q, "Spunta");
        r.IDOperatore = intero(q, "IDOperatore");
        r.Provenienza = testo(q, "Provenienza");
        r.IDCliente = intero(q, "IDCliente");
        r.IDDocRif = intero(q, "IDDocRif");
        r.IDDocRigaRif = intero(q, "IDDocRigaRif");
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocumentoRigaLoad"), QString(), Failure::from(e));
        return false;
    }
}
