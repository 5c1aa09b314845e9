/*
 * Checks the functions that change an issue's stock and the records tied to it: shortage and
 * excess claims, supply requests, messages and the shop's ledger. GiacenzaUpdate, ValoriFSUpdate
 * and GiacenzaResetByME work on a connection the caller passes, whereas the functions that add or
 * withdraw a claim take none and must keep claim and stock together themselves. Tests start from
 * issue 500 with stock 10 and supplied 15, and read results through the admin connection. Refusals
 * show up in the scripted message boxes, failures in the error log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "documents/engine/Giacenze.h"
#include "tests/support/DatiProva.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/AlLavoro.h"

using namespace DatiProva;

namespace {

class GiacenzeTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        Titolo(*admin, 100, "Settimanale", 1, 20);
        Uscita(*admin, 500, 100, "12");
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 10, CopieFornite = 15 WHERE IDUscita = 500");
    }
    QString giacenza(int uscita = 500)
    {
        return ScalarOrThrow(*admin, "SELECT Giacenza::text FROM Uscite WHERE IDUscita = ?", {uscita}).toString();
    }
    // Inserts the claim directly and leaves the stock at 10, unlike MancanzaEccedenzaAddNew, which
    // moves it. Without a value for inviata the sent date is null and the claim counts as unsent.
    void richiesta(int id, const QString& tipo, int copie, const QVariant& inviata = QVariant())
    {
        ExecOrThrow(*admin,
                    "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, CopieRichieste, TipoRichiesta, InfoRivDataInvio) "
                    "VALUES (?, 20, 500, ?, ?, ?)",
                    {id, copie, tipo, inviata});
    }
    // A table name cannot be a bound parameter, so it is joined into the statement; pass fixed
    // names only.
    int conta(const QString& tabella)
    {
        return ScalarOrThrow(*admin, "SELECT count(*) FROM " + tabella).toInt();
    }
    // Returns the whole log in key order, so within one test the list grows from call to call.
    QStringList operazioni()
    {
        QStringList o;
        Query q(*admin, "SELECT IDTipoOperazione, Messaggio FROM OperazioniLog ORDER BY IDOperazioneLog");
        q.execOrThrow();
        while (q.next())
            o << q.value(0).toString() + "|" + q.value(1).toString();
        return o;
    }
};

TEST_F(GiacenzeTest, StockMovesByTheQuantityAddedInsideTheCallersTransaction)
{
    struct Caso {
        Currency quantita;
        const char* dopo;
    };
    // The quantity is added with its sign, so a negative one lowers the stock: 10 - 3 = 7 and 10 -
    // 2.5 = 7.5. Halves are kept, not rounded.
    const QList<Caso> casi = {{Currency(-3), "7"}, {Currency(2), "12"}, {Currency::fromString("2.5"), "12.5"}, {Currency::fromString("-2.5"), "7.5"}};
    for (const Caso& c : casi) {
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 10 WHERE IDUscita = 500");
        Connection cn(db->data());
        cn.beginOrThrow();
        EXPECT_TRUE(GiacenzaUpdate(cn, 500, c.quantita));
        cn.commitOrThrow();
        EXPECT_EQ(giacenza(), c.dopo);
    }
    // The caller's rollback takes the change back.
    Connection cn(db->data());
    cn.beginOrThrow();
    EXPECT_TRUE(GiacenzaUpdate(cn, 500, Currency(5)));
    cn.rollback();
    // 7.5 is what the last case left; had the rolled back 5 stayed, this would read 12.5.
    EXPECT_EQ(giacenza(), "7.5");

    // An unknown issue gives false and one line in the error log rather than an exception.
    EXPECT_FALSE(GiacenzaUpdate(cn, 9999, Currency(1)));
    const QStringList errori = ErrorLogLines();
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].contains("GiacenzaUpdate"));
}

TEST_F(GiacenzeTest, CountersResetAndAClaimsEffectIsTakenBack)
{
    Connection cn(db->data());
    ExecOrThrow(*admin, "UPDATE Uscite SET CopieRese = 4 WHERE IDUscita = 500");
    // Besides stock and supplied copies, this call clears CopieRese, which was set to 4 just
    // before.
    EXPECT_TRUE(ValoriFSUpdate(cn, 500, Currency(0)));
    Query q(*admin, "SELECT Giacenza::text, CopieFornite::text, CopieRese FROM Uscite WHERE IDUscita = 500");
    q.execOrThrow();
    q.next();
    EXPECT_EQ(q.value(0).toString(), "0");
    EXPECT_EQ(q.value(1).toString(), "0");
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_FALSE(ValoriFSUpdate(cn, 9999, Currency(0)));

    ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 10 WHERE IDUscita = 500");
    richiesta(1, "M", 3);
    richiesta(2, "E", 3);
    struct Caso {
        int chiave;
        int effetto;
        const char* dopoReset;
    };
    // Each reset starts from 10.
    const QList<Caso> casi = {{1, -3, "13"}, {2, 3, "7"}, {99, 0, "10"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.chiave);
        EXPECT_EQ(MancanzaEccedenzaGet(cn, c.chiave), c.effetto);
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 10 WHERE IDUscita = 500");
        EXPECT_TRUE(GiacenzaResetByME(cn, 500, c.chiave));
        EXPECT_EQ(giacenza(), c.dopoReset);
    }
    EXPECT_FALSE(GiacenzaResetByME(cn, 9999, 1));
    // Two calls used the unknown issue 9999, and the log holds two lines; looking up the missing
    // claim 99 is not an error.
    EXPECT_EQ(ErrorLogLines().size(), 2);
}

TEST_F(GiacenzeTest, AShortageLowersTheStockAndAnExcessRaisesIt)
{
    // The second argument is the claim's key: 0 creates a new claim, while an existing key
    // rewrites that claim, as further down.
    const int mancanza = MancanzaEccedenzaAddNew(20, 0, "M", 7, 71, 2, 500, "mancano due");
    ASSERT_GT(mancanza, 0);
    EXPECT_EQ(giacenza(), "8");
    Query q(*admin,
            "SELECT IDDL, CopieRichieste, IDUscita, IDDocumento, IDDocumentoRiga, DataRichiesta, IDUtente, GiacenzaAttuale, FornitoTotale, "
            "Nota, TipoRichiesta FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?",
            {mancanza});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 20);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 500);
    EXPECT_EQ(q.value(3).toInt(), 7);
    EXPECT_EQ(q.value(4).toInt(), 71);
    // Date and user are not arguments of the call. The date is stored as midnight, without the
    // time.
    EXPECT_EQ(q.value(5).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    EXPECT_EQ(q.value(6).toInt(), 1);
    // This is the stock before the claim took effect: 10, although the issue already stands at 8.
    EXPECT_EQ(q.value(7).toInt(), 10);
    EXPECT_EQ(q.value(8).toInt(), 15);
    EXPECT_EQ(q.value(9).toString(), "mancano due");
    EXPECT_EQ(q.value(10).toString(), "M");

    const int eccedenza = MancanzaEccedenzaAddNew(20, 0, "E", 7, 72, 2, 500, QString());
    EXPECT_GT(eccedenza, mancanza);
    EXPECT_EQ(giacenza(), "10");

    // Re-recording keeps the key and adds the new effect on top of the stock.
    Clock::set([] { return QDateTime(QDate(2024, 6, 13), QTime(8, 0)); });
    // The first effect of -2 is not taken back here, so 3 more copies come off the current 10 and
    // leave 7. Undoing the earlier effect is a separate step, the one GiacenzaResetByME performs.
    EXPECT_EQ(MancanzaEccedenzaAddNew(20, mancanza, "M", 7, 71, 3, 500, "tre"), mancanza);
    EXPECT_EQ(giacenza(), "7");
    EXPECT_EQ(conta("MancanzeEccedenze"), 2);
    // The stock just before this second recording was 10 again, so the value matches the first
    // one; the new date is what shows that the record was rewritten.
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT GiacenzaAttuale FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?", {mancanza}).toInt(), 10);
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT DataRichiesta FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?", {mancanza}).toDateTime().date(),
              QDate(2024, 6, 13));
}

TEST_F(GiacenzeTest, AClaimThatCannotMoveTheStockLeavesNoTrace)
{
    // No such issue.
    EXPECT_EQ(MancanzaEccedenzaAddNew(20, 0, "M", 7, 71, 2, 9999, QString()), 0);
    // The stock update itself fails: claim and stock roll back together.
    ExecOrThrow(*admin, "ALTER TABLE Uscite ADD CONSTRAINT giacenza_positiva CHECK (Giacenza >= 0)");
    // Taking 20 from 10 would give -10, which the constraint refuses. The failure is reported as
    // key 0, and no claim may remain without its movement.
    EXPECT_EQ(MancanzaEccedenzaAddNew(20, 0, "M", 7, 71, 20, 500, QString()), 0);
    EXPECT_EQ(conta("MancanzeEccedenze"), 0);
    EXPECT_EQ(giacenza(), "10");
    EXPECT_FALSE(ErrorLogLines().isEmpty());
}

TEST_F(GiacenzeTest, AClaimStampedAsSentIsNotWithdrawn)
{
    richiesta(1, "M", 2, QDateTime(QDate(2024, 6, 10), QTime(7, 0)));
    richiesta(2, "M", 2, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));  // the empty date: not sent
    richiesta(3, "E", 1);
    richiesta(4, "X", 1);
    struct Caso {
        int chiave;
        int correzione;
        bool eliminata;
        const char* giacenza;
        QStringList log;
    };
    // The correction passed by the caller is added as it is, not worked out from the claim: 10 - 2
    // = 8, 8 - 2 = 6, 6 + 1 = 7. Claim 3 asks for one copy and still moves two. The expected logs
    // repeat earlier entries because the log is not cleared between cases, and type X is deleted
    // without adding a line.
    const QList<Caso> casi = {
        {1, 2, false, "10", {}},
        {99, 2, false, "10", {}},
        {2, -2, true, "8", {"MANC_DEL|Eliminata Mancanza 2"}},
        {3, -2, true, "6", {"MANC_DEL|Eliminata Mancanza 2", "ECC_DEL|Eliminata Eccedenza 3"}},
        {4, 1, true, "7", {"MANC_DEL|Eliminata Mancanza 2", "ECC_DEL|Eliminata Eccedenza 3"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.chiave);
        MsgBoxScript::clearShown();
        // The result is true even when the withdrawal is refused, so a caller cannot learn from it
        // whether the claim is gone. Missing claim 99 gets the same message as claim 1, which was
        // sent.
        EXPECT_TRUE(MancanzaEccedenzaDelete(c.chiave, 500, c.correzione));
        if (c.eliminata) {
            EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
        } else {
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            EXPECT_EQ(MsgBoxScript::shown()[0].text, "Mancanza Già spedita impossibile da Eliminare");
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina");
            EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbCritical);
            EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbOKOnly);
        }
        // One row is expected for claim 1 alone, which exists and is refused; 99 was not there to
        // begin with, and the others are deleted.
        EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?", {c.chiave}).toInt(), 0 + (!c.eliminata && c.chiave != 99));
        EXPECT_EQ(giacenza(), c.giacenza);
        EXPECT_EQ(operazioni(), c.log);
    }
}

TEST_F(GiacenzeTest, AWithdrawalWhoseStockCorrectionFailsKeepsTheClaim)
{
    richiesta(1, "M", 2);
    // The claim exists but issue 9999 does not, so the stock correction fails and the deletion
    // must not survive by itself. Here the result is false and no message appears, unlike a
    // refusal.
    EXPECT_FALSE(MancanzaEccedenzaDelete(1, 9999, 2));
    EXPECT_EQ(conta("MancanzeEccedenze"), 1);
    EXPECT_TRUE(operazioni().isEmpty());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(GiacenzeTest, RequestsAndMessagesAreWithdrawn)
{
    ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, InfoRivDataInvio) VALUES "
                        "(1, 20, 500, 3, '2024-06-01'), (2, 20, 500, 3, NULL)");
    // Already sent, so it stays and a message is shown, yet the call returns true.
    EXPECT_TRUE(RifornimentoDelete(1));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Rifornimento Già spedito impossibile da Eliminare");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina");
    EXPECT_TRUE(RifornimentoDelete(2));
    // Still the one message from the first call: deleting the unsent request shows none.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT string_agg(IDRifornimento::text, ',') FROM Rifornimenti").toString(), "1");

    // The lower-case type checks that case is ignored when MR is recognised.
    ExecOrThrow(*admin, "INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, InfoRivDataInvio) VALUES "
                        "(5, 'mr', NULL), (7, 'MB', NULL), (8, 'MR', '2024-06-01')");
    EXPECT_TRUE(MessaggioDelete(5));
    // There is no message 6, but the call succeeds and writes its log line all the same.
    EXPECT_TRUE(MessaggioDelete(6));
    // A received message and a sent one stay.
    EXPECT_FALSE(MessaggioDelete(7));
    EXPECT_FALSE(MessaggioDelete(8));
    EXPECT_EQ(conta("Messaggi"), 2);
    EXPECT_EQ(operazioni(), QStringList({"RICRIF_DEL|Eliminazione RichiestaRifornimento IDRifornimento=2", "MSG_DEL|Eliminazione Messaggio 5",
                                         "MSG_DEL|Eliminazione Messaggio 6"}));
}

TEST_F(GiacenzeTest, ANoteEntersTheShopsLedgerOnce)
{
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data) VALUES "
                        "(1, 1, 5, '2024-06-10'), (2, 201, 6, '2024-06-11 00:00'), (3, 1, 7, NULL)");
    // Entries are keyed to the note: the second call for note 1 neither adds a row nor replaces
    // 123.45 with 999. Notes without a date or without a record add nothing either.
    RegistraEstrattoContoEdicola(1, "BC", Currency::fromString("123.45"), Currency::fromString("120.4"), 20);
    RegistraEstrattoContoEdicola(1, "BC", Currency::fromString("999"), Currency::fromString("999"), 20);  // closed again
    RegistraEstrattoContoEdicola(2, "RR", Currency::fromString("-40.10"), Currency(0), 20);
    RegistraEstrattoContoEdicola(3, "BC", Currency(1), Currency(1), 20);   // no date
    RegistraEstrattoContoEdicola(99, "BC", Currency(1), Currency(1), 20);  // no note
    Query q(*admin,
            "SELECT TipoRecord, IDDocumentoRiferimento, TotaleDocCalcolato::text, TotaleDocRiscontrato::text, DataBolla, DataRegistrazione, IDDL "
            "FROM EstrattoContoEdicola ORDER BY IDEstrattoContoEDRiga");
    q.execOrThrow();
    // Amounts pass through a double to drop trailing zeros, so -40.10 is compared as -40.1
    // whatever scale the column has.
    QStringList righe;
    while (q.next())
        righe << QStringList{q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toString().toDouble()),
                             QString::number(q.value(3).toString().toDouble()), q.value(4).toDateTime().toString("yyyy-MM-dd"),
                             q.value(5).toDateTime().toString("yyyy-MM-dd HH:mm"), q.value(6).toString()}
                     .join('|');
    EXPECT_EQ(righe, QStringList({"BC|1|123.45|120.4|2024-06-10|2024-06-12 00:00|20", "RR|2|-40.1|0|2024-06-11|2024-06-12 00:00|20"}));
    // Two lines fit the two notes that could not be entered, 3 and 99; the repeated call for note
    // 1 is not treated as an error.
    EXPECT_EQ(ErrorLogLines().size(), 2);
}

}  // namespace
