// The under-stock search against its floor.
//   bench_sotto_scorta [--benchmark_filter=...]
// SottoScorta lists 20,000 products below their minimum with what each sold since its last load,
// out of 200,000 sales (a tenth of them before the loads); its floor is one grouped query over the
// same sales rows. The ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/ConnectionStrings.h"
#include "platform/Connection.h"
#include "reports/SottoScorta.h"
#include "BenchMain.h"

namespace {

constexpr int kProdotti = 20000;
constexpr int kVendite = 200000;
const QDateTime kAdesso(QDate(2024, 3, 1), QTime(12, 0));

void seed(Connection& cn)
{
    const char* dati[] = {
        "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (40, 'FO', 'Fornitore'), (30, 'CL', 'Cliente') "
        "ON CONFLICT DO NOTHING",
        "INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (10, 'Cartoleria') ON CONFLICT DO NOTHING",
        "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, Scortaminima, CoeffConv, UMAcquisto, CodiceMultiedizione) "
        "SELECT g, 'Prodotto ' || g, 10, 10, 1, 'PZ', (g % 12)::text FROM generate_series(1, 20000) g",
        "INSERT INTO Uscite (IDUscita, IDProd, IDIva, IDEditore, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, "
        "CodiceInfoRete, DataUscita) SELECT g, g, 2, 40, g % 10, 12, 1.5, 1.83, 'A' || g, "
        "TIMESTAMP '2024-02-01 10:00' + (g % 20) * INTERVAL '1 day' FROM generate_series(1, 20000) g",
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
        "SELECT g, 7, g, DATE '2024-01-20' + g, 'CASSA', 30 FROM generate_series(0, 39) g",
        "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, IVA, DataOraVendita) "
        "SELECT g, g % 40, g / 40, 1 + g % 20000, 1 + g % 3, 22, "
        "TIMESTAMP '2024-01-20 07:00' + (g % 40) * INTERVAL '1 day' + (g % 36000) * INTERVAL '1 second' "
        "FROM generate_series(1, 200000) g",
        "ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, Soggetti, IVA",
    };
    for (const char* sql : dati)
        ExecOrThrow(cn, QString::fromLatin1(sql));
}

void SottoScortaPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Query q(cn, QStringLiteral("SELECT IDProd, sum(Qta) FROM vRegistriVendita WHERE DataOraVendita <= ? GROUP BY IDProd"), {kAdesso});
        q.execOrThrow();
        QVariantList valori;
        int n = 0;
        while (q.next()) {
            valori << q.value(0) << q.value(1);
            ++n;
        }
        benchmark::DoNotOptimize(valori);
        if (n != kProdotti)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVendite);
}

void SottoScorta(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        int n = 0;
        QStringList quantita;
        ProdottiSottoScortaCerca(cn, FiltroSottoScorta{}, kAdesso, [&](const RigaSottoScorta& r) {
            quantita << r.Quantita;
            ++n;
        });
        benchmark::DoNotOptimize(quantita);
        if (n != kProdotti)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVendite);
}

BENCHMARK(SottoScortaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SottoScorta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double t = r.tempo("SottoScorta/"), p = r.tempo("SottoScortaPavimento");
            if (t > 0 && p > 0)
                std::printf("\nsotto scorta, %d prodotti e %d vendite: %.1f ms, pavimento %.1f ms, rapporto %.2f (obiettivo 3)\n",
                            kProdotti, kVendite, t, p, t / p);
        });
}
