/*
 * Checks the key counters against the tables they number, and renumbers the party table Soggetti
 * down to its lowest free keys. Both jobs rest on one fixed list that ties a counter to its table
 * and key column; the same list decides which names may enter the text of a key lookup. The
 * working functions take an open connection and throw on failure. The two menu procedures ask the
 * user, open the connection, run the work inside Procedura and turn its result into a message.
 * Compaction needs a surrounding transaction, with the party counter moved after the keys and just
 * before the commit.
 */
#include "admin/ChiaviRegistro.h"

#include <QCoreApplication>
#include <QSettings>

#include "core/ClienteBanco.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/PasswordHash.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Transazione.h"

namespace {

struct ChiaveTabella {
    const char* contatore;  // the counter's name, as Contatori holds it
    const char* tabella;
    const char* colonna;    // the key column it numbers
};

// The counters the check knows. The names are the system's own counter names: "IDIVA" numbers
// IVA.IDIva, "IDVariazioniServizio" the column IDVariazioneServizio, "IDEstrattoContoRiga" the column
// IDEstrattoContoRighe.
const ChiaveTabella kChiavi[] = {
    {"IDBarcode", "Barcodes", "IDBarcode"},
    {"IDDocumento", "Documenti", "IDDocumento"},
    {"IDDocumentoRiga", "DocumentiRighe", "IDDocumentoRiga"},
    {"IDErrore", "Errori", "IDErrore"},
    {"IDEstrattoConto", "EstrattiConto", "IDEstrattoConto"},
    {"IDEstrattoContoEDRiga", "EstrattoContoEdicola", "IDEstrattoContoEDRiga"},
    {"IDEstrattoContoRiga", "EstrattiContoRighe", "IDEstrattoContoRighe"},
    {"IDEvento", "Eventi", "IDEvento"},
    {"IDIVA", "IVA", "IDIva"},
    {"IDMancanzaEccedenza", "MancanzeEccedenze", "IDMancanzaEccedenza"},
    {"IDMessaggio", "Messaggi", "IDMessaggio"},
    {"IDOperazioneLog", "OperazioniLog", "IDOperazioneLog"},
    {"IDPagamento", "Pagamenti", "IDPagamento"},
    {"IDPrenotazione", "Prenotazioni", "IDPrenotazione"},
    {"IDPrenotazioneUscita", "PrenotazioniUscite", "IDPrenotazioneUscita"},
    {"IDProd", "Prodotti", "IDProd"},
    {"IDRifornimento", "Rifornimenti", "IDRifornimento"},
    {"IDRilevamento", "Rilevamenti", "IDRilevamento"},
    {"IDSoggetto", "Soggetti", "IDSoggetto"},
    {"IDTipoDocumento", "TipiDocumento", "IDTipoDocumento"},
    {"IDTipoPagamento", "TipiPagamento", "IDTipoPagamento"},
    {"IDTipoProdotto", "TipiProdotto", "IDTipoProdotto"},
    {"IDUscita", "Uscite", "IDUscita"},
    {"IDUtente", "Utenti", "IDUtente"},
    {"IDVariazioniServizio", "VariazioniServizio", "IDVariazioneServizio"},
    {"IDVendita", "DocumentiRighe", "IDVendita"},
};

// Compares the exact text, case included, and gives null for an unknown counter, so callers must
// test the result. The pointer refers to the static table and stays valid.
const ChiaveTabella* chiave(const QString& contatore)
{
    for (const ChiaveTabella& c : kChiavi)
        if (contatore == QLatin1String(c.contatore))
            return &c;
    return nullptr;
}

// The columns outside documents that name a party, by pass: the parties whose type contains the
// code.
struct Passata {
    // Looked for anywhere inside IDTipoSoggetto, and also passed to DocumentiSoggettoRinumera to
    // say which kind of party is being renumbered.
    const char* tipo;
    // Table and column pairs. An empty list still has its parties renumbered, together with their
    // documents; there is just no other table to update.
    QList<std::pair<const char*, const char*>> colonne;
};
// The order matters: one candidate key runs through all the passes, so the DL parties take the
// lowest free keys first, then CL, FO and VE. A new column that stores a party's key must be added
// here, or it would go on naming the old key after a compaction.
const QList<Passata>& passate()
{
    static const QList<Passata> p = {
        {"DL",
         {{"Errori", "IDDL"}, {"EstrattiConto", "IDDL"},
          {"EstrattoContoEdicola", "IDDL"}, {"MancanzeEccedenze", "IDDL"}, {"Messaggi", "IDDL"}, {"Pagamenti", "IDDL"},
          {"Prodotti", "IDDL"}, {"Rifornimenti", "IDDL"}, {"Rilevamenti", "IDDL"}, {"TipiDocumento", "IDDL"},
          {"Uscite", "IDDL"}, {"VariazioniServizio", "IDDL"}}},
        // A customer's prepaid card follows the customer.
        {"CL",
         {{"Prenotazioni", "IDCliente"}, {"PrenotazioniUscite", "IDCliente"}, {"Badge", "idcliente"}}},
        {"FO", {}},
        {"VE", {}},
    };
    return p;
}

// Table and column must match in the same entry: a known table with another table's key column is
// refused.
bool coppiaNota(const QString& tabella, const QString& campo)
{
    for (const ChiaveTabella& c : kChiavi)
        if (tabella == QLatin1String(c.tabella) && campo == QLatin1String(c.colonna))
            return true;
    return false;
}

bool chiaveUsata(Connection& cn, const QString& tabella, const QString& campo, int valore)
{
    if (!coppiaNota(tabella, campo))
        throw Fallimento(QStringLiteral("Tabella o colonna non ammessa: ") + tabella + QLatin1Char('.') + campo,
                         QStringLiteral("ChiaveEsistente"));
    // Table and column names cannot be bound as parameters, so they are written into the text,
    // which is why the pair is checked first. The value itself is bound.
    return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(tabella, campo), {valore}).isNull();
}

const QString kTitoloAttenzione = QStringLiteral("ATTENZIONE!");

}  // namespace

QString GetNomeCampoToNomeTabella(const QString& nomeCampo)
{
    const ChiaveTabella* c = chiave(nomeCampo);
    return c ? QString::fromLatin1(c->tabella) : QString();
}

QString ChiaveColonnaGet(const QString& nomeCampo)
{
    const ChiaveTabella* c = chiave(nomeCampo);
    return c ? QString::fromLatin1(c->colonna) : QString();
}

// Takes a counter's value and asks whether the key it would hand out next is already taken: with
// 41 it looks for a row with key 42.
bool ChiaveEsistente(Connection& cn, const QString& tabella, const QString& campo, int valore)
{
    return chiaveUsata(cn, tabella, campo, valore + 1);
}

int ChiaveLiberaGet(Connection& cn, const QString& tabella, const QString& campo, int& candidato)
{
    if (candidato <= 0)
        candidato = 1;
    for (;;) {
        // The candidate moves on even when the key is free, so the next call does not offer the
        // same key again. From 3, with 3 and 4 taken, this returns 5 and leaves 6.
        const int k = candidato++;
        if (!chiaveUsata(cn, tabella, campo, k))
            return k;
    }
}

// Counters are only ever raised. If the highest key is 120 and the next number would be 100, the
// counter stands at 99, so it is set to 120 and next gives 121. If the next number is already 121,
// nothing is written.
void ChiaviRegistroAllinea(Connection& cn)
{
    for (const QString& nome : ContatoriNomiOrThrow(cn)) {
        // A counter outside the fixed list has no table to compare with and is skipped without a
        // message.
        const ChiaveTabella* c = chiave(nome);
        if (!c)
            continue;
        // One counter that cannot be checked leaves the others to check.
        Procedura("ChiaveEsistente", [&] {
            const QVariant massimo =
                ScalarOrThrow(cn, QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(c->colonna), QLatin1String(c->tabella)));
            // MAX over an empty table is null: there is no key to collide with, so the counter
            // stays where it is.
            if (massimo.isNull())
                return;
            bool intero = false;
            // Without the flag, a value that does not convert would read as 0 and the counter
            // would pass as high enough.
            const int alto = massimo.toInt(&intero);
            if (!intero)
                throw Fallimento(QStringLiteral("La chiave di %1 non è un numero intero").arg(QLatin1String(c->tabella)),
                                 QStringLiteral("ChiaveEsistente"));
            // The counter hands out its value plus one: at the highest key in use it gives a free one.
            if (ContatoreProssimoOrThrow(cn, nome) - 1 < alto)
                ContatoreSetOrThrow(cn, nome, alto);
        });
    }
}

void ControllaChiaviRegistro()
{
    if (MsgBox(QStringLiteral("Questa Procedura Serve per Controllare e \rSistemare possibili errori del Database. Continare?"),
               vbYesNo | vbQuestion, QStringLiteral("Attenzione!")) != vbYes)
        return;
    // False comes from a failure to connect or to read the counters' names; trouble with a single
    // counter is caught inside the loop.
    const bool fatto = Procedura("ControllaChiaviRegistro", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ChiaviRegistroAllinea(cn);
        return true;
    });
    if (fatto)
        MsgBox(QStringLiteral("Operazione Completata Correttamente!"), vbInformation, QStringLiteral("Conferma!"));
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Attenzione!"));
}

void CompattaSoggetti(Connection& cn)
{
    // Each run searches from key 1. The counter's customer keeps its key: the sale finds it there.
    const int clienteBanco = ClienteBancoID(cn);
    // Example with DL keys 1, 5 and 9 and the counter's customer at 2: for party 1 the first free
    // key is 3, which is no lower, so it stays and 3 is offered again. Party 5 then becomes 3 and
    // party 9 becomes 4.
    int candidato = 1;
    for (const Passata& p : passate()) {
        // The keys are gathered before any update, so the renumbering cannot disturb the rows
        // being read. Each pass reads them afresh and sees the keys given by the passes before it.
        QList<int> chiavi;
        {
            Query q(cn, QStringLiteral("SELECT IDSoggetto FROM Soggetti WHERE IDTipoSoggetto LIKE ? ORDER BY IDSoggetto"),
                    {QStringLiteral("%") + QLatin1String(p.tipo) + QStringLiteral("%")});
            q.execOrThrow();
            while (q.next())
                chiavi << q.value(0).toInt();
        }
        for (const int vecchia : chiavi) {
            if (vecchia == clienteBanco)
                continue;
            // A move always goes downward, so the key it frees lies above the one just given and
            // can still be reached by a later party.
            const int nuova = ChiaveLiberaGet(cn, QStringLiteral("Soggetti"), QStringLiteral("IDSoggetto"), candidato);
            if (nuova >= vecchia) {
                // The party keeps its lower key; the same free key goes to the next one.
                candidato = nuova;
                continue;
            }
            ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET IDSoggetto = ? WHERE IDSoggetto = ?"), {nuova, vecchia});
            DocumentiSoggettoRinumera(cn, QLatin1String(p.tipo), vecchia, nuova);
            for (const auto& [tabella, colonna] : p.colonne)
                ExecOrThrow(cn, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QLatin1String(tabella), QLatin1String(colonna)),
                            {nuova, vecchia});
            // Lets the interface handle waiting events between one party and the next, since a
            // large table takes long.
            QCoreApplication::processEvents();
        }
    }
}

QString PasswordPuliziaChiave()
{
    return QStringLiteral("Manutenzione/PasswordPuliziaSoggetti");
}

namespace {

QString passwordPuliziaHash()
{
    // The slash in the key separates the ini section from the entry. A value made only of blanks
    // is trimmed to empty and counts as not set.
    const QSettings settings(ProgramFolder() + QStringLiteral("/Nevari.ini"), QSettings::IniFormat);
    return settings.value(PasswordPuliziaChiave()).toString().trimmed();
}

}  // namespace

QString PasswordPuliziaNonImpostata()
{
    return QStringLiteral("La password della pulizia dei soggetti non è impostata.\r\n"
                          "Si imposta in Nevari.ini, nella cartella del programma: sezione [Manutenzione], voce "
                          "PasswordPuliziaSoggetti, con l'hash della password (openssl passwd -6).");
}

void PulisciTabellaSoggetti()
{
    // Without the setting no answer could open the tool: the user is told where it is set.
    const QString hash = passwordPuliziaHash();
    if (hash.isEmpty()) {
        MsgBox(PasswordPuliziaNonImpostata(), vbExclamation, ProgramTitle());
        return;
    }
    const QString risposta =
        InputBox(QStringLiteral("Inserire la PASSWORD per PULIRE la tabella SOGGETTI!"), QStringLiteral("PASSWORD"));
    if (!PasswordHashCheck(risposta, hash)) {
        MsgBox(QStringLiteral("PassWord SBAGLIATA!"), vbOKOnly, ProgramTitle());
        return;
    }
    if (MsgBox(QStringLiteral("Questa Procedura ELIMINA TUTTI gli EDITORI presenti nel Database \r"
                              "e CAMBIA gli ID di TUTTI i SOGGETTI rimanenti! \r"
                              "SIETE SICURI DI CONTINUARE CON QUESTA OPERAZIONE?"),
               vbYesNo, kTitoloAttenzione) != vbYes)
        return;
    const QString titoloEditori = QStringLiteral("Cancella Editori");
    // Deletion and compaction are separate choices: refusing the first still leads to the question
    // about the second. Each has its own connection and transaction, so a failed compaction does
    // not bring deleted publishers back.
    if (MsgBox(QStringLiteral("Procedere con l'ELIMINAZIONE degli EDITORI?"), vbYesNo, kTitoloAttenzione) == vbYes) {
        const bool eliminati = Procedura("PulisciTabellaSoggetti", false, [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            // Both type codes are deleted together or not at all.
            InTransazione(cn, [&] {
                ExecOrThrow(cn, QStringLiteral("DELETE FROM Soggetti WHERE IDTipoSoggetto LIKE '%ET%'"));
                ExecOrThrow(cn, QStringLiteral("DELETE FROM Soggetti WHERE IDTipoSoggetto LIKE '%SE%'"));
            });
            return true;
        });
        if (eliminati)
            MsgBox(QStringLiteral("Operazione Completata!"), vbOKOnly, titoloEditori);
        else
            MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, titoloEditori);
    } else {
        MsgBox(QStringLiteral("Operazione Annullata!"), vbCritical, titoloEditori);
    }
    if (MsgBox(QStringLiteral("Procedere con la COMPATTAZIONE dei SOGGETTI?"), vbYesNo, kTitoloAttenzione) != vbYes)
        return;
    const QString titoloFine = QStringLiteral("FINE");
    const bool compattati = Procedura("CompattaSoggetti", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The counter's value before the change, kept outside the try block so that the handler
        // can put it back.
        int primaContatore = 0;
        bool contatoreMosso = false;
        try {
            cn.beginOrThrow();
            CompattaSoggetti(cn);
            const QVariant alto = ScalarOrThrow(cn, QStringLiteral("SELECT MAX(IDSoggetto) FROM Soggetti"));
            // The counter's sequence does not follow a rollback: it moves last, and back when the
            // commit fails.
            primaContatore = ContatoreProssimoOrThrow(cn, QStringLiteral("IDSoggetto")) - 1;
            // With 57 as the highest key the counter is set to 58. On an empty table the null
            // maximum reads as 0 and the counter becomes 1.
            ContatoreSetOrThrow(cn, QStringLiteral("IDSoggetto"), alto.toInt() + 1);
            contatoreMosso = true;
            cn.commitOrThrow();
        } catch (...) {
            // The rollback comes first because PostgreSQL refuses further statements in a failed
            // transaction until it is ended; only then can the counter be restored. A failure of
            // that restore is swallowed so that it does not replace the original one.
            cn.rollback();
            if (contatoreMosso)
                Confine([&] { ContatoreSetOrThrow(cn, QStringLiteral("IDSoggetto"), primaContatore); }, [](const Failure&) {});
            // Passes the original failure to Procedura, which then gives false and leads to the
            // failure message.
            throw;
        }
        return true;
    });
    if (compattati)
        MsgBox(QStringLiteral("Operazione Completata!"), vbOKOnly, titoloFine);
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione: nessun soggetto è stato cambiato."), vbExclamation, titoloFine);
}
