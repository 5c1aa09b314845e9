// A returns note of 2,000 rows: loading it for the confirmation window beside the bare query of
// its view, and closing it beside 2,000 row and issue updates in one transaction. Notes of 1,000
// and 10,000 rows: the confirmation window's grid filled and every cell's text read (what the
// grid shows), beside the same query.
//   bench_rese [--benchmark_filter=...]
// The ratios of each pair are printed at the end.
#include "bench/BenchMain.h"
#include "bench/BenchSemina.h"
#include "core/ConnectionStrings.h"
#include "goods/Resa.h"
#include "goods/ResaGriglia.h"

namespace {

int gDL = 0;  // the distributor of the notes

// Both the number of rows seed() writes into note 11 and the count its loads and closings are
// checked against.
constexpr int kRighe = 2000;
// The grid's notes: 12 of 1,000 rows, 13 of 10,000, over issues and titles of their own.
int notaGriglia(int righe)
{
    // Only these two sizes are seeded; a size other than 1000 gets note 13.
    return righe == 1000 ? 12 : 13;
}

// Product, issue and row number g all take the key base + g: note 12 uses 100001 to 101000 and
// note 13 uses 200001 to 210000, clear of note 11's keys. Row g = 1 gets count -1, net price 0.8 +
// 0.0125 = 0.8125, cover price 1.2 + 1000.5 = 1001.7 and reason 10, the second of the array.
void seedGriglia(Connection& cn, int righe, int base)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (?, 201, ?, '2024-06-11', %1)").arg(gDL),
                {notaGriglia(righe), 70 + notaGriglia(righe)});
    // Products go in before the issues, and issues before the note's rows, as each later insert
    // uses the keys of the earlier one.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) SELECT ? + g, 'Testata ' || g, 1 + g % 9, %1 "
                                   "FROM generate_series(1, ?) g").arg(gDL),
                {base, righe});
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, NumeroCopertina, BarcodeAddon, Giacenza, CopieFornite, CopieRese, "
                                   "Sottotitolo) SELECT ? + g, ? + g, %1, g::text, '977' || (? + g), 5, 10, 1, CASE WHEN g % 3 = 0 THEN 'Sotto' END "
                                   "FROM generate_series(1, ?) g").arg(gDL),
                {base, base, base, righe});
    // Prices of thousands and of four decimals, negative counts among them.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, QtaRec, PrezzoNetto, "
                                   "PrezzoCopertina, TipoRecord, IDCausaleMovimento, Spunta, IDDL) "
                                   "SELECT ? + g, ?, g, ? + g, CASE WHEN g % 2 = 0 THEN 1 + g % 4 ELSE -1 END, 5, 0.8 + g % 5 * 0.0125, "
                                   "1.2 + g % 11 * 1000.5, 'RI', (ARRAY[9, 10, 12, 13, 16, 18])[1 + g % 6], true, %1 FROM generate_series(1, ?) g").arg(gDL),
                {base, notaGriglia(righe), base, righe});
}

void seed(Connection& cn)
{
    // Must come first: the statements below put the value of gDL into their text, so they would
    // carry 0 if it were set later.
    gDL = Semina::Soggetto(cn, "DL", QStringLiteral("Nord"), QStringLiteral("123"));
    seedGriglia(cn, 1000, 100000);
    seedGriglia(cn, 10000, 200000);
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (11, 201, 77, '2024-06-11', %1)").arg(gDL));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) "
                                   "SELECT g, 'Testata ' || g, 1 + g % 9, %1 FROM generate_series(1, ?) g").arg(gDL),
                {kRighe});
    // Issue 1000 + g belongs to product g, so note 11 uses issues 1001 to 3000. ChiusuraPavimento
    // relies on that offset, and riapri() on these keys being below 100000.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, NumeroCopertina, BarcodeAddon, Giacenza, CopieFornite, CopieRese, Sottotitolo) "
                                   "SELECT 1000 + g, g, %1, g::text, '977' || g, 5, 10, 1, CASE WHEN g % 3 = 0 THEN 'Sotto' END "
                                   "FROM generate_series(1, ?) g").arg(gDL),
                {kRighe});
    // Every reason of a returns note, a count on one row in two, every row ticked.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, QtaRec, PrezzoNetto, "
                                   "PrezzoCopertina, TipoRecord, IDCausaleMovimento, Spunta, IDDL) "
                                   "SELECT g, 11, g, 1000 + g, CASE WHEN g % 2 = 0 THEN 1 + g % 4 ELSE -1 END, 5, 0.8, 1.2, 'RI', "
                                   "(ARRAY[9, 10, 12, 13, 16, 18])[1 + g % 6], true, %1 FROM generate_series(1, ?) g").arg(gDL),
                {kRighe});
    // Gives the planner statistics for the rows just inserted, so that plans do not rest on what
    // it knew of the tables before the seeding.
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

void Caricamento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        // The row count is checked in every iteration, so a load that returns too little is
        // reported as an error and not as a fast time.
        if (Rese::CaricaResi(cn, 11, {}).Righe.size() != kRighe)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The view's rows of a note, in one statement, each value read: how many.
int righeVista(Connection& cn, int IDDocumento)
{
    // The seeded rows all have QtaRec 5, so the filter on it drops none of them and the count
    // equals the note's size. The list has 17 columns, which the reading loop below repeats as a
    // number: change both together.
    Query q(cn, QStringLiteral("SELECT IDDocumentoRiga, NumeroRiga, IDUscita, IDProd, Testata, NumeroCopertina, Sottotitolo, "
                               "BarcodeAddon, Prezzo, PrezzoNetto, QtaRec, Qta, Spunta, Giacenza, CopieFornite, IDCausaleMovimento, "
                               "Foto IS NOT NULL FROM vDettaglioCopieRese WHERE IDDocumento = ? AND QtaRec <> 0 "
                               "ORDER BY NumeroRiga, Testata, NumeroCopertina, Prezzo, Giacenza, CopieRese, IDDocumentoRiga"),
            {IDDocumento});
    q.execOrThrow();
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < 17; ++c) {
            QVariant v = q.value(c);
            // Keeps the compiler from dropping the read of a value nobody uses.
            benchmark::DoNotOptimize(v);
        }
        ++n;
    }
    return n;
}

// The view's rows of the note as the load reads them, in one statement.
void CaricamentoPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        const int n = righeVista(cn, 11);
        if (n != kRighe)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The grid of a note filled from the rules' load, and the text of every cell read.
bool grigliaRiempi(Connection& cn, ResaGriglia& griglia, int righe)
{
    // Loading is part of the measured work here, as the query is in the floor; the grid alone is
    // not timed apart.
    const Rese::BollaResa b = Rese::CaricaResi(cn, notaGriglia(righe), {});
    griglia.righeImposta(b.Righe, b.Registrata);
    // The summed text lengths give the reads a result, which DoNotOptimize then keeps alive.
    qsizetype caratteri = 0;
    for (int r = 0; r < griglia.rowCount(); ++r)
        for (int c = 0; c < griglia.columnCount(); ++c)
            caratteri += griglia.data(griglia.index(r, c)).toString().size();
    benchmark::DoNotOptimize(caratteri);
    return griglia.rowCount() == righe;
}

void Griglia(benchmark::State& state)
{
    const int righe = int(state.range(0));
    Connection cn(DataConnectionString());
    // One grid serves all iterations, so from the second on a filled grid is filled again. The row
    // count check would fail if the new rows were added to the old ones.
    ResaGriglia griglia;
    for (auto _ : state) {
        if (!grigliaRiempi(cn, griglia, righe))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * righe);
}

// The grid's note read as the floor reads it.
bool pavimentoLeggi(Connection& cn, int righe)
{
    return righeVista(cn, notaGriglia(righe)) == righe;
}

void GrigliaPavimento(benchmark::State& state)
{
    const int righe = int(state.range(0));
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        if (!pavimentoLeggi(cn, righe))
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * righe);
}

// The grid and its floor in turn.
void GrigliaInTurno(benchmark::State& state)
{
    const int righe = int(state.range(0));
    Connection cn(DataConnectionString());
    ResaGriglia griglia;
    // The floor is passed first and the measured work second, both on the same connection. main()
    // reads the outcome from the counters rapporto, misura_ms and pavimento_ms, not from the
    // benchmark's own time.
    InTurno(state, [&] { return pavimentoLeggi(cn, righe); }, [&] { return grigliaRiempi(cn, griglia, righe); });
}

// Puts back what closing note 11 needs to run again: the note not registered, the account
// statement table emptied whole, and stock and returned copies at their seeded 5 and 1. The note's
// rows are not touched, so their Qta stays as last written.
void riapri(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrataResa = false WHERE IDDocumento = 11"));
    ExecOrThrow(cn, QStringLiteral("DELETE FROM EstrattoContoEdicola"));
    // The bound leaves out the issues of the grid's notes, whose keys start at 100001.
    ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = 5, CopieRese = 1 WHERE IDUscita < 100000"));
}

void Chiusura(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        // Reopening the note is kept out of the time; without it, iterations after the first would
        // start from a note already closed.
        state.PauseTiming();
        riapri(cn);
        state.ResumeTiming();
        const Rese::ChiusuraResa e = Rese::BollaResoClose(cn, 11, false);
        // Closing must both succeed and report all of the note's rows; either one missing marks
        // the run as failed.
        if (!e.chiusa || e.righe != kRighe)
            state.SkipWithError("close failed");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// One update of each row and of its issue, in one transaction.
void ChiusuraPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        // One transaction around all 4,000 statements, so the floor pays for a single commit and
        // not for one at each update.
        cn.beginOrThrow();
        for (int g = 1; g <= kRighe; ++g) {
            ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET Qta = ? WHERE IDDocumentoRiga = ? AND IDDocumento = ?"), {2, g, 11});
            // Row g belongs to issue 1000 + g, so row 7 updates issue 1007. Nothing resets the
            // stock between iterations: it goes from 5 to 3 to 1 and on, with the same number of
            // updates each time.
            ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = Giacenza - ?, CopieRese = CopieRese + ? WHERE IDUscita = ?"),
                        {2, 2, 1000 + g});
        }
        cn.commitOrThrow();
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The argument and the fixed iteration count become part of the reported name, as in
// Griglia/1000/iterations:10/real_time; main() looks the results up by such names, so renaming a
// function or dropping Iterations affects the summary.
BENCHMARK(CaricamentoPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(10));
BENCHMARK(Caricamento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(10));
BENCHMARK(GrigliaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(10));
BENCHMARK(Griglia)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(10));
BENCHMARK(GrigliaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(5));
BENCHMARK(Griglia)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(5));
BENCHMARK(GrigliaInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(20));
BENCHMARK(GrigliaInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(10));
// The closing pair is registered last because both write to note 11, which the loads above read.
BENCHMARK(ChiusuraPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Chiusura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            const double caricaP = r.tempo("CaricamentoPavimento"), chiudiP = r.tempo("ChiusuraPavimento");
            // The slash tells these names from those of their floors: "Caricamento" alone also
            // begins "CaricamentoPavimento".
            const double carica = r.tempo("Caricamento/"), chiudi = r.tempo("Chiusura/");
            // The filter option can leave out one of the pair, so the ratio is printed only when
            // both times are above zero, which also rules out dividing by zero.
            if (carica > 0 && caricaP > 0)
                std::printf("\nresa di %d righe: caricamento %.1f ms, pavimento %.1f ms, rapporto %.2f\n", kRighe, carica, caricaP,
                            carica / caricaP);
            for (const int righe : {1000, 10000}) {
                // The closing slash keeps the sizes apart, since "/1000" is also the start of
                // "/10000".
                const std::string a = "/" + std::to_string(righe) + "/";
                const double g = r.tempo("Griglia" + a), gP = r.tempo("GrigliaPavimento" + a);
                if (g > 0 && gP > 0)
                    std::printf("griglia della resa di %d righe: %.1f ms, pavimento %.1f ms, rapporto %.2f\n", righe, g, gP, g / gP);
                // Here the ratio is the one counted during the run in turn, not a division of the
                // two printed times.
                if (const double rapporto = r.contatore("rapporto", "GrigliaInTurno" + a); rapporto > 0)
                    std::printf("griglia della resa di %d righe, a turno: %.1f ms, pavimento %.1f ms, rapporto %.2f\n", righe,
                                r.contatore("misura_ms", "GrigliaInTurno" + a), r.contatore("pavimento_ms", "GrigliaInTurno" + a), rapporto);
            }
            if (chiudi > 0 && chiudiP > 0)
                std::printf("resa di %d righe: chiusura %.1f ms, pavimento %.1f ms, rapporto %.2f\n", kRighe, chiudi, chiudiP,
                            chiudi / chiudiP);
        });
}
