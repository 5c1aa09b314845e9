// A code scanned at the bar over 500,000 issues: from the 18-character code to a new row of the
// bill grid and its stored line (the lookup, the issue loaded into the entry fields, the banded
// issues, the line stored, the total), each in turn with the floor of one indexed SELECT of an
// issue by its code plus one INSERT of an order line over the same driver (counters floor_us,
// scan_us, ratio; the aim is a ratio within 3).
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include "bar/frmNevariBar.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"
#include "BenchMain.h"

namespace {
TestDatabase* database = nullptr;
const int kUscite = Breve::dimensione(500000, 2000);

int nextId()
{
    static quint32 x = 54321;
    x = x * 1103515245u + 12345u;
    return 1 + int((x >> 8) % quint32(kUscite));
}

QString codice(int id) { return QStringLiteral("977%1").arg(id, 10, 10, QLatin1Char('0')) + QStringLiteral("00001"); }

void catalogue()
{
    Connection cn(database->admin());
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) SELECT g, 'Testata ' || g, 1 FROM generate_series(1, %1) g")
                        .arg(kUscite / 10));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, Addon, BarcodeAddon, CopieFornite, Giacenza, "
                                   "IDIva, PrezzoCopertinaEuroDistributore, PrezzoNetto) "
                                   "SELECT g, 1 + g % %2, (g % 52)::text, timestamp '2020-01-01' + g * interval '10 minutes', '00001', "
                                   "'977' || lpad(g::text, 10, '0') || '00001', 5, 10, 1, 1.5, 1.1 FROM generate_series(1, %1) g")
                        .arg(kUscite)
                        .arg(kUscite / 10));
    ExecOrThrow(cn, QStringLiteral("ANALYZE Prodotti; ANALYZE Uscite"));
}

// The floor: the issue by its code and one order line, on a pooled connection.
void floor(benchmark::State& state, int id, int riga)
{
    Connection cn(DataConnectionString());
    if (ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE BarcodeAddon = ?"), {codice(id)}).toInt() != id)
        state.SkipWithError("codice non trovato");
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, OraOrdinazione, "
                               "IDOperatore, BancoTavolo) VALUES (1, ?, ?, ?, ?, ?, ?, 1, 1)"),
                {id, riga, QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("1.5"), QTime(10, 0)});
}

void svuota()
{
    Connection cn(DataConnectionString());
    ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine"));
}
}  // namespace

static void BM_FloorLookupInsert(benchmark::State& state)
{
    int riga = 0;
    for (auto _ : state)
        floor(state, nextId(), riga++);
    svuota();
}
BENCHMARK(BM_FloorLookupInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bill starts again every 20 lines, outside the timed steps, as a closed bill would.
static void BM_BarScan18(benchmark::State& state)
{
    // A run starts from an empty counter: the bill shows every stored line of its place.
    svuota();
    frmNevariBar bar;
    QElapsedTimer t;
    qint64 nsFloor = 0;
    qint64 nsScan = 0;
    int righe = 0;
    for (auto _ : state) {
        const int id = nextId();
        t.start();
        floor(state, nextId(), righe);
        nsFloor += t.nsecsElapsed();
        bar.txtBarcode->setText(codice(id));
        t.start();
        bar.txtBarcode_KeyPress(13);
        nsScan += t.nsecsElapsed();
        if (bar.MSFlexGrid1->rowCount() != righe % 20 + 1) {
            state.SkipWithError("riga non aggiunta");
            break;
        }
        if (++righe % 20 == 0) {
            state.PauseTiming();
            svuota();
            bar.MSFlexGrid1->setRowCount(0);
            state.ResumeTiming();
        }
    }
    if (!MsgBoxScript::shown().isEmpty())
        state.SkipWithError(qPrintable(MsgBoxScript::shown().first().text));
    const double n = double(qMax<qint64>(state.iterations(), 1));
    state.counters["floor_us"] = double(nsFloor) / n / 1000.0;
    state.counters["scan_us"] = double(nsScan) / n / 1000.0;
    state.counters["ratio"] = double(nsScan) / double(qMax<qint64>(nsFloor, 1));
}
BENCHMARK(BM_BarScan18)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return BenchMain(argc, argv, [](TestDatabase& db, const QString&) {
        database = &db;
        catalogue();
        gBarcodeScannerPort = 0;
        MsgBoxScript::install();  // a message would be a fault; none may block the run
    });
}
