// A received file is applied once: two programs importing at once take turns on the shop
// database, the same bytes are never applied twice, a byte-order mark loses no record, and the
// unique indexes behind it are made also over a database that holds duplicates already.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "LoadersProva.h"
#include "RigheProva.h"
#include "core/CUser.h"
#include "core/Logs.h"
#include "platform/Clock.h"
#include "tests/support/Percorsi.h"
#include "tests/support/TestServer.h"

using namespace LoadersProva;
using InfoRivGen::Bolla;
using RigheProva::Movimento;
using RigheProva::Titolo;

namespace {

const QDate kGiorno(2024, 3, 5);
const QString kTurno = QStringLiteral("SELECT pg_advisory_lock(hashtext('ImportazioneInfoRiv'), 0)");
const QString kFineTurno = QStringLiteral("SELECT pg_advisory_unlock(hashtext('ImportazioneInfoRiv'), 0)");

Bolla bolla(qint64 numero)
{
    Bolla b = RigheProva::BollaDel(numero);
    b.tipoBolla = QStringLiteral("7");  // a note type the distributor does not have yet
    return b;
}

QByteArray fo(const Bolla& b, int numeroRiga, const QString& prodotto, qint64 fornito)
{
    InfoRivGen::RigaFornito r;
    r.bolla = b;
    r.numeroRiga = numeroRiga;
    r.idProdotto = prodotto;
    r.fornito = fornito;
    return InfoRivGen::RigaFO(r);
}

QByteArray fb(const Bolla& b, const QString& prodotto, int tipo, qint64 copie)
{
    Movimento m;
    m.bolla = b;
    m.idProdotto = prodotto;
    m.tipo = tipo;
    m.copie = copie;
    m.prezzoCopertina = 10;
    m.prezzoNetto = -100000;
    m.prezzoCessione = 50000;
    return RigheProva::FB(m);
}

QByteArray ap(const QString& prodotto, const QString& codice, const QString& testata)
{
    Titolo t;
    t.idProdotto = prodotto;
    t.codiceTestata = codice;
    t.titolo = testata;
    return RigheProva::AP(t);
}

// A delivery: a title new to the shop, one more issue of a title shared with the other
// delivery, the note of a new type with its lines, a supply and a deposit invoice.
QList<QByteArray> consegna(qint64 numero, const QString& nuovo)
{
    const Bolla b = bolla(numero);
    return {ap(QStringLiteral("P9") + nuovo, QStringLiteral("0000") + nuovo, QStringLiteral("Nuova ") + nuovo),
            ap(QStringLiteral("P800000001"), QStringLiteral("000088888"), QStringLiteral("Comune")),
            InfoRivGen::RigaBC(b),
            fo(b, 1, QStringLiteral("P000100001"), 5),
            fo(b, 2, QStringLiteral("P000100002"), 3),
            fo(b, 3, QStringLiteral("P9") + nuovo, 2),
            fb(b, QStringLiteral("P000100001"), 1, 2),
            fb(b, QStringLiteral("P000100002"), 6, 0)};
}

void semina(Connection& a)
{
    Soggetto(a, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
    // Keys far from those the import draws.
    Catalogo(a, {50101, 50001, "Corriere del Mattino", "P000100001", "12", kGiorno, 3, 10});
    Catalogo(a, {50102, 50002, "Topolino", "P000100002", "3501", kGiorno, 0, 4});
}

// What the files made of a database, without its keys: notes, rows, stock, titles, types, the
// record of the imports.
QString esito(Connection& a)
{
    const char* const letture[] = {
        "SELECT t.TipoBollaInforiv, t.GruppoInforiv, d.Numero, d.Data::date, d.TipoRecord, d.IDFornitore FROM Documenti d "
        "JOIN TipiDocumento t USING (IDTipoDocumento) ORDER BY 1, 2, 3, 4, 5",
        "SELECT t.GruppoInforiv, d.Numero, r.NumeroRiga, u.IDProdotto, r.Qta::text, r.TipoRecord FROM DocumentiRighe r "
        "JOIN Documenti d USING (IDDocumento) JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
        "LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita ORDER BY 1, 2, 3, 4, 5, 6",
        "SELECT u.IDProdotto, u.Giacenza::text, u.CopieFornite::text, u.FlagContoDepositoFatt, p.CodiceTestata, p.Testata "
        "FROM Uscite u JOIN Prodotti p USING (IDProd) ORDER BY 1",
        "SELECT IDDL, CodiceTestata, Testata FROM Prodotti ORDER BY 1, 2, 3",
        "SELECT IDDL, TipoBollaInforiv, GruppoInforiv, Descrizione FROM TipiDocumento WHERE IDDL IS NOT NULL ORDER BY 1, 2, 3",
        "SELECT IDDL, NomeFile, encode(Impronta, 'hex') FROM FlussiImportati ORDER BY 2, 3",
    };
    QStringList parti;
    for (const char* sql : letture)
        parti += Righe(a, QString::fromLatin1(sql));
    return parti.join(QLatin1Char('\n'));
}

class UnaVoltaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        semina(*admin);
        gApp->User = std::make_shared<CUser>();
        ASSERT_TRUE(gApp->User->Initialize(1));
    }
    void TearDown() override
    {
        admin.reset();
        DbTest::TearDown();
    }

    // A program of its own importing the file into the database, as a workstation does.
    std::unique_ptr<QProcess> avvia(const QString& database, const QString& path)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("NEVARI_PROGRAM_FOLDER", folder());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(Programma(QStringLiteral("inforiv_importa_file")),
                 {TestServer::server(), database, TestServer::dataUser(), TestServer::dataPassword(), path, QString::number(kDL)});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    // The import's result and what it told the user.
    static std::pair<int, QString> fine(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
    }

    // The files imported by two programs started while the turn is held: both are waiting
    // before the turn is given up, so they meet on the database. Their results.
    QList<std::pair<int, QString>> insieme(const QString& primo, const QString& secondo)
    {
        Connection turno(db->admin());
        ExecOrThrow(turno, kTurno);
        auto a = avvia(db->name(), primo);
        auto b = avvia(db->name(), secondo);
        // Each says it waits in the operations log.
        QDeadlineTimer limite(120000);
        int inAttesa = 0;
        while (inAttesa < 2 && !limite.hasExpired() && a->state() == QProcess::Running && b->state() == QProcess::Running) {
            QThread::msleep(50);
            inAttesa = Valore(*admin, "SELECT count(*) FROM OperazioniLog WHERE Messaggio LIKE 'Importazione in corso su un''altra postazione%'")
                           .toInt();
        }
        EXPECT_EQ(inAttesa, 2);
        ExecOrThrow(turno, kFineTurno);
        return {fine(*a), fine(*b)};
    }

    QString file(const QString& cartella, const QString& nome, const QList<QByteArray>& righe)
    {
        const QString c = folder() + QLatin1Char('/') + cartella;
        QDir().mkpath(c);
        return File(c, nome, righe);
    }

    // The files imported one after the other into a database of their own made like this one.
    QString unoDopoLAltro(const QStringList& files)
    {
        const QString nostro = gApp->Name;
        TestDatabase altro;
        gApp->Name = nostro;
        Connection a(altro.admin());
        semina(a);
        for (const QString& f : files) {
            auto p = avvia(altro.name(), f);
            EXPECT_EQ(fine(*p).first, 0) << f.toStdString() << ErrorLogLines().join(QLatin1Char('\n')).toStdString();
        }
        return esito(a);
    }

    std::unique_ptr<Connection> admin;
};

TEST_F(UnaVoltaTest, TwoProgramsWithTheSameFileAtOnceApplyItOnce)
{
    // The same received file in the folders of two workstations.
    const QString a = file("prima", "flusso.DAT", consegna(106429, "00001"));
    const QString b = file("seconda", "flusso.DAT", consegna(106429, "00001"));
    const auto esiti = insieme(a, b);
    ASSERT_EQ(esiti.size(), 2);
    EXPECT_EQ(esiti[0].first, 0) << esiti[0].second.toStdString();
    EXPECT_EQ(esiti[1].first, 0) << esiti[1].second.toStdString();
    // One of the two found it done, and said so.
    const int detti = int(esiti[0].second.contains(QStringLiteral("File già importato: flusso.DAT"))) +
                      int(esiti[1].second.contains(QStringLiteral("File già importato: flusso.DAT")));
    EXPECT_EQ(detti, 1) << esiti[0].second.toStdString() << esiti[1].second.toStdString();

    const QString insieme = esito(*admin);
    EXPECT_EQ(insieme, unoDopoLAltro({a}));
    // One note (with its returns call-up and returns note), its rows, the stock moved once, one
    // set of types, one new title.
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Documenti WHERE Numero = 106429"), "3");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM DocumentiRighe"), "5");
    EXPECT_EQ(Righe(*admin, "SELECT Giacenza::text, CopieFornite::text FROM Uscite WHERE IDUscita IN (50101, 50102) ORDER BY IDUscita"),
              (QStringList{"10|17", "3|7"}));
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM TipiDocumento WHERE IDDL = 10"), "4");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti WHERE CodiceTestata = '000000001'"), "1");
}

TEST_F(UnaVoltaTest, TwoProgramsWithTwoFilesAtOnceGiveWhatTheTwoGiveOneAfterTheOther)
{
    // Both bring the same new note type and the same new issue of a shared title.
    const QString a = file("prima", "flusso1.DAT", consegna(5001, "00001"));
    const QString b = file("seconda", "flusso2.DAT", consegna(5002, "00002"));
    for (const auto& [codice, testo] : insieme(a, b)) {
        EXPECT_EQ(codice, 0) << testo.toStdString();
        EXPECT_FALSE(testo.contains(QStringLiteral("File già importato"))) << testo.toStdString();
    }
    EXPECT_EQ(esito(*admin), unoDopoLAltro({a, b}));
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Documenti"), "6");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM TipiDocumento WHERE IDDL = 10"), "4");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti WHERE CodiceTestata = '000088888'"), "1");
}

TEST_F(UnaVoltaTest, AnImportWaitingForItsTurnCanBeStoppedAndLeavesNothing)
{
    Connection turno(db->admin());
    ExecOrThrow(turno, kTurno);
    const QString path = file("attesa", "flusso.DAT", consegna(4242, "00004"));
    const QString prima = esito(*admin);
    CInfoRivReader r(Copione().domande_());
    r.Initialize(path);
    ASSERT_TRUE(r.ReaderOpen(kDL));
    // The stop arrives while the run lets window events run, waiting.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { r.Cancel(); }, Qt::QueuedConnection);
    EXPECT_EQ(r.SaveToDB(), 1);
    EXPECT_EQ(esito(*admin), prima);
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY IDOperazioneLog");
    ASSERT_GE(voci.size(), 2);
    EXPECT_EQ(voci.mid(voci.size() - 2),
              (QStringList{"Importazione in corso su un'altra postazione: il file " + path + " attende il suo termine",
                           "Operazione interrotta dall'utente"}));
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
}

TEST_F(UnaVoltaTest, TheSameBytesAgainAreNotAppliedAndTheUserIsToldWhenTheyWere)
{
    ExecOrThrow(*admin, "UPDATE Soggetti SET DLCorvalli = true WHERE IDSoggetto = 10");
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 3.8, PrezzoNetto = 3, PrezzoCessione = 2.5");
    Clock::set([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 30, 15)); });
    struct Caso {
        const char* nome;
        QList<QByteArray> righe;
        QStringList uscite;  // cover price, stock, deposit invoiced of the two issues after the first import
    };
    // The note for the movements-only file comes first, in a file of its own.
    const Bolla b = bolla(777);
    const QList<QByteArray> nota{InfoRivGen::RigaBC(b)};
    ASSERT_EQ(Importa(File(folder(), "nota.DAT", nota), Copione().domande_()), 0);
    const Caso casi[] = {
        {"movements only", {fb(b, QStringLiteral("P000100001"), 1, 2), fb(b, QStringLiteral("P000100002"), 5, 0),
                            RigheProva::FU(b, "P000100001", "GUIDA", 12, 150)},
         {"3.8|5|NULL", "3.7|0|NULL"}},
        {"a whole delivery whose movement invoices the deposit", consegna(778, "00003"), {"198.05|12|NULL", "198.05|3|1"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString path = File(folder(), "ricevuto.DAT", c.righe);
        ASSERT_EQ(Importa(path, Copione().domande_()), 0) << ErrorLogLines().join('\n').toStdString();
        const QString dopo = esito(*admin);
        const QString uscite = "SELECT PrezzoCopertinaEuroDistributore::text, Giacenza::text, FlagContoDepositoFatt FROM Uscite "
                               "WHERE IDUscita IN (50101, 50102) ORDER BY IDUscita";
        EXPECT_EQ(Righe(*admin, uscite), c.uscite);
        // The same bytes, under another name, from another folder.
        QDir().mkpath(folder() + "/ancora");
        const QString copia = File(folder() + "/ancora", "copia.DAT", c.righe);
        Copione secondo;
        CInfoRivReader r(secondo.domande_());
        r.Initialize(copia);
        ASSERT_TRUE(r.ReaderOpen(kDL));
        EXPECT_EQ(r.SaveToDB(), 0);
        ASSERT_TRUE(r.PrimaImportazione().has_value());
        EXPECT_EQ(*r.PrimaImportazione(), QDateTime(QDate(2024, 3, 5), QTime(7, 30, 15)));
        EXPECT_EQ(secondo.avvisi,
                  QStringList{"Importazione InfoRiv: File già importato: copia.DAT (come ricevuto.DAT), il 05/03/2024 07:30:15"});
        EXPECT_TRUE(secondo.domande.isEmpty());
        EXPECT_EQ(esito(*admin), dopo);
        EXPECT_EQ(Righe(*admin, uscite), c.uscite);
        EXPECT_TRUE(Contiene(Righe(*admin, "SELECT Messaggio FROM OperazioniLog"), "File già importato: copia.DAT"));
    }
    // Another distributor's file of the same bytes is its own.
    Soggetto(*admin, 11, "DL", "Distribuzione Sud", "123", kEdicola);
    Copione altro;
    EXPECT_EQ(Importa(File(folder(), "nota11.DAT", nota), altro.domande_(), 11), 0);
    EXPECT_TRUE(altro.avvisi.isEmpty()) << altro.avvisi.join('\n').toStdString();
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Documenti WHERE IDFornitore = 11"), "3");
    Clock::set({});
}

TEST_F(UnaVoltaTest, AByteOrderMarkIsDroppedWithAWarningAndTheFirstRecordIsApplied)
{
    const Bolla b = bolla(901);
    const QString path = File(folder(), "bom.DAT", {"\xEF\xBB\xBF" + InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 4)});
    const QByteArray senza = InfoRivGen::RigaBC(b) + "\r\n" + fo(b, 1, "P000100001", 4) + "\r\n";
    ASSERT_EQ(Importa(path, Copione().domande_()), 0) << ErrorLogLines().join('\n').toStdString();
    // The note with its returns call-up and returns note.
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Documenti WHERE Numero = 901"), "3");
    EXPECT_EQ(Valore(*admin, "SELECT Giacenza::text FROM Uscite WHERE IDUscita = 50101"), "7");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), senza);
    const QString avviso = "WARNING:\tTolto il segno di ordine dei byte (BOM UTF-8) all'inizio del file " + path;
    const QString log = readLog(QFileInfo(LogAppPathGet()).fileName());
    EXPECT_TRUE(log.contains(avviso)) << log.toStdString();
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
}

TEST_F(UnaVoltaTest, TheUniqueIndexesAreMadeOverDuplicatesThatAreLeftAsTheyAre)
{
    // A database where earlier imports doubled a note, a title and a type.
    ExecOrThrow(*admin, "DROP INDEX documenti_nota_distributore, prodotti_codice_distributore, tipidocumento_distributore");
    ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv, Descrizione) VALUES "
                        "(5001, 10, 'Q', 'BC', 'Bolla Q'), (5002, 10, 'Q', 'BC', 'Bolla Q'), (5003, 10, 'Q', 'RR', 'Richiesta Q')");
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, TipoRecord) VALUES "
                        "(1, 5001, 10, 106429, '2024-03-05', 'BC'), (2, 5001, 10, 106429, '2024-03-05', 'BC'), "
                        "(3, 5001, 10, 106430, '2024-03-05', 'BC')");
    ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, IDDL, CodiceTestata, Testata) VALUES (50, 10, '000012345', 'Uno'), "
                        "(51, 10, '000012345', 'Due'), (52, 10, '0', 'Senza codice'), (53, 10, '0', 'Senza codice')");
    // The shop's own documents with one number and date are none of the index's business.
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data) VALUES "
                        "(4, 7, 10, 0, '2024-03-05'), (5, 7, 10, 0, '2024-03-05')");

    QFile script(Sorgente(QStringLiteral("db/0036_importazione_unica.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    Query q(*admin, QString::fromUtf8(script.readAll()));
    ASSERT_TRUE(q.exec()) << q.failure().descrizione.toStdString();

    // Nothing was changed or deleted; the later copies stay out of the index.
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Documenti"), "5");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti WHERE IDProd < 100"), "4");
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM TipiDocumento WHERE IDDL = 10"), "3");
    // A new copy of any of them is refused, also of the first one kept in the index.
    const char* const doppi[] = {
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, TipoRecord) "
        "VALUES (10, 5001, 10, 106429, '2024-03-05', 'BC')",
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, TipoRecord) "
        "VALUES (11, 5001, 10, 106430, '2024-03-05', 'BC')",
        "UPDATE Documenti SET Numero = 106430 WHERE IDDocumento = 1",
        "INSERT INTO Prodotti (IDProd, IDDL, CodiceTestata) VALUES (60, 10, '000012345')",
        "UPDATE Prodotti SET IDDL = 10, CodiceTestata = '000012345' WHERE IDProd = 52",
        "INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv) VALUES (5010, 10, 'Q', 'BC')",
        "INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv) VALUES (5011, 10, 'q', 'rr')",
    };
    for (const char* sql : doppi) {
        SCOPED_TRACE(sql);
        try {
            ExecOrThrow(*admin, QString::fromLatin1(sql));
            ADD_FAILURE() << "accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.numero, QStringLiteral("23505")) << f.descrizione.toStdString();
        }
    }
    // What the indexes leave alone: another date, another distributor's title, titles without
    // code, documents without record type.
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, TipoRecord) "
                        "VALUES (12, 5001, 10, 106429, '2024-03-06', 'BC')");
    ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, IDDL, CodiceTestata) VALUES (61, 11, '000012345'), (62, 10, ''), (63, 10, '')");
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data) VALUES "
                        "(13, 5001, 10, 106429, '2024-03-05')");
}

}  // namespace
