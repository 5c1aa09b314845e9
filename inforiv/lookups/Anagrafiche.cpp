/*
 * Stores and finds the reference rows, publishers, sub-publishers and product types that catalogue
 * records name by code, and clears a distributor's titles and issues. Most entry points run their
 * SQL on the caller's connection inside a wrapper that turns a failure into the value they return
 * for it; EditoreNomeImposta and the EditoriInMemoria class have no such wrapper and let errors
 * through. The publisher rule exists twice, once against the table with the row locked and once
 * against a hash loaded beforehand. The two must decide alike, so a change to one belongs in the
 * other too.
 */
#include "inforiv/lookups/Anagrafiche.h"

#include "core/Contatori.h"
#include "inforiv/lookups/Supporto.h"

using namespace InfoRivSupporto;

namespace {

// The three reference tables share one rule: a new row takes the description as given (empty
// included); a stored description is replaced only when it is blank, and a null one stays.
QString riferimentoSql(const QString& tabella, const QString& chiave)
{
    // In the conflict branch the table name means the stored row and EXCLUDED the row just
    // offered. With "  " stored and "Sport" given the text becomes "Sport"; with "Sport" stored
    // nothing is written. A null stays because btrim of null is null, so the condition is not
    // true. The last test spares a write when '' would replace ''.
    return QStringLiteral("INSERT INTO %1 (%2, Descrizione) VALUES (?, ?) "
                          "ON CONFLICT (%2) DO UPDATE SET Descrizione = EXCLUDED.Descrizione "
                          "WHERE btrim(%1.Descrizione, ' ') = '' AND %1.Descrizione IS DISTINCT FROM EXCLUDED.Descrizione")
        .arg(tabella, chiave);
}

// Table and column names are placed into the statement as text, so they must be fixed names from
// the code; only the key and the description travel as bound values. A row left as it was still
// counts as success, since the affected row count is dropped.
bool riferimentoUpdate(const char* procedura, Connection& cn, const QString& tabella, const QString& chiave,
                       const QVariant& codice, const QString& descrizione)
{
    const QString sql = riferimentoSql(tabella, chiave);
    return Confine(procedura, [&] {
               SulChiamante(cn, [&] { return ExecOrThrow(cn, sql, {codice, Testo(descrizione)}); });
               return true;
           })
        .value_or(false);
}

// Blank as the classic Trim sees it: nothing but spaces (tabs and line ends are text).
bool soloSpazi(const QString& s)
{
    // The empty string passes too, so an empty name counts as blank, while "\t" does not. Null is
    // not told apart here: callers test it first.
    for (const QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// A party of the type with the trade code, the first by key, with its stored code and name; 0
// when there is none.
qint32 soggettoPerCodice(Connection& cn, const QString& tipo, const QString& codice, QVariant* codiceFIEG, QVariant* ragioneSociale)
{
    // The row stays locked until the transaction ends, so the name and code a caller bases its
    // update on cannot change in between. The column compares without regard to case, so the text
    // read back can differ in case from the code asked for.
    Query q(cn,
            QStringLiteral("SELECT IDSoggetto, CodiceFIEG::text, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = ? AND CodiceFIEG = ? "
                           "ORDER BY IDSoggetto LIMIT 1 FOR UPDATE"),
            {tipo, codice});
    q.execOrThrow();
    if (!q.next())
        return 0;
    if (codiceFIEG)
        *codiceFIEG = q.value(1);
    if (ragioneSociale)
        *ragioneSociale = q.value(2);
    return Chiave(q.value(0), "IDSoggetto");
}

qint32 soggettoNuovo(Connection& cn, const QString& tipo, const QString& codice, const QVariant& ragioneSociale)
{
    // The key is taken before the insert, and a failure of either step is thrown to the caller.
    // The name goes in as given, so the caller chooses between null and the empty text.
    const qint32 id = ContatoreNextOrThrow(cn, QStringLiteral("IDSoggetto"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, CodiceFIEG, RagioneSociale) VALUES (?, ?, ?, ?)"),
                {id, tipo, codice, ragioneSociale});
    return id;
}

}  // namespace

bool SegmentoMercatoUpdate(Connection& cn, qint32 IDSegmentoMercato, const QString& Descrizione)
{
    return riferimentoUpdate("SegmentoMercatoUpdate", cn, QStringLiteral("SegmentiMercato"), QStringLiteral("IDSegmentoMercato"),
                             IDSegmentoMercato, Descrizione);
}

bool Periodicita(Connection& cn, qint32 IDPeriodicita, const QString& Descrizione)
{
    return riferimentoUpdate("Periodicita", cn, QStringLiteral("Periodicita"), QStringLiteral("IDPeriodicita"), IDPeriodicita,
                             Descrizione);
}

QString SegmentoMercatoUpdateSql()
{
    return riferimentoSql(QStringLiteral("SegmentiMercato"), QStringLiteral("IDSegmentoMercato"));
}

QString PeriodicitaUpdateSql()
{
    return riferimentoSql(QStringLiteral("Periodicita"), QStringLiteral("IDPeriodicita"));
}

bool AssociazioneUpdate(Connection& cn, const QString& IDAssociazione, const QString& Descrizione)
{
    return riferimentoUpdate("AssociazioneUpdate", cn, QStringLiteral("Associazioni"), QStringLiteral("IDAssociazione"),
                             Codice(IDAssociazione), Descrizione);
}

// The code is written again only when the stored one differs from it (in case); a value the row
// already holds is not written.
qint32 EditoreUpdate(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale)
{
    const QString codice = Codice(CodiceFIEG);
    const QString nome = Testo(RagioneSociale);
    return Confine("EditoreUpdate", [&] {
               return SulChiamante(cn, [&] {
                   QVariant codiceStored, stored;
                   const qint32 id = soggettoPerCodice(cn, QStringLiteral("ET"), codice, &codiceStored, &stored);
                   // A new row is a null name: it takes the given one unless that is empty.
                   if (id == 0)
                       return soggettoNuovo(cn, QStringLiteral("ET"), codice, nome.isEmpty() ? QVariant() : QVariant(nome));
                   // A null name is filled only by a non-empty one: null with "" stays null. A
                   // blank name takes whatever is given if it differs, so "  " with "" becomes ""
                   // and "" with "" is left alone. "Alfa" is kept whatever arrives.
                   const bool riempi =
                       stored.isNull() ? !nome.isEmpty() : (soloSpazi(stored.toString()) && stored.toString() != nome);
                   // This comparison is case sensitive, unlike the one in the query: a row stored
                   // as "ab1" is found by "AB1" and then rewritten as "AB1".
                   const bool ricodifica = codiceStored.toString() != codice;
                   // The first statement carries the code along with the name, so a row that needs
                   // both takes one update.
                   if (riempi)
                       ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ?, RagioneSociale = ? WHERE IDSoggetto = ?"),
                                   {codice, nome, id});
                   else if (ricodifica)
                       ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ? WHERE IDSoggetto = ?"), {codice, id});
                   return id;
               });
           })
        .value_or(0);
}

qint32 SottoEditoreUpdate(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale)
{
    const QString codice = Codice(CodiceFIEG);
    return Confine("SottoEditoreUpdate", [&] {
               return SulChiamante(cn, [&] {
                   QVariant codiceStored;
                   const qint32 id = soggettoPerCodice(cn, QStringLiteral("SE"), codice, &codiceStored, nullptr);
                   // Unlike a publisher, a new sub-publisher stores an empty name as the empty
                   // text, not as null. For a known one the given name is ignored and only the
                   // case of the code can change.
                   if (id == 0)
                       return soggettoNuovo(cn, QStringLiteral("SE"), codice, Testo(RagioneSociale));
                   if (codiceStored.toString() != codice)
                       ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ? WHERE IDSoggetto = ?"), {codice, id});
                   return id;
               });
           })
        .value_or(0);
}

EditoriInMemoria::EditoriInMemoria(Connection& cn)
{
    // Rows without a code are left out, as no lookup by code could match them.
    Query q(cn, QStringLiteral("SELECT IDSoggetto, CodiceFIEG::text, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'ET' "
                               "AND CodiceFIEG IS NOT NULL ORDER BY IDSoggetto"));
    q.execOrThrow();
    while (q.next()) {
        const QString codice = q.value(1).toString();
        const QString k = codice.toLower();
        // Rows come in key order and the first one wins, matching the choice soggettoPerCodice
        // makes. If keys 10 and 25 hold "ab1" and "AB1", only 10 is remembered.
        if (!editori_.contains(k))
            editori_.insert(k, Editore{Chiave(q.value(0), "IDSoggetto"), codice, q.value(2)});
    }
}

qint32 EditoriInMemoria::EditoreUpdate(const QString& CodiceFIEG, const QString& RagioneSociale,
                                       const std::function<qint32()>& nuovaChiave, std::optional<Scrittura>* scrittura)
{
    const QString codice = Codice(CodiceFIEG);
    const QString nome = Testo(RagioneSociale);
    // The pointer must not be null. Clearing it first means an empty result says nothing needs
    // sending, and a write left from the previous call is not sent again.
    scrittura->reset();
    const auto it = editori_.find(codice.toLower());
    if (it == editori_.end()) {
        // A key is asked for only when the code is unknown. The new party is remembered at once,
        // so a second record with the same code gets this key and no second insert.
        const qint32 id = nuovaChiave();
        const QVariant n = nome.isEmpty() ? QVariant() : QVariant(nome);
        editori_.insert(codice.toLower(), Editore{id, codice, n});
        *scrittura = Scrittura{QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, CodiceFIEG, RagioneSociale) VALUES (?, 'ET', ?, ?)"),
                               {id, codice, n}};
        return id;
    }
    const bool riempi = it->nome.isNull() ? !nome.isEmpty() : (soloSpazi(it->nome.toString()) && it->nome.toString() != nome);
    if (riempi) {
        // Both fields follow the statement handed back. If the code were left old here, the next
        // call with the same code would produce a needless update.
        it->nome = nome;
        it->codice = codice;
        *scrittura = Scrittura{QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ?, RagioneSociale = ? WHERE IDSoggetto = ?"), {codice, nome, it->id}};
    } else if (it->codice != codice) {
        it->codice = codice;
        *scrittura = Scrittura{QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ? WHERE IDSoggetto = ?"), {codice, it->id}};
    }
    return it->id;
}

qint32 EditoreNomeImposta(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale)
{
    const QString codice = Codice(CodiceFIEG);
    const QString nome = Testo(RagioneSociale);
    // Neither stored value is needed, since the name is replaced whatever it was, even by an empty
    // one. The stored code keeps its case.
    const qint32 id = soggettoPerCodice(cn, QStringLiteral("ET"), codice, nullptr, nullptr);
    if (id == 0)
        return soggettoNuovo(cn, QStringLiteral("ET"), codice, nome);
    ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET RagioneSociale = ? WHERE IDSoggetto = ?"), {nome, id});
    return id;
}

std::optional<qint32> EditoreGetID(Connection& cn, const QString& CodiceFIEG)
{
    return Confine("EditoreGetID", [&] {
        const std::optional<QVariant> v = PrimoValore(
            cn, QStringLiteral("SELECT IDSoggetto FROM vEditori WHERE CodiceFIEG = ? ORDER BY IDSoggetto LIMIT 1"), {Codice(CodiceFIEG)});
        // Zero means the query ran and found nothing; a failure leaves the optional empty, so
        // callers must test the optional before the key.
        return v ? Chiave(*v, "IDSoggetto") : 0;
    });
}

std::optional<qint32> TipoProdottoGetID(Connection& cn, const QString& TipoProdottoInfoRiv)
{
    return Confine("TipoProdottoGetID", [&] {
        const std::optional<QVariant> v = PrimoValore(
            cn, QStringLiteral("SELECT IDTipoProdotto FROM TipiProdotto WHERE TipoProdottoInfoRiv = ? ORDER BY IDTipoProdotto LIMIT 1"),
            {Codice(TipoProdottoInfoRiv)});
        return v ? Chiave(*v, "IDTipoProdotto") : 0;
    });
}

bool DLProdottiUsciteClear(Connection& cn, qint32 IDDL)
{
    // A title that an issue of another distributor still names is kept, or that issue would be left without it.
    static const QString sqlProdotti = QStringLiteral(
        "DELETE FROM Prodotti p WHERE p.IDDL = ? AND NOT EXISTS "
        "(SELECT 1 FROM Uscite u WHERE u.IDProd = p.IDProd AND u.IDDL IS DISTINCT FROM p.IDDL)");
    // Issues go by distributor alone, with no exception like the one for titles. For distributor
    // 7, a title named only by its own issues is deleted, one named by an issue of distributor 9
    // stays, and all issues of 7 go.
    static const QString sqlUscite = QStringLiteral("DELETE FROM Uscite WHERE IDDL = ?");
    // Right after a large load the statistics still see the tables small, and a nested loop over
    // every issue for every title would take hours: the titles' check goes by a hash of the issues.
    static const QString sqlPiano = QStringLiteral("SELECT set_config('enable_nestloop', ?, true)");
    // Each deletion on its own: the first stays when the second fails.
    for (const bool titoli : {true, false}) {
        const QString& sql = titoli ? sqlProdotti : sqlUscite;
        const auto fatto = Confine("DLProdottiUsciteClear", [&] {
            SulChiamante(cn, [&] {
                // The setting is made local to the transaction, so outside one it would end with
                // its own statement and not reach the deletion. The deletion of issues has no join
                // and does not need it.
                const bool inTransazione = titoli && cn.inTransaction();
                // The previous value is kept and put back after the deletion, because the caller's
                // transaction goes on and its later queries should be planned as before.
                const QVariant prima = inTransazione ? ScalarOrThrow(cn, QStringLiteral("SELECT current_setting('enable_nestloop')")) : QVariant();
                if (inTransazione)
                    ScalarOrThrow(cn, sqlPiano, {QStringLiteral("off")});
                const int n = ExecOrThrow(cn, sql, {IDDL});
                if (inTransazione)
                    ScalarOrThrow(cn, sqlPiano, {prima.toString()});
                return n;
            });
            return true;
        }, Descrivi(sql, {IDDL}));
        // A failure on the titles ends the loop, so the issues are then not touched.
        if (!fatto)
            return false;
    }
    return true;
}
