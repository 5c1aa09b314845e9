#pragma once

// What every benchmark program shares, database or not: the short run of the test run, and the
// figures of each run kept by name so that the program can print its ratios against the floor.
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The test run starts every benchmark program once with NEVARI_BENCH_BREVE set: a few rows, one
// turn of each benchmark, nothing timed or judged; the program fails only when a benchmark stops
// on an error or the program aborts. What a benchmark sizes goes through these.
namespace Breve {
inline bool attivo()
{
    static const bool b = std::getenv("NEVARI_BENCH_BREVE") != nullptr;
    return b;
}
// The size of a benchmark's data: piena in a real run, breve in the test run's.
inline int dimensione(int piena, int breve)
{
    return attivo() ? breve : piena;
}
// The turns of a benchmark that fixes them: one in the test run's.
inline benchmark::IterationCount giri(benchmark::IterationCount n)
{
    return attivo() ? 1 : n;
}
// The least time of a benchmark that sets it, in seconds.
inline double secondi(double s)
{
    return attivo() ? 0.001 : s;
}
// The program's arguments with, in the test run's, one repetition and the least time of each
// benchmark after them (a later flag wins).
inline std::vector<char*> argomenti(int argc, char** argv)
{
    std::vector<char*> a(argv, argv + argc);
    static char ripetizioni[] = "--benchmark_repetitions=1";
    static char tempo[] = "--benchmark_min_time=0.001";
    if (attivo())
        a.insert(a.end(), {ripetizioni, tempo});
    a.push_back(nullptr);
    return a;
}
}  // namespace Breve

// The figures of one benchmark over its runs (the repetitions, not their aggregates).
struct Cifre {
    double min = 0, mediana = 0, max = 0;
    int runs = 0;
};

class BenchRiepilogo : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> mostrati;
        for (const Run& r : runs) {
            if (r.error_occurred) {
                errori.push_back(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            // A run of several is printed by its aggregates; its own figures are kept here.
            if (r.run_type == Run::RT_Aggregate) {
                mostrati.push_back(r);
                continue;
            }
            const std::string nome = r.run_name.str();
            if (std::find(ordine.begin(), ordine.end(), nome) == ordine.end())
                ordine.push_back(nome);
            tempi[nome].push_back(r.GetAdjustedRealTime());
            cpu[nome].push_back(r.GetAdjustedCPUTime());
            unita[nome] = benchmark::GetTimeUnitString(r.time_unit);
            for (const auto& [c, v] : r.counters)
                contatori[c][nome].push_back(v.value);
            if (r.repetitions <= 1)
                mostrati.push_back(r);
        }
        for (const Run& r : runs)
            if (r.error_occurred)
                mostrati.push_back(r);
        if (!mostrati.empty())
            ConsoleReporter::ReportRuns(mostrati);
    }

    static Cifre cifre(const std::vector<double>& valori)
    {
        Cifre c;
        if (valori.empty())
            return c;
        std::vector<double> v = valori;
        std::sort(v.begin(), v.end());
        c.min = v.front();
        c.max = v.back();
        c.mediana = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        c.runs = int(v.size());
        return c;
    }
    // The first benchmark (in name order) whose name starts with prefisso: its figures over its
    // runs; none when none ran.
    static Cifre primo(const std::map<std::string, std::vector<double>>& m, const std::string& prefisso)
    {
        for (const auto& [nome, v] : m)
            if (nome.rfind(prefisso, 0) == 0)
                return cifre(v);
        return {};
    }
    Cifre cifreTempo(const std::string& prefisso) const { return primo(tempi, prefisso); }
    Cifre cifreContatore(const std::string& nome, const std::string& prefisso) const
    {
        const auto m = contatori.find(nome);
        return m == contatori.end() ? Cifre{} : primo(m->second, prefisso);
    }
    // The medians of the runs: real time per iteration in the benchmark's unit, this process's
    // CPU time, a counter, items per second.
    double tempo(const std::string& prefisso) const { return cifreTempo(prefisso).mediana; }
    double tempoCpu(const std::string& prefisso) const { return primo(cpu, prefisso).mediana; }
    double contatore(const std::string& nome, const std::string& prefisso) const { return cifreContatore(nome, prefisso).mediana; }
    double rate(const std::string& prefisso) const { return contatore("items_per_second", prefisso); }

    // The line of one measure against its floor: each one's median with its minimum and maximum
    // over the runs, and the ratio of the medians beside the aim. Nothing when either did not run.
    void rapporto(const char* cosa, const std::string& misura, const std::string& pavimento, double obiettivo) const
    {
        const Cifre m = cifreTempo(misura), p = cifreTempo(pavimento);
        if (m.mediana <= 0 || p.mediana <= 0)
            return;
        const std::string u = unitaDi(misura);
        std::printf("%s: %.1f %s (%.1f-%.1f), pavimento %.1f %s (%.1f-%.1f), rapporto %.2f (obiettivo %.1f)\n", cosa, m.mediana, u.c_str(),
                    m.min, m.max, p.mediana, u.c_str(), p.min, p.max, m.mediana / p.mediana, obiettivo);
    }
    // The line of RicercheInTurno's benchmark: the 1st, 6th and 20th search against their floors.
    void ricerche(const std::string& prefisso, double obiettivo) const
    {
        if (contatore("rapporto_1", prefisso) <= 0)
            return;
        std::printf("ricerche sulla stessa connessione:");
        for (const char* i : {"1", "6", "20"})
            std::printf(" %sa %.1f ms (rapporto %.2f)", i, contatore(std::string("misura_") + i + "_ms", prefisso),
                        contatore(std::string("rapporto_") + i, prefisso));
        std::printf(" (obiettivo %.1f, nessun gradino dopo la quinta)\n", obiettivo);
    }
    std::string unitaDi(const std::string& prefisso) const
    {
        for (const auto& [nome, u] : unita)
            if (nome.rfind(prefisso, 0) == 0)
                return u;
        return {};
    }

    // Every benchmark's time over its runs and the counters that its ratios are read from:
    // minimum, median and maximum, so that a noisy figure shows as one.
    void stampaCifre() const
    {
        if (ordine.empty())
            return;
        std::printf("\nper giro (min / mediana / max):\n");
        for (const std::string& nome : ordine) {
            const Cifre t = cifre(tempi.at(nome));
            std::printf("  %-52s %d giri  %.3g / %.3g / %.3g %s", nome.c_str(), t.runs, t.min, t.mediana, t.max, unita.at(nome).c_str());
            for (const auto& [c, perNome] : contatori) {
                const auto v = perNome.find(nome);
                if (v == perNome.end() || c == "items_per_second" || c == "bytes_per_second")
                    continue;
                const Cifre k = cifre(v->second);
                std::printf("  %s %.3g / %.3g / %.3g", c.c_str(), k.min, k.mediana, k.max);
            }
            std::printf("\n");
        }
    }
    // 0 when every benchmark ran to its end, 1 (with their errors printed) otherwise.
    int esito() const
    {
        for (const std::string& e : errori)
            std::fprintf(stderr, "benchmark fermato: %s\n", e.c_str());
        return errori.empty() ? 0 : 1;
    }

    std::map<std::string, std::vector<double>> tempi;  // real time per iteration, in the benchmark's unit
    std::map<std::string, std::vector<double>> cpu;    // this process's CPU time per iteration
    std::map<std::string, std::map<std::string, std::vector<double>>> contatori;  // by counter, then benchmark
    std::map<std::string, std::string> unita;
    std::vector<std::string> ordine;  // the benchmarks in the order they first ran
    std::vector<std::string> errori;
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

// The run of a program without a database: its benchmarks, its summary, and a failure when one
// stopped on an error.
template <class Riepiloga>
int BenchEsegui(int argc, char** argv, Riepiloga&& riepiloga)
{
    std::vector<char*> a = Breve::argomenti(argc, argv);
    int n = int(a.size()) - 1;
    benchmark::Initialize(&n, a.data());
    BenchRiepilogo r;
    benchmark::RunSpecifiedBenchmarks(&r);
    riepiloga(r);
    r.stampaCifre();
    benchmark::Shutdown();
    return r.esito();
}
