#pragma once

#include <QString>

// The workstation settings reader lives in core; these two apply what only the shell uses.
#include "core/Impostazioni.h"

// Applies the devices of the serial port numbers and the receipt files' folder.
void DispositiviImpostazioniApplica();

// The update share: the setting, or the mount point named after the database server
// ("/mnt/" + server + "/Nevari") when the setting is missing.
QString CartellaServerAggiornamentiGet();
