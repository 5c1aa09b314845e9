/*
 * Checks what SaveToDB answers and what it leaves in the database, the error log and the
 * operations log: 0 for a run that ends well, 1 for a cancelled one, 2 for a failed or refused
 * one. The run tests write lines to a file, open a reader on it and compare the database with a
 * snapshot taken at set-up. Cancels, faults and a second run are queued as events, which run on
 * the same thread inside SaveToDB when it lets events through. Further tests call ImportDataError
 * and SkipRecord directly, inside a transaction like the run's, where the order of refusals and
 * questions decides the answer. The last ones follow the counters through rollbacks, resets and an
 * upgrade of an older database.
 */
#include <QCoreApplication>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include "ReaderProva.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/DbScripts.h"
#include "core/Globals.h"
#include "core/OperazioniLog.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/CInfoRivReader.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

// The run's own helpers for the loaders, reached as a loader reaches them.
class CInfoRivReaderProva {
public:
    // Throws Failure when the counter gives no key, and marks the reader first, so the run ends
    // with 2 even if a loader swallows the exception.
    static qint32 contatore(CInfoRivReader& r, Connection& cn, const QString& nome) { return r.ImportContatore(cn, nome); }
    // An empty optional stands for a lookup that failed and throws; a value, 0 included, comes
    // back as it is.
    static qint32 trovato(CInfoRivReader& r, const std::optional<qint32>& v) { return r.ImportTrovato(v, QStringLiteral("UscitaGetID")); }
    // The reader's own mark, apart from the global gImportFallito; either of them makes a run
    // fail.
    static bool fallito(const CInfoRivReader& r) { return r.mImportFallito; }
};

using namespace ReaderProva;

namespace {

// Runs f at the next window event that the code under test lets run.
void alProssimoEvento(std::function<void()> f)
{
    // Queued, so f does not run here but when events are next processed, in these tests inside
    // SaveToDB. The callers capture locals by reference, so they must call SaveToDB before those
    // locals go out of scope.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

class RunTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides db, from which the admin connection is
        // made.
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        // Taken before a test imports anything. A derived fixture that adds rows after this point
        // can no longer use intatto, which compares with this value.
        Prova0 = impronta(*admin);
    }

    // A reader opened on a file of these lines.
    std::unique_ptr<CInfoRivReader> lettore(const QList<InfoRivGen::Riga>& linee, const QString& nome = "flusso.DAT")
    {
        const QString f = scrivi(folder() + QLatin1Char('/') + nome, InfoRivGen::Unisci(linee, false));
        auto r = std::make_unique<CInfoRivReader>();
        r->Reset();
        r->Initialize(f);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a reader.
        EXPECT_TRUE(r->ReaderOpen(10));
        return r;
    }

    void TearDown() override
    {
        // The connection is let go while the base fixture still has its database.
        admin.reset();
        DbTest::TearDown();
    }

    // Nothing of any file has been applied.
    void intatto() { EXPECT_EQ(impronta(*admin), Prova0); }

    // Separate from the connection the run works on, so it sees just what the run has committed.
    std::unique_ptr<Connection> admin;
    QString Prova0;
};

QList<InfoRivGen::Riga> bollaEFornito()
{
    return righe("BC", 1) + righe("FO", 3);
}

// Such a file ends with 2, one line in the error log and one entry in the operations log. It gets
// no row in FlussiImportati, so it does not count as imported.
TEST_F(RunTest, AFileWithoutRecognisedRecordsFailsAndSaysSo)
{
    struct Caso {
        const char* nome;
        QByteArray byte;
    };
    QByteArray casuali;
    // The bytes are the same at every run of the test. Since 251 is prime the values go through 0
    // to 250 before they repeat, starting 13, 151, 38, and so include line breaks and zero bytes.
    for (int i = 0; i < 4096; ++i)
        casuali += char((i * 7919 + 13) % 251);
    const Caso casi[] = {
        {"empty", QByteArray()},
        {"random bytes", casuali},
        {"lines of no known type", "ZZ0010001\r\n\r\nQQ0010001\r\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString f = scrivi(folder() + QStringLiteral("/vuoto.DAT"), c.byte);
        CInfoRivReader r;
        r.Initialize(f);
        ASSERT_TRUE(r.ReaderOpen(10));
        // Counted before the run, so that mid() below leaves just the lines this case adds to logs
        // that the earlier cases have already written to.
        const int errori = ErrorLogCount();
        const int voci = vociInfoRiv(*admin).size();
        gImportFallito = true;  // left over from an earlier file
        EXPECT_EQ(r.SaveToDB(), 2);
        // False although the run answered 2: the mark left from before is cleared, and the result
        // of this file has to be read from the return value.
        EXPECT_FALSE(gImportFallito);
        EXPECT_FALSE(CInfoRivReader::ImportInCorso());
        const QStringList nuove = ErrorLogLines().mid(errori);
        ASSERT_EQ(nuove.size(), 1) << nuove.join('\n').toStdString();
        EXPECT_TRUE(nuove[0].endsWith(QStringLiteral("Nessun record riconosciuto nel file ") + f)) << nuove[0].toStdString();
        EXPECT_EQ(vociInfoRiv(*admin).mid(voci), QStringList{QStringLiteral("Nessun record riconosciuto nel file ") + f});
        intatto();
        EXPECT_EQ(ScalarOrThrow(*admin, QStringLiteral("SELECT count(*) FROM FlussiImportati")).toInt(), 0);
    }
}

// These types are recognised and read into their tables, so the run ends with 0, unlike the
// unknown types of the test above, which end with 2.
TEST_F(RunTest, TypesThatNoStepLoadsAreCountedAndPassedOver)
{
    QList<InfoRivGen::Riga> linee;
    for (const char* tipo : {"ME", "TR", "PA", "RI", "RA", "RF", "VA", "MR", "FS"})
        linee += righe(tipo, 2);
    auto r = lettore(linee);
    EXPECT_EQ(r->Table("TR")->RecordCount(), 2);
    EXPECT_EQ(r->SaveToDB(), 0);
    EXPECT_TRUE(ErrorLogLines().isEmpty());
    intatto();
}

TEST_F(RunTest, ACancelRequestStopsTheRunAndNothingOfTheFileStays)
{
    // Asked before the run, or while it lets window events run.
    for (const bool durante : {false, true}) {
        SCOPED_TRACE(durante ? "during the run" : "before the run");
        // A new reader for each round, because a cancel request stays with its reader until Reset.
        auto r = lettore(bollaEFornito());
        const int voci = vociInfoRiv(*admin).size();
        if (durante)
            alProssimoEvento([&] { r->Cancel(); });
        else
            r->Cancel();
        EXPECT_EQ(r->SaveToDB(), 1);
        EXPECT_TRUE(r->CancelRequested()) << "only Reset withdraws the request";
        EXPECT_EQ(vociInfoRiv(*admin).mid(voci), QStringList{"Operazione interrotta dall'utente"});
        EXPECT_TRUE(ErrorLogLines().isEmpty()) << "a stop is no failure";
        EXPECT_FALSE(CInfoRivReader::ImportInCorso());
        intatto();
    }
}

// A failure can be marked in three ways here: through the global flag, through the counter helper
// and through the lookup helper. In each case the code that met it goes on, and the mark alone
// must turn the run into a failure.
TEST_F(RunTest, AFailureMarkedDuringTheRunRollsTheFileBack)
{
    struct Caso {
        const char* nome;
        std::function<void(CInfoRivReader&)> guasto;
    };
    const Caso casi[] = {
        {"a note lookup failed", [](CInfoRivReader&) { gImportFallito = true; }},
        {"a counter gave no key",
         [](CInfoRivReader& r) {
             Connection cn(DataConnectionString());
             // EXPECT_THROW catches the exception, as a loader that carries on would; what remains
             // of the failure is the mark on the reader.
             EXPECT_THROW(CInfoRivReaderProva::contatore(r, cn, "NonEsiste"), Failure);
         }},
        {"a lookup failed",
         [](CInfoRivReader& r) { EXPECT_THROW(CInfoRivReaderProva::trovato(r, std::nullopt), Failure); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // No step loads ME or PA, so without the fault the run would answer 0. The three rounds
        // use the same bytes, which also shows that a failed run does not leave the file recorded
        // as imported.
        auto r = lettore(righe("ME", 2) + righe("PA", 1));
        const int errori = ErrorLogLines().size();
        // The loader that met the failure went on: the run still fails at its end.
        alProssimoEvento([&] { c.guasto(*r); });
        EXPECT_EQ(r->SaveToDB(), 2);
        const QStringList nuove = ErrorLogLines().mid(errori);
        ASSERT_FALSE(nuove.isEmpty());
        // The last line is the one checked, since the failure itself may have logged others before
        // the run's report.
        EXPECT_TRUE(nuove.last().endsWith("ERROR:\tSorgente:SaveToDB")) << "the run's own report: " << nuove.last().toStdString();
        intatto();
    }
}

// The helpers must add nothing when things go well: the counter moves by one, found values pass
// through and the reader stays unmarked. The empty optional comes last because it sets the mark.
TEST_F(RunTest, TheLoadersHelpersAnswerLikeTheCountersAndLookupsWhenTheyWork)
{
    CInfoRivReader r;
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    const int prima = ContatoreGet(cn, "IDDocumento");
    EXPECT_EQ(CInfoRivReaderProva::contatore(r, cn, "IDDocumento"), prima + 1);
    // Zero is an answer, not a failure.
    EXPECT_EQ(CInfoRivReaderProva::trovato(r, 0), 0);
    EXPECT_EQ(CInfoRivReaderProva::trovato(r, 42), 42);
    EXPECT_FALSE(CInfoRivReaderProva::fallito(r));
    EXPECT_THROW(CInfoRivReaderProva::trovato(r, std::nullopt), Failure);
    EXPECT_TRUE(CInfoRivReaderProva::fallito(r));
}

TEST_F(RunTest, WithoutAConnectionTheRunReportsAndAnswersTwo)
{
    auto r = lettore(bollaEFornito());
    // An idle connection in the pool is already logged in and could be used again without the
    // password; closing them makes the run log in with the wrong one.
    ConnectionPool::closeIdle();
    gDBPassword = "non-questa";
    EXPECT_EQ(r->SaveToDB(), 2);
    // Put back before the checks, because connections opened from here on need the right password.
    gDBPassword = TestServer::dataPassword();
    ASSERT_EQ(ErrorLogLines().size(), 1);
    EXPECT_TRUE(ErrorLogLines()[0].contains("Sorgente:SaveToDB")) << ErrorLogLines()[0].toStdString();
    // The flag must be cleared on this early way out too, or later runs in the same process would
    // be refused.
    EXPECT_FALSE(CInfoRivReader::ImportInCorso());
    intatto();
}

TEST_F(RunTest, ASecondRunWhileOneIsInProgressIsRefusedAndLeavesTheFirstAlone)
{
    // With the first run already marked failed, the refused one must not clear the mark.
    for (const bool fallito : {false, true}) {
        SCOPED_TRACE(fallito ? "first run marked failed" : "first run sound");
        // Other bytes each time: the same ones would be found imported already.
        auto primo = lettore(righe("ME", fallito ? 4 : 3), "primo.DAT");
        auto secondo = lettore(righe("TR", 3), "secondo.DAT");
        const int errori = ErrorLogLines().size();
        bool inCorso = false;
        // Not a result of SaveToDB, so the check below also fails if the queued function never
        // ran.
        qint32 esitoSecondo = -1;
        // Runs inside the first SaveToDB, so the second call is nested in the first on the same
        // thread. The first run is marked failed before the refused one starts.
        alProssimoEvento([&] {
            if (fallito)
                gImportFallito = true;
            inCorso = CInfoRivReader::ImportInCorso();
            esitoSecondo = secondo->SaveToDB();
        });
        // In the second round the 2 shows that the refused run left the mark alone; had it cleared
        // the mark, the first would answer 0.
        EXPECT_EQ(primo->SaveToDB(), fallito ? 2 : 0);
        EXPECT_TRUE(inCorso);
        EXPECT_EQ(esitoSecondo, 2);
        const QStringList nuove = ErrorLogLines().mid(errori);
        ASSERT_FALSE(nuove.isEmpty());
        // The refusal is logged while the first run is still going, so it comes before the report
        // that run writes if it fails.
        EXPECT_TRUE(nuove[0].contains("Importazione già in corso")) << nuove[0].toStdString();
        EXPECT_TRUE(nuove[0].contains("secondo.DAT"));
        EXPECT_FALSE(CInfoRivReader::ImportInCorso());
    }
    // Once the first has ended, a run starts again.
    auto terzo = lettore(righe("PA", 1), "terzo.DAT");
    // The failed round just before does not carry over into a new run.
    EXPECT_EQ(terzo->SaveToDB(), 0);
}

// ---- Notes in error and skipped records

class BolleErrateTest : public RunTest {
protected:
    void SetUp() override
    {
        // The snapshot is taken in here, before the rows below are added, so intatto does not hold
        // in tests of this fixture.
        RunTest::SetUp();
        // Note 100 was imported by an earlier file, rows included; note 200 has its header only.
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
                            "(100, 1001, 1234, '2024-03-05', 10), (200, 1001, 5678, '2024-03-05', 10)");
        ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga) VALUES (1, 100, 1), (2, 100, 2)");
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();  // as in the run
    }

    void TearDown() override
    {
        // The transaction is still open here and is never committed, so rows a test inserted
        // through cn do not stay.
        cn.close();
        RunTest::TearDown();
    }

    // The record type moves to the end to have a default; SkipRecord itself takes it before the
    // note's key.
    bool salta(const QString& data, const QString& tipo, const QString& numero, int IDBolla, const QString& tipoRecords = "FO")
    {
        return r.SkipRecord(data, tipo, numero, tipoRecords, IDBolla, cn);
    }

    CInfoRivReader r;
    Connection cn;
};

TEST_F(BolleErrateTest, WithoutRefusalsNoRecordIsSkippedAndNothingIsRead)
{
    Connection chiusa;  // any read would fail and be reported
    EXPECT_FALSE(r.SkipRecord("05/03/2024", "07", "1234", "FO", 100, chiusa));
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

// A line is skipped when its date, number and note type match a refused note and that note already
// has rows. Dates are compared as dates and not as text, and an empty note type matches whatever
// type was refused.
TEST_F(BolleErrateTest, TheLinesOfARefusedNoteImportedEarlierAreSkipped)
{
    r.ImportDataError("Bolla già esistente", "05/03/2024", "1234", "07", "BC riga", true);
    struct Caso {
        const char* data;
        const char* tipo;
        const char* numero;
        const char* tipoRecords;
        bool salta;
    };
    const Caso casi[] = {
        {"05/03/2024", "07", "1234", "FO", true},
        {"05/03/2024", "07", "1234", "FO", true},  // every line of it
        {"5/3/2024", "07", "1234", "FO", true},    // the same date
        {"2024-03-05", "07", "1234", "FB", true},
        {"05/03/2024", "", "1234", "FO", true},    // any note type
        {"05/03/2024", "07", "1234", "", true},    // the caller's type has no effect
        {"05/03/2024", "07", "1234", "XX", true},
        {"05/03/2024", "08", "1234", "FO", false},  // another note type
        {"05/03/2024", "07", "1235", "FO", false},
        {"06/03/2024", "07", "1234", "FO", false},
    };
    // Every case passes note 100, which has rows, so a false answer can only come from the date,
    // the type or the number.
    for (const Caso& c : casi)
        EXPECT_EQ(salta(c.data, c.tipo, c.numero, 100, c.tipoRecords), c.salta) << c.data << " " << c.tipo << " " << c.numero << " " << c.tipoRecords;
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(BolleErrateTest, ARefusedNoteWithoutRowsIsFilledByThisRunUntilTheNextRefusal)
{
    r.ImportDataError("Bolla già esistente", "05/03/2024", "5678", "07", "BC riga", true);
    // Note 200 has no rows yet, so its lines are let through although it was refused, and its key
    // goes into BolleNuove.
    EXPECT_FALSE(salta("05/03/2024", "07", "5678", 200));
    EXPECT_EQ(r.BolleNuove(), QList<qint32>{200});
    // Its lines arrive in this run: the later ones go through too.
    ExecOrThrow(cn, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga) VALUES (3, 200, 1)");
    // The note now has a row that cn can see, but being in BolleNuove it is not judged by its rows
    // again. Without that list, the first line stored would block the rest of the note.
    EXPECT_FALSE(salta("05/03/2024", "07", "5678", 200));
    EXPECT_FALSE(salta("05/03/2024", "07", "5678", 200));

    // Another refusal forgets the notes being filled: this one now has rows and is listed.
    r.ImportDataError("Riga errata", "05/03/2024", "9999", "07", "FO riga", false);
    EXPECT_TRUE(r.BolleNuove().isEmpty());
    // The new refusal was for 9999, but 5678 is still among the refused notes. With BolleNuove
    // empty its rows count again, and it has one.
    EXPECT_TRUE(salta("05/03/2024", "07", "5678", 200));
    // The flags add up: the header refusal at the start set this one, and the row refusal after it
    // set the other without clearing it.
    EXPECT_TRUE(r.ErroreTestata());
    EXPECT_TRUE(r.ErroreRiga());
}

// A refusal with a valid date, number and type is listed and sets the header or the row flag. A
// bad one is reported in the error log, is not listed and sets neither.
TEST_F(BolleErrateTest, ARefusalSetsItsFlagAndABadOneIsReportedWithoutAny)
{
    // Needed for the DEBUG lines that are counted at the end of the test.
    gDebug = true;
    struct Caso {
        const char* data;
        const char* numero;
        const char* tipo;
        bool testata;
        bool valido;
    };
    // 4294967297 is 2^32 + 1, which would turn into 1 in 32 bits, so the number has to be handled
    // in a wider type. The next case, with eleven digits, is refused.
    const Caso casi[] = {
        {"05/03/2024", "1234", "07", true, true},
        {"05/03/2024", "12345678", "07", false, true},
        {"05/03/2024", "4294967297", "07", false, true},  // 10 digits, as the files carry
        {"05/03/2024", "12345678901", "07", true, false},  // longer than a note number
        {"05/03/2024", "1234", "123456789", false, false},
        {"32/13/2024", "1234", "07", true, false},      // no date
        {"", "1234", "07", false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.data) + " " + c.numero + " " + c.tipo);
        // A new reader for each case, so that flags and list start empty and show the effect of
        // one call.
        CInfoRivReader l;
        const int errori = ErrorLogLines().size();
        // True also for the bad refusals, so the caller cannot tell them apart by the result.
        EXPECT_TRUE(l.ImportDataError("Messaggio", c.data, c.numero, c.tipo, "RIGA", c.testata));
        EXPECT_EQ(l.ErroreTestata(), c.valido && c.testata);
        EXPECT_EQ(l.ErroreRiga(), c.valido && !c.testata);
        EXPECT_EQ(l.BolleErrate().size(), c.valido ? 1 : 0);
        const QStringList nuove = ErrorLogLines().mid(errori);
        EXPECT_EQ(nuove.size(), c.valido ? 0 : 1);
        if (!c.valido && !nuove.isEmpty()) {
            EXPECT_TRUE(nuove[0].contains("Sorgente:ImportDataError ")) << nuove[0].toStdString();
        }
    }
    const QStringList debug = righeLog(LogAppPathGet()).filter("DEBUG:\t** ");
    // One debug line for each case, bad refusals included: message and record are logged whether
    // or not the refusal is valid.
    EXPECT_EQ(debug.filter("DEBUG:\t** Messaggio").size(), std::size(casi));
    EXPECT_EQ(debug.filter("DEBUG:\t** RIGA").size(), std::size(casi));
}

// ImportInitialize empties both lists and clears the header flag, but leaves the row flag set. The
// same question about note 100 is answered true before the call and false after it.
TEST_F(BolleErrateTest, PreparingTheListsAgainStartsANewGroup)
{
    r.ImportDataError("Bolla già esistente", "05/03/2024", "1234", "07", "BC riga", true);
    r.ImportDataError("Riga errata", "05/03/2024", "1234", "07", "FO riga", false);
    ASSERT_TRUE(salta("05/03/2024", "07", "1234", 100));
    EXPECT_TRUE(r.ImportInitialize());
    EXPECT_TRUE(r.BolleErrate().isEmpty());
    EXPECT_TRUE(r.BolleNuove().isEmpty());
    EXPECT_FALSE(r.ErroreTestata());
    EXPECT_TRUE(r.ErroreRiga()) << "the row flag is the loaders' to clear";
    EXPECT_FALSE(salta("05/03/2024", "07", "1234", 100));
}

TEST_F(BolleErrateTest, AFailedReadOfTheRowsIsReportedAndFailsTheRun)
{
    r.ImportDataError("Bolla già esistente", "05/03/2024", "1234", "07", "BC riga", true);
    // Done before cn has read the table: a read in its open transaction would keep a lock on it
    // and make the rename wait.
    ExecOrThrow(*admin, "ALTER TABLE DocumentiRighe RENAME TO DocumentiRighe_guasta");
    EXPECT_TRUE(salta("05/03/2024", "07", "1234", 100)) << "the answer of the row being examined";
    // Note type 08 matches no refusal, so the answer is false even though the rows could not be
    // read.
    EXPECT_FALSE(salta("05/03/2024", "08", "1234", 100));
    ExecOrThrow(*admin, "ALTER TABLE DocumentiRighe_guasta RENAME TO DocumentiRighe");
    const QStringList errori = ErrorLogLines();
    // Two calls give two reports, so the read is tried also for the line that matches no refusal.
    ASSERT_EQ(errori.size(), 2);
    EXPECT_TRUE(errori[0].contains("Sorgente:SkipRecord")) << errori[0].toStdString();
    EXPECT_TRUE(CInfoRivReaderProva::fallito(r));
    // The caller's transaction is as it was: the loader's next statement works.
    EXPECT_TRUE(cn.inTransaction());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM DocumentiRighe").toInt(), 2);
}

// ---- Counters taken on connections of their own during a run

class ContatoriImportTest : public DbTest {
protected:
    void TearDown() override
    {
        Connection::setLockTimeoutMs(lockTimeout);
        DbTest::TearDown();
    }
    // Read when the fixture is built, before a test changes it. The setting is static and shared
    // by all connections, so the tear-down puts it back for later tests.
    int lockTimeout = Connection::lockTimeoutMs();
};

// The error record goes through a connection of its own, so it must neither wait for the counters
// the run has taken nor vanish with the run's rollback.
TEST_F(ContatoriImportTest, AnErrorRecordIsWrittenWhileTheRunHoldsItsCounters)
{
    // A wait on the run's lock would end in a lock timeout and a failed error record.
    ConnectionPool::closeIdle();
    // Three seconds, so that a wait on a lock shows up as a failure instead of holding up the
    // test.
    Connection::setLockTimeoutMs(3000);
    QSet<int> errori, voci;
    Connection run(DataConnectionString());
    run.beginOrThrow();
    errori.insert(ContatoreNext(run, "IDErrore"));
    voci.insert(ContatoreNext(run, "IDOperazioneLog"));
    // ContatoreNext answers -1 when it has no key to give.
    ASSERT_FALSE(errori.contains(-1));
    ASSERT_FALSE(voci.contains(-1));

    // Called while run's transaction is still open with both counters advanced, which is the
    // moment when a lock would be met.
    ASSERT_TRUE(LogInfoRivError(10, "Errore nel caricamento alla riga  3", "ER", "ER riga", "0"));
    run.rollback();

    Connection admin(db->admin());
    Query q(admin, "SELECT IDErrore, IDOperazioneLog FROM Errori");
    q.execOrThrow();
    ASSERT_TRUE(q.next()) << "the error record stays after the run's rollback";
    const int idErrore = q.value(0).toInt();
    const int idVoce = q.value(1).toInt();
    EXPECT_FALSE(q.next());
    EXPECT_GT(idVoce, 0);
    // The record's keys differ from the two the run had drawn, although those were not committed.
    EXPECT_FALSE(errori.contains(idErrore));
    EXPECT_FALSE(voci.contains(idVoce));
    errori.insert(idErrore);
    voci.insert(idVoce);
    EXPECT_EQ(ScalarOrThrow(admin, "SELECT Messaggio FROM OperazioniLog WHERE IDOperazioneLog = ?", {idVoce}).toString(),
              "Errore nel caricamento alla riga  3");

    // Keys given back by the rollback are not given again.
    Connection cn(DataConnectionString());
    // Five rounds of two keys, each rolled back. The second key is asked for under a lower-case
    // name, which means the same counter, and is checked after the first went into the set, so a
    // repeat within one round is caught too.
    for (int i = 0; i < 5; ++i) {
        cn.beginOrThrow();
        const int e = ContatoreNext(cn, "IDErrore");
        const int v = ContatoreNext(cn, "iderrore");
        cn.rollback();
        EXPECT_FALSE(errori.contains(e));
        errori.insert(e);
        EXPECT_FALSE(errori.contains(v));
        errori.insert(v);
    }
}

// Get reads the last key given and Next answers one more: after Set to 500 they give 500, then
// 501, then 501 again.
TEST_F(ContatoriImportTest, GetAndSetKeepTheirMeaning)
{
    Connection cn(DataConnectionString());
    for (const char* nome : {"IDErrore", "IDOperazioneLog", "IDProd"}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(ContatoreSet(cn, nome, 500));
        EXPECT_EQ(ContatoreGet(cn, nome), 500);
        EXPECT_EQ(ContatoreNext(cn, nome), 501);
        EXPECT_EQ(ContatoreGet(cn, nome), 501);
        EXPECT_TRUE(ContatoreSet(cn, nome, 0));
        EXPECT_EQ(ContatoreGet(cn, nome), 0);
        // Zero is the edge case: the first key after it is 1.
        EXPECT_EQ(ContatoreNext(cn, nome), 1);
    }
    // For an unknown name Set answers true without creating a counter: Get still gives 0 and Next
    // gives -1, and nothing is logged.
    EXPECT_TRUE(ContatoreSet(cn, "Nessuno", 5));
    EXPECT_EQ(ContatoreGet(cn, "Nessuno"), 0);
    EXPECT_EQ(ContatoreNext(cn, "Nessuno"), -1);
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(ContatoriImportTest, AnOlderDatabaseGoesOnFromItsCounters)
{
    // A database from before the change, its counters already advanced.
    Connection admin(db->admin());
    // Takes away what the two scripts added, in an order the dependencies allow: the trigger
    // before its function, and the sequences before the Sequenza column that holds their names.
    // Deleting the rows from VersioniDatabase makes DbScriptsApply run both scripts again.
    ExecOrThrow(admin, "DROP TRIGGER contatori_chiave_nuova ON Contatori; DROP FUNCTION contatori_chiave_nuova(); "
                       "DROP FUNCTION contatore_chiave(text); DROP FUNCTION contatore_avanza_se_prossimo(text, integer); "
                       "DROP FUNCTION contatore_sequenza_crea(text); "
                       "DO $$ DECLARE s text; BEGIN FOR s IN SELECT Sequenza FROM Contatori WHERE Sequenza IS NOT NULL LOOP "
                       "EXECUTE 'DROP SEQUENCE ' || s; END LOOP; END $$; "
                       "DROP FUNCTION contatore_valore(text); DROP FUNCTION contatore_imposta(text, integer); "
                       "ALTER TABLE Contatori DROP COLUMN Sequenza; "
                       "DELETE FROM VersioniDatabase WHERE Script IN ('0008_contatori_senza_attesa.sql', '0010_chiavi_da_sequenze.sql')");
    // The values are written straight into the table, as counters stood before there were
    // sequences. The scripts must take them as the starting point, so that no key already in use
    // is given again.
    ExecOrThrow(admin, "UPDATE Contatori SET Valore = 77 WHERE Nome = 'IDErrore'");
    ExecOrThrow(admin, "UPDATE Contatori SET Valore = 41 WHERE Nome = 'IDOperazioneLog'");
    ExecOrThrow(admin, "UPDATE Contatori SET Valore = 9 WHERE Nome = 'IDDocumento'");
    QStringList applicati;
    ASSERT_TRUE(DbScriptsApply(admin, Sorgente(QStringLiteral("db")), TestServer::dataUser(), &applicati));
    EXPECT_TRUE(applicati.contains("0008_contatori_senza_attesa.sql"));
    EXPECT_TRUE(applicati.contains("0010_chiavi_da_sequenze.sql"));
    ConnectionPool::closeIdle();

    Connection cn(DataConnectionString());
    EXPECT_EQ(ContatoreGet(cn, "IDErrore"), 77);
    cn.beginOrThrow();
    EXPECT_EQ(ContatoreNext(cn, "IDErrore"), 78);
    EXPECT_EQ(ContatoreNext(cn, "IDOperazioneLog"), 42);
    EXPECT_EQ(ContatoreNext(cn, "IDDocumento"), 10);
    cn.rollback();
    // The rollback does not give 78 back, so the next key is 79; in the same way IDDocumento goes
    // from 10 to 11.
    EXPECT_EQ(ContatoreNext(cn, "IDErrore"), 79);
    EXPECT_EQ(ContatoreNext(cn, "IDDocumento"), 11);
}

}  // namespace
