// Loading a delivery note into the check window against the floor of one query that reads the
// same values.
//   bench_controllo_bolla [--benchmark_filter=...]
// Notes of 1,000 and 10,000 rows, each over issues of its own: a claim on one row in ten,
// reservations on one issue in five, and a returns note of the same number and date with a row for
// one title in four; prices of thousands and of four decimals. The
// window's time runs to a filled grid; the ratio of the two is printed at the end.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "goods/ControlloBolla.h"
#include "goods/GrigliaRighe.h"
#include "goods/frmControlloBolla.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

int gDL = 0;  // the distributor of the notes

// Two notes, of 1,000 and 10,000 rows: the note, its returns note and their issues with keys of
// their own, the note's key the benchmark's argument.
struct Nota {
    int righe;
    int bolla;  // the returns note is the next key
    int base;   // keys of titles, issues and rows start after it
};
constexpr Nota kNote[] = {{1000, 10, 0}, {10000, 20, 100000}};

const Nota& nota(int righe)
{
    return righe == kNote[0].righe ? kNote[0] : kNote[1];
}

void seed(Connection& cn)
{
    gDL = Semina::Soggetto(cn, "DL", QStringLiteral("Nord"), QStringLiteral("123"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, GruppoInforiv, IDDL, TipoBollaInforiv, "
                                   "ValorizzazioneMagazzino, AggiornaGiacenza) VALUES (1001, 'Bolla', 'DL', 'BC', %1, 'Q', '+', true), "
                                   "(1002, 'Resa', 'DL', 'RI', %1, 'Q', '-', true)").arg(gDL));
    for (const Nota& n : kNote) {
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleBolla) VALUES "
                                       "(?, 1001, ?, '2024-06-11', %1, 1000), (?, 1002, ?, '2024-06-11', %1, 0)").arg(gDL),
                    {n.bolla, n.bolla + 67, n.bolla + 1, n.bolla + 67});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, Sottotitolo) "
                                       "SELECT ? + g, 'Testata ' || g, 1 + g % 9, %1, CASE WHEN g % 3 = 0 THEN 'Sotto' END FROM generate_series(1, ?) g").arg(gDL),
                    {n.base, n.righe});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, NumeroCopertina, BarcodeAddon, Giacenza, CopieFornite, CopieRese, "
                                       "SovraprezzoEuro) SELECT ? + 1000 + g, ? + g, %1, g::text, '977' || (? + g), 5, 10, 1, "
                                       "CASE WHEN g % 7 = 0 THEN 0.5 ELSE 0 END FROM generate_series(1, ?) g").arg(gDL),
                    {n.base, n.base, n.base, n.righe});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto, PrezzoCopertina, "
                                       "TipoRecord, IDCausaleMovimento, ContoDepositoNonFatturato, Spunta, IDDL, GiacenzaMossa) "
                                       "SELECT ? + g, ?, g, ? + 1000 + g, 1 + g % 9, 0.8 + g % 5 * 0.0125, 1.2 + g % 11 * 1000.5, "
                                       "CASE WHEN g % 20 = 0 THEN 'FB' ELSE 'FO' END, "
                                       "CASE WHEN g % 20 = 0 THEN 1 + g % 7 ELSE 66 END, CASE WHEN g % 13 = 0 THEN 'S' END, g % 4 = 0, %1, 1 + g % 9 "
                                       "FROM generate_series(1, ?) g").arg(gDL),
                    {n.base, n.bolla, n.base, n.righe});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta) "
                                       "SELECT ? + 50000 + g, ?, g, ? + 1000 + g, 1 FROM generate_series(4, ?, 4) g"),
                    {n.base, n.bolla + 1, n.base, n.righe});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, CopieRichieste, TipoRichiesta, IDDocumento, "
                                       "IDDocumentoRiga) SELECT ? + g, %1, ? + 1000 + g, 1, CASE WHEN g % 20 = 0 THEN 'E' ELSE 'M' END, ?, ? + g "
                                       "FROM generate_series(10, ?, 10) g").arg(gDL),
                    {n.base, n.base, n.bolla, n.base, n.righe});
        ExecOrThrow(cn, QStringLiteral("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDUscita, Copie) "
                                       "SELECT ? + g, ? + 1000 + g, 2 FROM generate_series(5, ?, 5) g"),
                    {n.base, n.base, n.righe});
    }
    // The ticks the load would store, stored beforehand: every run reads the same note.
    ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET Spunta = true WHERE TipoRecord = 'FB' AND IDCausaleMovimento = 6"));
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

// The window's load of the note, to a filled grid.
bool grigliaCarica(frmControlloBolla& w, const Nota& n)
{
    return w.BollaLoad(n.bolla) && w.righe->rowCount() == n.righe;
}

void Griglia(benchmark::State& state)
{
    const Nota& n = nota(int(state.range(0)));
    frmControlloBolla w;
    w.IDBolla = n.bolla;
    for (auto _ : state) {
        if (!grigliaCarica(w, n))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * n.righe);
}

// The rules' reading alone, without the grid.
void Lettura(benchmark::State& state)
{
    const Nota& n = nota(int(state.range(0)));
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        if (BollaCarica(cn, n.bolla, true).Righe.size() != n.righe)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * n.righe);
}

// The same values in one statement, read into memory.
bool pavimentoLeggi(Connection& cn, const Nota& n)
{
    Query q(cn, QStringLiteral(
                    "SELECT r.IDDocumentoRiga, r.NumeroRiga, r.IDUscita, u.IDProd, p.Testata, u.NumeroCopertina, p.Sottotitolo, "
                    "u.BarcodeAddon, r.PrezzoCopertina, r.PrezzoNetto, u.SovraprezzoEuro, r.Qta, r.TipoRecord, "
                    "r.ContoDepositoNonFatturato, p.IDTipoProdotto, r.IDCausaleMovimento, r.Spunta, u.Giacenza, u.CopieFornite, "
                    "u.CopieRese, m.TipoRichiesta, m.CopieRichieste, pu.copie, x.IDUscita "
                    "FROM DocumentiRighe r JOIN Uscite u ON u.IDUscita = r.IDUscita JOIN Prodotti p ON p.IDProd = u.IDProd "
                    "LEFT JOIN MancanzeEccedenze m ON m.IDDocumentoRiga = r.IDDocumentoRiga "
                    "LEFT JOIN (SELECT IDUscita, SUM(Copie) AS copie FROM PrenotazioniUscite GROUP BY IDUscita) pu ON pu.IDUscita = r.IDUscita "
                    "LEFT JOIN (SELECT DISTINCT ON (u2.IDProd) u2.IDProd, r2.IDUscita FROM DocumentiRighe r2 JOIN Uscite u2 "
                    "ON u2.IDUscita = r2.IDUscita WHERE r2.IDDocumento = ? ORDER BY u2.IDProd, r2.NumeroRiga) x ON x.IDProd = u.IDProd "
                    "WHERE r.IDDocumento = ? ORDER BY r.NumeroRiga"),
            {n.bolla + 1, n.bolla});
    q.execOrThrow();
    int righe = 0;
    QVariantList valori;
    while (q.next()) {
        for (int c = 0; c < 24; ++c)
            valori << q.value(c);
        ++righe;
    }
    benchmark::DoNotOptimize(valori);
    return righe == n.righe;
}

void Pavimento(benchmark::State& state)
{
    const Nota& n = nota(int(state.range(0)));
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        if (!pavimentoLeggi(cn, n))
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * n.righe);
}

// The grid and its floor in turn.
void GrigliaInTurno(benchmark::State& state)
{
    const Nota& n = nota(int(state.range(0)));
    Connection cn(DataConnectionString());
    frmControlloBolla w;
    w.IDBolla = n.bolla;
    InTurno(state, [&] { return pavimentoLeggi(cn, n); }, [&] { return grigliaCarica(w, n); });
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(10));
BENCHMARK(Lettura)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(10));
BENCHMARK(Griglia)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(10));
BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(5));
BENCHMARK(Lettura)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(5));
BENCHMARK(Griglia)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(5));
BENCHMARK(GrigliaInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1000)->Iterations(Breve::giri(20));
BENCHMARK(GrigliaInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(10000)->Iterations(Breve::giri(10));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            for (const Nota& n : kNote) {
                const std::string a = "/" + std::to_string(n.righe) + "/";
                const double griglia = r.tempo("Griglia" + a), pavimento = r.tempo("Pavimento" + a);
                if (griglia > 0 && pavimento > 0)
                    std::printf("bolla di %d righe: griglia %.1f ms, pavimento %.1f ms, rapporto griglia/pavimento %.2f\n", n.righe, griglia,
                                pavimento, griglia / pavimento);
                if (const double rapporto = r.contatore("rapporto", "GrigliaInTurno" + a); rapporto > 0)
                    std::printf("bolla di %d righe, a turno: griglia %.1f ms, pavimento %.1f ms, rapporto griglia/pavimento %.2f\n", n.righe,
                                r.contatore("misura_ms", "GrigliaInTurno" + a), r.contatore("pavimento_ms", "GrigliaInTurno" + a), rapporto);
            }
        });
}
