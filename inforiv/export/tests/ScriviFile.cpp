// Writes one distributor's outgoing file into a shop database's rows, as the send/receive run
// does: the writer tests start several at once, and kill one half-way.
//   inforiv_scrivi_file SERVER DATABASE USER PASSWORD CODICEEDICOLA IDDL CODICEFIEG FILE
// Exit status: 0 written, 1 failed (reported), 2 the file could not be made.
#include <QApplication>
#include <cstdio>

#include "inforiv/export/CInfoRivWriter.h"
#include "platform/Failure.h"
#include "tests/support/ProgrammaProva.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (!ProgrammaProvaCollega(a, 9, "inforiv_scrivi_file SERVER DATABASE USER PASSWORD CODICEEDICOLA IDDL CODICEFIEG FILE"))
        return 64;
    CInfoRivWriter w;
    w.Initialize();
    try {
        return w.InfoRivWrite(a[5], a[6].toInt(), a[7], a[8]) ? 0 : 1;
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.descrizione));
        return 2;
    }
}
