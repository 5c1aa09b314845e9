#pragma once

#include <QString>
#include <QStringList>

// The shop's settings that the configuration screen edits in Parametri.
struct ConfigurazioneParametri {
    QString aggiornamenti[5];  // parameters 3 to 7: server, user, password, folder, path
    QString backup[5];         // parameters 8 to 12, the same for the backup copies
    QString sms[3];            // parameters 15 to 17: user, password (in plain text), sender
    bool smsLetto = true;      // false: the account could not be read, and is not written
    bool eliminaBollaFtp = false;     // 13
    bool eliminaBollaDoppia = false;  // 14
};

// Read with GetParametro: a missing row gives an empty text; a box is ticked only by "true".
// The SMS account goes through its own rules (AccountSms), which keep its password encrypted.
ConfigurazioneParametri ParametriConfigurazioneCarica();

// Writes every parameter, each on its own: a row that cannot be written does not stop the
// others. A missing row 14 is added as "EliminaBollaDoppia"; a missing row 13 stays missing;
// the SMS account's three rows are replaced together.
// Gives the warnings to show, one per group that could not be written wholly.
QStringList ParametriConfigurazioneSalva(const ConfigurazioneParametri& p);

// A serial port is a whole number, 0 (none) or more.
bool PortaSerialeValida(const QString& testo);

// Logs in to the FTP account and out again: true when the login succeeded. A failure is
// reported under "TestConnessioneFTP " (the FTP client writes its own lines, never the password).
bool TestConnessioneFTP(const QString& server, const QString& user, const QString& password);
