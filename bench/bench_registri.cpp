// The period sales register over a year of sales against the floor of one grouped query over
// the same rows.
//   bench_registri [--benchmark_filter=...]
// 500,000 sold rows over 366 days, of 2,000 issues (newspapers, products with VAT, exempt
// products) of two distributors. The register's time runs from the search to a filled list with
// its figures; the ratios are printed at the end.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/ConnectionStrings.h"
#include "platform/MsgBox.h"
#include "sales/registers/RegistriVendita.h"
#include "sales/registers/frmRegistroAnnuale.h"
#include "BenchMain.h"

namespace {

constexpr int kRighe = 500000;
constexpr int kUscite = 2000;
const QDate kDal(2023, 6, 13);
const QDate kAl(2024, 6, 12);

void seed(Connection& cn)
{
    const char* dati[] = {
        "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Indirizzo, Citta) VALUES "
        "(5, 'ED', 'Edicola', 'Via Roma 1', 'Torino'), (1, 'CL', 'Banco', NULL, NULL), (10, 'DL', 'Nord', NULL, NULL), "
        "(11, 'DL', 'Sud', NULL, NULL), (40, 'FO', 'Fornitore', NULL, NULL)",
        // One issue in ten is a product with VAT, one in ten an exempt product, the rest newspapers.
        "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore) "
        "SELECT g, 'Testata ' || g, CASE g % 10 WHEN 0 THEN 8 WHEN 1 THEN 9 ELSE 1 + g % 2 END, "
        "CASE WHEN g % 10 < 2 THEN 0 ELSE 10 + g % 2 END, 40 FROM generate_series(1, 2000) g",
        "INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, IDDL, IDIva, PrezzoCessione) "
        "SELECT g, g, (g % 300)::text, CASE WHEN g % 10 < 2 THEN 0 ELSE 10 + g % 2 END, CASE g % 10 WHEN 0 THEN 2 ELSE 1 END, "
        "CASE WHEN g % 10 < 2 THEN 0.7 END FROM generate_series(1, 2000) g",
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
        "SELECT g, 7, g, DATE '2023-06-13' + g, 'CASSA', 1 FROM generate_series(0, 365) g",
        "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoCopertina, PrezzoNetto, "
        "DataOraVendita, IDOperatore, Provenienza, IDCausaleMovimento) "
        "SELECT g, g % 366, g / 366, 1 + g % 2000, 1 + (g % 7 = 0)::int, 1.2 + (g % 2000 % 5) * 0.5, 0.96 + (g % 2000 % 5) * 0.4, "
        "TIMESTAMP '2023-06-13 07:00' + (g % 366) * INTERVAL '1 day' + (g % 43200) * INTERVAL '1 second', 1, 'V', 21 "
        "FROM generate_series(1, 500000) g",
        "ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, IVA, Soggetti, Utenti",
    };
    for (const char* sql : dati)
        ExecOrThrow(cn, QString::fromLatin1(sql));
}

// One grouped query over the same rows, read over the driver.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Query q(cn,
                QStringLiteral("SELECT IDUscita, PrezzoCopertina, PrezzoNetto, SUM(Qta) FROM DocumentiRighe "
                               "WHERE DataOraVendita >= ? AND DataOraVendita < ? GROUP BY IDUscita, PrezzoCopertina, PrezzoNetto"),
                {QDateTime(kDal, QTime(0, 0)), QDateTime(kAl.addDays(1), QTime(0, 0))});
        q.execOrThrow();
        QVariantList valori;
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 4; ++c)
                valori << q.value(c);
            ++n;
        }
        benchmark::DoNotOptimize(valori);
        if (n != kUscite)
            state.SkipWithError("wrong row count");
    }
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

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Registro)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Dettaglio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            MsgBoxScript::install();
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double registro = r.tempo("Registro"), pavimento = r.tempo("Pavimento"), dettaglio = r.tempo("Dettaglio");
            if (registro > 0 && pavimento > 0)
                std::printf("\nregistro del periodo su %d righe: riepilogo %.1f ms, pavimento %.1f ms, rapporto %.2f (obiettivo 3)\n",
                            kRighe, registro, pavimento, registro / pavimento);
            if (dettaglio > 0 && pavimento > 0)
                std::printf("dettaglio letto e sommato: %.1f ms, rapporto al pavimento %.2f\n", dettaglio, dettaglio / pavimento);
        });
}
