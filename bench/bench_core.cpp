// Operations-log entries per second, and the cost of the connection pool: one key from a
// counter with its commit on an "own connection" per operation against the same on a held one.
// The scan lookups over 500,000 issues of 50,000 titles. Each beside its floor: the same
// statement prepared once through libpq on a held connection (BM_Floor*), and QtSql's own
// prepared query (BM_QtPrepared*: values sent formatted into an EXECUTE text).
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <string>
#include <vector>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/OperazioniLog.h"
#include "core/lookups/Lookups.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"
#include "BenchMain.h"
#include "BenchPq.h"

namespace {
TestDatabase* database = nullptr;
const int kUscite = Breve::dimensione(500000, 2000);

// Each issue's full code is its own; two issues share each 13-digit code (their add-ons differ).
QString codiceCompleto(int id)
{
    return QStringLiteral("977%1%2").arg(id / 2, 10, 10, QLatin1Char('0')).arg(id % 2 ? 5 : 2, 2, 10, QLatin1Char('0'));
}

QString codice13(int id)
{
    return codiceCompleto(id).left(13);
}

int nextId()
{
    static quint32 x = 12345;
    x = x * 1103515245u + 12345u;
    return 1 + int((x >> 8) % kUscite);
}

void catalogue()
{
    Connection cn(database->admin());
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata) SELECT g, 'Testata ' || g FROM generate_series(1, %1) g").arg(kUscite / 10));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, BarcodeAddon) "
                                   "SELECT g, 1 + g % %2, (g % 52)::text, timestamp '2020-01-01' + g * interval '10 minutes', "
                                   "'977' || lpad((g / 2)::text, 10, '0') || CASE WHEN g % 2 = 1 THEN '05' ELSE '02' END "
                                   "FROM generate_series(1, %1) g").arg(kUscite).arg(kUscite / 10));
    ExecOrThrow(cn, QStringLiteral("ANALYZE Prodotti; ANALYZE Uscite"));
}

const char* kScanSql = "SELECT IDUscita FROM vUscite WHERE BarcodeAddon = ? ORDER BY IDUscita LIMIT 1";
const char* kScanSqlPq = "SELECT IDUscita FROM vUscite WHERE BarcodeAddon = $1 ORDER BY IDUscita LIMIT 1";
const char* kEan13Sql =
    "SELECT IDUscita, Testata, NumeroCopertina, DataUscita, BarcodeAddon, UscitaDL FROM vUscite "
    "WHERE lower(left(BarcodeAddon::text, 13)) = lower(?) ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC";
const char* kEan13SqlPq =
    "SELECT IDUscita, Testata, NumeroCopertina, DataUscita, BarcodeAddon, UscitaDL FROM vUscite "
    "WHERE lower(left(BarcodeAddon::text, 13)) = lower($1) ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC";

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
    CpuServerPerGiro server(state);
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

// What the sale calls for a scan: its own pooled connection, one statement.
static void BM_ScanGetIDUscita(benchmark::State& state)
{
    Connection unused;
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (getIDUscita(unused, codiceCompleto(nextId())) == 0)
            state.SkipWithError("codice non trovato");
}
BENCHMARK(BM_ScanGetIDUscita)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the document editor's scan needs: the first issue and whether there is another.
static void BM_ScanUsciteByBarcode(benchmark::State& state)
{
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Connection cn(DataConnectionString());
        if (UsciteByBarcode(cn, codiceCompleto(nextId())).IDUscita == 0)
            state.SkipWithError("codice non trovato");
    }
}
BENCHMARK(BM_ScanUsciteByBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_FloorScanLibpq(benchmark::State& state)
{
    Pq pq;
    if (!pq.prepare(kScanSqlPq))
        state.SkipWithError(PQerrorMessage(pq.c));
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (pq.exec(codiceCompleto(nextId()).toUtf8()) != 1)
            state.SkipWithError("codice non trovato");
}
BENCHMARK(BM_FloorScanLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_QtPreparedScan(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kScanSql));
    for (auto _ : state) {
        q.bindValue(0, codiceCompleto(nextId()));
        if (!q.exec() || !q.next())
            state.SkipWithError("codice non trovato");
    }
}
BENCHMARK(BM_QtPreparedScan)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The 13-digit search of the codes window: both issues of a code, all their columns.
static void BM_Ean13Search(benchmark::State& state)
{
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Connection cn(DataConnectionString());
        Query q(cn, QString::fromLatin1(kEan13Sql), {codice13(nextId())});
        q.execOrThrow();
        int n = 0;
        while (q.next())
            ++n;
        if (n != 2)
            state.SkipWithError("due uscite attese");
    }
}
BENCHMARK(BM_Ean13Search)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_FloorEan13Libpq(benchmark::State& state)
{
    Pq pq;
    if (!pq.prepare(kEan13SqlPq))
        state.SkipWithError(PQerrorMessage(pq.c));
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (pq.exec(codice13(nextId()).toUtf8()) != 2)
            state.SkipWithError("due uscite attese");
}
BENCHMARK(BM_FloorEan13Libpq)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of an operations-log entry: one insert of the same row, its key counted here.
static void BM_FloorOneInsertLibpq(benchmark::State& state)
{
    Pq pq;
    if (!pq.prepare("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                    "VALUES ($1, 0, 'BENCH', 'voce di prova', localtimestamp)"))
        state.SkipWithError(PQerrorMessage(pq.c));
    static int key = 100000000;
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (pq.exec(QByteArray::number(++key)) != 1)
            state.SkipWithError(PQerrorMessage(pq.c));
}
BENCHMARK(BM_FloorOneInsertLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Where the entry's time goes: its own statement (key straight from the counter's sequence)
// through libpq's prepared statements and through QtSql's, both on a held connection.
const char* kLogSqlPq = "INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                        "VALUES (nextval('contatore_idoperazionelog'::regclass), 0, 'BENCH', $1, localtimestamp) RETURNING IDOperazioneLog";

static void BM_LogStatementLibpq(benchmark::State& state)
{
    Pq pq;
    if (!pq.prepare(kLogSqlPq))
        state.SkipWithError(PQerrorMessage(pq.c));
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (pq.exec(QByteArrayLiteral("voce di prova")) != 1)
            state.SkipWithError(PQerrorMessage(pq.c));
}
BENCHMARK(BM_LogStatementLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_LogStatementQtPrepared(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kLogSqlPq).replace(QLatin1String("$1"), QLatin1String("?")));
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        q.bindValue(0, QStringLiteral("voce di prova"));
        if (!q.exec() || !q.next())
            state.SkipWithError("voce non scritta");
    }
}
BENCHMARK(BM_LogStatementQtPrepared)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace {
void rapporto(const BenchRiepilogo& r, const char* cosa, const std::string& misura, const std::string& pavimento, double obiettivo)
{
    const double m = r.tempo(misura + "/"), p = r.tempo(pavimento + "/");
    if (m > 0 && p > 0)
        std::printf("%-34s %9.1f us, pavimento %9.1f us, rapporto %.2f (obiettivo %.1f)\n", cosa, m, p, m / p, obiettivo);
    // The CPU both sides spend, which the machine's round trips and its other load do not touch.
    const double mc = r.tempoCpu(misura + "/"), ms = r.contatore("server_us", misura + "/");
    const double pc = r.tempoCpu(pavimento + "/"), ps = r.contatore("server_us", pavimento + "/");
    if (mc + ms > 0 && pc + ps > 0)
        std::printf("%-34s CPU %.1f + server %.1f us, pavimento %.1f + %.1f us, rapporto %.2f\n", "", mc, ms, pc, ps,
                    (mc + ms) / (pc + ps));
}
}  // namespace

// Unless told otherwise, each benchmark runs nine times, the runs of all of them shuffled
// together: a moment when the server is slow (a checkpoint, another process) then falls on the
// floors as often as on what they measure.
int main(int argc, char** argv)
{
    std::vector<char*> argomenti(argv, argv + argc);
    bool ripetuto = false;
    for (int i = 1; i < argc; ++i)
        ripetuto = ripetuto || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    // Each run's figures reach the summary; the console shows the aggregates of the nine.
    static char ripetizioni[] = "--benchmark_repetitions=9";
    static char alternati[] = "--benchmark_enable_random_interleaving=true";
    if (!ripetuto)
        argomenti.insert(argomenti.begin() + 1, {ripetizioni, alternati});
    int n = static_cast<int>(argomenti.size());
    argomenti.push_back(nullptr);
    return BenchMain(
        n, argomenti.data(),
        [](TestDatabase& db, const QString&) {
            database = &db;
            catalogue();
        },
        [](const BenchRiepilogo& r) {
            std::printf("\n");
            rapporto(r, "scansione (getIDUscita)", "BM_ScanGetIDUscita", "BM_FloorScanLibpq", 1.3);
            rapporto(r, "scansione (UsciteByBarcode)", "BM_ScanUsciteByBarcode", "BM_FloorScanLibpq", 1.3);
            rapporto(r, "ricerca a 13 cifre", "BM_Ean13Search", "BM_FloorEan13Libpq", 2.0);
            rapporto(r, "voce del log (OperazioneLogAdd)", "BM_OperazioneLogAdd", "BM_FloorOneInsertLibpq", 1.5);
        });
}

static void BM_PoolAcquireRelease(benchmark::State& state)
{
    for (auto _ : state) {
        Connection cn(DataConnectionString());
        benchmark::DoNotOptimize(cn.isOpen());
    }
}
BENCHMARK(BM_PoolAcquireRelease)->Unit(benchmark::kMicrosecond)->UseRealTime();
