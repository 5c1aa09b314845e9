// Backups and restores killed at chosen steps: a helper process runs one and kills itself there
// (FiglioInterrotto). This process is the subreaper of the helper's children, so that the server
// tool it was running comes back here and its end can be awaited.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "core/Logs.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "updater/CPatch.h"

namespace {

struct Esito {
    bool ucciso = false;          // the helper died of its own kill
    QStringList oggetti;          // what its steps made
    QList<qint64> fermati;        // tools it stopped before its death
};

const QFileDevice::Permissions kSoloProprietario =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

QByteArray Leggi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ino_t Inode(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

bool ArchivioValido(const QString& file)
{
    QProcess lista;
    lista.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    return lista.waitForFinished(-1) && lista.exitStatus() == QProcess::NormalExit && lista.exitCode() == 0;
}

// The work databases of a restore whose key is that of the new one named.
QStringList DatabasesDelLavoro(const QString& nuovo)
{
    Connection cn(TestServer::master());
    Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE datname IN (?, ?) ORDER BY datname"));
    q.bind(nuovo);
    q.bind(QString(nuovo).replace(QStringLiteral("_nuovo_"), QStringLiteral("_vecchio_")));
    q.execOrThrow();
    QStringList nomi;
    while (q.next())
        nomi << q.value(0).toString();
    return nomi;
}

}  // namespace

class InterruzioniTest : public DbTest {
protected:
    static void SetUpTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    static void TearDownTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    void SetUp() override
    {
        DbTest::SetUp();
        cartella = folder() + QStringLiteral("/BACKUP");
        QDir().mkpath(cartella);
        copia = QStringLiteral("Nevari_int_") + db->name().section(QLatin1Char('_'), 2);
        prima = cartella + QStringLiteral("/PRIMA.BAK");
        dopo = cartella + QStringLiteral("/DOPO.BAK");
    }
    void TearDown() override
    {
        Connection cn(TestServer::master());
        ConnectionPool::closeIdle(copia);
        ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(copia) + QStringLiteral(" WITH (FORCE)"));
        DbTest::TearDown();
    }

    // Runs the helper to its death at the step (or to its end when the step never comes), then
    // awaits each tool it stopped: it must end by the kill it got with its parent, never go on.
    Esito Figlio(const QString& modo, const QString& passo, const QString& file, const QString& database, bool dati = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NEVARI_FIGLIO_SERVER"), TestServer::server());
        env.insert(QStringLiteral("NEVARI_FIGLIO_LOGIN"), dati ? TestServer::dataUser() : TestServer::adminUser());
        env.insert(QStringLiteral("NEVARI_FIGLIO_PASSWORD"), dati ? TestServer::dataPassword() : TestServer::adminPassword());
        env.insert(QStringLiteral("NEVARI_PROGRAM_FOLDER"), folder());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/maintenance_figlio_interrotto"),
                {modo, passo, file, database});
        EXPECT_TRUE(p.waitForFinished(-1));
        Esito e;
        e.ucciso = p.exitStatus() == QProcess::CrashExit;
        for (const QByteArray& riga : p.readAllStandardOutput().split('\n')) {
            if (riga.startsWith("oggetto "))
                e.oggetti << QString::fromLocal8Bit(riga.mid(8));
            else if (riga.startsWith("fermato "))
                e.fermati << riga.mid(8).toLongLong();
        }
        for (const qint64 pid : e.fermati) {
            // Let it go on: a tool that outlived its parent would now run to its end.
            ::kill(pid_t(pid), SIGCONT);
            int stato = 0;
            EXPECT_EQ(::waitpid(pid_t(pid), &stato, 0), pid_t(pid)) << passo.toStdString();
            EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << passo.toStdString() << " stato " << stato;
        }
        return e;
    }

    // Two backups of the shop's database: a title "PRIMA" in one, "DOPO" in the other.
    bool PrimaEDopo()
    {
        Connection a(db->admin());
        DatiProva::Titolo(a, 900, QStringLiteral("PRIMA"), 2);
        bool ok = DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), prima);
        ExecOrThrow(a, QStringLiteral("UPDATE Prodotti SET Testata = 'DOPO' WHERE IDProd = 900"));
        return ok && DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), dopo);
    }
    QString TestataDi(const QString& database)
    {
        ConnectionPool::closeIdle(database);
        Connection a(ConnectionParams{TestServer::server(), database, TestServer::adminUser(), TestServer::adminPassword()});
        if (!a.isOpen())
            return QStringLiteral("(nessun database)");
        return DatiProva::Colonna(a, QStringLiteral("Prodotti"), QStringLiteral("IDProd"), 900, QStringLiteral("Testata")).toString();
    }
    bool Ripristina(const QString& file, const QString& database, const OsservatorePassi& passi = {})
    {
        return DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, database, passi);
    }

    QString cartella, copia, prima, dopo;
};

TEST_F(InterruzioniTest, UnRestoreUccisoInOgniPassoLasciaIlDatabaseVecchioONuovoEIlSeguenteTogliCiòCheRestava)
{
    ASSERT_TRUE(PrimaEDopo());
    int righe = 0;
    ASSERT_TRUE(Ripristina(prima, copia, [&](const PassoAmministrazione& p) {
        if (p.nome == QLatin1String("pg_restore") && p.riga > 0)
            righe = p.riga;
    }));
    ASSERT_GT(righe, 20);

    // Twenty moments: each step of the run's own, and points spread over the tool's progress.
    QStringList passi{QStringLiteral("inizio"), QStringLiteral("creato"), QStringLiteral("pg_restore")};
    for (int i = 1; i <= 12; ++i)
        passi << QStringLiteral("pg_restore:%1").arg(std::max(1, i * righe / 13));
    passi << QStringLiteral("ripristinato") << QStringLiteral("chiuso") << QStringLiteral("scambio") << QStringLiteral("scambiato")
          << QStringLiteral("fine");
    ASSERT_EQ(passi.size(), 20);
    const QSet<QString> giàNuovo{QStringLiteral("scambiato"), QStringLiteral("fine")};
    for (const QString& passo : passi) {
        SCOPED_TRACE(passo.toStdString());
        const Esito e = Figlio(QStringLiteral("restore"), passo, dopo, copia);
        EXPECT_TRUE(e.ucciso);
        // Just started, the tool is caught running (later points may find it already ended).
        if (passo == QLatin1String("pg_restore")) {
            EXPECT_EQ(e.fermati.size(), 1);
        }
        // The shop's database is there, with the old data or the new, never neither.
        EXPECT_EQ(TestataDi(copia), giàNuovo.contains(passo) ? QStringLiteral("DOPO") : QStringLiteral("PRIMA"));

        const QString nuovo = e.oggetti.value(0);
        if (!nuovo.isEmpty()) {
            // What the run left shows in none of the lists: the tool's, the program's, the updater's.
            QStringList utente;
            ASSERT_TRUE(UserDatabaseNames(QStringLiteral("DataBaseList"), TestServer::server(), TestServer::adminUser(),
                                          TestServer::adminPassword(), utente));
            QComboBox programma;
            ASSERT_TRUE(DataBaseList(&programma, TestServer::server(), TestServer::adminUser(), TestServer::adminPassword()));
            QList<CDataBaseItem> aggiornamento;
            ASSERT_TRUE(DataBaseList(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), aggiornamento));
            for (const QString& lasciato : DatabasesDelLavoro(nuovo)) {
                EXPECT_TRUE(IsRestoreWorkName(lasciato));
                EXPECT_FALSE(utente.contains(lasciato));
                EXPECT_EQ(programma.findData(lasciato), -1);
                for (const CDataBaseItem& d : aggiornamento)
                    EXPECT_NE(d.nomeReale, lasciato);
            }
        }
        // The next start of the program or of the tool takes away what the run left...
        if (passo == QLatin1String("chiuso") || passo == QLatin1String("scambiato")) {
            const QStringList lasciati = DatabasesDelLavoro(nuovo);
            EXPECT_EQ(lasciati.size(), 1);
            EXPECT_EQ(RestoreResiduiPulisci(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword()), lasciati);
            EXPECT_TRUE(DatabasesDelLavoro(nuovo).isEmpty());
        }
        // ...and so does the next restore, which also puts the old data back for the next kill.
        ASSERT_TRUE(Ripristina(prima, copia));
        EXPECT_EQ(TestataDi(copia), QStringLiteral("PRIMA"));
        if (!nuovo.isEmpty()) {
            EXPECT_TRUE(DatabasesDelLavoro(nuovo).isEmpty());
        }
        if (passo == QLatin1String("scambiato")) {
            // The replaced database it left is named in the log with the database it was.
            const QString vecchio = QString(nuovo).replace(QStringLiteral("_nuovo_"), QStringLiteral("_vecchio_"));
            EXPECT_TRUE(Leggi(LogAppPathGet()).contains(
                QStringLiteral("Eliminato il database %1: era il database %2, sostituito da un ripristino.").arg(vecchio, copia).toUtf8()));
        }
    }
}

TEST_F(InterruzioniTest, UnaSessioneSulDatabaseNuovoOSulVecchioNonFermaIlRestore)
{
    ASSERT_TRUE(PrimaEDopo());
    ASSERT_TRUE(Ripristina(prima, copia));

    // As the updater does with every database it finds: sessions on the new copy and on the old.
    const auto come = [](const QString& database, bool dati) {
        return ConnectionParams{TestServer::server(), database, dati ? TestServer::dataUser() : TestServer::adminUser(),
                                dati ? TestServer::dataPassword() : TestServer::adminPassword()};
    };
    std::optional<Connection> sulNuovo, sulVecchio, tardi;
    QString nuovo;
    ASSERT_TRUE(Ripristina(dopo, copia, [&](const PassoAmministrazione& p) {
        if (p.nome == QLatin1String("creato"))
            nuovo = p.oggetto;
        if (p.nome == QLatin1String("ripristinato")) {
            sulNuovo.emplace(come(nuovo, false));
            sulVecchio.emplace(come(copia, true));
            EXPECT_TRUE(sulNuovo->isOpen() && sulVecchio->isOpen());
            EXPECT_EQ(ScalarOrThrow(*sulNuovo, QStringLiteral("SELECT count(*) FROM Prodotti")).toInt() > 0, true);
        }
        // Once it is complete, nobody more comes in.
        if (p.nome == QLatin1String("chiuso"))
            tardi.emplace(come(nuovo, false));
    }));
    ASSERT_TRUE(tardi);
    EXPECT_FALSE(tardi->isOpen());
    EXPECT_EQ(TestataDi(copia), QStringLiteral("DOPO"));
    EXPECT_TRUE(DatabasesDelLavoro(nuovo).isEmpty());
    // The database takes new sessions.
    Connection dati(come(copia, true));
    EXPECT_TRUE(dati.isOpen());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(InterruzioniTest, UnBackUpUccisoLasciaIlFileDiPrimaENessunProgrammaEIlSeguenteTogliIlTemporaneo)
{
    const QString file = cartella + QStringLiteral("/NEVARI.BAK");
    int righe = 0;
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file,
                               [&](const PassoAmministrazione& p) {
                                   if (p.nome == QLatin1String("pg_dump") && p.riga > 0)
                                       righe = p.riga;
                               }));
    ASSERT_GT(righe, 20);
    QStringList passi{QStringLiteral("temporaneo"), QStringLiteral("pg_dump")};
    for (int i = 1; i <= 8; ++i)
        passi << QStringLiteral("pg_dump:%1").arg(std::max(1, i * righe / 9));
    passi << QStringLiteral("scritto") << QStringLiteral("sostituito") << QStringLiteral("settimanale");
    const QSet<QString> giàNuovo{QStringLiteral("sostituito"), QStringLiteral("settimanale")};
    for (const QString& passo : passi) {
        SCOPED_TRACE(passo.toStdString());
        const QByteArray vecchio = Leggi(file);
        ASSERT_FALSE(vecchio.isEmpty());
        const ino_t primo = Inode(file);
        const Esito e = Figlio(QStringLiteral("backup"), passo, file, db->name(), true);
        EXPECT_TRUE(e.ucciso);
        if (passo == QLatin1String("pg_dump")) {
            EXPECT_EQ(e.fermati.size(), 1);
        }
        // The old file whole until the new one is complete and takes its place.
        if (giàNuovo.contains(passo)) {
            EXPECT_NE(Inode(file), primo);
            EXPECT_TRUE(ArchivioValido(file));
        } else {
            EXPECT_EQ(Inode(file), primo);
            EXPECT_EQ(Leggi(file), vecchio);
        }
        // The temporary file was owner-only from the start; the next backup removes it.
        const QString temporaneo = e.oggetti.value(0);
        ASSERT_FALSE(temporaneo.isEmpty());
        if (!giàNuovo.contains(passo)) {
            EXPECT_TRUE(QFileInfo::exists(temporaneo));
            EXPECT_EQ(QFileInfo(temporaneo).permissions(), kSoloProprietario);
        }
        ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file));
        EXPECT_FALSE(QFileInfo::exists(temporaneo));
        for (const QFileInfo& f : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden)) {
            EXPECT_FALSE(f.fileName().endsWith(QLatin1String(".tmp"))) << f.fileName().toStdString();
            EXPECT_EQ(f.permissions(), kSoloProprietario) << f.fileName().toStdString();
        }
    }
    EXPECT_TRUE(Leggi(LogAppPathGet()).contains("lasciato da un backup interrotto"));
}

TEST_F(InterruzioniTest, OgniFileDiBackUpÈDelSoloProprietario)
{
    // Beside a file of another's rights: the new backup does not take them over.
    const QString file = cartella + QStringLiteral("/NEVARI.BAK"), settimanale = cartella + QStringLiteral("/NEVARI_4.bak");
    for (const QString& f : {file, settimanale}) {
        QFile vecchio(f);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.setPermissions(kSoloProprietario | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    Clock::set([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5)); });  // a Wednesday
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file));
    Clock::set({});
    const QString soloFile = cartella + QStringLiteral("/KAMBREL.BAK");
    ASSERT_TRUE(DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), soloFile));

    // The updater's backups before a package.
    struct Righe : FinestraAggiornamento {
        void MsgAdd(const QString&) override {}
    } w;
    CPatch patch;
    patch.DBServerName = TestServer::server();
    patch.DBAdminUserName = TestServer::adminUser();
    patch.DBAdminPassword = TestServer::adminPassword();
    patch.DataBases = {{db->name().toUpper(), db->name(), true}};
    ASSERT_TRUE(patch.BackUpSelezionati(w, folder(), QStringLiteral("_ver_1_0_0.BAK")));
    const QString aggiornamento = folder() + QStringLiteral("/BackUp/") + db->name().toUpper() + QStringLiteral("_ver_1_0_0.BAK");

    for (const QString& f : {file, settimanale, soloFile, aggiornamento}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(ArchivioValido(f));
        EXPECT_EQ(QFileInfo(f).permissions(), kSoloProprietario);
    }
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(InterruzioniTest, IDatabaseDiUnRestoreInCorsoNonSonoResidui)
{
    const QString libero = QStringLiteral("ripristino_nuovo_%1").arg(QCoreApplication::applicationPid(), 16, 16, QLatin1Char('0')),
                  tenuto = QStringLiteral("ripristino_nuovo_%1").arg(QCoreApplication::applicationPid() + 0x10000000LL, 16, 16, QLatin1Char('0'));
    Connection cn(TestServer::master());
    for (const QString& nome : {libero, tenuto})
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + nome);
    // Another workstation's restore still running holds its key.
    Connection altra(TestServer::master());
    altra.markUnclean();
    ScalarOrThrow(altra, QStringLiteral("SELECT pg_advisory_lock(?::bigint)"), {tenuto.right(16).toLongLong(nullptr, 16)});
    EXPECT_EQ(RestoreResiduiPulisci(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), 0), QStringList{libero});
    EXPECT_EQ(DatabasesDelLavoro(tenuto), QStringList{tenuto});
    EXPECT_TRUE(DatabasesDelLavoro(libero).isEmpty());
    altra.close();
    EXPECT_EQ(RestoreResiduiPulisci(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword()), QStringList{tenuto});
    // A server out of reach: nothing, and no error of its own.
    EXPECT_TRUE(RestoreResiduiPulisci(TestServer::server(), TestServer::adminUser(), QStringLiteral("sbagliata")).isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}
