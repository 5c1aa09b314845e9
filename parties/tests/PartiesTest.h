/*
 * Base fixture for the tests of the party windows and classes: it adds the registered windows to
 * the database that DbTest provides. Its helpers open an admin connection for each call, so they
 * see only what the code under test has committed. They throw when a statement fails, which ends
 * the test at that point.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QVariant>

#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "parties/PartiesWindows.h"
#include "platform/Connection.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestServer.h"

// A shop database of its own with the party windows registered, and short ways to look at it.
class PartiesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        PartiesWindowsRegister();
    }
    void TearDown() override
    {
        // The registry is emptied before the base class takes its part down, so that no window
        // outlives the database it works on.
        WindowRegistry::clear();
        DbTest::TearDown();
    }

    QVariant scalare(const QString& sql, const QVariantList& valori = {})
    {
        Connection a(db->admin());
        return ScalarOrThrow(a, sql, valori);
    }
    void esegui(const QString& sql, const QVariantList& valori = {})
    {
        Connection a(db->admin());
        ExecOrThrow(a, sql, valori);
    }
    // A NULL or non-numeric result also becomes 0, so use it for counts and not to prove that a
    // value exists.
    int conta(const QString& sql, const QVariantList& valori = {}) { return scalare(sql, valori).toInt(); }

    void soggetto(int id, const QString& tipo, const QVariant& nome)
    {
        Connection a(db->admin());
        DatiProva::Soggetto(a, id, tipo, nome);
    }
    // One stored column of a party.
    QVariant colonna(const QString& nome, int id)
    {
        Connection a(db->admin());
        return DatiProva::Colonna(a, "Soggetti", "IDSoggetto", id, nome);
    }
    int vociLog(const QString& tipo) { return conta("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = ?", {tipo}); }

    QString appLog() const
    {
        // A log that does not exist yet reads as an empty string, the same as an empty log.
        QFile f(LogAppPathGet());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A table that a later step of the schema owns, in the least form a test needs, when it is
    // not there yet.
    void tabellaMinima(const QString& nome, const QString& creazione)
    {
        // PostgreSQL folds unquoted names to lower case, so the table is looked up in that form.
        // An existing table is left as it is, with whatever columns it has.
        if (scalare("SELECT to_regclass(?) IS NULL", {nome.toLower()}).toBool()) {
            esegui(creazione);
            // The admin account creates the table, so the account the program works with needs its
            // rights granted. A table name cannot be a bound value; nome goes into the text as it
            // is and must be a plain identifier.
            esegui(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(nome, QuoteIdentifier(TestServer::dataUser())));
        }
    }
    void documentiMinimi()
    {
        tabellaMinima("Documenti", "CREATE TABLE Documenti (IDDocumento integer PRIMARY KEY, IDTipoDocumento integer NOT NULL, "
                                   "IDFornitore integer)");
        tabellaMinima("DocumentiRighe", "CREATE TABLE DocumentiRighe (IDDocumentoRiga integer PRIMARY KEY, "
                                        "IDDocumento integer NOT NULL, IDCliente integer)");
        tabellaMinima("TipiDocumento", "CREATE TABLE TipiDocumento (IDTipoDocumento integer PRIMARY KEY, IDTipiSoggetto citext)");
    }
    void prenotazioniMinime()
    {
        tabellaMinima("Prenotazioni", "CREATE TABLE Prenotazioni (IDPrenotazione integer PRIMARY KEY, IDCliente integer)");
        tabellaMinima("PrenotazioniUscite", "CREATE TABLE PrenotazioniUscite (IDPrenotazioneUscita integer PRIMARY KEY, "
                                            "IDCliente integer)");
    }
};
