// Imports one received file into a shop database, as the send/receive run does, and prints a
// line for each record applied: the loader tests start it, and stop it halfway.
//   inforiv_importa_file SERVER DATABASE USER PASSWORD FILE IDDL
#include <QApplication>
#include <cstdio>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "inforiv/import/CInfoRivReader.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fprintf(stderr, "uso: inforiv_importa_file SERVER DATABASE USER PASSWORD FILE IDDL\n");
        return 64;
    }
    gDBServerName = a[1];
    gDBUsername = a[3];
    gDBPassword = a[4];
    gApp = new CNevari;
    gApp->Name = a[2];

    // No one to answer: missing notes are set aside, messages go to the standard error.
    CInfoRivDomande domande;
    domande.sino = [](const QString&, const QString&) { return false; };
    domande.avviso = [](const QString& testo, int, const QString&) { std::fprintf(stderr, "%s\n", qPrintable(testo)); };
    CInfoRivReader r(domande);
    QObject::connect(&r, &CInfoRivReader::Progress, [](qint32 tot, qint32 n, const QString& tipo) {
        std::printf("%s %d %d\n", qPrintable(tipo), n, tot);
        std::fflush(stdout);
    });
    r.Reset();
    r.Initialize(a[5]);
    if (!r.ReaderOpen(a[6].toInt()))
        return 3;
    return r.SaveToDB();
}
