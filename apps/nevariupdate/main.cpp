// The updater: started by the main program without arguments once update folders are ready.
#include <QApplication>
#include <QFileInfo>
#include <memory>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/Traduzione.h"
#include "platform/Clock.h"
#include "updater/CPatch.h"
#include "updater/Installazione.h"
#include "updater/frmNevUpdate.h"
#include "updater/frmSelezionaNevari.h"

int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NevariUpdate"));
    // Its own log, "prjNevariUpdate_YYYY_MM_DD.LOG", and its own error report.
    ProgramTitleSet(QStringLiteral("prjNevariUpdate"));
    ErrorReportSinkSet(UpdaterErrorReport);
    QtMessaggiNelLog();
    TraduzioneQtCarica();

    // The window is built with the state and the patch, so both are declared before it and are
    // destroyed after it.
    StatoAggiornamento stato;
    CPatch patch;
    std::unique_ptr<frmNevUpdate> finestra;
    const bool pronto = Procedura("main", false, [&] {
        // The arguments after the program's name become one text, joined by spaces: "a" and "b"
        // give "a b", none gives an empty text.
        stato = StatoIniziale(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
        if (!QFileInfo(stato.eseguibile).isFile()) {
            frmSelezionaNevari scelta(stato.eseguibile);
            // Giving up the choice leaves no window, so the program ends with 0 and never enters
            // the event loop.
            if (scelta.exec() != QDialog::Accepted)
                return false;
            StatoEseguibileImposta(stato, scelta.scelto);
        }
        // Built only once the executable is settled, and held outside the lambda so that it lives
        // through the event loop.
        finestra = std::make_unique<frmNevUpdate>(stato, patch);
        finestra->show();
        return true;
    });
    return pronto ? app.exec() : 0;
}
