// The installation's version and its databases': a program folder checked as a package, the way
// back taken once, the final backups of a killed run, the packages a restored database lacks,
// and the updater and the restores kept apart.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "maintenance/AggiornamentiApplicati.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/DatiProva.h"
#include "tests/support/TestServer.h"
#include "updater/tests/UpdaterProva.h"

namespace {

class VersioniDatabaseTest : public UpdaterTest {
protected:
    void TearDown() override
    {
        nelleBasiDati(QStringLiteral("DROP TABLE IF EXISTS agg_uno, agg_due"));
        UpdaterTest::TearDown();
    }

    // Two packages: 1.29.19 on the installed 1.29.18, and 1.30.1 on it; each a table of its own.
    void dueVersioni()
    {
        pacchetto(QStringLiteral("1.29.0019"),
                  descrizione(QStringLiteral("1.29.19"), QStringLiteral("1.29.18"), QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"),
                              QStringLiteral(R"(<s src="1.sql"/>)")),
                  {{QStringLiteral("FILES/Nevari"), programma("nuovo", QStringLiteral("1.29.19"))},
                   {QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_uno (x int)\r\nGO\r\nINSERT INTO agg_uno VALUES (1)"}});
        pacchetto(QStringLiteral("1.30.0001"),
                  descrizione(QStringLiteral("1.30.1"), QStringLiteral("1.29.19"), QString(), QStringLiteral(R"(<s src="2.sql"/>)")),
                  {{QStringLiteral("SQLSCRIPTS/2.sql"), "CREATE TABLE agg_due (x int); INSERT INTO agg_due SELECT x + 1 FROM agg_uno"}});
    }

    QString registrati(const QString& db)
    {
        return valore(verso(db), QStringLiteral("SELECT COALESCE(string_agg(Versione, ',' ORDER BY Versione), '') FROM AggiornamentiApplicati"))
            .toString();
    }

    // The restore the program and the restore tool run, with the installation as their folder.
    bool ripristina(const QString& file, const QString& db, QString& avviso, const OsservatorePassi& passi = {})
    {
        ConnectionPool::closeIdle();
        ProgramFolderSet(inst);
        const bool ok =
            DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, db, passi, &avviso);
        ProgramFolderSet(folder());
        return ok;
    }

    QString backUp(const QString& db, const QString& nome)
    {
        const QString file = folder() + QStringLiteral("/") + nome;
        ConnectionPool::closeIdle();
        EXPECT_TRUE(DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db, file));
        return file;
    }
};

TEST_F(VersioniDatabaseTest, UnaCartellaColSoloIlProgrammaPassaPerLaStessaVersioneDiUnPacchetto)
{
    stato.riga_comando = QStringLiteral("VBIDE");
    scrivi(inst + QStringLiteral("/VERSIONE"), "1.0.2\n");
    scrivi(inst + QStringLiteral("/Nevari"), programma("installato", QStringLiteral("1.0.2")), kEseguibile);
    const auto programmaIn = [&](const QString& cartella, const QByteArray& contenuto) {
        scrivi(inst + QStringLiteral("/Aggiornamenti/") + cartella + QStringLiteral("/Nevari"), contenuto, kEseguibile);
    };
    programmaIn(QStringLiteral("0.5.0"), programma("vecchio", QStringLiteral("0.5.0")));
    // A folder named after a version its program does not carry, and one that says nothing.
    programmaIn(QStringLiteral("9.9.9"), "#!/bin/sh\necho chissà\n");
    programmaIn(QStringLiteral("8.0.0"), programma("ripetuto", QStringLiteral("1.0.2")));
    // What the share's update left after an earlier update to this very version.
    programmaIn(QStringLiteral("1.0.2"), programma("installato", QStringLiteral("1.0.2")));
    scrivi(inst + QStringLiteral("/Aggiornamenti/appunti/leggimi.txt"), "niente\n");
    pacchetto(QStringLiteral("1.0.3"),
              descrizione(QStringLiteral("1.0.3"), QStringLiteral("1.0.2"), QStringLiteral(R"(<f src="Nevari" activeX="0" dst=""/>)"),
                          QStringLiteral(R"(<s src="1.sql"/>)")),
              {{QStringLiteral("FILES/Nevari"), programma("nuovo", QStringLiteral("1.0.3"))},
               {QStringLiteral("SQLSCRIPTS/1.sql"), "CREATE TABLE agg_uno (x int)"}});
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        for (const char* riga : {"Programma 0.5.0 della cartella 0.5.0 non installato: la versione installata 1.0.2 non è precedente",
                                 "Programma 1.0.2 della cartella 1.0.2 non installato: la versione installata 1.0.2 non è precedente",
                                 "Programma 1.0.2 della cartella 8.0.0 non installato: la versione installata 1.0.3 non è precedente",
                                 "Cartella 9.9.9 non applicata: la versione del programma che contiene non è leggibile",
                                 "Cartella appunti non applicata: non contiene un aggiornamento né il programma"})
            EXPECT_TRUE(w.righe.contains(QString::fromUtf8(riga))) << riga << "\n" << w.righe.join('\n').toStdString();
    }
    // No way down, no version past what is there, and the package after them in.
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), programma("nuovo", QStringLiteral("1.0.3")));
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.0.3\n");
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QStringLiteral("1.0.3"));
    EXPECT_EQ(QDir(inst + QStringLiteral("/Aggiornamenti")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("9.9.9"), QStringLiteral("appunti")}));

    // The next version of the program alone, from the share: in, and recorded by the databases,
    // so that the installation's chain of versions goes on.
    programmaIn(QStringLiteral("1.0.4"), programma("condiviso", QStringLiteral("1.0.4")));
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QStringLiteral("Programma 1.0.4 installato")));
    }
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), programma("condiviso", QStringLiteral("1.0.4")));
    EXPECT_TRUE(QFileInfo(inst + QStringLiteral("/Nevari")).isExecutable());
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.0.4\n");
    EXPECT_EQ(registrati(QStringLiteral("NEV2003")), QStringLiteral("1.0.3,1.0.4"));
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/Aggiornamenti/1.0.4")));
}

TEST_F(VersioniDatabaseTest, LaCopiaDiPrimaDelPacchettoSiFaUnaVoltaAncheQuandoUnaCorsaUccisaSiCompleta)
{
    // The backups before the package are made (no "VBIDE").
    const auto prima = DatiProva::Impronta(verso(QStringLiteral("nevdati")));
    dueVersioni();
    {
        // Killed once both databases have committed the first package, before its files.
        CorsaFermata corsa(stato, [](Righe& w, CorsaFermata& c) {
            w.dopoCommit = [&c, n = 0](const QString&) mutable {
                if (++n == 2)
                    c.fermati();
            };
        });
        ASSERT_TRUE(corsa.aspetta());
        corsa.uccidi();
    }
    sessioniChiudi();
    const QString ver = inst + QStringLiteral("/BackUp/NEVDATI_ver_1_29_18.BAK");
    ASSERT_TRUE(QFileInfo::exists(ver));
    const QByteArray primaCopia = leggi(ver);
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QStringLiteral("1.29.19"));

    // The next run completes it: no second copy under the name of before.
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QStringLiteral("DATABASE BackUp: NEVDATI into ") + ver +
                                     QStringLiteral(" non eseguito: il database ha già l'aggiornamento 1.29.19")))
            << w.righe.join('\n').toStdString();
    }
    EXPECT_EQ(leggi(ver), primaCopia);
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QStringLiteral("1.29.19,1.30.1"));
    // That copy gives back the database as it was before the package.
    QString avviso;
    ProgramFolderSet(folder());
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), ver, QStringLiteral("copia_ver"),
                                {}, &avviso));
    EXPECT_EQ(DatiProva::Impronta(verso(QStringLiteral("copia_ver"))), prima);
    ConnectionPool::closeIdle();
    Connection m;
    m.openOrThrow(TestServer::master());
    ExecOrThrow(m, QStringLiteral("DROP DATABASE copia_ver WITH (FORCE)"));

    // An existing copy of before is never replaced, even for a database without the package.
    nelleBasiDati(QStringLiteral("DELETE FROM AggiornamentiApplicati; DROP TABLE agg_uno, agg_due"));
    scrivi(inst + QStringLiteral("/VERSIONE"), "1.29.18\n");
    QDir(ConservatiCartella(inst)).removeRecursively();
    dueVersioni();
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QStringLiteral("DATABASE BackUp: NEVDATI into ") + ver +
                                     QStringLiteral(" non eseguito: la copia di prima dell'aggiornamento c'è già")));
    }
    EXPECT_EQ(leggi(ver), primaCopia);
}

TEST_F(VersioniDatabaseTest, IBackUpFinaliDiUnaCorsaUccisaSiFannoAllaCorsaSeguente)
{
    stato.riga_comando = QStringLiteral("VBIDE");
    dueVersioni();
    {
        // Killed while it makes the final backups: the first is under way.
        CorsaFermata corsa(stato, [](Righe& w, CorsaFermata& c) {
            w.dopoRiga = [&c](const QString& riga) {
                if (riga.endsWith(QLatin1String("_Updated.BAK in corso...")))
                    c.fermati();
            };
        });
        ASSERT_TRUE(corsa.aspetta());
        corsa.uccidi();
    }
    sessioniChiudi();
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/BackUp/NEVDATI_Updated.BAK")));
    EXPECT_TRUE(QDir(inst + QStringLiteral("/Aggiornamenti")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // Nothing left to install, and still the backups are made.
    CPatch patch;
    Righe w;
    ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("NEVDATI")}) {
        const QString file = inst + QStringLiteral("/BackUp/") + db + QStringLiteral("_Updated.BAK");
        EXPECT_TRUE(w.righe.contains(QStringLiteral("DATABASE BackUp: ") + db + QStringLiteral(" into ") + file + QStringLiteral(" completato")));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    // Made, they are not made again.
    Righe dopo;
    CPatch ancora;
    EXPECT_EQ(InstallazioneEsegui(stato, ancora, dopo), EsitoInstallazione::Interrotta);
    EXPECT_EQ(MsgBoxScript::shown().last().text, QStringLiteral("Non ci sono aggiornamenti Installabili !"));
}

TEST_F(VersioniDatabaseTest, UnDatabaseRipristinatoDaUnBackUpVecchioRiceveIPacchettiConservati)
{
    stato.riga_comando = QStringLiteral("VBIDE");
    const QString vecchio = backUp(QStringLiteral("nevdati"), QStringLiteral("VECCHIO.BAK"));
    dueVersioni();
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
    }
    ASSERT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.30.1\n");
    // Restored over the database, and as a new one: each at the installation's version.
    for (const QString& db : {QStringLiteral("nevdati"), QStringLiteral("NEVARI_COPIA")}) {
        SCOPED_TRACE(db.toStdString());
        QString avviso;
        ASSERT_TRUE(ripristina(vecchio, db, avviso));
        EXPECT_EQ(avviso, QString());
        EXPECT_EQ(registrati(db), QStringLiteral("1.29.19,1.30.1"));
        EXPECT_EQ(valore(comeDati(db), QStringLiteral("SELECT string_agg(x::text, ',') FROM agg_due")).toString(), QStringLiteral("2"));
    }

    // A kept package gone: the restore is told which database lacks which versions.
    const QString conservato = ConservatiCartella(inst) + QStringLiteral("/1.29.19");
    ASSERT_TRUE(QDir(conservato).exists());
    ASSERT_TRUE(QDir().rename(conservato, folder() + QStringLiteral("/tolto")));
    QString avviso;
    ASSERT_TRUE(ripristina(vecchio, QStringLiteral("nevdati"), avviso));
    const QString manca = QStringLiteral("Al database nevdati manca l'aggiornamento dalla versione 1.29.18 alla versione 1.29.19, che "
                                         "l'installazione non conserva: non sono applicati neppure 1.30.1.");
    EXPECT_EQ(avviso, manca);
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QString());
    EXPECT_FALSE(esiste(QStringLiteral("nevdati"), QStringLiteral("agg_uno")));
    // The updater's run says it too, and changes nothing of it.
    {
        CPatch patch;
        Righe w;
        EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Interrotta);
        EXPECT_TRUE(w.righe.contains(QStringLiteral("Al database NEVDATI manca l'aggiornamento dalla versione 1.29.18 alla versione "
                                                    "1.29.19, che l'installazione non conserva: non sono applicati neppure 1.30.1.")))
            << w.righe.join('\n').toStdString();
        EXPECT_EQ(registrati(QStringLiteral("nevdati")), QString());
    }
    // Back in its place, the updater's next run gives the database both, in order.
    ASSERT_TRUE(QDir().rename(folder() + QStringLiteral("/tolto"), conservato));
    {
        CPatch patch;
        Righe w;
        ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
        EXPECT_TRUE(w.righe.contains(QStringLiteral("DATABASE NEVDATI: applicato l'aggiornamento conservato 1.29.19")));
        EXPECT_TRUE(w.righe.contains(QStringLiteral("DATABASE NEVDATI: applicato l'aggiornamento conservato 1.30.1")));
        EXPECT_TRUE(w.righe.filter(QStringLiteral("NEV2003: applicato")).isEmpty()) << w.righe.join('\n').toStdString();
    }
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QStringLiteral("1.29.19,1.30.1"));
    EXPECT_EQ(valore(comeDati(QStringLiteral("nevdati")), QStringLiteral("SELECT x FROM agg_due")).toInt(), 2);
    ConnectionPool::closeIdle();
    Connection m;
    m.openOrThrow(TestServer::master());
    ExecOrThrow(m, QStringLiteral("DROP DATABASE \"NEVARI_COPIA\" WITH (FORCE)"));
}

TEST_F(VersioniDatabaseTest, UnRipristinoEUnAggiornamentoNonSiSovrappongono)
{
    stato.riga_comando = QStringLiteral("VBIDE");
    const QString vecchio = backUp(QStringLiteral("nevdati"), QStringLiteral("VECCHIO.BAK"));
    dueVersioni();
    // A restore started at several moments of a run: refused each time, the run goes on.
    {
        CorsaFermata corsa(stato, [](Righe& w, CorsaFermata& c) {
            w.dopoCommit = [&c](const QString&) { c.fermati(); };
            w.dopoFileAlPosto = [&c] { c.fermati(); };
            w.dopoRiga = [&c](const QString& riga) {
                if (riga.startsWith(QLatin1String("Backup Cartella Nevari in corso")) || riga.endsWith(QLatin1String("_Updated.BAK in corso...")))
                    c.fermati();
            };
        });
        int fermate = 0;
        while (corsa.aspetta()) {
            ++fermate;
            QString avviso;
            EXPECT_FALSE(ripristina(vecchio, QStringLiteral("nevdati"), avviso));
            EXPECT_EQ(avviso, QStringLiteral("È in corso l'aggiornamento del programma: il ripristino non è stato eseguito. Riprovare al "
                                             "suo termine."));
            corsa.continua();
        }
        EXPECT_EQ(corsa.fine(), 0);
        // Its start, two commits of each package, two files in place, two final backups.
        EXPECT_EQ(fermate, 9);
    }
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")})
        EXPECT_EQ(registrati(db), QStringLiteral("1.29.19,1.30.1")) << db.toStdString();

    // An update started while a restore runs: refused, and the restored database is brought to
    // the installation's version by the restore itself.
    for (const char* passo : {"inizio", "ripristinato", "aggiornato", "chiuso"}) {
        SCOPED_TRACE(passo);
        QString avviso;
        bool rifiutato = false;
        ASSERT_TRUE(ripristina(vecchio, QStringLiteral("nevdati"), avviso, [&](const PassoAmministrazione& p) {
            if (p.nome != QLatin1String(passo))
                return;
            CPatch patch;
            Righe w;
            rifiutato = InstallazioneEsegui(stato, patch, w) == EsitoInstallazione::Interrotta &&
                        w.righe.contains(QStringLiteral("Ripristino di un database in corso sul server: installazione interrotta"));
        }));
        EXPECT_TRUE(rifiutato);
        EXPECT_EQ(avviso, QString());
        EXPECT_EQ(registrati(QStringLiteral("nevdati")), QStringLiteral("1.29.19,1.30.1"));
    }
}

TEST_F(VersioniDatabaseTest, SenzaAccountDatiUnPacchettoConScriptNonPassaELaRigaDiceIlPerche)
{
    stato.riga_comando = QStringLiteral("VBIDE");
    QFile config(inst + QStringLiteral("/Nevari.XML"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    QByteArray testo = config.readAll();
    config.close();
    const qsizetype da = testo.indexOf("<DBUsername>"), a = testo.indexOf("</DBUsername>");
    ASSERT_TRUE(da > 0 && a > da);
    testo.remove(da, a + 13 - da);
    scrivi(inst + QStringLiteral("/Nevari.XML"), testo);
    dueVersioni();
    CPatch patch;
    Righe w;
    EXPECT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Interrotta);
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Aggiornamento 1.29.19 non applicato: manca l'account dati (DBUsername) in ") + inst +
                                 QStringLiteral("/Nevari.XML")))
        << w.righe.join('\n').toStdString();
    EXPECT_EQ(registrati(QStringLiteral("nevdati")), QString());
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.29.18\n");
}

}  // namespace
