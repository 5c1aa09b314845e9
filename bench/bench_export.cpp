// A distributor's outgoing file of 20,000 sales rows (the day of a busy shop, while the user
// waits at the send/receive window) against the floor of the bare work it needs: the same rows
// selected and locked, the same bytes written to a file, one stamp statement and the commit,
// over the same driver; alone, then in turn.
//   bench_export [--benchmark_filter=...]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/ConnectionStrings.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "BenchMain.h"

namespace {
// The seed, both success checks and the row rates all count on this figure. The seed makes 20
// documents of 1,000 rows each, so beyond 20,000 the further rows would point at documents that do
// not exist.
const int kRighe = Breve::dimensione(20000, 500);
// Filled by the setup callback in main; the benchmarks build their output paths from it, so it has
// to be set before one of them runs.
QString gCartella;

// The ids here are tied to the code below: the floor selects document type 7 and distributor 10,
// and fileScrivi passes the same 10 with the codes 0456 and 123.
void seed(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) "
                                   "VALUES (10, 'DL', 'Distribuzione Nord', '123', '0456')"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata) SELECT g, 'Testata ' || g FROM generate_series(1, 2000) g"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) "
                                   "SELECT g, g, 10, '9771234' || lpad(g::text, 6, '0') FROM generate_series(1, 2000) g"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data) "
                                   "SELECT g, 7, g, timestamp '2026-03-01' + g * interval '1 day' FROM generate_series(1, 20) g"));
    // Integer division spreads the rows: g = 1000 gives document 1, g = 1001 document 2. The
    // remainder keeps issues within 1 to 2000: g = 1999 gives issue 2000, g = 2000 gives issue 1.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta, "
                                   "PrezzoCopertina, DataOraVendita) "
                                   "SELECT g, 1 + (g - 1) / 1000, g, 1 + g % 2000, 'Testata ' || (1 + g % 2000), 1 + g % 3, 1.5, "
                                   "timestamp '2026-03-01 07:00' + g * interval '1 minute' FROM generate_series(1, ?) g"),
                {kRighe});
    // Fresh statistics after the bulk load, so that the planner does not choose its plans from
    // those of empty tables.
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

// Has to run before each write: the floor selects only rows whose stamp is null, so a second pass
// without it would find none and fail its count.
void reset(Connection& cn, const QString& file)
{
    ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET InfoRivDataInvio = NULL"));
    QFile::remove(file);
}

// The day's file written by the program; false when it is not the file expected.
bool fileScrivi(CInfoRivWriter& w, const QString& file)
{
    // A record is 101 characters plus CR LF, hence 103 bytes: 20,000 rows must give exactly
    // 2,060,000. A missing or an extra line fails the check.
    return w.InfoRivWrite(QStringLiteral("0456"), 10, QStringLiteral("123"), file) && QFileInfo(file).size() == qint64(kRighe) * 103;
}

// The rows read and locked, one line of the record's length each, one stamp, the commit.
bool pavimentoScrivi(const QString& file)
{
    Connection cn(DataConnectionString());
    // The row locks taken by FOR UPDATE last until the transaction ends, so select, file and stamp
    // share one.
    cn.beginOrThrow();
    // OF r locks the sales rows alone, leaving the joined documents and issues unlocked.
    Query q(cn, QStringLiteral("SELECT r.IDDocumentoRiga, d.Data, r.IDUscita, r.DataOraVendita, r.Descrizione, r.Qta, "
                               "r.PrezzoCopertina, r.PrezzoCopertina * r.Qta, u.IDProdotto "
                               "FROM DocumentiRighe r JOIN Documenti d ON d.IDDocumento = r.IDDocumento "
                               "JOIN Uscite u ON u.IDUscita = r.IDUscita "
                               "WHERE d.IDTipoDocumento = ? AND r.InfoRivDataInvio IS NULL AND u.IDProdotto IS NOT NULL AND u.IDDL = ? "
                               "ORDER BY r.IDDocumentoRiga FOR UPDATE OF r"),
            {7, 10});
    q.execOrThrow();
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QStringList chiavi;
    while (q.next()) {
        QByteArray riga = q.value(4).toString().toLatin1() + q.value(8).toString().toLatin1();
        // Pads with blanks or cuts to the fixed length: "Testata 2000" and its 13-digit code make
        // 25 characters, so 76 blanks follow.
        riga.resize(101, ' ');
        f.write(riga + "\r\n");
        chiavi.append(q.value(0).toString());
    }
    f.close();
    // All keys travel as one array literal, such as {1,2,3}, so a single statement stamps every
    // row whatever their number.
    ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET InfoRivDataInvio = now() WHERE IDDocumentoRiga = ANY(?::integer[])"),
                {QLatin1Char('{') + chiavi.join(QLatin1Char(',')) + QLatin1Char('}')});
    cn.commitOrThrow();
    return chiavi.size() == kRighe;
}

void Scrittura(benchmark::State& state)
{
    Connection admin(DataConnectionString());
    const QString file = gCartella + QStringLiteral("/26030101.DAT");
    // Built and initialized once, outside the loop, so its setup is not part of the measured time.
    CInfoRivWriter w;
    w.Initialize();
    for (auto _ : state) {
        // The reset updates the whole table; paused, it stays out of the row rate.
        state.PauseTiming();
        reset(admin, file);
        state.ResumeTiming();
        if (!fileScrivi(w, file))
            state.SkipWithError("file sbagliato");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

void Pavimento(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/pavimento.DAT");
    Connection admin(DataConnectionString());
    for (auto _ : state) {
        state.PauseTiming();
        reset(admin, file);
        state.ResumeTiming();
        if (!pavimentoScrivi(file))
            state.SkipWithError("righe sbagliate");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The file and its floor in turn, each timed on its own without the reset before it, so that
// both see the same load of the machine.
void ScritturaInTurno(benchmark::State& state)
{
    Connection admin(DataConnectionString());
    const QString file = gCartella + QStringLiteral("/26030101.DAT");
    const QString filePavimento = gCartella + QStringLiteral("/pavimento.DAT");
    CInfoRivWriter w;
    w.Initialize();
    // The benchmark's own time includes the resets here, so this timer, restarted after each
    // reset, supplies the figures reported as counters.
    QElapsedTimer t;
    qint64 nsPavimento = 0, nsFile = 0;
    for (auto _ : state) {
        reset(admin, filePavimento);
        t.start();
        if (!pavimentoScrivi(filePavimento))
            state.SkipWithError("righe sbagliate");
        nsPavimento += t.nsecsElapsed();
        reset(admin, file);
        t.start();
        if (!fileScrivi(w, file))
            state.SkipWithError("file sbagliato");
        nsFile += t.nsecsElapsed();
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    // Nanoseconds summed over the iterations become mean milliseconds: 2e9 over 10 iterations
    // gives 200.
    state.counters["pavimento_ms"] = double(nsPavimento) / n / 1e6;
    state.counters["misura_ms"] = double(nsFile) / n / 1e6;
    // Taken from the totals, file over floor: 1.5 means the file took half as long again as the
    // floor.
    state.counters["rapporto"] = double(nsFile) / double(nsPavimento > 0 ? nsPavimento : 1);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Scrittura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(ScritturaInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(10));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            Connection admin(db.admin());
            seed(admin);
            gCartella = folder;
        },
        [](const BenchRiepilogo& r) {
            // These are rates, so floor over file equals file time over floor time: 150,000
            // against 100,000 rows a second gives 1.50, to be read like the in-turn ratio below.
            const double scrittura = r.rate("Scrittura"), floor = r.rate("Pavimento");
            if (scrittura > 0 && floor > 0)
                std::printf("\nrighe VE al secondo: file %.0f, pavimento %.0f, rapporto pavimento/file %.2f\n", scrittura, floor,
                            floor / scrittura);
            if (const double rapporto = r.contatore("rapporto", "ScritturaInTurno"); rapporto > 0)
                std::printf("a turno: file %.0f ms, pavimento %.0f ms, rapporto file/pavimento %.2f\n", r.contatore("misura_ms", "ScritturaInTurno"),
                            r.contatore("pavimento_ms", "ScritturaInTurno"), rapporto);
        });
}
