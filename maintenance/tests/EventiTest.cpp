/*
 * Checks the rules for events without their windows, then the functions that store events and
 * answer surveys against a real database. The rules turn an action's name, a time of day or a
 * parameter text into values and back, and are tried with tables of cases. The database tests
 * write rows with SQL, call the function and read the result back with SQL, so a mistake in the
 * code under test cannot hide itself. Days and times there are relative to the fixture's clock,
 * adesso.
 */
#include <gtest/gtest.h>

#include "maintenance/Eventi.h"
#include "core/ConnectionStrings.h"
#include "platform/Connection.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

namespace {

TEST(EventiRegole, AdministratorOnlyActionsAndTheirWords)
{
    struct Caso {
        const char* azione;
        bool admin;
        bool trovata;
    };
    // Names are matched without regard to case, but blanks count: " BackUp" and "ClearUscite " are
    // not found. A name that is not found is also reported as not reserved to administrators, so
    // that answer alone does not prove an action exists.
    const Caso casi[] = {
        {"InfoRivSendReceive", false, true}, {"BackUp", false, true},       {"backup", false, true},
        {"BACKUP", false, true},             {" BackUp", false, false},     {"AggiornamentoNevari", false, true},
        {"Rilevamento", true, true},         {"RILEVAMENTO", true, true},   {"clearuscite", true, true},
        {"ClearDocumenti", true, true},      {"ClearUscite ", false, false}, {"", false, false},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(EventoAzioneCheck(c.azione), c.admin) << c.azione;
        EXPECT_EQ(AzioneEventoTrova(c.azione) != nullptr, c.trovata) << c.azione;
    }
    EXPECT_EQ(AzioniEvento().size(), 17);
    EXPECT_EQ(AzioneEventoTrova("ClearRilevamenti")->area, 8);
    EXPECT_EQ(AzioneEventoTrova("ClearMancanzeEccedenze")->minimoGiorni, 800);
}

TEST(EventiRegole, TimesOfDayFallDueInTheirMinuteAndTheNext)
{
    // A leading blank is accepted, as in the stored " 9.00.00". An empty text, an hour of 25 and
    // colons in place of dots give no time at all.
    EXPECT_EQ(OraLeggi(" 9.05.00"), QTime(9, 5));
    EXPECT_EQ(OraLeggi("14.30.45"), QTime(14, 30, 45));
    EXPECT_FALSE(OraLeggi(""));
    EXPECT_FALSE(OraLeggi("25.00.00"));
    EXPECT_FALSE(OraLeggi("14:30:00"));
    EXPECT_EQ(OraScrivi(QTime(0, 0)), "0.00.00");
    EXPECT_EQ(OraScrivi(QTime(9, 5, 3)), "9.05.03");

    // The seconds of both times are ignored: 14:30:00 gives 0 although it is 45 seconds before the
    // event, and 14:31:59 gives 1. Before the event the result is negative: 9:00 is minute 540 and
    // 14:30 is minute 870, hence -330.
    const QTime ora(14, 30, 45);
    struct Caso {
        QTime adesso;
        int minuti;
    };
    const Caso casi[] = {{QTime(14, 29, 59), -1}, {QTime(14, 30, 0), 0}, {QTime(14, 30, 59), 0},
                         {QTime(14, 31, 59), 1},  {QTime(14, 32, 0), 2}, {QTime(9, 0), -330}};
    for (const Caso& c : casi)
        EXPECT_EQ(MinutiDa(ora, c.adesso), c.minuti) << c.adesso.toString().toStdString();

    // The delay is in minutes and the seconds are kept: 9.58.10 plus 90 gives 11.28.10. Past
    // midnight the day is dropped, so 23.50 plus 15 gives 0.05. An empty time cannot be postponed.
    EXPECT_EQ(OraRimanda("14.30.00", 5), "14.35.00");
    EXPECT_EQ(OraRimanda(" 9.58.10", 90), "11.28.10");
    EXPECT_EQ(OraRimanda("23.50.00", 15), "0.05.00");  // stays a time of day
    EXPECT_FALSE(OraRimanda("", 5));
}

TEST(EventiRegole, ParametersByPositionAndTheirChecks)
{
    // The action decides the letters and how many values are used. "BACKUP" takes one, so "x" is
    // dropped, and InfoRivSendReceive takes none, so the result is empty.
    EXPECT_EQ(ParametriComponi("ClearDocumenti", "90", "bc"), "d:90 t:bc");
    EXPECT_EQ(ParametriComponi("BACKUP", "/tmp/a.bak", "x"), "n:/tmp/a.bak");
    EXPECT_EQ(ParametriComponi("Rilevamento", "12", ""), "r:12");
    EXPECT_EQ(ParametriComponi("ClearMessaggi", "30", ""), "d:30");
    EXPECT_EQ(ParametriComponi("InfoRivSendReceive", "a", "b"), "");
    // The reverse direction goes by position and fills a missing value with an empty text. The
    // colon inside a Windows path stays part of the value.
    EXPECT_EQ(ParametriValori("d:90 t:RR"), QStringList({"90", "RR"}));
    EXPECT_EQ(ParametriValori(""), QStringList({"", ""}));
    EXPECT_EQ(ParametriValori("n:C:\\x.bak"), QStringList({"C:\\x.bak", ""}));
    EXPECT_EQ(ParametriCoppie("ClearDocumenti"), 2);
    EXPECT_EQ(ParametriCoppie("clearlogapp"), 1);
    EXPECT_EQ(ParametriCoppie("AggiornamentoNevari"), 0);
    EXPECT_EQ(ParametroEtichetta("BackUp", 0), "Nome File Backup:");
    EXPECT_EQ(ParametroEtichetta("ClearDocumenti", 1), "Tipo documento:");

    struct Caso {
        const char* azione;
        int indice;
        const char* valore;
        const char* messaggio;
    };
    // An empty message means the value is accepted. An empty number of days counts as too low,
    // while an empty backup name passes. Blanks are refused because they separate the pairs: "30
    // t:RR" would otherwise add a second parameter. An action without parameters accepts anything.
    const Caso casi[] = {
        {"ClearDocumenti", 0, "30", "Il valore non può essere inferiore a 90"},
        {"ClearDocumenti", 0, "90", ""},
        {"ClearDocumenti", 0, "", "Il valore non può essere inferiore a 90"},
        {"ClearDocumenti", 1, "XX", "Sono ammessi solo i seguenti valori: BC,RR"},
        {"ClearDocumenti", 1, "bc", ""},
        {"ClearDocumenti", 1, "RR", ""},
        {"ClearOperazioniLog", 0, "29", "Il valore non può essere inferiore a 30"},
        {"ClearRilevamenti", 0, "59gg", "Il valore non può essere inferiore a 60"},
        {"ClearEstrattiConto", 0, "400", ""},
        {"ClearUscite", 0, "799", "Il valore non può essere inferiore a 800"},
        {"BackUp", 0, "/tmp/a b.bak", "Il valore non può contenere spazi"},
        {"BackUp", 0, "", ""},
        {"ClearMessaggi", 0, "30 t:RR", "Il valore non può contenere spazi"},
        {"InfoRivSendReceive", 0, "a b", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ParametroControlla(c.azione, c.indice, c.valore), QString::fromUtf8(c.messaggio)) << c.azione << " " << c.valore;
}

class EventiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::Titolo(*admin, 1, "Topolino", 1);
        DatiProva::Uscita(*admin, 10, 1, "3550");
        // The two figures differ so that a swap would show: an answered survey must read 12/7,
        // copies supplied before stock.
        esegui("UPDATE Uscite SET Giacenza = 7, CopieFornite = 12 WHERE IDUscita = 10");
    }
    // A survey of issue 10 asked for the day, with its event (key = survey key + 100).
    void rilevamento(int id, const QDate& giorno, int IDUscita = 10)
    {
        esegui("INSERT INTO Rilevamenti (IDRilevamento, IDUscita, DataRichiestaRilevamento) VALUES (?, ?, ?)",
               {id, IDUscita, QDateTime(giorno, QTime(0, 0))});
        esegui("INSERT INTO Eventi (IDEvento, Descrizione, Tipo, Azione, Ora, Ignorabile, Parametri) "
               "VALUES (?, ?, '', 'RILEVAMENTO', ' 9.00.00', false, ?)",
               {id + 100, "Risposta Rilevamento " + QString::number(id), "r:" + QString::number(id)});
    }
    // A missing row reads as null, so this tells whether the event is still in the table.
    bool evento(int id) { return !valore("SELECT 1 FROM Eventi WHERE IDEvento = ?", {id}).isNull(); }
};

TEST_F(EventiTest, ASurveyIsAnsweredFromItsDayOnAndItsEventGoes)
{
    rilevamento(1, adesso.date());
    rilevamento(2, adesso.date().addDays(1));
    rilevamento(3, adesso.date().addDays(-2));
    rilevamento(4, adesso.date(), 99);  // its issue is not there: 0 and 0

    for (int id : {1, 2, 3, 4})
        EXPECT_TRUE(RilevamentoEventoExecute(id + 100, "r:" + QString::number(id))) << id;

    // The day is stored at midnight and the hour in a column of its own; the cast to time leaves
    // out that column's date part.
    EXPECT_EQ(testo("SELECT FornitoTotale || '/' || Giacenza || ' ' || DataRilevamento || ' ' || OraRilevamento::time "
                    "FROM Rilevamenti WHERE IDRilevamento = 1"),
              "12/7 2024-06-12 00:00:00 10:30:00");
    EXPECT_FALSE(evento(101));
    // Asked for tomorrow: left, with its event.
    EXPECT_TRUE(valore("SELECT DataRilevamento FROM Rilevamenti WHERE IDRilevamento = 2").isNull());
    EXPECT_TRUE(evento(102));
    // Asked for two days ago and not yet answered: answered now.
    EXPECT_EQ(testo("SELECT FornitoTotale || '/' || Giacenza FROM Rilevamenti WHERE IDRilevamento = 3"), "12/7");
    EXPECT_FALSE(evento(103));
    EXPECT_EQ(testo("SELECT FornitoTotale || '/' || Giacenza FROM Rilevamenti WHERE IDRilevamento = 4"), "0/0");
    EXPECT_FALSE(evento(104));

    // A survey deleted meanwhile deletes its event.
    rilevamento(5, adesso.date());
    esegui("DELETE FROM Rilevamenti WHERE IDRilevamento = 5");
    EXPECT_TRUE(RilevamentoEventoExecute(105, "r:5"));
    EXPECT_FALSE(evento(105));
}

TEST_F(EventiTest, AMalformedSurveyWordChangesNothingAndIsReported)
{
    rilevamento(1, adesso.date());
    // In order: nothing at all, no number, a word for a number, another action's letter, and a
    // second pair after a valid one. All must fail, add to the error log and leave both the survey
    // and its event as they were.
    for (const QString& parametri : {QString(), QString("r:"), QString("r:uno"), QString("d:1"), QString("r:1  d:2")}) {
        const int errori = ErrorLogCount();
        EXPECT_FALSE(RilevamentoEventoExecute(101, parametri)) << parametri.toStdString();
        EXPECT_GT(ErrorLogCount(), errori) << parametri.toStdString();
        EXPECT_TRUE(ErrorLogLast().contains("RilevamentoEventoExecute"));
    }
    EXPECT_TRUE(evento(101));
    EXPECT_TRUE(valore("SELECT DataRilevamento FROM Rilevamenti WHERE IDRilevamento = 1").isNull());
    // "r:1.4" is rounded to survey 1.
    EXPECT_TRUE(RilevamentoEventoExecute(101, "r:1.4"));
    EXPECT_FALSE(evento(101));
}

TEST_F(EventiTest, RowsAreWrittenWithNewKeysAndTheirDayEmptied)
{
    esegui("SELECT contatore_imposta('IDEvento', 40)");
    Connection cn(DataConnectionString());
    EventoRiga r;
    r.Descrizione = "Copia";
    r.Azione = "BackUp";
    r.Ora = "0.00.00";
    r.Parametri = "n:/tmp/x.bak";
    // With no key set, a new one is taken from the counter: 40 becomes 41. Once IDEvento is set,
    // the same call rewrites that row, which is why a single event is listed further down.
    const int id = EventoScrivi(cn, r);
    EXPECT_EQ(id, 41);
    // Gives the row a day first, so that the second write can be seen to empty it.
    esegui("UPDATE Eventi SET DataScadenza = '2024-06-12' WHERE IDEvento = 41");
    r.IDEvento = id;
    r.Ignorabile = true;
    r.Ora = "14.30.00";
    EXPECT_EQ(EventoScrivi(cn, r), 41);
    const auto letta = EventoLeggi(cn, 41);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->Ora, "14.30.00");
    EXPECT_TRUE(letta->Ignorabile);
    EXPECT_FALSE(letta->DataScadenza.isValid());
    EXPECT_EQ(EventiElenco(cn).size(), 1);
    EventoElimina(cn, 41);
    // Key 0 matches no row; deleting it must pass without an exception.
    EventoElimina(cn, 0);
    EXPECT_FALSE(EventoLeggi(cn, 41));
}

}  // namespace
