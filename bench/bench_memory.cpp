// Peak memory of the work that must not grow with its size, each in a process of its own:
//   bench_memory report ROWS [held]   a report of ROWS rows straight to a PDF file (held: through
//                                     the held pages of the preview, as before)
//   bench_memory filetest MB [nul]    the NUL check of a received file of MB megabytes (nul: with
//                                     a NUL byte in its middle, so that it is rewritten)
//   bench_memory bomba                the extraction of a 3 MB archive that expands to 3 GiB, as
//                                     the send/receive run makes it (refused, nothing written)
//   bench_memory righe MB             the check of a received file of MB megabytes of one
//                                     repeated 65-byte line
//   bench_memory senzafine MB         the check of a received file of MB megabytes without a line
//                                     end (refused)
//   bench_memory distinte MB          the check of a received file of MB megabytes of 65-byte
//                                     lines that all differ (what the check must remember)
//   bench_memory diverse [MB]         the check of a received file of MB (400) megabytes of lines
//                                     of 20 to 120 bytes that all differ, under 64 MB
//   bench_memory importa [MB] [senzalimiti]
//                                     the whole import of a delivery of MB (400) megabytes: notes
//                                     of 500 lines over a quarter as many issues, into a database
//                                     of its own (2 MB in the test run's short run); senzalimiti:
//                                     with the bounds on what the import remembers raised past the
//                                     file's size, to show what they keep out
// The aim for bomba, righe, senzafine, distinte, diverse and importa: a peak under 64 MB, whatever
// the size.
// Prints the resident memory before the work and the peak of the whole process, in MB.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <zlib.h>

#include "bench/ConsegnaBench.h"
#include "bench/BenchRiepilogo.h"
#include "bench/ReportBenchData.h"
#include "core/ConnectionStrings.h"
#include "exchange/flussi/ControlliFlussi.h"
#include "exchange/transport/cUnzip.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/ProgramFolder.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportRenderer.h"
#include "tests/support/TestServer.h"

namespace {
double peakMb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double currentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}
// The check of a file of distinct lines of many lengths, the most the check must remember: the
// lines it compares are bounded, so the peak is too.
int righeDiverse(const QTemporaryDir& dir, qint64 mb)
{
    const QString path = dir.filePath(QStringLiteral("24061202.DAT"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QByteArray blocco;
    quint64 n = 0;
    for (qint64 scritti = 0; scritti < (mb << 20); scritti += blocco.size()) {
        blocco.clear();
        for (; blocco.size() < (1 << 20); ++n)
            blocco += "BC123" + QByteArray::number(n) + QByteArray(qsizetype(12 + (n * 7919) % 100), 'Z') + "\r\n";
        if (f.write(blocco) != blocco.size())
            return 1;
    }
    f.close();
    const double prima = currentMb();
    QElapsedTimer t;
    t.start();
    const bool ok = FlussoCaratteriCheck(path);
    const double picco = peakMb();
    std::printf("diverse mb=%lld lines=%llu ok=%d ms=%lld before_mb=%.1f peak_mb=%.1f (aim: under 64) %s\n", static_cast<long long>(mb),
                static_cast<unsigned long long>(n), ok, static_cast<long long>(t.elapsed()), prima, picco, picco < 64 ? "met" : "MISSED");
    return ok && picco < 64 ? 0 : 1;
}

// The whole import of a generated delivery of mb megabytes, written a block at a time: notes of
// 500 lines over a quarter as many issues as lines (more than the import remembers of issues,
// titles and row numbers).
int importaConsegna(const QTemporaryDir& dir, qint64 mb, bool senzaLimiti)
{
    constexpr int kPerNota = 500, kPrimaUscita = 100000;
    constexpr qint64 kRiga = 201 + 2;  // an FO line and its end
    const qint64 righe = qMax<qint64>(kPerNota, (mb << 20) / kRiga / kPerNota * kPerNota);
    const int uscite = int(qMax<qint64>(1, righe / 4));
    TestDatabase db;
    {
        Connection admin(db.admin());
        Consegna::Distributore(admin);
        Consegna::Uscite(admin, kPrimaUscita, uscite);
        ExecOrThrow(admin, QStringLiteral("ANALYZE Prodotti, Uscite"));
    }
    const QString path = dir.filePath(QStringLiteral("consegna.txt"));
    if (!Consegna::Scrivi(path, righe / kPerNota, kPerNota, uscite, kPrimaUscita))
        return 1;
    const double fileMb = double(QFileInfo(path).size()) / (1 << 20);
    CInfoRivDomande domande;
    domande.sino = [](const QString&, const QString&) { return false; };
    domande.avviso = [](const QString&, int, const QString&) {};
    const double prima = currentMb();
    QElapsedTimer t;
    t.start();
    qint32 esito = -1;
    {
        CInfoRivReader lettore(domande);
        if (senzaLimiti)
            lettore.ImpostaLimiti({righe + 1, righe + 1, righe + 1});
        lettore.Initialize(path);
        if (lettore.ReaderOpen(Consegna::kDL))
            esito = lettore.SaveToDB();
    }
    const qint64 ms = t.elapsed();
    const double picco = peakMb();
    qint64 scritte = 0;
    {
        Connection admin(db.admin());
        scritte = ScalarOrThrow(admin, QStringLiteral("SELECT count(*) FROM DocumentiRighe")).toLongLong();
    }
    ConnectionPool::closeIdle();
    const bool ok = esito == 0 && scritte == righe;
    std::printf("importa%s file_mb=%.1f lines=%lld rows=%lld ok=%d ms=%lld lines_s=%.0f before_mb=%.1f peak_mb=%.1f (aim: under 64) %s\n",
                senzaLimiti ? " senzalimiti" : "", fileMb, static_cast<long long>(righe), static_cast<long long>(scritte), ok, static_cast<long long>(ms),
                double(righe) * 1000.0 / double(qMax<qint64>(ms, 1)), prima, picco, picco < 64 ? "met" : "MISSED");
    return ok && picco < 64 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    ProgramFolderSet(dir.path());
    const QString what = args.value(1);
    if (what == QLatin1String("report")) {
        const RecordSet data = ReportBench::rows(args.value(2, QStringLiteral("40000")).toInt());
        ReportBench::tpl();
        const double before = currentMb();
        bool ok;
        if (args.value(3) == QLatin1String("held")) {
            ReportPages pages;
            ok = ReportRender(ReportBench::tpl(), data, {}, &pages) && pages.writePdf(dir.filePath(QStringLiteral("r.pdf")), QStringLiteral("Bench"));
        } else {
            ok = ReportRenderPdf(ReportBench::tpl(), data, {}, dir.filePath(QStringLiteral("r.pdf")), QStringLiteral("Bench"));
        }
        std::printf("report rows=%s %s ok=%d before_mb=%.1f peak_mb=%.1f pdf_mb=%.1f\n", qPrintable(args.value(2, QStringLiteral("40000"))),
                    args.value(3) == QLatin1String("held") ? "held" : "streamed", ok, before, peakMb(),
                    double(QFile(dir.filePath(QStringLiteral("r.pdf"))).size()) / (1024.0 * 1024.0));
        return ok ? 0 : 1;
    }
    if (what == QLatin1String("filetest")) {
        const qint64 mb = args.value(2, QStringLiteral("400")).toLongLong();
        const QString path = dir.filePath(QStringLiteral("ricevuto.DAT"));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            QByteArray line = QByteArray(126, 'A') + "\r\n";
            QByteArray block;
            while (block.size() < (1 << 20))
                block += line;
            block.truncate(1 << 20);
            for (qint64 i = 0; i < mb; ++i) {
                if (i == mb / 2 && args.value(3) == QLatin1String("nul")) {
                    QByteArray b = block;
                    b[100] = '\0';
                    f.write(b);
                } else {
                    f.write(block);
                }
            }
        }
        const double before = currentMb();
        CInfoRivReader r;
        const bool ok = r.FileTestChar(path);
        std::printf("filetest mb=%lld %s ok=%d before_mb=%.1f peak_mb=%.1f\n", mb, args.value(3) == QLatin1String("nul") ? "nul" : "clean", ok,
                    before, peakMb());
        return ok ? 0 : 1;
    }
    if (what == QLatin1String("bomba")) {
        // One entry of 3 GiB of zeros: a 1 MB block deflated, ended by a full flush so that it
        // stands alone, repeated 3072 times.
        const QString path = dir.filePath(QStringLiteral("0456_123_240612_090000.ZIP"));
        QByteArray blocco(1 << 20, '\0');
        QByteArray compresso(1 << 16, Qt::Uninitialized);
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(blocco.data());
        z.avail_in = uInt(blocco.size());
        z.next_out = reinterpret_cast<Bytef*>(compresso.data());
        z.avail_out = uInt(compresso.size());
        deflate(&z, Z_FULL_FLUSH);
        compresso.truncate(compresso.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
        const QByteArray nome("24061201.DAT");
        const quint32 n = 3072, dimensione = n << 20, compressa = n * quint32(compresso.size()) + 2;
        auto le = [](QByteArray& b, quint32 v, int byte) {
            for (int i = 0; i < byte; ++i)
                b.append(char((v >> (8 * i)) & 0xff));
        };
        QByteArray locale, centrale, fine;
        le(locale, 0x04034b50, 4), le(locale, 20, 2), le(locale, 0, 2), le(locale, 8, 2), le(locale, 0, 4), le(locale, 0, 4);
        le(locale, compressa, 4), le(locale, dimensione, 4), le(locale, quint32(nome.size()), 2), le(locale, 0, 2);
        locale += nome;
        le(centrale, 0x02014b50, 4), le(centrale, 20, 2), le(centrale, 20, 2), le(centrale, 0, 2), le(centrale, 8, 2), le(centrale, 0, 4);
        le(centrale, 0, 4), le(centrale, compressa, 4), le(centrale, dimensione, 4), le(centrale, quint32(nome.size()), 2);
        le(centrale, 0, 4), le(centrale, 0, 4), le(centrale, 0, 4), le(centrale, 0, 4);
        centrale += nome;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(locale);
        for (quint32 i = 0; i < n; ++i)
            f.write(compresso);
        f.write("\x03\x00", 2);
        const quint32 inizio = quint32(f.pos());
        f.write(centrale);
        le(fine, 0x06054b50, 4), le(fine, 0, 4), le(fine, 1, 2), le(fine, 1, 2), le(fine, quint32(centrale.size()), 4), le(fine, inizio, 4);
        le(fine, 0, 2);
        f.write(fine);
        f.close();
        const double before = currentMb();
        QElapsedTimer t;
        t.start();
        cUnzip u;
        u.setZipFile(path);
        const bool elencato = u.Directory() == 0;
        u.setUnzipFolder(dir.path());
        const bool estratto = u.Unzip();
        const qsizetype scritti = QDir(dir.path()).entryList(QDir::Files).size() - 1;
        std::printf("bomba archive_mb=%.1f expands_mb=%u listed=%d extracted=%d files_written=%lld ms=%lld before_mb=%.1f peak_mb=%.1f (aim: "
                    "refused, under 64)\n",
                    double(QFileInfo(path).size()) / (1 << 20), dimensione >> 20, elencato, estratto, static_cast<long long>(scritti),
                    static_cast<long long>(t.elapsed()), before, peakMb());
        return !estratto && scritti == 0 ? 0 : 1;
    }
    if (what == QLatin1String("righe") || what == QLatin1String("senzafine") || what == QLatin1String("distinte")) {
        const qint64 mb = args.value(2, QStringLiteral("256")).toLongLong();
        const QString path = dir.filePath(QStringLiteral("24061201.DAT"));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            QByteArray block;
            if (what == QLatin1String("righe")) {
                const QByteArray line = "FO123" + QByteArray(58, 'X') + "\r\n";
                while (block.size() < (1 << 20))
                    block += line;
            } else if (what == QLatin1String("distinte")) {
                qint64 numero = 0;
                for (qint64 written = 0; written < (mb << 20); written += block.size()) {
                    block.clear();
                    while (block.size() < (1 << 20))
                        block += "FO123" + QByteArray(46, 'X') + QByteArray::number(numero++).rightJustified(12, '0') + "\r\n";
                    f.write(block);
                }
                block.clear();
            } else {
                block = QByteArray(1 << 20, 'A');
            }
            for (qint64 written = 0; !block.isEmpty() && written < (mb << 20); written += block.size())
                f.write(block);
        }
        const double before = currentMb();
        QElapsedTimer t;
        t.start();
        const bool ok = FlussoCaratteriCheck(path);
        std::printf("%s mb=%lld ok=%d ms=%lld error_log_lines=%lld before_mb=%.1f peak_mb=%.1f (aim: %s)\n", qPrintable(what), mb, ok,
                    static_cast<long long>(t.elapsed()),
                    static_cast<long long>([&] {
                        const QStringList l = QDir(dir.filePath(QStringLiteral("LOGS"))).entryList({QStringLiteral("Errore_*")});
                        if (l.isEmpty())
                            return qsizetype(0);
                        QFile e(dir.filePath(QStringLiteral("LOGS/")) + l.first());
                        return e.open(QIODevice::ReadOnly) ? e.readAll().count('\n') : qsizetype(0);
                    }()),
                    before, peakMb(), "under 64");
        return ok == (what != QLatin1String("senzafine")) ? 0 : 1;
    }
    if (what == QLatin1String("diverse"))
        return righeDiverse(dir, args.value(2, QStringLiteral("400")).toLongLong());
    if (what == QLatin1String("importa"))
        return importaConsegna(dir, Breve::dimensione(args.value(2, QStringLiteral("400")).toInt(), 2), args.value(3) == QLatin1String("senzalimiti"));
    std::fprintf(stderr, "usage: bench_memory report ROWS [held] | filetest MB [nul] | bomba | righe MB | senzafine MB | distinte MB | diverse [MB] "
                         "| importa [MB] [senzalimiti]\n");
    return 2;
}
