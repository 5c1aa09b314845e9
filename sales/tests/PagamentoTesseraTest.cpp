/*
 * Checks the payment of a sale with a prepaid card, scanned on the sale screen. Without an open
 * sale the scan shows the balance. With one, the rows move to a new document of the card's holder,
 * the card gets a movement and its balance falls by the total, all in one transaction. The last
 * test skips the screen and calls BadgeLeggi and VenditaTesseraAddebita on two connections, to
 * show that charges of the same card wait for each other.
 */
#include <QCoreApplication>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <thread>

#include "core/ConnectionStrings.h"
#include "parties/BadgeMovimenti.h"
#include "platform/Clock.h"
#include "sales/DocumentiVendita.h"
#include "sales/VenditaRegole.h"
#include "sales/tests/VenditaExtraProva.h"

namespace {

// The card that the tests scan: its holder is customer 30 and its balance starts at 12.5.
const QString kCard = QStringLiteral("4790000000017");

class PagamentoTesseraTest : public VenditaExtraTest {
protected:
    // Compared as text, so trailing zeros are dropped: 12.50 reads 12.5.
    QString saldo() { return testo("SELECT trim_scale(saldo)::text FROM Badge WHERE codbadge = ?", {kCard}); }
    QStringList movimenti()
    {
        Query q(*admin, "SELECT idmovimento || ' ' || trim_scale(ImportoMovimento) || ' ' || causale || ' ' || IdDocRiferimento || ' ' || "
                        "to_char(dataMovimento, 'YYYY-MM-DD HH24:MI') FROM BadgeRighe WHERE codbadge = ? ORDER BY idmovimento",
                {kCard});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // The card's documents: key, type, number, party, payment terms, paid, payment date, totals.
    QStringList documentiDelCliente()
    {
        Query q(*admin, "SELECT IDDocumento, IDTipoDocumento || ' ' || Numero || ' ' || IDFornitore || ' ' || COALESCE(Descrizione, '') || '|' || "
                        "CondizionePagamento || ' ' || Pagato || ' ' || to_char(DataPagamento, 'YYYY-MM-DD') || ' ' || "
                        "trim_scale(TotaleImponibile) || ' ' || trim_scale(TotaleIVA) || ' ' || trim_scale(TotaleBolla) || ' ' || IDOperatore "
                        "FROM Documenti WHERE IDFornitore = 30 ORDER BY IDDocumento");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(1).toString();
        return r;
    }
    // The highest key is the newest document; with no document the result is 0 and not null.
    int ultimoDelCliente() { return conta("SELECT COALESCE(MAX(IDDocumento), 0) FROM Documenti WHERE IDFornitore = 30"); }
};

TEST_F(PagamentoTesseraTest, WithNoSaleTheCardShowsItsBalanceAndWritesNothing)
{
    const int documenti = conta("SELECT count(*) FROM Documenti");
    // The spaces around the code must not matter: the card is still found and the message shows
    // the bare code.
    scansiona("  " + kCard + " ");
    EXPECT_EQ(messaggi(), QStringList{"Credito residuo 12,5 €\r\n\r\nTessera '" + kCard + "'"});
    EXPECT_TRUE(movimenti().isEmpty());
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti"), documenti);
    // The field is emptied so that the next scan does not add to this one.
    EXPECT_TRUE(p->txtBarcode->text().isEmpty());
    // A code no card has: only the scan's own message.
    scansiona("4790000000024");
    EXPECT_EQ(messaggi(), QStringList{"Barcode inesistente"});
}

TEST_F(PagamentoTesseraTest, ASaleChargedToTheCardMovesItsRowsToTheHoldersDocument)
{
    vendi(1001, "2");
    vendi(2000);
    const int vendita = p->IDDocumento;
    ASSERT_NE(vendita, 0);
    // Numbers with gaps: the new document numbers its rows anew.
    esegui("UPDATE DocumentiRighe SET NumeroRiga = NumeroRiga * 4 + 1 WHERE IDDocumento = ?", {vendita});
    // Two copies at 1.60 plus the sweet at 1.22 with VAT: the amount the card must lose.
    ASSERT_EQ(p->lblTotale->text(), "4,42");
    // Another card's numbers do not count.
    esegui("INSERT INTO Badge (codbadge, idcliente) VALUES ('4790000000048', 99)");
    // Movements are numbered per card. Counting over all cards would give 8 here instead of 1.
    esegui("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale) VALUES ('4790000000048', 7, 1, now(), 'Ricarica')");
    scansiona(kCard);
    EXPECT_EQ(messaggi(), QStringList{"Vendita Eseguita"});
    EXPECT_EQ(movimenti(), QStringList{"1 -4.42 Vendita 1 2024-06-12 00:00"});
    // 12.5 less 4.42.
    EXPECT_EQ(saldo(), "8.08");
    EXPECT_EQ(testo("SELECT to_char(datasaldo, 'YYYY-MM-DD HH24:MI') FROM Badge WHERE codbadge = ?", {kCard}), "2024-06-12 00:00");
    const int nuovo = ultimoDelCliente();
    // The holder's document takes number 2, since the sale's own document holds 1, and it is
    // already paid on the day.
    EXPECT_EQ(documentiDelCliente(), QStringList{"7 2 30 |Tessera prepagata true 2024-06-12 3.4 0.22 4.42 1"});
    EXPECT_EQ(righe(nuovo), (QStringList{"1 1001 2", "2 2000 1"}));
    EXPECT_EQ(conta("SELECT count(*) FROM DocumentiRighe WHERE IDCliente = 30 AND IDDocumento = ?", {nuovo}), 2);
    // The sale's own document stays, without rows; the stock was taken once.
    EXPECT_TRUE(righe(vendita).isEmpty());
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {vendita}), 1);
    // Its totals went with the rows: the day's documents add up to what was sold, once.
    EXPECT_EQ(testo("SELECT trim_scale(TotaleImponibile) || ' ' || trim_scale(TotaleIVA) || ' ' || trim_scale(TotaleBolla) "
                    "FROM Documenti WHERE IDDocumento = ?", {vendita}),
              "0 0 0");
    // Had the totals stayed on the emptied document as well, the day would add up to 8.84.
    EXPECT_EQ(testo("SELECT trim_scale(SUM(TotaleBolla))::text FROM Documenti WHERE IDTipoDocumento = 7 AND Data = ?",
                    {QDateTime(Clock::today(), QTime(0, 0))}),
              "4.42");
    EXPECT_EQ(giacenza(1001), "18");
    // The screen is free again, so the next vendi opens a new sale.
    EXPECT_EQ(p->IDDocumento, 0);
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);

    // The next charge of the card takes its highest number plus one.
    vendi(1201);
    scansiona(kCard);
    EXPECT_EQ(messaggi(), QStringList{"Vendita Eseguita"});
    EXPECT_EQ(movimenti().value(1), "2 -5 Vendita 1 2024-06-12 00:00");
    EXPECT_EQ(saldo(), "3.08");
}

TEST_F(PagamentoTesseraTest, ATotalAboveTheBalanceAsksAndNoWritesNothing)
{
    // Three copies at 5 make 15, more than the balance of 12.5.
    vendi(1201, "3");
    const int vendita = p->IDDocumento;
    // The answer is given in advance and used when the question comes up during the scan.
    MsgBoxScript::install({vbNo});
    scansiona(kCard);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Credito residuo 12,5 € Vuoi accreditare la vendita,Comunque?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Credito");
    EXPECT_TRUE(movimenti().isEmpty());
    EXPECT_EQ(saldo(), "12.5");
    // After No the sale stays open with its row, which is what allows the second scan to charge
    // it.
    EXPECT_EQ(p->IDDocumento, vendita);
    EXPECT_EQ(righe(vendita).size(), 1);

    MsgBoxScript::install({vbYes});
    // Drops the first question, so that the list below holds the messages of the second scan
    // alone.
    MsgBoxScript::clearShown();
    scansiona(kCard);
    EXPECT_EQ(messaggi(), (QStringList{"Credito residuo 12,5 € Vuoi accreditare la vendita,Comunque?", "Vendita Eseguita"}));
    EXPECT_EQ(movimenti(), QStringList{"1 -15 Vendita 1 2024-06-12 00:00"});
    // After a Yes the balance may go below zero: 12.5 less 15.
    EXPECT_EQ(saldo(), "-2.5");

    // A total equal to the balance asks nothing.
    esegui("UPDATE Badge SET saldo = 5 WHERE codbadge = ?", {kCard});
    vendi(1201);
    scansiona(kCard);
    EXPECT_EQ(messaggi(), QStringList{"Vendita Eseguita"});
    EXPECT_EQ(saldo(), "0");
}

TEST_F(PagamentoTesseraTest, AFailureAtTheLastWriteLeavesAllAsItWas)
{
    vendi(1001);
    vendi(2000);
    const int vendita = p->IDDocumento;
    const QStringList prima = righe(vendita);
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    // Fires when an update turns Pagato from false to true. The other writes get through, so the
    // checks below show that they are undone.
    esegui("CREATE TRIGGER rifiuta BEFORE UPDATE ON Documenti FOR EACH ROW WHEN (NEW.Pagato AND NOT OLD.Pagato) "
           "EXECUTE FUNCTION rifiuta()");
    scansiona(kCard);
    EXPECT_EQ(messaggi(), QStringList{"Impossibile completare il pagamento con la tessera."});
    EXPECT_TRUE(movimenti().isEmpty());
    EXPECT_EQ(saldo(), "12.5");
    EXPECT_TRUE(documentiDelCliente().isEmpty());
    EXPECT_EQ(righe(vendita), prima);
    // The copy was taken from stock when it was sold; the failed charge neither gives it back nor
    // takes another.
    EXPECT_EQ(giacenza(1001), "19");
    EXPECT_EQ(p->IDDocumento, vendita);
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 2);
}

TEST_F(PagamentoTesseraTest, TwoWorkstationsChargingOneCardAtOnceBothCharge)
{
    // Two sales of one copy each, on documents of their own.
    int vendite[2] = {0, 0};
    // Both sales are committed before the charges start, so that each of the two later connections
    // can see its own.
    for (int& v : vendite) {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        v = DocumentoVenditaCreate(cn, 1, Clock::today());
        RigaVendita r;
        r.IDDocumento = v;
        r.IDUscita = 1001;
        r.Qta = 1;
        // The amount is Italian text here; it is the same 1.6 that is charged below.
        r.LblEuro = "1,60";
        r.IDOperatore = 1;
        DocumentoRigaInsert(cn, r);
        cn.commitOrThrow();
    }
    Connection primo;
    primo.openOrThrow(DataConnectionString());
    primo.beginOrThrow();
    BadgeLetto card = BadgeLeggi(primo, kCard);
    // The transaction is left open on purpose: it holds the card until the commit further down.
    VenditaTesseraAddebita(primo, vendite[0], card, Currency::fromString("1.6"), 1, Clock::today());

    // Read by this thread while the other one runs, hence atomic. The plain string errore is read
    // after join, when the other thread has ended.
    std::atomic<int> processo = 0;
    std::atomic<bool> finito = false;
    std::string errore;
    std::thread secondo([&] {
        // An exception that leaves a thread's function ends the whole program, so the failure is
        // caught and its text kept for the check.
        try {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            cn.beginOrThrow();
            // This read must not wait for the first charge: processo is set after it, and the main
            // thread needs processo before it commits. What is read here therefore dates from
            // before that charge, and the second charge must not take its new balance from it.
            const BadgeLetto card = BadgeLeggi(cn, kCard);
            processo = ScalarOrThrow(cn, QStringLiteral("SELECT pg_backend_pid()")).toInt();
            VenditaTesseraAddebita(cn, vendite[1], card, Currency::fromString("1.6"), 1, Clock::today());
            cn.commitOrThrow();
        } catch (const Failure& f) {
            errore = f.descrizione.toStdString();
        }
        // Set after a failure too, or the loops below would never end.
        finito = true;
    });
    // The second waits for the card until the first ends: the server shows it waiting on a lock
    // (however long the machine takes to get it there), and it has not finished.
    while (processo == 0 && !finito)
        QThread::yieldCurrentThread();
    // Looks only at the second connection's server process, so that locks awaited by other
    // sessions do not count.
    while (!finito && conta("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted", {processo.load()}) == 0)
        QThread::yieldCurrentThread();
    // EXPECT and not ASSERT: returning here would destroy a thread not yet joined, which ends the
    // program.
    EXPECT_FALSE(finito);
    // Must come before join: the second charge waits for this commit, and join would wait for the
    // second charge.
    primo.commitOrThrow();
    secondo.join();
    EXPECT_EQ(errore, "");
    // Two different numbers: the second charge counted its movement after the first was in place.
    EXPECT_EQ(movimenti(), (QStringList{"1 -1.6 Vendita 1 2024-06-12 00:00", "2 -1.6 Vendita 1 2024-06-12 00:00"}));
    // 12.5 less twice 1.6. A charge worked out from the old balance would leave 10.9.
    EXPECT_EQ(saldo(), "9.3");
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDFornitore = 30"), 2);
}

}  // namespace
