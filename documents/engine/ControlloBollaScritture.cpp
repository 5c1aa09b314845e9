#include "documents/engine/ControlloBollaScritture.h"

#include "core/Contatori.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Magazzino.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

QDateTime oggi()
{
    return QDateTime(Clock::today(), QTime(0, 0));
}

// A shortage takes its copies out of stock, anything else adds them.
int effetto(const QString& tipo, int copie)
{
    return tipo == QLatin1String("M") ? -copie : copie;
}

void giacenzaMuovi(Connection& cn, int IDUscita, int quanto, const char* procedura)
{
    if (!GiacenzaMuovi(cn, IDUscita, QString::number(quanto)))
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), procedura);
}

}  // namespace

int MancanzaEccedenzaScrivi(Connection& cn, int IDDL, int IDMancanzaEccedenza, const QString& TipoRichiesta, int IDDocumento,
                            int IDDocumentoRiga, int CopieRichieste, int IDUscita, const QString& Nota, int IDUtente)
{
    const char* nome = "MancanzaEccedenzaScrivi";
    const QVariant esiste = ScalarOrThrow(
        cn, QStringLiteral("SELECT IDMancanzaEccedenza FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ? FOR UPDATE"), {IDMancanzaEccedenza});
    const int chiave = esiste.isNull() ? ContatoreNextOrThrow(cn, QStringLiteral("IDMancanzaEccedenza")) : IDMancanzaEccedenza;
    int giacenza = 0;
    int fornite = 0;
    if (!UscitaInfoGet(cn, IDUscita, giacenza, fornite))
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), nome);
    const QVariantList valori{IDDL, CopieRichieste, IDUscita, IDDocumento, IDDocumentoRiga, oggi(), IDUtente, giacenza, fornite,
                              Nota, TipoRichiesta, chiave};
    if (esiste.isNull())
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO MancanzeEccedenze (IDDL, CopieRichieste, IDUscita, IDDocumento, IDDocumentoRiga, "
                                   "DataRichiesta, IDUtente, GiacenzaAttuale, FornitoTotale, Nota, TipoRichiesta, IDMancanzaEccedenza) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valori);
    else
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE MancanzeEccedenze SET IDDL = ?, CopieRichieste = ?, IDUscita = ?, IDDocumento = ?, "
                                   "IDDocumentoRiga = ?, DataRichiesta = ?, IDUtente = ?, GiacenzaAttuale = ?, FornitoTotale = ?, "
                                   "Nota = ?, TipoRichiesta = ? WHERE IDMancanzaEccedenza = ?"),
                    valori);
    giacenzaMuovi(cn, IDUscita, effetto(TipoRichiesta, CopieRichieste), nome);
    return chiave;
}

bool MancanzaEccedenzaRitira(Connection& cn, int IDMancanzaEccedenza, int IDUscita, QString* tipoRitirato)
{
    Query q(cn,
            QStringLiteral("DELETE FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ? "
                           "AND (InfoRivDataInvio IS NULL OR InfoRivDataInvio = '1900-01-01') RETURNING TipoRichiesta, CopieRichieste"),
            {IDMancanzaEccedenza});
    q.execOrThrow();
    if (!q.next())
        return false;
    const QString tipo = ColonnaTesto(q.value(0));
    const int copie = ColonnaIntero(q.value(1));
    giacenzaMuovi(cn, IDUscita, -effetto(tipo, copie), "MancanzaEccedenzaRitira");
    if (tipoRitirato)
        *tipoRitirato = tipo;
    return true;
}

void UscitaContateImposta(Connection& cn, int IDUscita, int copie)
{
    if (ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = ?, CopieFornite = ? WHERE IDUscita = ?"), {copie, copie, IDUscita}) == 0)
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("UscitaContateImposta"));
}

bool DocumentoRigaSpuntaImposta(Connection& cn, int IDDocumentoRiga, bool spunta)
{
    return ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET Spunta = ? WHERE IDDocumentoRiga = ?"), {spunta, IDDocumentoRiga}) > 0;
}

bool BollaRicevutaRegistra(Connection& cn, int IDDocumento, const Currency& totaleCalcolato, const Currency& totaleRiscontrato)
{
    const char* nome = "BollaRicevutaRegistra";
    const DocumentoAperto d = DocumentoBlocca(cn, IDDocumento, QString::fromLatin1(nome));
    if (d.Chiuso)
        return false;
    const QVariant data = ScalarOrThrow(cn, QStringLiteral("SELECT Data FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
    if (data.isNull())
        throw Fallimento(QStringLiteral("Data della bolla non trovata: ") + QString::number(IDDocumento), nome);
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = ?"), {IDDocumento});
    // A note enters the ledger once; the unique index keeps it so against a second workstation.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO EstrattoContoEdicola (IDEstrattoContoEDRiga, TipoRecord, IDDocumentoRiferimento, "
                               "TotaleDocCalcolato, TotaleDocRiscontrato, DataBolla, DataRegistrazione, IDDL) "
                               "VALUES (?, 'BC', ?, ?::numeric, ?::numeric, ?, ?, ?) ON CONFLICT DO NOTHING"),
                {ContatoreNextOrThrow(cn, QStringLiteral("IDEstrattoContoEDRiga")), IDDocumento, totaleCalcolato.toSql(),
                 totaleRiscontrato.toSql(), data.toDateTime(), oggi(), d.IDFornitore});
    return true;
}

bool RigaBollaElimina(Connection& cn, int IDDocumento, int IDDocumentoRiga)
{
    if (ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = ? AND IDDocumento = ?"),
                    {IDDocumentoRiga, IDDocumento}) == 0)
        return false;
    ExecOrThrow(cn, QStringLiteral("DELETE FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? AND IDDocumento = ?"), {IDDocumentoRiga, IDDocumento});
    return true;
}
