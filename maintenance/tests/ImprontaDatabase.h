#pragma once

#include <QMap>
#include <QString>

#include "platform/Connection.h"

// What a backup must carry over: for every table of the database, its row count and a checksum
// of its rows.
QMap<QString, QString> Impronta(const ConnectionParams& params);

// Draws one key from every sequence that fills a column and checks it is above every key the
// column holds (a restored database must not hand out a stored key again); how many sequences.
int SequenzeSopraLeChiavi(Connection& cn);
