#pragma once

#include <QString>

// Users' passwords are kept as salted hashes (yescrypt).
QString PasswordHashMake(const QString& password);
// False for an empty or unknown hash: a user without a stored hash cannot log in.
bool PasswordHashCheck(const QString& password, const QString& hash);
// True for a hash that PasswordHashCheck computes against (it then costs a hash's time).
bool PasswordHashUsable(const QString& hash);
// Costs what a check against a stored hash costs, and is always false.
bool PasswordHashDummyCheck(const QString& password);
