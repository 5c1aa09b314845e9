// The under-stock search against its floor.
//   bench_sotto_scorta [--benchmark_filter=...]
// SottoScorta lists 20,000 products below their minimum with what each sold since its last load,
// out of 200,000 sales (a tenth of them before the loads); its floor is one grouped query over the
// same sales rows; twenty searches in a row on one connection show whether a later one is slower
// than the first five. The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/ConnectionStrings.h"
#include "platform/Connection.h"
#include "reports/SottoScorta.h"
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

const int kProdotti = Breve::dimensione(20000, 100);
const int kVendite = Breve::dimensione(200000, 1000);
const QDateTime kAdesso(QDate(2024, 3, 1), QTime(12, 0));

void seed(Connection& cn)
{
    const int fo = Semina::Soggetto(cn, "FO", QStringLiteral("Fornitore"));
    Semina::Esegui(cn, {"INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (10, 'Cartoleria') ON CONFLICT DO NOTHING"});
    Semina::Catalogo c;
    c.titoli = c.uscite = kProdotti;
    c.testata = QStringLiteral("'Prodotto ' || g");
    c.colonneTitoli = QStringLiteral("IDTipoProdotto, Scortaminima, CoeffConv, UMAcquisto, CodiceMultiedizione");
    c.espressioniTitoli = QStringLiteral("10, 10, 1, 'PZ', (g % 12)::text");
    c.colonneUscite = QStringLiteral("IDIva, IDEditore, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, CodiceInfoRete, DataUscita");
    c.espressioniUscite = QStringLiteral("2, ?, g % 10, 12, 1.5, 1.83, 'A' || g, TIMESTAMP '2024-02-01 10:00' + (g % 20) * INTERVAL '1 day'");
    c.valoriUscite = {fo};
    const Semina::ChiaviCatalogo k = Semina::CatalogoSemina(cn, c);
    Semina::Vendite v;
    v.apertura = QDateTime(QDate(2024, 1, 20), QTime(7, 0));
    v.giorni = 40;
    v.righe = kVendite;
    v.primaUscita = k.uscita;
    v.uscite = kProdotti;
    v.qta = QStringLiteral("1 + g % 3");
    v.colonne = QStringLiteral("IVA");
    v.espressioni = QStringLiteral("22");
    Semina::VenditeSemina(cn, v);
    Semina::Esegui(cn, {"ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, Soggetti, IVA"});
}

const QString kPavimentoSql = QStringLiteral("SELECT IDProd, sum(Qta) FROM vRegistriVendita WHERE DataOraVendita <= ? GROUP BY IDProd");
// The floor is planned as the search is: for its values at every run.
int PavimentoLeggi(Connection& cn)
{
    return Semina::RigheLettePerValori(cn, kPavimentoSql, {kAdesso}, 2);
}

// One search, each row's quantity read: how many rows.
int Cerca(Connection& cn)
{
    int n = 0;
    QStringList quantita;
    ProdottiSottoScortaCerca(cn, FiltroSottoScorta{}, kAdesso, [&](const RigaSottoScorta& r) {
        quantita << r.Quantita;
        ++n;
    });
    benchmark::DoNotOptimize(quantita);
    return n;
}

void SottoScortaPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (PavimentoLeggi(cn) != kProdotti)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kVendite);
}

void SottoScorta(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (Cerca(cn) != kProdotti)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kVendite);
}

// Twenty searches in a row on one connection, each beside the floor: the 1st, the 6th (the first
// after the server's five planned runs of a kept statement) and the 20th; both planned for their
// values at every run.
void Ricerche(benchmark::State& state)
{
    RicercheInTurno(
        state, 20, {1, 6, 20},
        [] {
            Connection cn(DataConnectionString());
            return PavimentoLeggi(cn) == kProdotti;
        },
        [] {
            Connection cn(DataConnectionString());
            return Cerca(cn) == kProdotti;
        });
    PianiPerValoriVerifica(state, {"sum(Qta) FROM vRegistriVendita WHERE DataOraVendita <=", "WITH v AS MATERIALIZED"});
}

BENCHMARK(SottoScortaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(SottoScorta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(Ricerche)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            std::printf("\nsotto scorta, %d prodotti e %d vendite\n", kProdotti, kVendite);
            r.rapporto("ricerca", "SottoScorta/", "SottoScortaPavimento", 3);
            r.ricerche("Ricerche", 2);
        });
}
