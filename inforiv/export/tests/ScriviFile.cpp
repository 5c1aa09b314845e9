// Writes one distributor's outgoing file into a shop database's rows, as the send/receive run
// does: the writer tests start several at once, and kill one half-way.
//   inforiv_scrivi_file SERVER DATABASE USER PASSWORD CODICEEDICOLA IDDL CODICEFIEG FILE
// Exit status: 0 written, 1 failed (reported), 2 the file could not be made.
#include <QApplication>
#include <cstdio>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "platform/Failure.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 9) {
        std::fprintf(stderr, "uso: inforiv_scrivi_file SERVER DATABASE USER PASSWORD CODICEEDICOLA IDDL CODICEFIEG FILE\n");
        return 64;
    }
    gDBServerName = a[1];
    gDBUsername = a[3];
    gDBPassword = a[4];
    gApp = new CNevari;
    gApp->Name = a[2];
    CInfoRivWriter w;
    w.Initialize();
    try {
        return w.InfoRivWrite(a[5], a[6].toInt(), a[7], a[8]) ? 0 : 1;
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.descrizione));
        return 2;
    }
}
