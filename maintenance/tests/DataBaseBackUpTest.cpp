/*
 * Checks backup, restore, cloning and the other administration calls on a real PostgreSQL server,
 * then the naming and size rules that need no server. The server tests share a fixture that gives
 * them a backup folder and the name of a second database, the copy, which is dropped afterwards. A
 * copy is judged by comparing the Impronta maps of the two databases, and a failure by the false
 * result, the lines added to the error log and what is left on disk or on the server.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "core/ConnectionStrings.h"
#include "maintenance/BackUpRegole.h"
#include "maintenance/DataBaseAdmin.h"
#include "maintenance/tests/SequenzeProva.h"
#include "platform/Clock.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

// The list holds plain files sorted by name, so it can be compared directly with an expected list.
QStringList FileDellaCartella(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class DataBaseBackUpTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cartella = folder() + QStringLiteral("/BACKUP");
        QDir().mkpath(cartella);
        // Takes what follows the second underscore of the test database's name, so a name such as
        // a_b_12_3 would give Nevari_prova_12_3. This ties the copy to the test's own database.
        copia = QStringLiteral("Nevari_prova_") + db->name().section(QLatin1Char('_'), 2);
    }
    void TearDown() override
    {
        // PostgreSQL cannot drop the database a session is connected to, so the drop goes through
        // another one. Idle pooled connections to the copy are closed first, and FORCE ends the
        // sessions still open. IF EXISTS covers the tests that never make the copy or have already
        // deleted it.
        Connection cn(TestServer::master());
        ConnectionPool::closeIdle(copia);
        ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(copia) + QStringLiteral(" WITH (FORCE)"));
        DbTest::TearDown();
    }
    // Opens the same database under either login: the data login when dati is true, the
    // administrator otherwise.
    ConnectionParams come(const QString& database, bool dati) const
    {
        return {TestServer::server(), database, dati ? TestServer::dataUser() : TestServer::adminUser(),
                dati ? TestServer::dataPassword() : TestServer::adminPassword()};
    }
    QString cartella, copia;
};

TEST_F(DataBaseBackUpTest, UnBackUpRipristinatoInUnNuovoDatabaseHaLeStesseRigheEChiaviSopraQuelleSalvate)
{
    {
        // Quotes, accents, the euro sign and SQL comment dashes are in the rows so that a fault in
        // quoting or encoding shows up when the copy is compared.
        Connection a(db->admin());
        DatiProva::Soggetto(a, 700, QStringLiteral("DL"), QStringLiteral("L'Edicola d'Àngelo \"Più\" ß €"), QStringLiteral("F'1"));
        DatiProva::Titolo(a, 700, QStringLiteral("Città & Società; --"), 2, 700);
        DatiProva::Uscita(a, 700, 700, QStringLiteral("12/2005"));
        DatiProva::Uscita(a, 701, 700, QStringLiteral("13"), QDate(2005, 3, 7));
    }
    Clock::set([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5)); });  // a Wednesday
    const QString file = cartella + QStringLiteral("/DB1.BAK");
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file));
    Clock::set({});
    // One backup leaves two files: the one asked for and the copy for the weekday, numbered 4
    // because Sunday counts as 1.
    EXPECT_EQ(FileDellaCartella(cartella), (QStringList{QStringLiteral("DB1.BAK"), QStringLiteral("DB1_4.bak")}));
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, copia));
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();

    const QMap<QString, QString> prima = DatiProva::Impronta(db->admin()), dopo = DatiProva::Impronta(come(copia, false));
    // Guards the comparison below, since two empty maps would also be equal.
    EXPECT_GT(prima.size(), 10);
    EXPECT_EQ(dopo, prima);

    // The data login reads and writes the copy, and every key drawn there is above the stored ones.
    Connection d(come(copia, true));
    ASSERT_TRUE(d.isOpen());
    EXPECT_GT(SequenzeSopraLeChiavi(d), 0);
    // Exactly one row must change. The copy now has 14 where the source has 13, a difference that
    // the second restore has to undo.
    EXPECT_EQ(ExecOrThrow(d, QStringLiteral("UPDATE Uscite SET NumeroCopertina = ? WHERE IDUscita = ?"), {QStringLiteral("14"), 701}), 1);
    EXPECT_EQ(DatiProva::Colonna(d, QStringLiteral("Uscite"), QStringLiteral("IDUscita"), 701, QStringLiteral("NumeroCopertina")).toString(),
              QStringLiteral("14"));

    // Restoring over the database of that name, in use, replaces it.
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, copia));
    EXPECT_EQ(DatiProva::Impronta(come(copia, false)), prima);
}

TEST_F(DataBaseBackUpTest, UnRestoreFallitoNonCreaNullaEUnBackUpFallitoLasciaIlFilePrecedente)
{
    const QString file = cartella + QStringLiteral("/NEVARI.BAK");
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept in memory to be compared byte for byte with the file after the failed backups at the
    // end.
    const QByteArray intero = f.readAll();
    f.close();
    const QString tronco = cartella + QStringLiteral("/TRONCO.BAK"), estraneo = cartella + QStringLiteral("/ALTRO.BAK");
    {
        // The block closes both files, and so flushes them, before a restore reads them. One is
        // the first half of a genuine backup, the other valid SQL that is no backup.
        QFile t(tronco);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(intero.left(intero.size() / 2));
        QFile e(estraneo);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write("SELECT 1;\n");
    }
    // The restore's own databases on the server. Other tests restore meanwhile: theirs come and
    // go, while one that a failed restore of this test left would stay.
    auto databasesDelRestore = [] {
        Connection cn(TestServer::master());
        Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'ripristino\\_%'"));
        q.execOrThrow();
        QSet<QString> nomi;
        while (q.next())
            nomi.insert(q.value(0).toString());
        return nomi;
    };
    // Databases already there before the cases start are not this test's concern, so they are
    // subtracted from each later reading.
    const QSet<QString> databases = databasesDelRestore();
    QSet<QString> rimasti;

    struct Caso {
        const char* nome;
        QString file, database;
    } casi[] = {
        {"file troncato", tronco, copia},
        {"file che non è un backup", estraneo, copia},
        {"file che non c'è", cartella + QStringLiteral("/NESSUNO.BAK"), copia},
        {"nome con caratteri non ammessi", file, copia + QStringLiteral("\"; DROP DATABASE x; --")},
        {"nome troppo lungo", file, QStringLiteral("Nevari_") + QString(60, QLatin1Char('x'))},
    };
    // Each failing case must add exactly one line, so the expected count is raised along with the
    // loop.
    int righe = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), c.file, c.database));
        EXPECT_EQ(ErrorLogCount(), ++righe);
        EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseRestore")));
        // Collects names that appeared during the cases. They may belong to this test or to
        // another one running at the same time, and only waiting can tell them apart.
        rimasti += databasesDelRestore() - databases;
        EXPECT_FALSE(DataBaseExists(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia));
    }
    QElapsedTimer attesa;
    attesa.start();
    // Intersecting with the collected names ignores restores that other tests begin later. The
    // loop looks again every 200 ms, for at most two minutes, and ends early once none of the
    // names is left.
    QSet<QString> restano = rimasti & databasesDelRestore();
    for (; !restano.isEmpty() && attesa.elapsed() < 120000; restano = rimasti & databasesDelRestore())
        QThread::msleep(200);
    EXPECT_TRUE(restano.isEmpty()) << QStringList(restano.values()).join(QLatin1Char(' ')).toStdString();
    // A backup that fails leaves the earlier file whole, and nothing half-written beside it.
    EXPECT_FALSE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), QStringLiteral("sbagliata"), db->name(), file));
    // Here the login is right and the database is missing, so the failure comes from a different
    // cause than the one above.
    EXPECT_FALSE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(),
                                db->name() + QStringLiteral("_nessuno"), file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), intero);
    for (const QString& nome : FileDellaCartella(cartella))
        EXPECT_FALSE(nome.endsWith(QLatin1String(".tmp"))) << nome.toStdString();
    // The passwords reach the tools through their environment only, never a log.
    EXPECT_FALSE(ErrorLogText().contains(TestServer::adminPassword()));
    EXPECT_FALSE(ErrorLogText().contains(TestServer::dataPassword()));
}

TEST_F(DataBaseBackUpTest, LaDuplicaCopiaLeRigheEToglieIlFileTemporaneo)
{
    const QString tmp = cartella + QStringLiteral("/TMP.BAK");
    // The clone passes through a backup written to tmp. The folder must be empty afterwards, which
    // also rules out a weekday copy like the one a plain backup leaves.
    ASSERT_EQ(DataBaseClone(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), copia, tmp),
              EsitoClone::Riuscito);
    EXPECT_EQ(DatiProva::Impronta(come(copia, false)), DatiProva::Impronta(db->admin()));
    EXPECT_TRUE(FileDellaCartella(cartella).isEmpty());
    // The upper-case name must be found too: the existence check ignores case.
    EXPECT_TRUE(DataBaseExists(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia.toUpper()));

    QString dimensione;
    EXPECT_TRUE(DataBaseSize(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia, dimensione));
    EXPECT_TRUE(dimensione.contains(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{2} MB$")))) << dimensione.toStdString();

    // A new login gets its rights on the copy, and a second call changes its password.
    const QString accesso = QStringLiteral("nev_prova_%1").arg(QCoreApplication::applicationPid());
    int chiave = 900;
    // The first password holds a quote and a backslash, which must survive being placed in an SQL
    // statement.
    for (const QString& segreto : {QStringLiteral("Prima'Pass\\1"), QStringLiteral("Seconda pass")}) {
        SCOPED_TRACE(segreto.toStdString());
        ASSERT_TRUE(DataBaseAddUser(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia, accesso, segreto));
        Connection n(ConnectionParams{TestServer::server(), copia, accesso, segreto});
        ASSERT_TRUE(n.isOpen());
        // The key is raised before use, giving 901 and then 902, so the second pass does not
        // collide with the row of the first. Writing and reading through the new login proves its
        // rights.
        DatiProva::Titolo(n, ++chiave, QStringLiteral("Nuovo"), 2);
        EXPECT_EQ(DatiProva::Colonna(n, QStringLiteral("Prodotti"), QStringLiteral("IDProd"), chiave, QStringLiteral("Testata")).toString(),
                  QStringLiteral("Nuovo"));
    }
    // Without this, a pooled connection opened with the first password could answer in place of a
    // fresh login.
    ConnectionPool::closeIdle(copia);
    EXPECT_FALSE(Connection(ConnectionParams{TestServer::server(), copia, accesso, QStringLiteral("Prima'Pass\\1")}).isOpen());
    // Naming the administrator's own login as the new user must be refused and logged.
    EXPECT_FALSE(DataBaseAddUser(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia,
                                 TestServer::adminUser(), QStringLiteral("x")));
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseAddUser")));
    EXPECT_FALSE(ErrorLogText().contains(QLatin1String("Seconda pass")));

    // A clone whose backup fails makes nothing.
    const QString altra = copia + QStringLiteral("_b");
    // The result names the step that failed, here the backup, because the source database does not
    // exist.
    EXPECT_EQ(DataBaseClone(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name() + QStringLiteral("_x"),
                            altra, tmp),
              EsitoClone::BackUpFallito);
    EXPECT_FALSE(DataBaseExists(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), altra));

    // The administrator account may not read the server's settings: no data folder, one error line.
    const int righe = ErrorLogCount();
    EXPECT_TRUE(DataBaseDataPath(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword()).isEmpty());
    EXPECT_EQ(ErrorLogCount(), righe + 1);
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseDataPath")));

    // The database in use cannot be dropped; another one can.
    EXPECT_FALSE(DataBaseDelete(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name()));
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseDelete")));
    EXPECT_TRUE(DataBaseDelete(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia));
    EXPECT_FALSE(DataBaseExists(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), copia));
}

TEST(DataBaseNomi, RotazioneENomiAmmessi)
{
    // The suffix is the weekday, from 1 for Sunday to 7 for Saturday, so 13 December 2026 gives 1
    // and the 19th gives 7. A tail of six numbers is dropped only when a name stands before it:
    // NEVARI_2005_2005_3_7_9_5_0 becomes NEVARI_2005, while a bare date and time, or a date
    // without a time, stays.
    const struct {
        QDate giorno;
        const char* file;
        const char* copia;
    } rotazioni[] = {
        {QDate(2026, 12, 16), "/x/BACKUP/DB1.BAK", "/x/BACKUP/DB1_4.bak"},
        {QDate(2026, 12, 13), "/x/BACKUP/DB1.BAK", "/x/BACKUP/DB1_1.bak"},
        {QDate(2026, 12, 19), "/x/BACKUP/NEVARI.BAK", "/x/BACKUP/NEVARI_7.bak"},
        // The date and time of a proposed name are left out: one copy a weekday.
        {QDate(2026, 12, 16), "/x/BACKUP/NEVARI_2005_2005_3_7_9_5_0.BAK", "/x/BACKUP/NEVARI_2005_4.bak"},
        {QDate(2026, 12, 16), "/x/BACKUP/NEVARI_2026_12_16_23_59_59.BAK", "/x/BACKUP/NEVARI_4.bak"},
        {QDate(2026, 12, 16), "/x/BACKUP/2026_12_16_23_59_59.BAK", "/x/BACKUP/2026_12_16_23_59_59_4.bak"},
        {QDate(2026, 12, 16), "/x/BACKUP/NEVARI_2026_12_16.BAK", "/x/BACKUP/NEVARI_2026_12_16_4.bak"},
    };
    for (const auto& r : rotazioni)
        EXPECT_EQ(BackUpRotatingName(QString::fromUtf8(r.file), r.giorno), QString::fromUtf8(r.copia)) << r.file;

    // The limit is 63 characters, the longest identifier PostgreSQL keeps by default: 7 plus 56
    // passes, 7 plus 57 does not. Accented letters, spaces and punctuation are refused. A reserved
    // name needs all 16 hexadecimal digits, in either case, so the one with 15 is an ordinary
    // name.
    const struct {
        QString nome;
        bool ammesso;
    } nomi[] = {
        {QStringLiteral("NEVARI_PROVA"), true},
        {QStringLiteral("Nevari_2005"), true},
        {QStringLiteral("Nevari_") + QString(56, QLatin1Char('x')), true},
        {QStringLiteral("Nevari_") + QString(57, QLatin1Char('x')), false},
        {QString(), false},
        {QStringLiteral("Nevari prova"), false},
        {QStringLiteral("Nevari_città"), false},
        {QStringLiteral("Nevari\";--"), false},
        {QStringLiteral("../Nevari"), false},
        // The names of a restore's own databases.
        {QStringLiteral("ripristino_nuovo_0123456789abcdef"), false},
        {QStringLiteral("RIPRISTINO_VECCHIO_0123456789ABCDEF"), false},
        {QStringLiteral("ripristino_nuovo_0123456789abcde"), true},
    };
    for (const auto& n : nomi)
        EXPECT_EQ(IsValidDatabaseName(n.nome), n.ammesso) << n.nome.toStdString();
}

TEST(RegoleBackUp, NomiProposteSpazioEDestinazioni)
{
    // The parts of date and time are written without leading zeros, which gives the six-number
    // tail that BackUpRotatingName removes.
    EXPECT_EQ(BackUpFileNameProposed(QStringLiteral("NEVARI_2005"), QDateTime(QDate(2005, 3, 7), QTime(9, 5, 0))),
              QStringLiteral("NEVARI_2005_2005_3_7_9_5_0.BAK"));
    EXPECT_EQ(BackUpFileNameProposed(QStringLiteral("NEVARI"), QDateTime(QDate(2005, 12, 31), QTime(14, 5, 9))),
              QStringLiteral("NEVARI_2005_12_31_14_5_9.BAK"));

    // A name must stay inside the folder, so separators of both kinds and the dot names are
    // refused, as are blank names and line breaks. An empty error text means the name is accepted.
    const struct {
        const char* nome;
        bool ammesso;
    } file[] = {
        {"DB1.BAK", true}, {"Copia di sabato.bak", true}, {"", false},           {" ", false},
        {".", false},      {"..", false},                 {"../DB1.BAK", false}, {"/tmp/DB1.BAK", false},
        {"X\\DB1.BAK", false}, {"DB1\n.BAK", false},
    };
    // The longest name, in bytes: its temporary file and its weekly copy's must fit too.
    EXPECT_TRUE(BackUpFileNameError(QString(kNomeBackUpMassimo - 4, QLatin1Char('x')) + QStringLiteral(".BAK")).isEmpty());
    // With its four-character extension this name is one byte over the limit.
    EXPECT_FALSE(BackUpFileNameError(QString(kNomeBackUpMassimo - 3, QLatin1Char('x')) + QStringLiteral(".BAK")).isEmpty());
    // The letter takes two bytes in UTF-8, so about half the limit in characters already exceeds
    // it in bytes. A check that counted characters would let this name through.
    EXPECT_FALSE(BackUpFileNameError(QString(kNomeBackUpMassimo / 2 - 1, QChar(0xE0)) + QStringLiteral(".BAK")).isEmpty());
    for (const auto& f : file)
        EXPECT_EQ(BackUpFileNameError(QString::fromUtf8(f.nome)).isEmpty(), f.ammesso) << f.nome;

    // The prefix is added only when the name does not already contain Nevari, at any position and
    // in any case.
    const struct {
        const char* scritto;
        const char* database;
    } destinazioni[] = {{"prova", "Nevari_prova"}, {"NEVARI_PROVA", "NEVARI_PROVA"}, {"MiaNevariCopia", "MiaNevariCopia"}};
    for (const auto& d : destinazioni)
        EXPECT_EQ(RestoreTargetName(QString::fromUtf8(d.scritto)), QString::fromUtf8(d.database));
    EXPECT_TRUE(DatabaseNameError(QStringLiteral("Nevari_prova")).isEmpty());
    EXPECT_FALSE(DatabaseNameError(QStringLiteral("Nevari prova")).isEmpty());

    // The figures fit a scale where 2000 MB is 100 percent: 1700 / 2000 gives 85. Halves go to the
    // even number, so 99.5 becomes 100 but 98.5 becomes 98. The free share is 100 minus the used
    // one and may be negative, as with 115 and -15, while the bar stops at 100. Red is off at 80
    // and on at 85.
    const struct {
        const char* dimensione;
        int usato, libero, barra;
        bool rosso;
    } spazi[] = {
        {"1700.00 MB", 85, 15, 85, true},   {"2300.00 MB", 115, -15, 100, true}, {"1600.00 MB", 80, 20, 80, false},
        {"1990.00 MB", 100, 0, 100, true},  {"1970.00 MB", 98, 2, 98, true},     {"1000.50 MB", 50, 50, 50, false},
        {"12.25 MB", 1, 99, 1, false},
    };
    for (const auto& s : spazi) {
        SCOPED_TRACE(s.dimensione);
        const SpazioDatabase v = SpazioDaDimensione(QString::fromUtf8(s.dimensione));
        EXPECT_EQ(v.usato, s.usato);
        EXPECT_EQ(v.libero, s.libero);
        EXPECT_EQ(v.barra, s.barra);
        EXPECT_EQ(v.rosso, s.rosso);
    }
}
