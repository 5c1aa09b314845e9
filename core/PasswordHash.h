#pragma once

#include <QString>

// Users' passwords are kept as salted hashes (yescrypt).
QString PasswordHashMake(const QString& password);
// False for an empty or unknown hash: a user without a stored hash cannot log in.
bool PasswordHashCheck(const QString& password, const QString& hash);
