/*
 * Prepares rows for the lookup tests, makes lookups fail on purpose and reads back the error lines
 * they write. Rinomina hides a table or view under another name, and Ripristina must follow with
 * the same name to bring it back.
 */
#include "core/lookups/tests/DatiProva.h"

#include <QFile>

#include "platform/Clock.h"
#include "tests/support/TestServer.h"

namespace DatiProva {


void SoggettiCompleta(Connection& admin)
{
    // The party tables are complete in the template: nothing to add.
    Q_UNUSED(admin);
}

void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale, const QString& codiceFIEG)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (?, ?, ?)"),
                {id, tipo, ragioneSociale});
    // Without a code the column stays as the INSERT left it.
    if (!codiceFIEG.isEmpty())
        ExecOrThrow(admin, QStringLiteral("UPDATE Soggetti SET CodiceFIEG = ? WHERE IDSoggetto = ?"), {codiceFIEG, id});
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

// PostgreSQL views follow a renamed table, so a lookup that reads a view needs the view itself
// renamed to fail.
void Rinomina(Connection& admin, const QString& nome)
{
    const bool vista = !ScalarOrThrow(admin, QStringLiteral("SELECT 1 FROM pg_views WHERE viewname = ?"), {nome.toLower()}).isNull();
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, hence
    // toLower(): vUscite becomes vuscite_guasto.
    ExecOrThrow(admin, QStringLiteral("ALTER %1 %2 RENAME TO %3")
                           .arg(vista ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), QuoteIdentifier(nome.toLower()),
                                QuoteIdentifier(nome.toLower() + QStringLiteral("_guasto"))));
}

void Ripristina(Connection& admin, const QString& nome)
{
    const QString guasto = nome.toLower() + QStringLiteral("_guasto");
    // The kind is looked up under the changed name, the one the object has now.
    const bool vista = !ScalarOrThrow(admin, QStringLiteral("SELECT 1 FROM pg_views WHERE viewname = ?"), {guasto}).isNull();
    ExecOrThrow(admin, QStringLiteral("ALTER %1 %2 RENAME TO %3")
                           .arg(vista ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), QuoteIdentifier(guasto), QuoteIdentifier(nome.toLower())));
}

QStringList RigheErrore(const QString& cartella)
{
    QFile f(cartella + QStringLiteral("/LOGS/Errore_") + Clock::today().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt"));
    // A log that cannot be opened, as when nothing was written today, counts as no error lines.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return righe;
}

}  // namespace DatiProva
