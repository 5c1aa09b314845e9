/*
 * Loads and saves the shop settings kept as numbered rows of Parametri, and tests an FTP login.
 * Loading fills one structure that the screen edits and hands back for saving. Saving works group
 * by group and collects a warning for each group that fails instead of stopping. The smsLetto flag
 * links the two halves: it carries a failed read of the SMS account forward to the save.
 */
#include "admin/ConfigurazioneSchermo.h"

#include <QApplication>
#include <QRegularExpression>

#include "core/AccountSms.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "exchange/transport/cFTP.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {
// Must produce exactly the text the load compares with, since any other spelling reads back as
// unticked.
QString vero(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Answers true when the lookup itself fails, so a row that could not be checked counts as present
// and its failed write is still reported.
bool esiste(int idParametro)
{
    return Procedura("ConfigSave", true, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Parametri WHERE IDParametro = ?"), {idParametro}).isNull();
    });
}

// Used when the update of row 14 did not succeed; if the insert fails too, the whole FTP group
// gets its warning.
bool eliminaBollaDoppiaAggiungi(const QString& valore)
{
    return Procedura("ConfigSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES (14, 'EliminaBollaDoppia', ?)"),
                    {valore});
        return true;
    });
}
}  // namespace

ConfigurazioneParametri ParametriConfigurazioneCarica()
{
    ConfigurazioneParametri p;
    // The five positions map to consecutive rows: position 2, the folder, is row 5 for the updates
    // and row 10 for the backup.
    for (int i = 0; i < 5; ++i) {
        p.aggiornamenti[i] = GetParametro(3 + i);
        p.backup[i] = GetParametro(8 + i);
    }
    p.smsLetto = Procedura("ConfigLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const AccountSms a = AccountSmsLeggi(cn);
        p.sms[0] = a.utente.value_or(QString());
        p.sms[1] = a.password.value_or(QString());
        p.sms[2] = a.mittente.value_or(QString());
        return true;
    });
    p.eliminaBollaFtp = GetParametro(13) == QLatin1String("true");
    p.eliminaBollaDoppia = GetParametro(14) == QLatin1String("true");
    return p;
}

QStringList ParametriConfigurazioneSalva(const ConfigurazioneParametri& p)
{
    QStringList avvisi;
    bool ok = true;
    // The call stands before ok on purpose: the other way round, the first failure would
    // short-circuit and leave the remaining rows unwritten.
    for (int i = 0; i < 5; ++i)
        ok = SetParametro(3 + i, QString(), p.aggiornamenti[i]) && ok;
    if (!ok)
        avvisi << QStringLiteral("Impossibile salvare i parametri per gli aggiornamenti!");

    ok = true;
    const QString doppia = vero(p.eliminaBollaDoppia);
    if (!SetParametro(14, QString(), doppia))
        ok = eliminaBollaDoppiaAggiungi(doppia);
    // Row 13 may be missing from a shop's database: then there is nothing to write.
    if (!SetParametro(13, QString(), vero(p.eliminaBollaFtp)) && esiste(13))
        ok = false;
    if (!ok)
        avvisi << QStringLiteral("Impossibile salvare le opzioni delle bolle FTP!");

    ok = true;
    for (int i = 0; i < 5; ++i)
        ok = SetParametro(8 + i, QString(), p.backup[i]) && ok;
    if (!ok)
        avvisi << QStringLiteral("Impossibile salvare i parametri per la copia del BackUp!");

    // An account that could not be read is not overwritten with the empty boxes.
    ok = p.smsLetto && Procedura("ConfigSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] { AccountSmsScrivi(cn, p.sms[0], p.sms[1], p.sms[2]); });
        return true;
    });
    if (!ok)
        avvisi << QStringLiteral("Impossibile salvare i parametri per l'invio degli SMS!");
    return avvisi;
}

// The nine-digit limit keeps the number at 999999999 or below, within a 32-bit int. " 3 " passes
// after trimming; an empty text, "-1" and "COM3" do not.
bool PortaSerialeValida(const QString& testo)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,9}$"));
    return numero.match(testo.trimmed()).hasMatch();
}

bool TestConnessioneFTP(const QString& server, const QString& user, const QString& password)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Procedura turns a thrown failure into false, so the line that restores the cursor is still
    // reached; otherwise the wait cursor would stay on.
    const bool connesso = Procedura("TestConnessioneFTP ", false, [&] {
        cFTP ftp;
        if (!ftp.Connect(server, user, password)) {
            ErrorReport(QStringLiteral("TestConnessioneFTP "));
            return false;
        }
        ftp.Disconnect();
        return true;
    });
    QApplication::restoreOverrideCursor();
    return connesso;
}
