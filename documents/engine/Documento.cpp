/*
 * Turns single database rows into the document structures: a type, a header or a row, each found
 * by its key. The three loaders share one pattern: they run inside Procedura, which gives false as
 * the result of a failure, and fill the caller's object only once a record has been found. They
 * read and never write, and each query runs on the connection passed in, so it sees what the
 * caller's own transaction has changed so far.
 */
#include "documents/engine/Documento.h"

#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

QString TipoDocumento::Report() const
{
    // isEmpty holds for a null text as well as an empty one, so a type without a template name
    // gets the default in both cases.
    return ReportFileName.isEmpty() ? QStringLiteral("ReportFattura.rpt") : ReportFileName;
}

bool TipoDocumentoLoad(Connection& cn, int IDTipoDocumento, TipoDocumento& tipo)
{
    // The false passed here is the answer when the body throws, so a caller that gets false cannot
    // tell a missing type from a failed read.
    return Procedura("TipoDocumentoLoad", false, [&] {
        // All columns are fetched and then picked by name, so their order in the table does not
        // matter, but renaming one in the database must be matched here.
        Query q(cn, QStringLiteral("SELECT * FROM TipiDocumento WHERE IDTipoDocumento = ?"), {IDTipoDocumento});
        q.execOrThrow();
        // Leaving before the first assignment keeps whatever the caller's object held; it is not
        // reset, so its content means something only after true.
        if (!q.next())
            return false;
        tipo.IDTipoDocumento = ColonnaIntero(q, QStringLiteral("IDTipoDocumento"));
        tipo.Descrizione = ColonnaTesto(q, QStringLiteral("Descrizione"));
        tipo.IDTipiSoggetto = ColonnaTesto(q, QStringLiteral("IDTipiSoggetto"));
        tipo.ValorizzazioneMagazzino = ColonnaTesto(q, QStringLiteral("ValorizzazioneMagazzino"));
        tipo.AggiornaGiacenza = ColonnaFlag(q, QStringLiteral("AggiornaGiacenza"));
        tipo.Contabile = ColonnaFlag(q, QStringLiteral("Contabile"));
        tipo.Riepilogativa = ColonnaFlag(q, QStringLiteral("Riepilogativa"));
        tipo.NomeContatore = ColonnaTesto(q, QStringLiteral("NomeContatore"));
        // This and the other integer columns go into plain int fields, which have no separate
        // state for a missing value.
        tipo.IDTipoDocSorgente = ColonnaIntero(q, QStringLiteral("IDTipoDocSorgente"));
        tipo.ReportFileName = ColonnaTesto(q, QStringLiteral("ReportFileName"));
        tipo.IDDL = ColonnaIntero(q, QStringLiteral("IDDL"));
        tipo.TipoBollaInforiv = ColonnaTesto(q, QStringLiteral("TipoBollaInforiv"));
        tipo.GruppoInforiv = ColonnaTesto(q, QStringLiteral("GruppoInforiv"));
        return true;
    });
}

bool DocumentoLoad(Connection& cn, int IDDocumento, Documento& d)
{
    return Procedura("DocumentoLoad", false, [&] {
        Query q(cn, QStringLiteral("SELECT * FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
        q.execOrThrow();
        if (!q.next())
            return false;
        d.IDDocumento = ColonnaIntero(q, QStringLiteral("IDDocumento"));
        d.IDTipoDocumento = ColonnaIntero(q, QStringLiteral("IDTipoDocumento"));
        // Read as a 64-bit value to match the qint64 field; going through an int would cut large
        // document numbers.
        d.Numero = q.value(QStringLiteral("Numero")).toLongLong();
        d.Data = ColonnaData(q, QStringLiteral("Data"));
        d.Descrizione = ColonnaTesto(q, QStringLiteral("Descrizione"));
        d.IDFornitore = ColonnaIntero(q, QStringLiteral("IDFornitore"));
        d.IDOperatore = ColonnaIntero(q, QStringLiteral("IDOperatore"));
        d.Scadenza = ColonnaData(q, QStringLiteral("Scadenza"));
        d.CondizionePagamento = ColonnaTesto(q, QStringLiteral("CondizionePagamento"));
        d.Note1 = ColonnaTesto(q, QStringLiteral("Note1"));
        d.Note2 = ColonnaTesto(q, QStringLiteral("Note2"));
        d.NumScontrino = ColonnaIntero(q, QStringLiteral("NumScontrino"));
        d.DataScontrino = ColonnaData(q, QStringLiteral("DataScontrino"));
        // The three totals are taken as stored, not summed from the rows: a header loaded before a
        // recalculation still shows the old amounts.
        d.TotaleImponibile = Currency::fromVariant(q.value(QStringLiteral("TotaleImponibile")));
        d.TotaleIVA = Currency::fromVariant(q.value(QStringLiteral("TotaleIVA")));
        d.TotaleBolla = Currency::fromVariant(q.value(QStringLiteral("TotaleBolla")));
        d.FlagRegistrata = ColonnaFlag(q, QStringLiteral("FlagRegistrata"));
        d.FlagRegistrataResa = ColonnaFlag(q, QStringLiteral("FlagRegistrataResa"));
        d.Pagato = ColonnaFlag(q, QStringLiteral("Pagato"));
        d.DataPagamento = ColonnaData(q, QStringLiteral("DataPagamento"));
        d.Contabilizzato = ColonnaFlag(q, QStringLiteral("Contabilizzato"));
        // The two links to summary documents are optional, so an empty link stays distinct from a
        // link of 0, which is what a new header starts with or not depending on the field. Test
        // has_value before using the key.
        d.IDFatturaDifferita = ColonnaChiave(q, QStringLiteral("IDFatturaDifferita"));
        d.IDEstrattoConto = ColonnaChiave(q, QStringLiteral("IDEstrattoConto"));
        d.InfoRivDataInvio = ColonnaData(q, QStringLiteral("InfoRivDataInvio"));
        return true;
    });
}

// Loads a row by its own key alone, without checking which document it belongs to; a caller that
// expects a certain document must compare IDDocumento afterwards.
bool DocumentoRigaLoad(Connection& cn, int IDDocumentoRiga, DocumentoRiga& r)
{
    return Procedura("DocumentoRigaLoad", false, [&] {
        Query q(cn, QStringLiteral("SELECT * FROM DocumentiRighe WHERE IDDocumentoRiga = ?"), {IDDocumentoRiga});
        q.execOrThrow();
        if (!q.next())
            return false;
        r.IDDocumentoRiga = ColonnaIntero(q, QStringLiteral("IDDocumentoRiga"));
        r.IDDocumento = ColonnaIntero(q, QStringLiteral("IDDocumento"));
        r.NumeroRiga = ColonnaIntero(q, QStringLiteral("NumeroRiga"));
        // Together with IDCausaleMovimento this decides IsNota: the row counts as a note when both
        // are 0, so a row with an issue but no reason is not one.
        r.IDUscita = ColonnaIntero(q, QStringLiteral("IDUscita"));
        r.Descrizione = ColonnaTesto(q, QStringLiteral("Descrizione"));
        r.UM = ColonnaTesto(q, QStringLiteral("UM"));
        r.Qta = Currency::fromVariant(q.value(QStringLiteral("Qta")));
        r.QtaRec = Currency::fromVariant(q.value(QStringLiteral("QtaRec")));
        // Both prices stay decimal text, unlike the quantities and the VAT rate, so that their six
        // decimals survive a load without passing through a rounding type.
        r.PrezzoNetto = ColonnaTesto(q, QStringLiteral("PrezzoNetto"));
        r.PrezzoCopertina = ColonnaTesto(q, QStringLiteral("PrezzoCopertina"));
        r.IVA = Currency::fromVariant(q.value(QStringLiteral("IVA")));
        r.IDCausaleMovimento = ColonnaIntero(q, QStringLiteral("IDCausaleMovimento"));
        r.DataOraVendita = ColonnaData(q, QStringLiteral("DataOraVendita"));
        r.Spunta = ColonnaFlag(q, QStringLiteral("Spunta"));
        r.IDOperatore = ColonnaIntero(q, QStringLiteral("IDOperatore"));
        r.Provenienza = ColonnaTesto(q, QStringLiteral("Provenienza"));
        r.IDCliente = ColonnaIntero(q, QStringLiteral("IDCliente"));
        r.IDDocRif = ColonnaIntero(q, QStringLiteral("IDDocRif"));
        r.IDDocRigaRif = ColonnaIntero(q, QStringLiteral("IDDocRigaRif"));
        return true;
    });
}
