// Walking a received file of FO records against the floor of merely cutting it into lines.
//   bench_inforiv [--benchmark_filter=...]
// The file (about 100 MB, NEVARI_BENCH_INFORIV_MB to change it) is generated once per run.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchRiepilogo.h"
#include "InfoRivGen.h"
#include "inforiv/CInfoRivLineReader.h"
#include "inforiv/CInfoRivTable.h"

namespace {

// Three passes over one generated file, each doing more than the last: cutting it into lines,
// parsing the records, then also looking fields up by name, so the gaps between their times show
// what each layer costs. The struct owns the file and its temporary folder, which goes when the
// struct is destroyed. Its line count is what the first two passes are checked against, and its
// byte count turns times into throughput.
struct BenchFile {
    QTemporaryDir dir;
    QString path;
    qint64 lines = 0;
    qint64 bytes = 0;

    BenchFile()
    {
        // Only an absent variable selects the default size; one that is set but is not an integer
        // reads as 0.
        const qint64 mb = qEnvironmentVariableIsSet("NEVARI_BENCH_INFORIV_MB") ? qEnvironmentVariableIntValue("NEVARI_BENCH_INFORIV_MB") : Breve::dimensione(100, 1);
        path = dir.filePath(QStringLiteral("fo.txt"));
        // The shift turns megabytes into bytes: 100 becomes 104,857,600.
        lines = InfoRivGen::ScriviFO(path, InfoRivGen::Parametri(), mb << 20);
        bytes = QFileInfo(path).size();
    }
};

const BenchFile& file()
{
    // Built on the first call, which each benchmark makes before its loop, so generating the file
    // stays out of the timing whichever benchmark the filter leaves first.
    static const BenchFile f;
    return f;
}

void Split(benchmark::State& state)
{
    const BenchFile& f = file();
    for (auto _ : state) {
        CInfoRivLineReader r;
        r.Open(f.path);
        QByteArrayView line;
        qint64 n = 0;
        while (r.Next(&line))
            ++n;
        benchmark::DoNotOptimize(n);
        if (n != f.lines)
            state.SkipWithError("wrong line count");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["lines"] = double(f.lines);
}

// TableOpen and TableMoveNext to the end: every line parsed into its 27 typed fields.
void WalkFO(benchmark::State& state)
{
    const BenchFile& f = file();
    for (auto _ : state) {
        CInfoRivTable t{CInfoRivTableHooks{}};
        t.Initialize(QStringLiteral("FO"), f.path);
        t.SetOffset(0);
        // The count is narrowed to 32 bits, so the file must stay below 2^31 lines.
        t.SetRecordCount(qint32(f.lines));
        t.TableOpen();
        qint64 n = 0;
        // The count goes up before the move because opening already stands on the first record:
        // three lines give three passes and n = 3.
        while (!t.TableEOF()) {
            ++n;
            t.TableMoveNext();
        }
        benchmark::DoNotOptimize(n);
        if (n != f.lines)
            state.SkipWithError("wrong record count");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// The same walk, also reading by name what the delivery-note line loader reads.
void WalkFOReadingFields(benchmark::State& state)
{
    const BenchFile& f = file();
    static const char* const names[] = {"TipoBolla", "NumeroBolla", "DataBolla", "NumeroRiga", "IDProdotto", "Fornito",
                                        "PrezzoCopertina", "PrezzoNetto", "PrezzoCessione", "ScontoPV",
                                        "CompensoCompiegamento", "SviluppoNettoFornitura", "FlagPrezzoZero",
                                        "ContoDeposito", "Note", "TipoRecord"};
    for (auto _ : state) {
        CInfoRivTable t{CInfoRivTableHooks{}};
        t.Initialize(QStringLiteral("FO"), f.path);
        t.SetOffset(0);
        t.SetRecordCount(qint32(f.lines));
        t.TableOpen();
        double sum = 0;
        while (!t.TableEOF()) {
            for (const char* name : names) {
                const QVariant v = t.Fields()[name].Value();
                // Adding up validity, at most 16 per record, makes each value read count towards a
                // result that the optimizer must keep.
                sum += double(v.isValid());
            }
            t.TableMoveNext();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

}  // namespace

BENCHMARK(Split)->Unit(benchmark::kMillisecond)->MinTime(Breve::secondi(2.0));
BENCHMARK(WalkFO)->Unit(benchmark::kMillisecond)->MinTime(Breve::secondi(2.0));
BENCHMARK(WalkFOReadingFields)->Unit(benchmark::kMillisecond)->MinTime(Breve::secondi(2.0));
int main(int argc, char** argv)
{
    return BenchEsegui(argc, argv, [](const BenchRiepilogo&) {});
}
