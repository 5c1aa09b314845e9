// Backup and restore of a shop database of 1 GB (NEVARI_BENCH_BACKUP_MB to change it) through the
// window's procedures, beside the floor of pg_dump and pg_restore run directly on it.
//   bench_backup [--benchmark_filter=...]
// The ratio is printed at the end.
#include <QProcess>

#include "bench/BenchMain.h"
#include "maintenance/DataBaseAdmin.h"

namespace {

int gMb = 1024;
TestDatabase* gDb = nullptr;
QString gCartella;

void seed(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) VALUES ('LOGIN', 'Accesso') "
                                   "ON CONFLICT DO NOTHING"));
    // About 1 kB a row, a text that compresses no better than a shop's.
    const qint64 righe = qint64(gMb) * 1024;
    for (qint64 da = 1; da <= righe; da += 100000)
        ExecOrThrow(cn, QStringLiteral("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                                       "SELECT g, 1, 'LOGIN', (SELECT string_agg(md5(g::text || i::text), '') FROM generate_series(1, 28) i), "
                                       "timestamp '2024-01-01' + g * interval '7 seconds' FROM generate_series(?::bigint, ?::bigint) g"),
                    {da, std::min(righe, da + 99999)});
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

void drop(const QString& name)
{
    Connection cn(TestServer::master());
    ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(name) + QStringLiteral(" WITH (FORCE)"));
}

void Procedure(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/BENCH.BAK"), copia = gDb->name() + QStringLiteral("_p");
    for (auto _ : state) {
        if (!DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), gDb->name(), file) ||
            !DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, copia))
            state.SkipWithError("backup o restore non riusciti");
        state.PauseTiming();
        drop(copia);
        state.ResumeTiming();
    }
}

bool run(const QString& tool, const QStringList& args)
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

void Pavimento(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/FLOOR.BAK"), copia = gDb->name() + QStringLiteral("_f");
    for (auto _ : state) {
        bool ok = run(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), file, gDb->name()});
        {
            Connection cn(TestServer::master());
            ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(copia) + QStringLiteral(" TEMPLATE template0"));
        }
        ok = ok && run(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("-d"), copia, file});
        if (!ok)
            state.SkipWithError("pg_dump o pg_restore non riusciti");
        state.PauseTiming();
        drop(copia);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(Procedure)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("NEVARI_BENCH_BACKUP_MB"))
        gMb = qEnvironmentVariableIntValue("NEVARI_BENCH_BACKUP_MB");
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            gDb = &db;
            gCartella = folder;
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double procedure = r.tempo("Procedure"), pavimento = r.tempo("Pavimento");
            if (procedure > 0 && pavimento > 0)
                std::printf("\n%d MB: procedure %.0f ms, pg_dump e pg_restore %.0f ms, rapporto %.2f (obiettivo 1.5)\n", gMb,
                            procedure, pavimento, procedure / pavimento);
        });
}
