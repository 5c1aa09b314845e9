/*
 * Finds the sequences tied to table columns through the PostgreSQL catalogue, then draws a key
 * from each and compares it with the column's highest value. A failed comparison is reported as a
 * test failure without stopping the loop.
 */
#include "maintenance/tests/SequenzeProva.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

int SequenzeSopraLeChiavi(Connection& d)
{
    // Dependency type 'a' covers serial and owned sequences, 'i' identity columns. The names come
    // back already quoted, so they can go straight into the SQL below.
    Query s(d, QStringLiteral("SELECT quote_ident(n.nspname) || '.' || quote_ident(s.relname), quote_ident(t.relname), quote_ident(a.attname) "
                              "FROM pg_class s JOIN pg_namespace n ON n.oid = s.relnamespace "
                              "JOIN pg_depend dp ON dp.objid = s.oid AND dp.deptype IN ('a', 'i') "
                              "JOIN pg_class t ON t.oid = dp.refobjid "
                              "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = dp.refobjsubid WHERE s.relkind = 'S'"));
    s.execOrThrow();
    // Read whole before drawing: another statement on the connection would cut the reading short.
    struct Sequenza {
        QString nome, tabella, colonna;
    };
    QList<Sequenza> sequenze;
    while (s.next())
        sequenze.append({s.value(0).toString(), s.value(1).toString(), s.value(2).toString()});
    for (const Sequenza& q : sequenze) {
        // An empty table counts as 0, so its first key must be at least 1.
        const qint64 massimo = ScalarOrThrow(d, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(q.colonna, q.tabella)).toLongLong();
        // nextval uses the key up, and a rollback would not give it back.
        const qint64 chiave = ScalarOrThrow(d, QStringLiteral("SELECT nextval(?::regclass)"), {q.nome}).toLongLong();
        EXPECT_GT(chiave, massimo) << q.nome.toStdString();
    }
    return int(sequenze.size());
}
