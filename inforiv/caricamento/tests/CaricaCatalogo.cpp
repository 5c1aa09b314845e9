// Loads a distributor's catalogue file into a shop database as the load window does; the tests
// of an interrupted load stop it at a chosen batch.
//   inforiv_carica_catalogo SERVER DATABASE USER PASSWORD FILE LOTTO UCCIDI
// LOTTO: records between two commits. UCCIDI: the process kills itself right before the commit of
// that batch, counted from 0 over the whole run (the first one holds the deletion of the old
// catalogue); -1 never. Exit status: the load's result code.
#include <QApplication>
#include <csignal>

#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "tests/support/ProgrammaProva.h"

namespace {

struct Uccisore : CInfoRivInitializeSink {
    int uccidi = -1;
    int visti = 0;
    void LottoChiude(qint32) override
    {
        if (visti++ == uccidi)
            std::raise(SIGKILL);
    }
    void Eventi() override {}
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (!ProgrammaProvaCollega(a, 8, "inforiv_carica_catalogo SERVER DATABASE USER PASSWORD FILE LOTTO UCCIDI"))
        return 64;
    Uccisore sink;
    sink.uccidi = a[7].toInt();
    CInfoRivInitialize c(&sink);
    c.SetLotto(a[6].toInt());
    if (!c.Initialize(a[5]))
        return 65;
    return c.RouteFunctionsInitialize();
}
