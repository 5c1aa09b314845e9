// Delivery-note lines imported per second against the floor of the bare writes they need: the
// same number of DocumentiRighe inserts plus Uscite updates in one transaction, over the same
// driver, each statement prepared once.
//   bench_import_bolle [--benchmark_filter=...]
// Ten notes of 500 FO lines over 2,000 issues, imported through the whole run (header loader,
// line loader, commit); the figures and their ratio are printed at the end. A 20,000-line
// delivery is also imported into a rows table with empty and with full statistics.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestServer.h"
#include "BenchMain.h"
#include "BenchPq.h"
#include "ConsegnaBench.h"

namespace {

constexpr int kUscite = 2000;
constexpr int kNote = 10;
constexpr int kPerNota = 500;
constexpr int kRighe = kNote * kPerNota;

QString gFile;
QString gFileGrande;
QString gFileEnorme;
// The large file: its lines (NEVARI_BENCH_RIGHE_FILE, 200,000 unless set) over a quarter as
// many issues of their own (NEVARI_BENCH_USCITE_FILE, when set), as a large shop's delivery
// brings them.
int gRigheEnorme = Breve::dimensione(200000, 5000);
constexpr int kPrimaUscitaEnorme = 100000;
TestDatabase* gDb = nullptr;

void seed(Connection& cn)
{
    Consegna::Distributore(cn);
    Consegna::Uscite(cn, 1000, kUscite);
}

void reset(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe"));
    ExecOrThrow(cn, QStringLiteral("DELETE FROM Documenti"));
    ExecOrThrow(cn, QStringLiteral("DELETE FROM FlussiImportati"));  // the same file is imported again
    ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = 0, CopieFornite = 0, CopieArrivateInizialmenteInBolla = 0"));
}

// No question is answered yes and no notice waits: the run goes on its own.
CInfoRivDomande senzaDomande()
{
    CInfoRivDomande d;
    d.sino = [](const QString&, const QString&) { return false; };
    d.avviso = [](const QString&, int, const QString&) {};
    return d;
}

// The whole import of a file of distributor 10; false when it failed.
bool importa(const CInfoRivDomande& domande, const QString& file)
{
    CInfoRivReader r(domande);
    r.Initialize(file);
    r.ReaderOpen(10);
    return r.SaveToDB() == 0;
}

QString writeFile(const QString& folder, int note = kNote, const QString& nome = QStringLiteral("bolle.txt"), int uscite = kUscite,
                  int primaUscita = 1000)
{
    const QString path = folder + QLatin1Char('/') + nome;
    if (!Consegna::Scrivi(path, note, kPerNota, uscite, primaUscita))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The server's CPU per line, over the timed part of the runs only.
struct CpuRighe {
    double totale = 0;
    std::map<int, long> prima;
    void inizia() { prima = TicksConnessioniServer(); }
    void ferma() { totale += CpuServerDa(prima); }
    void scrivi(benchmark::State& state, int righe)
    {
        state.counters["server_us_riga"] = benchmark::Counter(totale * 1e6 / double(state.iterations() * righe));
    }
};

void ImportaBolle(benchmark::State& state)
{
    Connection admin(DataConnectionString());
    const CInfoRivDomande nessuno = senzaDomande();
    CpuRighe cpu;
    for (auto _ : state) {
        state.PauseTiming();
        reset(admin);
        cpu.inizia();
        state.ResumeTiming();
        if (!importa(nessuno, gFile))
            state.SkipWithError("import failed");
        state.PauseTiming();
        cpu.ferma();
        if (ScalarOrThrow(admin, QStringLiteral("SELECT count(*) FROM DocumentiRighe")).toInt() != kRighe)
            state.SkipWithError("wrong row count");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
    cpu.scrivi(state, kRighe);
}

// One row insert and one issue update per line, nothing else.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuRighe cpu;
    for (auto _ : state) {
        state.PauseTiming();
        reset(cn);
        cpu.inizia();
        state.ResumeTiming();
        cn.beginOrThrow();
        Query ins(cn, QString());
        Query upd(cn, QString());
        ins.raw().prepare(QStringLiteral(
            "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDDL, IDUscita, IVA, NumeroRiga, IDCausaleMovimento, Qta, "
            "QtaRec, PrezzoCopertina, PrezzoNetto, PrezzoCessione, Sconto, Descrizione, CompensoCompiegamento, SviluppoNetto, "
            "Buono, ContoDepositoNonFatturato, Note, TipoRecord, IDOperatore, Spunta) "
            "VALUES (?, ?, 10, ?, 0, ?, 66, ?, ?, 1.5, 1.1, 1.2, 0, ?, 0, 0, '0', 'N', '', 'FO', 1, false)"));
        upd.raw().prepare(QStringLiteral("UPDATE Uscite SET Giacenza = Giacenza + ?, CopieFornite = CopieFornite + ? WHERE IDUscita = ?"));
        for (int i = 0; i < kRighe; ++i) {
            const int copie = 1 + i % 7;
            const int uscita = 1000 + i % kUscite;
            upd.raw().bindValue(0, copie);
            upd.raw().bindValue(1, copie);
            upd.raw().bindValue(2, uscita);
            ins.raw().bindValue(0, i + 1);
            ins.raw().bindValue(1, 1 + i / kPerNota);
            ins.raw().bindValue(2, uscita);
            ins.raw().bindValue(3, i % kPerNota + 1);
            ins.raw().bindValue(4, copie);
            ins.raw().bindValue(5, copie);
            ins.raw().bindValue(6, QStringLiteral("Testata %1 1").arg(uscita));
            if (!upd.raw().exec() || !ins.raw().exec()) {
                state.SkipWithError("statement failed");
                break;
            }
        }
        cn.commitOrThrow();
        state.PauseTiming();
        cpu.ferma();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
    cpu.scrivi(state, kRighe);
}

// The same writes through libpq's pipeline: a batch of lines sent before their answers are read,
// the whole in one transaction. What the import could reach without a round trip per statement.
class PipelinePavimento {
public:
    PipelinePavimento()
    {
        ok_ = pq_.prepare("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDDL, IDUscita, IVA, NumeroRiga, IDCausaleMovimento, Qta, "
                          "QtaRec, PrezzoCopertina, PrezzoNetto, PrezzoCessione, Sconto, Descrizione, CompensoCompiegamento, SviluppoNetto, "
                          "Buono, ContoDepositoNonFatturato, Note, TipoRecord, IDOperatore, Spunta) "
                          "VALUES ($1, $2, 10, $3, 0, $4, 66, $5, $6, 1.5, 1.1, 1.2, 0, $7, 0, 0, '0', 'N', '', 'FO', 1, false)",
                          "ins")
              && pq_.prepare("UPDATE Uscite SET Giacenza = Giacenza + $1, CopieFornite = CopieFornite + $2 WHERE IDUscita = $3", "upd");
    }
    // The lines' writes; false, with the server's message, when one failed.
    bool scrivi(int righe)
    {
        constexpr int kLotto = 200;
        bool ok = ok_ && pq_.command("BEGIN") && PQenterPipelineMode(pq_.c) == 1;
        for (int inizio = 0; ok && inizio < righe; inizio += kLotto) {
            for (int i = inizio; i < inizio + kLotto && i < righe; ++i) {
                const int uscita = 1000 + i % kUscite;
                const QByteArray copie = QByteArray::number(1 + i % 7), id = QByteArray::number(uscita), chiave = QByteArray::number(i + 1),
                                 documento = QByteArray::number(1 + i / kPerNota), riga = QByteArray::number(i % kPerNota + 1),
                                 descrizione = QStringLiteral("Testata %1 1").arg(uscita).toUtf8();
                const char* u[] = {copie.constData(), copie.constData(), id.constData()};
                const char* v[] = {chiave.constData(), documento.constData(), id.constData(), riga.constData(),
                                   copie.constData(), copie.constData(), descrizione.constData()};
                ok = PQsendQueryPrepared(pq_.c, "upd", 3, u, nullptr, nullptr, 0) == 1
                     && PQsendQueryPrepared(pq_.c, "ins", 7, v, nullptr, nullptr, 0) == 1;
                if (!ok)
                    break;
            }
            ok = ok && PQpipelineSync(pq_.c) == 1 && leggi();
        }
        ok = PQexitPipelineMode(pq_.c) == 1 && ok && pq_.command("COMMIT");
        if (!ok)
            pq_.command("ROLLBACK");
        return ok;
    }
    const char* errore() const { return PQerrorMessage(pq_.c); }

private:
    // Every answer up to the batch's sync; false when a statement failed.
    bool leggi()
    {
        bool buono = true;
        for (;;) {
            PGresult* r = PQgetResult(pq_.c);
            if (!r)
                continue;  // the end of one statement's answer
            const ExecStatusType st = PQresultStatus(r);
            PQclear(r);
            if (st == PGRES_PIPELINE_SYNC)
                return buono;
            if (st != PGRES_COMMAND_OK)
                buono = false;
        }
    }
    Pq pq_;
    bool ok_ = false;
};

void PavimentoPipeline(benchmark::State& state)
{
    const int righe = int(state.range(0));
    Connection cn(DataConnectionString());
    PipelinePavimento pavimento;
    for (auto _ : state) {
        state.PauseTiming();
        reset(cn);
        state.ResumeTiming();
        if (!pavimento.scrivi(righe)) {
            state.SkipWithError(pavimento.errore());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * righe);
}

// The 20,000-line delivery and its pipeline floor in turn, each timed on its own, so that both see
// the same load of the machine; the counters give each one's mean and their ratio.
void ConsegnaAccoppiata(benchmark::State& state)
{
    Connection admin(gDb->admin());
    const CInfoRivDomande nessuno = senzaDomande();
    PipelinePavimento pavimento;
    const int righe = 40 * kPerNota;
    qint64 nsPavimento = 0, nsImport = 0;
    CpuRighe cpuPavimento, cpuImport;
    QElapsedTimer t;
    for (auto _ : state) {
        reset(admin);
        cpuPavimento.inizia();
        t.start();
        if (!pavimento.scrivi(righe)) {
            state.SkipWithError(pavimento.errore());
            break;
        }
        nsPavimento += t.nsecsElapsed();
        cpuPavimento.ferma();
        reset(admin);
        cpuImport.inizia();
        t.start();
        if (!importa(nessuno, gFileGrande)) {
            state.SkipWithError("import failed");
            break;
        }
        nsImport += t.nsecsElapsed();
        cpuImport.ferma();
    }
    const double n = double(qMax<qint64>(state.iterations(), 1));
    state.counters["pavimento_ms"] = double(nsPavimento) / n / 1e6;
    state.counters["import_ms"] = double(nsImport) / n / 1e6;
    state.counters["pavimento_server_us_riga"] = cpuPavimento.totale * 1e6 / (n * righe);
    state.counters["import_server_us_riga"] = cpuImport.totale * 1e6 / (n * righe);
    state.counters["rapporto"] = double(nsImport) / double(qMax<qint64>(nsPavimento, 1));
}

// A 20,000-line delivery into a rows table whose statistics say it is empty (a fresh or restored
// shop database: arg 0) and into one that holds 200,000 rows of other documents (arg 1): the
// time must not depend on the statistics.
void GrandeConsegna(benchmark::State& state)
{
    Connection admin(gDb->admin());
    const CInfoRivDomande nessuno = senzaDomande();
    CpuRighe cpu;
    for (auto _ : state) {
        state.PauseTiming();
        reset(admin);
        if (state.range(0) == 1)
            ExecOrThrow(admin, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta) "
                                              "SELECT 5000000 + g, 900000 + g / 100, g % 100 + 1, 1000 + g % 2000, 1 "
                                              "FROM generate_series(1, %1) g")
                                                  .arg(Breve::dimensione(200000, 2000)));
        ExecOrThrow(admin, QStringLiteral("ANALYZE DocumentiRighe"));
        ExecOrThrow(admin, QStringLiteral("ANALYZE Documenti"));
        cpu.inizia();
        state.ResumeTiming();
        if (!importa(nessuno, gFileGrande))
            state.SkipWithError("import failed");
        state.PauseTiming();
        cpu.ferma();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 40 * kPerNota);
    cpu.scrivi(state, 40 * kPerNota);
}

// The process's resident memory in MB.
double ResidenteMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campi = f.readAll().split(' ');
    return campi.size() > 1 ? campi.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// A large file once, its rate by tenths of its lines: the last tenth must go as fast as the first.
void FileEnorme(benchmark::State& state)
{
    const CInfoRivDomande nessuno = senzaDomande();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Connection admin(DataConnectionString());
            reset(admin);
        }
        state.ResumeTiming();
        CInfoRivReader r(nessuno);
        QElapsedTimer orologio;
        QList<qint64> decimi;  // ns at the end of each tenth
        QList<double> residenti;  // the process's resident memory then, in MB
        QObject::connect(&r, &CInfoRivReader::Progress, [&](qint32 tot, qint32 record, const QString& tipo) {
            if (tipo != QLatin1String("FO"))
                return;
            if (record == 1)
                orologio.start();
            if (tot >= 10 && record % (tot / 10) == 0 && decimi.size() < 10) {
                decimi.append(orologio.nsecsElapsed());
                residenti.append(ResidenteMb());
            }
        });
        r.Initialize(gFileEnorme);
        r.ReaderOpen(10);
        if (r.SaveToDB() != 0)
            state.SkipWithError("import failed");
        if (decimi.size() == 10) {
            const double decimo = gRigheEnorme / 10.0;
            std::printf("righe/s per decimo:");
            double primo = 0, ultimo = 0;
            for (int i = 0; i < 10; ++i) {
                const double v = decimo * 1e9 / double(decimi[i] - (i ? decimi[i - 1] : 0));
                std::printf(" %.0f", v);
                if (i == 0)
                    primo = v;
                ultimo = v;
            }
            std::printf("\n");
            state.counters["primo_decimo"] = primo;
            state.counters["ultimo_decimo"] = ultimo;
            state.counters["ultimo_su_primo"] = ultimo / primo;
            // The import's memory stays flat whatever the file's size: the last tenth against the first.
            state.counters["residente_primo_mb"] = residenti.first();
            state.counters["residente_ultimo_mb"] = residenti.last();
        }
    }
    state.SetItemsProcessed(state.iterations() * gRigheEnorme);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(PavimentoPipeline)->Arg(kRighe)->Arg(40 * kPerNota)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(GrandeConsegna)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(2));
BENCHMARK(ConsegnaAccoppiata)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(4));
BENCHMARK(ImportaBolle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(FileEnorme)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(1));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            gDb = &db;
            Connection admin(db.admin());
            seed(admin);
            gFile = writeFile(folder);
            gFileGrande = writeFile(folder, 40, QStringLiteral("grande.txt"));
            if (const int n = qEnvironmentVariableIntValue("NEVARI_BENCH_RIGHE_FILE"); n >= 10 * kPerNota)
                gRigheEnorme = n / kPerNota * kPerNota;
            int uscite = gRigheEnorme / 4;
            if (const int n = qEnvironmentVariableIntValue("NEVARI_BENCH_USCITE_FILE"); n > 0)
                uscite = n;
            Consegna::Uscite(admin, kPrimaUscitaEnorme, uscite);
            ExecOrThrow(admin, QStringLiteral("ANALYZE"));
            gFileEnorme = writeFile(folder, gRigheEnorme / kPerNota, QStringLiteral("enorme.txt"), uscite, kPrimaUscitaEnorme);
        },
        [](const BenchRiepilogo& r) {
            const double vuota = r.rate("GrandeConsegna/0/"), piena = r.rate("GrandeConsegna/1/");
            if (vuota > 0 && piena > 0)
                std::printf("\n20.000 righe: statistiche vuote %.0f righe/s, tabella piena %.0f righe/s, rapporto %.2f; "
                            "CPU del server per riga %.0f e %.0f us\n",
                            vuota, piena, piena / vuota, r.contatore("server_us_riga", "GrandeConsegna/0/"),
                            r.contatore("server_us_riga", "GrandeConsegna/1/"));
            const double import = r.rate("ImportaBolle"), floor = r.rate("Pavimento/");
            // CPU milliseconds per iteration of kRighe lines, in microseconds per line.
            const double usRiga = 1000.0 / kRighe;
            if (import > 0 && floor > 0) {
                std::printf("\nrighe FO al secondo: import %.0f, pavimento %.0f, rapporto pavimento/import %.2f\n", import, floor,
                            floor / import);
                std::printf("CPU per riga (us): import programma %.0f server %.0f, pavimento programma %.0f server %.0f\n",
                            r.tempoCpu("ImportaBolle") * usRiga, r.contatore("server_us_riga", "ImportaBolle"),
                            r.tempoCpu("Pavimento/") * usRiga, r.contatore("server_us_riga", "Pavimento/"));
            }
            const double pipeline = r.rate("PavimentoPipeline/5000/");
            if (import > 0 && pipeline > 0)
                std::printf("righe FO al secondo, pipeline libpq %.0f, rapporto pipeline/import %.2f\n", pipeline, pipeline / import);
            const double pipeline20 = r.rate("PavimentoPipeline/20000/");
            if (vuota > 0 && pipeline20 > 0)
                std::printf("20.000 righe: import %.0f righe/s, pipeline libpq %.0f, rapporto pipeline/import %.2f\n", vuota, pipeline20,
                            pipeline20 / vuota);
            if (const double rapporto = r.contatore("rapporto", "ConsegnaAccoppiata"); rapporto > 0)
                std::printf("20.000 righe, a turno: import %.0f ms, pipeline libpq %.0f ms, rapporto import/pipeline %.2f; "
                            "CPU del server per riga %.0f e %.0f us\n",
                            r.contatore("import_ms", "ConsegnaAccoppiata"), r.contatore("pavimento_ms", "ConsegnaAccoppiata"), rapporto,
                            r.contatore("import_server_us_riga", "ConsegnaAccoppiata"),
                            r.contatore("pavimento_server_us_riga", "ConsegnaAccoppiata"));
            if (const double primo = r.contatore("primo_decimo", "FileEnorme"); primo > 0)
                std::printf("file di %d righe: %.0f righe/s, primo decimo %.0f, ultimo %.0f, ultimo/primo %.2f\n", gRigheEnorme,
                            r.rate("FileEnorme"), primo, r.contatore("ultimo_decimo", "FileEnorme"),
                            r.contatore("ultimo_su_primo", "FileEnorme"));
            if (const double primo = r.contatore("residente_primo_mb", "FileEnorme"); primo > 0)
                std::printf("memoria residente durante l'import: primo decimo %.1f MB, ultimo %.1f MB\n", primo,
                            r.contatore("residente_ultimo_mb", "FileEnorme"));
        });
}
