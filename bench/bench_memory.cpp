// Peak memory of the work that must not grow with its size, each in a process of its own:
//   bench_memory report ROWS [held]   a report of ROWS rows straight to a PDF file (held: through
//                                     the held pages of the preview, as before)
//   bench_memory filetest MB [nul]    the NUL check of a received file of MB megabytes (nul: with
//                                     a NUL byte in its middle, so that it is rewritten)
// Prints the resident memory before the work and the peak of the whole process, in MB.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "bench/ReportBenchData.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/ProgramFolder.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportRenderer.h"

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
    std::fprintf(stderr, "usage: bench_memory report ROWS [held] | filetest MB [nul]\n");
    return 2;
}
