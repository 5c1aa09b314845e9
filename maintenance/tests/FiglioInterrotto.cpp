// A backup or a restore that kills itself at a chosen step, for the tests of an interrupted run.
//   FiglioInterrotto restore|backup <step> <file> <database>
// The step is a name told by the run ("creato", "scambio"...) or a line of a tool's progress
// ("pg_restore:12"). The server and the account come from NEVARI_FIGLIO_SERVER, _LOGIN and
// _PASSWORD. On standard output: "oggetto <what a step made>", and at the step itself, before the
// kill, "fermato <pid>" when the tool was still running: it is stopped first, so that it cannot
// end on its own before this process dies.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <sys/wait.h>

#include "maintenance/DataBaseAdmin.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 5)
        return 2;
    const QString modo = a.at(1), fermata = a.at(2), file = a.at(3), database = a.at(4);
    const QString server = qEnvironmentVariable("NEVARI_FIGLIO_SERVER"), login = qEnvironmentVariable("NEVARI_FIGLIO_LOGIN"),
                  password = qEnvironmentVariable("NEVARI_FIGLIO_PASSWORD");
    qint64 strumento = 0;
    const OsservatorePassi passi = [&](const PassoAmministrazione& p) {
        if (p.pid)
            strumento = p.pid;
        else if (p.riga == 0)
            strumento = 0;  // a step of the run's own: the tool has ended
        if (!p.oggetto.isEmpty())
            std::printf("oggetto %s\n", p.oggetto.toLocal8Bit().constData());
        const QString qui = p.riga ? QStringLiteral("%1:%2").arg(p.nome).arg(p.riga) : p.nome;
        if (qui != fermata) {
            std::fflush(stdout);
            return;
        }
        if (strumento > 0 && ::kill(pid_t(strumento), SIGSTOP) == 0) {
            siginfo_t si{};
            // Stopped, or ended before the stop came: the test tells which.
            if (::waitid(P_PID, id_t(strumento), &si, WSTOPPED | WEXITED | WNOWAIT) == 0 && si.si_code == CLD_STOPPED)
                std::printf("fermato %lld\n", strumento);
        }
        std::fflush(stdout);
        ::raise(SIGKILL);
    };
    bool ok = false;
    if (modo == QLatin1String("restore"))
        ok = DataBaseRestore(server, login, password, file, database, passi);
    else if (modo == QLatin1String("backup"))
        ok = DataBaseBackUp(server, login, password, database, file, passi);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
