#pragma once

#include <QString>
#include <optional>

class Connection;

// The facts about a distributor (a party of type "DL") that the InfoRiv exchange needs.
// A missing party gives the lookup's neutral value (0, the empty text, false). A database
// failure is reported under the lookup's name and gives std::nullopt, so that no caller takes
// a failure for a missing distributor. Nothing is written.

// The distributor with the trade code (trailing blanks do not count), the first by key when
// several share it. On the caller's connection: it sees the caller's uncommitted rows and
// leaves the caller's transaction as it was, even when it fails.
std::optional<qint32> DLGetID(Connection& cn, const QString& CodiceFIEG);

// Of the party with the key, whatever its type, on a connection of their own. Texts come as
// stored; a null column gives the empty text, a null flag false.
std::optional<QString> DLFTPPathGet(qint32 IDSoggetto);
std::optional<QString> DLCodiceEdicolaGet(qint32 IDSoggetto);
std::optional<bool> DLCorvalli(qint32 IDSoggetto);
