// The delivery-note loaders applied through the import run: notes and their documents, the
// lines with their issues, stock and reservations, the questions about missing notes, and what
// a refused or failed file leaves behind.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

#include "LoadersProva.h"
#include "core/ConnectionStrings.h"
#include "core/CUser.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/DocumentoChiusura.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

using namespace LoadersProva;
using InfoRivGen::Bolla;
using InfoRivGen::RigaFornito;

namespace {

const QDate kGiorno(2024, 3, 5);  // a Tuesday

Bolla bolla(qint64 numero, const QString& edicola = kEdicola)
{
    Bolla b;
    b.numero = numero;
    b.data = kGiorno;
    b.edicola = edicola;
    return b;
}

QByteArray fo(const Bolla& b, int numeroRiga, const QString& prodotto, qint64 fornito, const QString& cd = QStringLiteral(" "),
              const QDate& addebito = QDate())
{
    RigaFornito r;
    r.bolla = b;
    r.numeroRiga = numeroRiga;
    r.idProdotto = prodotto;
    r.fornito = fornito;
    r.contoDeposito = cd;
    r.dataAddebitoCD = addebito;
    return InfoRivGen::RigaFO(r);
}

class LoadersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        semina();
        gApp->User = std::make_shared<CUser>();
        ASSERT_TRUE(gApp->User->Initialize(1));
        gBollaDifettosa = false;
    }

    // The distributors, customers and issues every test starts from, in the test's database.
    void semina()
    {
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
        Soggetto(*admin, 11, "DL", "Distribuzione Sud", "124", "9999");
        for (int c = 50; c < 70; ++c)
            Soggetto(*admin, c, "CL", QStringLiteral("Cliente %1").arg(c));
        Catalogo(*admin, {101, 1, "Corriere del Mattino", "P000100001", "12", kGiorno, 3, 10});
        Catalogo(*admin, {102, 2, "Topolino", "P000100002", "3501", kGiorno.addDays(-1)});
        Catalogo(*admin, {103, 3, "Quattroruote", "P000100003", "3", kGiorno.addDays(-4)});
    }

    // What a file may change, excluding what survives a rollback on purpose (logs, error
    // records, the distributor's document types, the internal keys it drew).
    QString impronta()
    {
        const char* const letture[] = {
            "SELECT IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, TipoRecord FROM Documenti ORDER BY 1",
            "SELECT IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta FROM DocumentiRighe ORDER BY 1",
            "SELECT IDUscita, Giacenza, CopieFornite, CopieCCdep, DataPresuntaFattCD, CopieArrivateInizialmenteInBolla FROM Uscite ORDER BY 1",
            "SELECT IDProd, Vendibile FROM Prodotti ORDER BY 1",
            "SELECT IDPrenotazione, NumeroUscite, CopieEvase FROM Prenotazioni ORDER BY 1",
            "SELECT IDPrenotazioneUscita, IDPrenotazione, IDUscita FROM PrenotazioniUscite ORDER BY 1",
        };
        QStringList parti;
        for (const char* sql : letture)
            parti += Righe(*admin, QString::fromLatin1(sql));
        return parti.join(QLatin1Char(' '));
    }

    QStringList vociInfoRiv()
    {
        return Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY IDOperazioneLog");
    }

    // Issues K1000 onwards of titles of their own, of the distributor.
    void usciteK(int uscite)
    {
        ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, Testata, IDDL, Vendibile) SELECT g, 'Testata ' || g, 10, 1 "
                            "FROM generate_series(1000, 1000 + ? - 1) g",
                    {uscite});
        ExecOrThrow(*admin, "INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto, NumeroCopertina, DataUscita) "
                            "SELECT g, g, 10, 'K' || g, '1', '2024-03-05' FROM generate_series(1000, 1000 + ? - 1) g",
                    {uscite});
    }

    // A large delivery: six notes of 999 lines each over 2,000 issues; the file's path.
    static constexpr int kRigheGrandi = 6 * 999;
    QString grandeConsegna(qint64 primaBolla)
    {
        const int uscite = 2000, note = 6, perNota = 999;
        usciteK(uscite);
        QList<QByteArray> linee;
        for (int n = 0; n < note; ++n)
            linee.append(InfoRivGen::RigaBC(bolla(primaBolla + n)));
        for (int i = 0; i < note * perNota; ++i)
            linee.append(fo(bolla(primaBolla + i / perNota), i % perNota + 1, QStringLiteral("K%1").arg(1000 + i % uscite), 1));
        return File(folder(), "grande.txt", linee);
    }

    // The import in a program of its own, returned once it is writing the lines.
    void importaInProcesso(QProcess& p, const QString& path)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("NEVARI_PROGRAM_FOLDER", folder());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(Programma(QStringLiteral("inforiv_importa_file")), {TestServer::server(), db->name(), TestServer::dataUser(), TestServer::dataPassword(), path, "10"});
        ASSERT_TRUE(p.waitForStarted(30000));
        QDeadlineTimer limite(120000);
        int letti = 0;
        QByteArray uscita;
        while (letti < 500 && !limite.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            uscita += p.readAllStandardOutput();
            letti = int(uscita.count("FO "));
        }
        ASSERT_GE(letti, 500) << uscita.right(500).constData();
    }

    std::unique_ptr<Connection> admin;
};

TEST_F(LoadersTest, ANoteAndItsLinesCreateTheDocumentsTheRowsAndTheStock)
{
    const Bolla b = bolla(4000000001LL);
    const QString path = File(folder(), "bolla.txt",
                              {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5, "S", QDate(2024, 4, 4)), fo(b, 2, "P000100002", 7, "N"),
                               fo(b, 3, "P000100003", -2)});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    EXPECT_TRUE(copione.domande.isEmpty());
    EXPECT_TRUE(copione.avvisi.isEmpty());

    // The note, its returns call-up and its returns note, in this order, of the types made for
    // the note type.
    const QStringList documenti = {
        "1|1001|4000000001|2024-03-05|Bolla di consegna|BC|10|1|false",
        "2|1002|4000000001|2024-03-05|Richiesta di Reso|BC|10|1|false",
        "3|1003|4000000001|2024-03-05|Bolla di Reso|TD|10|1|false",
    };
    EXPECT_EQ(Righe(*admin, "SELECT IDDocumento, IDTipoDocumento, Numero, Data::date, Descrizione, TipoRecord, IDFornitore, "
                            "IDOperatore, FlagRegistrata FROM Documenti ORDER BY IDDocumento"),
              documenti);

    const QStringList righe = {
        "1|1|101|66|5|5|Corriere del Mattino 12|S|FO|1|false|10|0",
        "1|2|102|66|7|7|Topolino 3501|N|FO|1|false|10|0",
        "1|3|103|66|-2|-2|Quattroruote 3|" + QString(" ") + "|FO|1|false|10|0",
    };
    EXPECT_EQ(Righe(*admin, "SELECT IDDocumento, NumeroRiga, IDUscita, IDCausaleMovimento, Qta::text, QtaRec::text, Descrizione, "
                            "ContoDepositoNonFatturato, TipoRecord, IDOperatore, Spunta, IDDL, IVA::text FROM DocumentiRighe "
                            "ORDER BY IDDocumentoRiga"),
              righe);
    EXPECT_EQ(Valore(*admin, "SELECT Descrizione FROM Causali WHERE IDCausale = 66"), "Fornitura");

    // Stock and supplied copies rise, deposit copies follow the line's deposit flag, the first
    // delivery is kept; a title becomes not sellable only when copies arrive.
    const QStringList uscite = {
        "101|8|15|5|2024-04-04|5|1|0",
        "102|7|7|0|NULL|7|2|0",
        "103|-2|-2|0|NULL|-2|3|1",
    };
    EXPECT_EQ(Righe(*admin, "SELECT u.IDUscita, u.Giacenza::text, u.CopieFornite::text, u.CopieCCdep, u.DataPresuntaFattCD::date, "
                            "u.CopieArrivateInizialmenteInBolla, u.IDProd, p.Vendibile FROM Uscite u JOIN Prodotti p USING (IDProd) "
                            "ORDER BY u.IDUscita"),
              uscite);
    const QStringList voci = vociInfoRiv();
    EXPECT_TRUE(voci.contains("Records BC importati 1 di 1")) << voci.join("; ").toStdString();
    EXPECT_TRUE(voci.contains("Records FO importati 3 di 3")) << voci.join("; ").toStdString();
}

// The first import of a new shop's database leaves the tables the sale uses with statistics of
// their rows; a later import finds them known and gathers nothing again.
TEST_F(LoadersTest, TheFirstImportGathersTheStatisticsOfTheTablesTheSaleUses)
{
    const char* tabelle = "SELECT relname || '=' || (reltuples > 0)::text FROM pg_class WHERE relname IN "
                          "('documentirighe', 'documenti', 'uscite', 'prodotti') AND relnamespace = 'public'::regnamespace ORDER BY relname";
    EXPECT_EQ(Righe(*admin, tabelle), (QStringList{"documenti=false", "documentirighe=false", "prodotti=false", "uscite=false"}));
    const Bolla b = bolla(4000000001LL);
    const QString path = File(folder(), "bolla.txt", {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5, "S", QDate(2024, 4, 4)), fo(b, 2, "P000100002", 7, "N")});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    EXPECT_EQ(Righe(*admin, tabelle), (QStringList{"documenti=true", "documentirighe=true", "prodotti=true", "uscite=true"}));
    EXPECT_EQ(Valore(*admin, "SELECT reltuples::int FROM pg_class WHERE relname = 'documentirighe' AND relnamespace = 'public'::regnamespace"), "2");
}

TEST_F(LoadersTest, TheSameFileImportedAgainChangesNothing)
{
    // A number that fits the list of refused notes, and one of 10 digits that does not: either
    // way no line is applied twice.
    for (const qint64 numero : {12345678LL, 4000000002LL}) {
        SCOPED_TRACE(numero);
        const Bolla b = bolla(numero);
        const QList<QByteArray> linee = {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), fo(b, 2, "P000100002", 7)};
        const QString path = File(folder(), QStringLiteral("bolla%1.txt").arg(numero), linee);
        Copione primo;
        ASSERT_EQ(Importa(path, primo.domande_()), 0);
        const QString dopo = impronta();

        // The very bytes again: not applied, and the user is told.
        Copione secondo;
        const int errori = ErrorLogCount();
        EXPECT_EQ(Importa(path, secondo.domande_()), 0);
        EXPECT_EQ(impronta(), dopo);
        EXPECT_TRUE(secondo.domande.isEmpty());
        ASSERT_EQ(secondo.avvisi.size(), 1);
        EXPECT_TRUE(secondo.avvisi[0].startsWith(QStringLiteral("Importazione InfoRiv: File già importato: bolla%1.txt, il ").arg(numero)))
            << secondo.avvisi[0].toStdString();
        EXPECT_EQ(ErrorLogCount(), errori);

        // The same records in other bytes (a line of no known type added): the loaders pass every
        // line over themselves.
        const QString altro = File(folder(), QStringLiteral("altra%1.txt").arg(numero), linee + QList<QByteArray>{"ZZ riga di nessun tipo"});
        Copione terzo;
        EXPECT_EQ(Importa(altro, terzo.domande_()), 0);
        EXPECT_EQ(impronta(), dopo);
        EXPECT_TRUE(terzo.domande.isEmpty());
        EXPECT_TRUE(Contiene(ErrorLogLines(), QStringLiteral("Riga bolla già esistente: Bolla:  %1 Riga:  2").arg(numero)));
    }
}

TEST_F(LoadersTest, DeliveriesServeTheOpenReservationsOfTheirTitles)
{
    Catalogo(*admin, {104, 3, "Quattroruote", "P000100004", "4", kGiorno});
    ExecOrThrow(*admin, "INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES "
                        "(900, 211, 101, 61, 1), (901, 212, 101, 62, 2)");
    const struct {
        const char* caso;
        Prenotazione p;
        bool servita;
        int restano;
    } casi[] = {
        {"every day, the last issue", {201, 50, 1, 1, 1}, true, 0},
        {"every day, copies and note copied", {202, 51, 1, 5, 2, 0, 0, false, {}, {}, "sotto il banco"}, true, 4},
        {"the note's weekday (Tuesday)", {203, 52, 1, 3, 1, 3}, true, 2},
        {"another weekday", {204, 53, 1, 3, 1, 4}, false, 3},
        {"tied to another issue", {205, 54, 1, 1, 1, 0, 999}, false, 1},
        {"suspended without a period", {206, 55, 1, 2, 1, 0, 0, true}, false, 2},
        {"suspended for a period that holds the issue", {207, 56, 1, 2, 1, 0, 0, true, {2024, 3, 1}, {2024, 3, 31}}, false, 2},
        {"suspended for a period that has ended", {208, 57, 1, 2, 1, 0, 0, true, {2024, 2, 1}, {2024, 2, 29}}, true, 1},
        {"suspended from a day on, no last day", {209, 58, 1, 2, 1, 0, 0, true, {2024, 3, 1}, {}}, false, 2},
        {"nothing left to serve", {210, 59, 1, 0, 1}, false, 0},
        {"the issue already recorded for it", {211, 61, 1, 2, 1}, false, 2},
        {"recorded with other copies: not the same", {212, 62, 1, 2, 1}, true, 1},
        {"another title of the note", {213, 63, 2, 1, 1}, true, 0},
        {"two issues of its title, one left to serve", {214, 64, 3, 1, 1}, true, 0},
    };
    for (const auto& c : casi)
        Prenota(*admin, c.p);

    const Bolla b = bolla(7001);
    const QString path = File(folder(), "bolla.txt",
                              {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), fo(b, 2, "P000100002", 1), fo(b, 3, "P000100003", 2),
                               fo(b, 4, "P000100004", 2)});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);

    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const QStringList servite = Righe(*admin,
                                          "SELECT IDUscita, IDCliente, Copie, COALESCE(Note, ''), Evasa, Annullata, Data = CURRENT_DATE "
                                          "FROM PrenotazioniUscite WHERE IDPrenotazione = ? AND IDPrenotazioneUscita < 900",
                                          {c.p.IDPrenotazione});
        if (c.servita) {
            const int uscita = c.p.IDProd == 1 ? 101 : c.p.IDProd == 2 ? 102 : 103;
            EXPECT_EQ(servite, QStringList{QStringLiteral("%1|%2|%3|%4|false|false|true")
                                               .arg(uscita)
                                               .arg(c.p.IDCliente)
                                               .arg(c.p.CopiePrenotate)
                                               .arg(c.p.Note)});
        } else {
            EXPECT_TRUE(servite.isEmpty()) << servite.join("; ").toStdString();
        }
        EXPECT_EQ(Valore(*admin, "SELECT NumeroUscite || '|' || CopieEvase FROM Prenotazioni WHERE IDPrenotazione = ?", {c.p.IDPrenotazione}),
                  QStringLiteral("%1|%2").arg(c.restano).arg(c.servita && c.restano == 0 ? 1 : 0));
    }

    // The same issues in a later note: what was recorded is not recorded again.
    const QString prima = Valore(*admin, "SELECT string_agg(IDPrenotazione || ':' || NumeroUscite, ',' ORDER BY 1) FROM Prenotazioni");
    const int righePrima = Valore(*admin, "SELECT count(*) FROM PrenotazioniUscite").toInt();
    const Bolla b2 = bolla(7002);
    const QString path2 = File(folder(), "bolla2.txt", {InfoRivGen::RigaBC(b2), fo(b2, 1, "P000100001", 5), fo(b2, 2, "P000100002", 1)});
    ASSERT_EQ(Importa(path2, copione.domande_()), 0);
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM PrenotazioniUscite").toInt(), righePrima);
    EXPECT_EQ(Valore(*admin, "SELECT string_agg(IDPrenotazione || ':' || NumeroUscite, ',' ORDER BY 1) FROM Prenotazioni"), prima);
}

TEST_F(LoadersTest, AFileForAnotherShopIsRefusedWhole)
{
    const struct {
        const char* caso;
        QString prima, seconda;
    } casi[] = {
        {"the first header", "9999", kEdicola},
        {"only the second header", kEdicola, "9999"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const QString prima = impronta();
        const Bolla b1 = bolla(8001, c.prima), b2 = bolla(8002, c.seconda);
        const QString path = File(folder(), "altra.txt",
                                  {InfoRivGen::RigaBC(b1), InfoRivGen::RigaBC(b2), fo(b1, 1, "P000100001", 5), fo(b2, 1, "P000100002", 5)});
        Copione copione;
        EXPECT_EQ(Importa(path, copione.domande_()), 2);
        EXPECT_EQ(impronta(), prima);
        EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM TipiDocumento WHERE IDDL IS NOT NULL"), "0");
        EXPECT_TRUE(Contiene(ErrorLogLines(), "Procedura Interrotta controllare codice edicola"));
        EXPECT_FALSE(gBollaDifettosa);
    }
}

TEST_F(LoadersTest, TheAnswersAboutAMissingNoteHaveTheirEffect)
{
    const QString creare = "Bolle: La Bolla tipo '1' N°777 in data 05/03/2024 non è presente.Vuoi Crearla?";
    const QString unire = "Bolle: La Bolla tipo '1' N°777 in data 05/03/2024 non è presente.Vuoi Unirla a quella della bolla successiva?";
    const QString creare778 = "Bolle: La Bolla tipo '1' N°778 in data 05/03/2024 non è presente.Vuoi Crearla?";
    const QString unire778 = "Bolle: La Bolla tipo '1' N°778 in data 05/03/2024 non è presente.Vuoi Unirla a quella della bolla successiva?";
    const struct {
        const char* caso;
        QList<bool> risposte;
        QStringList domande;
        int righeNota777;
        QString avviso;
    } casi[] = {
        {"create: the note is made and its lines applied; the next missing note is set aside unasked",
         {true},
         {creare},
         3,
         "Bolle: 1 riga FO non importata: bolla non presente"},
        {"no and no: every line asks both questions and is set aside",
         {false, false, false, false, false, false, false, false},
         {creare, unire, creare, unire, creare, unire, creare778, unire778},
         0,
         "Bolle: 4 righe FO non importate: bolla non presente"},
        {"no, then merge: the later lines are set aside unasked",
         {false, true},
         {creare, unire},
         0,
         "Bolle: 4 righe FO non importate: bolla non presente"},
    };
    // A header of another note of the same type: the distributor's types exist.
    const Bolla nota = bolla(500), manca = bolla(777), manca2 = bolla(778);
    const QString path = File(folder(), "mancante.txt",
                              {InfoRivGen::RigaBC(nota), fo(manca, 1, "P000100001", 5), fo(manca, 2, "P000100002", 1),
                               fo(manca, 3, "P000100003", 2), fo(manca2, 1, "P000100001", 1)});
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ExecOrThrow(*admin, "DELETE FROM DocumentiRighe");
        ExecOrThrow(*admin, "DELETE FROM Documenti");
        ExecOrThrow(*admin, "DELETE FROM OperazioniLog");
        ExecOrThrow(*admin, "DELETE FROM FlussiImportati");  // each case imports the file as new
        Copione copione;
        copione.risposte = c.risposte;
        ASSERT_EQ(Importa(path, copione.domande_()), 0);
        EXPECT_EQ(copione.domande, c.domande);
        EXPECT_EQ(copione.avvisi, QStringList{c.avviso});
        const QStringList documenti777 = Righe(*admin, "SELECT Descrizione, TipoRecord, TotaleCopie::text, TotaleBolla::text, "
                                                       "FlagRegistrata, IDFornitore FROM Documenti WHERE Numero = 777 ORDER BY IDDocumento");
        if (c.righeNota777) {
            EXPECT_EQ(documenti777, (QStringList{"bolla 1|BC|0|0|false|10", "Richiesta di Reso|BC|0|0|false|10", "Bolla di Reso|TD|0|0|false|10"}));
        } else {
            EXPECT_TRUE(documenti777.isEmpty()) << documenti777.join("; ").toStdString();
        }
        EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM DocumentiRighe r JOIN Documenti d USING (IDDocumento) WHERE d.Numero = 777").toInt(),
                  c.righeNota777);
        // Each line set aside is in the operations log.
        const QStringList voci = vociInfoRiv();
        EXPECT_TRUE(voci.contains("FO non importato: Bolla non presente 1 778 05/03/2024 Riga: 1")) << voci.join("; ").toStdString();
        EXPECT_EQ(voci.filter("FO non importato: ").size(), c.righeNota777 ? 1 : 4) << voci.join("; ").toStdString();
        // The closing entry counts the lines applied, not those set aside.
        EXPECT_TRUE(voci.contains(QStringLiteral("Records FO importati %1 di 4").arg(c.righeNota777))) << voci.join("; ").toStdString();
    }
}

TEST_F(LoadersTest, ARepeatedLineNumberIsPassedOverWhole)
{
    Prenota(*admin, {301, 50, 1, 5, 1});
    const Bolla b = bolla(9001);
    const QString path = File(folder(), "doppia.txt", {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), fo(b, 1, "P000100001", 4)});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    EXPECT_EQ(Righe(*admin, "SELECT NumeroRiga, Qta::text FROM DocumentiRighe"), QStringList{"1|5"});
    EXPECT_EQ(Valore(*admin, "SELECT Giacenza::text || '|' || CopieFornite::text FROM Uscite WHERE IDUscita = 101"), "8|15");
    EXPECT_EQ(Valore(*admin, "SELECT NumeroUscite FROM Prenotazioni WHERE IDPrenotazione = 301"), "4");
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Riga bolla già esistente: Bolla:  9001 Riga:  1"));
}

// The lines of a code spread over several round trips, in two spellings: every one moves the
// stock of the code's issue and is a row of it; a title is not sellable once copies arrived,
// and one that only had copies taken off stays sellable.
TEST_F(LoadersTest, EveryLineOfACodeReachesItsIssueAcrossTheRoundTrips)
{
    // Three notes of 800 lines: more lines than a round trip carries.
    const Bolla note[] = {bolla(9101), bolla(9102), bolla(9103)};
    QList<QByteArray> linee;
    for (const Bolla& b : note)
        linee.append(InfoRivGen::RigaBC(b));
    for (int i = 1; i <= 2400; ++i) {
        const Bolla& b = note[(i - 1) / 800];
        const int riga = (i - 1) % 800 + 1;
        if (i % 3 == 0)
            linee.append(fo(b, riga, "P000100003", -1));
        else if (i % 3 == 1 && i % 100 == 1)
            linee.append(fo(b, riga, "p000100002", 1));
        else
            linee.append(fo(b, riga, i % 3 == 1 ? QStringLiteral("P000100002") : QStringLiteral("P000100001"), i % 3 == 1 ? 1 : 2));
    }
    const QString path = File(folder(), "ripetuti.txt", linee);
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    const QStringList attese = {"101|800|1600", "102|800|800", "103|800|-800"};
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, count(*), SUM(Qta)::text FROM DocumentiRighe GROUP BY IDUscita ORDER BY 1"), attese);
    // Every row of an issue, the first or a later batch's, has its title and cover number.
    const QStringList descrizioni = {"101|Corriere del Mattino 12|800", "102|Topolino 3501|800", "103|Quattroruote 3|800"};
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, Descrizione, count(*) FROM DocumentiRighe GROUP BY IDUscita, Descrizione ORDER BY 1, 2"),
              descrizioni);
    const QStringList uscite = {"101|1603|1610|0", "102|800|800|0", "103|-800|-800|1"};
    EXPECT_EQ(Righe(*admin, "SELECT u.IDUscita, u.Giacenza::text, u.CopieFornite::text, p.Vendibile FROM Uscite u JOIN Prodotti p USING (IDProd) "
                            "ORDER BY u.IDUscita"),
              uscite);
}

// What the load remembers over a file (row numbers of the notes met, issues found by their codes,
// titles made not sellable) is bounded; past the bounds it starts afresh. With bounds so small
// that it forgets at almost every line, the same files give the same rows, stock, titles, error
// records and log lines as with the standard ones, in a database of their own each.
TEST_F(LoadersTest, TheBoundsOnWhatTheLoadRemembersLeaveTheSameResult)
{
    auto esegui = [&](const CInfoRivLimiti& limiti) {
        const int righeLog = ErrorLogCount();
        usciteK(12);
        // An earlier delivery of note 9300.
        const Bolla vecchia = bolla(9300);
        QList<QByteArray> prima = {InfoRivGen::RigaBC(vecchia)};
        for (int riga = 1; riga <= 3; ++riga)
            prima.append(fo(vecchia, riga, QStringLiteral("K%1").arg(1000 + riga), 2));
        Copione c1;
        EXPECT_EQ(Importa(File(folder(), "prima.txt", prima), c1.domande_(), kDL, limiti), 0);

        // Two new notes, their lines over the issues in turn with copies arriving and going; the
        // old note again with a line it has; a note never received; the first new note again,
        // past everything remembered of it, with a line it has and new ones.
        const Bolla a = bolla(9301), b = bolla(9302), mancante = bolla(9399);
        QList<QByteArray> linee = {InfoRivGen::RigaBC(a), InfoRivGen::RigaBC(b)};
        for (int riga = 1; riga <= 20; ++riga)
            linee.append(fo(a, riga, QStringLiteral("K%1").arg(1000 + riga % 12), riga % 5 == 0 ? -1 : riga % 3 + 1));
        for (int riga = 1; riga <= 20; ++riga)
            linee.append(fo(b, riga, QStringLiteral("K%1").arg(1000 + (riga * 7) % 12), riga % 4 + 1));
        linee << fo(b, 20, "K1003", 9) << fo(vecchia, 3, "K1003", 5) << fo(vecchia, 4, "K1004", 1);
        linee << fo(mancante, 1, "K1005", 1) << fo(mancante, 2, "K1006", 1);
        linee << fo(a, 5, "K1005", 8) << fo(a, 21, "K1011", 1) << fo(a, 22, "P000100001", 3) << fo(b, 21, "K1000", 1);
        Copione c2;
        EXPECT_EQ(Importa(File(folder(), "consegna.txt", linee), c2.domande_(), kDL, limiti), 0);

        QStringList esito = {impronta()};
        esito += Righe(*admin, "SELECT IDDocumentoRiga, Descrizione, GiacenzaMossa::text FROM DocumentiRighe ORDER BY 1");
        esito += Righe(*admin, "SELECT e.TipoRecordErrato, e.DatiRecord FROM Errori e ORDER BY e.IDErrore");
        esito += vociInfoRiv();
        for (const QString& riga : ErrorLogLines().mid(righeLog))
            esito.append(riga.mid(riga.indexOf(QStringLiteral("ERROR:"))));
        esito += c1.avvisi + c2.avvisi + c2.domande;
        return esito;
    };
    const QStringList standard = esegui(CInfoRivLimiti());
    EXPECT_TRUE(Contiene(standard, QStringLiteral("Riga bolla già esistente: Bolla:  9301 Riga:  5")));
    EXPECT_TRUE(Contiene(standard, QStringLiteral("Riga bolla già esistente: Bolla:  9300 Riga:  3")));
    EXPECT_TRUE(Contiene(standard, QStringLiteral("Riga bolla già esistente: Bolla:  9302 Riga:  20")));
    EXPECT_TRUE(Contiene(standard, QStringLiteral("FO non importato: Bolla non presente")));

    admin.reset();
    db = std::make_unique<TestDatabase>();
    semina();
    CInfoRivLimiti piccoli;
    piccoli.numeriRiga = 4;
    piccoli.uscite = 3;
    piccoli.titoli = 2;
    EXPECT_EQ(esegui(piccoli), standard);
}

TEST_F(LoadersTest, AFailedFileLeavesNothingButItsRecords)
{
    const Bolla b = bolla(9101);
    QByteArray corta = fo(b, 2, "P000100002", 1);
    corta.chop(1);
    Bolla altroTipo = bolla(9102);
    altroTipo.tipoBolla = "Z9";
    const struct {
        const char* caso;
        QList<QByteArray> righe;
        QString guasto;   // what breaks the database, and what mends it (";"-separated)
        bool difettoso;   // the file is renamed and reported to the distributor
        QString avviso;   // the first message shown
        QString errore;   // in the error record of the failure
    } casi[] = {
        {"an issue the distributor does not have",
         {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), fo(b, 2, "P999999999", 1)},
         "",
         true,
         ": Il Fornito (FO) non può essere smistato,non è presente l'anagrafica del prodotto (AP). Il file verrà eliminato,Farsi rispedire la bolla",
         ""},
        {"a note type the distributor does not have",
         {fo(altroTipo, 1, "P000100001", 5)},
         "",
         true,
         ": Tipo Documento ' Z9 ' non è presente",
         ""},
        {"a line the table refuses",
         {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), corta, fo(b, 3, "P000100003", 1)},
         "",
         true,
         ": Bolla difettosa Rinominata in .ERR",
         "Record FO non valido"},
        {"a database failure on the third row",
         {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5), fo(b, 2, "P000100002", 1), fo(b, 3, "P000100003", 1)},
         "CREATE TRIGGER prova_guasto BEFORE INSERT ON DocumentiRighe FOR EACH ROW EXECUTE FUNCTION prova_guasto();"
         "DROP TRIGGER prova_guasto ON DocumentiRighe",
         false,
         QString(),
         "riga rifiutata dalla prova"},
        {"a counter that gives no key",
         {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5)},
         "UPDATE Contatori SET Nome = 'IDDocumentoRiga_x' WHERE Nome = 'IDDocumentoRiga';"
         "UPDATE Contatori SET Nome = 'IDDocumentoRiga' WHERE Nome = 'IDDocumentoRiga_x'",
         false,
         QString(),
         "IDDocumentoRiga"},
    };
    ExecOrThrow(*admin, "CREATE FUNCTION prova_guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.NumeroRiga = 3 THEN RAISE EXCEPTION 'riga rifiutata dalla prova'; END IF; RETURN NEW; END $$");
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        gBollaDifettosa = false;
        const QStringList guasto = c.guasto.split(';', Qt::SkipEmptyParts);
        if (!guasto.isEmpty())
            ExecOrThrow(*admin, guasto.first());
        const QString prima = impronta();
        const int errori = Valore(*admin, "SELECT count(*) FROM Errori").toInt();
        const QString path = File(folder(), "guasto.txt", c.righe);
        const QString err = folder() + "/guasto.ERR";
        QFile::remove(err);
        Copione copione;
        EXPECT_EQ(Importa(path, copione.domande_()), 2);
        EXPECT_EQ(impronta(), prima);
        EXPECT_EQ(gBollaDifettosa, c.difettoso);
        EXPECT_EQ(QFileInfo::exists(err), c.difettoso);
        EXPECT_EQ(QFileInfo::exists(path), !c.difettoso);
        if (c.difettoso) {
            ASSERT_FALSE(copione.avvisi.isEmpty());
            EXPECT_EQ(copione.avvisi.first(), c.avviso);
            EXPECT_EQ(copione.avvisi.last(), ": Bolla difettosa Rinominata in .ERR");
        } else {
            EXPECT_TRUE(copione.avvisi.isEmpty()) << copione.avvisi.join("; ").toStdString();
        }
        // The error records and the log entries of the run stay.
        EXPECT_GT(Valore(*admin, "SELECT count(*) FROM Errori").toInt(), errori);
        const QString ultimo = Valore(*admin, "SELECT COALESCE(o.Messaggio, '') || '|' || e.TipoRecordErrato FROM Errori e JOIN OperazioniLog o "
                                              "ON o.IDOperazioneLog = e.IDOperazioneLog ORDER BY e.IDErrore DESC LIMIT 1");
        EXPECT_TRUE(ultimo.endsWith("|FO")) << ultimo.toStdString();
        EXPECT_TRUE(ultimo.contains(c.errore)) << ultimo.toStdString();
        EXPECT_TRUE(Contiene(ErrorLogLines(), "Errore nel caricamento alla riga  "));
        if (!guasto.isEmpty()) {
            EXPECT_TRUE(vociInfoRiv().contains("Records BC importati 1 di 1"));
            ExecOrThrow(*admin, guasto.last());
        }
    }
}

// Lines go to the server many at a time: the one that fails is still the one named, by its own
// number and text, whichever line of a batch it is, and nothing of the lines around it stays.
TEST_F(LoadersTest, AFailedLineAmongManyIsNamedByItsOwnNumber)
{
    const int uscite = 50;
    usciteK(uscite);
    ExecOrThrow(*admin, "CREATE FUNCTION prova_riga() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.Qta = 9 THEN RAISE EXCEPTION 'riga rifiutata dalla prova'; END IF; RETURN NEW; END $$");
    const struct {
        const char* caso;
        int fallita;     // the FO line, 1-based, that fails
        bool scomparsa;  // its issue is missing (otherwise the server refuses its row)
    } casi[] = {
        {"an issue missing at the first line", 1, true},
        {"an issue missing inside a batch", 263, true},
        {"an issue missing at the last line", 1400, true},
        {"a row the server refuses inside a batch", 377, false},
        {"a row the server refuses in a later round trip, its issue known", 1203, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const QString prima = impronta();
        // Two notes of 700 lines, more than a round trip carries; the refused row has 9 copies.
        const Bolla note[] = {bolla(9301), bolla(9302)};
        QList<QByteArray> linee{InfoRivGen::RigaBC(note[0]), InfoRivGen::RigaBC(note[1])};
        for (int i = 1; i <= 1400; ++i) {
            const bool fallita = i == c.fallita;
            linee.append(fo(note[(i - 1) / 700], (i - 1) % 700 + 1,
                            c.scomparsa && fallita ? QStringLiteral("NONCE") : QStringLiteral("K%1").arg(1000 + i % uscite),
                            !c.scomparsa && fallita ? 9 : 1));
        }
        const QString path = File(folder(), "molte.txt", linee);
        if (!c.scomparsa)
            ExecOrThrow(*admin, "CREATE TRIGGER prova_riga BEFORE INSERT ON DocumentiRighe FOR EACH ROW EXECUTE FUNCTION prova_riga()");
        const qsizetype righeLog = ErrorLogLines().size();
        Copione copione;
        EXPECT_EQ(Importa(path, copione.domande_()), 2);
        if (!c.scomparsa)
            ExecOrThrow(*admin, "DROP TRIGGER prova_riga ON DocumentiRighe");
        EXPECT_EQ(impronta(), prima);
        const QStringList nuove = ErrorLogLines().mid(righeLog);
        const QString attesa = QStringLiteral("Errore nel caricamento alla riga  %1 ").arg(c.fallita + 1) +
                               QString::fromLatin1(linee.at(c.fallita + 1).left(40));
        EXPECT_TRUE(Contiene(nuove, attesa)) << nuove.join('\n').toStdString();
        EXPECT_EQ(std::count_if(nuove.begin(), nuove.end(), [](const QString& l) { return l.contains("Errore nel caricamento alla riga"); }), 1)
            << nuove.join('\n').toStdString();
        EXPECT_EQ(Contiene(nuove, "Uscita non presente NONCE"), c.scomparsa);
        EXPECT_EQ(Valore(*admin, "SELECT DatiRecord FROM Errori ORDER BY IDErrore DESC LIMIT 1").left(40),
                  QString::fromLatin1(linee.at(c.fallita + 1).left(40)));
        EXPECT_EQ(gBollaDifettosa, c.scomparsa);
        gBollaDifettosa = false;
        QFile::remove(folder() + "/molte.ERR");
        QFile::remove(path);
    }
}

TEST_F(LoadersTest, AnImportKilledHalfwayLeavesNothingAndCanBeRepeated)
{
    const int righe = kRigheGrandi;
    const QString path = grandeConsegna(9201);
    const QString prima = impronta();

    QProcess p;
    // Killed once the lines are being written.
    importaInProcesso(p, path);
    if (HasFatalFailure())
        return;
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));

    // The server ends the killed program's session and rolls its transaction back.
    QDeadlineTimer fine(60000);
    while (!fine.hasExpired() && Valore(*admin, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                "AND pid <> pg_backend_pid() AND state <> 'idle'") != "0")
        QThread::msleep(50);
    EXPECT_EQ(impronta(), prima);
    EXPECT_TRUE(QFileInfo::exists(path));

    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM DocumentiRighe").toInt(), righe);
    EXPECT_EQ(Valore(*admin, "SELECT sum(Giacenza)::text FROM Uscite WHERE IDUscita >= 1000"), QString::number(righe));
    EXPECT_TRUE(vociInfoRiv().contains(QStringLiteral("Records FO importati %1 di %1").arg(righe)));
}

TEST_F(LoadersTest, AReceivedNoteEntersStockOnceAndANoteTypedByHandWhenClosed)
{
    const Bolla b = bolla(4000000002LL);
    const QString path = File(folder(), "bolla.txt", {InfoRivGen::RigaBC(b), fo(b, 1, "P000100001", 5)});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    const QString giacenza = "SELECT Giacenza::text FROM Uscite WHERE IDUscita = 101";
    ASSERT_EQ(Valore(*admin, giacenza), "8");
    // Closed later (the goods check, or "Registra" in the editor): the copies are in already.
    ASSERT_TRUE(DocumentoRegistra(1));
    EXPECT_EQ(Valore(*admin, giacenza), "8");
    EXPECT_EQ(Valore(*admin, "SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 1"), "true");

    // The same type of note typed by hand moves its stock when it is closed, once.
    Connection cn(db->data());
    cn.beginOrThrow();
    Documento d;
    d.IDTipoDocumento = 1001;
    d.Numero = 77;
    d.Data = QDateTime(kGiorno, QTime(0, 0));
    d.IDFornitore = kDL;
    const int id = DocumentoTestataAdd(cn, d);
    DocumentoRiga r;
    r.IDDocumento = id;
    r.IDUscita = 101;
    r.Qta = Currency(4);
    DocumentoRigaAdd(cn, DocumentoApri(cn, id, "test"), r);
    cn.commitOrThrow();
    EXPECT_EQ(Valore(*admin, giacenza), "8");
    ASSERT_TRUE(DocumentoRegistra(id));
    ASSERT_TRUE(DocumentoRegistra(id));
    EXPECT_EQ(Valore(*admin, giacenza), "12");
}

TEST_F(LoadersTest, AnImportInProgressNeverMakesAnotherWorkstationWait)
{
    const int righe = kRigheGrandi;
    const QString path = grandeConsegna(9301);

    // A customer's note at another workstation, begun before the import.
    Connection altra(db->data());
    ExecOrThrow(altra, "SET lock_timeout = '2s'");
    Documento cliente;
    cliente.IDTipoDocumento = 9;
    cliente.Data = QDateTime(kGiorno, QTime(0, 0));
    cliente.IDFornitore = 50;
    cliente.Numero = ContatoreProssimoOrThrow(altra, "NumeroDDT");
    const int numero = cliente.Numero;

    QProcess p;
    importaInProcesso(p, path);
    if (HasFatalFailure())
        return;

    // While the import writes its rows: a document, its row and its number, without waiting (a
    // wait would end in the lock timeout, a failure).
    altra.beginOrThrow();
    const int id = DocumentoTestataAdd(altra, cliente);
    DocumentoRiga r;
    r.IDDocumento = id;
    r.IDUscita = 101;
    r.Qta = Currency(1);
    EXPECT_GT(DocumentoRigaAdd(altra, DocumentoApri(altra, id, "test"), r), 0);
    ContatoreAvanzaSeProssimo(altra, "NumeroDDT", numero);
    altra.commitOrThrow();
    EXPECT_EQ(p.state(), QProcess::Running) << "the import ended before the other workstation wrote";
    // The number taken meanwhile is the next one, without a gap.
    EXPECT_EQ(ContatoreGet(altra, "NumeroDDT"), numero);

    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento <> ?", {id}).toInt(), righe);
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {id}).toInt(), 1);
}

TEST_F(LoadersTest, ADamagedDateReadsAsTheEmptyDateAndTheNoteStillImports)
{
    // A date the loaders never read, damaged: the line applies all the same.
    const Bolla b = bolla(4000000003LL);
    QByteArray riga = fo(b, 1, "P000100001", 5);
    riga.replace(131, 8, "31022025");
    // A note header whose own date is damaged: it imports, with an error record naming the field.
    Bolla rotta = bolla(4000000004LL);
    QByteArray testata = InfoRivGen::RigaBC(rotta);
    testata.replace(9, 8, "31022025");
    const QString path = File(folder(), "bolla.txt", {InfoRivGen::RigaBC(b), riga, testata});
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0);
    EXPECT_EQ(Valore(*admin, "SELECT Giacenza::text FROM Uscite WHERE IDUscita = 101"), "8");
    EXPECT_EQ(Righe(*admin, "SELECT Numero, Data::date FROM Documenti WHERE Numero = 4000000004 ORDER BY IDDocumento LIMIT 1"),
              QStringList{"4000000004|1900-01-01"});
    const QStringList errori = Righe(*admin, "SELECT o.Messaggio, e.TipoRecordErrato FROM Errori e JOIN OperazioniLog o "
                                             "ON o.IDOperazioneLog = e.IDOperazioneLog ORDER BY e.IDErrore");
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].contains("DataBolla") && errori[0].contains(path) && errori[0].endsWith("|BC")) << errori[0].toStdString();
    EXPECT_TRUE(Contiene(ErrorLogLines(), "DataBolla")) << ErrorLogLines().join("; ").toStdString();
}

}  // namespace
