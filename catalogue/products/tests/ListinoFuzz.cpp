// Fuzzing of the reading of a tobacco workbook as the program does it. Each input is taken two
// ways: as the answer of the reader program (it is read back within its bounds, or refused as no
// price list), and as a workbook handed to the reader program, which runs in a process of its
// own: whatever the workbook does to it, the program gets records within the bounds or a
// reading that failed, and goes on.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "catalogue/products/LettoreListino.h"
#include "catalogue/products/ListinoRighe.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void entroILimiti(const TabacchiListino::Lettura& l)
{
    check(!(l.letta && l.senzaFogli), "read and without sheets");
    check(l.letta || l.righe.isEmpty(), "records of a failed reading");
    check(l.letta || l.senzaFogli || !l.errore.isEmpty(), "a failure without its reason");
    check(l.righe.size() <= TabacchiListino::kRecordMassimi, "too many records");
    for (const TabacchiListino::Record& r : l.righe)
        for (const QString& c : r)
            check(c.size() <= TabacchiListino::kCellaMassima, "a cell over its bound");
}

// The reader beside the build's programs: the fuzzers are built into fuzz/, the programs into bin/.
QString lettore()
{
    const QByteArray dato = qgetenv("NEVARI_LISTINO_LETTORE");
    if (!dato.isEmpty())
        return QString::fromLocal8Bit(dato);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/NevariListino");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TabacchiListino;
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));

    // As the reader's answer.
    const Lettura risposta = ListinoRigheLeggi(in);
    entroILimiti(risposta);
    if (risposta.letta || risposta.senzaFogli) {
        const Lettura ancora = ListinoRigheLeggi(ListinoRigheScrivi(risposta));
        check(ancora.letta == risposta.letta && ancora.senzaFogli == risposta.senzaFogli && ancora.righe == risposta.righe,
              "an answer written again reads otherwise");
    }

    // As a workbook, read by the reader's own process.
    static QTemporaryDir cartella;
    check(cartella.isValid(), "no temporary folder");
    const QString file = cartella.filePath(QStringLiteral("listino.xls"));
    QFile f(file);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(in) == in.size(), "the workbook not written");
    f.close();
    static const QString programma = lettore();
    const Lettura letta = LeggiSeparato(programma, file, 20000);
    entroILimiti(letta);
    check(letta.letta || letta.senzaFogli || letta.difettoso, "the reader itself failed");
    return 0;
}
