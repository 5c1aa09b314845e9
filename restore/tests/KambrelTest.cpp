/*
 * Drives the backup and restore window of the tool against a real PostgreSQL server and checks
 * what the user, the log, the disk and the server then see. One server process group is started on
 * first use and shared by the tests of the run, while each test gets a fresh window and
 * configuration file and has its databases dropped at the end. A test sets widgets by object name,
 * scripts the answers to coming message boxes, clicks, and then reads the recorded messages. The
 * answers must therefore be in place before the click that uses them. Connections are pooled, so
 * idle ones are closed wherever an open session would block a change to a database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>

#include "core/Logs.h"
#include "maintenance/BackUpRegole.h"
#include "maintenance/DataBaseAdmin.h"
#include "maintenance/tests/AggiornamentiProva.h"
#include "platform/MsgBox.h"
#include "restore/Kambrel.h"
#include "restore/frmBackUpRestore.h"
#include "restore/frmFolderSelect.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"

namespace {

// The tool sees every database of its server: its tests have a server of their own (started as
// the test run starts its one), so that they neither see nor touch the databases of the tests
// running beside them. Its shop template is marked as a template: the tool lists nothing until a
// test makes a database.
class ServerProprio {
public:
    // The local static starts the server at the first call, from the first fixture built, and the
    // same object serves the later tests.
    static ServerProprio& get()
    {
        static ServerProprio s;
        return s;
    }
    // The address is filled in after the cluster has started and its settings have been read, so
    // an empty one means that one of those steps failed.
    bool avviato() const { return !server.isEmpty(); }
    // With dati true the connection uses the program's data login; otherwise the administrator's.
    // Tests take the first to prove that grants survived, the second to prepare and inspect.
    ConnectionParams come(const QString& database, bool dati = false) const
    {
        return {server, database, dati ? datiUser : adminUser, dati ? datiPassword : adminPassword};
    }
    // PostgreSQL cannot drop the database a session is connected to, so databases are created and
    // dropped from this one.
    ConnectionParams master() const { return come(QStringLiteral("postgres")); }

    QString server, adminUser, adminPassword, datiUser, datiPassword, modello;

private:
    // Starts the cluster, reads the settings it wrote and marks the shop template. A failed start
    // or an unreadable settings file returns early with server still empty, which SetUp turns into
    // a test failure.
    ServerProprio()
    {
        // The process id keeps the state folders of test programs running at the same time apart.
        sStato = QDir::tempPath() + QStringLiteral("/kambrel-test-%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Sorgente(QStringLiteral("tests/support/pg_cluster.sh")), {QStringLiteral("start"), sStato, CartellaProgrammi()});
        // The wait ends after five minutes (300000 ms). It also returns false when the script
        // could not be started, so the exit code is read for a finished process.
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            return;
        // Registered as soon as the cluster runs and before its settings are read, so that a
        // failure further down still stops it at exit.
        std::atexit(ferma);
        QFile f(sStato + QStringLiteral("/env"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        QHash<QString, QString> env;
        // Each line is cut at its first equals sign, so a password containing another one stays
        // whole. With PORT=5433, uguale is 4: the key is the 4 characters before it, the value
        // starts at 5. Lines without a key are skipped.
        for (const QByteArray& riga : f.readAll().split('\n'))
            if (const int uguale = riga.indexOf('='); uguale > 0)
                env.insert(QString::fromUtf8(riga.left(uguale)), QString::fromUtf8(riga.mid(uguale + 1)));
        adminUser = env.value(QStringLiteral("ADMIN_USER"));
        adminPassword = env.value(QStringLiteral("ADMIN_PASSWORD"));
        datiUser = env.value(QStringLiteral("DATA_USER"));
        datiPassword = env.value(QStringLiteral("DATA_PASSWORD"));
        modello = env.value(QStringLiteral("TEMPLATE"));
        server = QStringLiteral("127.0.0.1:") + env.value(QStringLiteral("PORT"));
        Connection cn(master());
        // TearDown drops the databases that are not templates; without this mark the first test to
        // end would take the shop template with it.
        ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(modello) + QStringLiteral(" IS_TEMPLATE true"));
    }
    // An exit handler takes no arguments, hence a static function and a static state folder. The
    // script finds the cluster to stop by that same folder.
    static void ferma()
    {
        QProcess::execute(Sorgente(QStringLiteral("tests/support/pg_cluster.sh")), {QStringLiteral("stop"), sStato});
    }
    static inline QString sStato;
};

// Escaping keeps the XML well formed whatever a password holds: a&b is written as a&amp;b. Both
// values go in with one arg call, so a percent sign in the text is not taken for a placeholder.
QString Elemento(const char* nome, const QString& testo)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), testo.toHtmlEscaped());
}

}  // namespace

// Fixture for the tool's window: it prepares the configuration and the shop database, finds
// widgets, and reads back messages, log and server state.
class KambrelTest : public AlLavoroTest {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, which is why that one
    // asks again whether the server started.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ASSERT_TRUE(s.avviato());
        kambrel::KambrelAvvia();
        ScriviConfigurazione(QStringLiteral("kambrel"), s.server, s.adminUser, s.adminPassword);
    }
    // The order matters: the window goes first, then the idle pooled connections, and the
    // databases they may have used are dropped after that.
    void TearDown() override
    {
        finestra.reset();
        ConnectionPool::closeIdle();
        if (s.avviato()) {
            Connection cn(s.master());
            // Leaves the templates and the database of this very connection; whatever else the
            // test or the tool created goes, even when the test stopped halfway.
            Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres'"));
            q.execOrThrow();
            // The names are collected before the first drop, so that no statement runs on the
            // connection while the query is still being read.
            QStringList fatti;
            while (q.next())
                fatti << q.value(0).toString();
            for (const QString& nome : fatti)
                ExecOrThrow(cn, QStringLiteral("DROP DATABASE ") + QuoteIdentifier(nome) + QStringLiteral(" WITH (FORCE)"));
        }
        kambrel::KambrelTermina();
        AlLavoroTest::TearDown();
    }

    // The shop database of the test, made from the server's template.
    void FaiNegozio()
    {
        // PostgreSQL refuses to copy a template while another session is connected to it, so
        // pooled sessions are closed first.
        ConnectionPool::closeIdle();
        Connection cn(s.master());
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(negozio) + QStringLiteral(" TEMPLATE ") +
                            QuoteIdentifier(s.modello));
    }

    // Replaces the tool's configuration file. radice is the name of the root element, so a wrong
    // one can be tried; conPassword false leaves the password element out altogether, which
    // differs from an empty one.
    void ScriviConfigurazione(const QString& radice, const QString& server, const QString& login, const QString& password,
                              bool conPassword = true)
    {
        QFile f(kambrel::KambrelXmlPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<?xml version=\"1.0\"?>\n<%1>%2%3%4</%1>\n")
                    .arg(radice, Elemento("DBServerName", server), Elemento("DBAdminUsername", login),
                         conPassword ? Elemento("DBAdminPassword", password) : QString())
                    .toUtf8());
    }

    // The tool as its program starts it, shown.
    void Apri()
    {
        // The fixture owns the window. On a second call the new window is built before the old one
        // is deleted, as the argument is evaluated first.
        finestra.reset(kambrel::KambrelMain());
        ASSERT_NE(finestra, nullptr);
        finestra->show();
    }
    // Finds a widget by object name and type. The function returns a value, so it cannot use a
    // fatal assertion: a wrong name is recorded as a failure with that name, and the caller gets
    // null.
    template <class T>
    T* c(const char* nome)
    {
        T* w = finestra->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // The answers of the messages and input boxes to come, with none shown yet.
    static void Copione(const QList<MsgBoxResult>& risposte, const QStringList& digitati = {})
    {
        MsgBoxScript::install(risposte);
        MsgBoxScript::installInput(digitati);
        MsgBoxScript::clearShown();
    }
    // The click runs the button's handler before returning, so messages, log and lists can be
    // checked on the next line.
    void Clic(const char* bottone) { c<QPushButton>(bottone)->click(); }
    // Gives the shown texts, which are upper case in the database lists. To look for a database by
    // the server's spelling, search the item data with findData.
    QStringList Voci(const char* lista)
    {
        QStringList voci;
        for (int i = 0; i < c<QComboBox>(lista)->count(); ++i)
            voci << c<QComboBox>(lista)->itemText(i);
        return voci;
    }
    // The tree has one top item, and the databases hang below it as children.
    QTreeWidgetItem* Radice() { return c<QTreeWidget>("TreeViewDB")->topLevelItem(0); }
    // The match is on the whole name and case sensitive, and must be unique. When it fails, the
    // assertion leaves this helper alone: the test goes on with the node chosen before.
    void ScegliNodo(const QString& nome)
    {
        QTreeWidget* albero = c<QTreeWidget>("TreeViewDB");
        const QList<QTreeWidgetItem*> nodi = albero->findItems(nome, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodi.size(), 1) << nome.toStdString();
        albero->setCurrentItem(nodi.first());
    }
    // Searches the item data, which keeps the server's spelling, since the visible text of negozio
    // is NEGOZIO.
    void ScegliPerBackUp(const QString& nome)
    {
        QComboBox* lista = c<QComboBox>("cboDBBackupName");
        const int i = lista->findData(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        lista->setCurrentIndex(i);
    }
    // Empty when no message was shown since the record was last cleared, so a stale text can be
    // returned if a test does not clear it.
    QString UltimoMessaggio() const
    {
        const QList<MsgBoxShown>& m = MsgBoxScript::shown();
        return m.isEmpty() ? QString() : m.last().text;
    }
    QString UltimoTitolo() const
    {
        const QList<MsgBoxShown>& m = MsgBoxScript::shown();
        return m.isEmpty() ? QString() : m.last().title;
    }
    // Whether today's log of the tool holds a line ending in the text.
    static bool NelLog(const QString& testo)
    {
        // The space required before the text lets any prefix stand ahead of it, while a longer
        // word that merely ends the same way does not match.
        for (const QString& riga : AppLogLines())
            if (riga.endsWith(QLatin1Char(' ') + testo))
                return true;
        return false;
    }
    ConnectionParams Di(const QString& database, bool dati = false) const { return s.come(database, dati); }
    // Compares the name with its case, so it can tell copia_negozio from COPIA_NEGOZIO. It asks
    // from the postgres database and so opens no session on the one in question.
    bool Esiste(const QString& nomeEsatto)
    {
        Connection cn(s.master());
        return ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = ?)"), {nomeEsatto}).toBool();
    }
    // A file that is missing and one that is empty both give empty bytes.
    QByteArray Leggi(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const ServerProprio& s = ServerProprio::get();
    std::unique_ptr<kambrel::frmBackUpRestore> finestra;
    // Both names are lower case on purpose of the checks: their upper case forms are used as a
    // different spelling of an existing database.
    const QString negozio = QStringLiteral("negozio"), copia = QStringLiteral("copia_negozio");
};

// Runs four configuration files through the reader and then through the window, and expects the
// file itself to stay unchanged.
TEST_F(KambrelTest, LaConfigurazioneMostraIlServerOSegnalaCiòCheManca)
{
    // errore means that reading fails and is logged; avviso means that the user is shown a message
    // with the path. A wrong root or a missing element gives the first, a missing file the second.
    struct Caso {
        const char* nome;
        QString radice;
        bool conPassword, file;
        QString etichetta;
        bool errore, avviso;
    } casi[] = {
        {"file buono", QStringLiteral("kambrel"), true, true, s.server, false, false},
        {"radice diversa", QStringLiteral("nevari"), true, true, QString(), true, false},
        {"elemento mancante", QStringLiteral("kambrel"), false, true, QString(), true, false},
        {"file mancante", QString(), true, false, QString(), false, true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Each case starts without file and log, so nothing found later can come from the case
        // before.
        QFile::remove(kambrel::KambrelXmlPath());
        if (caso.file)
            ScriviConfigurazione(caso.radice, s.server, s.adminUser, s.adminPassword, caso.conPassword);
        // Kept to prove, after the window has opened, that the tool did not rewrite the file.
        const QByteArray scritto = Leggi(kambrel::KambrelXmlPath());
        QFile::remove(LogAppPathGet());
        MsgBoxScript::clearShown();

        kambrel::Impostazioni lette;
        kambrel::FileConfigurazione stato;
        // A missing file counts as a successful read: errore is false there, so true is expected,
        // with the default login checked further down.
        EXPECT_EQ(kambrel::ReadKambrelXML(kambrel::KambrelXmlPath(), lette, &stato), !caso.errore);
        Apri();
        // The label shows the server for the good file alone; a configuration read halfway leaves
        // it empty.
        EXPECT_EQ(c<QLabel>("lblServer")->text(), caso.etichetta);
        bool segnalato = false;
        for (const QString& riga : AppLogErrorLines())
            segnalato = segnalato || riga.endsWith(QLatin1String("ERROR:\tSorgente:ReadKambrelXML"));
        EXPECT_EQ(segnalato, caso.errore);
        // The tool's error lines are its log's alone.
        EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
        EXPECT_EQ(Leggi(kambrel::KambrelXmlPath()), scritto);
        // Looks at the first message, which for a missing file must name the path expected.
        const bool avvisato = !MsgBoxScript::shown().isEmpty() &&
                              MsgBoxScript::shown().first().text.contains(kambrel::KambrelXmlPath());
        EXPECT_EQ(avvisato, caso.avviso);
        if (caso.avviso) {
            EXPECT_EQ(stato, kambrel::FileConfigurazione::Mancante);
            EXPECT_EQ(lette.login, QStringLiteral("sa"));
            EXPECT_TRUE(lette.password.isEmpty() && lette.server.isEmpty());
            EXPECT_TRUE(finestra->isVisible());
        }
        // The house look: within a counter's screen, Escape closes.
        EXPECT_LE(finestra->minimumWidth(), 1024);
        EXPECT_LE(finestra->minimumHeight(), 740);
        QTest::keyClick(finestra.get(), Qt::Key_Escape);
        EXPECT_FALSE(finestra->isVisible());
        // Nothing more to check for a wrong root, and the missing file had its checks above, so
        // this branch is empty; the others compare what was read.
        if (caso.radice != QLatin1String("kambrel")) {
        } else if (caso.conPassword) {
            EXPECT_EQ(lette.server, s.server);
        } else {
            // What was read before the missing element stays; the rest is empty.
            EXPECT_EQ(lette.login, s.adminUser);
            EXPECT_TRUE(lette.password.isEmpty());
        }
    }
}

// Covers the start with leftovers of an interrupted restore, the empty lists after it, and the two
// ways a name is shown.
TEST_F(KambrelTest, UnServerSenzaDatabaseDaListeVuoteEUnNomeMinuscoloSiMostraMaiuscoloNelleListe)
{
    // What a killed restore left goes when the tool starts, each named in its log.
    const QString nuovo = QStringLiteral("ripristino_nuovo_00000000000000a1"), vecchio = QStringLiteral("ripristino_vecchio_00000000000000a2");
    {
        Connection cn(s.master());
        for (const QString& nome : {nuovo, vecchio})
            ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + nome);
        // The old database's own name does not say what it was. The log line expected below names
        // negozio, and that word comes from this comment on the database.
        ExecOrThrow(cn, QStringLiteral("COMMENT ON DATABASE ") + vecchio + QStringLiteral(" IS 'negozio'"));
    }
    Apri();
    // Checked right after opening, as the cleaning up belongs to the start and needs no click.
    EXPECT_FALSE(Esiste(nuovo) || Esiste(vecchio));
    EXPECT_TRUE(NelLog(QStringLiteral("Eliminato il database %1, lasciato da un ripristino interrotto.").arg(nuovo)));
    EXPECT_TRUE(NelLog(QStringLiteral("Eliminato il database %1: era il database negozio, sostituito da un ripristino.").arg(vecchio)));
    EXPECT_TRUE(Voci("cboDBBackupName").isEmpty());
    EXPECT_TRUE(Voci("cboDBRestoreName").isEmpty());
    QTreeWidget* albero = c<QTreeWidget>("TreeViewDB");
    ASSERT_EQ(albero->topLevelItemCount(), 1);
    EXPECT_EQ(Radice()->text(0), QStringLiteral("DataBase"));
    // The shop template exists on the server at this point, yet the tree stays empty because
    // templates are not listed.
    EXPECT_EQ(Radice()->childCount(), 0);
    EXPECT_TRUE(c<QLabel>("lblDataBaseSize")->text().isEmpty());
    // Removing leftovers and finding no database are normal outcomes, so neither may write an
    // error line.
    EXPECT_TRUE(AppLogErrorLines().isEmpty()) << AppLogLines().join(QLatin1Char('\n')).toStdString();

    {
        Connection cn(s.master());
        // Written without quotes, so the server stores it in lower case.
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE prova_minuscola"));
    }
    // The database was made behind the window's back; the lists must be loaded again to show it.
    finestra->DBListLoadInContainer();
    EXPECT_EQ(Voci("cboDBBackupName"), QStringList{QStringLiteral("PROVA_MINUSCOLA")});
    EXPECT_EQ(Voci("cboDBRestoreName"), QStringList{QStringLiteral("PROVA_MINUSCOLA")});
    ASSERT_EQ(Radice()->childCount(), 1);
    // The tree keeps the spelling of the server, while the two lists above show the same database
    // in upper case.
    EXPECT_EQ(Radice()->child(0)->text(0), QStringLiteral("prova_minuscola"));
    EXPECT_TRUE(c<QLabel>("lblDataBaseSize")->text().endsWith(QLatin1String(" MB")));
    // Dropping the last database leaves the root alone, again without an error.
    Copione({vbYes});
    ScegliNodo(QStringLiteral("prova_minuscola"));
    Clic("cmdDelete");
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata Correttamente !"));
    EXPECT_TRUE(Voci("cboDBBackupName").isEmpty());
    EXPECT_EQ(Radice()->childCount(), 0);
    EXPECT_TRUE(AppLogErrorLines().isEmpty()) << AppLogLines().join(QLatin1Char('\n')).toStdString();
}

// Covers the folder picker, then a table of backup requests: names completed or made from the
// date, missing choices, and names that are refused.
TEST_F(KambrelTest, IlBackUpDaIlNomeAlFileOChiedeCiòCheManca)
{
    // Fixes the clock, so that the automatic name is known: 7 March 2005 gives DB_07_03_2005.BAK.
    adesso = QDateTime(QDate(2005, 3, 7), QTime(9, 30));
    const QString cartella = folder() + QStringLiteral("/BACKUP");
    QDir().mkpath(cartella);
    FaiNegozio();
    Apri();
    // The folder comes from the picker alone.
    inAttesa(finestra.get(), [&] {
        auto* scelta = qobject_cast<kambrel::frmFolderSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(scelta, nullptr);
        scelta->CartellaSet(cartella);
        scelta->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    // The click does not return until the picker has closed, so the actions on the picker are
    // handed over before it.
    Clic("cmdDBBackUpFilePathName");
    // Compared as QDir, so that a trailing slash or another way of writing the same path makes no
    // difference.
    EXPECT_EQ(QDir(c<QLineEdit>("txtDBBackUpPath")->text()), QDir(cartella));
    // Escape leaves the folder as it was.
    inAttesa(finestra.get(), [&] {
        auto* scelta = qobject_cast<kambrel::frmFolderSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(scelta, nullptr);
        scelta->CartellaSet(folder());
        QTest::keyClick(scelta, Qt::Key_Escape);
    });
    Clic("cmdDBBackUpFilePathName");
    EXPECT_EQ(QDir(c<QLineEdit>("txtDBBackUpPath")->text()), QDir(cartella));

    // An empty file means that no backup may appear, an empty messaggio that the text is not
    // compared. For the length limit, kNomeBackUpMassimo - 4 letters plus the 4 characters of .BAK
    // fill it exactly; one letter more goes over by one and is refused.
    struct Caso {
        const char* nome;
        QString database, cartella, digitato;
        QList<MsgBoxResult> risposte;
        QString file, messaggio;
    } casi[] = {
        {"nome senza estensione", negozio, cartella, QStringLiteral("prova"), {}, QStringLiteral("prova.BAK"),
         QStringLiteral("Operazione Completata !")},
        {"estensione minuscola", negozio, cartella, QStringLiteral("prova.bak"), {}, QStringLiteral("prova.bak"),
         QStringLiteral("Operazione Completata !")},
        {"nome dato dalla data", negozio, cartella, QString(), {vbYes}, QStringLiteral("DB_07_03_2005.BAK"),
         QStringLiteral("Operazione Completata !")},
        {"nome dato rifiutato", negozio, cartella, QString(), {vbNo}, QString(),
         QStringLiteral("Inserire Automaticalente Il Nome del File di Backup?")},
        {"nessun database", QString(), cartella, QStringLiteral("x"), {}, QString(), QStringLiteral("Selezionare un DataBase !")},
        {"nessuna cartella", negozio, QString(), QStringLiteral("x"), {}, QString(),
         QStringLiteral("Selezionare Il percorso del File di Backup !")},
        {"nome fuori dalla cartella", negozio, cartella, QStringLiteral("../fuori"), {}, QString(), QString()},
        // With ".BAK" added the name must still leave room for its temporary file.
        {"nome lungo al massimo", negozio, cartella, QString(kNomeBackUpMassimo - 4, QLatin1Char('L')), {},
         QString(kNomeBackUpMassimo - 4, QLatin1Char('L')) + QStringLiteral(".BAK"), QStringLiteral("Operazione Completata !")},
        {"nome troppo lungo", negozio, cartella, QString(kNomeBackUpMassimo - 3, QLatin1Char('L')), {}, QString(),
         BackUpFileNameError(QString(kNomeBackUpMassimo - 3, QLatin1Char('L')) + QStringLiteral(".BAK"))},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The folder is emptied for every case, because the check below compares its whole list of
        // files with the one expected.
        QDir(cartella).removeRecursively();
        QDir().mkpath(cartella);
        // Without a new log, the lines of an earlier successful case would satisfy the checks on
        // this one.
        QFile::remove(LogAppPathGet());
        Copione(caso.risposte);
        // Index -1 leaves the list with no current item, which is how no database chosen looks to
        // the tool.
        if (caso.database.isEmpty())
            c<QComboBox>("cboDBBackupName")->setCurrentIndex(-1);
        else
            ScegliPerBackUp(caso.database);
        c<QLineEdit>("txtDBBackUpPath")->setText(caso.cartella);
        c<QLineEdit>("txtDBBackUpFileName")->setText(caso.digitato);
        Clic("cmdBackUp");
        if (!caso.messaggio.isEmpty()) {
            EXPECT_EQ(UltimoMessaggio(), caso.messaggio);
        }
        // The completed name is used for the file and not written back: after prova the field
        // still says prova, though the file is prova.BAK.
        EXPECT_EQ(c<QLineEdit>("txtDBBackUpFileName")->text(), caso.digitato);
        // No rotating copy beside the file.
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files), caso.file.isEmpty() ? QStringList() : QStringList{caso.file});
        // On Unix, Qt reports the rights of the file's owner and of the current user separately;
        // here they are the same account, so read and write for the owner alone gives these four
        // flags.
        if (!caso.file.isEmpty()) {
            // A shop's backup holds its passwords: the owner alone reads it.
            EXPECT_EQ(QFileInfo(cartella + QLatin1Char('/') + caso.file).permissions(),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        }
        // The start is logged after the request has passed its checks, so a refused one leaves no
        // trace of a backup begun.
        EXPECT_EQ(NelLog(QStringLiteral("Backup Avviato")), !caso.file.isEmpty());
        EXPECT_EQ(NelLog(QStringLiteral("Backup Completato Correttamente")), !caso.file.isEmpty());
        // From the BACKUP folder, ../fuori with its extension would land in the parent folder, so
        // that is where the file must not be.
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/fuori.BAK")));
    }
}

// Follows one backup through a restore under a new name, a restore over an existing database, and
// failures that must leave that database as it was. Databases are compared by their fingerprint
// taken before the backup.
TEST_F(KambrelTest, UnDatabaseSalvatoERipristinatoSottoAltroNomeHaLeStesseRigheEIlRestoreFallitoLasciaQuelloCheCè)
{
    FaiNegozio();
    Connection a(Di(negozio));
    // Quotes, accents, an ampersand, a semicolon and a double dash go into the rows because they
    // are what careless quoting would damage on the way out or back.
    DatiProva::Soggetto(a, 700, QStringLiteral("DL"), QStringLiteral("L'Edicola d'Àngelo \"Più\""), QStringLiteral("F'1"));
    DatiProva::Titolo(a, 700, QStringLiteral("Città & Società; --"), 2, 700);
    DatiProva::Uscita(a, 700, 700, QStringLiteral("12/2005"));
    // Row 701 exists to be deleted from the copy later, which makes the copy differ from the
    // backup.
    DatiProva::Uscita(a, 701, 700, QStringLiteral("13"), QDate(2005, 3, 7));
    const QMap<QString, QString> prima = DatiProva::Impronta(Di(negozio));
    // Two empty fingerprints would be equal too; this makes sure there is something to compare.
    ASSERT_GT(prima.size(), 10);
    const QString cartella = folder() + QStringLiteral("/BACKUP"), file = cartella + QStringLiteral("/GIRO.BAK");
    QDir().mkpath(cartella);
    Apri();
    ScegliPerBackUp(negozio);
    c<QLineEdit>("txtDBBackUpPath")->setText(cartella);
    c<QLineEdit>("txtDBBackUpFileName")->setText(QStringLiteral("GIRO"));
    Clic("cmdBackUp");
    ASSERT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata !"));

    // Fills in the file each time, since a successful restore clears that field. The name is typed
    // as free text, so it need not be in the list.
    const auto ripristina = [&](const QString& daFile, const QString& nome) {
        c<QLineEdit>("txtDBRestoreFilePathName")->setText(daFile);
        c<QComboBox>("cboDBRestoreName")->setEditText(nome);
        Clic("cmdRestore");
        EXPECT_EQ(UltimoTitolo(), QStringLiteral("Restore"));
        return UltimoMessaggio();
    };
    EXPECT_EQ(ripristina(file, copia), QStringLiteral("Operazione Completata Correttamente !"));
    EXPECT_TRUE(c<QLineEdit>("txtDBRestoreFilePathName")->text().isEmpty());
    EXPECT_TRUE(NelLog(QStringLiteral("Restore Avviato")) && NelLog(QStringLiteral("Restore Terminato Con successo")));
    // Nothing may be lost, added or changed compared with the original before its backup.
    EXPECT_EQ(DatiProva::Impronta(Di(copia)), prima);
    EXPECT_GE(c<QComboBox>("cboDBRestoreName")->findData(copia), 0);
    // The same entry is found in two ways: by its data in the server's spelling, and by its text
    // in upper case.
    EXPECT_GE(c<QComboBox>("cboDBBackupName")->findText(copia.toUpper()), 0);
    // The boxes show the database just restored, not the first of the lists.
    ASSERT_NE(c<QComboBox>("cboDBRestoreName")->findData(copia), 0);
    EXPECT_EQ(c<QComboBox>("cboDBRestoreName")->currentData().toString(), copia);
    EXPECT_EQ(c<QComboBox>("cboDBBackupName")->currentData().toString(), copia);
    EXPECT_FALSE(c<QLabel>("lblDataBaseSize")->text().isEmpty());
    {
        // The program's data login works in the copy as in the original.
        Connection dati(Di(copia, true));
        // Opening with the data login and then reading and deleting shows that its rights came
        // across with the rows.
        ASSERT_TRUE(dati.isOpen());
        EXPECT_EQ(DatiProva::Colonna(dati, QStringLiteral("Prodotti"), QStringLiteral("IDProd"), 700, QStringLiteral("Testata")).toString(),
                  QStringLiteral("Città & Società; --"));
        // One row deleted, so the copy no longer equals the backup and the next restore has
        // something visible to undo.
        EXPECT_EQ(ExecOrThrow(dati, QStringLiteral("DELETE FROM Uscite WHERE IDUscita = ?"), {701}), 1);
    }
    // The pool may still hold the data login's session on the copy, which is about to be replaced.
    ConnectionPool::closeIdle(copia);
    ASSERT_NE(DatiProva::Impronta(Di(copia)), prima);

    // Over the existing database, named in another case as the list shows it: replaced.
    EXPECT_EQ(ripristina(file, copia.toUpper()), QStringLiteral("Operazione Completata Correttamente !"));
    // The deleted row is back, so the restore replaced the content and did not merely report
    // success.
    EXPECT_EQ(DatiProva::Impronta(Di(copia)), prima);
    // The upper case name was taken for the existing lower case database; no second one was
    // created beside it.
    EXPECT_FALSE(Esiste(copia.toUpper()));

    // A truncated file fails and leaves the existing database whole.
    const QByteArray intero = Leggi(file);
    const QString tronco = cartella + QStringLiteral("/TRONCO.BAK");
    {
        QFile t(tronco);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // Half of the bytes keep a valid beginning, so the fault lies in the missing rest and not
        // in an unknown kind of file.
        t.write(intero.left(intero.size() / 2));
    }
    EXPECT_EQ(ripristina(tronco, copia), QStringLiteral("Operazione Fallita !"));
    EXPECT_TRUE(NelLog(QStringLiteral("Restore fallito")));
    // The failed restore aimed at this very database, so an unchanged fingerprint shows that the
    // old content is given up only for a complete new one.
    EXPECT_EQ(DatiProva::Impronta(Di(copia)), prima);
    bool segnalato = false;
    for (const QString& riga : AppLogErrorLines())
        segnalato = segnalato || riga.contains(QLatin1String("Sorgente:DataBaseRestore"));
    EXPECT_TRUE(segnalato);

    // Without a file, or with one that is not there, the message says so and nothing runs.
    const struct {
        QString file, messaggio;
    } mancanti[] = {
        {QString(), QStringLiteral("Selezionare il File di BackUp da ripristinare !")},
        {cartella + QStringLiteral("/NESSUNO.BAK"),
         QStringLiteral("Il File di BackUp da ripristinare non esiste: ") + cartella + QStringLiteral("/NESSUNO.BAK")},
    };
    for (const auto& m : mancanti) {
        SCOPED_TRACE(m.file.toStdString());
        // The earlier restores logged their start; the log is removed so that the absence of that
        // line means something.
        QFile::remove(LogAppPathGet());
        EXPECT_EQ(ripristina(m.file, copia), m.messaggio);
        EXPECT_FALSE(NelLog(QStringLiteral("Restore Avviato")));
    }
    EXPECT_EQ(DatiProva::Impronta(Di(copia)), prima);

    // A name the server would change is refused before anything runs.
    MsgBoxScript::clearShown();
    QFile::remove(LogAppPathGet());
    // The name holds a quote and a whole statement. It breaks the rule on permitted characters, so
    // the expected answer is the refusal and not a database error.
    EXPECT_EQ(ripristina(file, QStringLiteral("a\"; DROP DATABASE x; --")),
              QStringLiteral("Il nome del database può contenere solo lettere, cifre e \"_\", al massimo 63 caratteri."));
    EXPECT_FALSE(NelLog(QStringLiteral("Restore Avviato")));

    // The administrator's password passes through the tool's operations but must not show in its
    // log.
    EXPECT_FALSE(AppLogLines().join(QLatin1Char('\n')).contains(s.adminPassword));
    EXPECT_EQ(ErrorLogCount(), 0);
}

// Restores one old backup three times: with all updates kept, with the last one missing, and under
// a name the updates do not concern.
TEST_F(KambrelTest, UnRipristinoPortaIlDatabaseDelNegozioAllaVersioneDellInstallazioneODiceCosaGliManca)
{
    FaiNegozio();
    const QString cartella = folder() + QStringLiteral("/BACKUP"), file = cartella + QStringLiteral("/VECCHIO.BAK");
    QDir().mkpath(cartella);
    // Taken before any update is in place, so the backup has the shop as it was at 2.0.0.
    ASSERT_TRUE(DataBaseBackUpFile(s.server, s.adminUser, s.adminPassword, negozio, file));
    // The tool lies beside the program, whose installation went from 2.0.0 to 2.0.2.
    AggiornamentiConservatiScrivi(folder(), QStringLiteral("2.0.0"),
                                  {{QStringLiteral("2.0.1"), QStringLiteral("2.0.0"), QStringLiteral("CREATE TABLE agg_kambrel (x int)")},
                                   {QStringLiteral("2.0.2"), QStringLiteral("2.0.1"), QStringLiteral("INSERT INTO agg_kambrel VALUES (2)")}},
                                  QStringLiteral("2.0.2"));
    // With this name the restored database receives the program's updates; the copy restored at
    // the end, from the same file, does not.
    const QString nevari = QStringLiteral("NEVARI_RIPRISTINO");
    Apri();
    // Returns all messages in order, not just the last, because one restore may report both its
    // success and a missing update.
    const auto ripristina = [&] {
        MsgBoxScript::clearShown();
        c<QLineEdit>("txtDBRestoreFilePathName")->setText(file);
        c<QComboBox>("cboDBRestoreName")->setEditText(nevari);
        Clic("cmdRestore");
        QStringList testi;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            testi << m.text;
        return testi;
    };
    // A single message: when both updates are available, they are applied without a word to the
    // user.
    EXPECT_EQ(ripristina(), QStringList{QStringLiteral("Operazione Completata Correttamente !")});
    EXPECT_EQ(c<QComboBox>("cboDBRestoreName")->currentData().toString(), nevari);
    {
        Connection dati(Di(nevari, true));
        // The first update creates the table and the second inserts the 2, so reading 2 proves
        // that both ran, in that order.
        EXPECT_EQ(ScalarOrThrow(dati, QStringLiteral("SELECT x FROM agg_kambrel")).toInt(), 2);
    }
    // Ends the session just used for reading, as the next restore replaces this database.
    ConnectionPool::closeIdle(nevari);
    // Without the last one kept: restored, and the tool says what the database lacks.
    QDir(folder() + QStringLiteral("/AggiornamentiApplicati/2.0.2")).removeRecursively();
    EXPECT_EQ(ripristina(), (QStringList{QStringLiteral("Operazione Completata Correttamente !"),
                                         QStringLiteral("Al database NEVARI_RIPRISTINO manca l'aggiornamento dalla versione 2.0.1 alla "
                                                        "versione 2.0.2, che l'installazione non conserva.")}));
    EXPECT_EQ(UltimoTitolo(), QStringLiteral("Restore"));
    {
        Connection a(Di(nevari));
        // The table is there, so 2.0.1 was applied; it has no rows, so 2.0.2 was not, and the row
        // from the first restore went with the old database.
        EXPECT_EQ(ScalarOrThrow(a, QStringLiteral("SELECT count(*) FROM agg_kambrel")).toInt(), 0);
    }
    // A database of another name is the tool's own business: none of the program's updates.
    c<QLineEdit>("txtDBRestoreFilePathName")->setText(file);
    c<QComboBox>("cboDBRestoreName")->setEditText(copia);
    Clic("cmdRestore");
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata Correttamente !"));
    Connection a(Di(copia));
    // to_regclass gives NULL for a table that does not exist, so its absence can be tested without
    // provoking an error.
    EXPECT_FALSE(ScalarOrThrow(a, QStringLiteral("SELECT to_regclass('agg_kambrel') IS NOT NULL")).toBool());
}

// Takes the tree's three commands through no selection, success, refusal and failure, ending with
// the copy deleted and gone from the lists.
TEST_F(KambrelTest, DuplicaCompattaEdEliminaAgisconoSulDatabaseSceltoNellAlbero)
{
    FaiNegozio();
    Apri();
    // No database chosen: no node, or the root.
    for (const char* bottone : {"cmdClona", "cmdCompact", "cmdDelete"}) {
        // The root is a node but not a database, so choosing it must count as choosing nothing.
        for (const bool radice : {false, true}) {
            SCOPED_TRACE(bottone);
            c<QTreeWidget>("TreeViewDB")->setCurrentItem(radice ? Radice() : nullptr);
            // Answers are supplied although none should be needed: were the check absent, the
            // command would go ahead, and the counts below would show it.
            Copione({vbYes}, {copia});
            Clic(bottone);
            ASSERT_EQ(MsgBoxScript::shown().size(), 1) << MsgBoxScript::shown().first().text.toStdString();
            EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Selezionare un DataBase !"));
            EXPECT_TRUE(MsgBoxScript::inputsShown().isEmpty());
        }
    }
    EXPECT_FALSE(NelLog(QStringLiteral("Clona DB Avviato")) || NelLog(QStringLiteral("Compatta DB Avviato")) ||
                 NelLog(QStringLiteral("Elimina DB Avviato")));
    EXPECT_FALSE(Esiste(copia));

    // The copy.
    ScegliNodo(negozio);
    // No message needs an answer here; the one thing asked for is the name of the copy, given
    // through the input box.
    Copione({}, {copia});
    Clic("cmdClona");
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata Correttamente !"));
    EXPECT_EQ(UltimoTitolo(), QStringLiteral("Duplica DataBase"));
    EXPECT_EQ(DatiProva::Impronta(Di(copia)), DatiProva::Impronta(Di(negozio)));
    // The duplication must leave no working file behind in the program's folder.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/TMP.BAK")));
    EXPECT_TRUE(NelLog(QStringLiteral("Clona DB Avviato")) && NelLog(QStringLiteral("Clona DB Completato")));
    EXPECT_GE(c<QComboBox>("cboDBBackupName")->findData(copia), 0);

    // Names refused: one that exists in another case, the root's, one the server would change.
    const struct {
        // The root is called DataBase, so database is refused as taken, just like an existing name
        // in another case. The messages are compared to the letter, odd spellings included.
        QString nome, messaggio;
    } rifiutati[] = {
        {negozio.toUpper(), QStringLiteral("DataBase già esistente Cambiare nome al DataBase")},
        {QStringLiteral("database"), QStringLiteral("DataBase già esistente Cambiare nome al DataBase")},
        {QString(), QStringLiteral("E' necessario specificare il nome da assegnare alla copia del Database.")},
        {QStringLiteral("copia-1"), QStringLiteral("Il nome del database può contenere solo lettere, cifre e \"_\", al massimo 63 caratteri.")},
    };
    for (const auto& r : rifiutati) {
        SCOPED_TRACE(r.nome.toStdString());
        ScegliNodo(negozio);
        Copione({}, {r.nome});
        Clic("cmdClona");
        // Two messages for each refusal: the reason first, then the general failure.
        ASSERT_EQ(MsgBoxScript::shown().size(), 2);
        EXPECT_EQ(MsgBoxScript::shown().first().text, r.messaggio);
        EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Fallita !"));
    }
    EXPECT_TRUE(NelLog(QStringLiteral("Clona DB Fallito")));

    ScegliNodo(copia);
    Copione({});
    Clic("cmdCompact");
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata Correttamente !"));
    EXPECT_TRUE(NelLog(QStringLiteral("Compatta DB Completato")));

    // A database with a session open is not dropped; once free it is, and the lists lose it.
    auto sessione = std::make_unique<Connection>(Di(copia, true));
    // Without a session really open, the deletion below would succeed and prove nothing about
    // databases in use.
    ASSERT_TRUE(sessione->isOpen());
    ScegliNodo(copia);
    Copione({vbYes});
    Clic("cmdDelete");
    EXPECT_EQ(MsgBoxScript::shown().first().text, QStringLiteral("Sei Sicuro di Voler Eliminare il DataBase Selezonato ? "));
    // The deletion writes this text without the space that the copy's failure message has.
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Fallita!"));
    EXPECT_TRUE(Esiste(copia));
    EXPECT_TRUE(NelLog(QStringLiteral("Elimina DB Fallito")));
    // The connection must be given up before closeIdle is called, which ends sessions that the
    // pool holds idle and not those in use.
    sessione.reset();
    ConnectionPool::closeIdle(copia);

    // The node is not chosen again: after a failed or declined deletion the copy is still the
    // current one.
    Copione({vbNo});
    Clic("cmdDelete");
    EXPECT_TRUE(Esiste(copia));
    Copione({vbYes});
    Clic("cmdDelete");
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Operazione Completata Correttamente !"));
    EXPECT_FALSE(Esiste(copia));
    // -1 is what findData returns for no match.
    EXPECT_EQ(c<QComboBox>("cboDBBackupName")->findData(copia), -1);
    EXPECT_TRUE(c<QTreeWidget>("TreeViewDB")->findItems(copia, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_TRUE(NelLog(QStringLiteral("Elimina DB Completato")));

    EXPECT_FALSE(AppLogLines().join(QLatin1Char('\n')).contains(s.adminPassword));
}
