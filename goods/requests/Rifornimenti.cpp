/*
 * The code lists, prints, loads and saves restocking requests. RifornimentiCondizioniDi builds
 * conditions that both RifornimentiSql and RifornimentiPrint use with the shared column list
 * kColonne, and RifornimentoVoceDi turns each row into cells. For the editor, RifornimentoLeggi
 * loads a request, RifornimentoCopie reads the typed copies, RifornimentoDatiEsistenti looks for a
 * duplicate of today, and RifornimentoSave writes. A request may change only until it is stamped
 * as sent or answered: modificabile tells the screens so, and the save tests it again on the
 * locked row.
 */
#include "goods/requests/Rifornimenti.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/StampaRichieste.h"
#include "goods/requests/VariazioniServizio.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

// A day as the lists show it, with its time only when it has one; empty for none.
QString dataTesto(const QDateTime& d)
{
    if (!d.isValid())
        return QString();
    // Midnight stands for a day without a time, which is also how RifornimentoSave stores the
    // request day.
    if (d.time() == QTime(0, 0))
        return d.date().toString(QStringLiteral("dd/MM/yyyy"));
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Both vRifornimenti and vStampaRifornimenti must have all these columns. RifornimentoVoceDi reads
// them by name, so their order here is free, but a name it uses cannot be removed.
const QString kColonne = QStringLiteral(
    "Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, TipoRichiesta, CopieRichieste, DataUscita, DataRichiesta, "
    "RagioneSociale, IDUscita, IDRifornimento, IDDL, IDProd, InfoRivDataInvio, EdRagioneSociale, Indirizzo, Cap, Citta, Prov, "
    "Telefono, CodiceFiscale, PartitaIva, Copie, DataRisposta, CausaleMancataEvasione");

// A request of the shop that has not gone yet: dated, neither stamped nor answered.
bool modificabile(const QVariant& dataRichiesta, const QVariant& invio, const QVariant& risposta)
{
    // An answer row that came in by itself has no request day, which is why a missing stamp and
    // answer alone are not enough.
    return !dataRichiesta.isNull() && invio.isNull() && risposta.isNull();
}

int intero(const QString& testo, const char* campo)
{
    return int(NumeroCasellaRichiesta(testo, campo, "RifornimentoSave").toIntegerEven());
}

}  // namespace

CondizioniRichieste RifornimentiCondizioniDi(const RicercaRichieste& r, StatoEvasione evasione)
{
    // The send state is taken out of a copy, because this list has its own rule for it: the shared
    // filter would treat 1900-01-01 as not sent and would let answered rows through as unsent.
    // Day, distributor and title still go through the shared filter.
    RicercaRichieste comuni = r;
    comuni.invio = StatoInvio::Tutte;
    QStringList parti;
    QVariantList valori;
    RicercaCondizioniAggiungi(comuni, QStringLiteral("DataRichiesta"), parti, valori);
    if (r.invio == StatoInvio::Spedite)
        parti << QStringLiteral("InfoRivDataInvio IS NOT NULL");
    else if (r.invio == StatoInvio::NonSpedite)
        parti << QStringLiteral("InfoRivDataInvio IS NULL AND DataRisposta IS NULL");
    // This filter adds to the send state. NonSpedite together with Evase asks for DataRisposta
    // both null and not null, so that list is empty.
    if (evasione == StatoEvasione::Evase)
        parti << QStringLiteral("DataRisposta IS NOT NULL");
    else if (evasione == StatoEvasione::NonEvase)
        parti << QStringLiteral("DataRisposta IS NULL");
    return CondizioniDi(parti, valori, QStringLiteral("Testata, DataUscita DESC, IDRifornimento"));
}

QString RifornimentiSql(const CondizioniRichieste& c)
{
    return QStringLiteral("SELECT ") + kColonne + QStringLiteral(" FROM vRifornimenti") + c.where + c.ordine;
}

QString RifornimentoRisposta(const QVariant& dataRisposta, int causale)
{
    if (dataRisposta.isNull())
        return QStringLiteral("N.P.");
    // The position in the table is the answer code, from 0 to 6, so entries cannot be reordered or
    // inserted in between.
    static const char* const kTesti[] = {"Evasa",
                                         "Esaurito DL",
                                         "Richiesta prenotata all'Editore",
                                         "Ripetere la richiesta dalla data specificata",
                                         "Esaurito ED/DN",
                                         "Rifare la richiesta al richieamo resa",
                                         "Richiedere all'Editore"};
    // A code outside the table, such as -1 or 7, gives no text, and the cell then holds just the
    // two blanks and the day.
    const QString testo = causale >= 0 && causale < int(std::size(kTesti)) ? QString::fromUtf8(kTesti[causale]) : QString();
    return testo + QStringLiteral("  ") + ColonnaData(dataRisposta).date().toString(QStringLiteral("dd/MM/yyyy"));
}

RifornimentoVoce RifornimentoVoceDi(const Query& q)
{
    RifornimentoVoce v;
    v.IDRifornimento = ColonnaIntero(q, QStringLiteral("IDRifornimento"));
    const QVariant invio = q.value(QStringLiteral("InfoRivDataInvio"));
    const QVariant risposta = q.value(QStringLiteral("DataRisposta"));
    const QVariant richiesta = q.value(QStringLiteral("DataRichiesta"));
    v.modificabile = modificabile(richiesta, invio, risposta);
    const QString tipo = ColonnaTesto(q, QStringLiteral("TipoRichiesta"));
    // The cells are known by position, so the two empty ones and the second copy of the type must
    // stay to keep the others in their columns.
    v.celle << ColonnaTesto(q, QStringLiteral("Testata")) << ColonnaTesto(q, QStringLiteral("NumeroCopertina"))
            << FormatImporto(ColonnaImporto(q, QStringLiteral("PrezzoCopertinaEuroDistributore"))) << tipo
            << ColonnaTesto(q, QStringLiteral("CopieRichieste")) << dataTesto(ColonnaData(q, QStringLiteral("DataUscita")))
            << dataTesto(ColonnaData(richiesta))
            << (invio.isNull() ? QString() : ColonnaData(invio).date().toString(QStringLiteral("dd/MM/yyyy")))
            << RifornimentoRisposta(risposta, ColonnaIntero(q, QStringLiteral("CausaleMancataEvasione")))
            << QString::number(ColonnaIntero(q, QStringLiteral("Copie"))) << ColonnaTesto(q, QStringLiteral("RagioneSociale")) << QString()
            << ColonnaTesto(q, QStringLiteral("IDUscita")) << tipo << QString();
    return v;
}

bool RifornimentiPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine)
{
    StampaRichieste s;
    s.procedura = "RifornimentiPrint";
    // The print view supplies one more column, Risposta, where the list works out the answer text
    // in RifornimentoRisposta.
    s.sql = QStringLiteral("SELECT ") + kColonne + QStringLiteral(", Risposta FROM vStampaRifornimenti") + c.where + c.ordine;
    s.valori = c.valori;
    s.modello = QStringLiteral("RptRifornimenti.rpt");
    s.campi = QStringLiteral("Rifornimenti.ttx");
    s.titolo = QStringLiteral("Rifornimenti");
    s.logTipo = QStringLiteral("RICRIF_PRN");
    s.logMessaggio = QStringLiteral("Stampa Lista RichiesteRifornimenti");
    return StampaRichiesteEsegui(s, engine);
}

std::optional<RifornimentoSalvato> RifornimentoLeggi(Connection& cn, int IDRifornimento)
{
    Query q(cn,
            QStringLiteral("SELECT IDDL, IDUscita, Testata, NumeroCopertina, Nota, CopieRichieste, GiacenzaAttuale, FornitoTotale, "
                           "BarcodeAddon, DataRichiesta, InfoRivDataInvio, DataRisposta FROM vRifornimenti WHERE IDRifornimento = ?"),
            {IDRifornimento});
    q.execOrThrow();
    // A missing row is a normal result and gives nullopt; a failed query has already thrown above.
    if (!q.next())
        return std::nullopt;
    RifornimentoSalvato r;
    r.IDDL = ColonnaIntero(q, QStringLiteral("IDDL"));
    r.IDUscita = ColonnaIntero(q, QStringLiteral("IDUscita"));
    r.Testata = ColonnaTesto(q, QStringLiteral("Testata"));
    r.NumeroCopertina = ColonnaTesto(q, QStringLiteral("NumeroCopertina"));
    r.Nota = ColonnaTesto(q, QStringLiteral("Nota"));
    r.CopieRichieste = ColonnaTesto(q, QStringLiteral("CopieRichieste"));
    r.GiacenzaAttuale = ColonnaTesto(q, QStringLiteral("GiacenzaAttuale"));
    r.FornitoTotale = ColonnaTesto(q, QStringLiteral("FornitoTotale"));
    r.BarcodeAddon = ColonnaTesto(q, QStringLiteral("BarcodeAddon"));
    r.modificabile = modificabile(q.value(QStringLiteral("DataRichiesta")), q.value(QStringLiteral("InfoRivDataInvio")),
                                  q.value(QStringLiteral("DataRisposta")));
    return r;
}

std::optional<int> RifornimentoCopie(const QString& testo)
{
    // Splits the text into sign, digits and the rest. " -12 " gives 12, since the sign is matched
    // but never used.
    static const QRegularExpression kNumero(QStringLiteral("^\\s*([-+]?)\\s*(\\d*)(.*)$"));
    const QRegularExpressionMatch m = kNumero.match(testo);
    const QString cifre = m.captured(2);
    bool ok = false;
    const int valore = cifre.toInt(&ok);
    // This test comes before the one on the rest, so "abc" and "0x" both give 0 and not nullopt.
    // Digits too large for an int, such as "99999999999", also fail the conversion and give 0.
    if (!ok || valore == 0)
        return 0;
    // Blanks after the number are accepted, but "3a" and "2.5" give nullopt.
    if (!m.captured(3).trimmed().isEmpty())
        return std::nullopt;
    return valore;
}

bool RifornimentoDatiEsistenti(int IDUscita, int copie)
{
    return Procedura("ControlloDatiEsistenti", false, [&] {
        Connection cn = ConnessioneRichieste();
        // Today is the span from this midnight up to but not including the next, so a row stored
        // with a time of day is found too. copie is compared as passed, so it must come without a
        // sign, as RifornimentoCopie returns it and as the save stores it.
        const QDateTime oggi(Clock::today(), QTime(0, 0));
        return !ScalarOrThrow(cn,
                              QStringLiteral("SELECT 1 FROM vRifornimenti WHERE InfoRivDataInvio IS NULL AND DataRichiesta >= ? "
                                             "AND DataRichiesta < ? AND IDUscita = ? AND CopieRichieste = ? LIMIT 1"),
                              {oggi, oggi.addDays(1), IDUscita, copie})
                    .isNull();
    });
}

int RifornimentoSave(const RifornimentoScrittura& r)
{
    // Both live outside the transaction because the log and the returned key need them after it.
    int chiave = 0;
    bool nuova = false;
    const bool ok = Procedura("RifornimentoSave", false, [&] {
        // The checks and the two conversions run before the connection is opened, so a refused
        // request never reaches the database.
        if (r.IDUscita == 0)
            throw Fallimento(QStringLiteral("Nessuna uscita scelta"), QStringLiteral("RifornimentoSave"));
        if (r.IDDL == 0)
            throw Fallimento(QStringLiteral("Nessun distributore scelto"), QStringLiteral("RifornimentoSave"));
        const int giacenza = intero(r.GiacenzaAttuale, "GiacenzaAttuale");
        const int fornito = intero(r.FornitoTotale, "FornitoTotale");
        const QDateTime oggi(Clock::today(), QTime(0, 0));
        Connection cn = ConnessioneRichieste();
        InTransazione(cn, [&] {
            chiave = r.IDRifornimento;
            if (chiave != 0) {
                // FOR UPDATE holds the row until the transaction ends, so it cannot be stamped or
                // answered between this check and the update below.
                Query q(cn, QStringLiteral("SELECT InfoRivDataInvio, DataRisposta FROM Rifornimenti WHERE IDRifornimento = ? FOR UPDATE"), {chiave});
                q.execOrThrow();
                if (q.next()) {
                    // A change of a request that went, or was answered, would never reach the
                    // distributor.
                    if (!q.value(0).isNull() || !q.value(1).isNull())
                        throw Fallimento(QStringLiteral("Il rifornimento %1 è già spedito").arg(chiave), QStringLiteral("RifornimentoSave"));
                } else {
                    // The row is gone, so the request is written as a new one under a new key, not
                    // lost in an update that matches nothing.
                    chiave = 0;
                }
            }
            nuova = chiave == 0;
            if (nuova) {
                // A new row is inserted with its key alone, and the update below fills it, so new
                // and changed requests share one statement. If that update fails, the transaction
                // takes the bare row back.
                chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDRifornimento"));
                ExecOrThrow(cn, QStringLiteral("INSERT INTO Rifornimenti (IDRifornimento) VALUES (?)"), {chiave});
            }
            // A changed request is dated today again, whatever day it had before. The copies are
            // stored without a sign, as RifornimentoDatiEsistenti expects.
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE Rifornimenti SET IDDL = ?, CopieRichieste = ?, Nota = ?, IDUscita = ?, DataRichiesta = ?, "
                                       "GiacenzaAttuale = ?, FornitoTotale = ?, TipoRichiesta = 'R', TipoMovimento = '' "
                                       "WHERE IDRifornimento = ?"),
                        {r.IDDL, std::abs(r.copie), r.Nota, r.IDUscita, oggi, giacenza, fornito, chiave});
        });
        return true;
    });
    // chiave may already hold a key when a later step fails, so ok decides and the caller gets 0.
    if (!ok)
        return 0;
    // nuova decides, not the key passed in: if request 57 was deleted meanwhile, the log shows an
    // insertion under the new key.
    if (nuova)
        OperazioneLogAdd(QStringLiteral("RICRIF_INS"), QStringLiteral("Inserimento RichiestaRifornimento IDRifornimento=") + QString::number(chiave));
    else
        OperazioneLogAdd(QStringLiteral("RICRIF_UPD"), QStringLiteral("Modifica RichiestaRifornimento IDRifornimento=") + QString::number(chiave));
    return chiave;
}
