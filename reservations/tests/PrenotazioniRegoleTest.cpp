/*
 * Runs the reservation rules against a test database and checks the rows they leave behind. A
 * first fixture supplies customers, a distributor and two titles; its tests fill in a reservation,
 * hand it to the check or to the save, and compare tables and operations log as text. A second
 * fixture derived from it adds priced issues and open reserved issues, on which the quick sale,
 * the serving stamp and the stock update run. Ids, prices and dates in the expected strings come
 * from these set-ups, so changing a set-up value changes the results further down.
 */
#include <gtest/gtest.h>

#include "core/ConnectionStrings.h"
#include "platform/Connection.h"
#include "goods/FornituraExtra.h"
#include "reservations/Prenotazioni.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// Wednesday 12 June 2024. Customers 5 and 12, distributor 20; the daily 100 and the weekly 200.
class PrenotazioniRegoleTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the inserts that follow go through its admin
        // connection.
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 5, "CL", "Bar Centrale");
        DatiProva::Soggetto(*admin, 12, "CL", "Rossi Mario");
        DatiProva::Soggetto(*admin, 20, "DL", "Distribuzione Nord");
        DatiProva::Titolo(*admin, 100, "Corriere", 2, 20);
        DatiProva::Titolo(*admin, 200, "Settimanale", 4, 20);
    }
    // Adds an issue whose number is its own id, dated at midnight of the given day, and ties it to
    // distributor 20.
    void uscita(int id, int IDProd, const QDate& data)
    {
        DatiProva::Uscita(*admin, id, IDProd, QString::number(id), data.startOfDay());
        esegui("UPDATE Uscite SET IDDL = 20 WHERE IDUscita = ?", {id});
    }
    // A reservation of customer 12 for coming issues. The weekday 0 stands for every day;
    // otherwise the list holds the ticked weekdays, counted from Sunday as 1, so Monday is 2 and
    // Friday 6. Copies and number of issues keep the defaults of the structure unless a test sets
    // them.
    PrenotazioneDati nuova(int IDProd, const QList<int>& giorni = {0})
    {
        PrenotazioneDati d;
        d.flgNuovoNumero = true;
        d.IDCliente = 12;
        d.IDProd = IDProd;
        d.giorni = giorni;
        return d;
    }
    // Joins the rows of a one-column query with '|', sorted as text and not in table order; no
    // rows give an empty string. A NULL row would vanish from the result, because string_agg skips
    // it, so nullable columns are wrapped in COALESCE by the callers.
    QString righe(const QString& sql) { return testo("SELECT COALESCE(string_agg(r, '|' ORDER BY r), '') FROM (" + sql + ") t(r)"); }
    // Ordered by the log's own id, so the string also shows the sequence in which the operations
    // were logged.
    QString log() { return testo("SELECT COALESCE(string_agg(IDTipoOperazione::text, ' ' ORDER BY IDOperazioneLog), '') FROM OperazioniLog"); }
};

TEST_F(PrenotazioniRegoleTest, TheChecksRefuseInOrderAndAskAboveThirtyCopies)
{
    // Each case changes one valid reservation; messaggio is the refusal expected, empty when the
    // data pass, and campo the field it concerns. domanda marks the case that is not refused but
    // needs a confirmation.
    struct Caso {
        const char* nome;
        std::function<void(PrenotazioneDati&)> cambia;
        QString messaggio;
        PrenotazioneControllo::Campo campo;
        bool domanda;
    };
    using C = PrenotazioneControllo;
    // The limits are tested from both sides: 30 copies pass and 31 raise the question, 0 passes
    // and a negative number is refused. The case without a customer also has copies "x", yet
    // expects the customer's message, which fixes that check as the earlier one. A back issue
    // needs its issue id but ignores the number of issues, even when it is not a number.
    const QList<Caso> casi = {
        {"valid", [](PrenotazioneDati&) {}, "", C::Nessuno, false},
        {"30 copies", [](PrenotazioneDati& d) { d.CopiePrenotate = "30"; }, "", C::Nessuno, false},
        {"31 copies", [](PrenotazioneDati& d) { d.CopiePrenotate = "31"; }, "", C::Copie, true},
        {"0 copies, 0 issues", [](PrenotazioneDati& d) { d.CopiePrenotate = "0"; d.NumeroUscite = "0"; }, "", C::Nessuno, false},
        {"no customer", [](PrenotazioneDati& d) { d.IDCliente = 0; d.CopiePrenotate = "x"; }, "E' necessario Selezionare un Cliente ", C::Cliente, false},
        {"issues not numeric", [](PrenotazioneDati& d) { d.NumeroUscite = "tante"; }, "E' necessario inserire un valore numerico ", C::NumeroUscite, false},
        {"issues below 0", [](PrenotazioneDati& d) { d.NumeroUscite = "-1"; }, "E' necessario inserire un numero di uscite prenotate ", C::NumeroUscite, false},
        {"copies not numeric", [](PrenotazioneDati& d) { d.CopiePrenotate = "due"; }, "E' necessario inserire un valore numerico ", C::Copie, false},
        {"copies below 0", [](PrenotazioneDati& d) { d.CopiePrenotate = "-2"; }, "E' necessario inserire un numero di copie prenotate ", C::Copie, false},
        {"back issue without issue", [](PrenotazioneDati& d) { d.flgNuovoNumero = false; }, "E' necessario selezionare una uscita", C::Uscita, false},
        {"back issue: issues not read", [](PrenotazioneDati& d) { d.flgNuovoNumero = false; d.IDUscita = 7; d.NumeroUscite = "x"; }, "", C::Nessuno, false},
        {"period ends before it starts",
         [](PrenotazioneDati& d) { d.SospesaTempo = true; d.SospesaDa = QDate(2024, 6, 20); d.SospesaA = QDate(2024, 6, 19); },
         kMessaggioPeriodo, C::Periodo, false},
        {"period of one day", [](PrenotazioneDati& d) { d.SospesaTempo = true; d.SospesaDa = d.SospesaA = QDate(2024, 6, 20); }, "", C::Nessuno, false},
    };
    for (const Caso& c : casi) {
        // A fresh reservation for each case keeps one case's change from leaking into the next.
        PrenotazioneDati d = nuova(200);
        c.cambia(d);
        const PrenotazioneControllo r = PrenotazioneControlla(d);
        EXPECT_EQ(r.messaggio, c.messaggio) << c.nome;
        EXPECT_EQ(r.campo, c.campo) << c.nome;
        EXPECT_EQ(r.copieElevate, c.domanda) << c.nome;
    }
    // The table compares the period's message with the constant itself, so its opening words are
    // pinned here separately.
    EXPECT_TRUE(kMessaggioPeriodo.startsWith("Controllare le date Inserite!\n"));
}

TEST_F(PrenotazioniRegoleTest, ADailyTitleTakesOneRowPerTickedWeekday)
{
    uscita(1000, 100, QDate(2024, 6, 13));  // Thursday: neither Monday nor Friday comes before it
    // Two ticked days, Monday and Friday, must give two rows and two log entries. The only issue
    // falls on a Thursday, so neither row reserves it and both keep the full 999.
    ASSERT_TRUE(PrenotazioneScrivi(nuova(100, {2, 6})));
    EXPECT_EQ(righe("SELECT GiornoSettimana || ' ' || NumeroUscite || ' ' || IDCliente || ' ' || to_char(DataOrdine, 'YYYY-MM-DD HH24:MI') "
                    "FROM Prenotazioni"),
              "2 999 12 2024-06-12 00:00|6 999 12 2024-06-12 00:00");
    EXPECT_EQ(log(), "PREN_INS PREN_INS");
    EXPECT_EQ(valore("SELECT count(*) FROM PrenotazioniUscite").toInt(), 0);
}

TEST_F(PrenotazioniRegoleTest, TheNewestIssueAfterTodayIsReservedAtOnce)
{
    struct Caso {
        const char* nome;
        int IDProd;
        QDate ultima;
        QList<int> giorni;
        QString numero;
        // For example "998 0 / 2000 12 3 2024-06-12": 998 issues left, none counted in CopieEvase,
        // then issue 2000 reserved for customer 12, 3 copies, dated today. Nothing after the slash
        // means no issue was reserved.
        QString atteso;  // NumeroUscite CopieEvase, then the reserved issues
    };
    const QDate domani(2024, 6, 13);  // a Thursday, weekday 5
    // Only an issue dated after today counts: tomorrow's takes 999 down to 998, today's leaves it
    // alone. With a count of 1 the reservation reaches 0 and CopieEvase becomes 1. For the daily
    // title the issue's weekday must also be ticked: 5 matches the Thursday, 4 does not.
    const QList<Caso> casi = {
        {"weekly, tomorrow", 200, domani, {0}, "999", "998 0 / 2000 12 3 2024-06-12"},
        {"weekly, today", 200, QDate(2024, 6, 12), {0}, "999", "999 0 / "},
        {"weekly, no issue", 200, QDate(), {0}, "999", "999 0 / "},
        {"count 1 ends", 200, domani, {0}, "1", "0 1 / 2000 12 3 2024-06-12"},
        {"daily, every day", 100, domani, {0}, "999", "998 0 / 2000 12 3 2024-06-12"},
        {"daily, its weekday", 100, domani, {5}, "999", "998 0 / 2000 12 3 2024-06-12"},
        {"daily, another weekday", 100, domani, {4}, "999", "999 0 / "},
    };
    for (const Caso& c : casi) {
        // All cases share one database, so the rows of the previous case are cleared before the
        // next; issue id 2000 is used again each time.
        esegui("DELETE FROM Prenotazioni");
        esegui("DELETE FROM PrenotazioniUscite");
        esegui("DELETE FROM Uscite");
        // An invalid date stands for a title without issues, and nothing is inserted.
        if (c.ultima.isValid())
            uscita(2000, c.IDProd, c.ultima);
        PrenotazioneDati d = nuova(c.IDProd, c.giorni);
        d.NumeroUscite = c.numero;
        d.CopiePrenotate = "3";
        ASSERT_TRUE(PrenotazioneScrivi(d)) << c.nome;
        EXPECT_EQ(righe("SELECT NumeroUscite || ' ' || CopieEvase FROM Prenotazioni") + " / " +
                      righe("SELECT IDUscita || ' ' || IDCliente || ' ' || Copie || ' ' || to_char(Data, 'YYYY-MM-DD') FROM PrenotazioniUscite"),
                  c.atteso)
            << c.nome;
    }
}

TEST_F(PrenotazioniRegoleTest, AnExistingReservationTakesOnlyItsNoteAndSuspension)
{
    // An issue dated tomorrow would be reserved at once for a new reservation; here it shows that
    // saving an existing one reserves nothing.
    uscita(2000, 200, QDate(2024, 6, 13));
    esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, CopiePrenotate, NumeroUscite, DataOrdine, Note, SospesaDa, SospesaA, Sospesa) "
           "VALUES (7, 12, 200, 2, 10, '2024-01-02', 'vecchia', '2024-02-01', '2024-02-10', true)");
    PrenotazioneDati d = nuova(200);
    d.IDPrenotazione = 7;
    // Together with the id, this marks the save as a change to a stored reservation.
    d.OnlyView = true;
    d.CopiePrenotate = "9";
    d.Note = "nuova";
    ASSERT_TRUE(PrenotazioneScrivi(d));
    // The 9 copies are ignored and the stored 2 stay, as do the count and the order date. The note
    // is replaced and the suspension is lifted, but the dates of the old period remain in the row.
    EXPECT_EQ(righe("SELECT CopiePrenotate || ' ' || NumeroUscite || ' ' || Note || ' ' || Sospesa || ' ' || to_char(DataOrdine, 'YYYY-MM-DD') || ' ' || "
                    "to_char(SospesaDa, 'MM-DD') || ' ' || to_char(SospesaA, 'MM-DD') FROM Prenotazioni"),
              "2 10 nuova false 2024-01-02 02-01 02-10");
    EXPECT_EQ(log(), "PREN_UPD");
    EXPECT_EQ(valore("SELECT count(*) FROM PrenotazioniUscite").toInt(), 0);

    // With a period given, the save sets Sospesa and overwrites both dates, even though the
    // period, a single day in July, has not begun yet.
    d.SospesaTempo = true;
    d.SospesaDa = QDate(2024, 7, 1);
    d.SospesaA = QDate(2024, 7, 1);
    ASSERT_TRUE(PrenotazioneScrivi(d));
    EXPECT_EQ(righe("SELECT Sospesa || ' ' || to_char(SospesaDa, 'MM-DD') || ' ' || to_char(SospesaA, 'MM-DD') FROM Prenotazioni"), "true 07-01 07-01");
}

TEST_F(PrenotazioniRegoleTest, ABackIssueSavedTwiceKeepsOneRequestWithTheLaterDate)
{
    uscita(2000, 200, QDate(2024, 5, 1));
    PrenotazioneDati d = nuova(200);
    // Without this flag the reservation is for one past issue, named by IDUscita, and not for the
    // coming ones.
    d.flgNuovoNumero = false;
    d.IDUscita = 2000;
    d.CopiePrenotate = "2";
    // Set on purpose to a value that must not be stored: a back issue is saved with a count of 1
    // and weekday 0.
    d.NumeroUscite = "999";
    d.Note = "per sabato";
    ASSERT_TRUE(PrenotazioneScrivi(d));
    // The second save has to carry the id given by the first, otherwise it would not refer to the
    // stored reservation.
    const int id = valore("SELECT IDPrenotazione FROM Prenotazioni").toInt();
    esegui("UPDATE Rifornimenti SET InfoRivDataInvio = NULL");
    // Moves the test's clock from 12 to 14 June, so the date of the request tells which save wrote
    // it last.
    adesso = adesso.addDays(2);
    d.IDPrenotazione = id;
    d.OnlyView = true;
    d.Note = "per domenica";
    ASSERT_TRUE(PrenotazioneScrivi(d));
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || NumeroUscite || ' ' || GiornoSettimana || ' ' || CopiePrenotate || ' ' || Note FROM Prenotazioni"),
              "2000 1 0 2 per domenica");
    // A single row proves that the second save updated the request: it has the new note and 14
    // June, under the same reservation id.
    EXPECT_EQ(righe("SELECT IDPrenotazione || ' ' || IDUscita || ' ' || IDDL || ' ' || to_char(DataRichiesta, 'YYYY-MM-DD') || ' ' || "
                    "CopieRichieste || ' ' || TipoRichiesta || ' ' || Nota FROM Rifornimenti"),
              QString::number(id) + " 2000 20 2024-06-14 2 R per domenica");
    EXPECT_EQ(log(), "PRENU_INS PRENU_UPD");
}

TEST_F(PrenotazioniRegoleTest, AFailingStepUndoesTheWholeSaveAndLogsNothing)
{
    uscita(2000, 200, QDate(2024, 5, 1));
    // With the request table renamed the save of a back issue cannot complete. The name is put
    // back before the checks, whatever the save returned.
    DatiProva::Rinomina(*admin, "Rifornimenti");
    PrenotazioneDati d = nuova(200);
    d.flgNuovoNumero = false;
    d.IDUscita = 2000;
    EXPECT_FALSE(PrenotazioneScrivi(d));
    DatiProva::Ripristina(*admin, "Rifornimenti");
    // No reservation without its request: the failure must take the reservation row with it, and
    // the log must not mention a save that did not last.
    EXPECT_EQ(valore("SELECT count(*) FROM Prenotazioni").toInt(), 0);
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(ErrorLogText().contains("PrenotazioneSave"));
}

TEST_F(PrenotazioniRegoleTest, AValuedReservationTakesTheNoteOnItsReservedIssue)
{
    esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES (4, 0, 0, 12, 1)");
    PrenotazioneDati d;
    d.flgValorizzata = true;
    d.OnlyView = true;
    // For a valued reservation this id is the one of the reserved issue, IDPrenotazioneUscita 4;
    // the row's own IDPrenotazione is 0. The note and the suspension go to that row and no
    // operation is logged.
    d.IDPrenotazione = 4;
    d.IDCliente = 12;
    d.Note = "ritira giovedì";
    d.Sospesa = true;
    ASSERT_TRUE(PrenotazioneScrivi(d));
    EXPECT_EQ(righe("SELECT Note || ' ' || Sospesa FROM PrenotazioniUscite"), "ritira giovedì true");
    EXPECT_EQ(log(), "");
}

// ---- Serving and the quick sale ----

class VenditaRapidaTest : public PrenotazioniRegoleTest {
protected:
    void SetUp() override
    {
        PrenotazioniRegoleTest::SetUp();
        // The rate is forced to 4 even if the row is already there, since the tax expected below
        // is calculated from it.
        esegui("INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES (40, 'IVA 4%', 4) ON CONFLICT (IDIva) DO UPDATE SET Aliquota = 4");
        // This setting makes customer 5 receive document type 9, while customer 12 receives type
        // 7.
        esegui("UPDATE Soggetti SET DocumentoRiepilogo = 1 WHERE IDSoggetto = 5");
        // Three issues of the weekly with 10 copies in stock and a cover price of 1.2; the updates
        // after the loop give each its net price and the exceptions.
        for (int id : {3001, 3002, 3003}) {
            uscita(id, 200, QDate(2024, 6, 1));
            esegui("UPDATE Uscite SET IDIva = 40, Giacenza = 10, PrezzoCopertinaEuroDistributore = 1.2 WHERE IDUscita = ?", {id});
        }
        esegui("UPDATE Uscite SET PrezzoNetto = 10 WHERE IDUscita = 3001");
        // The extra sale price replaces the cover price on the document row, so this issue sells
        // at 1.5 and not 1.2.
        esegui("UPDATE Uscite SET PrezzoNetto = 2.5, PrezzoVenditaExtra = 1.5 WHERE IDUscita = 3002");
        esegui("UPDATE Uscite SET PrezzoNetto = 1, IDIva = 1 WHERE IDUscita = 3003");
        // Four open reserved issues. The first and the fourth are for the same issue but different
        // customers, so a stamp on the wrong row would show.
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES "
               "(1, 0, 3001, 12, 1), (2, 0, 3002, 12, 2), (3, 0, 3003, 5, 1), (4, 0, 3001, 5, 1)");
    }
};

TEST_F(VenditaRapidaTest, EachCustomerGetsOneDocumentInAscendingOrder)
{
    // Each item holds the reserved issue, the customer, the issue and the copies. Customer 12
    // appears on both sides of customer 5, so the run has to group the items by customer and not
    // just follow their order.
    const EsitoVenditaRapida e = VenditaRapida({{1, 12, 3001, 1}, {3, 5, 3003, 1}, {2, 12, 3002, 2}}, 1);
    ASSERT_TRUE(e.completata);
    ASSERT_EQ(e.documenti.size(), 2);
    // Each entry of documenti is the customer id, '#' and the document id. The ids are read from
    // there because the database assigns them.
    const int primo = e.documenti[0].section('#', 1).toInt();
    const int secondo = e.documenti[1].section('#', 1).toInt();
    EXPECT_EQ(e.documenti[0], "5#" + QString::number(primo));
    EXPECT_EQ(e.documenti[1], "12#" + QString::number(secondo));
    // For customer 12 the taxable amount is 10 x 1 + 2.5 x 2 = 15, the tax at 4% is 0.6 and the
    // total at sale price is 1.2 x 1 + 1.5 x 2 = 4.2. Customer 5 has 1.2 as total and 0 in the
    // other two.
    EXPECT_EQ(righe("SELECT IDDocumento || ' ' || IDTipoDocumento || ' ' || IDFornitore || ' ' || Pagato || ' ' || to_char(DataPagamento, 'YYYY-MM-DD') || ' ' || "
                    "to_char(Scadenza, 'DD/MM/YYYY') || ' ' || trim_scale(TotaleImponibile) || ' ' || trim_scale(TotaleIVA) || ' ' || "
                    "trim_scale(TotaleBolla) || ' ' || IDOperatore || ' ' || COALESCE(CondizionePagamento, '') FROM Documenti"),
              QString::number(primo) + " 9 5 true 2024-06-12 01/01/1900 0 0 1.2 1 |" + QString::number(secondo) +
                  " 7 12 true 2024-06-12 01/01/1900 15 0.6 4.2 1 ");
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || IDCausaleMovimento || ' ' || Provenienza || ' ' || trim_scale(Qta) || ' ' || trim_scale(QtaRec) || ' ' || "
                    "trim_scale(PrezzoCopertina) || ' ' || trim_scale(IVA) || ' ' || IDCliente FROM DocumentiRighe"),
              "3001 21 P 1 1 1.2 4 12|3002 21 P 2 2 1.5 4 12|3003 21 P 1 1 1.2 0 5");
    // Stock falls by the copies sold: 10 - 1 for 3001 and 3003, 10 - 2 for 3002.
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || trim_scale(Giacenza) FROM Uscite"), "3001 9|3002 8|3003 9");
    // The fourth reserved issue was not in the run and stays open, although its issue 3001 was
    // sold to another customer.
    EXPECT_EQ(righe("SELECT IDPrenotazioneUscita || ' ' || COALESCE(to_char(DataEvasione, 'YYYY-MM-DD'), '-') FROM PrenotazioniUscite"),
              "1 2024-06-12|2 2024-06-12|3 2024-06-12|4 -");
    EXPECT_EQ(valore("SELECT Numero FROM Documenti WHERE IDTipoDocumento = 9").toInt(), 1);
}

TEST_F(VenditaRapidaTest, AServedReservedIssueIsNotSoldAgainAndAFailureStopsTheRun)
{
    // Customer 5's only item is already served, so it is skipped and he gets no document; the run
    // still counts as completed.
    esegui("UPDATE PrenotazioniUscite SET DataEvasione = '2024-06-11' WHERE IDPrenotazioneUscita = 3");
    EsitoVenditaRapida e = VenditaRapida({{3, 5, 3003, 1}, {1, 12, 3001, 1}}, 1);
    ASSERT_TRUE(e.completata);
    ASSERT_EQ(e.documenti.size(), 1);
    EXPECT_TRUE(e.documenti[0].startsWith("12#"));
    EXPECT_EQ(righe("SELECT IDUscita::text FROM DocumentiRighe"), "3001");

    // The first customer's document commits; the second fails and leaves nothing behind.
    esegui("DELETE FROM Documenti");
    esegui("DELETE FROM DocumentiRighe");
    // Without document type 7 customer 12's document cannot be made, while customer 5, who comes
    // first and uses type 9, is not affected.
    esegui("DELETE FROM TipiDocumento WHERE IDTipoDocumento = 7");
    e = VenditaRapida({{4, 5, 3001, 1}, {2, 12, 3002, 2}}, 1);
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(e.documenti.size(), 1);
    EXPECT_TRUE(e.documenti[0].startsWith("5#"));
    EXPECT_EQ(righe("SELECT IDUscita::text FROM DocumentiRighe"), "3001");
    // Reserved issue 2 belongs to the failed document and is open again; 4 keeps its stamp.
    EXPECT_EQ(righe("SELECT IDPrenotazioneUscita || ' ' || COALESCE(to_char(DataEvasione, 'YYYY-MM-DD'), '-') FROM PrenotazioniUscite WHERE IDPrenotazioneUscita IN (2, 4)"),
              "2 -|4 2024-06-12");
    EXPECT_TRUE(ErrorLogText().contains("cmdVenditaRapida_Click"));
}

TEST_F(VenditaRapidaTest, ServingStampsOnlyAnOpenReservedIssueAndStockFollows)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    EXPECT_TRUE(EvadiPrenotazione(cn, 1));
    // A second stamp on the same row, like one on an id that does not exist, returns false.
    EXPECT_FALSE(EvadiPrenotazione(cn, 1));
    EXPECT_FALSE(EvadiPrenotazione(cn, 99));
    EXPECT_TRUE(ErrorLogText().contains("EvadiPrenotazione"));
    // The copies are subtracted from the stock, 10 - 3 = 7; an unknown issue returns false.
    EXPECT_TRUE(EvaluateGiacenza(cn, 3001, 3));
    EXPECT_FALSE(EvaluateGiacenza(cn, 9999, 3));
    EXPECT_EQ(testo("SELECT trim_scale(Giacenza)::text FROM Uscite WHERE IDUscita = 3001"), "7");
    EXPECT_EQ(testo("SELECT to_char(DataEvasione, 'YYYY-MM-DD HH24:MI') FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = 1"), "2024-06-12 00:00");
}

}  // namespace

namespace {

TEST_F(PrenotazioniRegoleTest, TheExtraSupplyCountsTheCopiesOfAReservationMadeHere)
{
    uscita(2000, 200, QDate(2024, 6, 13));
    // The weekly's issue is dated tomorrow, so this save reserves it at once, and those 3 copies
    // are what the lookup adds up.
    PrenotazioneDati d = nuova(200);
    d.CopiePrenotate = "3";
    ASSERT_TRUE(PrenotazioneScrivi(d));
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    EXPECT_EQ(PrenotazioniFind(cn, 2000), "3");
    EXPECT_EQ(PrenotazioniFind(cn, 1999), "0");
    EXPECT_EQ(ResaFind(cn, 0, 20, 200), 0);
    // Inside a transaction a failing lookup leaves it usable.
    cn.beginOrThrow();
    // The rename comes before any lookup inside the transaction: a successful one would hold a
    // lock on the table until the commit, and the rename from the other connection would wait for
    // it.
    DatiProva::Rinomina(*admin, "PrenotazioniUscite");
    EXPECT_EQ(PrenotazioniFind(cn, 2000), "0");
    DatiProva::Ripristina(*admin, "PrenotazioniUscite");
    // PostgreSQL refuses further statements in a transaction after an error unless it goes back to
    // a savepoint, so reading 3 again shows that the failed lookup was contained.
    EXPECT_EQ(PrenotazioniFind(cn, 2000), "3");
    cn.commitOrThrow();
    EXPECT_TRUE(ErrorLogText().contains("PrenotazioniFind"));
}

}  // namespace
