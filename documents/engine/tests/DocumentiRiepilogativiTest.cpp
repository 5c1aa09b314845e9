/*
 * Checks how a customer's open documents are gathered into one summary, a deferred invoice or an
 * account statement, both made by RiepilogoGenera. A test writes the sources through the admin
 * connection, runs the generator on another connection in a transaction, and after the commit
 * reads the summary, its rows, the marks on the sources and the counters. Contabilizzato is the
 * state that links one run to the next: a source that carries it is not taken again, so a repeated
 * run makes nothing. The clock is fixed because due dates count from it and not from the summary's
 * date.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/ConnectionStrings.h"
#include "documents/engine/DocumentiRiepilogativi.h"
#include "platform/Clock.h"
#include "platform/Transazione.h"
#include "tests/support/DatiProva.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

const QDate kOggi(2024, 6, 12);
constexpr int kCliente = 30;

QDateTime giorno(int d, int m = 6, QTime ora = QTime(0, 0))
{
    return QDateTime(QDate(2024, m, d), ora);
}

class RiepilogativiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set([] { return QDateTime(kOggi, QTime(10, 30)); });
        admin = std::make_unique<Connection>(db->admin());
        cliente(kCliente, "Bar Centrale", 2);
    }
    void TearDown() override
    {
        admin.reset();
        DbTest::TearDown();
    }

    void esegui(const QString& sql, const QVariantList& v = {}) { ExecOrThrow(*admin, sql, v); }
    QVariant valore(const QString& sql, const QVariantList& v = {}) { return ScalarOrThrow(*admin, sql, v); }
    QStringList elenco(const QString& sql, const QVariantList& v = {})
    {
        Query q(*admin, sql, v);
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    // A NULL tipoPagamento makes a customer without a payment term.
    void cliente(int id, const QString& nome, const QVariant& tipoPagamento, const QString& tipo = "CL")
    {
        Soggetto(*admin, id, tipo, nome);
        esegui("UPDATE Soggetti SET IDTipoPagamento = ?, DocumentoRiepilogo = 1 WHERE IDSoggetto = ?", {tipoPagamento, id});
    }
    void documento(int id, int tipo, int numero, const QDateTime& data, int fornitore = kCliente)
    {
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (?, ?, ?, ?, ?)",
               {id, tipo, numero, data, fornitore});
    }
    // The cover price is stored on the row itself and no issue is linked, so the totals can come
    // only from the rows. Decimals travel as text to stay exact.
    void riga(int id, int doc, int numeroRiga, const QString& testo, const QString& qta, const QString& copertina, const QString& netto,
              const QString& iva)
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, Qta, PrezzoCopertina, PrezzoNetto, IVA) "
               "VALUES (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric)",
               {id, doc, numeroRiga, testo, qta, copertina, netto, iva});
    }

    // Commits when the run succeeds, so that the admin connection sees the result. The date of the
    // summary is separate from the range dal to al in which sources are looked for.
    RiepilogoEsito genera(const Riepilogo& r, QDate dal, QDate al, QDate data = kOggi, int soggetto = kCliente)
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return InTransazione(cn, [&] { return RiepilogoGenera(cn, r, {soggetto, dal, al, data}); });
    }
    // The last number taken; 0 for a counter not used so far.
    int contatore(const QString& nome) { return valore("SELECT contatore_valore(?)", {nome}).toInt(); }
    // Total, taxable amount and VAT, in that order. The three columns are unnested into rows
    // because elenco reads only the first column of each row; trim_scale drops trailing zeros.
    QStringList totali(int doc)
    {
        return elenco("SELECT unnest(ARRAY[trim_scale(TotaleBolla)::text, trim_scale(TotaleImponibile)::text, "
                      "trim_scale(TotaleIVA)::text]) FROM Documenti WHERE IDDocumento = ?",
                      {doc});
    }
    // The summary's rows: number and text.
    QStringList righe(int doc)
    {
        return elenco("SELECT NumeroRiga || ' ' || COALESCE(Descrizione, '') FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga", {doc});
    }

    std::unique_ptr<Connection> admin;
};

TEST_F(RiepilogativiTest, DeferredInvoiceHoldsAHeadingAndTheRowsOfEachNoteAndMarksThem)
{
    documento(501, 9, 7, giorno(3));
    // Stored out of order: the copies follow the row numbers.
    riga(902, 501, 2, "Quotidiano", "1", "1.50", "1.229508", "4");
    riga(901, 501, 1, "Settimanale", "2", "6.10", "5.00", "22");
    // Gives these columns values that differ from what an untouched row holds, so that the check
    // on the copy can tell what was carried over from what was left behind.
    esegui("UPDATE DocumentiRighe SET IDCausaleMovimento = 21, PrezzoCessione = 4.1, CompensoCompiegamento = 0.2, SviluppoNetto = 3.3, "
           "Note = 'nota', TipoRecord = 'RR', DataOraVendita = '2024-06-03 08:15', InfoRivDataInvio = '2024-06-04 09:00', IDUscita = 77, "
           "IDDL = 3, IDOperatore = 1, UM = 'PZ', QtaRec = 9, Provenienza = 'D', IDCliente = 30, IDDocRif = 5, IDDocRigaRif = 6 "
           "WHERE IDDocumentoRiga = 901");
    documento(502, 9, 8, giorno(5));  // no rows
    documento(503, 9, 9, giorno(4), 31);     // another customer's
    documento(504, 9, 10, giorno(4));
    esegui("UPDATE Documenti SET Contabilizzato = true WHERE IDDocumento = 504");  // billed already
    documento(505, 9, 11, giorno(20));       // after the range

    // Of the five notes only 501 and 502 qualify; a note without rows still counts as a source.
    const RiepilogoEsito e = genera(RiepilogoFatturaDifferita(), QDate(2024, 6, 1), QDate(2024, 6, 10), QDate(2024, 6, 30));
    ASSERT_TRUE(e.Cliente);
    ASSERT_NE(e.IDDocumento, 0);
    EXPECT_EQ(e.Numero, 1);
    EXPECT_EQ(e.Fonti, 2);
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 1);

    Query h(*admin, "SELECT IDTipoDocumento, Numero, Data, Descrizione, IDFornitore, CondizionePagamento, Scadenza, FlagRegistrata, "
                    "Contabilizzato FROM Documenti WHERE IDDocumento = ?", {e.IDDocumento});
    h.execOrThrow();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 10);
    EXPECT_EQ(h.value(1).toInt(), 1);
    EXPECT_EQ(h.value(2).toDateTime(), giorno(30));
    EXPECT_EQ(h.value(3).toString(), "Fattura differita");
    EXPECT_EQ(h.value(4).toInt(), kCliente);
    EXPECT_EQ(h.value(5).toString(), "30 giorni data fattura");
    // Due 30 days from the day of the run, not from the invoice's date.
    EXPECT_EQ(h.value(6).toDateTime(), giorno(12, 7));
    EXPECT_FALSE(h.value(7).toBool());
    EXPECT_FALSE(h.value(8).toBool());

    // Sources follow by date and the numbering runs on across them. Note 502 has no rows and still
    // gets its heading.
    EXPECT_EQ(righe(e.IDDocumento),
              QStringList({"1 D.D.T. N.7 03/06/2024", "2 Settimanale", "3 Quotidiano", "4 D.D.T. N.8 05/06/2024"}));
    // The total is 2 x 6.10 + 1.50 = 13.70. The taxable amount is 2 x 5.00 + 1.229508 = 11.229508,
    // kept to four decimals as 11.2295, and VAT is the remaining 2.4705.
    EXPECT_EQ(totali(e.IDDocumento), QStringList({"13.7", "11.2295", "2.4705"}));
    // A heading row carries its text and nothing else.
    EXPECT_EQ(elenco("SELECT concat_ws('|', trim_scale(Qta), trim_scale(PrezzoCopertina), trim_scale(IVA), IDUscita, IDCausaleMovimento) "
                     "FROM DocumentiRighe WHERE IDDocumento = ? AND NumeroRiga IN (1, 4)", {e.IDDocumento}),
              QStringList({"0|0|0|0|0", "0|0|0|0|0"}));
    // A copy carries what a summary keeps of its source, and not the source's own links and counts.
    EXPECT_EQ(elenco("SELECT concat_ws('|', Descrizione, IDCausaleMovimento, trim_scale(Qta), trim_scale(PrezzoCopertina), "
                     "trim_scale(PrezzoNetto), trim_scale(IVA), trim_scale(PrezzoCessione), trim_scale(CompensoCompiegamento), "
                     "trim_scale(SviluppoNetto), Note, TipoRecord, DataOraVendita, InfoRivDataInvio, IDUscita, IDDL, IDOperatore, "
                     "COALESCE(UM, '-'), trim_scale(QtaRec), COALESCE(Provenienza, '-'), COALESCE(IDCliente, 0), IDDocRif, IDDocRigaRif) "
                     "FROM DocumentiRighe WHERE IDDocumento = ? AND NumeroRiga = 2", {e.IDDocumento}),
              QStringList({"Settimanale|21|2|6.1|5|22|4.1|0.2|3.3|nota|RR|2024-06-03 08:15:00|2024-06-04 09:00:00|77|3|1|-|0|-|0|0|0"}));

    // Both sources now point to the invoice, while 504 keeps its earlier mark and gains no link.
    EXPECT_EQ(elenco("SELECT IDDocumento || ' ' || Contabilizzato || ' ' || COALESCE(IDFatturaDifferita, 0) FROM Documenti "
                     "WHERE IDTipoDocumento = 9 ORDER BY IDDocumento"),
              QStringList({QString("501 true %1").arg(e.IDDocumento), QString("502 true %1").arg(e.IDDocumento), "503 false 0",
                           "504 true 0", "505 false 0"}));
    // The sources keep their rows as they were.
    EXPECT_EQ(valore("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = 501 AND IDDocRif = 5").toInt(), 1);

    // Nothing left to bill: nothing made, no number taken.
    const RiepilogoEsito ancora = genera(RiepilogoFatturaDifferita(), QDate(2024, 6, 1), QDate(2024, 6, 10), QDate(2024, 6, 30));
    EXPECT_TRUE(ancora.Cliente);
    EXPECT_EQ(ancora.IDDocumento, 0);
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 1);
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDTipoDocumento = 10").toInt(), 1);
}

TEST_F(RiepilogativiTest, TotalsAreSummedExactlyRowByRow)
{
    struct Riga { const char* qta; const char* copertina; const char* netto; const char* iva; };
    struct Caso { QList<Riga> righe; QStringList attesi; };  // total, taxable, VAT
    // A row with a rate above zero is taxable at its net price, and VAT is the cover value minus
    // that. At a rate of zero or below the whole cover value is taxable and VAT is 0. In the last
    // case the total is 5.97 + 4 + 0 = 9.97, and 4.8933 + 3.846154 gives 8.7395 taxable at four
    // decimals.
    const QList<Caso> casi = {
        {{{"2", "6.10", "5.00", "22"}}, {"12.2", "10", "2.2"}},
        {{{"2", "6.10", "5.00", "0"}}, {"12.2", "12.2", "0"}},
        {{{"2", "6.10", "5.00", "-4"}}, {"12.2", "12.2", "0"}},
        // Forty rows of ten cents: single precision would not give 4 exactly.
        {QList<Riga>(40, {"1", "0.10", "0.082", "22"}), {"4", "3.28", "0.72"}},
        // Prices of six decimals give amounts of four, exactly.
        {{{"3", "1.99", "1.6311", "22"}, {"0.5", "8.00", "7.692308", "4"}, {"1", "0.00", "0.00", "0"}}, {"9.97", "8.7395", "1.2305"}},
    };
    int chiave = 1000;
    for (int i = 0; i < casi.size(); ++i) {
        const int doc = 600 + i;
        // Each case has a day of its own and the run's range is that single day, so it takes only
        // this document.
        documento(doc, 9, doc, giorno(1 + i));
        for (int n = 0; n < casi[i].righe.size(); ++n) {
            const Riga& r = casi[i].righe[n];
            // The key runs on across cases because the rows of earlier cases stay in the table.
            riga(++chiave, doc, n + 1, "riga", r.qta, r.copertina, r.netto, r.iva);
        }
        const RiepilogoEsito e = genera(RiepilogoFatturaDifferita(), giorno(1 + i).date(), giorno(1 + i).date());
        ASSERT_NE(e.IDDocumento, 0) << i;
        EXPECT_EQ(totali(e.IDDocumento), casi[i].attesi) << i;
        // The total handed back to the caller has to agree with the stored one.
        EXPECT_EQ(e.TotaleBolla.toSql(), Currency::fromString(casi[i].attesi[0]).toSql()) << i;
    }
}

TEST_F(RiepilogativiTest, TheRangeTakesItsFirstAndLastDayAtMidnightOnly)
{
    struct Caso { QDateTime data; QDate dal; QDate al; bool preso; };
    // Both limits are moments at midnight: 10 June at 00:00 is taken, 10 June at 10:30 is not,
    // although it is the last day. A range that ends before it starts takes nothing, and equal
    // limits take that one day.
    const QList<Caso> casi = {
        {giorno(1), QDate(2024, 6, 1), QDate(2024, 6, 10), true},
        {giorno(10), QDate(2024, 6, 1), QDate(2024, 6, 10), true},
        {giorno(5), QDate(2024, 6, 1), QDate(2024, 6, 10), true},
        {giorno(10, 6, QTime(10, 30)), QDate(2024, 6, 1), QDate(2024, 6, 10), false},
        {giorno(11), QDate(2024, 6, 1), QDate(2024, 6, 10), false},
        {giorno(31, 5, QTime(23, 59)), QDate(2024, 6, 1), QDate(2024, 6, 10), false},
        {giorno(5), QDate(2024, 6, 10), QDate(2024, 6, 1), false},
        {giorno(5), QDate(2024, 6, 5), QDate(2024, 6, 5), true},
    };
    for (int i = 0; i < casi.size(); ++i) {
        esegui("DELETE FROM Documenti");
        documento(700 + i, 9, 1, casi[i].data);
        for (const Riepilogo* r : {&RiepilogoFatturaDifferita(), &RiepilogoEstrattoConto()}) {
            // The first kind of summary marks the document, so the mark is cleared before the
            // second kind tries the same range.
            esegui("UPDATE Documenti SET Contabilizzato = false WHERE IDDocumento = ?", {700 + i});
            const RiepilogoEsito e = genera(*r, casi[i].dal, casi[i].al);
            EXPECT_EQ(e.IDDocumento != 0, casi[i].preso) << i << " " << r->Procedura.toStdString();
        }
    }
}

TEST_F(RiepilogativiTest, StatementCollectsEveryAccountingTypeUnderItsOwnHeadingDatedToday)
{
    // Type 300 is accounting and not itself a summary, so the statement takes it; 301 differs in
    // not being accounting.
    esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, Contabile, Riepilogativa) "
           "VALUES (300, 'Nota di credito', 'CL', true, false), (301, 'Preventivo', 'CL', false, false)");
    documento(801, 9, 5, giorno(4));
    riga(951, 801, 1, "Rivista", "1", "3.00", "2.459016", "22");
    documento(802, 8, 3, giorno(2));
    riga(952, 802, 1, "Libro", "1", "10.00", "9.615385", "4");
    documento(803, 300, 1, giorno(3, 6, QTime(9, 0)));
    documento(804, 301, 2, giorno(3));   // not an accounting type
    documento(805, 10, 4, giorno(3));    // a deferred invoice
    documento(806, 112, 6, giorno(3));   // a statement
    documento(807, 7, 12, giorno(3));    // the day's cash sale

    // The date passed in is 1 June while the clock stands at 12 June: the statement carries the
    // date it was given.
    const RiepilogoEsito e = genera(RiepilogoEstrattoConto(), QDate(2024, 6, 1), QDate(2024, 6, 10), QDate(2024, 6, 1));
    ASSERT_NE(e.IDDocumento, 0);
    EXPECT_EQ(e.Fonti, 3);
    EXPECT_EQ(contatore("NumeroEstrattoConto"), 1);
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 0);
    EXPECT_EQ(elenco("SELECT concat_ws('|', IDTipoDocumento, Numero, Data, Descrizione) FROM Documenti WHERE IDDocumento = ?", {e.IDDocumento}),
              QStringList({"112|1|2024-06-01 00:00:00|Estratto conto cliente"}));
    // By date and not by key: 802 on 2 June, 803 on 3 June, 801 on 4 June. A statement's heading
    // names the kind of document, and shows the time only when it is not midnight.
    EXPECT_EQ(righe(e.IDDocumento), QStringList({"1 Fattura da scontrino N.3 02/06/2024", "2 Libro",
                                                 "3 Nota di credito N.1 03/06/2024 09:00:00", "4 Documento di trasporto N.5 04/06/2024",
                                                 "5 Rivista"}));
    // 3.00 + 10.00 = 13 in total; 2.459016 + 9.615385 = 12.074401, kept as 12.0744, is taxable,
    // which leaves 0.9256 of VAT.
    EXPECT_EQ(totali(e.IDDocumento), QStringList({"13", "12.0744", "0.9256"}));
    // Each kind of summary has its own link column: the statement fills IDEstrattoConto and leaves
    // IDFatturaDifferita NULL, while the Contabilizzato mark is common to both.
    EXPECT_EQ(elenco("SELECT IDDocumento FROM Documenti WHERE Contabilizzato AND IDEstrattoConto = ? ORDER BY 1", {e.IDDocumento}),
              QStringList({"801", "802", "803"}));
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDFatturaDifferita IS NOT NULL").toInt(), 0);
    // The delivery note is accounted: no deferred invoice takes it any more.
    EXPECT_EQ(genera(RiepilogoFatturaDifferita(), QDate(2024, 6, 1), QDate(2024, 6, 10)).IDDocumento, 0);
}

TEST_F(RiepilogativiTest, StatementDateIsTheDayOfTheRun)
{
    documento(801, 9, 5, giorno(4));
    const RiepilogoEsito e = genera(RiepilogoEstrattoConto(), QDate(2024, 6, 1), QDate(2024, 6, 10), kOggi);
    EXPECT_EQ(valore("SELECT Data FROM Documenti WHERE IDDocumento = ?", {e.IDDocumento}).toDateTime(), QDateTime(kOggi, QTime(0, 0)));
}

TEST_F(RiepilogativiTest, NoPaymentTermGivesEmptyConditionAndTheEmptyDueDate)
{
    cliente(40, "Senza termini", QVariant());
    documento(801, 9, 5, giorno(4), 40);
    const RiepilogoEsito e = genera(RiepilogoFatturaDifferita(), QDate(2024, 6, 1), QDate(2024, 6, 10), kOggi, 40);
    ASSERT_NE(e.IDDocumento, 0);
    // concat_ws skips NULLs, so COALESCE tells a missing condition from an empty one. The expected
    // text begins with the bar because the condition is an empty string.
    EXPECT_EQ(elenco("SELECT concat_ws('|', COALESCE(CondizionePagamento, 'null'), Scadenza) FROM Documenti WHERE IDDocumento = ?",
                     {e.IDDocumento}),
              QStringList({"|1900-01-01 00:00:00"}));
}

TEST_F(RiepilogativiTest, APartyThatIsNoCustomerGetsNothing)
{
    Soggetto(*admin, 50, "FO", "Fornitore");
    documento(801, 9, 5, giorno(4), 50);
    // Cliente is false here, which sets this result apart from that of a customer with nothing to
    // bill, where Cliente is true and only IDDocumento is 0.
    const RiepilogoEsito e = genera(RiepilogoFatturaDifferita(), QDate(2024, 6, 1), QDate(2024, 6, 10), kOggi, 50);
    EXPECT_FALSE(e.Cliente);
    EXPECT_EQ(e.IDDocumento, 0);
    EXPECT_FALSE(valore("SELECT Contabilizzato FROM Documenti WHERE IDDocumento = 801").toBool());
}

// Two workstations at once: the second run waits for the first one's locks and then finds the
// notes billed.
TEST_F(RiepilogativiTest, TwoWorkstationsBillEachNoteOnce)
{
    documento(801, 9, 5, giorno(4));
    riga(951, 801, 1, "Rivista", "1", "3.00", "2.459016", "22");
    documento(802, 9, 6, giorno(5));

    // Each workstation runs on its own thread with a connection of its own.
    std::atomic<bool> primaFatta{false};
    // primaFatta says that the first run has done its work without committing; primaConferma lets
    // it commit. Between the two its locks stay held.
    std::atomic<bool> primaConferma{false};
    // Written by the two threads without a lock of their own, and read only after both joins.
    RiepilogoEsito a;
    RiepilogoEsito b;
    std::atomic<bool> bFallita{false};
    std::thread ta([&] {
        Connection cn(db->data());
        try {
            cn.beginOrThrow();
            a = RiepilogoGenera(cn, RiepilogoFatturaDifferita(), {kCliente, QDate(2024, 6, 1), QDate(2024, 6, 10), kOggi});
            primaFatta = true;
            while (!primaConferma)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cn.commitOrThrow();
        } catch (...) {
            // Set on a failure too, or the main thread would wait for ever.
            primaFatta = true;
        }
    });
    while (!primaFatta)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::atomic<bool> bFinita{false};
    // Started only once the first run has done its work, so which of the two comes second is not
    // left to chance.
    std::thread tb([&] {
        Connection cn(db->data());
        try {
            b = InTransazione(cn, [&] {
                return RiepilogoGenera(cn, RiepilogoFatturaDifferita(), {kCliente, QDate(2024, 6, 1), QDate(2024, 6, 10), kOggi});
            });
        } catch (const Failure& f) {
            bFallita = true;
            ADD_FAILURE() << f.descrizione.toStdString();
        }
        // Ends the polling below even when the second run failed or did not have to wait.
        bFinita = true;
    });
    // The second run is waiting on the first one's locks: looked at until it waits or ends,
    // however long it takes to get there.
    bool attende = false;
    // The waiting session is matched by its pid, because a wait for another transaction's end has
    // no database in pg_locks.
    while (!attende && !bFinita) {
        // A lock this test's database waits for: the server's other tests wait for their own.
        attende = valore("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid IN "
                         "(SELECT pid FROM pg_stat_activity WHERE datname = current_database())")
                      .toInt() > 0;
        if (!attende)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An ASSERT would leave the test here with both threads still joinable, and destroying them
    // like that terminates the program. Asserts therefore come after the joins.
    EXPECT_TRUE(attende);
    primaConferma = true;
    ta.join();
    tb.join();

    ASSERT_NE(a.IDDocumento, 0);
    EXPECT_FALSE(bFallita);
    EXPECT_TRUE(b.Cliente);
    // The second run succeeds with nothing to do: it makes no invoice and takes no number, which
    // is why the counter stays at 1.
    EXPECT_EQ(b.IDDocumento, 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDTipoDocumento = 10").toInt(), 1);
    EXPECT_EQ(elenco("SELECT IDFatturaDifferita FROM Documenti WHERE IDTipoDocumento = 9 ORDER BY IDDocumento"),
              QStringList({QString::number(a.IDDocumento), QString::number(a.IDDocumento)}));
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 1);
}

}  // namespace
