// The outgoing file of a distributor against the real server: the whole file byte for byte,
// the stamps of exactly what it carries, and what a failure, a second run at once and a killed
// run leave behind.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>

#include "WriterProva.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

using namespace WriterProva;

namespace {

class WriterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        uscita = folder() + QStringLiteral("/OUTPUT");
        ASSERT_TRUE(QDir().mkpath(uscita));
        Clock::set([] { return kStamp; });
    }
    void TearDown() override
    {
        Clock::set({});
        admin.reset();
        DbTest::TearDown();
    }

    QString File(const char* nome) const { return uscita + QLatin1Char('/') + QLatin1String(nome); }

    bool Scrivi(const QString& path)
    {
        CInfoRivWriter w;
        w.Initialize();
        return w.InfoRivWrite(kEdicola, kDL, kFIEG, path);
    }

    QProcess* Avvia(const QString& path)
    {
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(Programma(QStringLiteral("inforiv_scrivi_file")), {TestServer::server(), db->name(), TestServer::dataUser(), TestServer::dataPassword(),
                                                        kEdicola, QString::number(kDL), kFIEG, path});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    std::unique_ptr<Connection> admin;
    QString uscita;
};

QStringList Atteso()
{
    const QString t = kStamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList r;
    for (const char* riga : {"Documenti:500", "Documenti:600", "DocumentiRighe:6001", "DocumentiRighe:7001", "DocumentiRighe:7002",
                             "MancanzeEccedenze:1", "MancanzeEccedenze:2", "Messaggi:1", "Messaggi:2", "Rilevamenti:1",
                             "Rifornimenti:1", "VariazioniServizio:1", "Pagamenti:1"})
        r.append(QLatin1String(riga) + QLatin1Char('=') + t);
    return r;
}

TEST_F(WriterTest, TheFileCarriesEveryPendingRecordInOrderAndStampsExactlyThoseRows)
{
    Semina(*admin);
    ASSERT_TRUE(Scrivi(File("26031001.DAT")));

    const QByteArray scritto = Leggi(File("26031001.DAT"));
    const QByteArray atteso = Leggi(Sorgente(QStringLiteral("inforiv/export/tests/data/InfoRivUscita.DAT")));
    ASSERT_FALSE(atteso.isEmpty());
    EXPECT_EQ(scritto, atteso);
    const QList<QByteArray> righe = scritto.split('\n');
    QStringList tipi;
    const QHash<QByteArray, int> lunghezze = {{"BC", 135}, {"ME", 93}, {"MR", 894}, {"TR", 142}, {"RI", 164},
                                              {"RA", 82},  {"RF", 99}, {"VA", 123}, {"VE", 101}, {"PA", 105}};
    for (const QByteArray& riga : righe) {
        if (riga.isEmpty())
            continue;
        ASSERT_TRUE(riga.endsWith('\r'));
        tipi.append(QString::fromLatin1(riga.left(2)));
        EXPECT_EQ(riga.size() - 1, lunghezze.value(riga.left(2))) << riga.left(2).constData();
    }
    EXPECT_EQ(tipi, QStringList({"BC", "ME", "ME", "MR", "TR", "RI", "RA", "RF", "VA", "VE", "VE", "PA", "MR"}));
    EXPECT_EQ(Timbri(*admin), Atteso());
    // Only its own name: the temporary one is gone.
    EXPECT_EQ(FileDi(uscita), QStringList({"26031001.DAT"}));

    // Nothing is left to send.
    ASSERT_TRUE(Scrivi(File("26031002.DAT")));
    EXPECT_TRUE(QFileInfo::exists(File("26031002.DAT")));
    EXPECT_EQ(QFileInfo(File("26031002.DAT")).size(), 0);
    EXPECT_EQ(Timbri(*admin), Atteso());
}

TEST_F(WriterTest, AFailingWriterLeavesNoFileAndNoStampOfAnyWriter)
{
    Semina(*admin);
    struct Caso {
        const char* nome;
        const char* prepara;
        const char* scrittore;
    };
    // A claim without supplied copies fails while the first note is written; a payments view that
    // cannot be read fails the last but one writer, after the others have stamped their rows.
    const Caso casi[] = {
        {"claim", "ALTER TABLE MancanzeEccedenze ALTER COLUMN FornitoTotale DROP NOT NULL; "
                  "UPDATE MancanzeEccedenze SET FornitoTotale = NULL WHERE IDMancanzaEccedenza = 2",
         "ME_Write"},
        {"payments", "ALTER VIEW vPagamenti RENAME TO vPagamentiAltrove", "PA_Write"},
    };
    for (const Caso& c : casi) {
        for (const QString& istruzione : QString::fromUtf8(c.prepara).split(QStringLiteral("; ")))
            ExecOrThrow(*admin, istruzione);
        const int errori = ErrorLogCount();
        EXPECT_FALSE(Scrivi(File("26031001.DAT"))) << c.nome;
        EXPECT_EQ(FileDi(uscita), QStringList()) << c.nome;
        EXPECT_EQ(Timbri(*admin), QStringList()) << c.nome;
        const QString log = ErrorLogLines().mid(errori).join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QLatin1String(c.scrittore))) << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String("InfoRivWrite"))) << log.toStdString();
        Sql(*admin, "UPDATE MancanzeEccedenze SET FornitoTotale = 20 WHERE IDMancanzaEccedenza = 2");
        Sql(*admin, "DO $$ BEGIN IF to_regclass('vpagamentialtrove') IS NOT NULL THEN "
                    "ALTER VIEW vPagamentiAltrove RENAME TO vPagamenti; END IF; END $$");
    }
    // Mended, the next run sends everything.
    ASSERT_TRUE(Scrivi(File("26031001.DAT")));
    EXPECT_EQ(Timbri(*admin), Atteso());
}

TEST_F(WriterTest, AMissingFolderOrAFileOfTheNameFailsBeforeAnythingIsStamped)
{
    Semina(*admin);
    EXPECT_THROW(Scrivi(folder() + QStringLiteral("/NOCARTELLA/26031001.DAT")), Failure);
    EXPECT_EQ(Timbri(*admin), QStringList());

    // A file of that name holds rows an earlier run stamped: it is never replaced.
    {
        QFile f(File("26031001.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BC già inviato\r\n");
    }
    EXPECT_THROW(Scrivi(File("26031001.DAT")), Failure);
    EXPECT_EQ(Leggi(File("26031001.DAT")), QByteArray("BC già inviato\r\n"));
    EXPECT_EQ(FileDi(uscita), QStringList({"26031001.DAT"}));
    EXPECT_EQ(Timbri(*admin), QStringList());
}

TEST_F(WriterTest, ADistributorWithoutTypesOfAGroupSendsNoNoteOfThatGroup)
{
    Semina(*admin);
    // Without its own types, its notes of any type stay where they are: the type condition holds.
    Sql(*admin, "UPDATE TipiDocumento SET GruppoInforiv = 'X' || IDTipoDocumento WHERE IDTipoDocumento IN (1001, 1003)");
    ASSERT_TRUE(Scrivi(File("26031001.DAT")));
    QStringList tipi;
    for (const QByteArray& riga : Leggi(File("26031001.DAT")).split('\n'))
        if (!riga.isEmpty())
            tipi.append(QString::fromLatin1(riga.left(2)));
    EXPECT_EQ(tipi, QStringList({"RA", "RF", "VA", "VE", "VE", "PA", "MR", "MR"}));
    const QStringList timbri = Timbri(*admin);
    for (const char* no : {"Documenti:500=", "Documenti:600=", "DocumentiRighe:6001=", "MancanzeEccedenze:1="})
        EXPECT_FALSE(timbri.join(QLatin1Char(' ')).contains(QLatin1String(no))) << no;
    EXPECT_TRUE(timbri.join(QLatin1Char(' ')).contains(QLatin1String("Messaggi:1=")));
}

TEST_F(WriterTest, ANoteWithoutRowsCarriesItsOwnTotals)
{
    Semina(*admin);
    Sql(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, FlagRegistrata, TotaleCopie, "
                "TotaleBolla) VALUES (502, 1001, 100, 4713, NULL, true, 7, -12.34)");
    Connection cn(db->data());
    Decimale valore = Decimale::fromInt(99);
    qint32 copie = 99;
    EXPECT_FALSE(TotaliDocumentoGet(cn, 502, valore, copie));
    EXPECT_EQ(valore, Decimale::fromInt(99));
    EXPECT_EQ(copie, 99);
    ASSERT_TRUE(TotaliDocumentoGet(cn, 500, valore, copie));
    EXPECT_EQ(valore.toString(), QStringLiteral("18"));
    EXPECT_EQ(copie, 20);

    ASSERT_TRUE(Scrivi(File("26031001.DAT")));
    QByteArray nota;
    for (const QByteArray& riga : Leggi(File("26031001.DAT")).split('\n'))
        if (riga.startsWith("BC") && riga.mid(19, 10) == "0000004713")
            nota = riga;
    ASSERT_FALSE(nota.isEmpty());
    // No date, no description, no note text; the copies and value the note itself holds.
    EXPECT_EQ(nota.mid(9, 8), QByteArray("00000000"));
    EXPECT_EQ(nota.mid(29, 20), QByteArray(20, ' '));
    EXPECT_EQ(nota.mid(49, 17), QByteArray("0000007 00001234-"));
    EXPECT_EQ(nota.mid(105, 30), QByteArray(30, ' '));
}

TEST_F(WriterTest, TwoRunsAtOnceNeverSendOneRowTwice)
{
    Semina(*admin);
    Sql(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta, PrezzoCopertina, "
                "DataOraVendita) SELECT 8000 + g, 700, 10 + g, 11, 'Vendita ' || g, 1, 1.5, '2026-03-08 11:00' FROM generate_series(1, 300) g");
    std::unique_ptr<QProcess> a(Avvia(File("A.DAT"))), b(Avvia(File("B.DAT")));
    ASSERT_TRUE(a->waitForFinished(120000));
    ASSERT_TRUE(b->waitForFinished(120000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    QSet<QByteArray> righeA, righeB;
    for (const QByteArray& r : Leggi(File("A.DAT")).split('\n'))
        if (!r.isEmpty())
            righeA.insert(r);
    for (const QByteArray& r : Leggi(File("B.DAT")).split('\n'))
        if (!r.isEmpty())
            righeB.insert(r);
    EXPECT_TRUE(QSet<QByteArray>(righeA).intersect(righeB).isEmpty());
    EXPECT_EQ(righeA.size() + righeB.size(), 13 + 300);
    EXPECT_EQ(ScalarOrThrow(*admin, QStringLiteral("SELECT count(*) FROM DocumentiRighe WHERE InfoRivDataInvio IS NOT NULL")).toInt(),
              3 + 300);
}

TEST_F(WriterTest, AKilledRunLeavesNothingToSendAndNoStamp)
{
    Sql(*admin, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) VALUES "
                "(100, 'DL', 'Distribuzione Uno', '7', '12')");
    Sql(*admin, "INSERT INTO Prodotti (IDProd, Testata) VALUES (1, 'Corriere')");
    Sql(*admin, "INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES (11, 1, 100, '977000111')");
    Sql(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data) VALUES (700, 7, 1, '2026-03-08')");
    Sql(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta, PrezzoCopertina, "
                "DataOraVendita) SELECT g, 700, g, 11, 'Corriere', 1, 1.5, '2026-03-08 09:05' FROM generate_series(1, 20000) g");
    Sql(*admin, "INSERT INTO Pagamenti (IDPagamento, IDDL, DataPagamento, Importo) VALUES (1, 100, '2026-03-09', 10)");

    // The payment held by another workstation: the run stops there with every sales row written.
    Connection altra(db->admin());
    ASSERT_TRUE(altra.beginTransaction());
    ExecOrThrow(altra, QStringLiteral("SELECT 1 FROM Pagamenti WHERE IDPagamento = 1 FOR UPDATE"));
    std::unique_ptr<QProcess> p(Avvia(File("26031001.DAT")));
    QDeadlineTimer limite(120000);
    bool inAttesa = false;
    while (!inAttesa && !limite.hasExpired() && p->state() == QProcess::Running) {
        QThread::msleep(50);
        // The run's session waits for a lock (another account's sessions show their pid and database only).
        inAttesa = ScalarOrThrow(*admin, QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid IN "
                                                        "(SELECT pid FROM pg_stat_activity WHERE datname = ?)"),
                                 {db->name()})
                       .toInt() > 0;
    }
    if (!inAttesa)
        p->kill();
    ASSERT_TRUE(inAttesa);
    // Nothing under a name that would be sent (the system may keep the file unnamed until it is done).
    for (const QString& nome : FileDi(uscita))
        EXPECT_TRUE(nome.endsWith(QLatin1String(".tmp"))) << nome.toStdString();
    ::kill(pid_t(p->processId()), SIGKILL);
    ASSERT_TRUE(p->waitForFinished(30000));
    altra.rollback();

    EXPECT_FALSE(QFileInfo::exists(File("26031001.DAT")));
    for (const QString& nome : FileDi(uscita))
        EXPECT_TRUE(nome.endsWith(QLatin1String(".tmp"))) << nome.toStdString();
    EXPECT_EQ(Timbri(*admin), QStringList());

    // The next run sends everything.
    ASSERT_TRUE(Scrivi(File("26031002.DAT")));
    EXPECT_EQ(Leggi(File("26031002.DAT")).count('\n'), 20001);
    EXPECT_EQ(ScalarOrThrow(*admin, QStringLiteral("SELECT count(*) FROM DocumentiRighe WHERE InfoRivDataInvio = ?"), {kStamp}).toInt(),
              20000);
}

QString Testo(Connection& cn, const char* sql)
{
    return ScalarOrThrow(cn, QString::fromUtf8(sql)).toString();
}

QStringList Colonna(Connection& cn, const char* sql)
{
    Query q(cn, QString::fromUtf8(sql));
    q.execOrThrow();
    QStringList r;
    while (q.next())
        r.append(q.value(0).toString());
    return r;
}

// The messages each file of the folder carries, by message: the files under their names, and
// those under a temporary name whose run committed (the next run gives them their names).
QMap<QString, QStringList> MessaggiNeiFile(Connection& admin, const QString& cartella, QStringList* temporanei)
{
    static const QRegularExpression messaggio(QStringLiteral("Msg\\d{6}"));
    static const QRegularExpression temporaneo(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.tmp$"));
    QMap<QString, QStringList> dove;
    for (const QString& nome : FileDi(cartella)) {
        const QRegularExpressionMatch t = temporaneo.match(nome);
        if (t.hasMatch()) {
            temporanei->append(nome);
            if (ScalarOrThrow(admin, QStringLiteral("SELECT 1 FROM FlussiScritti WHERE Token = CAST(? AS uuid)"), {t.captured(2)}).isNull())
                continue;
        } else if (!nome.endsWith(QLatin1String(".DAT"))) {
            ADD_FAILURE() << "file inatteso " << nome.toStdString();
            continue;
        }
        for (const QByteArray& riga : Leggi(cartella + QLatin1Char('/') + nome).split('\n'))
            for (auto m = messaggio.globalMatch(QString::fromLatin1(riga)); m.hasNext();)
                dove[m.next().captured(0)].append(nome);
    }
    return dove;
}

TEST_F(WriterTest, KilledAtRandomPointsNoStampedRowIsWithoutItsFileAndNoRowGoesTwice)
{
    Sql(*admin, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) VALUES "
                "(100, 'DL', 'Distribuzione Uno', '7', '12')");
    constexpr int kPerGiro = 300;
    int messaggi = 0;
    std::mt19937 caso(20260310);  // the same points at every run of the test
    // How long the runs that ended took; the kills fall anywhere up to a little past the usual
    // one (a run slowed once by a busy machine does not push the later kills past their runs).
    QList<qint64> durate;
    const auto durata = [&] {
        QList<qint64> d = durate;
        std::sort(d.begin(), d.end());
        return d.at(d.size() / 2);
    };
    int uccisi = 0;
    // Twenty runs at least, and more until three were killed: however busy the machine, the
    // test has killed some.
    for (int giro = 0; giro <= 20 || (uccisi < 3 && giro <= 60); ++giro) {
        SCOPED_TRACE(giro);
        // New messages once the earlier ones are sent: every run has about as much to write.
        if (Testo(*admin, "SELECT count(*) FROM Messaggi WHERE InfoRivDataInvio IS NULL") == QLatin1String("0")) {
            ExecOrThrow(*admin, "INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Riferito, IDBolla, Oggetto, Priorita, Testo) "
                                "SELECT g, 'MR', 100, '2026-03-09', 'N', 0, 'Msg' || lpad(g::text, 6, '0'), 'A', 'Testo' "
                                "FROM generate_series(CAST(? AS integer), CAST(? AS integer)) g",
                        {messaggi + 1, messaggi + kPerGiro});
            messaggi += kPerGiro;
        }
        QElapsedTimer tempo;
        tempo.start();
        std::unique_ptr<QProcess> p(Avvia(File(QStringLiteral("%1.DAT").arg(26031000 + giro).toLatin1().constData())));
        if (giro == 0) {
            // Left alone, to learn how long a run lasts here.
            ASSERT_TRUE(p->waitForFinished(120000));
            ASSERT_EQ(p->exitCode(), 0);
            durate << tempo.elapsed();
        } else {
            // Anywhere from the start to a little past the usual run: some runs end first.
            const int dopo = std::uniform_int_distribution<int>(0, int(durata() * 3 / 2))(caso);
            if (!p->waitForFinished(dopo)) {
                ::kill(pid_t(p->processId()), SIGKILL);
                ++uccisi;
                ASSERT_TRUE(p->waitForFinished(120000));
            } else {
                EXPECT_EQ(p->exitCode(), 0);
                durate << tempo.elapsed();
            }
        }
        // Every stamped message is in exactly one file; no unstamped one is in any. The stamps
        // and the runs' rows are read in one snapshot: a commit is seen whole or not at all.
        ASSERT_TRUE(admin->beginTransaction());
        ExecOrThrow(*admin, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        QStringList temporanei;
        const QMap<QString, QStringList> dove = MessaggiNeiFile(*admin, uscita, &temporanei);
        const QStringList timbrati = Colonna(*admin, "SELECT Oggetto FROM Messaggi WHERE InfoRivDataInvio IS NOT NULL ORDER BY 1");
        admin->rollback();
        for (auto i = dove.cbegin(); i != dove.cend(); ++i)
            EXPECT_EQ(i.value().size(), 1) << i.key().toStdString() << " in " << i.value().join(' ').toStdString();
        EXPECT_EQ(QStringList(dove.keys()), timbrati);
        // Only the killed run's own file may be left under a temporary name.
        EXPECT_LE(temporanei.size(), 1) << temporanei.join(' ').toStdString();
    }
    EXPECT_GE(uccisi, 3);

    // The next run completes what was left and sends the rest: everything once, nothing left over.
    ASSERT_TRUE(Scrivi(File("26031099.DAT")));
    QStringList temporanei;
    const QMap<QString, QStringList> dove = MessaggiNeiFile(*admin, uscita, &temporanei);
    EXPECT_TRUE(temporanei.isEmpty()) << temporanei.join(' ').toStdString();
    EXPECT_EQ(dove.size(), messaggi);
    for (auto i = dove.cbegin(); i != dove.cend(); ++i)
        EXPECT_EQ(i.value().size(), 1) << i.key().toStdString();
    EXPECT_EQ(Testo(*admin, "SELECT count(*) FROM Messaggi WHERE InfoRivDataInvio IS NULL"), "0");
}

// The states a run stopped around its commit leaves, made by hand: a file whose stamps were
// committed takes its name at the next run; one of a run that never committed is deleted and
// its rows are sent by that run.
TEST_F(WriterTest, AFileLeftUnderItsTemporaryNameIsCompletedOnlyWhenItsRunCommitted)
{
    Semina(*admin);
    ASSERT_TRUE(Scrivi(File("26031001.DAT")));
    const QByteArray scritto = Leggi(File("26031001.DAT"));
    const QString token = Testo(*admin, "SELECT replace(Token::text, '-', '') FROM FlussiScritti WHERE NomeFile = '26031001.DAT'");
    ASSERT_EQ(token.size(), 32);
    // Committed, then stopped before the name.
    const QString lasciato = File("26031001.DAT") + QLatin1Char('.') + token + QStringLiteral(".tmp");
    ASSERT_TRUE(QFile::rename(File("26031001.DAT"), lasciato));
    // Stopped before the commit: a token no run recorded.
    const QString mai = File("26031002.DAT") + QStringLiteral(".0123456789abcdef0123456789abcdef.tmp");
    {
        QFile f(mai);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BC mai inviato\r\n");
    }
    // A file of another kind is none of the run's business.
    {
        QFile f(File("appunti.tmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ExecOrThrow(*admin, "UPDATE Messaggi SET InfoRivDataInvio = NULL WHERE IDMessaggio = 2");

    ASSERT_TRUE(Scrivi(File("26031003.DAT")));
    EXPECT_EQ(FileDi(uscita), QStringList({"26031001.DAT", "26031003.DAT", "appunti.tmp"}));
    EXPECT_EQ(Leggi(File("26031001.DAT")), scritto);
    // Only the message made pending again.
    const QList<QByteArray> righe = Leggi(File("26031003.DAT")).split('\n');
    EXPECT_EQ(righe.size(), 2);
    EXPECT_TRUE(righe[0].startsWith("MR")) << righe[0].constData();
    // A run that finds the name it is given taken by a completed file refuses it, as any other.
    ExecOrThrow(*admin, "UPDATE Messaggi SET InfoRivDataInvio = NULL WHERE IDMessaggio = 2");
    ASSERT_TRUE(QFile::rename(File("26031003.DAT"), File("26031004.DAT") + QStringLiteral(".") +
                                                        Testo(*admin, "SELECT replace(Token::text, '-', '') FROM FlussiScritti "
                                                                       "WHERE NomeFile = '26031003.DAT'") +
                                                        QStringLiteral(".tmp")));
    EXPECT_THROW(Scrivi(File("26031004.DAT")), Failure);
    EXPECT_TRUE(QFileInfo::exists(File("26031004.DAT")));
    EXPECT_EQ(Testo(*admin, "SELECT count(*) FROM Messaggi WHERE IDMessaggio = 2 AND InfoRivDataInvio IS NULL"), "1");
}

}  // namespace
