/*
 * Tests the messages without their windows: saving, searching, sending and printing, each checked
 * against the database. A message is saved with MessaggioSave or inserted by the base class, then
 * read back through MessaggiElenco or plain SQL. The operations log is checked beside the data, so
 * a refused save must leave no trace there either. The prints are written to PDF and read back as
 * text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/Contatori.h"
#include "exchange/messaggi/Messaggi.h"
#include "exchange/messaggi/tests/MessaggiProva.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Percorsi.h"

namespace {

class MessaggiTest : public MessaggiProvaTest {
protected:
    void SetUp() override
    {
        MessaggiProvaTest::SetUp();
        MsgBoxScript::install();
    }
    // Undone in the reverse order of SetUp: the message box script goes first, then the data of
    // the base class.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        MessaggiProvaTest::TearDown();
    }

    // Keys in the order the list delivers them. The assertions compare whole lists, so they check
    // the order too.
    QList<int> cerca(const MessaggiRicerca& r)
    {
        QList<int> chiavi;
        MessaggiElenco(*admin, MessaggiCondizioniDi(r), [&](const MessaggioVoce& v) { chiavi << v.IDMessaggio; });
        return chiavi;
    }
    QList<MessaggioVoce> voci(const MessaggiRicerca& r)
    {
        QList<MessaggioVoce> tutte;
        MessaggiElenco(*admin, MessaggiCondizioniDi(r), [&](const MessaggioVoce& v) { tutte << v; });
        return tutte;
    }
    // A search on the type alone: 0 is received, 1 sent, 2 still to send.
    MessaggiRicerca tipo(int t)
    {
        MessaggiRicerca r;
        r.tipo = t;
        return r;
    }
    // The log entries of messages, oldest first, as type and text joined by ";". string_agg over
    // no rows gives NULL, which the tests expect as an empty text.
    QString operazioni()
    {
        return testo("SELECT string_agg(IDTipoOperazione || '|' || Messaggio, ';' ORDER BY IDOperazioneLog) FROM OperazioniLog "
                     "WHERE IDTipoOperazione LIKE 'MSG%'");
    }
    // A complete message that the save accepts: distributor 20, kind 1 (product) with issue 500.
    // Each test then changes only the field it is about.
    MessaggioScrittura nuovo()
    {
        MessaggioScrittura m;
        m.IDDL = 20;
        m.Data = QDateTime(QDate(2024, 6, 12), QTime(0, 0));
        m.Oggetto = "Copie mancanti";
        m.Testo = "Mancano due copie\nda ieri";
        m.tipoRiferimento = 1;
        m.chiaveRiferimento = 500;
        m.priorita = "Alta";
        return m;
    }
    // Checks the title of the preview, writes the pages to a PDF and returns its text through the
    // external program pdftotext, where "-" sends the output to standard output. A null engine
    // gives an empty string.
    QString pdf(ReportEngine* engine, const QString& titolo)
    {
        if (!engine)
            return QString();
        EXPECT_EQ(engine->preview() ? engine->preview()->windowTitle() : QString(), titolo);
        const QString file = folder() + "/stampa.pdf";
        EXPECT_TRUE(engine->pages().writePdf(file, titolo));
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Copies the report templates into the test's own folder; it has to run before the first
    // print.
    void modelli()
    {
        QDir().mkpath(folder() + "/Rpt");
        for (const char* nome : {"ReportMessaggi.rpt", "ReportMessaggio.rpt"})
            QFile::copy(Sorgente(QStringLiteral("Rpt")) + "/" + nome, folder() + "/Rpt/" + nome);
    }
};

TEST_F(MessaggiTest, ANewMessageIsPendingUntilTheExportRunSendsIt)
{
    // Read before the save, to prove that the new message takes the next number of the counter.
    const int prossimo = ContatoreProssimoOrThrow(*admin, "IDMessaggio");
    MessaggioScrittura m = nuovo();
    ASSERT_TRUE(MessaggioSave(m));
    EXPECT_EQ(m.IDMessaggio, prossimo);
    // Kind 1 is stored as "P" with its key in IDUscita and 0 in the other two columns. "Alta"
    // becomes "A", and a null send date marks the message as pending.
    EXPECT_EQ(testo("SELECT TipoMessaggio || '|' || Riferito || '|' || IDUscita || '|' || IDBolla || '|' || IDEstrattoConto || '|' || Priorita "
                    "|| '|' || IDUtente || '|' || DataUltimoAggiornamento || '|' || (InfoRivDataInvio IS NULL) FROM Messaggi WHERE IDMessaggio = ?",
                    {m.IDMessaggio}),
              "MR|P|500|0|0|A|1|2024-06-12|true");
    EXPECT_EQ(operazioni(), "MSG_INS|Inserimento Messaggio ");
    EXPECT_EQ(cerca(tipo(2)), QList<int>({m.IDMessaggio}));
    EXPECT_TRUE(cerca(tipo(1)).isEmpty());
    const QList<MessaggioVoce> v = voci(tipo(2));
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].RagioneSociale, "Distribuzione Nord");
    EXPECT_EQ(v[0].Riferito, "Gazzetta del Lunedi");
    EXPECT_EQ(v[0].Data, "12/06/2024");
    EXPECT_TRUE(MessaggioEliminabile(v[0].TipoMessaggio, v[0].InfoRivDataInvio));

    // Saved again while pending: the same key, "MSG_UPD".
    m.Oggetto = "Copie arrivate";
    // Only the kind changes and chiaveRiferimento still holds 500, yet the row must read "N" with
    // IDUscita 0: the key of a message without reference is not stored.
    m.tipoRiferimento = 0;
    ASSERT_TRUE(MessaggioSave(m));
    EXPECT_EQ(testo("SELECT Oggetto || '|' || Riferito || '|' || IDUscita FROM Messaggi"), "Copie arrivate|N|0");
    // The entry of an insert ends with a blank and no key, while that of an update carries the
    // key.
    EXPECT_EQ(operazioni(), QString("MSG_INS|Inserimento Messaggio ;MSG_UPD|Modifica Messaggio %1").arg(m.IDMessaggio));

    // The export run writes it and stamps it: it is then sent, and no longer changes.
    QDir().mkpath(folder() + "/OUTPUT");
    CInfoRivWriter writer;
    // From here the message moves from search type 2 to type 1, and neither deletion nor a new
    // save is accepted.
    ASSERT_TRUE(writer.InfoRivWrite("1234", 20, "ABC", folder() + "/OUTPUT/24061201.DAT"));
    EXPECT_TRUE(cerca(tipo(2)).isEmpty());
    EXPECT_EQ(cerca(tipo(1)), QList<int>({m.IDMessaggio}));
    const QList<MessaggioVoce> inviati = voci(tipo(1));
    EXPECT_FALSE(MessaggioEliminabile(inviati[0].TipoMessaggio, inviati[0].InfoRivDataInvio));
    Connection& cn = *admin;
    EXPECT_FALSE(MessaggioLeggi(cn, m.IDMessaggio)->pendente());
    m.Oggetto = "Troppo tardi";
    // The save fails and the stored subject stays the one written before the export.
    EXPECT_FALSE(MessaggioSave(m));
    EXPECT_EQ(testo("SELECT Oggetto FROM Messaggi"), "Copie arrivate");
}

// A text holding NUL: the save fails with its reason, before the server, and writes nothing.
TEST_F(MessaggiTest, ATextWithNulSavesNothingAndSaysWhy)
{
    MessaggioScrittura m = nuovo();
    // The NUL is joined on as a QChar, since a plain C string would end at it and the text would
    // reach the save already cut.
    m.Testo = QStringLiteral("Mancano") + QChar(u'\0') + QStringLiteral(" copie");
    EXPECT_FALSE(MessaggioSave(m));
    EXPECT_EQ(valore("SELECT count(*) FROM Messaggi").toInt(), 0);
    EXPECT_TRUE(operazioni().isEmpty());
    // The log must name both the procedure that failed and the reason.
    EXPECT_TRUE(ErrorLogLast().contains("MessaggioSave")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(ErrorLogLast().contains("Carattere non ammesso nel valore")) << ErrorLogLast().toStdString();
}

TEST_F(MessaggiTest, AReceivedMessageIsNeverRewrittenAndADeletedOneComesBackWithANewKey)
{
    // Type "MB" is a message received from the distributor, here with a key that the save is then
    // asked to overwrite.
    messaggio(5, "MB", 20, "2024-06-01", "Dal distributore");
    MessaggioScrittura m = nuovo();
    m.IDMessaggio = 5;
    EXPECT_FALSE(MessaggioSave(m));
    EXPECT_EQ(testo("SELECT TipoMessaggio || '|' || Oggetto FROM Messaggi WHERE IDMessaggio = 5"), "MB|Dal distributore");
    EXPECT_TRUE(operazioni().isEmpty());

    // No row has this key, so the save inserts instead of updating and writes the new key back
    // into m.
    m.IDMessaggio = 9999;  // deleted meanwhile
    ASSERT_TRUE(MessaggioSave(m));
    EXPECT_NE(m.IDMessaggio, 9999);
    EXPECT_EQ(operazioni(), "MSG_INS|Inserimento Messaggio ");

    m.IDDL = 0;  // no distributor chosen
    m.IDMessaggio = 0;
    EXPECT_FALSE(MessaggioSave(m));
    // Two rows remain: the received message 5 and the one inserted again. The save without
    // distributor added none.
    EXPECT_EQ(valore("SELECT count(*) FROM Messaggi").toInt(), 2);
}

TEST_F(MessaggiTest, TheSearchConditionsTable)
{
    // Messages 1 and 2 lie one second apart on either side of midnight, to test the end of the
    // period. Messages 3 to 6 fall exactly on its start, 9 June at 08:00, so they also show that
    // the start is included.
    messaggio(1, "MB", 20, "2024-06-10 23:59:59", "Ultimo secondo");
    messaggio(2, "MB", 20, "2024-06-11 00:00:00", "Giorno dopo");
    messaggio(3, "MB", 21, "2024-06-09 08:00:00", "Altro distributore", QVariant(), "B", 0, 701);
    messaggio(4, "MB", 20, "2024-06-09 08:00:00", "Estratto", QVariant(), "E", 0, 0, 800);
    // A lower-case "n" must count as no reference, while the "X" of the next message must match no
    // kind.
    messaggio(5, "MB", 20, "2024-06-09 08:00:00", "Minuscola", QVariant(), "n");
    messaggio(6, "MB", 20, "2024-06-09 08:00:00", "Nessun riferimento", QVariant(), "X");
    messaggio(7, "MR", 20, "2024-06-09 08:00:00", "Inviato", "2024-06-10 12:00:00");
    struct Caso {
        const char* nome;
        MessaggiRicerca r;
        QList<int> attesi;
    };
    // A 0 for distributor or reference means no filter. The reference numbers of the search are
    // one above those of the save: 1 is none, 3 a note, 4 a statement.
    auto r = [](int t, bool data, int dl, int rif, int id) {
        MessaggiRicerca x;
        x.tipo = t;
        x.perData = data;
        x.dal = QDateTime(QDate(2024, 6, 9), QTime(8, 0));
        x.al = QDate(2024, 6, 10);
        x.IDDL = dl;
        x.riferimento = rif;
        x.IDRiferimento = id;
        return x;
    };
    const Caso casi[] = {
        {"received", r(0, false, 0, 0, 0), {1, 2, 3, 4, 5, 6}},
        {"the Al day to 23:59:59, the next midnight not", r(0, true, 0, 0, 0), {1, 3, 4, 5, 6}},
        {"one distributor", r(0, false, 21, 0, 0), {3}},
        {"reference none, any case", r(0, false, 0, 1, 0), {1, 2, 5}},
        {"a note", r(0, false, 0, 3, 701), {3}},
        {"another note", r(0, false, 0, 3, 702), {}},
        {"a statement", r(0, false, 20, 4, 800), {4}},
        {"sent", r(1, false, 0, 0, 0), {7}},
        {"to send", r(2, false, 0, 0, 0), {}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(cerca(c.r), c.attesi) << c.nome;

    // The description depends on the letter: a note shows its text and date, "n" gives "Nessuna",
    // and the unknown "X" gives an empty text.
    QHash<int, QString> riferimenti;
    for (const MessaggioVoce& v : voci(tipo(0)))
        riferimenti[v.IDMessaggio] = v.Riferito;
    EXPECT_EQ(riferimenti[3], "Bolla: Bolla Quotidiani 12  11/06/2024");
    EXPECT_EQ(riferimenti[4], "Estratto: 800  31/05/2024");
    EXPECT_EQ(riferimenti[5], "Nessuna");
    EXPECT_EQ(riferimenti[6], "");
}

TEST_F(MessaggiTest, BothPrintsReadBack)
{
    modelli();
    // 70000 lies above 65535, the largest unsigned 16-bit number. A key cut to that width would
    // print another message or none.
    messaggio(70000, "MB", 21, "2024-06-10 09:15:00", "Sciopero trasporti", QVariant(), "P", 500);
    messaggio(2, "MR", 20, "2024-06-11 10:00:00", "Resa anticipata", QVariant(), "B", 0, 701);
    // One engine pointer serves all the prints, so each of them also runs over what the one before
    // left.
    std::unique_ptr<ReportEngine> engine;
    MessaggiRicerca r;
    // The list of received messages takes in 70000, which is "MB", and leaves out 2, which is
    // "MR".
    r.tipo = 0;
    ASSERT_TRUE(MessaggiPrint(MessaggiCondizioniDi(r), engine));
    const QString lista = pdf(engine.get(), "Messaggi");
    EXPECT_TRUE(lista.contains("Edicola del Ponte")) << lista.toStdString();
    EXPECT_TRUE(lista.contains("Sciopero trasporti"));
    EXPECT_TRUE(lista.contains("Gazzetta del Lunedi"));
    EXPECT_TRUE(lista.contains("Consorzio Sud"));
    // Only what the last search found.
    EXPECT_FALSE(lista.contains("Resa anticipata"));

    // A key beyond 16 bits, the message's own distributor.
    ASSERT_TRUE(MessaggioPrint(70000, engine));
    const QString uno = pdf(engine.get(), "Messaggio");
    EXPECT_TRUE(uno.contains("Messaggio N. 70000 ricevuto da Consorzio Sud")) << uno.toStdString();
    EXPECT_TRUE(uno.contains("Testo del messaggio"));
    EXPECT_FALSE(uno.contains("Distribuzione Nord"));
    ASSERT_TRUE(MessaggioPrint(2, engine));
    // Note 701 is printed with its number, 12, not with its key.
    EXPECT_TRUE(pdf(engine.get(), "Messaggio").contains("Bolla N. 12"));
    // Read before the print of key 0 below, so exactly three entries are expected: one list and
    // two details.
    EXPECT_EQ(testo("SELECT string_agg(Messaggio, ';' ORDER BY IDOperazioneLog) FROM OperazioniLog WHERE IDTipoOperazione = 'MSG_PRN'"),
              "Stampa Lista Messaggi;Stampa Dettaglio Messaggio;Stampa Dettaglio Messaggio");
    // A message not saved yet: a print without rows.
    EXPECT_TRUE(MessaggioPrint(0, engine));
}

}  // namespace
