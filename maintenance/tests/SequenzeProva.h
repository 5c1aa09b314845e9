#pragma once

#include <QString>

#include "platform/Connection.h"

// Draws one key from every sequence that fills a column and checks it is above every key the
// column holds (a restored database must not hand out a stored key again); how many sequences.
int SequenzeSopraLeChiavi(Connection& cn);
