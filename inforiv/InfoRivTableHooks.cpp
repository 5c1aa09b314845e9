/*
 * Builds the callbacks through which the record table reports bad records, errors and messages,
 * bound to the application's own logs and message box.
 */
#include <QCoreApplication>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "inforiv/CInfoRivTable.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"

CInfoRivTableHooks InfoRivTableHooksStandard()
{
    CInfoRivTableHooks h;
    h.erroreRecord = [](const QString& messaggio, const Failure* errore, const QString& tipoRecord, const QString& riga) {
        // A failure's own text takes the place of the message.
        LogInfoRivError(0, errore ? ErroreTestoGet(QString(), *errore) : messaggio, tipoRecord, riga, QStringLiteral("0"));
    };
    h.erroreReport = [](const QString& procedura, const QString& testo, const Failure* errore) {
        if (errore)
            ErrorReport(procedura, testo, *errore);
        else
            ErrorReport(procedura, testo);
    };
    h.messaggio = [](const QString& testo) { MsgBox(testo, vbOKOnly, ProgramTitle()); };
    h.eventi = [] {
        // Without an application object there is no event loop to serve.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    return h;
}
