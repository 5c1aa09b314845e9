/*
 * Draws the issue's key first and then inserts its row on the same connection, catching nothing,
 * so that an exception from either step reaches the caller's transaction.
 */
#include "documents/engine/UsciteProdotti.h"

#include "core/Comando.h"
#include "core/Contatori.h"

int UscitaProdottoAdd(Connection& cn, const UscitaProdottoNuova& u)
{
    const int IDUscita = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
    // Kept on the connection: a price-list load adds one issue for each new product.
    Comando c(cn,
              QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, CodiceInfoRete, ScontoEdicola, CopieFornite, Giacenza, DataUscita, "
                             "DataUltimaModifica, PrezzoCessione, PrezzoNetto, PrezzoCopertinaEuroDistributore, IDEditore, "
                             "NoteNumeroEdicola, IDIva) VALUES (?, ?, ?, ?::numeric, 0, 0, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?, ?, ?)"),
              Comando::PerConnessione);
    // Values bind by position; the two literal zeros in the statement take none. Price texts
    // become numeric on the server without passing through a double.
    c.esegui({IDUscita, u.IDProd, u.CodiceInfoRete, u.ScontoEdicola, u.DataUscita, u.DataUltimaModifica, u.PrezzoCessione,
              u.PrezzoNetto, u.PrezzoCopertina, u.IDEditore, u.NoteNumeroEdicola, u.IDIva});
    return IDUscita;
}
