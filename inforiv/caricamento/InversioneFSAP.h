#pragma once

#include <QString>

class CInfoRivInitializeSink;

// Rewrites a catalogue file sent in FS, AP order into AP, FS order, through the work table
// Appoggio: the lines are copied into it in file order, then each FS row followed by the AP row
// of the same product key is written back as AP, FS. Every other row (a file already in AP, FS
// order, a stray record, the last of an odd count) is written back unchanged in its place, byte
// for byte, with CR LF line ends. The new file is written beside the old one and renamed over it
// only when it is complete, so a failure leaves the original whole. The table keeps the old
// lines afterwards. A line longer than 185 bytes, or a line total of 0, ends the run before the
// file is touched. Progress goes to the sink; a failure is reported under "CMDiNVERTI".
bool InversioneCopia(const QString& path, qint32 TotRow, CInfoRivInitializeSink* sink);
bool InversioneScrivi(const QString& path, CInfoRivInitializeSink* sink);
