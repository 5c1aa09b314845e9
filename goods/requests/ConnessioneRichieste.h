#pragma once

#include "platform/Connection.h"

// The data connection that each operation of the requests opens for itself. Throws on failure.
Connection ConnessioneRichieste();
