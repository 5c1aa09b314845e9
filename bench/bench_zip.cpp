// The exchange's zip of a 4 MB file of records, as the distributors' files are, beside the `zip`
// command on the same file (its default level, run as a program); each in turn, so that both see
// the same load of the machine. The sizes of both archives are printed with the ratio.
//   bench_zip [--benchmark_filter=...]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench/BenchRiepilogo.h"
#include "exchange/transport/cZip.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

QString gCartella;
qint64 gNostro = 0;
qint64 gComando = 0;

// Fixed-width records with a few varying fields, about 4 MB.
QString fileDiProva()
{
    const QString path = gCartella + QStringLiteral("/BOLLA.TXT");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    quint32 x = 12345;
    QByteArray riga;
    for (int i = 0; f.size() < Breve::dimensione(4, 1) * 1024 * 1024; ++i) {
        x = x * 1103515245u + 12345u;
        riga = QByteArray("BC") + QByteArray::number(977000000 + i).rightJustified(13, '0') + QByteArray::number(x % 100000).rightJustified(6, '0') +
               " TESTATA " + QByteArray::number(x % 997).leftJustified(30, ' ') + QByteArray::number(i % 52).rightJustified(4, '0') +
               "20240611" + QByteArray::number((x >> 8) % 2000).rightJustified(8, '0') + "\r\n";
        f.write(riga);
    }
    return path;
}

void nostro(const QString& file, const QString& archivio)
{
    cZip z;
    z.setZipFile(archivio);
    z.AddFileSpec(file);
    z.Zip();
    if (!z.Success())
        std::fprintf(stderr, "zip fallito: %ld\n", z.Result());
}

void comando(const QString& file, const QString& archivio)
{
    QFile::remove(archivio);
    QProcess p;
    p.setWorkingDirectory(QFileInfo(file).path());
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), archivio, file});
    p.waitForFinished(60000);
}

}  // namespace

static void BM_ZipCommandFloor(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/BOLLA.TXT");
    const QString archivio = gCartella + QStringLiteral("/comando.zip");
    for (auto _ : state)
        comando(file, archivio);
    gComando = QFileInfo(archivio).size();
}
BENCHMARK(BM_ZipCommandFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_CZip(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/BOLLA.TXT");
    const QString archivio = gCartella + QStringLiteral("/nostro.zip");
    for (auto _ : state)
        nostro(file, archivio);
    gNostro = QFileInfo(archivio).size();
}
BENCHMARK(BM_CZip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in turn in one loop: the counters give each one's mean and the ratio.
static void BM_ZipPaired(benchmark::State& state)
{
    const QString file = gCartella + QStringLiteral("/BOLLA.TXT");
    QElapsedTimer t;
    qint64 nsComando = 0;
    qint64 nsNostro = 0;
    for (auto _ : state) {
        t.start();
        comando(file, gCartella + QStringLiteral("/comando.zip"));
        nsComando += t.nsecsElapsed();
        t.start();
        nostro(file, gCartella + QStringLiteral("/nostro.zip"));
        nsNostro += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = double(nsComando) / n / 1e6;
    state.counters["czip_ms"] = double(nsNostro) / n / 1e6;
    state.counters["ratio"] = double(nsNostro) / double(qMax<qint64>(nsComando, 1));
}
BENCHMARK(BM_ZipPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(20));

int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    QCoreApplication app(argc, argv);
    QTemporaryDir cartella;
    gCartella = cartella.path();
    ProgramFolderSet(gCartella);
    const QString file = fileDiProva();
    return BenchEsegui(argc, argv, [&](const BenchRiepilogo&) {
        std::printf("file %lld byte: archivio cZip %lld byte, archivio zip %lld byte\n", (long long)QFileInfo(file).size(), (long long)gNostro,
                    (long long)gComando);
    });
}
