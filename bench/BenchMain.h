#pragma once

// What every benchmark program around the shop database does: offscreen Qt, a program folder of
// its own, a private test database prepared once, the runs, and the times and rates of each
// benchmark kept by name so that the program can print its ratios against the floor.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"
#include "BenchRiepilogo.h"

// The parent of a process, from its /proc entry; 0 when it is gone.
inline int ProcessoPadre(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray testo = stat.readAll();
    // After the name in parentheses: the state, then the parent.
    const QList<QByteArray> campi = testo.mid(testo.lastIndexOf(')') + 2).split(' ');
    return campi.size() > 1 ? campi.at(1).toInt() : 0;
}

// The benchmark's own database server: the postmaster whose child serves a connection of the
// program's (the test server runs on this machine). Asked once; 0 when it cannot be found.
inline int PostmasterBenchmark()
{
    static const int pid = [] {
        Connection cn(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT pg_backend_pid()"));
        return q.exec() && q.next() ? ProcessoPadre(q.value(0).toInt()) : 0;
    }();
    return pid;
}

// CPU ticks of each connection process of the benchmark's own server (its background ones, such
// as autovacuum, left out: they run when they please; other servers of the machine left out).
inline std::map<int, long> TicksConnessioniServer()
{
    std::map<int, long> r;
    const int postmaster = PostmasterBenchmark();
    if (postmaster <= 0)
        return r;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numero = false;
        const int p = pid.toInt(&numero);
        if (!numero || ProcessoPadre(p) != postmaster)
            continue;
        QFile riga(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!riga.open(QIODevice::ReadOnly))
            continue;
        const QByteArray comando = riga.readAll();
        // A connection's process names its client: "postgres: user database host(port) state".
        if (!comando.startsWith("postgres: ") || !(comando.contains("[local]") || comando.contains('(')))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray testo = stat.readAll();
        // The fields after the name in parentheses: utime and stime are the 12th and 13th.
        const QList<QByteArray> campi = testo.mid(testo.lastIndexOf(')') + 2).split(' ');
        if (campi.size() > 12)
            r[p] = campi.at(11).toLong() + campi.at(12).toLong();
    }
    return r;
}

// CPU seconds the server's connection processes used since prima: with the benchmark's own CPU
// time it shows where a statement's cost lies, whatever the machine's round trips cost. A
// connection that ended meanwhile is not counted, one opened meanwhile is counted whole.
inline double CpuServerDa(const std::map<int, long>& prima)
{
    long ticks = 0;
    for (const auto& [pid, t] : TicksConnessioniServer()) {
        const auto it = prima.find(pid);
        ticks += it == prima.end() ? t : t - it->second;
    }
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The server's CPU per iteration of the benchmark's loop, as its counter "server_us": made just
// before the loop, it writes the counter when the benchmark's function ends.
struct CpuServerPerGiro {
    benchmark::State& state;
    std::map<int, long> prima = TicksConnessioniServer();
    explicit CpuServerPerGiro(benchmark::State& s) : state(s) {}
    ~CpuServerPerGiro()
    {
        if (state.iterations() > 0)
            state.counters["server_us"] = benchmark::Counter(CpuServerDa(prima) * 1e6 / double(state.iterations()));
    }
};

// One search run ricerche times in a row on fresh pooled connections, each run beside its floor
// run just before it: the counters give the times of the runs named in mostrate ("misura_6_ms",
// "pavimento_6_ms", "rapporto_6" for the sixth) and the ratio of all the runs ("rapporto"). A
// kept statement that the server plans otherwise after its fifth run shows as a step between the
// first runs and the later ones. Each answers false on a failure, which stops the benchmark.
template <class Pavimento, class Misura>
void RicercheInTurno(benchmark::State& state, int ricerche, std::initializer_list<int> mostrate, Pavimento&& pavimento, Misura&& misura)
{
    QElapsedTimer t;
    std::map<int, qint64> nsPavimento, nsMisura;
    qint64 totalePavimento = 0, totaleMisura = 0;
    for (auto _ : state) {
        // The first search is the first of its statement on its connection.
        ConnectionPool::closeIdle();
        for (int i = 1; i <= ricerche; ++i) {
            t.start();
            if (!pavimento()) {
                state.SkipWithError("pavimento fallito");
                return;
            }
            const qint64 p = t.nsecsElapsed();
            t.start();
            if (!misura()) {
                state.SkipWithError("misura fallita");
                return;
            }
            const qint64 m = t.nsecsElapsed();
            nsPavimento[i] += p;
            nsMisura[i] += m;
            totalePavimento += p;
            totaleMisura += m;
        }
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    for (const int i : mostrate) {
        const std::string k = std::to_string(i);
        state.counters["pavimento_" + k + "_ms"] = double(nsPavimento[i]) / n / 1e6;
        state.counters["misura_" + k + "_ms"] = double(nsMisura[i]) / n / 1e6;
        state.counters["rapporto_" + k] = double(nsMisura[i]) / double(nsPavimento[i] > 0 ? nsPavimento[i] : 1);
    }
    state.counters["rapporto"] = double(totaleMisura) / double(totalePavimento > 0 ? totalePavimento : 1);
}

// Whether a search and its floor were planned alike over their runs: each statement whose text
// holds one of the marks, on the pooled connection they ran on (the last one given back), ran
// with a plan made for its values every time. One that went over to the server's generic plan
// would set two plans side by side from its sixth run: the benchmark stops on an error.
inline void PianiPerValoriVerifica(benchmark::State& state, std::initializer_list<const char*> marche)
{
    Connection cn(DataConnectionString());
    for (const char* marca : marche) {
        const PianiTenuti p = PianiTenutiLeggi(cn, QString::fromLatin1(marca));
        if (p.statement == 0 || p.generici > 0 || p.perValori == 0) {
            state.SkipWithError((std::string("piani diversi per \"") + marca + "\": " + std::to_string(p.statement) + " statement, " +
                                 std::to_string(p.generici) + " esecuzioni con il piano generico")
                                    .c_str());
            return;
        }
    }
}

// Runs the program's benchmarks on one private database: prepara fills it (with the program
// folder's path for files), then the benchmarks run, then riepiloga prints the ratios and the
// figures of each run follow. Fails when a benchmark stopped on an error.
inline int BenchMain(int argc, char** argv, const std::function<void(TestDatabase&, const QString&)>& prepara,
                     const std::function<void(const BenchRiepilogo&)>& riepiloga = {})
{
    Clock::ZonaLocaleFissa();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> argomenti = Breve::argomenti(argc, argv);
    int n = int(argomenti.size()) - 1;
    QApplication app(n, argomenti.data());
    QTemporaryDir folder;
    ProgramFolderSet(folder.path());
    benchmark::Initialize(&n, argomenti.data());
    BenchRiepilogo riepilogo;
    {
        TestDatabase db;
        prepara(db, folder.path());
        benchmark::RunSpecifiedBenchmarks(&riepilogo);
        ConnectionPool::closeIdle();
    }
    if (riepiloga)
        riepiloga(riepilogo);
    riepilogo.stampaCifre();
    delete gApp;
    gApp = nullptr;
    benchmark::Shutdown();
    return riepilogo.esito();
}

// The common case: the seed on the administrator's connection (the owner of the tables), the
// message boxes of the windows answered by script.
inline int BenchMainSemina(int argc, char** argv, const std::function<void(Connection&)>& semina,
                           const std::function<void(const BenchRiepilogo&)>& riepiloga = {})
{
    return BenchMain(
        argc, argv,
        [&](TestDatabase& db, const QString&) {
            MsgBoxScript::install();
            Connection admin(db.admin());
            semina(admin);
        },
        riepiloga);
}
