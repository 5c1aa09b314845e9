// The updater's packages, folders and runs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Versione.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/DatiProva.h"
#include "tests/support/TestServer.h"
#include "updater/CPatch.h"
#include "updater/CartelleAggiornamento.h"
#include "updater/Installazione.h"
#include "updater/frmSelezionaNevari.h"
#include "updater/tests/UpdaterProva.h"

namespace {

// Each row writes its description into the same package folder, 1.0.0, replacing the one before.
// Versions need three numeric parts and come back without leading zeros: 1.30.0001 is read as
// 1.30.1, while 1.29 and x.1.2 make Initialize fail, as does a root element with another name.
TEST_F(UpdaterTest, DescrizioneDelPacchetto)
{
    struct Caso {
        const char* xml;
        bool carica;
        const char* versione;
        const char* applicabile;
    };
    const Caso casi[] = {
        {R"(<NevariPatch newVersion="2.0.3" applicableOn="2.0.2"/>)", true, "2.0.3", "2.0.2"},
        {R"(<NevariPatch newVersion="2.0.3" applicableOn="1.29"/>)", false, "", ""},
        {R"(<NevariPatch newVersion="1.30.0001" applicableOn="1.29.0018"/>)", true, "1.30.1", "1.29.18"},
        {R"(<NevariPatch newVersion="x.1.2" applicableOn="1.29.18"/>)", false, "", ""},
        {R"(<Altro newVersion="1.2.3" applicableOn="1.2.2"/>)", false, "", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.xml);
        CPatch patch;
        Righe w;
        EXPECT_EQ(patch.Initialize(QString(), pacchetto(QStringLiteral("1.0.0"), QString::fromUtf8(c.xml)), &w), c.carica);
        // The getters are checked after a successful load alone; a refused description promises
        // nothing about their values.
        if (c.carica) {
            EXPECT_EQ(patch.Version(), QString::fromUtf8(c.versione));
            EXPECT_EQ(patch.ApplicableVersion(), QString::fromUtf8(c.applicabile));
        }
    }
}

TEST_F(UpdaterTest, ElementiDestinazioniEDatabase)
{
    CPatch patch;
    Righe w;
    const QString xml = QStringLiteral(R"(<NevariPatch newVersion="2.0.3" applicableOn="2.0.2">
  <files>
    <!-- il programma -->
    <file src="Nevari" activeX="0" dst=""/>
    <file src="a.rpt" activeX="true" dst="rpt"/>
  </files>
  <HELP/>
  <sqlScripts><s src="1.sql"/></sqlScripts>
</NevariPatch>)");
    ASSERT_TRUE(patch.Initialize(QStringLiteral("x"), pacchetto(QStringLiteral("2.0.3"), xml), &w));
    // The program's path has to be known before LoadElements, since the destinations are built
    // from its folder.
    patch.EXEFilePathName(inst + QStringLiteral("/Nevari"));
    ASSERT_TRUE(patch.LoadElements(stato));
    // The XML comment inside the files element is not counted as a file.
    ASSERT_EQ(patch.Files.size(), 2);
    EXPECT_EQ(patch.Files[0].DestinationFilePathName(), inst + QStringLiteral("/Nevari"));
    // The dst value rpt ends up as the folder RPT in upper case, which matters on a file system
    // that distinguishes case. An empty dst, as in the first file, means the installation folder
    // itself.
    EXPECT_EQ(patch.Files[1].DestinationFilePathName(), inst + QStringLiteral("/RPT/a.rpt"));
    // The text "true" does not switch ActiveX on.
    EXPECT_FALSE(patch.Files[1].ActiveX);
    // An empty HELP element is enough: its presence sets the flag in the shared state, not in the
    // patch.
    EXPECT_TRUE(stato.help);
    ASSERT_EQ(patch.SQLScripts.size(), 1);
    QStringList nomi;
    for (const CDataBaseItem& db : patch.DataBases)
        nomi << db.DBName;
    // The server also holds prova, which is left out because its name lacks the NEV prefix. The
    // name nevdati is listed in upper case, so DBName can't be compared with the server's own
    // spelling without regard to case.
    EXPECT_EQ(nomi, (QStringList{"NEV2003", "NEVDATI"}));

    // A package never reaches outside the installation.
    for (const char* dst : {"../fuori", "/etc", "$WINDIR$\\SYSTEM32", "a/../../b"}) {
        SCOPED_TRACE(dst);
        // Initialize accepts all four descriptions; the refusal comes from LoadElements. The last
        // one starts inside the installation, but a/../../b goes down one level and up two, so it
        // lands beside the folder. The same patch object is loaded again each time, which also
        // shows that Initialize can follow an earlier load.
        ASSERT_TRUE(patch.Initialize(QString(), pacchetto(QStringLiteral("2.0.4"),
                                                          QStringLiteral(R"(<NevariPatch newVersion="2.0.4" applicableOn="2.0.3"><files><f src="x" activeX="0" dst="%1"/></files></NevariPatch>)")
                                                              .arg(QString::fromUtf8(dst))),
                                     &w));
        EXPECT_FALSE(patch.LoadElements(stato));
    }
    // A wrong program path is reported by an exception, unlike a wrong description, which gives
    // false.
    EXPECT_THROW(patch.EXEFilePathName(inst + QStringLiteral("/Nevari2")), Failure);
}

TEST_F(UpdaterTest, PezziDegliScriptEOrdineDelleVersioni)
{
    // The separator is a line break followed by GO in capitals. The break after GO stays at the
    // head of the next piece, hence "\r\nB", and a GO at the very end leaves an empty last piece
    // that whoever runs the pieces must expect.
    EXPECT_EQ(SqlPezzi(QStringLiteral("A\r\nGO\r\nB\r\nGO")), (QStringList{"A", "\r\nB", ""}));
    EXPECT_EQ(SqlPezzi(QStringLiteral("A\r\ngo\r\nB")).size(), 1);
    // A GO on the first line has no line break before it, so it doesn't split.
    EXPECT_EQ(SqlPezzi(QStringLiteral("GO\r\nA")).size(), 1);
    QStringList v = {QStringLiteral("1.10.0001"), QStringLiteral("1.9.0001"), QStringLiteral("1.9.0002"), QStringLiteral("1.29.0018")};
    // The parts are compared as numbers. Sorted as text, 1.10.0001 and 1.29.0018 would come before
    // 1.9.0001 and packages would be installed in the wrong order.
    std::sort(v.begin(), v.end(), VersioneMinore);
    EXPECT_EQ(v, (QStringList{"1.9.0001", "1.9.0002", "1.10.0001", "1.29.0018"}));
}

// One run has to chain two packages: the second applies to 1.29.19, a version that exists once the
// first is in, and its script inserts into a table the first one creates. The command line is left
// as SetUp made it, so this run also takes the database backups that the VBIDE runs go without.
TEST_F(UpdaterTest, DuePacchettiSuOgniDatabase)
{
    pacchetto(QStringLiteral("1.29.0019"),
              descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.0018"), QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"),
                          QStringLiteral(R"(<s src="1.sql"/>)")),
              {{QStringLiteral("FILES/Nevari"), "#!/bin/sh\necho nuovo\n"},
               {QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_a (x int)\r\nGO\r\nCREATE TABLE agg_b (x int)\r\nGO"}});
    pacchetto(QStringLiteral("1.30.0001"),
              descrizione(QStringLiteral("1.30.1"), QStringLiteral("1.29.19"), QStringLiteral(R"(<f src="note.txt" activeX="0" dst="rpt"/>)"),
                          QStringLiteral(R"(<s src="2.sql"/>)")),
              {{QStringLiteral("FILES/note.txt"), "nota"}, {QStringLiteral("SQLSCRIPTS/2.sql"), "INSERT INTO agg_a VALUES (7)"}});
    CPatch patch;
    Righe w;
    EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();

    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho nuovo\n");
    // The package's copy was written without execute permission, so the install run has to see to
    // it that the program can be started.
    EXPECT_TRUE(QFileInfo(inst + QStringLiteral("/Nevari")).isExecutable());
    EXPECT_EQ(leggi(inst + QStringLiteral("/RPT/note.txt")), "nota");
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")}) {
        SCOPED_TRACE(db.toStdString());
        EXPECT_TRUE(esiste(db, QStringLiteral("agg_b")));
        Connection cn;
        cn.openOrThrow(verso(db));
        // Exactly one row shows that the second package's script ran once in this database.
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM agg_a WHERE x = 7")).toInt(), 1);
        // Tables made by a script must belong to the database's owner, whichever account ran the
        // script.
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'agg_a'")).toString(),
                  ScalarOrThrow(cn, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()")).toString());
        // The backup before the first package only, and the one after the run; both restorable.
        for (const QString& file : {QStringLiteral("_ver_1_29_18.BAK"), QStringLiteral("_Updated.BAK")}) {
            const QString bak = inst + QStringLiteral("/BackUp/") + db.toUpper() + file;
            QProcess lista;
            // With --list, pg_restore reads the archive's table of contents without a server; exit
            // code 0 means that the file is a readable archive. For nevdati the first name is
            // NEVDATI_ver_1_29_18.BAK.
            lista.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), bak});
            ASSERT_TRUE(lista.waitForFinished(60000));
            EXPECT_EQ(lista.exitCode(), 0) << bak.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/BackUp/") + db.toUpper() + QStringLiteral("_ver_1_29_19.BAK")));
    }
    // A database outside the NEV family on the same server must stay untouched.
    EXPECT_FALSE(esiste(QStringLiteral("prova"), QStringLiteral("agg_a")));
    EXPECT_TRUE(w.righe.contains(QStringLiteral("EXECUTE SQL: CREATE TABLE agg_a (x int) in corso...")));
    // The second piece begins with the line break left over from GO, yet the window shows its text
    // without it.
    EXPECT_TRUE(w.righe.contains(QStringLiteral("EXECUTE SQL: CREATE TABLE agg_b (x int) completata")));
    EXPECT_TRUE(QDir(inst + QStringLiteral("/Aggiornamenti")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // The working folder lies beside the installation, not in it, and is gone after a completed
    // run.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/negozio/NEVARI_TEMP")));
    EXPECT_EQ(w.righe.last(), QStringLiteral("Procedura Completata Correttamente"));
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.30.1\n");
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")}) {
        Connection cn;
        cn.openOrThrow(verso(db));
        // The records hold the short form 1.29.19, although the package's folder is called
        // 1.29.0019.
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT string_agg(Versione, ',' ORDER BY Versione) FROM AggiornamentiApplicati")).toString(),
                  QStringLiteral("1.29.19,1.30.1"));
        // SetUp clears the records but drops no tables, so leaving these would make a later CREATE
        // TABLE of the same name fail.
        ExecOrThrow(cn, QStringLiteral("DROP TABLE agg_a, agg_b"));
    }
}

// This package is a folder with just the program in it, without DATA or a description. The new
// version therefore has to come from the marker inside the program. The file is deliberately not
// executable, and starting the installed copy proves that the run made it so.
TEST_F(UpdaterTest, CartellaDellaCondivisioneInstallaIlProgramma)
{
    scrivi(inst + QStringLiteral("/Aggiornamenti/2.0.0/Nevari"), programma("condiviso", QStringLiteral("2.0.0")),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    CPatch patch;
    Righe w;
    EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), programma("condiviso", QStringLiteral("2.0.0")));
    // The version the program carries.
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "2.0.0\n");
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/Aggiornamenti/2.0.0")));
    QProcess p;
    p.start(inst + QStringLiteral("/Nevari"), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput(), "condiviso\n");
    // The program the build makes carries its version where the updater reads it.
    EXPECT_EQ(ProgrammaVersione(QCoreApplication::applicationDirPath() + QStringLiteral("/Nevari")), VersioneGet());
    EXPECT_EQ(ProgrammaVersione(QCoreApplication::applicationDirPath() + QStringLiteral("/NevariUpdate")), VersioneGet());
    // A file without the marker gives an empty version rather than an error.
    EXPECT_EQ(ProgrammaVersione(inst + QStringLiteral("/Nevari.XML")), QString());
}

// By the time nevdati fails, NEV2003 may have run both scripts without error, and its changes must
// vanish all the same. This holds as long as no database is committed before the scripts have
// succeeded in all of them; committing one database at a time as it finishes would break the test.
TEST_F(UpdaterTest, UnoScriptFallitoLasciaTuttoComePrima)
{
    // The second script fails on the second database only.
    pacchetto(QStringLiteral("1.29.0019"),
              descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.18"), QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"),
                          QStringLiteral(R"(<s src="1.sql"/><s src="2.sql"/>)")),
              {{QStringLiteral("FILES/Nevari"), "#!/bin/sh\necho nuovo\n"},
               {QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_c (x int); UPDATE Parametri SET Valore = 'cambiato' WHERE IDParametro = 3"},
               {QStringLiteral("SQLSCRIPTS/2.sql"), "DO $$ BEGIN IF current_database() = 'nevdati' THEN RAISE EXCEPTION 'rotto'; END IF; END $$"}});
    // The next package has neither files nor scripts, so nothing in it could fail. It must still
    // not be tried, since it builds on 1.29.19, and it is reported by its folder name as not
    // installed.
    pacchetto(QStringLiteral("1.30.0001"), descrizione(QStringLiteral("1.30.1"), QStringLiteral("1.29.19"), QString(), QString()));
    // The fingerprints are taken before the run and compared after it, which covers both the
    // created table and the changed Parametri row.
    const auto primaA = DatiProva::Impronta(verso(QStringLiteral("NEV2003")));
    const auto primaB = DatiProva::Impronta(verso(QStringLiteral("nevdati")));
    CPatch patch;
    Righe w;
    EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Interrotta);
    EXPECT_EQ(DatiProva::Impronta(verso(QStringLiteral("NEV2003"))), primaA);
    EXPECT_EQ(DatiProva::Impronta(verso(QStringLiteral("nevdati"))), primaB);
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho vecchio\n");
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.29.18\n");
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Aggiornamento 1.29.0019 non applicato: installazione interrotta")));
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Aggiornamenti non installati: 1.30.0001")));
    EXPECT_FALSE(w.righe.contains(QStringLiteral("Procedura Completata Correttamente")));
    // The failed package keeps its folder, so a later run can try it again.
    EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("/Aggiornamenti/1.29.0019")));
    // No temporary file is left beside the program.
    EXPECT_EQ(QDir(inst).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".nuovo")), QStringList());
    QProcess p;
    // Starting the program shows that the old one is still whole and executable, not merely
    // present.
    p.start(inst + QStringLiteral("/Nevari"), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput(), "vecchio\n");
}

// A kill in the middle of copying must leave the old installation working. The hook fires after a
// file's contents have been written but before it stands under its final name, so at the first
// call neither grande.dat nor the new program may be visible.
TEST_F(UpdaterTest, UccisoDuranteLaCopiaDeiFile)
{
    // 4 << 20 is 4194304 bytes, or 4 MiB.
    QByteArray grande(4 << 20, 'n');
    pacchetto(QStringLiteral("1.29.0019"),
              descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.18"),
                          QStringLiteral(R"(<f src="grande.dat" activeX="0" dst=""/><f src="Nevari" activeX="0" dst=""/>)"), QString()),
              {{QStringLiteral("FILES/grande.dat"), grande}, {QStringLiteral("FILES/Nevari"), "#!/bin/sh\necho nuovo\n"}});
    // The child copies the first file, says so, and is killed there.
    stato.riga_comando = QStringLiteral("VBIDE");
    {
        // The hook may keep a reference to c because the child never leaves the constructor that
        // owns the object.
        CorsaFermata corsa(stato, [](Righe& w, CorsaFermata& c) { w.dopoFile = [&c](const QString&) { c.fermati(); }; });
        // False here would mean that the run ended without writing a file, leaving nothing to
        // kill.
        ASSERT_TRUE(corsa.aspetta());
        corsa.uccidi();
        // -1 confirms death by signal; an ordinary exit would give its status instead. The second
        // wait is harmless because uccidi has already stored the result.
        EXPECT_EQ(corsa.fine(), -1);
    }
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho vecchio\n");
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/grande.dat")));
    QProcess p;
    p.start(inst + QStringLiteral("/Nevari"), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput(), "vecchio\n");
}

// Follows the choice of program from the plain path, through the settings file, to the selection
// form, whose two buttons apply different checks.
TEST_F(UpdaterTest, AvvioScegliereIlProgramma)
{
    StatoAggiornamento s;
    StatoEseguibileImposta(s, QStringLiteral("/srv/Negozio/Nevari/Nevari"));
    EXPECT_EQ(s.cartellaInstallazione, QStringLiteral("/srv/Negozio/Nevari"));
    // The work folder is a sibling of the installation: /srv/Negozio/Nevari gives
    // /srv/Negozio/NEVARI_TEMP. None of these paths needs to exist, as they are derived from the
    // text alone.
    EXPECT_EQ(s.cartellaBackup, QStringLiteral("/srv/Negozio/NEVARI_TEMP"));
    {
        // The inner block matters: QSettings writes its pending values when destroyed, so the file
        // is on disk before StatoIniziale looks for it.
        QSettings ini(folder() + QStringLiteral("/Nevari.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Aggiornamenti/Installazione"), inst);
    }
    EXPECT_EQ(StatoIniziale(QString()).eseguibile, inst + QStringLiteral("/Nevari"));
    QFile::remove(folder() + QStringLiteral("/Nevari.ini"));
    // Without the settings file the program is expected in the updater's own folder.
    EXPECT_EQ(StatoIniziale(QString()).eseguibile, ProgramFolder() + QStringLiteral("/Nevari"));

    frmSelezionaNevari scelta(QStringLiteral("/non/esiste/Nevari"));
    QString risposta = inst + QStringLiteral("/NEVARI");
    // The hook stands in for the file dialog. It captures risposta by reference, so a new value
    // below changes the next answer without setting the hook again.
    scelta.sceltaFile = [&](const QString&) { return risposta; };
    scelta.cmdSeleziona_Click();
    EXPECT_EQ(scelta.txtPath->text(), inst + QStringLiteral("/NEVARI"));
    risposta = inst + QStringLiteral("/Nevari2");
    scelta.cmdSeleziona_Click();
    // A rejected choice leaves the earlier path in the box and shows a message.
    EXPECT_EQ(scelta.txtPath->text(), inst + QStringLiteral("/NEVARI"));
    ASSERT_FALSE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(MsgBoxScript::shown().last().text, QStringLiteral("Percorso non valido !\r\nIl file selezionato non è Nevari"));
    // NEVARI passed as a choice because its name is compared without regard to case, but OK
    // refuses it: SetUp wrote Nevari, which is a different file where case counts.
    scelta.cmdOk_Click();
    EXPECT_EQ(MsgBoxScript::shown().last().text, QStringLiteral("Percorso non corretto!!"));
    scelta.txtPath->setText(inst + QStringLiteral("/Nevari"));
    scelta.cmdOk_Click();
    EXPECT_EQ(scelta.scelto, inst + QStringLiteral("/Nevari"));
}

TEST_F(UpdaterTest, DueErroriDelGiornoInUnSoloLog)
{
    // The title becomes the start of the log's name, and the date in it comes from the clock SetUp
    // fixed at 5 March 2024.
    ProgramTitleSet(QStringLiteral("prjNevariUpdate"));
    ErrorReportSinkSet(UpdaterErrorReport);
    ErrorReport(QStringLiteral("Load"));
    ErrorReport(QStringLiteral("Execute"), QString(), Failure(QStringLiteral("5"), QStringLiteral("copia rotta"), QStringLiteral("Execute")));
    // Sink and title are global. They are put back before the first ASSERT, because a failed one
    // returns at once and would leave them set for the following tests.
    ErrorReportSinkSet(nullptr);
    ProgramTitleSet(QString());
    const QStringList righe = readLog(QStringLiteral("prjNevariUpdate_2024_03_05.LOG")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 2);
    // A report without a Failure still writes a line, with nothing after the tab.
    EXPECT_TRUE(righe[0].endsWith(QStringLiteral("ERROR:\t")));
    EXPECT_TRUE(righe[1].contains(QStringLiteral("ERROR:\tErrore numero: 5 Descrizione: copia rotta Sorgente:Execute")));
    ASSERT_GE(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown().last().title, QStringLiteral("Error"));
    // The box shows the description alone; number and source go to the log.
    EXPECT_EQ(MsgBoxScript::shown().last().text, QStringLiteral("copia rotta"));
    EXPECT_EQ(MsgBoxScript::shown().last().icon, int(vbCritical));
}

// The data account, with which the program works, must be able to use whatever a package creates,
// and those rights must survive a backup, a restore and a copy. The two databases differ on
// purpose: NEV2003 loses its default privileges and nevdati keeps them, so granting can't be left
// to the defaults.
TEST_F(UpdaterTest, LaTabellaDiUnPacchettoSiLeggeColProgrammaEDaiSuoiBackUp)
{
    // NEV2003 is an older database: a table made in it later gets no rights by itself.
    {
        Connection cn;
        cn.openOrThrow(verso(QStringLiteral("NEV2003")));
        // Default privileges apply to tables created later by the role that issues this statement;
        // existing tables keep their rights.
        ExecOrThrow(cn, QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM ") +
                            QuoteIdentifier(TestServer::dataUser()));
    }
    // PostgreSQL lets PUBLIC execute a new function. The script revokes that, so the data account
    // can call doppio only if the install run granted it explicitly.
    pacchetto(QStringLiteral("1.29.0019"),
              descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.18"), QString(), QStringLiteral(R"(<s src="1.sql"/>)")),
              {{QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_letta (x int)\r\nGO\r\nINSERT INTO agg_letta VALUES (3)\r\nGO\r\n"
                                                    // A schema of the package's own, with a key sequence and a function.
                                                    "CREATE SCHEMA agg_proprio\r\nGO\r\n"
                                                    "CREATE TABLE agg_proprio.voce (id serial, x int)\r\nGO\r\n"
                                                    "CREATE FUNCTION agg_proprio.doppio(int) RETURNS int LANGUAGE sql AS 'SELECT $1 * 2'\r\nGO\r\n"
                                                    "REVOKE EXECUTE ON FUNCTION agg_proprio.doppio(int) FROM PUBLIC\r\nGO\r\n"
                                                    "INSERT INTO agg_proprio.voce (x) VALUES (4)"}});
    stato.riga_comando = QStringLiteral("VBIDE");
    CPatch patch;
    Righe w;
    ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();

    const QString cartella = folder() + QStringLiteral("/BACKUP");
    QDir().mkpath(cartella);
    // This session is on the server's master database, since a database can't be dropped from a
    // connection to itself.
    Connection master;
    master.openOrThrow(TestServer::master());
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")}) {
        SCOPED_TRACE(db.toStdString());
        EXPECT_EQ(valore(comeDati(db), QStringLiteral("SELECT x FROM agg_letta")).toInt(), 3);
        // The stored 4 doubled gives 8, and getting it takes rights on the schema, the table and
        // the function together.
        EXPECT_EQ(valore(comeDati(db), QStringLiteral("SELECT agg_proprio.doppio(x) FROM agg_proprio.voce")).toInt(), 8);
        {
            // The program writes there too, keys from the schema's sequence.
            Connection d;
            d.openOrThrow(comeDati(db));
            // The package's own row took id 1 from the sequence, so the next is 2. An insert right
            // on the table would not be enough without the right to use the sequence.
            EXPECT_EQ(ScalarOrThrow(d, QStringLiteral("INSERT INTO agg_proprio.voce (x) VALUES (5) RETURNING id")).toInt(), 2);
            // Deleting the row leaves a single one, so the reads in the restored databases below
            // have one possible answer.
            EXPECT_EQ(ExecOrThrow(d, QStringLiteral("DELETE FROM agg_proprio.voce WHERE x = 5")), 1);
        }
        // The program's backup (the data account's), then a restore of it and a copy.
        const QString file = cartella + QLatin1Char('/') + db + QStringLiteral(".BAK");
        // Run as the data account, a dump fails on the first table or sequence it can't read,
        // which makes it a test of rights on everything in the database.
        ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db, file));
        const QString ripristinato = QStringLiteral("ripristinato_") + db.toLower(), copia = QStringLiteral("copia_") + db.toLower();
        ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, ripristinato));
        ConnectionPool::closeIdle(db);
        ASSERT_EQ(DataBaseClone(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db, copia,
                                cartella + QStringLiteral("/TMP.BAK"), TestServer::dataUser(), TestServer::dataPassword()),
                  EsitoClone::Riuscito);
        for (const QString& nuovo : {ripristinato, copia}) {
            SCOPED_TRACE(nuovo.toStdString());
            EXPECT_EQ(valore(comeDati(nuovo), QStringLiteral("SELECT x FROM agg_letta")).toInt(), 3);
            EXPECT_EQ(valore(comeDati(nuovo), QStringLiteral("SELECT agg_proprio.doppio(x) FROM agg_proprio.voce")).toInt(), 8);
            // Backing up the copies with the same account checks that the rights came through in
            // full, not just for the objects queried above.
            EXPECT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), nuovo,
                                       cartella + QLatin1Char('/') + nuovo + QStringLiteral(".BAK")));
            // A database with open sessions can't be dropped; the pool's idle ones are closed
            // first and FORCE ends any that remain.
            ConnectionPool::closeIdle(nuovo);
            ExecOrThrow(master, QStringLiteral("DROP DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" WITH (FORCE)"));
        }
    }
    nelleBasiDati(QStringLiteral("DROP TABLE agg_letta; DROP SCHEMA agg_proprio CASCADE"));
    // Gives the default privileges back for the tests that follow. In nevdati, which kept them,
    // granting again changes nothing.
    nelleBasiDati(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO ") +
                  QuoteIdentifier(TestServer::dataUser()));
}

// Pins down the order of a package's last steps: commit in each database, files put in place,
// version file written. A run that dies between any two of them must be completed by the next run.
// The old version file is what makes the package still count as due, and the record in each
// database tells which ones already have it.
TEST_F(UpdaterTest, UnaCorsaFermataDopoICommitSiCompletaAllaSuccessiva)
{
    enum class Dove { PrimoCommit, UltimoCommit, FileAlPosto };
    struct Caso {
        const char* nome;
        Dove dove;
        int confermati;  // databases that have the package when the run stops
        const char* programma;
    };
    const Caso casi[] = {
        {"dopo il commit del primo database", Dove::PrimoCommit, 1, "vecchio"},
        {"tra i commit e i file", Dove::UltimoCommit, 2, "vecchio"},
        {"con i file al posto, prima della versione", Dove::FileAlPosto, 2, "nuovo"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // SetUp runs once for the whole table, so each case has to undo the program, version,
        // records and table that the previous one installed.
        scrivi(inst + QStringLiteral("/Nevari"), "#!/bin/sh\necho vecchio\n", kEseguibile);
        scrivi(inst + QStringLiteral("/VERSIONE"), "1.29.18\n");
        nelleBasiDati(QStringLiteral("DELETE FROM AggiornamentiApplicati; DROP TABLE IF EXISTS agg_k"));
        pacchetto(QStringLiteral("1.29.0019"),
                  descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.18"), QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"),
                              QStringLiteral(R"(<s src="1.sql"/>)")),
                  {{QStringLiteral("FILES/Nevari"), "#!/bin/sh\necho nuovo\n"},
                   {QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_k (x int); INSERT INTO agg_k VALUES (1)"}});
        // The child counts in its own copy of this variable after the fork; the parent's stays 0.
        int commit = 0;
        const pid_t figlio = corsaInFiglio([&](Righe& w) {
            w.dopoCommit = [&](const QString&) {
                // PrimoCommit exits at count 1 and UltimoCommit at count 2. FileAlPosto passes
                // both commits and exits in the other hook.
                if (++commit == (c.dove == Dove::PrimoCommit ? 1 : 2) && c.dove != Dove::FileAlPosto)
                    _exit(7);
            };
            w.dopoFileAlPosto = [&] {
                if (c.dove == Dove::FileAlPosto)
                    _exit(7);
            };
        });
        ASSERT_GE(figlio, 0);
        int come = 0;
        ASSERT_EQ(waitpid(figlio, &come, 0), figlio);
        ASSERT_TRUE(WIFEXITED(come));
        // 7 comes from a hook; 3 would mean that the run reached its end without meeting the
        // chosen point.
        ASSERT_EQ(WEXITSTATUS(come), 7);
        // The child left without closing its sessions. Until the server ends them, a transaction
        // not yet committed could still hold locks that block the next run.
        sessioniChiudi();
        int confermati = 0;
        for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")})
            confermati += valore(verso(db), QStringLiteral("SELECT count(*) FROM AggiornamentiApplicati")).toInt();
        EXPECT_EQ(confermati, c.confermati);
        EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), QByteArray("#!/bin/sh\necho ") + c.programma + '\n');
        // The version is still the old one in all three cases, even where the new program is
        // already in place.
        EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.29.18\n");

        // The next run finishes the package from its kept folder, running no script twice.
        stato.riga_comando = QStringLiteral("VBIDE");
        CPatch patch;
        Righe w;
        EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        // One such line in the first case means that the script ran in the remaining database
        // alone; two in the others mean that it ran in neither.
        EXPECT_EQ(w.righe.filter(QStringLiteral(": aggiornamento 1.29.19 già applicato")).size(), c.confermati);
        for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")}) {
            SCOPED_TRACE(db.toStdString());
            EXPECT_EQ(valore(comeDati(db), QStringLiteral("SELECT count(*) FROM agg_k")).toInt(), 1);
            // A package recorded twice would show up as a second entry after a comma. The version
            // is in short form, while the last field keeps the folder's name.
            EXPECT_EQ(valore(verso(db), QStringLiteral("SELECT string_agg(Versione || ' ' || VersionePrecedente || ' ' || Pacchetto, ',') "
                                                       "FROM AggiornamentiApplicati"))
                          .toString(),
                      QStringLiteral("1.29.19 1.29.18 1.29.0019"));
        }
        EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho nuovo\n");
        EXPECT_TRUE(QFileInfo(inst + QStringLiteral("/Nevari")).isExecutable());
        EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.29.19\n");
        EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/Aggiornamenti/1.29.0019")));
        EXPECT_EQ(QDir(inst).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".nuovo")), QStringList());
    }
    nelleBasiDati(QStringLiteral("DROP TABLE IF EXISTS agg_k"));
}

// The new version must be later than the installed one, and applicableOn must equal the installed
// one. The first rule is checked first and merely skips the package, so the run still completes;
// breaking the second interrupts the run.
TEST_F(UpdaterTest, UnPacchettoVecchioORipetutoNonCambiaNulla)
{
    // The version is written into the program and into Parametri row 3, so either one tells which
    // package was really installed.
    auto offri = [&](const QString& versione, const QString& applicabile) {
        pacchetto(versione,
                  descrizione(versione, applicabile, QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"), QStringLiteral(R"(<s src="1.sql"/>)")),
                  {{QStringLiteral("FILES/Nevari"), ("#!/bin/sh\necho " + versione + "\n").toUtf8()},
                   {QStringLiteral("SQLSCRIPTS/1.sql"), ("UPDATE Parametri SET Valore = '" + versione + "' WHERE IDParametro = 3").toUtf8()}});
    };
    // This setting is shared by the runs below, which therefore take no database backups.
    stato.riga_comando = QStringLiteral("VBIDE");
    scrivi(inst + QStringLiteral("/VERSIONE"), "1.0.2\n");
    // An archive of an old version, signed long ago and offered again, comes first in version
    // order: it is left out and the new package after it goes in.
    offri(QStringLiteral("0.8.1"), QStringLiteral("0.8.0"));
    // Offered together with 0.8.1, this one matches the installed 1.0.2 exactly and goes in
    // although the package before it was skipped.
    offri(QStringLiteral("1.0.3"), QStringLiteral("1.0.2"));
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QStringLiteral("Aggiornamento 0.8.1 non applicato: la versione installata 1.0.2 non è precedente")));
        EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho 1.0.3\n");
        EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.0.3\n");
        EXPECT_EQ(valore(verso(QStringLiteral("nevdati")), QStringLiteral("SELECT Valore FROM Parametri WHERE IDParametro = 3")).toString(),
                  QStringLiteral("1.0.3"));
    }
    struct Caso {
        const char* versione;
        const char* applicabile;
        EsitoInstallazione esito;
        const char* riga;
    };
    // All rows meet an installed 1.0.3. For 0.8.1 the required 0.8.0 doesn't match either, but the
    // message is about age because that check comes first. An equal version counts as not earlier.
    // 1.1.0 is new enough, yet fails both for 1.0.1 and for 1.0.4: the match is exact, not a
    // minimum.
    const Caso casi[] = {
        {"0.8.1", "0.8.0", EsitoInstallazione::Completata, "Aggiornamento 0.8.1 non applicato: la versione installata 1.0.3 non è precedente"},
        {"1.0.3", "1.0.2", EsitoInstallazione::Completata, "Aggiornamento 1.0.3 non applicato: la versione installata 1.0.3 non è precedente"},
        {"1.1.0", "1.0.1", EsitoInstallazione::Interrotta, "Aggiornamento 1.1.0 per la versione 1.0.1 non applicabile alla versione installata 1.0.3"},
        {"1.1.0", "1.0.4", EsitoInstallazione::Interrotta, "Aggiornamento 1.1.0 per la versione 1.0.4 non applicabile alla versione installata 1.0.3"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga);
        // Taken anew for each case, so any change is put down to the package just offered.
        const auto primaA = DatiProva::Impronta(verso(QStringLiteral("NEV2003")));
        const auto primaB = DatiProva::Impronta(verso(QStringLiteral("nevdati")));
        offri(QString::fromUtf8(c.versione), QString::fromUtf8(c.applicabile));
        CPatch patch;
        Righe w;
        EXPECT_EQ(InstallazioneEsegui(stato, patch, w), c.esito) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QString::fromUtf8(c.riga))) << w.righe.join('\n').toStdString();
        EXPECT_EQ(DatiProva::Impronta(verso(QStringLiteral("NEV2003"))), primaA);
        EXPECT_EQ(DatiProva::Impronta(verso(QStringLiteral("nevdati"))), primaB);
        EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho 1.0.3\n");
        EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.0.3\n");
        // One that cannot come yet waits for the packages before it; an old one goes.
        const QString cartella = inst + QStringLiteral("/Aggiornamenti/") + QString::fromUtf8(c.versione);
        // Interrupted goes with a kept folder, completed with a removed one.
        EXPECT_EQ(QFileInfo::exists(cartella), c.esito == EsitoInstallazione::Interrotta);
        // A package still waiting would interrupt the next case's run too; for a folder already
        // gone this does nothing.
        QDir(cartella).removeRecursively();
    }
    // A version file that cannot be read lets no package in; without one the installation is at
    // the version the updater was built with.
    scrivi(inst + QStringLiteral("/VERSIONE"), "versione?\n");
    // This package would suit the 1.0.3 that is really installed; it is refused just because the
    // version can't be read.
    offri(QStringLiteral("1.0.4"), QStringLiteral("1.0.3"));
    {
        CPatch patch;
        Righe w;
        EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Interrotta);
        EXPECT_TRUE(w.righe.contains(QStringLiteral("Aggiornamento 1.0.4 per la versione 1.0.3 non applicabile alla versione installata (sconosciuta)")));
        EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), "#!/bin/sh\necho 1.0.3\n");
    }
    QFile::remove(inst + QStringLiteral("/VERSIONE"));
    // A missing file is thus treated differently from an unreadable one, which gives no version at
    // all.
    EXPECT_EQ(VersioneInstallataGet(inst), VersioneGet());
    // Row 3 still holds 1.0.3 in both databases, and SetUp doesn't reset it.
    nelleBasiDati(QStringLiteral("UPDATE Parametri SET Valore = '' WHERE IDParametro = 3"));
}

}  // namespace
