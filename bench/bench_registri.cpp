// The period sales register over a year of sales against the floor of one grouped query over
// the same rows.
//   bench_registri [--benchmark_filter=...]
// 500,000 sold rows over 366 days, of 2,000 issues (newspapers, products with VAT, exempt
// products) of two distributors. The register's time runs from the search to a filled list with
// its figures; twenty searches in a row on one connection show whether a later search is slower
// than the first five; the ratios are printed at the end.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/ConnectionStrings.h"
#include "sales/registers/RegistriVendita.h"
#include "sales/registers/frmRegistroAnnuale.h"
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

const int kRighe = Breve::dimensione(500000, 3000);
const int kUscite = Breve::dimensione(2000, 50);
const QDate kDal(2023, 6, 13);
const QDate kAl(2024, 6, 12);
const QString kPavimentoSql = QStringLiteral("SELECT IDUscita, PrezzoCopertina, PrezzoNetto, SUM(Qta) FROM DocumentiRighe "
                                             "WHERE DataOraVendita >= ? AND DataOraVendita < ? GROUP BY IDUscita, PrezzoCopertina, PrezzoNetto");
// The floor is planned as the register's own statement is: for its period at every run. (Not
// with the register's larger work_mem: given it, this grouping is planned as one hash in one
// process instead of in parallel, and takes half as long again.)
int PavimentoLeggi(Connection& cn)
{
    return Semina::RigheLettePerValori(cn, kPavimentoSql, {QDateTime(kDal, QTime(0, 0)), QDateTime(kAl.addDays(1), QTime(0, 0))}, 4);
}

void seed(Connection& cn)
{
    Semina::Soggetto(cn, "ED", QStringLiteral("Edicola"));
    const int dl = Semina::Soggetti(cn, 2, "DL", QStringLiteral("Distributore "));
    const int fo = Semina::Soggetto(cn, "FO", QStringLiteral("Fornitore"));
    // One issue in ten is a product with VAT, one in ten an exempt product, the rest newspapers.
    Semina::Catalogo c;
    c.titoli = c.uscite = kUscite;
    c.colonneTitoli = QStringLiteral("IDTipoProdotto, IDDL, IDEditore");
    c.espressioniTitoli = QStringLiteral("CASE g % 10 WHEN 0 THEN 8 WHEN 1 THEN 9 ELSE 1 + g % 2 END, CASE WHEN g % 10 < 2 THEN 0 ELSE ? + g % 2 END, ?");
    c.valoriTitoli = {dl, fo};
    c.colonneUscite = QStringLiteral("NumeroCopertina, IDDL, IDIva, PrezzoCessione");
    c.espressioniUscite = QStringLiteral("(g % 300)::text, CASE WHEN g % 10 < 2 THEN 0 ELSE ? + g % 2 END, CASE g % 10 WHEN 0 THEN 2 ELSE 1 END, "
                                         "CASE WHEN g % 10 < 2 THEN 0.7 END");
    c.valoriUscite = {dl};
    const Semina::ChiaviCatalogo k = Semina::CatalogoSemina(cn, c);
    Semina::Vendite v;
    v.apertura = QDateTime(kDal, QTime(7, 0));
    v.giorni = 366;
    v.righe = kRighe;
    v.primaUscita = k.uscita;
    v.uscite = kUscite;
    v.secondi = 43200;
    v.qta = QStringLiteral("1 + (g % 7 = 0)::int");
    // The prices stay those of the issue: one row of the grouped query an issue.
    v.colonne = QStringLiteral("PrezzoCopertina, PrezzoNetto, IDOperatore, Provenienza, IDCausaleMovimento");
    v.espressioni = QStringLiteral("1.2 + (g % ? % 5) * 0.5, 0.96 + (g % ? % 5) * 0.4, 1, 'V', 21");
    v.valori = {kUscite, kUscite};
    Semina::VenditeSemina(cn, v);
    Semina::Esegui(cn, {"ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, IVA, Soggetti, Utenti"});
}

// One grouped query over the same rows, read over the driver.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (PavimentoLeggi(cn) != kUscite)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The period register in summary mode, as the window runs it: search, list and figures.
void Registro(benchmark::State& state)
{
    frmRegistroAnnuale w;
    w.show();
    w.dtpDal->setDateTime(QDateTime(kDal, QTime(0, 0)));
    w.dtpAl->setDateTime(QDateTime(kAl, QTime(0, 0)));
    w.chkRiepilogo->setChecked(true);
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        w.Cerca();
        if (w.lvwRegistroAnnuo->topLevelItemCount() != kUscite)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// Twenty searches of the window in a row, each beside the floor: the 1st, the 6th (the first
// after the server's five planned runs of a kept statement) and the 20th; both planned for their
// values at every run.
void Ricerche(benchmark::State& state)
{
    frmRegistroAnnuale w;
    w.show();
    w.dtpDal->setDateTime(QDateTime(kDal, QTime(0, 0)));
    w.dtpAl->setDateTime(QDateTime(kAl, QTime(0, 0)));
    w.chkRiepilogo->setChecked(true);
    RicercheInTurno(
        state, 20, {1, 6, 20},
        [] {
            Connection cn(DataConnectionString());
            return PavimentoLeggi(cn) == kUscite;
        },
        [&] {
            w.Cerca();
            return w.lvwRegistroAnnuo->topLevelItemCount() == kUscite;
        });
    PianiPerValoriVerifica(state, {"GROUP BY IDUscita, PrezzoCopertina, PrezzoNetto", "PrezzoCessioneRiga AS PrezzoCessione, SUM(Qta)"});
}

// The detail register's rows read and summed by the rules (every row to the client).
void Dettaglio(benchmark::State& state)
{
    RegistroRicerca r;
    r.Dal = QDateTime(kDal, QTime(0, 0));
    r.Al = kAl;
    r.Annuale = true;
    const RegistroStatement s = RegistroStatementCrea(r);
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        SommeRegistro somme;
        int n = 0;
        RegistroLeggi(cn, s, false, &somme, [&n](RigaRegistro&&) { ++n; });
        if (n != kRighe)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Registro)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Ricerche)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Dettaglio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            std::printf("\nregistro del periodo su %d righe\n", kRighe);
            r.rapporto("riepilogo", "Registro", "Pavimento", 3);
            r.ricerche("Ricerche", 2);
            r.rapporto("dettaglio letto e sommato", "Dettaglio", "Pavimento", 3);
        });
}
