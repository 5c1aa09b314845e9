/*
 * Reads the publications offered on one delivery note from a view into a list, which is empty when
 * the note has none.
 */
#include "catalogue/PubblicazioniDisponibili.h"

#include "platform/Colonna.h"
#include "platform/Connection.h"

QList<PubblicazioneDisponibile> PubblicazioniDisponibili(Connection& cn, int IDBolla)
{
    // The row key settles the order of rows that share a NumeroRiga.
    Query q(cn,
            QStringLiteral("SELECT IDDocumentoRiga, Testata, NumeroCopertina, DataUscita, PrezzoCopertinaEuroDistributore, Sottotitolo "
                           "FROM vDettaglioPubblicazioniDisp WHERE IDDocumento = ? ORDER BY NumeroRiga, IDDocumentoRiga"),
            {IDBolla});
    q.execOrThrow();
    QList<PubblicazioneDisponibile> r;
    while (q.next()) {
        PubblicazioneDisponibile p;
        p.IDDocumentoRiga = ColonnaIntero(q.value(0));
        p.Testata = ColonnaTesto(q.value(1));
        p.NumeroCopertina = ColonnaTesto(q.value(2));
        p.DataUscita = ColonnaData(q.value(3));
        // A null price leaves Prezzo unset, which keeps "not given" distinct from a price of zero.
        if (!q.value(4).isNull())
            p.Prezzo = ColonnaImporto(q.value(4));
        p.Sottotitolo = ColonnaTesto(q.value(5));
        r << p;
    }
    return r;
}
