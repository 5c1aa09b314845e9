// A distributor's whole catalogue loaded by its three routes, each against its own floor: a COPY
// of the same Prodotti and Uscite rows that the route stored, in the same run.
//   bench_caricamento [--benchmark_filter=...]
// The ordered route loads 200,000 issues in AP, FS, @FO, @AP groups (NEVARI_BENCH_CARICAMENTO to
// change the count: CI runs it small); the other two routes load a tenth of them. The ratios are
// printed at the end.
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "InfoRivGen.h"
#include "bench/BenchMain.h"
#include "bench/BenchPq.h"
#include "inforiv/caricamento/CInfoRivInitialize.h"

namespace {

int gUscite = 200000;
QString gOrdinato, gNonOrdinato, gTabella;
TestDatabase* gDb = nullptr;

QString scrivi(const QString& folder, const QString& nome, int uscite, InfoRivGen::Ordine o, bool estensioni)
{
    InfoRivGen::Parametri p;
    p.righe = 10;
    p.titoli = uscite / p.righe;
    const QString path = folder + QLatin1Char('/') + nome;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QList<InfoRivGen::Riga> righe = InfoRivGen::Catalogo(p, o, estensioni, estensioni);
    // Every AP line, then every FS line, the last one second: an AP and an FS of different
    // issues first, so that the unordered route runs alone.
    if (o == InfoRivGen::Ordine::APPoiFS)
        righe.move(righe.size() - 1, 1);
    for (const InfoRivGen::Riga& r : righe)
        f.write(r.bytes + "\r\n");
    return path;
}

void carica(benchmark::State& state, const QString& path, int uscite)
{
    for (auto _ : state) {
        CInfoRivInitializeSink sink;
        CInfoRivInitialize c(&sink);
        if (!c.Initialize(path))
            state.SkipWithError("file non letto");
        if (c.RouteFunctionsInitialize() != 0)
            state.SkipWithError("caricamento non riuscito");
    }
    state.SetItemsProcessed(state.iterations() * uscite);
}

void Ordinato(benchmark::State& state) { carica(state, gOrdinato, gUscite); }
void NonOrdinato(benchmark::State& state) { carica(state, gNonOrdinato, gUscite / 10); }
void Tabella(benchmark::State& state) { carica(state, gTabella, gUscite / 10); }

// The rows the route before stored, copied out once and copied back in on each run.
void Pavimento(benchmark::State& state, int quante)
{
    Pq pq;
    auto fuori = [&](const char* sql) {
        QByteArray dati;
        PGresult* r = PQexec(pq.c, sql);
        PQclear(r);
        char* buf = nullptr;
        int n;
        while ((n = PQgetCopyData(pq.c, &buf, 0)) > 0) {
            dati.append(buf, n);
            PQfreemem(buf);
        }
        PQclear(PQgetResult(pq.c));
        return dati;
    };
    const QByteArray prodotti = fuori("COPY (SELECT * FROM Prodotti WHERE IDDL = 900000) TO STDOUT");
    const QByteArray uscite = fuori("COPY (SELECT * FROM Uscite WHERE IDDL = 900000) TO STDOUT");
    auto dentro = [&](const char* sql, const QByteArray& dati) {
        PQclear(PQexec(pq.c, sql));
        PQputCopyData(pq.c, dati.constData(), int(dati.size()));
        PQputCopyEnd(pq.c, nullptr);
        PGresult* r = PQgetResult(pq.c);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    };
    for (auto _ : state) {
        state.PauseTiming();
        pq.command("DELETE FROM Uscite WHERE IDDL = 900000");
        pq.command("DELETE FROM Prodotti WHERE IDDL = 900000");
        state.ResumeTiming();
        pq.command("BEGIN");
        if (!dentro("COPY Prodotti FROM STDIN", prodotti) || !dentro("COPY Uscite FROM STDIN", uscite))
            state.SkipWithError("COPY non riuscita");
        pq.command("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * quante);
}

void PavimentoOrdinato(benchmark::State& state) { Pavimento(state, gUscite); }
void PavimentoNonOrdinato(benchmark::State& state) { Pavimento(state, gUscite / 10); }
void PavimentoTabella(benchmark::State& state) { Pavimento(state, gUscite / 10); }

}  // namespace

BENCHMARK(Ordinato)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PavimentoOrdinato)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NonOrdinato)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PavimentoNonOrdinato)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Tabella)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PavimentoTabella)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("NEVARI_BENCH_CARICAMENTO"))
        gUscite = qEnvironmentVariableIntValue("NEVARI_BENCH_CARICAMENTO");
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            gDb = &db;
            Connection admin(db.admin());
            ExecOrThrow(admin, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) "
                                              "VALUES (900000, 'DL', 'Distribuzione Nord', '123', '0456')"));
            gOrdinato = scrivi(folder, QStringLiteral("ordinato.dat"), gUscite, InfoRivGen::Ordine::APFS, true);
            gNonOrdinato = scrivi(folder, QStringLiteral("nonordinato.dat"), gUscite / 10, InfoRivGen::Ordine::APPoiFS, false);
            gTabella = scrivi(folder, QStringLiteral("tabella.dat"), gUscite / 10, InfoRivGen::Ordine::FSAP, false);
        },
        [](const BenchRiepilogo& r) {
            struct {
                const char *percorso, *pavimento, *nome;
                int uscite;
            } righe[] = {{"Ordinato", "PavimentoOrdinato", "ordinato (obiettivo 3)", gUscite},
                         {"NonOrdinato", "PavimentoNonOrdinato", "non ordinato (file)", gUscite / 10},
                         {"Tabella", "PavimentoTabella", "FS prima (tabella, poi file)", gUscite / 10}};
            for (const auto& riga : righe) {
                const double carico = r.tempo(riga.percorso), pavimento = r.tempo(riga.pavimento);
                if (carico > 0 && pavimento > 0)
                    std::printf("%d uscite, percorso %s: %.0f ms, COPY %.0f ms, rapporto %.2f\n", riga.uscite, riga.nome, carico,
                                pavimento, carico / pavimento);
            }
        });
}
