#pragma once

// Registers the administration windows with the window registry: the users "frmUtenti",
// "frmUtente", "frmUtenteConfig", the configuration "frmAppConfig" and the operations log
// "frmOperazioniLog", "frmOperazioneLog".
void AdminWindowsRegister();
