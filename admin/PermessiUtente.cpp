/*
 * Holds the fixed list of functions that can be switched per user, and loads and saves each user's
 * choices in UtentiLivelli. The caption text itself is the stored key, so list, rows and lookups
 * must agree letter for letter. Names are trimmed both on reading and on writing to keep that
 * match.
 */
#include "admin/PermessiUtente.h"

#include "core/ConnectionStrings.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

// Keep the spelling as it is, odd capitals included: changing a caption leaves the rows already
// stored under the old name unmatched. An entry added here needs kPermessiCount raised as well, or
// the array will not compile; one removed without lowering it leaves a null name at the end.
const PermessoVoce kPermessi[kPermessiCount] = {
    {"Iinvia/Ricevi", "DATI"},
    {"Controllo Bolla", "DATI"},
    {"Conferma Resa", "DATI"},
    {"Variazioni di Servizio", "DATI"},
    {"Manc\\Ecc...", "DATI"},
    {"Rifornimenti", "DATI"},
    {"Messaggi", "DATI"},
    {"Rilevamenti", "DATI"},
    {"Documenti", "DOCUMENTI"},
    {"Registro Vendite Giornaliero", "DOCUMENTI"},
    {"Registro Vendite Annuale", "DOCUMENTI"},
    {"Anagrafica Titoli", "PRODOTTI"},
    {"Anagrafica Uscite", "PRODOTTI"},
    {"Altri Prodotti", "PRODOTTI"},
    {"BArcode Alternativi", "PRODOTTI"},
    {"Stampa Etichette", "PRODOTTI"},
    {"Stampa Prodotti", "PRODOTTI"},
    {"Abbina BAnded", "PRODOTTI"},
    {"Prenotazioni", "PRENOTAZIONI"},
    {"Scarica Prenotazioni", "PRENOTAZIONI"},
    {"Scheda Cliente", "CONT. DL /PV"},
    {"Fatturazine Differita", "CONT. DL /PV"},
    {"Estratto Conto Cont.", "CONT. DL /PV"},
    {"Estratto Conto DL", "CONT. PV/ CLI"},
    {"Pagamenti", "CONT. PV/ CLI"},
    {"Rese Riscontrate", "CONT. PV/ CLI"},
    {"Estratto Conto Edicola", "CONT. PV/ CLI"},
    {"Clienti", "ANAGRAFICHE"},
    {"Fornitori", "ANAGRAFICHE"},
    {"Vettori", "ANAGRAFICHE"},
    {"Editori", "ANAGRAFICHE"},
};

QHash<QString, bool> PermessiCarica(int idUtente)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    Query q(cn, QStringLiteral("SELECT NomePermesso, abilitato FROM UtentiLivelli WHERE IDUtenteLiv = ? ORDER BY NomePermesso"),
            {idUtente});
    q.execOrThrow();
    QHash<QString, bool> righe;
    // Should two rows differ only in outer blanks, the later one in name order wins. A null in
    // abilitato reads as 0, so as disabled. A user with no rows gives an empty map.
    while (q.next())
        righe.insert(q.value(0).toString().trimmed(), q.value(1).toInt() != 0);
    return righe;
}

void PermessiSalva(int idUtente, const QList<std::pair<QString, bool>>& permessi)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // The old rows go first and the new ones follow in the same transaction, so a failed insert
    // brings the old permissions back. An empty list leaves the user with no rows.
    InTransazione(cn, [&] {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM UtentiLivelli WHERE IDUtenteLiv = ?"), {idUtente});
        for (const auto& [nome, abilitato] : permessi)
            ExecOrThrow(cn, QStringLiteral("INSERT INTO UtentiLivelli (IDUtenteLiv, NomePermesso, abilitato) VALUES (?, ?, ?)"),
                        {idUtente, nome.trimmed(), abilitato ? 1 : 0});
    });
}
