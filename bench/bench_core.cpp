// Operations-log entries per second, and the cost of the connection pool: one key from a
// counter with its commit on an "own connection" per operation against the same on a held one.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/OperazioniLog.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"

namespace {
TestDatabase* database = nullptr;

void takeKey(Connection& cn)
{
    cn.beginOrThrow();
    const int key = ContatoreNext(cn, QStringLiteral("IDDocumento"));
    if (key < 0)
        throw Failure("-1", "nessuna chiave");
    cn.commitOrThrow();
    benchmark::DoNotOptimize(key);
}
}  // namespace

static void BM_OperazioneLogAdd(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OperazioneLogAdd(QStringLiteral("BENCH"), QStringLiteral("voce di prova")));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OperazioneLogAdd)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ContatoreNextPooledConnection(benchmark::State& state)
{
    for (auto _ : state) {
        Connection cn(DataConnectionString());
        takeKey(cn);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContatoreNextPooledConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ContatoreNextHeldConnection(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state)
        takeKey(cn);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContatoreNextHeldConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramFolderSet(folder.path());
    benchmark::Initialize(&argc, argv);
    {
        TestDatabase db;
        database = &db;
        benchmark::RunSpecifiedBenchmarks();
        ConnectionPool::closeIdle();
    }
    delete gApp;
    gApp = nullptr;
    benchmark::Shutdown();
    return 0;
}

static void BM_PoolAcquireRelease(benchmark::State& state)
{
    for (auto _ : state) {
        Connection cn(DataConnectionString());
        benchmark::DoNotOptimize(cn.isOpen());
    }
}
BENCHMARK(BM_PoolAcquireRelease)->Unit(benchmark::kMicrosecond)->UseRealTime();
