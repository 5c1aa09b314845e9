// The movements of a delivery note (FB): the distributor's answers to the shop's claims and
// restocking requests, copies, prices and deposit-account data of the issue, reservations served.
#include "inforiv/import/CInfoRivReader.h"

#include "core/CNevari.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "documents/engine/DocumentiDistributore.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/Distributori.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

using InfoRivSupporto::Codice;
using namespace InfoRivBolle;

namespace {

// Applies a note's movements to their issues in Uscite and records them as rows of the note.
// NotaDellaRiga first finds the note, or returns 0 for a line to pass over; TipoMovimento then
// picks the effect. For claims and restocking requests the closing methods run first, each under
// its own savepoint, and their result decides whether the row itself brings copies into stock.
// Reservations are served before the row is written. mErroreTestata and mErroreRiga bring earlier
// refusals into NotaDellaRiga.
const QString kFBLoad = QStringLiteral("FB_Load");

// Empty means null, invalid or not later than 1 January 1900: 1900-01-01 is empty, 1900-01-02 is
// not.
bool dataVuota(const QVariant& v)
{
    return v.isNull() || !v.toDateTime().isValid() || v.toDateTime().date() <= QDate(1900, 1, 1);
}

// A procedure of the distributor's answers: under a savepoint of its own, so that a failure
// leaves nothing of it; reported with the record's line, and False.
template <class F>
bool risposta(Connection& cn, const char* procedura, const QString& testo, const CInfoRivTable& Tb, F&& f)
{
    // False stands both for a failure and for f's own False, and FB_Load goes on the same way
    // after either.
    return Confine([&] {
        return SulChiamante(cn, std::forward<F>(f));
    }, [&](const Failure& f) {
        ErrorReport(QString::fromLatin1(procedura), testo + Tb.TableBuffer(), f);
        return false;
    });
}

}  // namespace

bool CInfoRivReader::ChiusuraMancanzaEccedenza(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb)
{
    return risposta(cn, "MancanzaEccedenzaClose", QStringLiteral("Errore nell'inserimento della Chiusura MancanzaEccedenza "), Tb,
                    [&] { return MancanzaEccedenzaChiudi(cn, IDUscita, Tb.Fields()[u"Copie"].toLongLong()); });
}

bool CInfoRivReader::ChiusuraMancanzaEccedenzaCausale(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb)
{
    return risposta(cn, "ChiusuraMancanzaEccedenzaCausale", QStringLiteral("Errore nell'inserimento della Chiusura MancanzaEccedenza "),
                    Tb, [&] {
                        bool numero = false;
                        // The cause comes as text: " 12 " gives 12, a blank or non-numeric value
                        // gives 0.
                        const int causale = Tb.Fields()[u"CausaleEvasioneM"].toString().trimmed().toInt(&numero);
                        return MancanzaEccedenzaChiudiCausale(cn, IDUscita, numero ? causale : 0);
                    });
}

bool CInfoRivReader::ChiusuraRifornimento(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb)
{
    return risposta(cn, "RifornimentoClose", QString(), Tb,
                    [&] { return RifornimentoChiudi(cn, IDUscita, Tb.Fields()[u"Copie"].toLongLong()); });
}

bool CInfoRivReader::RispostaMancanzaEccedenzaInsert(Connection& cn, qint32 IDDL, qint32 IDUscita, const CInfoRivTable& Tb)
{
    return risposta(cn, "MancanzaEccedenzaAddNew", QStringLiteral("Errore nell'inserimento della risposta MancanzaEccedenza "), Tb, [&] {
        const qint32 chiave = ImportContatore(cn, QStringLiteral("IDMancanzaEccedenza"));
        MancanzaEccedenzaRispostaAdd(cn, chiave, IDDL, IDUscita, Tb.Fields()[u"Copie"].toLongLong(), IDUtenteCollegato());
        return true;
    });
}

bool CInfoRivReader::RispostaRifornimentoInsert(Connection& cn, qint32 IDDL, qint32 IDUscita, const CInfoRivTable& Tb)
{
    return risposta(cn, "RifornimentiAddNew", QStringLiteral("Errore nell'inserimento della risposta di rifornimento"), Tb, [&] {
        const qint32 chiave = ImportContatore(cn, QStringLiteral("IDRifornimento"));
        const CInfoRivRecord& r = Tb.Fields();
        RifornimentoRispostaAdd(cn, chiave, IDDL, IDUscita, int(r[u"TipoMovimento"].toLongLong()), r[u"Copie"].toLongLong(),
                                IDUtenteCollegato());
        return true;
    });
}

// Returns the key of the note the current line belongs to, or 0 when the line must be passed over.
// With gruppo BC the note is looked up through BollaGetID, with another group through
// DocumentoGetID. An unknown type goes to Verifica, whereas a missing note is reported and gives
// 0, so that the caller can go on with the next line.
qint32 CInfoRivReader::NotaDellaRiga(Connection& cn, qint32 IDDL, GiroCaricatore& giro, const QString& gruppo,
                                     const QString& TipoRecords, qint32& saltati)
{
    const CInfoRivTable& tb = giro.Tabella();
    const CInfoRivRecord& r = tb.Fields();
    const QString tipoBolla = r[u"TipoBolla"].toString();
    const qint64 numero = r[u"NumeroBolla"].toLongLong();
    const QString numeroTesto = QString::number(numero);
    const QString data = TestoData(r[u"DataBolla"].toDate());
    const qint32 idTipo = ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, gruppo, IDDL, tb), QStringLiteral("TipoDocumentoGetID"));
    // A delivery note is looked up as the run's notes are (a failure marks the run failed).
    const qint32 idBolla =
        idTipo == 0 ? 0
        : gruppo == QLatin1String("BC")
            ? ImportTrovato(BollaGetID(cn, IDDL, idTipo, numero, r[u"DataBolla"].toDate()), QStringLiteral("BollaGetID"))
            : ImportTrovato(DocumentoGetID(cn, IDDL, idTipo, numero, r[u"DataBolla"].toDate()), QStringLiteral("DocumentoGetID"));

    // These tests come before the checks on type and note, so that a line already dealt with is
    // passed over quietly instead of being reported as an error.
    if (mErroreTestata) {
        if (SkipRecord(data, tipoBolla, numeroTesto, TipoRecords, idBolla, cn))
            return 0;
        // The line is on its note already: an earlier import of the same note applied it.
        const qint32 uscita = ImportTrovato(UscitaGetID(cn, IDDL, r[u"IDProdotto"].toString()), QStringLiteral("UscitaGetID"));
        if (uscita != 0 &&
            !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDDocumento = ? AND IDUscita = ? LIMIT 1"),
                           {idBolla, uscita})
                 .isNull())
            return 0;
    }
    // While the flag is up, lines that SkipRecord recognises are counted and passed over; the
    // first one it does not recognise lowers the flag and is handled normally. Three matching
    // lines followed by one of another note add 3 to saltati, and the fourth goes on.
    if (mErroreRiga) {
        if (SkipRecord(data, tipoBolla, numeroTesto, TipoRecords, idBolla, cn)) {
            ++saltati;
            return 0;
        }
        mErroreRiga = false;
    }
    if (idTipo == 0)
        giro.Verifica(QStringLiteral("Tipo Documento non presente ") + tipoBolla);
    if (idBolla == 0)
        ImportDataError(QStringLiteral("Bolla non presente ") + tipoBolla + QLatin1Char(' ') + numeroTesto + QLatin1Char(' ') + data, data,
                        numeroTesto, tipoBolla, tb.TableBuffer(), false);
    return idBolla;
}

// Serves the open reservations tied to this very issue. One that is served has its NumeroUscite
// set to 0 whatever it was, so 3 becomes 0 and not 2, and the NumeroUscite > 0 filter then leaves
// it out of a later call.
void CInfoRivReader::PrenotazioniUscitaServe(Connection& cn, qint32 IDUscita, const QDate& DataUscita)
{
    struct Prenotazione {
        qint32 IDPrenotazione, IDCliente, CopiePrenotate;
        bool Sospesa;
        QVariant SospesaDa, SospesaA;
    };
    QList<Prenotazione> prenotazioni;
    {
        // The rows are copied out before the loop, so the Query has ended when the statements
        // below use the same connection. FOR UPDATE keeps other connections from changing these
        // reservations until the transaction ends.
        Query q(cn,
                QStringLiteral("SELECT IDPrenotazione, IDCliente, CopiePrenotate, Sospesa, SospesaDa, SospesaA FROM Prenotazioni "
                               "WHERE IDUscita = ? AND NumeroUscite > 0 ORDER BY IDPrenotazione FOR UPDATE"),
                {IDUscita});
        q.execOrThrow();
        while (q.next())
            prenotazioni.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toBool(), q.value(4), q.value(5)});
    }
    for (const Prenotazione& p : prenotazioni) {
        // A reservation the check already finds for this issue is passed over with its
        // NumeroUscite unchanged, so that it is not served twice.
        if (ImportTrovato(ControlloPrenotazioneExist(cn, p.IDCliente, p.IDPrenotazione, p.CopiePrenotate, IDUscita),
                          QStringLiteral("ControlloPrenotazioneExist")))
            continue;
        // Suspended: served only for an issue dated inside its period, bounds included, and
        // never when the period has no start.
        if (p.Sospesa && (dataVuota(p.SospesaDa) || DataUscita < p.SospesaDa.toDateTime().date() ||
                          (!dataVuota(p.SospesaA) && DataUscita > p.SospesaA.toDateTime().date())))
            continue;
        PrenotazioneUscitaAdd(cn, p.IDPrenotazione, IDUscita, p.IDCliente, p.CopiePrenotate);
        ExecOrThrow(cn, QStringLiteral("UPDATE Prenotazioni SET NumeroUscite = 0 WHERE IDPrenotazione = ?"), {p.IDPrenotazione});
    }
}

qint32 CInfoRivReader::FB_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("FB"), kFBLoad, IDDL);
    giro.DescrizioneInFondo();
    const CInfoRivTable& tb = giro.Tabella();
    qint32 saltati = 0;
    std::optional<bool> corvalli;  // asked once, at the first price variation
    const qint32 esito = giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, false, [&](const CInfoRivRecord& r) {
        const qint32 idBolla = NotaDellaRiga(cn, IDDL, giro, QStringLiteral("BC"), QStringLiteral("FB"), saltati);
        if (idBolla == 0)
            return;
        const QString idProdotto = Codice(r[u"IDProdotto"].toString());
        const QDate data = r[u"DataBolla"].toDate();
        // If two issues share the code, the one with the lowest IDUscita is taken. The lock keeps
        // other connections from changing the issue between this read and the updates below.
        const QVariantList uscita = [&] {
            Query q(cn,
                    QStringLiteral("SELECT IDUscita, DataUscita FROM Uscite WHERE IDDL = ? AND IDProdotto = ? "
                                   "ORDER BY IDUscita LIMIT 1 FOR UPDATE"),
                    {IDDL, idProdotto});
            q.execOrThrow();
            return q.next() ? QVariantList{q.value(0), q.value(1)} : QVariantList{};
        }();
        // Verifica must not return here: uscita[0] below would index an empty list.
        if (uscita.isEmpty())
            giro.Verifica(QStringLiteral("Uscita non esistente ") + r[u"IDProdotto"].toString());
        const qint32 idUscita = uscita[0].toInt();
        const QDate dataUscita = dataVuota(uscita[1]) ? QDate(1900, 1, 1) : uscita[1].toDateTime().date();
        const qint64 tipoMovimento = r[u"TipoMovimento"].toLongLong();
        const qint64 copie = r[u"Copie"].toLongLong();
        const qint32 causale = ImportTrovato(CausaleGetID(cn, qint32(tipoMovimento), QStringLiteral("FB")),
                                             QStringLiteral("CausaleGetID"));
        // The check comes before the switch, so a type without a cause leaves the issue untouched.
        // Type 5 must pass it too, although its row is written with cause 5 and not with the one
        // found.
        if (causale == 0)
            giro.Verifica(QStringLiteral("Causale movimento InforRiv non in tabella.  Tipo Movimento:") +
                          QString::number(tipoMovimento));

        // Each effect changes only its own columns, by relative updates: what the
        // answers to claims and requests wrote on the same issue stays.
        bool forniti = false;  // the copies go into supplied copies and stock with the row
        switch (tipoMovimento) {
        case 5:
            if (!corvalli)
                corvalli = ImportTrovato(DLCorvalli(IDDL), QStringLiteral("DLCorvalli"));
            // PrezzoNetto is added with its own sign, and the other two amounts take their
            // direction from it: -0.10 with a PrezzoCopertina of 0.20 lowers the net price by 0.10
            // and the cover price by 0.20, while +0.10 raises both. A net change of 0 counts as a
            // rise. ScontoEdicola and SovraprezzoEuro are replaced, not added to. If the
            // distributor's answer is False, the issue keeps its prices and the variation is
            // recorded by the row alone.
            if (*corvalli) {
                // A fall of the net price lowers the other two prices, a rise raises them.
                ExecOrThrow(cn,
                            QStringLiteral("UPDATE Uscite SET PrezzoNetto = trim_scale(COALESCE(PrezzoNetto, 0) + CAST(? AS numeric)), "
                                           "PrezzoCopertinaEuroDistributore = trim_scale(COALESCE(PrezzoCopertinaEuroDistributore, 0) "
                                           "+ CASE WHEN CAST(? AS numeric) < 0 THEN -1 ELSE 1 END * CAST(? AS numeric)), "
                                           "PrezzoCessione = trim_scale(COALESCE(PrezzoCessione, 0) "
                                           "+ CASE WHEN CAST(? AS numeric) < 0 THEN -1 ELSE 1 END * CAST(? AS numeric)), "
                                           "ScontoEdicola = CAST(? AS numeric), SovraprezzoEuro = CAST(? AS numeric) "
                                           "WHERE IDUscita = ?"),
                            {r[u"PrezzoNetto"].toDecimal(), r[u"PrezzoNetto"].toDecimal(), r[u"PrezzoCopertina"].toDecimal(),
                             r[u"PrezzoNetto"].toDecimal(), r[u"PrezzoCessione"].toDecimal(), r[u"ScontoPV"].toDecimal(),
                             r[u"CompensoCompiegamento"].toDecimal(), idUscita});
            }
            break;
        case 6:
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE Uscite SET DataFattContoDeposito = ?, FlagContoDepositoFatt = '1' "
                                       "WHERE IDUscita = ?"),
                        {QDateTime(data, QTime(0, 0)), idUscita});
            break;
        case 8:
            ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET CopieRese = ? WHERE IDUscita = ?"), {copie, idUscita});
            break;
        case 1:
        case 2:
            // If the closing succeeds, the row moves no stock; otherwise its copies count as
            // supplied.
            forniti = !ChiusuraMancanzaEccedenza(cn, idUscita, tb);
            break;
        case 7:
            forniti = !ChiusuraMancanzaEccedenza(cn, idUscita, tb);
            if (forniti)
                RispostaMancanzaEccedenzaInsert(cn, IDDL, idUscita, tb);
            break;
        case 3:
        case 4:
            // The restocking request is tried only if no claim was closed, so one movement does
            // not close both. With 10 copies and neither closed, an answer is inserted and the row
            // carries Giacenza 10; with either closed, no answer is inserted and it carries 0.
            forniti = !ChiusuraMancanzaEccedenza(cn, idUscita, tb) && !ChiusuraRifornimento(cn, idUscita, tb);
            if (forniti)
                RispostaRifornimentoInsert(cn, IDDL, idUscita, tb);
            break;
        default:
            break;
        }
        // Type 3 needs a positive quantity, type 4 does not: 0 copies of type 3 serve nothing.
        // Whether a claim or a request was closed makes no difference here.
        if ((tipoMovimento == 3 && copie > 0) || tipoMovimento == 4)
            PrenotazioniUscitaServe(cn, idUscita, dataUscita);

        RigaDistributore riga;
        riga.IDDocumento = idBolla;
        riga.IDDL = IDDL;
        riga.IDUscita = idUscita;
        riga.NumeroRiga = 9999;
        riga.IDCausaleMovimento = tipoMovimento == 5 ? 5 : causale;
        // Qta and QtaRec keep the record's copies even when no stock moves: 4 copies that closed a
        // claim give Qta 4, Giacenza 0 and Fornite False.
        riga.Qta = riga.QtaRec = QString::number(copie);
        riga.PrezzoCopertina = r[u"PrezzoCopertina"].toDecimal();
        riga.PrezzoNetto = r[u"PrezzoNetto"].toDecimal();
        riga.PrezzoCessione = r[u"PrezzoCessione"].toDecimal();
        riga.Sconto = r[u"ScontoPV"].toDecimal();
        riga.CompensoCompiegamento = r[u"CompensoCompiegamento"].toDecimal();
        riga.SviluppoNetto = r[u"SviluppoNetto"].toDecimal();
        riga.ContoDepositoNonFatturato = QStringLiteral("N");
        riga.TipoRecord = r[u"TipoRecord"].toString();
        // The row has moved what it brought now; the closing of the note moves nothing more.
        riga.Giacenza = forniti ? QString::number(copie) : QStringLiteral("0");
        riga.Fornite = forniti;
        RigaDistributoreAdd(cn, riga);
    });
    // If the last lines were skipped, mErroreRiga is still up. It is lowered so that it does not
    // outlast this load; after a result other than 0 it stays as it was.
    if (esito == 0 && saltati > 0) {
        mErroreRiga = false;
        DebugLog(QStringLiteral("** FB non importati per bolla non trovata [FBSkipped]: ") + QString::number(saltati));
    }
    return esito;
}
