// The movements (FB) and guide lines (FU) of a delivery note applied through the import run:
// the distributor's answers to the shop's claims and requests, copies, stock, prices, deposit
// data, reservations served, and the rows they add to the note.
#include <gtest/gtest.h>

#include "LoadersProva.h"
#include "RigheProva.h"
#include "core/CUser.h"
#include "core/Logs.h"
#include "documents/engine/DocumentiDistributore.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Clock.h"
#include "tests/support/TestServer.h"

using namespace LoadersProva;
using InfoRivGen::Bolla;
using RigheProva::Movimento;

namespace {

const QDate kGiorno(2024, 3, 5);

Bolla bolla(qint64 numero)
{
    return RigheProva::BollaDel(numero);
}

// Midnight of the Clock's current day, in the text form in which the expected rows show a
// date-time column. An answer date therefore matches only when it was stored without a time of
// day.
QString oggi()
{
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

// Each test prepares its data through admin, writes a flow file with percorso, imports it and
// reads the tables back through admin. Tests that also need to call the engine directly open a
// second connection on db->data().
class MovimentiTest : public DbTest {
protected:
    // Creates distributors 10 and 11 and customers 50 to 59. The reservations test relies on that
    // range, because it gives reservation n the customer 49 + n.
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
        Soggetto(*admin, 11, "DL", "Distribuzione Sud", "124", kEdicola);
        for (int c = 50; c < 60; ++c)
            Soggetto(*admin, c, "CL", QStringLiteral("Cliente %1").arg(c));
        gApp->User = std::make_shared<CUser>();
        // A fatal failure here keeps gtest from running the test body, so no import starts without
        // an initialized user.
        ASSERT_TRUE(gApp->User->Initialize(1));
    }

    // An issue of the distributor with 10 copies supplied and a stock of 3.
    void uscita(int id, const QDate& data = kGiorno, int IDDL = kDL)
    {
        // The number id also makes the product code, "M" followed by id, which is how movimento()
        // and the FU records refer to the issue. The 3 is the stock and the 10 the copies
        // supplied, so a supply of 3 copies that also enters stock turns 10|3 into 13|6.
        Catalogo(*admin, {id, id, QStringLiteral("Testata %1").arg(id), QStringLiteral("M%1").arg(id), "1", data, 3, 10}, IDDL);
    }

    // Writes the records to a new file and imports it for the distributor. The tests expect 0 when
    // the file goes through and 2 when it is refused as a whole.
    qint32 importa(const QList<QByteArray>& righe, int IDDL = kDL)
    {
        Copione copione;
        return Importa(percorso(righe), copione.domande_(), IDDL);
    }
    // The counter gives every call its own name, bolla1.txt, then bolla2.txt, so imports within
    // one test don't share a file. To import the same file twice, keep the returned path and don't
    // call this again.
    QString percorso(const QList<QByteArray>& righe) { return File(folder(), QStringLiteral("bolla%1.txt").arg(++file), righe); }

    // All column values of the seven tables a movement may touch, each sorted by its first column
    // and joined into one text. Two equal texts mean that no row of these tables was added,
    // removed or altered. The log and error tables are left out because a refused file does write
    // there.
    QString impronta()
    {
        QStringList parti;
        for (const char* sql : {"SELECT * FROM Documenti ORDER BY 1", "SELECT * FROM DocumentiRighe ORDER BY 1",
                                "SELECT * FROM Uscite ORDER BY 1", "SELECT * FROM MancanzeEccedenze ORDER BY 1",
                                "SELECT * FROM Rifornimenti ORDER BY 1", "SELECT * FROM Prenotazioni ORDER BY 1",
                                "SELECT * FROM PrenotazioniUscite ORDER BY 1"})
            parti += Righe(*admin, QString::fromLatin1(sql));
        return parti.join(QLatin1Char(' '));
    }

    std::unique_ptr<Connection> admin;
    int file = 0;
};

// A movement of the issue that uscita() created under the same number. The record carries whole
// numbers that the import scales on storing, so the tests expect decimals; a test that needs other
// amounts changes the returned copy.
Movimento movimento(const Bolla& b, int uscita, int tipo, qint64 copie)
{
    Movimento m;
    m.bolla = b;
    m.idProdotto = QStringLiteral("M%1").arg(uscita);
    m.tipo = tipo;
    m.copie = copie;
    // Hundredths: 150 is stored as 1.5, and the discount of 1800 below as 18.
    m.prezzoCopertina = 150;
    // Millionths: 1100000 is stored as 1.1, the 900000 of prezzoCessione as 0.9 and the -2500000
    // of sviluppo as -2.5, sign kept.
    m.prezzoNetto = 1100000;
    m.prezzoCessione = 900000;
    m.sconto = 1800;
    m.sviluppo = -2500000;
    return m;
}

// Every case has its own issue, but all of them travel in one file and one note, so a movement
// that touched another issue's claims or requests would show up in that issue's case. The copies
// supplied change by the movement's copies for types 1, 2, 3, 4 and 7. The stock follows them
// unless the movement closed a claim: type 1 with 3 copies gives 13|3 when it answers a sent
// excess claim and 13|6 when it answers none.
TEST_F(MovimentiTest, EachMovementTypeAnswersTheOpenClaimsAndRequestsOrSuppliesTheCopies)
{
    // A claim or request already open before the import. One that is not spedita gets a null
    // sending date, and the cases show that such a record is not answered.
    struct Aperta {
        const char* tipo;  // "M", "E" (claims) or "R" (a request of copie)
        bool spedita;
        int copie = 0;
    };
    // The two lists hold rows in different column orders. Claims read as TipoRichiesta,
    // TipoMovimento, answer date, copies; requests read as TipoMovimento, TipoRichiesta, answer
    // date, copies, copies requested.
    struct Caso {
        const char* nome;
        int tipo;
        qint64 copie;
        QList<Aperta> aperte;
        const char* uscita;                 // CopieFornite|Giacenza after
        QStringList reclami, richieste;     // the issue's claims and requests after, by key
    };
    const QString o = oggi();
    // A claim is answered when exactly one sent claim of the right kind is open; two sent excess
    // claims both stay open. For type 7 the sign picks the kind of the new answer: 4 copies give
    // an E, -1 gives an M. Type 3 closes a sent request for the same number of copies: 10 copies
    // close the request of 10, while 7 copies match neither 5 nor 10 and get a reply row of their
    // own. Type 4 closes the single sent request even though it asked 8 and 5 came.
    const QList<Caso> casi = {
        {"1, one sent excess claim", 1, 3, {{"E", true}}, "13|3", {"E|NULL|" + o + "|3"}, {}},
        {"1, two sent excess claims", 1, 3, {{"E", true}, {"E", true}}, "13|6", {"E|NULL|NULL|0", "E|NULL|NULL|0"}, {}},
        {"1, an unsent excess claim", 1, 3, {{"E", false}}, "13|6", {"E|NULL|NULL|0"}, {}},
        // An answer without a claim or request takes its key from the counter, below the shop's here.
        {"1, a sent excess and an unsent shortage", 1, 3, {{"M", false}, {"E", true}}, "13|3", {"M|NULL|NULL|0", "E|NULL|" + o + "|3"}, {}},
        {"2, a sent shortage, -2 copies", 2, -2, {{"M", true}}, "8|3", {"M|NULL|" + o + "|-2"}, {}},
        {"2, 0 copies count as a shortage", 2, 0, {{"E", true}, {"M", true}}, "10|3", {"E|NULL|NULL|0", "M|NULL|" + o + "|0"}, {}},
        {"7, nothing open", 7, 4, {}, "14|7", {"NULL|E|" + o + "|4"}, {}},
        {"7, -1 copy, nothing open", 7, -1, {}, "9|2", {"NULL|M|" + o + "|-1"}, {}},
        {"7, a sent excess claim", 7, 4, {{"E", true}}, "14|3", {"E|NULL|" + o + "|4"}, {}},
        {"3, nothing open", 3, 2, {}, "12|5", {}, {"R|R|" + o + "|2|0"}},
        {"3, sent requests of 5 and 10, 10 copies", 3, 10, {{"R", true, 5}, {"R", true, 10}}, "20|13", {},
         {"NULL|NULL|NULL|0|5", "NULL|NULL|" + o + "|10|10"}},
        {"3, sent requests of 5 and 10, 7 copies", 3, 7, {{"R", true, 5}, {"R", true, 10}}, "17|10", {},
         {"R|R|" + o + "|7|0", "NULL|NULL|NULL|0|5", "NULL|NULL|NULL|0|10"}},
        {"3, an unsent request", 3, 2, {{"R", false, 2}}, "12|5", {}, {"R|R|" + o + "|2|0", "NULL|NULL|NULL|0|2"}},
        {"3, a sent excess claim comes first", 3, 2, {{"E", true}, {"R", true, 2}}, "12|3", {"E|NULL|" + o + "|2"},
         {"NULL|NULL|NULL|0|2"}},
        {"4, the only sent request, whatever it asked", 4, 5, {{"R", true, 8}}, "15|8", {}, {"NULL|NULL|" + o + "|5|8"}},
        {"4, nothing open, 0 copies", 4, 0, {}, "10|3", {}, {"A|A|" + o + "|0|0"}},
        {"6, deposit invoiced", 6, 0, {}, "10|3", {}, {}},
        {"8, returned copies replaced", 8, 4, {}, "10|3", {}, {}},
    };

    const Bolla b = bolla(4000000001LL);
    QList<QByteArray> righe{InfoRivGen::RigaBC(b)};
    // The shop's keys start at 1001, above those the counter hands out, so a reply row added by
    // the import sorts before the records inserted here. The expected lists depend on that order.
    int chiave = 1000;
    for (int i = 0; i < casi.size(); ++i) {
        // Case i belongs to issue 200 + i, here and in the checking loop. Inserting a case in the
        // middle of the table shifts the fixed numbers 215, 216 and 217 used further down.
        const int id = 200 + i;
        uscita(id);
        for (const Aperta& a : casi[i].aperte) {
            const QVariant invio = a.spedita ? QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))) : QVariant();
            if (QByteArray(a.tipo) == "R")
                ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, InfoRivDataInvio) "
                                    "VALUES (?, 10, ?, ?, ?)",
                            {++chiave, id, a.copie, invio});
            else
                ExecOrThrow(*admin, "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, TipoRichiesta, InfoRivDataInvio) "
                                    "VALUES (?, 10, ?, ?, ?)",
                            {++chiave, id, a.tipo, invio});
        }
        righe.append(RigheProva::FB(movimento(b, id, casi[i].tipo, casi[i].copie)));
    }
    // Starts every issue with one returned copy, so that the type 8 movement of 4 copies can be
    // told apart: 4 afterwards means the value was replaced, 5 would mean it was added to.
    ExecOrThrow(*admin, "UPDATE Uscite SET CopieRese = 1");
    ASSERT_EQ(importa(righe), 0) << ErrorLogLines().join('\n').toStdString();

    for (int i = 0; i < casi.size(); ++i) {
        const Caso& c = casi[i];
        SCOPED_TRACE(c.nome);
        const int id = 200 + i;
        EXPECT_EQ(Valore(*admin, "SELECT CopieFornite::text || '|' || Giacenza::text FROM Uscite WHERE IDUscita = ?", {id}), c.uscita);
        EXPECT_EQ(Righe(*admin, "SELECT TipoRichiesta, TipoMovimento, DataRisposta, Copie FROM MancanzeEccedenze WHERE IDUscita = ? "
                                "ORDER BY IDMancanzaEccedenza",
                        {id}),
                  c.reclami);
        EXPECT_EQ(Righe(*admin, "SELECT TipoMovimento, TipoRichiesta, DataRisposta, Copie, CopieRichieste FROM Rifornimenti "
                                "WHERE IDUscita = ? ORDER BY IDRifornimento",
                        {id}),
                  c.richieste);
        // One row on the note, under the movement's reason, with the record's values.
        EXPECT_EQ(Righe(*admin, "SELECT NumeroRiga, IDCausaleMovimento, Qta::text, QtaRec::text, PrezzoCopertina::text, "
                                "PrezzoNetto::text, PrezzoCessione::text, Sconto::text, SviluppoNetto::text, ContoDepositoNonFatturato, "
                                "TipoRecord, IDDL, IVA::text, Spunta FROM DocumentiRighe WHERE IDUscita = ?",
                        {id}),
                  QStringList{QStringLiteral("9999|%1|%2|%2|1.5|1.1|0.9|18|-2.5|N|FB|10|0|false").arg(c.tipo).arg(c.copie)});
    }
    // Issue 216 is the type 6 case. Its copies and stock stay as they were, and what the movement
    // leaves on the issue is the date and the flag of the deposit invoice.
    EXPECT_EQ(Righe(*admin, "SELECT DataFattContoDeposito::date, FlagContoDepositoFatt FROM Uscite WHERE IDUscita = 216"),
              QStringList{"2024-03-05|1"});
    // Issue 217, type 8, takes the movement's 4 copies; issue 215, a type 4 movement of 0 copies,
    // keeps the 1 set before the import.
    EXPECT_EQ(Righe(*admin, "SELECT CopieRese FROM Uscite WHERE IDUscita IN (215, 217) ORDER BY IDUscita"), (QStringList{"1", "4"}));
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'");
    // The log entry counts every FB record of the file, including those of types 6 and 8 that move
    // no copies.
    EXPECT_TRUE(voci.contains(QStringLiteral("Records FB importati %1 di %1").arg(casi.size()))) << voci.join("; ").toStdString();

    // The movements entered stock when they arrived: closing the note moves nothing more.
    const QString prima = Righe(*admin, "SELECT IDUscita, Giacenza::text, CopieFornite::text FROM Uscite ORDER BY 1").join(' ');
    // Closing runs inside a transaction on its own connection and is committed before the check,
    // because admin would not see changes that are still uncommitted.
    Connection cn(db->data());
    cn.beginOrThrow();
    ASSERT_TRUE(DocumentoChiudi(cn, Valore(*admin, "SELECT IDDocumento FROM Documenti ORDER BY 1 LIMIT 1").toInt(), "test"));
    cn.commitOrThrow();
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, Giacenza::text, CopieFornite::text FROM Uscite ORDER BY 1").join(' '), prima);
}

// Types 3 and 4 can turn a reservation into a row of PrenotazioniUscite. Type 3 with 2 copies
// serves reservation 1 and type 3 with 0 copies leaves 2 alone, but type 4 serves 3 even with 0
// copies; type 1 leaves 8 alone. A suspended reservation is served when the issue's date falls
// within the suspension: 4 gets the issue of August 15, while 5, with the same dates, does not get
// that of September 15.
TEST_F(MovimentiTest, SuppliesAndBackIssuesServeTheReservationsOfTheIssueWithinTheirSuspension)
{
    uscita(301);
    uscita(302);
    uscita(303);
    uscita(304, QDate(2024, 8, 15));
    uscita(305, QDate(2024, 9, 15));
    uscita(306, QDate(2024, 8, 15));
    uscita(307);
    // A default QDate is null and stands for an open end. Reservation 6, without a start date, is
    // not served; 7, without an end date, is served although its suspension starts on the very day
    // of the issue, so the start day counts as inside.
    const struct {
        int prenotazione, uscita;
        bool sospesa;
        QDate da, a;
    } prenotazioni[] = {
        {1, 301, false, {}, {}},
        {2, 302, false, {}, {}},
        {3, 303, false, {}, {}},
        {4, 304, true, {2024, 8, 1}, {2024, 8, 31}},
        {5, 305, true, {2024, 8, 1}, {2024, 8, 31}},
        {6, 306, true, {}, {2024, 8, 31}},
        {7, 304, true, {2024, 8, 15}, {}},
        {8, 307, false, {}, {}},
    };
    for (const auto& p : prenotazioni) {
        Prenotazione r{p.prenotazione, 49 + p.prenotazione, p.uscita};
        r.IDUscita = p.uscita;
        // The served row takes these 2 copies and not those of the movement: issue 303 arrives
        // with 0 copies and its row still says 2.
        r.CopiePrenotate = 2;
        r.Sospesa = p.sospesa;
        r.SospesaDa = p.da;
        r.SospesaA = p.a;
        Prenota(*admin, r);
    }
    const Bolla b = bolla(4000000002LL);
    ASSERT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FB(movimento(b, 301, 3, 2)), RigheProva::FB(movimento(b, 302, 3, 0)),
                       RigheProva::FB(movimento(b, 303, 4, 0)), RigheProva::FB(movimento(b, 304, 4, 1)),
                       RigheProva::FB(movimento(b, 305, 4, 1)), RigheProva::FB(movimento(b, 306, 4, 1)),
                       RigheProva::FB(movimento(b, 307, 1, 5)), RigheProva::FB(movimento(b, 303, 4, 1))}),
              0)
        << ErrorLogLines().join('\n').toStdString();
    // Reservation 3 appears once although issue 303 comes twice in the file, first with 0 copies
    // and then with 1, so a later movement of the same issue does not serve the reservation again.
    EXPECT_EQ(Righe(*admin, "SELECT IDPrenotazione, IDUscita, IDCliente, Copie, Data, Evasa, Annullata FROM PrenotazioniUscite "
                            "ORDER BY IDPrenotazioneUscita"),
              (QStringList{"1|301|50|2|" + oggi() + "|false|false", "3|303|52|2|" + oggi() + "|false|false",
                           "4|304|53|2|" + oggi() + "|false|false", "7|304|56|2|" + oggi() + "|false|false"}));
    // Serving a reservation takes its number of issues from 1 to 0; the ones not served, 2, 5, 6
    // and 8, keep 1.
    EXPECT_EQ(Righe(*admin, "SELECT IDPrenotazione, NumeroUscite FROM Prenotazioni ORDER BY 1"),
              (QStringList{"1|0", "2|1", "3|0", "4|0", "5|1", "6|1", "7|0", "8|1"}));
}

// Type 5 carries amounts of change, not new prices. They are applied for distributor 10, whose
// DLCorvalli flag is set here, while distributor 11 gets the note row and keeps its prices.
TEST_F(MovimentiTest, APriceVariationMovesThePricesOnlyForTheExtensionDistributor)
{
    ExecOrThrow(*admin, "UPDATE Soggetti SET DLCorvalli = true WHERE IDSoggetto = 10");
    for (const int dl : {10, 11}) {
        SCOPED_TRACE(dl);
        // Issues 100 and 101 for the first distributor, 110 and 111 for the second, so the two
        // passes don't share an issue.
        const int caduta = dl * 10, rialzo = dl * 10 + 1;
        for (const int id : {caduta, rialzo}) {
            uscita(id, kGiorno, dl);
            ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 1, PrezzoCopertinaEuroDistributore = 2, PrezzoCessione = 0.5 "
                                "WHERE IDUscita = ?",
                        {id});
        }
        const Bolla b = bolla(4000000003LL);
        Movimento giu = movimento(b, caduta, 5, 0);
        // The sign of the net price gives the direction for the other two prices, which come as
        // plain amounts. The net price goes from 1 to 0.9, the cover price from 2 to 1.8 and the
        // cession price from 0.5 to 0.35.
        giu.prezzoNetto = -100000;
        giu.prezzoCopertina = 20;
        giu.prezzoCessione = 150000;
        // Stored as 0.03 for a fall as well as for a rise: unlike the prices, this amount and the
        // discount are set and not added.
        giu.compenso = 30000;
        Movimento su = giu;
        su.idProdotto = QStringLiteral("M%1").arg(rialzo);
        // The one amount that differs from the fall. With the same 0.2 and 0.15, the cover price
        // now rises to 2.2 and the cession price to 0.65.
        su.prezzoNetto = 100000;
        ASSERT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FB(giu), RigheProva::FB(su)}, dl), 0) << ErrorLogLines().join('\n').toStdString();
        const QStringList attesi = dl == 10 ? QStringList{"0.9|1.8|0.35|18|0.03", "1.1|2.2|0.65|18|0.03"}
                                            : QStringList{"1|2|0.5|NULL|NULL", "1|2|0.5|NULL|NULL"};
        EXPECT_EQ(Righe(*admin, "SELECT PrezzoNetto::text, PrezzoCopertinaEuroDistributore::text, PrezzoCessione::text, "
                                "ScontoEdicola::text, SovraprezzoEuro::text FROM Uscite WHERE IDUscita IN (?, ?) ORDER BY IDUscita",
                        {caduta, rialzo}),
                  attesi);
        // The row on the note is written for both distributors, whether or not the prices moved.
        EXPECT_EQ(Righe(*admin, "SELECT IDCausaleMovimento FROM DocumentiRighe WHERE IDUscita IN (?, ?)", {caduta, rialzo}),
                  (QStringList{"5", "5"}));
    }
}

// Both faults stand on the third line, after a movement that could be applied by itself. The
// import must refuse the file and undo that movement too, yet leave a trace of the faulty record
// in the logs and in Errori.
TEST_F(MovimentiTest, AMovementThatCannotBeAppliedFailsTheWholeFile)
{
    uscita(401);
    const Bolla b = bolla(4000000004LL);
    // A reason missing for its type, and an issue the distributor does not have.
    ExecOrThrow(*admin, "DELETE FROM Causali WHERE IDCausale = 8");
    const struct {
        QByteArray riga;
        const char* errore;
    } casi[] = {
        {RigheProva::FB(movimento(b, 401, 8, 1)), "Causale movimento InforRiv non in tabella.  Tipo Movimento:8"},
        {RigheProva::FB(movimento(b, 499, 1, 1)), "Uscita non esistente M499"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.errore);
        const QString prima = impronta();
        // The second line would take issue 401 from 10|3 to 13|6. An unchanged impronta therefore
        // proves a real rollback, and because the note is gone as well, the next case can use the
        // same number.
        EXPECT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FB(movimento(b, 401, 1, 3)), c.riga}), 2);
        EXPECT_EQ(impronta(), prima);
        EXPECT_TRUE(Contiene(ErrorLogLines(), c.errore)) << ErrorLogLines().join('\n').toStdString();
        EXPECT_TRUE(Contiene(ErrorLogLines(), "Errore nel caricamento alla riga  3 ")) << ErrorLogLines().join('\n').toStdString();
        // The faulty record is kept exactly once, with its full text, so this row outlives the
        // rollback of the data.
        EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Errori WHERE TipoRecordErrato = 'FB' AND DatiRecord = ?",
                         {QString::fromLatin1(c.riga)}),
                  "1");
    }
}

// The movement and its issue are in order, so the refusal can come only from the failed read of
// the reasons. The error log has to name the function whose query failed.
TEST_F(MovimentiTest, ALookupThatFailsFailsTheFileUnlikeOneThatFindsNothing)
{
    uscita(451);
    const Bolla b = bolla(4000000010LL);
    // The reasons cannot be read at all: not the same as a reason that is missing.
    ExecOrThrow(*admin, "ALTER TABLE Causali RENAME TO CausaliAltrove");
    const QString prima = impronta();
    EXPECT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FB(movimento(b, 451, 1, 3))}), 2);
    EXPECT_EQ(impronta(), prima);
    EXPECT_TRUE(Contiene(ErrorLogLines(), "CausaleGetID")) << ErrorLogLines().join('\n').toStdString();
}

// An answer that can't be stored does not fail the file: the import returns 0, and the copies
// still enter the issue. The 77 copies must count once, 10 + 77 = 87; had the failed closing of
// the request left its part behind, a second addition would give 164.
TEST_F(MovimentiTest, AFailingAnswerLeavesNothingOfItAndTheCopiesAreAddedOnce)
{
    uscita(501);
    uscita(502);
    ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, InfoRivDataInvio) "
                        "VALUES (1, 10, 501, 77, '2024-03-01')");
    // Answers of these copies cannot be stored: the closing of the request fails after it has
    // raised the issue's copies, and so does the reply that would replace it.
    ExecOrThrow(*admin, "ALTER TABLE Rifornimenti ADD CONSTRAINT prova CHECK (Copie <> 77)");
    // Does the same for the claims: the movement of type 7 finds nothing open and tries to insert
    // an answer of 66 copies, which this constraint rejects.
    ExecOrThrow(*admin, "ALTER TABLE MancanzeEccedenze ADD CONSTRAINT prova CHECK (Copie <> 66)");
    const Bolla b = bolla(4000000005LL);
    ASSERT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FB(movimento(b, 501, 3, 77)), RigheProva::FB(movimento(b, 502, 7, 66))}), 0);
    EXPECT_EQ(Righe(*admin, "SELECT CopieFornite::text, Giacenza::text FROM Uscite ORDER BY IDUscita"), (QStringList{"87|80", "76|69"}));
    // The request is back to unanswered, with no date and 0 copies, and no reply row stands beside
    // it.
    EXPECT_EQ(Righe(*admin, "SELECT IDRifornimento, DataRisposta, Copie FROM Rifornimenti"), QStringList{"1|NULL|0"});
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM MancanzeEccedenze"), "0");
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Errore nell'inserimento della risposta di rifornimento")) << ErrorLogLines().join('\n').toStdString();
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Errore nell'inserimento della risposta MancanzaEccedenza")) << ErrorLogLines().join('\n').toStdString();
}

// The file has a BC record for one note only. Records of the other note are skipped without
// failing the file, and the remaining lines are applied as usual.
TEST_F(MovimentiTest, LinesOfAMissingNoteAreSetAsideAndARepeatedFileAddsNothing)
{
    uscita(601);
    uscita(602);
    ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, InfoRivDataInvio) "
                        "VALUES (1, 10, 602, 2, '2024-03-01')");
    const Bolla b = bolla(4000000006LL);
    const Bolla assente = bolla(4000000007LL);
    const QList<QByteArray> righe{InfoRivGen::RigaBC(b),
                                  RigheProva::FB(movimento(b, 601, 1, 3)),
                                  RigheProva::FB(movimento(assente, 601, 1, 3)),
                                  RigheProva::FB(movimento(b, 602, 3, 2)),
                                  RigheProva::FU(b, "M601", "GUIDA", 12, 150),
                                  RigheProva::FU(assente, "M601", "ALTRA", 1, 1)};
    const QString path = percorso(righe);
    Copione copione;
    ASSERT_EQ(Importa(path, copione.domande_()), 0) << ErrorLogLines().join('\n').toStdString();
    // Issue 601 counts 3 copies once; the line of the missing note would have made it 16|9, and
    // its guide line would have replaced GUIDA with ALTRA. The guide code comes back padded with
    // blanks to 14 characters.
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, CopieFornite::text, Giacenza::text, FascicoloGuidaPaccotti FROM Uscite ORDER BY 1"),
              (QStringList{"601|13|6|GUIDA         ", "602|12|5|NULL"}));
    const QString prima = impronta();
    Copione ancora;
    // The same path and content again: the run succeeds, but applies nothing. Applied twice, issue
    // 601 would also have reached 16|9.
    EXPECT_EQ(Importa(path, ancora.domande_()), 0);
    EXPECT_EQ(impronta(), prima);
}

// An FU record overwrites the guide columns of the issue and leaves its stock at 3. The amount is
// in hundredths, so 150 is stored as 1.5 and 0 as 0.
TEST_F(MovimentiTest, AGuideLineStoresItsThreeIssueColumnsAndARowWithoutQuantity)
{
    uscita(701);
    uscita(702);
    const Bolla b = bolla(4000000008LL);
    ASSERT_EQ(importa({InfoRivGen::RigaBC(b), RigheProva::FU(b, "M701", "G1", 3, 100), RigheProva::FU(b, "M799", "G9", 9, 9),
                       RigheProva::FU(b, "M701", "G2", 12, 150), RigheProva::FU(b, "M702", "G3", 4, 0)}),
              0)
        << ErrorLogLines().join('\n').toStdString();
    // The last record of an issue wins; the missing issue is only reported.
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, FascicoloGuidaPaccotti, NumUsciteArr, MaggArr::text, Giacenza::text FROM Uscite ORDER BY 1"),
              (QStringList{"701|G2            |12|1.5|3", "702|G3            |4|0|3"}));
    // Each record that found its issue adds its own row, so 701 has two although only the last
    // record's values remain on the issue. M799 adds none.
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, IDCausaleMovimento, Qta::text, QtaRec::text, NumeroRiga, ContoDepositoNonFatturato, "
                            "TipoRecord, IDDL, Spunta FROM DocumentiRighe ORDER BY IDDocumentoRiga"),
              (QStringList{"701|55|0|0|0|N|FU|10|false", "701|55|0|0|0|N|FU|10|false", "702|55|0|0|0|N|FU|10|false"}));
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Uscita non presente M799")) << ErrorLogLines().join('\n').toStdString();
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'");
    // The record of the missing issue is counted as imported too, so the log says 4 of 4 with
    // three rows written.
    EXPECT_TRUE(voci.contains("Records FU importati 4 di 4")) << voci.join("; ").toStdString();
}

// Calls the engine function directly, within a transaction. It refuses when the choice is
// ambiguous, as with two sent claims on 801, or when the claim was not sent, as on 803, and a
// refusal changes no claim.
TEST_F(MovimentiTest, AReasonForAClaimAnswersOnlyTheOneOpenSentClaimOfTheIssue)
{
    for (const int id : {801, 802, 803})
        uscita(id);
    ExecOrThrow(*admin, "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, TipoRichiesta, InfoRivDataInvio) VALUES "
                        "(1, 10, 801, 'M', '2024-03-01'), (2, 10, 801, 'E', '2024-03-01'), (3, 10, 802, 'M', '2024-03-01'), "
                        "(4, 10, 803, 'E', NULL)");
    Connection cn(db->data());
    cn.beginOrThrow();
    EXPECT_FALSE(MancanzaEccedenzaChiudiCausale(cn, 801, 2));  // a shortage and an excess open
    EXPECT_TRUE(MancanzaEccedenzaChiudiCausale(cn, 802, 2));
    EXPECT_FALSE(MancanzaEccedenzaChiudiCausale(cn, 803, 2));  // not sent
    cn.commitOrThrow();
    // The closed claim gets today's date and the reason 2 but no copies, and the issues' figures
    // stay at 10|3, since this kind of answer brings nothing.
    EXPECT_EQ(Righe(*admin, "SELECT IDMancanzaEccedenza, DataRisposta, CausaleMancataEvasione, Copie FROM MancanzeEccedenze ORDER BY 1"),
              (QStringList{"1|NULL|0|0", "2|NULL|0|0", "3|" + oggi() + "|2|0", "4|NULL|0|0"}));
    EXPECT_EQ(Righe(*admin, "SELECT CopieFornite::text || '|' || Giacenza::text FROM Uscite ORDER BY 1"),
              (QStringList{"10|3", "10|3", "10|3"}));
}

}  // namespace
