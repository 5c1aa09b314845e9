// A scan at the till over 500,000 issues: from the code to the issue in the sale mask (the
// lookup, the mask's record and its price) on a pooled connection per scan, for a full
// 18-character code, for 13 digits with one candidate and for 13 digits shared by ten issues
// under "Vendi Ultima Uscita"; each in turn with the floor of one indexed SELECT of an issue by
// its code over the same driver (counters floor_us, scan_us, ratio). BM_WholeScan is the whole road of the sale panel: lookup, mask, row with its
// stock, list and totals.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "sales/VenditaPanel.h"
#include "sales/VenditaRegole.h"
#include "tests/support/TestServer.h"
#include "BenchMain.h"

namespace {
TestDatabase* database = nullptr;
constexpr int kUscite = 500000;
constexpr int kGruppi = 10000;  // the first 100,000 issues: ten of them under each 13-digit code

int nextId(int da, int a)
{
    static quint32 x = 12345;
    x = x * 1103515245u + 12345u;
    return da + int((x >> 8) % quint32(a - da + 1));
}

// Issues 1 to 100,000: "977", the group in ten digits, an add-on of five; the others "978", the
// key in ten digits, "00001".
QString codiceCompleto(int id)
{
    if (id <= kGruppi * 10)
        return QStringLiteral("977%1%2").arg((id - 1) / 10, 10, 10, QLatin1Char('0')).arg((id - 1) % 10 + 1, 5, 10, QLatin1Char('0'));
    return QStringLiteral("978%1").arg(id, 10, 10, QLatin1Char('0')) + QStringLiteral("00001");
}

void catalogue()
{
    Connection cn(database->admin());
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) SELECT g, 'Testata ' || g, 1 FROM generate_series(1, 50000) g"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, Addon, BarcodeAddon, CopieFornite, Giacenza, "
                                   "IDIva, PrezzoCopertinaEuroDistributore, PrezzoNetto) "
                                   "SELECT g, 1 + g % 50000, (g % 52)::text, timestamp '2020-01-01' + g * interval '10 minutes', "
                                   "CASE WHEN g <= %2 THEN lpad(((g - 1) % 10 + 1)::text, 5, '0') ELSE '00001' END, "
                                   "CASE WHEN g <= %2 THEN '977' || lpad(((g - 1) / 10)::text, 10, '0') || lpad(((g - 1) % 10 + 1)::text, 5, '0') "
                                   "ELSE '978' || lpad(g::text, 10, '0') || '00001' END, 5, 1000000, 1, 1.5, 1.1 "
                                   "FROM generate_series(1, %1) g")
                        .arg(kUscite)
                        .arg(kGruppi * 10));
    ExecOrThrow(cn, QStringLiteral("ANALYZE Prodotti; ANALYZE Uscite"));
}

ImpostazioniVendita impostazioni(bool ultima)
{
    ImpostazioniVendita i;
    i.prefissiBanco = {"2100020", "2100021", "2100022", "2100023", "2100024"};
    i.ultimaUscita = ultima;
    return i;
}

// Code to issue in the mask, as the panel does it for one scan.
void scan(benchmark::State& state, const QString& codice, bool ultima, int atteso)
{
    Connection cn(DataConnectionString());
    const RicercaUscita r = UscitaFind2(cn, codice, impostazioni(ultima));
    UscitaMaschera u = r.Maschera;
    if (r.IDUscita != atteso || (!r.ConMaschera && !UscitaMascheraLoad(cn, r.IDUscita, &u))) {
        state.SkipWithError("uscita sbagliata");
        return;
    }
    benchmark::DoNotOptimize(PrezzoMascheraCalcola(u, r.BarcodeBanco, impostazioni(ultima)));
}

// The floor: one indexed SELECT of an issue by its code, on a pooled connection.
void floor(benchmark::State& state, int id)
{
    Connection cn(DataConnectionString());
    if (ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE BarcodeAddon = ?"), {codiceCompleto(id)}).toInt() != id)
        state.SkipWithError("codice non trovato");
}

// A scan and the floor in turn, each timed on its own, so that both see the same load of the
// machine; the counters give each one's mean and their ratio.
template <class Scan>
void accoppiati(benchmark::State& state, Scan&& scansione)
{
    QElapsedTimer t;
    qint64 nsFloor = 0;
    qint64 nsScan = 0;
    for (auto _ : state) {
        t.start();
        floor(state, nextId(1, kUscite));
        nsFloor += t.nsecsElapsed();
        t.start();
        scansione();
        nsScan += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["floor_us"] = double(nsFloor) / n / 1000.0;
    state.counters["scan_us"] = double(nsScan) / n / 1000.0;
    state.counters["ratio"] = double(nsScan) / double(qMax<qint64>(nsFloor, 1));
}
}  // namespace

static void BM_FloorIndexedSelect(benchmark::State& state)
{
    for (auto _ : state)
        floor(state, nextId(1, kUscite));
}
BENCHMARK(BM_FloorIndexedSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ScanExact18(benchmark::State& state)
{
    accoppiati(state, [&] {
        const int id = nextId(1, kUscite);
        scan(state, codiceCompleto(id), false, id);
    });
}
BENCHMARK(BM_ScanExact18)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_Scan13OneCandidate(benchmark::State& state)
{
    accoppiati(state, [&] {
        const int id = nextId(kGruppi * 10 + 1, kUscite);
        scan(state, codiceCompleto(id).left(13), false, id);
    });
}
BENCHMARK(BM_Scan13OneCandidate)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_Scan13TenLatest(benchmark::State& state)
{
    accoppiati(state, [&] {
        const int gruppo = nextId(0, kGruppi - 1);
        scan(state, codiceCompleto(gruppo * 10 + 1).left(13), true, gruppo * 10 + 10);
    });
}
BENCHMARK(BM_Scan13TenLatest)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The panel's whole road for a scanned code: the sale is closed every ten rows.
static void BM_WholeScan(benchmark::State& state)
{
    VenditaPanel panel;
    panel.LvwVenditeInitialize();
    int righe = 0;
    for (auto _ : state) {
        const int id = nextId(1, kUscite);
        panel.txtBarcode->setText(codiceCompleto(id));
        panel.ScanRoad();
        if (++righe % 10 == 0)
            panel.VenditaChiudi();
    }
    if (!MsgBoxScript::shown().isEmpty())
        state.SkipWithError(qPrintable(MsgBoxScript::shown().first().text));
}
BENCHMARK(BM_WholeScan)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return BenchMain(argc, argv, [](TestDatabase& db, const QString&) {
        database = &db;
        catalogue();
        auto utente = std::make_shared<CUser>();
        utente->Initialize(1);
        gApp->User = utente;
        gBarcodeScannerPort = 1;  // the focus stays put: nothing waits for a window
        MsgBoxScript::install();  // a message would be a fault; none may block the run
    });
}
