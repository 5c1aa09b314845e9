/*
 * Turns a customer's reserved copies into sale rows and checks the rows, the stock and the served
 * stamp in the database. The tests put reservation keys in the global gRsPrenotazioni, raise
 * FlagPrenotazioni on the panel and call PrenotazioniVendi. The list and the flag are shared
 * state: after the call both must be cleared, on success and on failure alike, or a later sale
 * would pick up an old choice.
 */
#include <QPushButton>
#include <QTreeWidget>

#include "tests/support/ErrorLog.h"
#include "sales/tests/VenditaExtraProva.h"

namespace {

// Reserved issues of the customer 30: five copies of the monthly (3 in stock), one of the daily.
class PrenotazioniBancoTest : public VenditaExtraTest {
protected:
    void SetUp() override
    {
        VenditaExtraTest::SetUp();
        // The first number is the key that conferma takes, the third the issue, which the base
        // SetUp has already created; key 3 stands for two copies of issue 2000.
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES "
               "(1, 10, 1201, 30, 5), (2, 11, 1001, 30, 1), (3, 12, 2000, 30, 2)");
    }
    // The flag goes up before the call because PrenotazioniVendi sells nothing while it is down,
    // even with keys in the list.
    void conferma(const QList<int>& scelte)
    {
        gRsPrenotazioni = scelte;
        p->FlagPrenotazioni = true;
        p->PrenotazioniVendi();
    }
    // The sale's rows as number, issue, quantity, price, customer and origin.
    QStringList righeVendita()
    {
        Query q(*admin, "SELECT NumeroRiga || ' ' || IDUscita || ' ' || trim_scale(Qta) || ' ' || trim_scale(PrezzoCopertina) || ' ' || "
                        "COALESCE(IDCliente, 0) || ' ' || Provenienza FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga",
                {p->IDDocumento});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QString servita(int id)
    {
        return testo("SELECT COALESCE(to_char(DataEvasione, 'YYYY-MM-DD HH24:MI:SS'), '-') FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = ?",
                     {id});
    }
};

TEST_F(PrenotazioniBancoTest, WithNoSaleOpenTheChosenReservationsBecomeTheSale)
{
    esegui("UPDATE Uscite SET PrezzoVenditaExtra = 2.1 WHERE IDUscita = 1001");
    // The third one is removed between the choice and the confirmation.
    esegui("DELETE FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = 3");
    conferma({1, 3, 2});
    ASSERT_NE(p->IDDocumento, 0);
    // The missing key 3 leaves no gap in the row numbers, and issue 1001 takes its extra price 2.1
    // instead of the cover price 1.6. The stock does not limit the sale: 3 copies less 5 give -2.
    EXPECT_EQ(righeVendita(), (QStringList{"1 1201 5 5 30 P", "2 1001 1 2.1 30 P"}));
    EXPECT_EQ(giacenza(1201), "-2");
    EXPECT_EQ(giacenza(1001), "19");
    EXPECT_EQ(giacenza(2000), "10");
    EXPECT_EQ(servita(1), "2024-06-12 00:00:00");
    EXPECT_EQ(servita(2), "2024-06-12 00:00:00");
    EXPECT_FALSE(p->FlagPrenotazioni);
    EXPECT_TRUE(gRsPrenotazioni.isEmpty());
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 2);
    EXPECT_TRUE(p->cmdResto->isEnabled());
    EXPECT_TRUE(p->cmdDocumentoVendita->isEnabled());
    // 5 x 5 + 1 x 2.1 = 27.10.
    EXPECT_EQ(p->lblTotale->text(), "27,10");
}

TEST_F(PrenotazioniBancoTest, DuringASaleTheRowsJoinItAndCancellingAddsNothing)
{
    vendi(2000);
    const int vendita = p->IDDocumento;
    // Nothing confirmed: nothing happens.
    gRsPrenotazioni = {1};
    p->PrenotazioniVendi();
    EXPECT_EQ(righeVendita().size(), 1);
    conferma({1});
    EXPECT_EQ(p->IDDocumento, vendita);
    EXPECT_EQ(righeVendita(), (QStringList{"1 2000 1 1.22 0 V", "2 1201 5 5 30 P"}));
}

TEST_F(PrenotazioniBancoTest, AFailingStampKeepsEverythingAndTheChoiceIsNotSoldLater)
{
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    // Only the stamp of key 2 is refused; the checks on key 1 therefore show that nothing of its
    // row, stock and stamp is kept either.
    esegui("CREATE TRIGGER rifiuta BEFORE UPDATE ON PrenotazioniUscite FOR EACH ROW WHEN (NEW.IDPrenotazioneUscita = 2) "
           "EXECUTE FUNCTION rifiuta()");
    const int errori = ErrorLogCount();
    conferma({1, 2});
    EXPECT_TRUE(righeVendita().isEmpty());
    EXPECT_EQ(giacenza(1201), "3");
    EXPECT_EQ(servita(1), "-");
    EXPECT_GT(ErrorLogCount(), errori);
    EXPECT_TRUE(ErrorLogText().contains("CaricaPrenotazioni"));
    EXPECT_FALSE(p->FlagPrenotazioni);
    EXPECT_TRUE(gRsPrenotazioni.isEmpty());
    // A later sale of reservations sells only what is confirmed then.
    esegui("DROP TRIGGER rifiuta ON PrenotazioniUscite");
    // A key 1 left over in the list would add a row of issue 1201 and take its stock from 3 to -2.
    conferma({2});
    EXPECT_EQ(righeVendita(), QStringList{"1 1001 1 1.6 30 P"});
    EXPECT_EQ(giacenza(1201), "3");
}

TEST_F(PrenotazioniBancoTest, AReservedIssueServedMeanwhileIsNotSoldAgain)
{
    esegui("UPDATE PrenotazioniUscite SET DataEvasione = '2024-06-11' WHERE IDPrenotazioneUscita = 2");
    conferma({1, 2});
    // Key 2 already has its served date, so it is skipped and that date is not overwritten.
    EXPECT_EQ(righeVendita(), QStringList{"1 1201 5 5 30 P"});
    EXPECT_EQ(servita(2), "2024-06-11 00:00:00");
}

TEST_F(PrenotazioniBancoTest, WithoutTheReservationWindowsNothingOpens)
{
    p->PrenotazioniSell();
    p->SmsPrenotazioni();
    vendi(2000);
    p->IDRigaSelezionata = 0;
    p->PrenotazioneDaRigaCreate(true);
    EXPECT_FALSE(gPrenotazioneDaVendita);
    EXPECT_EQ(righeVendita().size(), 1);
    EXPECT_TRUE(messaggi().isEmpty());
}

}  // namespace
