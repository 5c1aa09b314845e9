/*
 * Writes to the database what the check of a received delivery note produces: claims, corrected
 * counts, ticks, the closing and extra supplies. Claims turn on effetto, whose signed copies
 * MancanzaEccedenzaScrivi applies and MancanzaEccedenzaRitira negates, so withdrawing a claim
 * undoes its movement. For a new issue supplied extra, UscitaFornituraExtraAdd comes first,
 * because RigaFornituraExtraAdd needs its key along with the note's DocumentoAperto. A missing
 * issue is thrown where stock or counts are to be set, while a claim or row with nothing to change
 * comes back as false.
 */
#include "documents/engine/ControlloBollaScritture.h"

#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Giacenze.h"
#include "documents/engine/Magazzino.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Midnight of the current day, so request and modification dates carry no time of day.
QDateTime oggi()
{
    return QDateTime(Clock::today(), QTime(0, 0));
}

// A shortage takes its copies out of stock, anything else adds them.
int effetto(const QString& tipo, int copie)
{
    return tipo == QLatin1String("M") ? -copie : copie;
}

// Turns the false of GiacenzaMuovi into a thrown failure that names the calling procedure. Without
// it a claim could be saved or deleted while its stock movement was silently lost.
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
    // The lookup also decides between INSERT and UPDATE below, and FOR UPDATE holds an existing
    // claim against other transactions until this one ends.
    const QVariant esiste = ScalarOrThrow(
        cn, QStringLiteral("SELECT IDMancanzaEccedenza FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ? FOR UPDATE"), {IDMancanzaEccedenza});
    // A key that matches no row is not reused: the counter supplies a new one, so the caller has
    // to keep the returned key rather than the one it passed in.
    const int chiave = esiste.isNull() ? ContatoreNextOrThrow(cn, QStringLiteral("IDMancanzaEccedenza")) : IDMancanzaEccedenza;
    int giacenza = 0;
    int fornite = 0;
    // The figures are read before the stock is moved, because the claim keeps the situation it was
    // raised in. With 10 in stock and a shortage of 3, GiacenzaAttuale is stored as 10 and the
    // movement of -3 follows.
    if (!UscitaInfoGet(cn, IDUscita, giacenza, fornite))
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), nome);
    // One list serves both statements. The key stands last because it fills the last column of the
    // INSERT and the WHERE of the UPDATE; a new column has to go before it, at the same place in
    // both.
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
    // Only the new effect is applied. When a claim is rewritten, the effect of its former copies
    // is not looked up or reversed here.
    giacenzaMuovi(cn, IDUscita, effetto(TipoRichiesta, CopieRichieste), nome);
    return chiave;
}

bool MancanzaEccedenzaRitira(Connection& cn, int IDMancanzaEccedenza, int IDUscita, QString* tipoRitirato)
{
    // Testing that the claim is unsent, deleting it and reading its type and copies happen in one
    // statement, so no other transaction can send it between the test and the removal. A null
    // stamp and 1900-01-01 both count as unsent.
    Query q(cn,
            QStringLiteral("DELETE FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ? "
                           "AND (InfoRivDataInvio IS NULL OR InfoRivDataInvio = '1900-01-01') RETURNING TipoRichiesta, CopieRichieste"),
            {IDMancanzaEccedenza});
    q.execOrThrow();
    if (!q.next())
        return false;
    const QString tipo = ColonnaTesto(q.value(0));
    const int copie = ColonnaIntero(q.value(1));
    // The sign is turned round: a shortage of 3 had the effect -3 and now moves +3, an excess of 3
    // moves -3. The movement goes to the IDUscita passed in, which must be the issue the claim was
    // recorded for.
    giacenzaMuovi(cn, IDUscita, -effetto(tipo, copie), "MancanzaEccedenzaRitira");
    if (tipoRitirato)
        *tipoRitirato = tipo;
    return true;
}

// Sets absolute figures, not a difference, so repeating the call with the same count changes
// nothing more. No affected row means the issue does not exist, and that is thrown.
void UscitaContateImposta(Connection& cn, int IDUscita, int copie)
{
    if (ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = ?, CopieFornite = ? WHERE IDUscita = ?"), {copie, copie, IDUscita}) == 0)
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("UscitaContateImposta"));
}

bool DocumentoRigaSpuntaImposta(Connection& cn, int IDDocumentoRiga, bool spunta)
{
    // The result tells whether the row was found, not whether the tick changed: PostgreSQL also
    // counts a matched row that already had the value.
    return ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET Spunta = ? WHERE IDDocumentoRiga = ?"), {spunta, IDDocumentoRiga}) > 0;
}

bool BollaRicevutaRegistra(Connection& cn, int IDDocumento, const Currency& totaleCalcolato, const Currency& totaleRiscontrato)
{
    const char* nome = "BollaRicevutaRegistra";
    // The note is locked before its state is looked at, so two closings of the same note cannot
    // both find it open.
    const DocumentoAperto d = DocumentoBlocca(cn, IDDocumento, QString::fromLatin1(nome));
    if (d.Chiuso)
        return false;
    // A null covers both a note without a date and one not found. It is checked before the first
    // write because the ledger row needs the date.
    const QVariant data = ScalarOrThrow(cn, QStringLiteral("SELECT Data FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
    if (data.isNull())
        throw Fallimento(QStringLiteral("Data della bolla non trovata: ") + QString::number(IDDocumento), nome);
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = ?"), {IDDocumento});
    // A note enters the ledger once; the unique index keeps it so against a second workstation.
    EstrattoContoEdicolaAdd(cn, QStringLiteral("BC"), IDDocumento, totaleCalcolato, totaleRiscontrato, data.toDateTime(), d.IDFornitore);
    return true;
}

// The row goes first and must belong to the given note. If it does not, the function returns
// before touching the claims, so a wrong pair of keys removes nothing.
bool RigaBollaElimina(Connection& cn, int IDDocumento, int IDDocumentoRiga)
{
    if (ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = ? AND IDDocumento = ?"),
                    {IDDocumentoRiga, IDDocumento}) == 0)
        return false;
    ExecOrThrow(cn, QStringLiteral("DELETE FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? AND IDDocumento = ?"), {IDDocumentoRiga, IDDocumento});
    return true;
}

UscitaFornituraExtraScritta UscitaFornituraExtraAdd(Connection& cn, const UscitaFornituraExtra& u)
{
    UscitaFornituraExtraScritta scritta;
    scritta.IDUscita = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
    // An invalid date becomes a null that still has the date-time type, so the column stays empty
    // instead of receiving a made-up day.
    auto data = [](const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime)); };
    // The prices travel as text and are cast to numeric by the database, which avoids binary
    // rounding; empty text would fail the cast. Copie is bound twice, as CopieFornite and as
    // Giacenza, so 8 copies give 8 supplied and 8 in stock.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, InfoRiv, DataUltimaModifica, IDProdotto, CodiceInfoRete, NumeroCopertina, "
                               "DataUscita, PrezzoNetto, PrezzoCopertinaEuroDistributore, ScorporoIVA, ScontoEdicola, SovraprezzoEuro, "
                               "NumeroConInserti, DescrizioneInserti, Sottotitolo, notenumerodistributore, CopieFornite, Giacenza, "
                               "CopieRese, CopieReseRiscontrate, SovrascontoNatale, CopieUltimissimaResa, CopieResaExtra, "
                               "MaterialePubblicitario, PercentualeSovrascontoNatale, CodiceBanded, DataPresuntaFattCD, NumeroFatt50, "
                               "CodiceBuono, DescrizioneBuonoSconto, PrezzoBuonoScontoEuro, CopieArrivateInizialmenteInBolla, CopieEsu, "
                               "UltNum, CopieResaBuono, PrezzoCessione, CopieCCdep, NumeroDistribuzione, NoteNumeroEdicola, BarcodeAddon, "
                               "FascicoloGuidaPaccotti, PrezzoVenditaExtra) "
                               "VALUES (?, ?, false, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, 'N', '', ?, ?, "
                               "?, ?, 0, 0, 'N', 0, 0, 0, 0, '', ?, '', 0, '', 0, ?, 0, '', 0, ?::numeric, ?, 0, ?, ?, '', 0)"),
                {scritta.IDUscita, u.IDProd, oggi(), u.IDProdotto, u.CodiceInfoRete, u.NumeroCopertina, data(u.DataUscita), u.PrezzoNetto,
                 u.PrezzoCopertina, u.ScorporoIVA, u.ScontoEdicola, u.Sovrapprezzo, u.Sottotitolo, u.notenumerodistributore, u.Copie, u.Copie,
                 data(u.DataPresuntaFattCD), u.CopieArrivateIniziali, u.PrezzoCessione, u.CopieCCdep, u.NoteNumeroEdicola, u.BarcodeAddon});
    // A title that cannot be read leaves the parties unwritten, not the supply undone.
    const bool letto = Confine([&] {
        return SulChiamante(cn, [&] {
            Query q(cn, QStringLiteral("SELECT IDDL, IDEditore, IDSottoEditore FROM Prodotti WHERE IDProd = ?"), {u.IDProd});
            q.execOrThrow();
            // A title without a row is not a failure: distributor, publisher and sub-publisher are
            // then written as 0. Only an error in reading or writing leads to the handler below.
            const bool c = q.next();
            scritta.IDDL = c ? ColonnaIntero(q.value(0)) : 0;
            ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET IDDL = ?, IDEditore = ?, IDSottoEditore = ? WHERE IDUscita = ?"),
                        {scritta.IDDL, c ? ColonnaIntero(q.value(1)) : 0, c ? ColonnaIntero(q.value(2)) : 0, scritta.IDUscita});
            return true;
        });
    }, [](const Failure& f) {
        ErrorReport(QStringLiteral("GetData"), QString(), f);
        return false;
    });
    // The outcome is deliberately not acted on, since the issue has been inserted already and its
    // key is valid either way.
    Q_UNUSED(letto);
    return scritta;
}

// The shop's note is overwritten in the same statement as the count, so a caller that wants to
// keep the old text has to pass it back in.
void UscitaFornitaImposta(Connection& cn, int IDUscita, int copie, const QString& NoteNumeroEdicola)
{
    if (ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET CopieFornite = ?, NoteNumeroEdicola = ? WHERE IDUscita = ?"),
                    {copie, NoteNumeroEdicola, IDUscita})
        == 0)
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("UscitaSave"));
}

RigaFornituraExtra RigaFornituraExtraAdd(Connection& cn, const DocumentoAperto& bolla, int IDUscita, const QString& Descrizione,
                                         const QString& PrezzoNetto, int copie, int giacenzaMossa, int IDOperatore)
{
    // The row is built in two steps: DocumentoRigaAdd inserts the common fields, then an UPDATE
    // adds the record type, the distributor and the moved copies. That UPDATE also returns the row
    // number, which saves a further read.
    DocumentoRiga r;
    r.IDDocumento = bolla.IDDocumento;
    r.IDUscita = IDUscita;
    r.IDCausaleMovimento = 66;
    r.Descrizione = Descrizione;
    r.PrezzoNetto = PrezzoNetto;
    // The cover price as stored, 0 when it has none.
    r.PrezzoCopertina = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(PrezzoCopertinaEuroDistributore, 0) FROM Uscite WHERE IDUscita = ?"),
                                      {IDUscita})
                            .toString();
    r.Qta = Currency(copie);
    r.QtaRec = Currency(copie);
    r.Spunta = true;
    r.IDOperatore = IDOperatore;
    RigaFornituraExtra scritta;
    scritta.IDDocumentoRiga = DocumentoRigaAdd(cn, bolla, r);
    // A supply line of the note, which has brought its copies into stock as the import's do.
    scritta.NumeroRiga = ScalarOrThrow(cn,
                                       QStringLiteral("UPDATE DocumentiRighe SET TipoRecord = 'FO', IDDL = ?, GiacenzaMossa = ? "
                                                      "WHERE IDDocumentoRiga = ? RETURNING NumeroRiga"),
                                       {bolla.IDFornitore, giacenzaMossa, scritta.IDDocumentoRiga})
                             .toInt();
    return scritta;
}
