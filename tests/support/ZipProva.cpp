/*
 * Has a short Python script build the archive in memory from its arguments and reads the bytes
 * from its standard output.
 */
#include "tests/support/ZipProva.h"

#include <QProcess>
#include <QStringList>

QByteArray ZipFa(const QList<QPair<QString, QByteArray>>& voci)
{
    QStringList args = {QStringLiteral("-c"),
                        QStringLiteral("import sys, zipfile, io\n"
                                       "b = io.BytesIO()\n"
                                       "with zipfile.ZipFile(b, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                       "    for i in range(1, len(sys.argv), 2):\n"
                                       "        z.writestr(zipfile.ZipInfo(sys.argv[i]), sys.argv[i + 1])\n"
                                       "sys.stdout.buffer.write(b.getvalue())\n")};
    // Arguments go in pairs, name then content, from sys.argv[1] on. Contents travel as text, so
    // they must be UTF-8 without zero bytes to arrive unchanged.
    for (const auto& v : voci)
        args << v.first << QString::fromUtf8(v.second);
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}
