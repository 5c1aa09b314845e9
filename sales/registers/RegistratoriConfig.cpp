/*
 * Reads and writes the cash register's settings and the departments its receipts use, as SQL on
 * the connection the caller passes in. Settings are rows told apart by their place in key order,
 * so reading and saving walk the table in the same order and agree on what each place means. The
 * receipt folder can also be reached by its description, and its row is added on demand.
 * Departments are rows by key, and new keys start past a reserved range that the deletion check
 * also uses. No transaction is opened here, so a save of several rows is whole only inside one of
 * the caller's.
 */
#include "sales/registers/RegistratoriConfig.h"

#include "core/Contatori.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Must stay equal to the text RegCassaPathLeggi searches for: with a different one,
// RegCassaPathAssicura would not find the row it had added and would try to insert it again.
const QString kRegCassaPath = QStringLiteral("RegCassaPath");
constexpr int kChiaveRegCassaPath = 5;
// Keys up to this one are the database's own departments.
constexpr int kRepartiFissi = 10;

// Uses the same ORDER BY as ParametriRegistratoreLeggi, so index 0 here is position 1 there. The
// keys are collected before any update runs.
QList<int> chiaviInOrdine(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT IDParametroRegistratore FROM ParametriRegistratore ORDER BY IDParametroRegistratore"));
    q.execOrThrow();
    QList<int> chiavi;
    while (q.next())
        chiavi << ColonnaIntero(q.value(0));
    return chiavi;
}

}  // namespace

void ParametriRegistratoreLeggi(Connection& cn, ParametriRegistratoreValori* v)
{
    Query q(cn, QStringLiteral("SELECT Valore, TipoRegistratore FROM ParametriRegistratore ORDER BY IDParametroRegistratore"));
    q.execOrThrow();
    int posizione = 0;
    while (q.next()) {
        // The place counts, not the key: with keys 1, 2, 3, 4 and 9, the row of key 9 is position
        // 5. Rows past the fifth only raise Righe.
        ++posizione;
        v->Righe = posizione;
        const QString valore = ColonnaTesto(q.value(0));
        switch (posizione) {
        case 1: v->Porta = valore; break;
        case 2: v->Impostazioni = valore; break;
        case 3: {
            bool ok = false;
            const int n = valore.trimmed().toInt(&ok);
            // An empty text fails too, since toInt accepts only a whole number; " 2 " is read as
            // 2.
            if (!ok || n < 0 || n > 3)
                throw Fallimento(QStringLiteral("Controllo di flusso non valido: ") + valore, QStringLiteral("LoadParametriRegistratore"));
            v->Flusso = n;
            break;
        }
        case 4:
            // Only "0" means not in use; another value, an empty one included, counts as in use.
            v->Attivo = valore.trimmed() != QLatin1String("0");
            v->Modello = ColonnaTesto(q.value(1));
            break;
        case 5: v->Cartella = ColonnaTesto(q.value(1)); break;
        default: break;
        }
    }
}

void ParametriRegistratoreSalva(Connection& cn, const ParametriRegistratoreValori& v)
{
    const QList<int> chiavi = chiaviInOrdine(cn);
    // With fewer than five rows the values of the missing positions are not written, and no row is
    // added for them.
    for (int i = 0; i < chiavi.size() && i < 5; ++i) {
        const int chiave = chiavi[i];
        switch (i + 1) {
        case 1: {
            // The number the text starts with: "COM2" is 0, "2x" is 2.
            int porta = 0;
            if (!NumeroInizialeIntero(v.Porta, &porta))
                throw Fallimento(QStringLiteral("Porta seriale non valida: ") + v.Porta, QStringLiteral("cmdSalva_Click"));
            ExecOrThrow(cn, QStringLiteral("UPDATE ParametriRegistratore SET Valore = ? WHERE IDParametroRegistratore = ?"),
                        {QString::number(porta), chiave});
            break;
        }
        case 2:
            ExecOrThrow(cn, QStringLiteral("UPDATE ParametriRegistratore SET Valore = ? WHERE IDParametroRegistratore = ?"),
                        {v.Impostazioni, chiave});
            break;
        case 3:
            // The -1 of "none chosen" is stored as 0, because ParametriRegistratoreLeggi rejects a
            // negative number at the next reading.
            ExecOrThrow(cn, QStringLiteral("UPDATE ParametriRegistratore SET Valore = ? WHERE IDParametroRegistratore = ?"),
                        {QString::number(qMax(0, v.Flusso)), chiave});
            break;
        case 4:
            ExecOrThrow(cn, QStringLiteral("UPDATE ParametriRegistratore SET Valore = ?, TipoRegistratore = ? WHERE IDParametroRegistratore = ?"),
                        {v.Attivo ? QStringLiteral("1") : QStringLiteral("0"), v.Modello, chiave});
            break;
        case 5:
            // Only the folder is written; this row's Valore keeps what it had.
            ExecOrThrow(cn, QStringLiteral("UPDATE ParametriRegistratore SET TipoRegistratore = ? WHERE IDParametroRegistratore = ?"),
                        {v.Cartella, chiave});
            break;
        }
    }
}

std::optional<QString> RegCassaPathLeggi(Connection& cn)
{
    // Found by description whatever its position; with several such rows the lowest key wins.
    Query q(cn, QStringLiteral("SELECT TipoRegistratore FROM ParametriRegistratore WHERE Descrizione = 'RegCassaPath' "
                               "ORDER BY IDParametroRegistratore LIMIT 1"));
    q.execOrThrow();
    if (!q.next())
        return std::nullopt;
    return ColonnaTesto(q.value(0));
}

QString RegCassaPathAssicura(Connection& cn, const QString& predefinita)
{
    // An existing row is returned even when its folder is empty: predefinita serves only when
    // there is no row.
    if (const std::optional<QString> c = RegCassaPathLeggi(cn))
        return *c;
    ExecOrThrow(cn, QStringLiteral("INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) "
                                   "VALUES (?, ?, '1', ?)"),
                {kChiaveRegCassaPath, kRegCassaPath, predefinita});
    return predefinita;
}

namespace {

RepartoRegistratore repartoDi(const Query& q)
{
    RepartoRegistratore r;
    r.IDRepartoRegistratori = ColonnaIntero(q.value(0));
    r.IDTipoProdotto = ColonnaIntero(q.value(1));
    r.NumeroReparto = ColonnaTesto(q.value(2));
    r.NomeReparto = ColonnaTesto(q.value(3));
    return r;
}

// repartoDi reads these columns by index, so a change of order here needs the same change there.
const char* kColonneReparto = "IDRepartoRegistratori, IDTipoProdotto::text, NumeroReparto, NomeReparto";

}  // namespace

// Text order would put "10" before "9", so the type is sorted as a number. At most nine digits are
// cast, which always fit an integer, so an odd text cannot make the query fail; it gives NULL,
// which PostgreSQL sorts last.
QList<RepartoRegistratore> RepartiRegistratoreLeggi(Connection& cn)
{
    // The type is held as text: ordered as the number it is.
    Query q(cn, QStringLiteral("SELECT %1 FROM RepartoRegistratori ORDER BY "
                               "CASE WHEN IDTipoProdotto ~ '^-?[0-9]{1,9}$' THEN IDTipoProdotto::text::integer END, IDTipoProdotto, "
                               "IDRepartoRegistratori")
                    .arg(QLatin1String(kColonneReparto)));
    q.execOrThrow();
    QList<RepartoRegistratore> reparti;
    while (q.next())
        reparti << repartoDi(q);
    return reparti;
}

bool RepartoRegistratoreLeggi(Connection& cn, int id, RepartoRegistratore* r)
{
    Query q(cn, QStringLiteral("SELECT %1 FROM RepartoRegistratori WHERE IDRepartoRegistratori = ?").arg(QLatin1String(kColonneReparto)), {id});
    q.execOrThrow();
    // Without a row *r is left as the caller had it.
    if (!q.next())
        return false;
    *r = repartoDi(q);
    return true;
}

int RepartoRegistratoreSalva(Connection& cn, const RepartoRegistratore& r)
{
    // Digits and a minus sign are what the box lets through; a lone sign is no number.
    bool ok = false;
    // Checked before the database is touched, so a bad number neither locks a row nor uses up a
    // counter value.
    const int numero = r.NumeroReparto.trimmed().toInt(&ok);
    if (!ok)
        throw Fallimento(QStringLiteral("Numero reparto non valido: ") + r.NumeroReparto, QStringLiteral("TipoRepartoSave"));
    // Key 0 asks for a new row without a lookup. For another key FOR UPDATE holds the row until
    // the transaction ends, so it cannot be deleted between this check and the update.
    const QVariant esistente =
        r.IDRepartoRegistratori == 0
            ? QVariant()
            : ScalarOrThrow(cn, QStringLiteral("SELECT IDRepartoRegistratori FROM RepartoRegistratori WHERE IDRepartoRegistratori = ? FOR UPDATE"),
                            {r.IDRepartoRegistratori});
    if (!esistente.isNull()) {
        ExecOrThrow(cn, QStringLiteral("UPDATE RepartoRegistratori SET NomeReparto = ?, NumeroReparto = ? WHERE IDRepartoRegistratori = ?"),
                    {r.NomeReparto, numero, r.IDRepartoRegistratori});
        return r.IDRepartoRegistratori;
    }
    // Also reached when r has a key whose row is gone: the department is then inserted under a new
    // key, not its old one. A counter of 1 gives key 11, the first that
    // RepartoRegistratoreEliminabile accepts.
    const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDRepartoRegistratori")) + kRepartiFissi;
    ExecOrThrow(cn, QStringLiteral("INSERT INTO RepartoRegistratori (IDRepartoRegistratori, IDTipoProdotto, NumeroReparto, NomeReparto) "
                                   "VALUES (?, ?, ?, ?)"),
                {chiave, QString::number(r.IDTipoProdotto), numero, r.NomeReparto});
    return chiave;
}

bool RepartoRegistratoreEliminabile(int id)
{
    return id > kRepartiFissi;
}

// The key is not compared with the reserved range here, so RepartoRegistratoreEliminabile has to
// be asked before this call.
void RepartoRegistratoreElimina(Connection& cn, int id)
{
    ExecOrThrow(cn, QStringLiteral("DELETE FROM RepartoRegistratori WHERE IDRepartoRegistratori = ?"), {id});
}
