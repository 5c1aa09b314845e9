/*
 * Reads, sets and draws keys from named counters with SQL run on the caller's connection.
 * ContatoreNext answers -1 on failure and ContatoreNextOrThrow turns that into an exception; the
 * other OrThrow functions let a failure of their query reach the caller directly. Two functions
 * return SQL fragments instead of keys, for a caller to put into its own statement.
 */
#include "core/Contatori.h"

#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

int ContatoreNext(Connection& cn, const QString& nome)
{
    return Confine([&] {
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT contatore_update(?)"), {nome});
        if (v.isNull())
            return -1;
        bool ok = false;
        const int key = v.toInt(&ok);
        return ok ? key : -1;
    }, [](const Failure&) { return -1; });
}

int ContatoreNextOrThrow(Connection& cn, const QString& nome)
{
    const int key = ContatoreNext(cn, nome);
    if (key < 0) {
        // The reason is taken from the connection, because ContatoreNext reduces its failures to
        // -1. When there is no description, as when the query ran but gave null, a Failure naming
        // the counter is built instead.
        Failure f = cn.lastFailure();
        if (f.descrizione.isEmpty())
            f = Fallimento(QStringLiteral("Il contatore non ha dato una chiave: ") + nome, QStringLiteral("ContatoreNext"));
        else
            f.descrizione = QStringLiteral("Contatore ") + nome + QStringLiteral(": ") + f.descrizione;
        throw f;
    }
    return key;
}

int ContatoreGet(Connection& cn, const QString& nome)
{
    return Procedura("ContatoreGet", 0, [&] {
        // Through the database's function: a counter may draw from a sequence instead of its row.
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT contatore_valore(?)"), {nome});
        return ColonnaIntero(v);
    });
}

bool ContatoreSet(Connection& cn, const QString& nome, int valore)
{
    return Procedura("ContatoreSet", false, [&] {
        ScalarOrThrow(cn, QStringLiteral("SELECT contatore_imposta(?, ?)"), {nome, valore});
        return true;
    });
}

QString ContatoreNextSql()
{
    // The "?" stays in the fragment, so the caller must bind the counter's name at that position.
    return QStringLiteral("contatore_chiave(?)");
}

QString ContatoreSequenzaSqlOrThrow(Connection& cn, const QString& nome)
{
    // The result is SQL text with the name already in it. A counter whose Sequenza is ordini_seq
    // gives nextval('ordini_seq'::regclass); one without a sequence gives a contatore_chiave call.
    // quote_literal keeps a name containing a quote as one literal.
    const QVariant v = ScalarOrThrow(cn,
                                     QStringLiteral("SELECT CASE WHEN Sequenza IS NULL THEN 'contatore_chiave(' || quote_literal(Nome::text) || ')' "
                                                    "ELSE 'nextval(' || quote_literal(Sequenza) || '::regclass)' END "
                                                    "FROM Contatori WHERE Nome = ?::citext"),
                                     {nome});
    if (v.isNull())
        throw Fallimento(QStringLiteral("Il contatore non ha dato una chiave: ") + nome, QStringLiteral("ContatoreSequenzaSql"));
    return v.toString();
}

int ContatoreProssimoOrThrow(Connection& cn, const QString& nome)
{
    const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT contatore_valore(?)"), {nome});
    // A counter without a value starts at 1; one at 41 gives 42.
    return v.isNull() ? 1 : v.toInt() + 1;
}

QStringList ContatoriNomiOrThrow(Connection& cn)
{
    QStringList nomi;
    Query q(cn, QStringLiteral("SELECT Nome FROM Contatori ORDER BY Nome"));
    q.execOrThrow();
    while (q.next())
        nomi << q.value(0).toString();
    return nomi;
}

void ContatoreAvanzaSeProssimo(Connection& cn, const QString& nome, int numero)
{
    ScalarOrThrow(cn, QStringLiteral("SELECT contatore_avanza_se_prossimo(?, ?)"), {nome, numero});
}

void ContatoreSetOrThrow(Connection& cn, const QString& nome, int valore)
{
    ScalarOrThrow(cn, QStringLiteral("SELECT contatore_imposta(?, ?)"), {nome, valore});
}

QList<int> ContatoreChiaviOrThrow(Connection& cn, const QString& nome, int n)
{
    // The keys come back in ascending order. The list is as long as the rows returned; on this
    // side n only reserves room.
    Query q(cn, QStringLiteral("SELECT k FROM contatore_chiavi(?, ?) AS k ORDER BY k"), {nome, n});
    q.execOrThrow();
    QList<int> chiavi;
    chiavi.reserve(n);
    while (q.next())
        chiavi.append(q.value(0).toInt());
    return chiavi;
}
