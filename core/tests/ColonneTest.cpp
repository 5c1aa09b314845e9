/*
 * Checks the column widths known to the program against the CHECK constraints of a live test
 * database, in both directions. The first test starts from the program's list and looks up each
 * constraint; the second starts from the database's indexed text columns and requires a constraint
 * and a matching entry for each. Both read the width through the same catalog helper. The last
 * test inserts real rows to show that the limit counts characters, not bytes.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "core/Colonne.h"
#include "platform/Connection.h"
#include "tests/support/TestServer.h"

namespace {

class ColonneTest : public DbTest {
protected:
    QVariant scalare(const QString& sql, const QVariantList& valori = {})
    {
        Connection a(db->admin());
        return ScalarOrThrow(a, sql, valori);
    }
};

// The width of a column as its CHECK constraint gives it; 0 when it has none.
int larghezzaNelDatabase(Connection& cn, const QString& tabella, const QString& colonna)
{
    // The constraint is found by name alone: Soggetti and RagioneSociale give
    // soggetti_ragionesociale_larghezza. Both sides go through lower() because PostgreSQL folds
    // unquoted names to lower case, so a constraint named otherwise counts as absent.
    Query q(cn,
            QStringLiteral("SELECT pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
                           "WHERE c.contype = 'c' AND t.relname = lower(?) AND c.conname = lower(?)"),
            {tabella, tabella + QLatin1Char('_') + colonna + QStringLiteral("_larghezza")});
    q.execOrThrow();
    if (!q.next())
        return 0;
    static const QRegularExpression limite(QStringLiteral("<= (\\d+)\\)"));
    const QRegularExpressionMatch m = limite.match(q.value(0).toString());
    // -1 marks a constraint whose text has no "<= number)" in it, so that it fails the comparisons
    // instead of passing for a column without a limit.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(ColonneTest, TheWindowsWidthsAreTheDatabasesWidths)
{
    Connection cn(db->admin());
    for (const LarghezzaColonna& c : ColonneLarghezze()) {
        SCOPED_TRACE(std::string(c.tabella) + "." + c.colonna);
        EXPECT_EQ(larghezzaNelDatabase(cn, QLatin1String(c.tabella), QLatin1String(c.colonna)), c.larghezza);
    }
    // Names match whatever their case, and an unknown column gives 0, the same answer as the
    // helper's for a missing constraint.
    EXPECT_EQ(ColonnaLarghezza("soggetti", "RAGIONESOCIALE"), 100);
    EXPECT_EQ(ColonnaLarghezza("Soggetti", "Nessuna"), 0);
}

TEST_F(ColonneTest, EveryIndexedTextColumnHasAWidthItsIndexHolds)
{
    Connection cn(db->admin());
    Query q(cn, QStringLiteral(
                    "SELECT DISTINCT t.relname, a.attname FROM pg_index i "
                    "JOIN pg_class t ON t.oid = i.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                    "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = ANY (i.indkey) "
                    "JOIN pg_type ty ON ty.oid = a.atttypid "
                    "WHERE n.nspname = 'public' AND ty.typname IN ('text', 'citext', 'varchar', 'bpchar') "
                    "ORDER BY 1, 2"));
    q.execOrThrow();
    QList<std::pair<QString, QString>> indicizzate;
    while (q.next())
        indicizzate.append({q.value(0).toString(), q.value(1).toString()});
    // Without this floor a catalog query that found nothing would skip the loop and pass.
    EXPECT_GT(indicizzate.size(), 5);
    for (const auto& [tabella, colonna] : indicizzate) {
        SCOPED_TRACE((tabella + "." + colonna).toStdString());
        const int larghezza = larghezzaNelDatabase(cn, tabella, colonna);
        EXPECT_GT(larghezza, 0);
        // Four bytes a character at most: the entry stays well inside a b-tree page's third.
        EXPECT_LE(larghezza * 4, 2000);
        EXPECT_EQ(ColonnaLarghezza(tabella, colonna), larghezza);
    }
}

TEST_F(ColonneTest, ANameAsWideAsItsColumnIsStoredAndALongerOneRefused)
{
    // 100 characters of four bytes each, all different: nothing compresses them.
    QString largo;
    // The code points run from 0x1F300 in steps of 3 to 0x1F429, all above 0xFFFF. Each takes two
    // QChars, so the QString's size is 200 while char_length counts 100.
    for (int i = 0; i < 100; ++i)
        largo += QString::fromUcs4(std::u32string(1, char32_t(0x1F300 + i * 3)).c_str());
    Connection cn(db->admin());
    ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (900, 'CL', ?)", {largo});
    EXPECT_EQ(scalare("SELECT char_length(RagioneSociale) FROM Soggetti WHERE IDSoggetto = 900").toInt(), 100);
    Connection altra(db->admin());
    // One more character makes 101, and exec() reports the refusal by returning false.
    EXPECT_FALSE(Query(altra, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (901, 'CL', ?)",
                       {largo + QStringLiteral("x")})
                     .exec());
}

}  // namespace
