#pragma once

#include <QString>

// The operations log: one typed entry per recorded action, with the user and the time.
int OperazioneLogAdd(const QString& tipo, const QString& messaggio);  // its key, 0 on failure
void InfoRivLogInfo(const QString& testo);
bool LogInfoRivError(int idDL, const QString& messaggio, const QString& tipoRecord, const QString& datiRecord,
                     const QString& numFieldErr);
