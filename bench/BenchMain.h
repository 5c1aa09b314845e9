#pragma once

// What every benchmark program around the shop database does: offscreen Qt, a program folder of
// its own, a private test database prepared once, the runs, and the times and rates of each
// benchmark kept by name so that the program can print its ratios against the floor.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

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
            const auto c = r.counters.find("items_per_second");
            if (c != r.counters.end())
                rates[r.benchmark_name()] = c->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The first benchmark whose name starts with prefisso; 0 when none ran.
    static double primo(const std::map<std::string, double>& m, const std::string& prefisso)
    {
        for (const auto& [nome, v] : m)
            if (nome.rfind(prefisso, 0) == 0)
                return v;
        return 0;
    }
    double tempo(const std::string& prefisso) const { return primo(tempi, prefisso); }
    double rate(const std::string& prefisso) const { return primo(rates, prefisso); }

    std::map<std::string, double> tempi;  // real time per iteration, in the benchmark's unit
    std::map<std::string, double> rates;  // items per second
};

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
