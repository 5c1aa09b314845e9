#pragma once

#include <QString>

class QDateTime;

// The rules of the backup and restore window, without its widgets.

// The proposed backup file: the database name and the date and time, each number without
// leading zeros: NEVARI_2005_2005_3_7_9_5_0.BAK.
QString BackUpFileNameProposed(const QString& database, const QDateTime& when);

// A backup file name is a bare name inside the backup folder: no folder of its own, no "." or
// "..", no control character, and short enough that its temporary file and its weekly copy's
// (23 bytes longer) still fit the 255 bytes of a file name. Empty when it may be used, else the
// message to show.
QString BackUpFileNameError(const QString& name);
constexpr int kNomeBackUpMassimo = 232;

// The database a restore makes from a typed name: "Nevari_" is put before a name that does not
// already hold "Nevari" in any letter case.
QString RestoreTargetName(const QString& typed);

// A typed database name: empty when it may be used, else the message to show.
QString DatabaseNameError(const QString& name);

// The size display of a database of the given size text ("1700.00 MB"), against the 2000 MB the
// shop's database may take: the used and free percentages, the bar (at most 100) and whether the
// size shows on red (less than 20 percent free). Halves round to the even neighbour.
struct SpazioDatabase {
    int usato = 0;
    int libero = 100;
    int barra = 0;
    bool rosso = false;
};
SpazioDatabase SpazioDaDimensione(const QString& size);
