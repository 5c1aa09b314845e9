/*
 * Clears old data area by area and checks exactly what goes and what stays. Each test inserts rows
 * or writes files of known age around a limit date, runs an area either directly through
 * PuliziaAreaEsegui or through the frmClearData window, then counts the survivors. The fixture
 * fixes the current time at 15 March 2024 and replaces the message boxes with scripted answers,
 * and the expected limits follow from that day. For a window shown modally, the answers and the
 * clicks must be prepared before ModaleMostra, which returns only once the window has closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/PuliziaDati.h"
#include "maintenance/frmClearData.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

namespace {

// The first date given to each direct PuliziaAreaEsegui call. It lies many years before the ages
// given to the rows and files, so the second date, the limit, decides what goes.
const QDate kInizio(1900, 1, 1);
// Without an hour the result is midnight, which is the very edge at which rows of the limit day
// are tested.
QDateTime T(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

class PuliziaDatiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        // The day the expected limits count back from: 30 days earlier is 14 February 2024, 180
        // days earlier is 17 September 2023, two years earlier is 15 March 2022. Changing it
        // breaks the window tests, whose limits are written out as fixed dates.
        adesso = T(2024, 3, 15, 10, 30);
        AlLavoroTest::SetUp();
        MaintenanceWindowsRegister();
        // No answers are prepared, and the list of shown boxes is emptied, so that a test can
        // check the exact number of boxes it caused itself.
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    int conta(const QString& tabella, const QString& chiave, int id)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // only the id is bound.
        return valore(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(tabella, chiave), {id}).toInt();
    }
    // The last three arguments link the message to a delivery note, an account statement or an
    // issue; 0 stands for no link.
    void messaggio(int id, const QString& riferito, const QDateTime& data, int bolla = 0, int estratto = 0, int uscita = 0)
    {
        esegui("INSERT INTO Messaggi (IDMessaggio, Riferito, Data, IDBolla, IDEstrattoConto, IDUscita) VALUES (?, ?, ?, ?, ?, ?)",
               {id, riferito, data, bolla, estratto, uscita});
    }
    void documento(int id, int tipo, const QDateTime& data)
    {
        // A document with two rows and one message. The row ids come from the document's id (1001
        // gives 10010 and 10011), so different documents do not collide. The message takes the
        // document's own id, so a test that also calls messaggio must keep its ids apart.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Data) VALUES (?, ?, ?)", {id, tipo, data});
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga) VALUES (?, ?, 1), (?, ?, 2)",
               {id * 10, id, id * 10 + 1, id});
        messaggio(id, "B", data, id);
    }
    void file(const QString& cartella, const QString& nome, const QDateTime& modificato)
    {
        QDir().mkpath(cartella);
        QFile f(cartella + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte must reach the file before its time is set: a buffered write made at closing
        // would give the file the present time again.
        f.flush();
        ASSERT_TRUE(f.setFileTime(modificato, QFileDevice::FileModificationTime));
    }
    // The sorted names make the comparisons independent of the order on disk. A folder that does
    // not exist gives an empty list, the same as an empty one.
    QStringList files(const QString& cartella) { return QDir(cartella).entryList(QDir::Files, QDir::Name); }
    // The window as the events agent opens it: its fields, the area ticked, then shown modally.
    frmClearData* pianificata(bool interattiva, const QString& parametri, const QList<int>& aree)
    {
        QWidget* w = Finestre::Prepara("frmClearData", {{"flgInteractive", interattiva}, {"Parameters", parametri}});
        for (int a : aree)
            w->findChild<QCheckBox*>(QStringLiteral("chkData_%1").arg(a))->setChecked(true);
        return static_cast<frmClearData*>(w);
    }
};

TEST_F(PuliziaDatiTest, LeDateLimiteContanoIndietroDalRiferimento)
{
    // Three spans appear here: 30 days (areas 0 and 12), 180 days (area 4) and two years (areas
    // 10, 13 and 14). Two years back from 29 February 2024 there is no such day, so the limit
    // becomes 28 February 2022.
    struct Caso {
        QDate riferimento;
        int area;
        QDate limite;
    } casi[] = {
        {QDate(2024, 3, 15), 0, QDate(2024, 2, 14)},  {QDate(2024, 3, 15), 4, QDate(2023, 9, 17)},
        {QDate(2024, 3, 15), 10, QDate(2022, 3, 15)}, {QDate(2024, 3, 15), 12, QDate(2024, 2, 14)},
        {QDate(2024, 2, 29), 13, QDate(2022, 2, 28)}, {QDate(2024, 2, 29), 14, QDate(2022, 2, 28)},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(PuliziaDataLimite(*AreaPuliziaDi(c.area), c.riferimento), c.limite) << c.area;

    auto* w = WindowRegistry::get<frmClearData>("frmClearData");
    w->show();
    EXPECT_EQ(w->dtpAl->date(), QDate(2024, 3, 15));
    EXPECT_EQ(w->lblData.value(0)->text(), "14/02/2024");
    EXPECT_EQ(w->lblData.value(7)->text(), "17/09/2023");
    EXPECT_EQ(w->lblData.value(13)->text(), "15/03/2022");
    w->dtpAl->setDate(QDate(2024, 2, 29));
    EXPECT_EQ(w->lblData.value(13)->text(), "28/02/2022");
    // A date after today is refused with a message, and the field returns to today, 15 March, not
    // to the 29 February chosen just before. The labels are recomputed with it.
    w->dtpAl->setDate(QDate(2024, 3, 20));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Puoi impostare solo date antecedenti.");
    EXPECT_EQ(w->dtpAl->date(), QDate(2024, 3, 15));
    EXPECT_EQ(w->lblData.value(0)->text(), "14/02/2024");
    w->close();
}

// The limit is the midnight that opens the limit day: the row of 14 February at 00:00 goes, the
// one at 10:00 stays. Errors have no date here and follow the log operation they belong to.
TEST_F(PuliziaDatiTest, OperazioniLogFinoAllaMezzanotteDelGiornoLimite)
{
    esegui("INSERT INTO OperazioniLog (IDOperazioneLog, Messaggio, DataOra) VALUES (900001, 'a', ?), (900002, 'b', ?), (900003, 'c', ?)",
           {T(2024, 2, 14), T(2024, 2, 14, 10), T(2023, 5, 1, 18)});
    esegui("INSERT INTO Errori (IDErrore, IDOperazioneLog) VALUES (900001, 900001), (900002, 900002), (900003, 900003)");
    ASSERT_TRUE(PuliziaAreaEsegui(0, kInizio, QDate(2024, 2, 14), QString()));
    EXPECT_EQ(conta("OperazioniLog", "IDOperazioneLog", 900001), 0);
    EXPECT_EQ(conta("OperazioniLog", "IDOperazioneLog", 900002), 1);
    EXPECT_EQ(conta("OperazioniLog", "IDOperazioneLog", 900003), 0);
    EXPECT_EQ(conta("Errori", "IDOperazioneLog", 900001), 0);
    EXPECT_EQ(conta("Errori", "IDOperazioneLog", 900002), 1);
    EXPECT_EQ(conta("Errori", "IDOperazioneLog", 900003), 0);
}

TEST_F(PuliziaDatiTest, MessaggiDiBolleEstrattiEMancanzeSenzaRispostaRestano)
{
    const QDateTime vecchio = T(2023, 1, 10);
    // With the limit at 17 September 2023, the old messages 1 and 2 go, even though 2 is linked to
    // an issue. Messages 3 and 4 are just as old but belong to a delivery note and a statement, so
    // they stay; 5 is too recent.
    messaggio(1, "N", vecchio);
    messaggio(2, "P", vecchio, 0, 0, 50);
    messaggio(3, "B", vecchio, 70);
    messaggio(4, "E", vecchio, 0, 80);
    messaggio(5, "N", T(2024, 1, 10));
    ASSERT_TRUE(PuliziaAreaEsegui(6, kInizio, QDate(2023, 9, 17), QString()));
    for (auto [id, resta] : {std::pair{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}})
        EXPECT_EQ(conta("Messaggi", "IDMessaggio", id), resta) << id;

    // The age is that of the request: row 1 goes although its answer, of 10 March, is later than
    // the limit. An answer that is NULL or 1900-01-01 counts as none and keeps rows 2 and 3,
    // however old. Row 4 is answered but was requested after the limit.
    esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDUscita, DataRichiesta, DataRisposta) VALUES "
           "(1, 5, ?, ?), (2, 5, ?, NULL), (3, 5, ?, '1900-01-01'), (4, 5, ?, ?)",
           {vecchio, T(2024, 3, 10), vecchio, vecchio, T(2024, 3, 1), T(2024, 3, 2)});
    ASSERT_TRUE(PuliziaAreaEsegui(12, kInizio, QDate(2024, 2, 14), QString()));
    for (auto [id, resta] : {std::pair{1, 0}, {2, 1}, {3, 1}, {4, 1}})
        EXPECT_EQ(conta("MancanzeEccedenze", "IDMancanzaEccedenza", id), resta) << id;
}

TEST_F(PuliziaDatiTest, UsciteConIvaAltraRestanoLeAltreVannoConRichiesteEMessaggi)
{
    DatiProva::Titolo(*admin, 10, "Titolo", 1);
    const QDateTime vecchio = T(2021, 5, 1);
    DatiProva::Uscita(*admin, 101, 10, "1", vecchio);
    DatiProva::Uscita(*admin, 102, 10, "2", vecchio);
    DatiProva::Uscita(*admin, 103, 10, "3", T(2023, 5, 1));
    // Issues 101 and 102 now differ only in IDIva, so the survival of 102 can come from nothing
    // else. Issue 103 has the value of 101 and stays for its date, 1 May 2023, which is after the
    // limit.
    esegui("UPDATE Uscite SET IDIva = CASE IDUscita WHEN 102 THEN 2 ELSE 1 END WHERE IDProd = 10");
    for (int u : {101, 102}) {
        // These dependent rows are dated after the limit on purpose: if they go, it is because
        // their issue went, not because of their own age.
        esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDUscita, DataRichiesta) VALUES (?, ?, ?)", {u, u, T(2024, 3, 1)});
        esegui("INSERT INTO Rifornimenti (IDRifornimento, IDUscita, DataRichiesta) VALUES (?, ?, ?)", {u, u, T(2024, 3, 1)});
        messaggio(u, "P", T(2024, 3, 1), 0, 0, u);
    }
    // Linked to the deleted issue like message 101, but with "N" in place of "P": it must stay.
    messaggio(201, "N", T(2024, 3, 1), 0, 0, 101);
    ASSERT_TRUE(PuliziaAreaEsegui(13, kInizio, QDate(2022, 3, 15), QString()));
    EXPECT_EQ(conta("Uscite", "IDUscita", 101), 0);
    EXPECT_EQ(conta("Uscite", "IDUscita", 102), 1);
    EXPECT_EQ(conta("Uscite", "IDUscita", 103), 1);
    for (const char* t : {"MancanzeEccedenze", "Rifornimenti"}) {
        EXPECT_EQ(conta(t, "IDUscita", 101), 0) << t;
        EXPECT_EQ(conta(t, "IDUscita", 102), 1) << t;
    }
    EXPECT_EQ(conta("Messaggi", "IDMessaggio", 101), 0);
    EXPECT_EQ(conta("Messaggi", "IDMessaggio", 102), 1);
    EXPECT_EQ(conta("Messaggi", "IDMessaggio", 201), 1);
}

// For files the whole limit day is included, unlike the rows of the log: 14 February at 23:59
// goes, 15 February at 00:01 stays. The extension matches in either case.
TEST_F(PuliziaDatiTest, IFileDiLogVannoSecondoIlLoroNome)
{
    const QString logs = LogFolderGet();
    const QDateTime vecchio = T(2024, 1, 5, 12);
    file(logs, "Nevari_2024_01_05.LOG", vecchio);
    file(logs, "InfoRiv_2024_01_05.LOG", vecchio);
    file(logs, "Errore_2024_01_05.txt", vecchio);
    file(logs, "Nevari_2024_02_14.log", T(2024, 2, 14, 23, 59));
    file(logs, "Nevari_2024_02_15.LOG", T(2024, 2, 15, 0, 1));
    QStringList righe;
    PuliziaOsservatore o;
    o.riga = [&](const QString& r) { righe << r; };
    ASSERT_TRUE(PuliziaAreaEsegui(2, kInizio, QDate(2024, 2, 14), QString(), o));
    EXPECT_EQ(files(logs), QStringList({"Errore_2024_01_05.txt", "InfoRiv_2024_01_05.LOG", "Nevari_2024_02_15.LOG"}));
    EXPECT_EQ(righe, QStringList({"Eliminazione File Nevari_2024_01_05.LOG in corso...", "Eliminazione File completata",
                                  "Eliminazione File Nevari_2024_02_14.log in corso...", "Eliminazione File completata"}));
    // Area 3 takes the InfoRiv file that area 2 left. The Errore file, just as old, is touched by
    // neither.
    ASSERT_TRUE(PuliziaAreaEsegui(3, kInizio, QDate(2024, 2, 14), QString()));
    EXPECT_EQ(files(logs), QStringList({"Errore_2024_01_05.txt", "Nevari_2024_02_15.LOG"}));
}

TEST_F(PuliziaDatiTest, FlussiElaboratiDiOgniDistributore)
{
    gInfoRivBasePath = folder() + "/InfoRiv";
    // The last argument is the distributor's code, which is also the name of its folder under
    // gInfoRivBasePath.
    DatiProva::Soggetto(*admin, 20, "DL", "Primo", "A01");
    DatiProva::Soggetto(*admin, 21, "DL", "Secondo", "B02");
    const QDateTime vecchio = T(2024, 1, 5);
    file(gInfoRivBasePath + "/A01/INPUT", "F1.OLD", vecchio);
    file(gInfoRivBasePath + "/A01/INPUT", "F2.ERR", vecchio);
    file(gInfoRivBasePath + "/A01/OUTPUT", "F3.old", vecchio);
    file(gInfoRivBasePath + "/A01/OUTPUT", "F4.OLD", T(2024, 3, 1));
    // The second distributor has no OUTPUT folder: the area fails there, what went stays gone.
    file(gInfoRivBasePath + "/B02/INPUT", "F5.OLD", vecchio);
    // Deleted files cannot be rolled back: F5 is gone although the call returns false. In A01, F2
    // stays for its extension and F4 for its date, 1 March.
    EXPECT_FALSE(PuliziaAreaEsegui(5, kInizio, QDate(2024, 2, 14), QString()));
    EXPECT_EQ(files(gInfoRivBasePath + "/A01/INPUT"), QStringList({"F2.ERR"}));
    EXPECT_EQ(files(gInfoRivBasePath + "/A01/OUTPUT"), QStringList({"F4.OLD"}));
    EXPECT_TRUE(files(gInfoRivBasePath + "/B02/INPUT").isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains("FlussiInfoRivDelete")) << ErrorLogLast().toStdString();
    QDir().mkpath(gInfoRivBasePath + "/B02/OUTPUT");
    EXPECT_TRUE(PuliziaAreaEsegui(5, kInizio, QDate(2024, 2, 14), QString()));
}

// A scheduled event that may not be ignored: no dialog, the area runs, the window closes. The
// type word of the documents area in any case, or none, means the delivery and returns notes.
TEST_F(PuliziaDatiTest, EventoNonIgnorabileEliminaLeBolleSenzaDialogoEChiude)
{
    const QStringList parametri = {"t:BC", "d:180 t:bc", ""};
    for (int i = 0; i < parametri.size(); ++i) {
        // A range of ids for each pass (1001, 2001, 3001...), because the documents that survive
        // one pass are still in the database during the next.
        const int base = 1000 * (i + 1);
        documento(base + 1, 201, T(2023, 9, 17));
        documento(base + 2, 202, T(2023, 9, 17, 10));
        documento(base + 3, 7, T(2023, 1, 1));
        documento(base + 4, 203, T(2022, 1, 1));
        frmClearData* w = pianificata(false, parametri.at(i), {4});
        Finestre::ModaleMostra(w);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << parametri.at(i).toStdString();
        // The limit is 17 September 2023 at midnight: the first document falls on it and goes, the
        // second is ten hours later and stays. The third is old enough, but its type, 7, is not
        // among those deleted. Rows and message share the fate of their document, hence 2 * resta.
        for (auto [id, resta] : {std::pair{base + 1, 0}, {base + 2, 1}, {base + 3, 1}, {base + 4, 0}}) {
            EXPECT_EQ(conta("Documenti", "IDDocumento", id), resta) << id;
            EXPECT_EQ(conta("DocumentiRighe", "IDDocumento", id), 2 * resta) << id;
            EXPECT_EQ(conta("Messaggi", "IDBolla", id), resta) << id;
        }
        ASSERT_GE(w->lstMsg->count(), 2);
        EXPECT_TRUE(w->lstMsg->item(0)->text().endsWith(" Eliminazione Bolle..."));
        EXPECT_TRUE(w->lstMsg->item(1)->text().endsWith(" Eliminazione Documenti completata"));
    }
    // A word the events editor never stores fails the area and deletes nothing.
    documento(9001, 201, T(2022, 1, 1));
    // The document is old enough and of a type the earlier passes deleted, so only the unknown
    // word can have kept it.
    Finestre::ModaleMostra(pianificata(false, "t:XX", {4}));
    EXPECT_EQ(conta("Documenti", "IDDocumento", 9001), 1);
}

// Each area in its own transaction: a failure rolls back that area alone; the completion box
// names it.
TEST_F(PuliziaDatiTest, UnAreaCheFallisceTornaIndietroDaSola)
{
    esegui("INSERT INTO Rilevamenti (IDRilevamento, DataCreazione) VALUES (1, ?), (2, ?)", {T(2023, 1, 1), T(2023, 2, 1)});
    esegui("INSERT INTO VariazioniServizio (IDVariazioneServizio, DataCreazione) VALUES (1, ?)", {T(2023, 1, 1)});
    // The trigger lets row 1 be deleted and refuses row 2. Finding both rows afterwards therefore
    // shows that the area was rolled back, not merely stopped.
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "IF OLD.IDRilevamento = 2 THEN RAISE EXCEPTION 'rifiutato'; END IF; RETURN OLD; END $$");
    esegui("CREATE TRIGGER rifiuta BEFORE DELETE ON Rilevamenti FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    // One answer for the confirmation and one for the completion box, in the order they appear.
    MsgBoxScript::install({vbYes, vbOK});
    frmClearData* w = pianificata(true, QString(), {8, 9});
    // Arranged before ModaleMostra, since that call blocks: the click and the closing happen while
    // the window is open.
    inAttesa(w, [&] {
        QTest::mouseClick(w->cmdExec, Qt::LeftButton);
        w->close();
    });
    Finestre::ModaleMostra(w);
    EXPECT_EQ(valore("SELECT count(*) FROM Rilevamenti").toInt(), 2);
    // Area 9 runs after the failure of area 8, and its deletion holds.
    EXPECT_EQ(valore("SELECT count(*) FROM VariazioniServizio").toInt(), 0);
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown().at(0).title, "Elimina i dati selezionati");
    EXPECT_EQ(MsgBoxScript::shown().at(1).text, "Pulizia dati completata!\nNon completate: Rilevamenti");
    QStringList righe;
    // Each line of the list starts with two words that are not compared; section drops them and
    // keeps the message.
    for (int i = 0; i < w->lstMsg->count(); ++i)
        righe << w->lstMsg->item(i)->text().section(' ', 2);
    EXPECT_EQ(righe, QStringList({"Eliminazione Rilevamenti in corso...", "Eliminazione Rilevamenti fallita",
                                  "Eliminazione Variazioni di Servizio in corso...", "Eliminazione Variazioni di Servizio completata"}));
    EXPECT_TRUE(ErrorLogLast().contains("RilevamentiDelete")) << ErrorLogLast().toStdString();
    // The next opening waits, with nothing ticked; "Elimina" with nothing ticked asks nothing.
    EXPECT_TRUE(w->flgInteractive);
    EXPECT_FALSE(w->chkData.value(8)->isChecked());
    // A single answer is enough: with nothing ticked only the warning appears, without the
    // confirmation, and the two Rilevamenti rows are still there at the end.
    MsgBoxScript::install({vbOK});
    MsgBoxScript::clearShown();
    frmClearData* vuota = pianificata(true, QString(), {});
    inAttesa(vuota, [&] {
        QTest::mouseClick(vuota->cmdExec, Qt::LeftButton);
        vuota->close();
    });
    Finestre::ModaleMostra(vuota);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Selezionare almeno un'area da eliminare.");
    EXPECT_EQ(valore("SELECT count(*) FROM Rilevamenti").toInt(), 2);
}

}  // namespace
