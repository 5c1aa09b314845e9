#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "core/Logs.h"
#include "platform/Connection.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

// Small fixtures of the reader and run tests.
namespace ReaderProva {

inline QString scrivi(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QByteArray leggi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList righeLog(const QString& path)
{
    return QString::fromUtf8(leggi(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// n lines of the type, as the generator writes them.
inline QList<InfoRivGen::Riga> righe(const QString& tipo, int n, quint32 seme = 1)
{
    InfoRivGen::Parametri p;
    p.seme = seme;
    return InfoRivGen::Genera(tipo, p, n);
}

inline InfoRivGen::Riga vuota()
{
    return {QString(), false, QByteArray(), {}};
}

// What an import may change: the row count of every table but the logs and the record of the
// files imported, and every counter that numbers those rows. Keys drawn and given back by a rollback leave it as it was.
inline QString impronta(Connection& admin)
{
    QStringList parti;
    Query tabelle(admin, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' AND tablename NOT IN "
                                        "('operazionilog', 'errori', 'tipioperazionilog', 'versionidatabase', 'flussiimportati') ORDER BY tablename"));
    tabelle.execOrThrow();
    QStringList nomi;
    while (tabelle.next())
        nomi.append(tabelle.value(0).toString());
    for (const QString& nome : nomi)
        parti.append(nome + QLatin1Char('=') +
                     ScalarOrThrow(admin, QStringLiteral("SELECT count(*) FROM ") + QuoteIdentifier(nome)).toString());
    parti.append(ScalarOrThrow(admin, QStringLiteral("SELECT string_agg(Nome || ':' || Valore, ',' ORDER BY Nome) FROM Contatori "
                                                     "WHERE Sequenza IS NULL"))
                     .toString());
    return parti.join(QLatin1Char(' '));
}

// The operations-log entries of the import, oldest first.
inline QStringList vociInfoRiv(Connection& admin)
{
    Query q(admin, QStringLiteral("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY IDOperazioneLog"));
    q.execOrThrow();
    QStringList r;
    while (q.next())
        r.append(q.value(0).toString());
    return r;
}

}  // namespace ReaderProva
