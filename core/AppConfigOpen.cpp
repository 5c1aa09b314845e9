/*
 * Waits for the configuration form to return, then reads its ConfigSaved field; unless that is
 * true, nothing is reloaded or reported.
 */
#include "core/AppConfigOpen.h"

#include "core/ConfigFile.h"
#include "core/Finestre.h"
#include "platform/MsgBox.h"

void AppConfigOpen()
{
    QWidget* config = Finestre::ModaleApri(QStringLiteral("frmAppConfig"));
    if (Finestre::CampoGet(config, "ConfigSaved").toBool() && !ConfigLoad(ConfigFilePathGet()))
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Caricamento file di configurazione"));
}
