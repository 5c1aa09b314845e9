#pragma once

// What every benchmark program around the shop database does: offscreen Qt, a program folder of
// its own, a private test database prepared once, the runs, and the times and rates of each
// benchmark kept by name so that the program can print its ratios against the floor.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"

class BenchRiepilogo : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            tempi[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
            for (const auto& [nome, c] : r.counters)
                contatori[nome][r.benchmark_name()] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The first benchmark whose name starts with prefisso, the median of its repetitions when it
    // ran more than once; 0 when none ran.
    static double primo(const std::map<std::string, double>& m, const std::string& prefisso)
    {
        static const std::string mediana = "_median";
        const double* trovato = nullptr;
        for (const auto& [nome, v] : m) {
            if (nome.rfind(prefisso, 0) != 0)
                continue;
            if (nome.size() > mediana.size() && nome.compare(nome.size() - mediana.size(), mediana.size(), mediana) == 0)
                return v;
            if (!trovato)
                trovato = &v;
        }
        return trovato ? *trovato : 0;
    }
    double tempo(const std::string& prefisso) const { return primo(tempi, prefisso); }
    double tempoCpu(const std::string& prefisso) const { return primo(cpu, prefisso); }
    double contatore(const std::string& nome, const std::string& prefisso) const
    {
        const auto m = contatori.find(nome);
        return m == contatori.end() ? 0 : primo(m->second, prefisso);
    }
    // Items per second.
    double rate(const std::string& prefisso) const { return contatore("items_per_second", prefisso); }

    std::map<std::string, double> tempi;  // real time per iteration, in the benchmark's unit
    std::map<std::string, double> cpu;    // this process's CPU time per iteration
    std::map<std::string, std::map<std::string, double>> contatori;  // by counter, then benchmark
};

// CPU ticks of each of the database server's connection processes on this machine (its
// background ones, such as autovacuum, left out: they run when they please).
inline std::map<int, long> TicksConnessioniServer()
{
    std::map<int, long> r;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "postgres")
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
            r[pid.toInt()] = campi.at(11).toLong() + campi.at(12).toLong();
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

// A run and its floor in turn, each timed on its own, so that both see the same load of the
// machine: the counters give each one's mean in milliseconds and their ratio. Each answers false
// on a failure, which stops the benchmark.
template <class Pavimento, class Misura>
void InTurno(benchmark::State& state, Pavimento&& pavimento, Misura&& misura)
{
    QElapsedTimer t;
    qint64 nsPavimento = 0, nsMisura = 0;
    for (auto _ : state) {
        t.start();
        if (!pavimento()) {
            state.SkipWithError("pavimento fallito");
            return;
        }
        nsPavimento += t.nsecsElapsed();
        t.start();
        if (!misura()) {
            state.SkipWithError("misura fallita");
            return;
        }
        nsMisura += t.nsecsElapsed();
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["pavimento_ms"] = double(nsPavimento) / n / 1e6;
    state.counters["misura_ms"] = double(nsMisura) / n / 1e6;
    state.counters["rapporto"] = double(nsMisura) / double(nsPavimento > 0 ? nsPavimento : 1);
}

// Runs the program's benchmarks on one private database: prepara fills it (with the program
// folder's path for files), then the benchmarks run, then riepiloga prints the ratios.
inline int BenchMain(int argc, char** argv, const std::function<void(TestDatabase&, const QString&)>& prepara,
                     const std::function<void(const BenchRiepilogo&)>& riepiloga = {})
{
    Clock::ZonaLocaleFissa();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramFolderSet(folder.path());
    benchmark::Initialize(&argc, argv);
    BenchRiepilogo riepilogo;
    {
        TestDatabase db;
        prepara(db, folder.path());
        benchmark::RunSpecifiedBenchmarks(&riepilogo);
        ConnectionPool::closeIdle();
    }
    if (riepiloga)
        riepiloga(riepilogo);
    delete gApp;
    gApp = nullptr;
    benchmark::Shutdown();
    return 0;
}
