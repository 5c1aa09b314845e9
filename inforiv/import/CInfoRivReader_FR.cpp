// The distributor's answers to the shop's restocking requests and to its shortage and excess
// claims (FR).
#include "inforiv/import/CInfoRivReader.h"

#include "core/Logs.h"
#include "documents/engine/DocumentiEstratti.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"

using InfoRivSupporto::Codice;

namespace {

// Turns each FR record into a stored answer to a restocking request, or into the closing of a
// shortage or excess claim. FR_Load passes a callback to GiroCaricatore, which walks the records.
// The callback resolves the issue, then the request, and only then reads the movement type to
// choose between the two outcomes. A record without its issue or request is reported and counted
// through giro.Saltato().
const QString kFRLoad = QStringLiteral("FR_Load");

}  // namespace

qint32 CInfoRivReader::FR_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("FR"), kFRLoad, IDDL);
    const CInfoRivTable& tb = giro.Tabella();
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        const QString idProdotto = r[u"IDProdotto"].toString();
        const qint32 idUscita = ImportTrovato(UscitaGetID(cn, IDDL, idProdotto), QStringLiteral("UscitaGetID"));
        if (idUscita == 0) {
            ErrorReport(kFRLoad, QStringLiteral("Uscita non presente ") + Codice(idProdotto));
            giro.Saltato();
            return;
        }
        const QString codice = r[u"CodiceRichiesta"].toString();
        const qint32 richiesta =
            ImportTrovato(RichiestaRifornimentoGetID(cn, IDDL, codice), QStringLiteral("RichiestaRifornimentoGetID"));
        // The request is required for claim records too: an "M" or "E" record whose code finds no
        // request stops here and closes nothing.
        if (richiesta == 0) {
            ErrorReport(kFRLoad, QStringLiteral("RichiestaRifornimento non presente ") + Codice(codice));
            giro.Saltato();
            return;
        }
        const QString tipo = r[u"TipoMovimento"].toString();
        if (tipo == QLatin1String("M") || tipo == QLatin1String("E")) {
            // Its own failure is reported and leaves nothing of it; the file goes on.
            ChiusuraMancanzaEccedenzaCausale(cn, idUscita, tb);
            return;
        }
        RispostaRifornimento risposta;
        risposta.IDRifornimento = richiesta;
        risposta.IDDL = IDDL;
        risposta.IDUscita = idUscita;
        risposta.TipoMovimento = tipo;
        risposta.DataRipetizioneRichiesta = r[u"DataRipRich"].toDate();
        // The reason is read as text and then converted, so "07" gives 7, and empty or non-numeric
        // text gives 0.
        risposta.CausaleMancataEvasione = r[u"CausaleEvasioneM"].toString().toInt();
        risposta.Note = r[u"Nota"].toString();
        RifornimentoRispostaScrivi(cn, risposta);
    });
}
