/*
 * Opens a connection on DataConnectionString and hands it to the caller by value.
 */
#include "goods/requests/ConnessioneRichieste.h"

#include "core/ConnectionStrings.h"

Connection ConnessioneRichieste()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}
