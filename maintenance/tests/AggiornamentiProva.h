#pragma once

#include <QList>
#include <QString>

// The packages an installation keeps, written as the updater leaves them, and its version: for
// the tests of a restore that brings a database to the installation's version.
struct PacchettoProva {
    QString versione, applicabile, sql;  // sql: one script, empty for none
};
void AggiornamentiConservatiScrivi(const QString& installazione, const QString& inizio, const QList<PacchettoProva>& pacchetti,
                                   const QString& installata);
