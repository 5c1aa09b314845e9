#pragma once

#include <QString>

// True when the logged-in user may use the function; tells the user when not.
bool PermessoCheck(const QString& nomePermesso);
