// Backup and restore of a shop database of 1 GB (NEVARI_BENCH_BACKUP_MB to change it) through the
// window's procedures, beside the floor of pg_dump and pg_restore run directly on it.
//   bench_backup [--benchmark_filter=...]
// The ratio is printed at the end.
#include "bench/BackupBenchData.h"
#include "maintenance/DataBaseAdmin.h"

namespace {

int gMb = 1024;
TestDatabase* gDb = nullptr;
QString gCartella;

void Procedure(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/BENCH.BAK"), copia = gDb->name() + QStringLiteral("_p");
    for (auto _ : state) {
        if (!DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), gDb->name(), file) ||
            !DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, copia))
            state.SkipWithError("backup o restore non riusciti");
        state.PauseTiming();
        BackupBench::Elimina(copia);
        state.ResumeTiming();
    }
}

void Pavimento(benchmark::State& state)
{
    BackupBench::Pavimento(state, gDb->name(), gCartella);
}

}  // namespace

BENCHMARK(Procedure)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    gMb = BackupBench::Mb();
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            gDb = &db;
            gCartella = folder;
            Connection admin(db.admin());
            BackupBench::Semina(admin, gMb);
        },
        [](const BenchRiepilogo& r) { BackupBench::Rapporto(r, gMb, "Procedure", "procedure"); });
}
