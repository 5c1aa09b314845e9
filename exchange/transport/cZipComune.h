#pragma once

#include <QString>

// What cZip and cUnzip share about libzip.

// libzip's text for one of its error codes.
QString ZipErroreTesto(int codice);
