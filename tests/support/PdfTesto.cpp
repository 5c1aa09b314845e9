/*
 * Runs pdftotext with "-" as its output file and decodes its standard output as UTF-8.
 */
#include "tests/support/PdfTesto.h"

#include <QProcess>

QString PdfTesto(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
