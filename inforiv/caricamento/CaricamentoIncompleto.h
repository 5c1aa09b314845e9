#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The mark of a distributor's catalogue load under way (table CaricamentiCatalogo). It is written
// in the transaction that deletes the old catalogue and taken away in the commit of a load that
// ran to its end, so a mark left behind always means a partial catalogue: a load killed, failed
// or cancelled after its first commit. Both run on the caller's connection and throw.
void CaricamentoIncompletoSegna(Connection& cn, qint32 IDDL, const QString& NomeFile);
void CaricamentoIncompletoTogli(Connection& cn, qint32 IDDL);

// One message for the user per distributor whose catalogue a load left partial, oldest first; on
// a connection of its own. Empty when there is none or the table cannot be read (reported).
QStringList CaricamentiIncompletiMessaggi();
