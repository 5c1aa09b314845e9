// Loads a distributor's catalogue file into a shop database as the load window does; the tests
// of an interrupted load stop it at a chosen point.
//   inforiv_carica_catalogo SERVER DATABASE USER PASSWORD FILE LOTTO PUNTO
// LOTTO: records between two commits. PUNTO: where the process kills itself:
//   lotto=N      right before the commit of batch N, counted from 0 over the whole run (the first
//                one holds the deletion of the old catalogue);
//   evento=N     at the N-th moment for pending window events of the load, counted from 1 (every
//                route gives one after each line or record it handles);
//   messaggio=T  when a window message starting with T is added;
//   mai          never.
// Exit status: the load's result code. The standard output ends with "eventi N", the moments for
// pending events the load gave.
#include <QApplication>
#include <csignal>
#include <cstdio>

#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "tests/support/ProgrammaProva.h"

namespace {

struct Uccisore : CInfoRivInitializeSink {
    int lotto = -1, evento = -1;
    QString messaggio;
    bool contando = false;
    int eventi = 0, lotti = 0;
    void LottoChiude(qint32) override
    {
        if (lotti++ == lotto)
            std::raise(SIGKILL);
    }
    void Eventi() override
    {
        if (contando && ++eventi == evento)
            std::raise(SIGKILL);
    }
    void MsgAdd(const QString& testo) override
    {
        if (!messaggio.isEmpty() && testo.startsWith(messaggio))
            std::raise(SIGKILL);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (!ProgrammaProvaCollega(a, 8, "inforiv_carica_catalogo SERVER DATABASE USER PASSWORD FILE LOTTO PUNTO"))
        return 64;
    Uccisore sink;
    const QString punto = a[7];
    const QString valore = punto.section(QLatin1Char('='), 1);
    if (punto.startsWith(QLatin1String("lotto=")))
        sink.lotto = valore.toInt();
    else if (punto.startsWith(QLatin1String("evento=")))
        sink.evento = valore.toInt();
    else if (punto.startsWith(QLatin1String("messaggio=")))
        sink.messaggio = valore;
    else if (punto != QLatin1String("mai"))
        return 64;
    CInfoRivInitialize c(&sink);
    c.SetLotto(a[6].toInt());
    if (!c.Initialize(a[5]))
        return 65;
    sink.contando = true;
    const int esito = c.RouteFunctionsInitialize();
    std::printf("eventi %d\n", sink.eventi);
    return esito;
}
