/*
 * The code builds the query conditions for shortage and excess claims, turns the rows into list
 * cells, prints them, and loads, checks and saves one claim for the editor. MancanzeCondizioniDi
 * produces the conditions, which MancanzeSql and MancanzeEccedenzePrint each append to a statement
 * of their own, so list and print select alike. Stored claims keep copies without a sign beside a
 * type, "M" or "E", while the editor works with one signed number, negative for a shortage.
 * Functions given a Connection run on the caller's; the others open one through
 * ConnessioneRichieste.
 */
#include "goods/requests/MancanzeEccedenze.h"

#include <QRegularExpression>

#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/StampaRichieste.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

// A date shown in the list: empty for none and for the empty date.
QString dataTesto(const QDateTime& d)
{
    return d.isValid() && d.date() != QDate(1900, 1, 1) ? DataTesto(d) : QString();
}

// One looked-up key of a note's rows; a missing row is a failure of the procedure.
int rigaChiave(Connection& cn, const char* procedura, const QString& sql, int IDDocumento, int chiave)
{
    // The 0 is the answer when the body throws. The statement must have two placeholders, the note
    // first and the key second. A row whose column is NULL counts as missing too.
    return Procedura(procedura, 0, [&] {
        const QVariant v = ScalarOrThrow(cn, sql, {IDDocumento, chiave});
        if (v.isNull())
            throw Fallimento(QStringLiteral("Nessuna riga della bolla %1 per %2").arg(IDDocumento).arg(chiave), QString::fromLatin1(procedura));
        return ColonnaIntero(v);
    });
}

}  // namespace

CondizioniRichieste MancanzeCondizioniDi(int IDDocumento, const RicercaRichieste& r, StatoRisposta risposta)
{
    QStringList parti;
    QVariantList valori;
    // A note's key overrides the search: r and risposta are ignored, and the claims come in key
    // order.
    if (IDDocumento != 0) {
        parti << QStringLiteral("IDDocumento = ?");
        valori << IDDocumento;
        return CondizioniDi(parti, valori, QStringLiteral("IDMancanzaEccedenza"));
    }
    RicercaCondizioniAggiungi(r, QStringLiteral("DataRichiesta"), parti, valori);
    // These conditions bind no value, so the order of valori still matches the placeholders. Tutte
    // adds nothing.
    if (risposta == StatoRisposta::Evase)
        parti << QStringLiteral("DataRisposta IS NOT NULL");
    else if (risposta == StatoRisposta::NonEvase)
        parti << QStringLiteral("DataRisposta IS NULL");
    return CondizioniDi(parti, valori, QStringLiteral("Testata DESC, IDMancanzaEccedenza"));
}

QString MancanzaRispostaTesto(const QDateTime& DataRisposta, int CausaleMancataEvasione)
{
    // This test must come first, since without a day the code means nothing. Code 7 gives the day,
    // two blanks and "Non accreditata"; a code such as 3 leaves the day followed by the two
    // blanks.
    if (!DataRisposta.isValid())
        return QStringLiteral("N.P.");
    const QString giorno = DataTesto(DataRisposta);
    QString testo;
    if (CausaleMancataEvasione == 0)
        testo = giorno;
    else if (CausaleMancataEvasione == 7)
        testo = QStringLiteral("Non accreditata");
    return giorno + QStringLiteral("  ") + testo;
}

QString MancanzeSql(const CondizioniRichieste& c)
{
    // MancanzaVoceDi reads these columns by name, so one dropped or renamed here must change there
    // too. The conditions begin with their own blank, so they can be joined straight on.
    return QStringLiteral("SELECT IDMancanzaEccedenza, Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, TipoRichiesta, "
                           "CopieRichieste, DataUscita, DataRichiesta, Copie, DataRisposta, CausaleMancataEvasione, RagioneSociale, "
                           "IDUscita, InfoRivDataInvio FROM vMancanzeEccedenze") +
           c.where + c.ordine;
}

MancanzaVoce MancanzaVoceDi(const Query& q)
{
    MancanzaVoce v;
    v.IDMancanzaEccedenza = ColonnaIntero(q, QStringLiteral("IDMancanzaEccedenza"));
    // A missing price is shown as a bare "0" and skips FormatImporto.
    const QVariant prezzo = q.value(QStringLiteral("PrezzoCopertinaEuroDistributore"));
    // The cells are known only by position, so their order must stay that of the list's columns.
    // The issue day and the send day go through dataTesto, which blanks 1900-01-01.
    v.celle << ColonnaTesto(q, QStringLiteral("Testata")) << ColonnaTesto(q, QStringLiteral("NumeroCopertina"))
            << (prezzo.isNull() ? QStringLiteral("0") : FormatImporto(ColonnaImporto(prezzo)))
            << ColonnaTesto(q, QStringLiteral("TipoRichiesta")) << QString::number(ColonnaIntero(q, QStringLiteral("CopieRichieste")))
            << dataTesto(ColonnaData(q, QStringLiteral("DataUscita"))) << DataTesto(ColonnaData(q, QStringLiteral("DataRichiesta")))
            << QString::number(ColonnaIntero(q, QStringLiteral("Copie")))
            << MancanzaRispostaTesto(ColonnaData(q, QStringLiteral("DataRisposta")), ColonnaIntero(q, QStringLiteral("CausaleMancataEvasione")))
            << ColonnaTesto(q, QStringLiteral("RagioneSociale")) << QString::number(ColonnaIntero(q, QStringLiteral("IDUscita")))
            << dataTesto(ColonnaData(q, QStringLiteral("InfoRivDataInvio")));
    return v;
}

bool DatiGetByIDME(int IDMancanzaEccedenza, int& IDUscita, int& CopieRichieste, QString& TipoRichiesta)
{
    // Cleared before the read, so that a missing claim or a failed query doesn't leave the
    // caller's old values in place.
    IDUscita = 0;
    CopieRichieste = 0;
    TipoRichiesta.clear();
    return Procedura("DatiGetByIDME", false, [&] {
        Connection cn = ConnessioneRichieste();
        Query q(cn, QStringLiteral("SELECT IDUscita, CopieRichieste, TipoRichiesta FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?"),
                {IDMancanzaEccedenza});
        q.execOrThrow();
        if (!q.next())
            return false;
        IDUscita = ColonnaIntero(q.value(0));
        CopieRichieste = ColonnaIntero(q.value(1));
        TipoRichiesta = ColonnaTesto(q.value(2));
        return true;
    });
}

int MancanzaCorrezione(const QString& TipoRichiesta, int CopieRichieste)
{
    // The sign is the reverse of the editor's: a shortage of 3 copies gives 3 here but is -3 in
    // MancanzaCaricata. A type other than "M" is treated as an excess.
    return TipoRichiesta == QLatin1String("M") ? CopieRichieste : -CopieRichieste;
}

bool MancanzeEccedenzePrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine)
{
    StampaRichieste s;
    s.procedura = "MancanzeEccedenzePrint";
    // The same conditions run on the print view, so it must offer every column they can name, such
    // as IDDocumento, IDDL, IDProd and InfoRivDataInvio, even those not selected here.
    s.sql = QStringLiteral("SELECT Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, TipoRichiesta, CopieRichieste, DataUscita, "
                           "DataRichiesta, Copie, Risposta, RagioneSociale, Nota, NumeroBolla, DataBolla, EDRagioneSociale, EDIndirizzo, "
                           "EDCap, EDCitta, EDProv FROM vStampaMancanzeEccedenze") +
            c.where + c.ordine;
    s.valori = c.valori;
    s.modello = QStringLiteral("MancanzeEccedenze.rpt");
    s.campi = QStringLiteral("RptMancanzeEccedenze.ttx");
    s.titolo = QStringLiteral("Mancanze Eccedenze");
    return StampaRichiesteEsegui(s, engine);
}

int GetIDUscitaByID(Connection& cn, int IDDocumento, int IDProd)
{
    // A title can stand on several rows of the note; the lowest IDDocumentoRiga decides, so
    // repeated calls agree.
    return rigaChiave(cn, "GetIDUscitaByID",
                      QStringLiteral("SELECT IDUscita FROM vDocumentiRighe WHERE IDDocumento = ? AND IDProd = ? ORDER BY IDDocumentoRiga LIMIT 1"),
                      IDDocumento, IDProd);
}

int GetIDDocumentoRiga(Connection& cn, int IDDocumento, int IDUscita)
{
    // The same choice of the lowest key applies when an issue is on the note more than once.
    return rigaChiave(cn, "GetIDDocumentoRiga",
                      QStringLiteral("SELECT IDDocumentoRiga FROM vDocumentiRighe WHERE IDDocumento = ? AND IDUscita = ? "
                                     "ORDER BY IDDocumentoRiga LIMIT 1"),
                      IDDocumento, IDUscita);
}

MancanzaCaricata MancanzaEccedenzaCarica(Connection& cn, int IDDocumento, int IDUscita)
{
    MancanzaCaricata m;
    // The values bind in the statement's order, issue before note, the reverse of the parameters.
    // With several pending claims the one with the lowest key is taken.
    Query q(cn,
            QStringLiteral("SELECT IDMancanzaEccedenza, IDDL, CopieRichieste, TipoRichiesta, GiacenzaAttuale, FornitoTotale, Nota "
                           "FROM MancanzeEccedenze WHERE IDUscita = ? AND IDDocumento = ? AND TipoRichiesta IN ('M', 'E') "
                           "AND InfoRivDataInvio IS NULL AND DataRisposta IS NULL ORDER BY IDMancanzaEccedenza LIMIT 1"),
            {IDUscita, IDDocumento});
    q.execOrThrow();
    if (q.next()) {
        m.IDMancanzaEccedenza = ColonnaIntero(q.value(0));
        m.IDDL = ColonnaIntero(q.value(1));
        const int copie = ColonnaIntero(q.value(2));
        // The sign is put back from the type: 5 copies of type "M" load as -5, 5 of type "E" as 5.
        m.copie = ColonnaTesto(q.value(3)) == QLatin1String("M") ? -copie : copie;
        m.Giacenza = ColonnaIntero(q.value(4));
        m.Fornito = ColonnaIntero(q.value(5));
        m.Nota = ColonnaTesto(q.value(6));
        return m;
    }
    // Without a pending claim the figures come from the issue itself. The key and the copies stay
    // 0, which marks a new claim; if the issue has no row either, all the figures stay 0.
    Query u(cn, QStringLiteral("SELECT CopieFornite, Giacenza, IDDL FROM Uscite WHERE IDUscita = ?"), {IDUscita});
    u.execOrThrow();
    if (u.next()) {
        m.Fornito = ColonnaIntero(u.value(0));
        m.Giacenza = ColonnaIntero(u.value(1));
        m.IDDL = ColonnaIntero(u.value(2));
    }
    return m;
}

CopieLette CopieLeggi(const QString& testo, int& copie)
{
    // Set first, so copie is 0 whenever the result is not Lette.
    copie = 0;
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return CopieLette::Vuote;
    // At most four digits keep the value between -9999 and 9999, so toInt cannot overflow. "-12"
    // and "+7" pass; "12345", "1.5" and "- 3" are NonValide. "0" passes as Lette, so a caller that
    // needs a nonzero number must test for it.
    static const QRegularExpression intero(QStringLiteral("^[+-]?[0-9]{1,4}$"));
    if (!intero.match(t).hasMatch())
        return CopieLette::NonValide;
    copie = t.toInt();
    return CopieLette::Lette;
}

bool ControlloDatiEsistenti(int IDUscita, int copie, int escluso)
{
    return Procedura("ControlloDatiEsistenti", false, [&] {
        Connection cn = ConnessioneRichieste();
        // The signed copies are split the way they are stored: -3 looks for 3 with "M", 3 for 3
        // with "E", and 0 falls under "E". escluso is the key of the claim being edited, which
        // would otherwise match itself. The note is not compared, so a claim of this issue on
        // another note also counts.
        const QVariant v = ScalarOrThrow(cn,
                                         QStringLiteral("SELECT 1 FROM MancanzeEccedenze WHERE IDUscita = ? AND CopieRichieste = ? "
                                                        "AND TipoRichiesta = ? AND InfoRivDataInvio IS NULL AND IDMancanzaEccedenza <> ? LIMIT 1"),
                                         {IDUscita, copie < 0 ? -copie : copie, copie < 0 ? QStringLiteral("M") : QStringLiteral("E"), escluso});
        return !v.isNull();
    });
}

bool MancanzaEccedenzaSave(MancanzaManuale& m)
{
    const bool ok = Procedura("MancanzaEccedenzaSave", false, [&] {
        Connection cn = ConnessioneRichieste();
        // The key reaches m only once the transaction has returned; if it throws, m keeps the key
        // it had.
        m.IDMancanzaEccedenza = InTransazione(cn, [&] { return MancanzaManualeScrivi(cn, m); });
        return true;
    });
    if (!ok)
        return false;
    // The log is written after the transaction and only on success, so a failed save leaves no
    // entry. The sign picks the kind, and 0 copies log as an excess.
    if (m.copie < 0)
        OperazioneLogAdd(QStringLiteral("MANC_INS"), QStringLiteral("Inserimento Mancanza"));
    else
        OperazioneLogAdd(QStringLiteral("ECC_INS"), QStringLiteral("Inserimento Eccedenza"));
    return true;
}
