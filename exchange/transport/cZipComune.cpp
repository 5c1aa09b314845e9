/*
 * Looks up libzip's text for a code, copying it before the error object is released.
 */
#include "exchange/transport/cZipComune.h"

#include <zip.h>

QString ZipErroreTesto(int codice)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codice);
    const QString testo = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return testo;
}
