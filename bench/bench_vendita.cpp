// A scan at the till over 500,000 issues: from the code to the issue in the sale mask (the
// lookup, the mask's record and its price) on a pooled connection per scan, for a full
// 18-character code, for 13 digits with one candidate and for 13 digits shared by ten issues
// under "Vendi Ultima Uscita"; each in turn with the floor of one indexed SELECT of an issue by
// its code over the same driver (counters floor_us, scan_us, ratio).
// The whole scan is the sale panel's road from the code typed to the row shown with its stock
// moved (lookup, mask, row, stock, list and totals; the sale closed every ten rows), beside the
// floor of one held libpq connection running BEGIN, the lookup by BarcodeAddon, the row insert,
// the stock update and COMMIT as prepared statements: in turn on one till (BM_WholeScanPaired,
// and BM_RulesRoadPaired for the same road without the panel),
// and as four tills at once, four processes of this program each running the panel or the floor
// for a few seconds (BM_WholeScan4Tills: scans per second of the four, floor and panel in turn).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <libpq-fe.h>
#include <memory>
#include <string>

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
#include "BenchPq.h"

namespace {
TestDatabase* database = nullptr;
const int kUscite = Breve::dimensione(500000, 2000);
const int kGruppi = kUscite / 50;  // the first fifth of the issues: ten of them under each 13-digit code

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
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) SELECT g, 'Testata ' || g, 1 FROM generate_series(1, %1) g")
                        .arg(kUscite / 10));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, Addon, BarcodeAddon, CopieFornite, Giacenza, "
                                   "IDIva, PrezzoCopertinaEuroDistributore, PrezzoNetto) "
                                   "SELECT g, 1 + g % %3, (g % 52)::text, timestamp '2020-01-01' + g * interval '10 minutes', "
                                   "CASE WHEN g <= %2 THEN lpad(((g - 1) % 10 + 1)::text, 5, '0') ELSE '00001' END, "
                                   "CASE WHEN g <= %2 THEN '977' || lpad(((g - 1) / 10)::text, 10, '0') || lpad(((g - 1) % 10 + 1)::text, 5, '0') "
                                   "ELSE '978' || lpad(g::text, 10, '0') || '00001' END, 5, 1000000, 1, 1.5, 1.1 "
                                   "FROM generate_series(1, %1) g")
                        .arg(kUscite)
                        .arg(kGruppi * 10)
                        .arg(kUscite / 10));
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

namespace {

// The floor of a whole scan: the five statements on one held connection, into a document of its
// own.
class PavimentoScansione {
public:
    PavimentoScansione()
    {
        ok_ = pq_.prepare("BEGIN", "inizio") && pq_.prepare("COMMIT", "fine") &&
              pq_.prepare("SELECT IDUscita, PrezzoCopertinaEuroDistributore FROM Uscite WHERE BarcodeAddon = $1", "cerca") &&
              pq_.prepare("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoCopertina, "
                          "IDCausaleMovimento, Provenienza) VALUES (contatore_chiave('IDDocumentoRiga'), $1, $2, $3, 1, $4, 21, 'V')",
                          "riga") &&
              pq_.prepare("UPDATE Uscite SET Giacenza = Giacenza - 1 WHERE IDUscita = $1", "giacenza");
        PGresult* r = PQexec(pq_.c, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
                                    "VALUES (contatore_chiave('IDDocumento'), 7, 0, now(), 'PAVIMENTO', 1) RETURNING IDDocumento");
        ok_ = ok_ && PQresultStatus(r) == PGRES_TUPLES_OK;
        documento_ = ok_ ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        PQclear(r);
    }
    bool ok() const { return ok_; }
    bool scansione(const QString& codice)
    {
        const QByteArray c = codice.toUtf8();
        const char* v[] = {c.constData()};
        bool riuscita = esegui("inizio", 0, nullptr);
        PGresult* r = PQexecPrepared(pq_.c, "cerca", 1, v, nullptr, nullptr, 0);
        riuscita = riuscita && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        const QByteArray uscita = riuscita ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray("0");
        const QByteArray prezzo = riuscita ? QByteArray(PQgetvalue(r, 0, 1)) : QByteArray("0");
        PQclear(r);
        const QByteArray numero = QByteArray::number(++righe_);
        const char* riga[] = {documento_.constData(), numero.constData(), uscita.constData(), prezzo.constData()};
        riuscita = esegui("riga", 4, riga) && riuscita;
        const char* giacenza[] = {uscita.constData()};
        riuscita = esegui("giacenza", 1, giacenza) && riuscita;
        return esegui("fine", 0, nullptr) && riuscita;
    }

private:
    bool esegui(const char* nome, int n, const char* const* valori)
    {
        PGresult* r = PQexecPrepared(pq_.c, nome, n, valori, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    Pq pq_;
    bool ok_ = false;
    QByteArray documento_;
    int righe_ = 0;
};

// The panel's whole road for one code: the sale is closed every ten rows.
class PannelloScansione {
public:
    PannelloScansione() { panel_.LvwVenditeInitialize(); }
    void scansione(const QString& codice)
    {
        panel_.txtBarcode->setText(codice);
        panel_.ScanRoad();
        if (++righe_ % 10 == 0)
            panel_.VenditaChiudi();
    }

private:
    VenditaPanel panel_;
    int righe_ = 0;
};

bool messaggio(benchmark::State& state)
{
    if (MsgBoxScript::shown().isEmpty())
        return false;
    state.SkipWithError(qPrintable(MsgBoxScript::shown().first().text));
    return true;
}

}  // namespace

// The panel's whole road alone, and the floor alone: with the server's CPU per scan beside this
// program's, each side's time splits into the client's work, the server's and the waits.
static void BM_WholeScan(benchmark::State& state)
{
    PannelloScansione panel;
    CpuServerPerGiro server(state);
    for (auto _ : state)
        panel.scansione(codiceCompleto(nextId(1, kUscite)));
    messaggio(state);
}
BENCHMARK(BM_WholeScan)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_WholeScanFloor(benchmark::State& state)
{
    PavimentoScansione pavimento;
    if (!pavimento.ok()) {
        state.SkipWithError("pavimento non preparato");
        return;
    }
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (!pavimento.scansione(codiceCompleto(nextId(1, kUscite))))
            state.SkipWithError("pavimento fallito");
}
BENCHMARK(BM_WholeScanFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor and the panel's road in turn, each timed on its own.
static void BM_WholeScanPaired(benchmark::State& state)
{
    PavimentoScansione pavimento;
    PannelloScansione panel;
    if (!pavimento.ok()) {
        state.SkipWithError("pavimento non preparato");
        return;
    }
    QElapsedTimer t;
    qint64 nsFloor = 0;
    qint64 nsScan = 0;
    for (auto _ : state) {
        t.start();
        if (!pavimento.scansione(codiceCompleto(nextId(1, kUscite))))
            state.SkipWithError("pavimento fallito");
        nsFloor += t.nsecsElapsed();
        t.start();
        panel.scansione(codiceCompleto(nextId(1, kUscite)));
        nsScan += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["floor_us"] = double(nsFloor) / n / 1000.0;
    state.counters["scan_us"] = double(nsScan) / n / 1000.0;
    state.counters["ratio"] = double(nsScan) / double(qMax<qint64>(nsFloor, 1));
    messaggio(state);
}
BENCHMARK(BM_WholeScanPaired)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(Breve::secondi(2.0));

// The rules' road of the same scans without the panel (the lookup, the mask's price, the row
// with its stock and the totals, a new sale every ten rows, on a pooled connection per scan)
// and the floor in turn: what the widgets add is the difference from BM_WholeScanPaired.
static void BM_RulesRoadPaired(benchmark::State& state)
{
    PavimentoScansione pavimento;
    if (!pavimento.ok()) {
        state.SkipWithError("pavimento non preparato");
        return;
    }
    int documento = 0;
    int righe = 0;
    InTurno(
        state, [&] { return pavimento.scansione(codiceCompleto(nextId(1, kUscite))); },
        [&] {
            Connection cn(DataConnectionString());
            const RicercaUscita r = UscitaFind2(cn, codiceCompleto(nextId(1, kUscite)), impostazioni(false));
            if (documento == 0)
                documento = DocumentoVenditaChiave(cn, 1, QDate::currentDate());
            RigaVendita riga;
            riga.IDDocumento = documento;
            riga.IDUscita = r.IDUscita;
            riga.Qta = 1;
            riga.LblEuro = PrezzoMascheraCalcola(r.Maschera, r.BarcodeBanco, impostazioni(false)).LblEuro;
            riga.IDOperatore = 1;
            riga.Uscita = &r.Maschera;
            if (++righe % 10 == 0)
                documento = 0;
            return !DocumentoRigaVendi(cn, riga).chiavi.isEmpty();
        });
}
BENCHMARK(BM_RulesRoadPaired)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(Breve::secondi(2.0));

namespace {

constexpr int kCasse = 4;
const double kSecondiCassa = Breve::attivo() ? 0.05 : 3.0;

// One till of the four, in a process of its own: it reads the database and the mode from its
// standard input, says "pronto", waits for "via", scans for kSecondiCassa and prints the scans
// and the seconds they took.
int cassa(const QString& modo)
{
    std::string server, utente, password, nome, seme, via;
    std::getline(std::cin, server);
    std::getline(std::cin, utente);
    std::getline(std::cin, password);
    std::getline(std::cin, nome);
    std::getline(std::cin, seme);
    gDBServerName = QString::fromStdString(server);
    gDBUsername = QString::fromStdString(utente);
    gDBPassword = QString::fromStdString(password);
    gApp = new CNevari;
    gApp->Name = QString::fromStdString(nome);
    auto u = std::make_shared<CUser>();
    u->Initialize(1);
    gApp->User = u;
    gBarcodeScannerPort = 1;
    MsgBoxScript::install();
    quint32 x = quint32(std::stoul(seme));
    const auto prossimo = [&] {
        x = x * 1103515245u + 12345u;
        return 1 + int((x >> 8) % quint32(kUscite));
    };
    std::unique_ptr<PavimentoScansione> pavimento;
    std::unique_ptr<PannelloScansione> panel;
    if (modo == QLatin1String("pavimento"))
        pavimento = std::make_unique<PavimentoScansione>();
    else
        panel = std::make_unique<PannelloScansione>();
    // A first scan prepares the statements before the clock runs.
    if (pavimento)
        pavimento->scansione(codiceCompleto(prossimo()));
    else
        panel->scansione(codiceCompleto(prossimo()));
    std::printf("pronto\n");
    std::fflush(stdout);
    std::getline(std::cin, via);
    QElapsedTimer t;
    t.start();
    int scansioni = 0;
    qint64 ns = 0;
    while (t.nsecsElapsed() < qint64(kSecondiCassa * 1e9)) {
        QElapsedTimer s;
        s.start();
        if (pavimento)
            pavimento->scansione(codiceCompleto(prossimo()));
        else
            panel->scansione(codiceCompleto(prossimo()));
        ns += s.nsecsElapsed();
        ++scansioni;
    }
    const bool pulito = MsgBoxScript::shown().isEmpty();
    std::printf("%d %.6f %d\n", scansioni, double(ns) / 1e9, pulito ? 1 : 0);
    std::fflush(stdout);
    panel.reset();
    pavimento.reset();
    ConnectionPool::closeIdle();
    return 0;
}

// Four tills at once in one mode: the scans per second of the four together (each till's scans
// over the time its scans took, summed); 0 on a failure.
double quattroCasse(const QString& modo)
{
    std::vector<std::unique_ptr<QProcess>> casse;
    for (int i = 0; i < kCasse; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cassa=") + modo});
        if (!p->waitForStarted(30000))
            return 0;
        const QString righe = QStringList{gDBServerName, gDBUsername, gDBPassword, gApp->Name, QString::number(1000 + 7919 * i)}.join('\n') + '\n';
        p->write(righe.toUtf8());
        casse.push_back(std::move(p));
    }
    for (auto& p : casse) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000))
                return 0;
        if (p->readLine().trimmed() != "pronto")
            return 0;
    }
    for (auto& p : casse)
        p->write("via\n");
    double totale = 0;
    bool pulito = true;
    for (auto& p : casse) {
        if (!p->waitForFinished(120000))
            return 0;
        const QList<QByteArray> campi = p->readAll().trimmed().split(' ');
        if (campi.size() != 3 || campi.at(1).toDouble() <= 0)
            return 0;
        totale += campi.at(0).toDouble() / campi.at(1).toDouble();
        pulito = pulito && campi.at(2) == "1";
    }
    return pulito ? totale : 0;
}

}  // namespace

static void BM_WholeScan4Tills(benchmark::State& state)
{
    double pavimento = 0;
    double panel = 0;
    int giri = 0;
    for (auto _ : state) {
        const double f = quattroCasse(QStringLiteral("pavimento"));
        const double s = quattroCasse(QStringLiteral("pannello"));
        if (f <= 0 || s <= 0) {
            state.SkipWithError("una cassa non ha concluso");
            return;
        }
        pavimento += f;
        panel += s;
        ++giri;
    }
    state.counters["floor_scans_s"] = pavimento / giri;
    state.counters["scans_s"] = panel / giri;
    state.counters["ratio"] = pavimento / qMax(panel, 1e-9);
}
BENCHMARK(BM_WholeScan4Tills)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(2));

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--cassa="))) {
            Clock::ZonaLocaleFissa();
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            QTemporaryDir cartella;
            ProgramFolderSet(cartella.path());
            return cassa(a.mid(8));
        }
    }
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
