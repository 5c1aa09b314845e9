// Writes InfoRiv received files for tests and benchmarks:
//   inforiv_gen [options] FILE
// --misto: every parsed type interleaved with other lines (the default);
// --tipo T: lines of one type; --fo-mb N: about N megabytes of FO lines.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "InfoRivGen.h"

// Exit codes tell the caller what happened: 0 when the file was written, 1 when it could not be
// opened or written, 2 for wrong arguments. Options go into a Parametri first and are checked
// there, so both ways of writing below get values already in range.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addHelpOption();
    cl.addOptions({
        {QStringLiteral("fieg"), QStringLiteral("Codice del distributore (3 caratteri)."), QStringLiteral("codice"), QStringLiteral("123")},
        {QStringLiteral("edicola"), QStringLiteral("Codice dell'edicola (4 caratteri)."), QStringLiteral("codice"), QStringLiteral("0456")},
        {QStringLiteral("data"), QStringLiteral("Data delle bolle (yyyy-MM-dd)."), QStringLiteral("data"), QStringLiteral("2024-03-05")},
        {QStringLiteral("titoli"), QStringLiteral("Numero dei titoli."), QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("righe"), QStringLiteral("Righe di ogni altro tipo."), QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("seme"), QStringLiteral("Seme dei valori."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("tipo"), QStringLiteral("Solo righe di questo tipo."), QStringLiteral("tipo")},
        {QStringLiteral("fo-mb"), QStringLiteral("Circa N megabyte di righe FO."), QStringLiteral("n")},
        {QStringLiteral("crlf"), QStringLiteral("Ogni riga termina con CR LF (altrimenti CR LF, LF e CR a turno).")},
    });
    cl.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Il file da scrivere."));
    cl.process(app);
    // Exactly one file name is accepted. showHelp ends the process with code 2, so first() below
    // has an element to return.
    if (cl.positionalArguments().size() != 1)
        cl.showHelp(2);
    const QString path = cl.positionalArguments().first();

    InfoRivGen::Parametri p;
    p.fieg = cl.value(QStringLiteral("fieg"));
    p.edicola = cl.value(QStringLiteral("edicola"));
    // Text that is not an ISO date gives an invalid QDate, and toInt gives 0 for text that is not
    // a number: the check below refuses both. The seed has no check, so unreadable text there
    // counts as seed 0.
    p.data = QDate::fromString(cl.value(QStringLiteral("data")), Qt::ISODate);
    p.titoli = cl.value(QStringLiteral("titoli")).toInt();
    p.righe = cl.value(QStringLiteral("righe")).toInt();
    p.seme = cl.value(QStringLiteral("seme")).toUInt();
    if (p.fieg.size() != 3 || p.edicola.size() != 4 || !p.data.isValid() || p.titoli < 1 || p.righe < 1) {
        std::fprintf(stderr, "parametri non validi\n");
        return 2;
    }

    if (cl.isSet(QStringLiteral("fo-mb"))) {
        // The shift turns megabytes into bytes: 5 becomes 5 * 1048576 = 5242880. A negative count
        // means failure.
        const qint64 lines = InfoRivGen::ScriviFO(path, p, cl.value(QStringLiteral("fo-mb")).toLongLong() << 20);
        if (lines < 0)
            return 1;
        std::printf("%lld righe FO\n", static_cast<long long>(lines));
        return 0;
    }
    // With --tipo the number of lines is --righe, whatever the type, and --titoli does not set it.
    const QList<InfoRivGen::Riga> righe = cl.isSet(QStringLiteral("tipo"))
                                              ? InfoRivGen::Genera(cl.value(QStringLiteral("tipo")), p, p.righe)
                                              : InfoRivGen::Misto(p);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Line ends are mixed unless --crlf is given, hence the negation.
    const QByteArray bytes = InfoRivGen::Unisci(righe, !cl.isSet(QStringLiteral("crlf")));
    return f.write(bytes) == bytes.size() ? 0 : 1;
}
