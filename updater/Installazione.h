#pragma once

#include <QString>

#include "updater/CPatch.h"

struct Failure;

// Where the updater works: the installation folder is the setting "Aggiornamenti/Installazione"
// of the updater's own Nevari.ini, by default the updater's own folder; the main program is
// "Nevari" in it and the copy of the installation goes to "NEVARI_TEMP" beside it.
StatoAggiornamento StatoIniziale(const QString& rigaComando);
// The main program picked by the user: its folder becomes the installation.
void StatoEseguibileImposta(StatoAggiornamento& stato, const QString& eseguibile);

// The updater's error report: one line of its own log ("ERROR:", a Tab, the failure's text
// when there is one, the detail) and the failure's description in a critical box "Error".
void UpdaterErrorReport(const QString& procedure, const QString& line, const QString& detail, const Failure* failure);

// The install run: the package folders below "Aggiornamenti" in version order, each applied
// whole or not at all, each applied one removed; one whose version is not above the installed
// one is left out and removed, with a line naming both versions. The run stops at the first
// package that cannot be applied (one made for another version among them), naming it and the
// ones left. Then the databases' "Updated" backups and the copy of the installation removed.
enum class EsitoInstallazione { Completata, Interrotta };
EsitoInstallazione InstallazioneEsegui(StatoAggiornamento& stato, CPatch& patch, FinestraAggiornamento& w);
