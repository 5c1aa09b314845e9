// The full cover-photo list update against the floor of one set-based update of the same rows.
//   bench_foto [--benchmark_filter=...]
// 100,000 issues without photo, and a list page of the photo service, on loopback, naming
// 50,000 of them (one in two). The update's time runs from the request to the marks written;
// the ratio is printed at the end.
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "catalogue/products/FotoOnLine.h"
#include "core/ConnectionStrings.h"
#include "tests/support/HttpProva.h"
#include "BenchMain.h"

namespace {

const int kUscite = Breve::dimensione(100000, 1000);
const int kChiavi = kUscite / 2;

std::unique_ptr<HttpProva> gServizio;
QString gMarcate;  // the keys of the issues listed, as an array
ConnectionParams gAdmin;  // the owner of the tables, who may vacuum them

void seed(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) VALUES (1, 'Settimanale', 1)"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, BarcodeAddon) "
                                   "SELECT g, 1, g::text, TIMESTAMP '2024-01-01' + (g % 365) * INTERVAL '1 day', "
                                   "(9770000000000 + g)::text FROM generate_series(1, %1) g").arg(kUscite));
    ExecOrThrow(cn, QStringLiteral("ANALYZE Uscite"));
    QByteArray elenco = QByteArray::number(kChiavi) + "\r\n";
    QStringList chiavi;
    for (int g = 2; g <= kUscite; g += 2) {
        elenco += FotoOnLine::Chiave(QString::number(9770000000000LL + g)).toLatin1() + "\r\n";
        chiavi << QString::number(g);
    }
    gMarcate = QLatin1Char('{') + chiavi.join(QLatin1Char(',')) + QLatin1Char('}');
    gServizio = std::make_unique<HttpProva>();
    gServizio->imposta(QStringLiteral("/ListaFotoCompleta.asp"), 200, elenco, "text/plain");
}

// Every issue without photo again, and its dead rows cleared, out of the timing.
void Azzera(benchmark::State& state)
{
    state.PauseTiming();
    Connection cn(gAdmin);
    ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = NULL WHERE Foto IS NOT NULL"));
    ExecOrThrow(cn, QStringLiteral("VACUUM ANALYZE Uscite"));
    state.ResumeTiming();
}

void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Azzera(state);
        const int n = ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = 'OnLine' WHERE IDUscita = ANY(?::integer[]) AND Foto IS NULL"),
                                  {gMarcate});
        if (n != kChiavi)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kUscite);
}

void Completa(benchmark::State& state)
{
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Azzera(state);
        if (FotoOnLine::AggiornaDalServizio(gServizio->indirizzo(), false) != kChiavi)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kUscite);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Completa)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            gAdmin = db.admin();
            Connection admin(gAdmin);
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            gServizio.reset();
            const double completa = r.tempo("Completa"), pavimento = r.tempo("Pavimento");
            if (completa > 0 && pavimento > 0)
                std::printf("\naggiornamento completo delle foto, %d uscite e %d chiavi: aggiornamento %.1f ms, pavimento %.1f ms, "
                            "rapporto %.2f (obiettivo 3)\n",
                            kUscite, kChiavi, completa, pavimento, completa / pavimento);
        });
}
