// The rewrite of a received file (NULs to blanks, blank and repeated lines dropped, written
// beside and put in its place) against the floor of reading its lines and writing them back.
//   bench_flussi [--benchmark_filter=...]
// The file (about 50 MB, NEVARI_BENCH_FLUSSI_MB to change it) is generated once per run: FO
// lines that differ from each other, with a few repeated and blank lines and some NULs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "BenchRiepilogo.h"
#include "InfoRivGen.h"
#include "exchange/flussi/ControlliFlussi.h"
#include "platform/ProgramFolder.h"

namespace {

struct BenchFile {
    QTemporaryDir dir;
    QString originale;
    QString path;
    qint64 bytes = 0;

    BenchFile()
    {
        const qint64 mb = qEnvironmentVariableIsSet("NEVARI_BENCH_FLUSSI_MB") ? qEnvironmentVariableIntValue("NEVARI_BENCH_FLUSSI_MB") : Breve::dimensione(50, 1);
        originale = dir.filePath(QStringLiteral("originale.DAT"));
        path = dir.filePath(QStringLiteral("14121501.DAT"));
        const QList<InfoRivGen::Riga> fo = InfoRivGen::Genera(QStringLiteral("FO"), InfoRivGen::Parametri(), 4096);
        QFile f(originale);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        qint64 n = 0;
        QByteArray blocco;
        while (bytes < (mb << 20)) {
            QByteArray riga = fo.at(n % fo.size()).bytes;
            // Every line its own: a running number at its end.
            const QByteArray numero = QByteArray::number(n).rightJustified(12, '0');
            riga.replace(riga.size() - numero.size(), numero.size(), numero);
            if (n % 50000 == 7)
                riga[40] = '\0';
            blocco += riga + "\r\n";
            if (n % 100000 == 11)
                blocco += "\r\n" + riga + "\r\n";  // a blank line and a repeat
            ++n;
            if (blocco.size() > (1 << 20)) {
                f.write(blocco);
                bytes += blocco.size();
                blocco.clear();
            }
        }
        f.write(blocco);
        bytes += blocco.size();
    }

    void ripristina(benchmark::State& state) const
    {
        state.PauseTiming();
        QFile::remove(path);
        if (!QFile::copy(originale, path))
            state.SkipWithError("cannot copy the file");
        state.ResumeTiming();
    }
};

const BenchFile& file()
{
    static const BenchFile f;
    return f;
}

// The floor: the lines cut at CR LF, LF or CR and written back with CR LF beside the file,
// which then takes its place.
void Floor(benchmark::State& state)
{
    const BenchFile& f = file();
    for (auto _ : state) {
        f.ripristina(state);
        QFile in(f.path);
        QSaveFile out(f.path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot open");
            break;
        }
        QByteArray blocco(1 << 20, Qt::Uninitialized);
        QByteArray riga;
        bool dopoCR = false;
        qint64 letti = 0;
        while ((letti = in.read(blocco.data(), blocco.size())) > 0) {
            const char* p = blocco.constData();
            const char* const fine = p + letti;
            while (p < fine) {
                if (dopoCR) {
                    dopoCR = false;
                    if (*p == '\n') {
                        ++p;
                        continue;
                    }
                }
                const char* q = p;
                while (q < fine && *q != '\r' && *q != '\n')
                    ++q;
                riga.append(p, q - p);
                if (q == fine)
                    break;
                dopoCR = *q == '\r';
                riga.append("\r\n");
                out.write(riga);
                riga.clear();
                p = q + 1;
            }
        }
        if (!riga.isEmpty())
            out.write(riga + "\r\n");
        in.close();
        if (!out.commit())
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void CaratteriCheck(benchmark::State& state)
{
    const BenchFile& f = file();
    for (auto _ : state) {
        f.ripristina(state);
        FlussoCaratteriCheck(f.path);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

}  // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->MinTime(Breve::secondi(2.0));
BENCHMARK(CaratteriCheck)->Unit(benchmark::kMillisecond)->MinTime(Breve::secondi(2.0));

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The dropped lines go to the error log of a program folder of the run's own.
    QTemporaryDir folder;
    ProgramFolderSet(folder.path());
    return BenchEsegui(argc, argv, [](const BenchRiepilogo& riepilogo) {
        const double floor = riepilogo.tempo("Floor");
        const double check = riepilogo.tempo("CaratteriCheck");
        const double mb = double(file().bytes) / (1 << 20);
        if (floor > 0 && check > 0)
            std::printf("FlussoCaratteriCheck: %.1f MB/s, floor %.1f MB/s, %.2f times the floor (aim: within 3)\n", mb / (check / 1000),
                        mb / (floor / 1000), check / floor);
    });
}
