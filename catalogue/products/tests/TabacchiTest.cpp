/*
 * Tests the tobacco price lists from download to database: a small HTTP server on loopback hands
 * out workbooks, the window saves them in a folder, reads the one with the greatest name into its
 * grid, and updates or inserts products. The fixture supplies the supplier, catalogue rows, list
 * files and service address, and the tests then click the window's buttons. Results are read from
 * the grid, the folder, the recorded messages and the tables. Calling risposte before a click
 * starts a fresh record of messages and sets the answers to questions. The expected dates rest on
 * a test clock standing at 12 June 2024.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/tests/MessaggiProva.h"
#include "catalogue/products/TabacchiCarico.h"
#include "catalogue/products/TabacchiListino.h"
#include "catalogue/products/frmTabacchiCarica.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"

namespace {

// Gives empty bytes when the file cannot be opened, so a missing sample shows up as an empty list
// rather than as an error here.
QByteArray listino(const char* nome)
{
    QFile f(Sorgente(QStringLiteral("catalogue/products/tests/data/") + QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Also sent with status 200 in one test, to show that the status alone does not make a reply a
// price list.
const QByteArray kNonTrovato = "<html><head><TITLE>404 not FOUND</title></head><body>Not Found</body></html>";

// The price-list service on loopback: a reply for each path, the not-found page for the others;
// a reply marked troncata states a length it never sends and the connection closes, one marked
// muta never comes.
class ServizioListini {
public:
    // The defaults are the not-found reply: looking up a path that is not in the map builds one of
    // these.
    struct Risposta {
        int stato = 404;
        QByteArray corpo = kNonTrovato;
        bool troncata = false;
        bool muta = false;  // never answers
    };
    ServizioListini()
    {
        // Port 0 lets the system pick a free port, so the address has to be asked of the server
        // afterwards.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { nuova(); });
    }
    quint16 porta() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/listini/").arg(server_.serverPort()); }
    // One arg call fills both places of %1, the folder and the file name. The leading /listini/
    // must match the path in base, since replies are looked up by the whole path.
    static QString percorso(const char* data) { return QStringLiteral("/listini/images/XLS/%1/completo_%1.xls").arg(QLatin1String(data)); }

    // Consulted when a request arrives, so replies must be set before the download is started.
    QMap<QString, Risposta> risposte;
    // Paths in order of arrival, including those that get no answer.
    QStringList richieste;

private:
    // Takes all waiting connections, as one signal may stand for several. The server has no thread
    // of its own, so it answers just while the window's download lets events run.
    void nuova()
    {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // Shared so that the bytes outlive this function and stay with the connection's
            // handler; a request may arrive in several pieces.
            auto letto = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, letto] {
                *letto += s->readAll();
                // The blank line ends the request's headers; until it has come there is nothing to
                // answer.
                if (!letto->contains("\r\n\r\n"))
                    return;
                // The second word of the request line: "GET /a HTTP/1.1" gives "/a".
                const QString path = QString::fromLatin1(letto->left(letto->indexOf("\r\n")).split(' ').value(1));
                // Emptied so that further bytes on this connection cannot make the same request
                // count twice.
                letto->clear();
                richieste << path;
                const Risposta r = risposte.value(path);
                // The path is already recorded and the socket stays open, so the client has to run
                // into its own time limit.
                if (r.muta)
                    return;
                // For a broken transfer the header promises 4096 bytes more than the body has, and
                // the close below then cuts the reply short.
                const qsizetype lunghezza = r.corpo.size() + (r.troncata ? 4096 : 0);
                s->write("HTTP/1.1 " + QByteArray::number(r.stato) + " Risposta\r\nContent-Type: application/octet-stream\r\n"
                         "Content-Length: " + QByteArray::number(lunghezza) + "\r\nConnection: close\r\n\r\n" + r.corpo);
                s->flush();
                // Closes once the bytes already written have gone out, so a complete reply is not
                // truncated by it.
                s->disconnectFromHost();
            });
        }
    }
    QTcpServer server_;
};

// Supplier 300; the catalogue holds the tobacco 2001 and, for the update, 1001 and 1002.
class TabacchiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ProductsWindowsRegister();
        DatiProva::Soggetto(*admin, 300, "FO", "Tabacchi Srl");
        MsgBoxScript::install();
    }
    // Windows are unloaded before the base class clears up, so none outlives the fixture it was
    // opened in.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // Stores a product and its issue under the same key. Prices are passed as text and cast to
    // numeric, which keeps their decimals: "4.80" reads back as "4.80". The old modification date
    // lets an update be recognised.
    void tabacco(int id, const QString& codice, const QString& prezzo, const QString& netto)
    {
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore) VALUES (?, ?, 10, 0, 300)", {id, "Tabacco " + codice});
        esegui("INSERT INTO Uscite (IDUscita, IDProd, CodiceInfoRete, IDIva, PrezzoCessione, PrezzoNetto, PrezzoCopertinaEuroDistributore, "
               "DataUltimaModifica) VALUES (?, ?, ?, 3, ?::numeric, ?::numeric, ?::numeric, '2024-01-01')",
               {id, id, codice, prezzo, netto, prezzo});
    }
    QString cartella() const { return folder() + "/tabacchi"; }
    // Creates the folder if needed and replaces a file of the same name.
    void file(const QString& nome, const QByteArray& byte)
    {
        QDir().mkpath(cartella());
        QFile f(cartella() + "/" + nome);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
    }
    // Writes the settings file anew, so nothing else that was in it remains.
    void indirizzo(const QString& base)
    {
        QFile f(folder() + "/Nevari.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Tabacchi]\nIndirizzo=" + base.toUtf8() + "\n");
    }
    // Sets the supplier's name and key directly instead of going through a picker. With false both
    // are left as the window has them, for the tests of the missing supplier.
    frmTabacchiCarica* apri(bool fornitore = true)
    {
        auto* w = WindowRegistry::get<frmTabacchiCarica>("frmTabacchiCarica");
        w->show();
        if (fornitore) {
            w->txtFornitore->setText("Tabacchi Srl");
            w->IDFornitoreCarico = 300;
        }
        return w;
    }
    // Each row becomes its first six cells joined by bars. A cell without an item counts as empty,
    // so a heading row reads "SIGARETTE|||||".
    static QStringList griglia(const frmTabacchiCarica* w)
    {
        QStringList r;
        for (int i = 0; i < w->grdRighe->rowCount(); ++i) {
            QStringList celle;
            for (int c = 0; c < 6; ++c)
                celle << (w->grdRighe->item(i, c) ? w->grdRighe->item(i, c)->text() : QString());
            r << celle.join('|');
        }
        return r;
    }
    // Takes the first cell's colour for the whole row; the row must exist and have an item there.
    static QColor sfondo(const frmTabacchiCarica* w, int riga) { return w->grdRighe->item(riga, 0)->background().color(); }
    // One "code:name:type" line for each product, by key. The joins leave out a product without an
    // issue or a type, so an incomplete one would show as missing.
    QStringList prodotti()
    {
        QStringList r;
        Query q(*admin, "SELECT u.CodiceInfoRete || ':' || p.Testata || ':' || t.Descrizione FROM Prodotti p JOIN Uscite u ON u.IDProd = p.IDProd "
                        "JOIN TipiProdotto t ON t.IDTipoProdotto = p.IDTipoProdotto ORDER BY p.IDProd");
        q.execOrThrow();
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST_F(TabacchiTest, TheDownloadWritesOnlyWholeWorkbooksAndUpdatesThePricesFromTheNewest)
{
    tabacco(800, "1001", "4.80", "4.36363636363636");
    // This price equals the one in the list, while the one above does not; the pair tells a
    // changed row from an unchanged one.
    tabacco(801, "1002", "4.5", "4.09090909090909");
    ServizioListini servizio;
    servizio.risposte[ServizioListini::percorso("20240612")] = {200, kNonTrovato};  // the not-found page, answered as found
    servizio.risposte[ServizioListini::percorso("20240610")] = {200, listino("listino_b.xls")};
    servizio.risposte[ServizioListini::percorso("20240609")] = {200, listino("listino_a.xls"), true};
    servizio.risposte[ServizioListini::percorso("20240605")] = {200, listino("listino_a.xls")};
    // A good workbook under an error status must not be saved.
    servizio.risposte[ServizioListini::percorso("20240601")] = {500, listino("listino_a.xls")};
    servizio.risposte[ServizioListini::percorso("20240520")] = {200, listino("listino_a.xls"), false, true};
    indirizzo(servizio.base());
    // Shortens the wait for the one day that gets no answer.
    frmTabacchiCarica::AttesaMs = 2000;
    // An earlier list of the day whose transfer breaks stays as it was.
    file("completo_20240609.xls", listino("listino_errore.xls"));

    frmTabacchiCarica* w = apri();
    risposte();
    w->CmdLinkTabacchi->click();

    // The limit is static and would carry over into later tests, so it is restored before the
    // first ASSERT that could end this one.
    frmTabacchiCarica::AttesaMs = 30000;
    // One request a day, today included: 12 days of June and 18 of May, back to the 14th.
    ASSERT_EQ(servizio.richieste.size(), 30);
    EXPECT_EQ(servizio.richieste.first(), ServizioListini::percorso("20240612"));
    EXPECT_EQ(servizio.richieste.last(), ServizioListini::percorso("20240514"));
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files, QDir::Name),
              (QStringList{"completo_20240605.xls", "completo_20240609.xls", "completo_20240610.xls"}));
    // A request without answer waits its time and is logged; the download goes on.
    QFile log(LogAppPathGet());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Listino tabacchi http://127.0.0.1:%1/listini/images/XLS/20240520/").arg(servizio.porta())));
    // The broken transfer of that day must not have touched the file already there, so the bytes
    // are compared and not just the name.
    QFile rimasto(cartella() + "/completo_20240609.xls");
    ASSERT_TRUE(rimasto.open(QIODevice::ReadOnly));
    EXPECT_EQ(rimasto.readAll(), listino("listino_errore.xls"));

    // The newest list is read and its prices written into the products the catalogue holds.
    EXPECT_EQ(messaggi(), (QStringList{"Nevari: Aggiornamento Terminato", "OK!!: File Ricevuti Correttamente!!"}));
    EXPECT_EQ(w->grdRighe->rowCount(), 5);
    // Both known products are counted, though the price of one alone changed.
    EXPECT_EQ(w->Text1->text(), "2");
    // The net price follows from the 10 % rate: 5.2 / 1.10 = 4.72727273.
    EXPECT_EQ(testo("SELECT concat_ws('/', PrezzoCessione, round(PrezzoNetto, 8), PrezzoCopertinaEuroDistributore, DataUltimaModifica::date) "
                    "FROM Uscite WHERE IDUscita = 800"),
              "5.2/4.72727273/5.2/2024-06-12");
    EXPECT_EQ(testo("SELECT PrezzoCessione::text FROM Uscite WHERE IDUscita = 801"), "4.5");
    // Only the row whose prices changed is yellow; the unchanged one keeps its green.
    EXPECT_EQ(sfondo(w, 1), QColor(255, 255, 0));
    // The price in this row is the 4.5 already stored.
    EXPECT_EQ(sfondo(w, 2), QColor(0, 255, 0));
    EXPECT_EQ(sfondo(w, 0), QColor(128, 0, 0));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());
    EXPECT_EQ(prodotti().size(), 2);  // the update adds nothing
}

TEST_F(TabacchiTest, ADownloadThatBringsNoListSaysSoAndADownloadWithoutSupplierAsksNothing)
{
    ServizioListini servizio;
    indirizzo(servizio.base());
    frmTabacchiCarica* w = apri(false);
    risposte();
    // The supplier is checked before the network is used, hence no request at all.
    w->CmdLinkTabacchi->click();
    EXPECT_TRUE(servizio.richieste.isEmpty());
    EXPECT_EQ(messaggi(), QStringList{"Nevari:  Non è stato selezionato nessun fornitore.."});

    w = apri();
    risposte();
    w->CmdLinkTabacchi->click();
    // With no reply set, each day gets the not-found page: all 30 are asked and no file is
    // written.
    EXPECT_EQ(servizio.richieste.size(), 30);
    EXPECT_TRUE(QDir(cartella()).entryList(QDir::Files).isEmpty());
    // The first message comes from the reading step, which finds no list, and the second from the
    // download that called it.
    ASSERT_EQ(messaggi().size(), 2);
    EXPECT_TRUE(messaggi()[0].startsWith("RECUPERO dati: A  T  T  E  N  Z  I  O  N  E \nNON POSSO CONTINUARE")) << messaggi()[0].toStdString();
    EXPECT_EQ(messaggi()[1], "Attenzione: Nessun listino prezzi ricevuto!");

    // Without the service's address nothing is asked either.
    indirizzo("");
    // Dropped, or the 30 requests of the previous click would still be counted.
    servizio.richieste.clear();
    risposte();
    w->CmdLinkTabacchi->click();
    EXPECT_TRUE(servizio.richieste.isEmpty());
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_TRUE(messaggi()[0].contains("Tabacchi")) << messaggi()[0].toStdString();
    EXPECT_TRUE(w->Frame1->isEnabled());
}

TEST_F(TabacchiTest, TheReadTakesTheGreatestNameAndStopsBeforeTheFirstRowEmptyInAToC)
{
    QDir().mkpath(cartella());
    // An empty folder gives an empty name, not an error.
    EXPECT_EQ(TabacchiListino::FileScegli(cartella()), "");
    struct Caso {
        const char* nuovo;
        const char* scelto;
    } casi[] = {{"completo_20240610.xls", "completo_20240610.xls"},
                {"completo_20240611.XLS", "completo_20240611.XLS"},
                {"note.txt", "completo_20240611.XLS"},
                {"listino.xls", "listino.xls"}};
    // Files pile up from case to case, so each one competes with those before it. The extension
    // counts in either case, note.txt is passed over, and "listino.xls" wins because l sorts after
    // c.
    for (const Caso& c : casi) {
        file(c.nuovo, listino("listino_a.xls"));
        EXPECT_EQ(QFileInfo(TabacchiListino::FileScegli(cartella())).fileName(), c.scelto) << c.nuovo;
    }

    int passi = 0;
    const TabacchiListino::Lettura l = TabacchiListino::Leggi(cartella() + "/listino.xls", [&] { ++passi; });
    ASSERT_TRUE(l.letta) << l.errore.toStdString();
    // The callback runs once for each row read, headings included: the six rows listed below.
    EXPECT_EQ(passi, 6);
    frmTabacchiCarica* w = apri();
    // The grid is filled before the question is asked, so a refusal still leaves the rows on view,
    // with cells such as "€ -" as they were read.
    risposte({vbNo});
    w->cmdApplicazioneconai->click();
    EXPECT_EQ(messaggi(), QStringList{"Soggetto: Sei sicuro di voler procedere con l'operazione ?"});
    EXPECT_EQ(griglia(w), (QStringList{"SIGARETTE|||||",
                                       "Sigarette|1001|Marca Uno Rosse venti pezzi in astuccio rigido|250|5|Astuccio",
                                       "Sigarette|1002|Marca Due|225|4,5|Pacchetto",
                                       "TRINCIATI|||||",
                                       "Trinciati|2001|Tabacco Tre|€ -|6,2|Busta",
                                       "Trinciati|NEW|Novita Quattro|300|7|Busta"}));
    EXPECT_EQ(sfondo(w, 0), QColor(128, 0, 0));
    EXPECT_EQ(w->grdRighe->item(0, 0)->foreground().color(), QColor(Qt::white));
    EXPECT_EQ(sfondo(w, 1), QColor(0, 255, 0));
    EXPECT_EQ(sfondo(w, 3), QColor(128, 0, 0));
    // No writes nothing, and "Carica" may be pressed again.
    EXPECT_TRUE(prodotti().isEmpty());
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());
    EXPECT_TRUE(w->Frame1->isEnabled());

    // A workbook that cannot be read is told and logged; "Carica" stays usable.
    file("zz.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(700, 'x'));
    // "zz.xls" sorts after the names above, so this click picks it rather than a readable list.
    risposte();
    w->cmdApplicazioneconai->click();
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_TRUE(messaggi()[0].startsWith("File Errato: Il file zz.xls non si può leggere")) << messaggi()[0].toStdString();
    EXPECT_TRUE(ErrorLogLast().contains("cmdApplicazioneconai_Click")) << ErrorLogText().toStdString();
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(prodotti().isEmpty());
}

// A workbook whose worksheet claims 65536 rows by 256 columns: FreeXL would take some 270 MB for
// its cells, far more than a price list needs.
QByteArray listinoSmisurato()
{
    QByteArray b = listino("listino_a.xls");
    const qsizetype dimensioni = b.indexOf(QByteArray::fromHex("00020e00"));
    // With nothing to alter, the result is empty and the test using it stops at its own check.
    if (dimensioni < 0)
        return {};
    const quint32 righe = 65536;
    const quint16 colonne = 256;
    // Both numbers overwrite fields of the same size, so everything after them keeps its position
    // in the file. They are copied in the machine's own byte order, which suits the file on a
    // little-endian machine.
    b.replace(dimensioni + 8, 4, reinterpret_cast<const char*>(&righe), 4);
    b.replace(dimensioni + 14, 2, reinterpret_cast<const char*>(&colonne), 2);
    return b;
}

TEST_F(TabacchiTest, AWorkbookTheReaderCannotReadIsSetAsideAndTheNextReadTakesThePreviousList)
{
    struct Caso {
        const char* nome;
        QByteArray byte;
        const char* perche;  // part of what the user is told
    } casi[] = {
        // FreeXL ends the process reading it (SIGSEGV): the reader's process, not the program's.
        {"the spreadsheet library crashes", listino("listino_guasto.xls"), "il file è danneggiato: la sua lettura si è interrotta"},
        {"the reader reaches its memory limit", listinoSmisurato(), "non è un file Excel 97-2003 leggibile"},
        {"no workbook at all", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(700, 'x'), "non è un file Excel 97-2003 leggibile"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Guards against a sample that could not be loaded or altered, which would otherwise fail
        // for another reason than the one under test.
        ASSERT_FALSE(c.byte.isEmpty());
        // Clears the .ERR file of the previous round, which would spoil the exact folder listing
        // below.
        QDir(cartella()).removeRecursively();
        file("completo_20240611.xls", listino("listino_a.xls"));
        file("completo_20240612.xls", c.byte);
        frmTabacchiCarica* w = apri();
        risposte();
        w->cmdApplicazioneconai->click();
        // A single message means that the question about going on was not asked.
        ASSERT_EQ(messaggi().size(), 1);
        EXPECT_TRUE(messaggi()[0].startsWith("File Errato: Il file completo_20240612.xls non si può leggere: ")) << messaggi()[0].toStdString();
        EXPECT_TRUE(messaggi()[0].contains(QString::fromUtf8(c.perche))) << messaggi()[0].toStdString();
        EXPECT_TRUE(messaggi()[0].endsWith("Il file è stato rinominato in completo_20240612.ERR: il prossimo caricamento userà il listino precedente."))
            << messaggi()[0].toStdString();
        // The new extension keeps the file but takes it out of the choice, which looks at .xls
        // names; that is why the second click finds the list of the 11th.
        EXPECT_EQ(QDir(cartella()).entryList(QDir::Files, QDir::Name), (QStringList{"completo_20240611.xls", "completo_20240612.ERR"}));
        EXPECT_EQ(w->grdRighe->rowCount(), 0);
        EXPECT_TRUE(w->Frame1->isEnabled());
        EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());

        // The next read takes the list before it.
        risposte({vbNo});
        w->cmdApplicazioneconai->click();
        EXPECT_EQ(messaggi(), QStringList{"Soggetto: Sei sicuro di voler procedere con l'operazione ?"});
        EXPECT_EQ(w->grdRighe->rowCount(), 6);
        EXPECT_EQ(prodotti(), QStringList());
        w->CmdClose->click();
    }
}

TEST_F(TabacchiTest, ADownloadWhoseNewestListCannotBeReadTellsItAndNoSuccess)
{
    // The good list of the 11th would raise this price to 5.2, so the 4.80 expected at the end
    // shows that the download did not turn to it by itself.
    tabacco(800, "1001", "4.80", "4.36363636363636");
    ServizioListini servizio;
    // The newest list is a whole workbook that the reader crashes on; the day before, a good one.
    servizio.risposte[ServizioListini::percorso("20240612")] = {200, listino("listino_guasto.xls")};
    servizio.risposte[ServizioListini::percorso("20240611")] = {200, listino("listino_b.xls")};
    indirizzo(servizio.base());
    frmTabacchiCarica* w = apri();
    risposte();
    w->CmdLinkTabacchi->click();
    ASSERT_EQ(servizio.richieste.size(), 30);
    // Just the reading failure is told: neither the end of an update nor the receipt of the files
    // may be announced beside it.
    ASSERT_EQ(messaggi().size(), 1) << messaggi().join('\n').toStdString();
    EXPECT_TRUE(messaggi()[0].startsWith("File Errato: Il file completo_20240612.xls non si può leggere: ")) << messaggi()[0].toStdString();
    EXPECT_TRUE(messaggi()[0].endsWith("Il file è stato rinominato in completo_20240612.ERR: il prossimo caricamento userà il listino precedente."))
        << messaggi()[0].toStdString();
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files, QDir::Name), (QStringList{"completo_20240611.xls", "completo_20240612.ERR"}));
    // No price was written, and the window is usable again.
    EXPECT_EQ(testo("SELECT PrezzoCessione::text FROM Uscite WHERE IDUscita = 800"), "4.80");
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());
}

TEST_F(TabacchiTest, TheReadTellsItsConditionsInTheirOrder)
{
    // Each case meets one condition more than the one before, and the message expected is that of
    // the first condition still unmet.
    struct Caso {
        bool cartella;
        bool file;
        bool fornitore;
        const char* messaggio;
    } casi[] = {
        {false, false, false, "Attenzione: La Cartella 'TABACCHI' non esiste!"},
        {true, false, false, "RECUPERO dati: A  T  T  E  N  Z  I  O  N  E \nNON POSSO CONTINUARE PERCHE' IL FILE \nNON E' PRESENTE NELLA "
                             "DIRECTORY \nAGGIUNGERLO E LANCIARE NUOVAMENTE IL PROGRAMMA"},
        {true, true, false, "Nevari:  Non è stato selezionato nessun fornitore.."},
    };
    // The folder and file made in one round stay for the next, so the order of the cases matters.
    for (const Caso& c : casi) {
        if (c.cartella)
            QDir().mkpath(cartella());
        if (c.file)
            file("completo_20240612.xls", listino("listino_a.xls"));
        frmTabacchiCarica* w = apri(c.fornitore);
        risposte();
        w->cmdApplicazioneconai->click();
        EXPECT_EQ(messaggi(), QStringList{c.messaggio});
        EXPECT_TRUE(w->Frame1->isEnabled());
        EXPECT_EQ(w->grdRighe->rowCount(), 0);
        w->CmdClose->click();
    }
}

TEST_F(TabacchiTest, TheFolderCheckSaysWhatListsThereAreWhenNoBrowserOpensTheFolder)
{
    // No folder to open: the user is told there is no list, not left with nothing on screen.
    QDir(cartella()).removeRecursively();
    frmTabacchiCarica* w = apri();
    risposte();
    w->CmdControllo->click();
    // The message names the folder searched, even though it does not exist.
    EXPECT_EQ(messaggi(), QStringList{w->windowTitle() + ": Nessun listino prezzi presente in " + cartella()});
    w->CmdClose->click();
}

// New names are stored in capitals and cut: "Marca Uno Rosse venti pezzi in astuccio rigido" keeps
// 28 characters, the last a space. The code "NEW" is stored as 0. The product already present
// lists last, as its key 800 is above those given to the new rows.
TEST_F(TabacchiTest, TheInsertionAddsTheMissingProductsOnceWithTheirTypes)
{
    tabacco(800, "2001", "6.2", "5.63636363636364");
    file("completo_20240612.xls", listino("listino_a.xls"));
    frmTabacchiCarica* w = apri();
    risposte({vbYes});
    w->cmdApplicazioneconai->click();
    EXPECT_EQ(messaggi(), (QStringList{"Soggetto: Sei sicuro di voler procedere con l'operazione ?", "Nevari: importazione terminata"}));
    // The headings add nothing, the known code is left alone, each category's type comes once.
    EXPECT_EQ(prodotti(), (QStringList{"1001:MARCA UNO ROSSE VENTI PEZZI :SIGARETTE", "1002:MARCA DUE:SIGARETTE", "0:NOVITA QUATTRO:TRINCIATI",
                                       "2001:Tabacco 2001:Tabacchi"}));
    EXPECT_EQ(valore("SELECT count(*) FROM TipiProdotto WHERE Descrizione IN ('SIGARETTE', 'TRINCIATI') AND TipoProdottoInfoRiv IS NULL").toInt(), 2);
    // Three rows were added, 1001, 1002 and the one marked NEW; the known 2001 is not counted.
    EXPECT_EQ(w->Text1->text(), "3");
    // The net price follows the rate of the VAT code written, 10 % in the starting data.
    EXPECT_EQ(testo("SELECT concat_ws('/', p.UMAcquisto, p.UMVendita, p.CoeffConv, p.IDEditore, p.IDDL, p.agio, p.Scortaminima, u.IDIva, "
                    "u.IDEditore, u.PrezzoCessione, round(u.PrezzoNetto, 8), u.PrezzoCopertinaEuroDistributore, u.Giacenza, u.CopieFornite, "
                    "u.ScontoEdicola, u.DataUscita) FROM Prodotti p JOIN Uscite u ON u.IDProd = p.IDProd WHERE u.CodiceInfoRete = '1002'"),
              "KG/NR/0.02/300/0/0/1/3/300/4.5/4.09090909/4.5/0/0/0/2024-06-12 00:00:00");
    // The normalised cells show in the grid: "€ -" per kilogram of a new row becomes 0.
    EXPECT_EQ(griglia(w)[4], "Trinciati|2001|Tabacco Tre|€ -|6,2|Busta");  // a known row is left alone
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());

    // Once more: nothing new, not even the "NEW" row already there by name.
    risposte({vbYes});
    w->cmdApplicazioneconai->click();
    EXPECT_EQ(messaggi().last(), "Nevari: importazione terminata");
    // The three added before and 2001. The NEW row cannot be recognised by its code, since it was
    // stored as 0.
    EXPECT_EQ(prodotti().size(), 4);
    EXPECT_EQ(w->Text1->text(), "3");
}

TEST_F(TabacchiTest, APackPriceThatIsNoNumberStopsTheLoadAtItsRowKeepingTheRowsBefore)
{
    file("completo_20240612.xls", listino("listino_errore.xls"));
    frmTabacchiCarica* w = apri();
    risposte({vbYes});
    w->cmdApplicazioneconai->click();
    // The question comes first, then the report of the interruption.
    ASSERT_EQ(messaggi().size(), 2);
    EXPECT_TRUE(messaggi()[1].startsWith("Carica Tabacchi: Caricamento interrotto alla riga 2: ")) << messaggi()[1].toStdString();
    EXPECT_TRUE(messaggi()[1].contains("€ -")) << messaggi()[1].toStdString();
    EXPECT_TRUE(ErrorLogLast().contains("Carico Tabacchi nel DB")) << ErrorLogText().toStdString();
    // The row before the bad one stays stored: the failure undoes its own row and not the whole
    // load.
    EXPECT_EQ(prodotti(), QStringList{"3001:PRIMA BUONA:SIGARETTE"});
    EXPECT_EQ(w->Text1->text(), "1");
    EXPECT_TRUE(w->cmdApplicazioneconai->isEnabled());
    EXPECT_TRUE(w->Frame1->isEnabled());

    // The update stops there too.
    tabacco(900, "3002", "1", "1");
    tabacco(901, "3003", "1", "1");
    // Calls the update without the window. In each row the code is second, the price per kilogram
    // fourth and the pack price fifth; the middle row has no number in either price.
    QList<TabacchiCarico::Riga> righe{{"Sigarette", "3001", "Prima Buona", "200", "4,2", ""},
                                      {"Sigarette", "3002", "Senza Prezzo", "€ -", "€ -", ""},
                                      {"Sigarette", "3003", "Dopo", "200", "4", ""}};
    // Passed by reference, so it tells how far the update got even though the call ends in an
    // exception.
    TabacchiCarico::Esito e;
    Connection cn(db->data());
    EXPECT_THROW(TabacchiCarico::Aggiorna(cn, righe, {}, e), Failure);
    // Rows are counted from 1 here and in cambiate, whereas the list itself is indexed from 0.
    EXPECT_EQ(e.riga, 2);
    EXPECT_EQ(e.contati, 1);
    EXPECT_EQ(e.cambiate, QList<int>{1});
    EXPECT_EQ(righe[1][3], "0");  // normalised before the price was read
    // The first product keeps its new price of 4.2. The one that failed and the one after it still
    // have the 1 they were given above.
    EXPECT_EQ(testo("SELECT string_agg(PrezzoCessione::text, ',' ORDER BY IDUscita) FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd"), "4.2,1,1");

    // An issue that cannot be written takes its product and its new type with it.
    const int prima = valore("SELECT count(*) FROM Prodotti").toInt();
    // The code of 60 characters is what makes the row fail, while its category would need a new
    // type. Both counts below must therefore show that nothing of the row remained.
    QList<TabacchiCarico::Riga> lunga{{"Categoria Nuova", QString(60, '7'), "Troppo Lungo", "1", "1", ""}};
    EXPECT_THROW(TabacchiCarico::Inserisci(cn, lunga, 300, {}, e), Failure);
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti").toInt(), prima);
    EXPECT_EQ(valore("SELECT count(*) FROM TipiProdotto WHERE Descrizione = 'CATEGORIA NUOVA'").toInt(), 0);
}

}  // namespace
