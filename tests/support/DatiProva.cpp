/*
 * Writes small rows into the test database, reads single columns back, takes a checksum of its
 * tables and makes a table or view vanish for a while under another name. The functions keep no
 * state of their own: what they change stays in the database, so a test that calls Rinomina needs
 * Ripristina with the same name before the table can be used again.
 */
#include "tests/support/DatiProva.h"

#include <QStringList>

namespace DatiProva {

namespace {
const QString kGuasto = QStringLiteral("_guasto");

// ALTER needs the right kind of object, so the view catalogue is asked first. The match is exact:
// da must be spelled as PostgreSQL stores it.
void rinomina(Connection& admin, const QString& da, const QString& a)
{
    const bool vista = !ScalarOrThrow(admin, QStringLiteral("SELECT 1 FROM pg_views WHERE viewname = ?"), {da}).isNull();
    ExecOrThrow(admin, QStringLiteral("ALTER %1 %2 RENAME TO %3")
                           .arg(vista ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), QuoteIdentifier(da), QuoteIdentifier(a)));
}
}  // namespace

// Parameter 100 holds the key of the counter's customer. Once it is no longer 1 nothing is done,
// so a second call changes nothing.
void ChiaveUnoLibera(Connection& admin)
{
    const QVariant cliente = ScalarOrThrow(admin, QStringLiteral("SELECT Valore FROM Parametri WHERE IDParametro = 100"));
    if (cliente.toString() != QStringLiteral("1"))
        return;
    ExecOrThrow(admin, QStringLiteral("UPDATE Soggetti SET IDSoggetto = ? WHERE IDSoggetto = 1"), {kChiaveClienteBancoAltrove});
    ExecOrThrow(admin, QStringLiteral("UPDATE Parametri SET Valore = ? WHERE IDParametro = 100"), {QString::number(kChiaveClienteBancoAltrove)});
}

void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale, const QVariant& codiceFIEG,
              const QVariant& codiceEdicola)
{
    if (id == 1)
        ChiaveUnoLibera(admin);
    ExecOrThrow(admin,
                QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {id, tipo, ragioneSociale, codiceFIEG, codiceEdicola});
}

void Titolo(Connection& admin, int IDProd, const QVariant& testata, const QVariant& IDTipoProdotto, const QVariant& IDDL)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) VALUES (?, ?, ?, ?)"),
                {IDProd, testata, IDTipoProdotto, IDDL});
}

void Uscita(Connection& admin, int IDUscita, int IDProd, const QString& numero, const QVariant& dataUscita)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita) VALUES (?, ?, ?, ?)"),
                {IDUscita, IDProd, numero, dataUscita});
}

QVariant Colonna(Connection& admin, const QString& tabella, const QString& chiave, const QVariant& id, const QString& colonna)
{
    // Only id can be bound; table and column names are pasted in as they are. A null result can
    // also be a stored null.
    return ScalarOrThrow(admin, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(colonna, tabella, chiave), {id});
}

QMap<QString, QString> Impronta(const ConnectionParams& params)
{
    Connection cn(params);
    if (!cn.isOpen())
        throw cn.lastFailure();
    QStringList tabelle;
    Query q(cn, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                               "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    q.execOrThrow();
    while (q.next())
        tabelle << q.value(0).toString();
    QMap<QString, QString> impronta;
    for (const QString& t : tabelle) {
        // Sorting the rows makes the checksum independent of their physical order. An empty table
        // gives 0: with nothing after the colon, since md5 of no rows is null.
        Query r(cn, QStringLiteral("SELECT count(*)::text || ':' || coalesce(md5(string_agg(t::text, '|' ORDER BY t::text)), '') "
                                   "FROM public.") + QuoteIdentifier(t) + QStringLiteral(" t"));
        r.execOrThrow();
        r.next();
        impronta.insert(t, r.value(0).toString());
    }
    return impronta;
}

void Rinomina(Connection& admin, const QString& nome)
{
    // PostgreSQL folds unquoted names to lower case but rinomina quotes them, so Soggetti must
    // become soggetti here; it is then parked as soggetti_guasto.
    rinomina(admin, nome.toLower(), nome.toLower() + kGuasto);
}

void Ripristina(Connection& admin, const QString& nome)
{
    rinomina(admin, nome.toLower() + kGuasto, nome.toLower());
}

}  // namespace DatiProva
