#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// The operations log as its screens read it (vOperazioniLog). Every procedure throws a Failure.
struct OperazioneLogRiga {
    int IDOperazioneLog = 0;
    QString Descrizione;  // the entry type's
    QString Messaggio;
    QString DataOra;      // as text, in the general date format
};

// Every entry, newest first, handed to riga one at a time as it is read.
void OperazioniLogLeggi(const std::function<void(const OperazioneLogRiga&)>& riga);

struct OperazioneLogDettaglio {
    QString Descrizione;
    QString Messaggio;
    QString DataOra;
    QString TipoRecordErrato;  // the three of a rejected record; empty for other entries
    QString NumFieldErr;
    QString DatiRecord;
};
// One entry; false when it is not there.
bool OperazioneLogLeggi(int idOperazioneLog, OperazioneLogDettaglio* dettaglio);

// Entries are deleted by an administrator only, whichever window shows the log.
bool OperazioniLogEliminabili();
// Deletes that entry only; the rejected records that name it stay. Throws, deleting nothing,
// when the logged-in user is no administrator.
void OperazioneLogElimina(int idOperazioneLog);

// A date and time as the general date format shows it: "dd/MM/yyyy HH:mm:ss", the date alone
// at midnight; empty for no value.
QString DataOraGenerale(const QVariant& v);
