// A shop database of some size for the backup and restore benchmarks, and their floor: pg_dump
// and pg_restore run directly on it.
#pragma once

#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench/BenchMain.h"

namespace BackupBench {

// The size of the database in MB: 1024 (1 in the test run's short run), or NEVARI_BENCH_BACKUP_MB.
inline int Mb()
{
    return qEnvironmentVariableIsSet("NEVARI_BENCH_BACKUP_MB") ? qEnvironmentVariableIntValue("NEVARI_BENCH_BACKUP_MB") : Breve::dimensione(1024, 1);
}

inline void Semina(Connection& cn, int mb)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) VALUES ('LOGIN', 'Accesso') "
                                   "ON CONFLICT DO NOTHING"));
    // About 1 kB a row, a text that compresses no better than a shop's.
    const qint64 righe = qint64(mb) * 1024;
    for (qint64 da = 1; da <= righe; da += 100000)
        ExecOrThrow(cn, QStringLiteral("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                                       "SELECT g, 1, 'LOGIN', (SELECT string_agg(md5(g::text || i::text), '') FROM generate_series(1, 28) i), "
                                       "timestamp '2024-01-01' + g * interval '7 seconds' FROM generate_series(?::bigint, ?::bigint) g"),
                    {da, std::min(righe, da + 99999)});
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

inline void Elimina(const QString& name)
{
    Connection cn(TestServer::master());
    ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(name) + QStringLiteral(" WITH (FORCE)"));
}

inline bool Strumento(const QString& tool, const QStringList& args)
{
    const ConnectionParams m = TestServer::master();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m.password);
    p.setProcessEnvironment(env);
    p.start(tool, QStringList{QStringLiteral("-h"), m.host(), QStringLiteral("-p"), QString::number(m.port()),
                              QStringLiteral("-U"), m.user} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One backup and restore of the database into a copy by the server's tools alone.
inline void Pavimento(benchmark::State& state, const QString& database, const QString& cartella)
{
    const QString file = cartella + QStringLiteral("/FLOOR.BAK"), copia = database + QStringLiteral("_f");
    for (auto _ : state) {
        bool ok = Strumento(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), file, database});
        {
            Connection cn(TestServer::master());
            ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(copia) + QStringLiteral(" TEMPLATE template0"));
        }
        ok = ok && Strumento(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("-d"), copia, file});
        if (!ok)
            state.SkipWithError("pg_dump o pg_restore non riusciti");
        state.PauseTiming();
        Elimina(copia);
        state.ResumeTiming();
    }
}

// The ratio of the benchmark named misurato against the floor, beside the aim.
inline void Rapporto(const BenchRiepilogo& r, int mb, const char* misurato, const char* descrizione)
{
    const double tempo = r.tempo(misurato), pavimento = r.tempo("Pavimento");
    if (tempo > 0 && pavimento > 0)
        std::printf("\n%d MB: %s %.0f ms, pg_dump e pg_restore %.0f ms, rapporto %.2f (obiettivo 1.5)\n", mb, descrizione, tempo,
                    pavimento, tempo / pavimento);
}

}  // namespace BackupBench
