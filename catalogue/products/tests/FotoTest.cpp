/*
 * Tests the issue photos from end to end: keys and addresses built from barcodes, list updates
 * that mark issues as online, the download that shows a photo and files it in numbered slots, and
 * the windows that save, delete, list and zoom pictures. The tests point the global gFotoServerUrl
 * at a local HTTP server with prepared replies, store issues, open the photo window on one, then
 * read the window, the Foto column, the cache folder and the requests received. The address has to
 * be set before the window is opened, because opening it already starts the download.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QVBoxLayout>

#include "catalogue/products/FotoOnLine.h"
#include "catalogue/products/FotoWindows.h"
#include "catalogue/products/FrmFotoAnteprima.h"
#include "catalogue/products/frmFoto.h"
#include "catalogue/products/frmFotoUltime.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/HttpProva.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

// Makes a one-colour JPEG in memory. The same colour and side give the same bytes, so a test can
// compare a cached file with a fresh call instead of decoding it.
QByteArray Jpeg(QColor colore, int lato = 24)
{
    QImage immagine(lato, lato, QImage::Format_RGB32);
    immagine.fill(colore);
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, "JPG");
    return dati;
}

// Holds what the tests share: title 100, helpers that write issues and cache files and read them
// back, the scripted message boxes and the HTTP server. The issues of uscita belong to title 100,
// so they need SetUp to have run.
class FotoTest : public AlLavoroTest {
protected:
    // The base set-up comes first because Titolo already uses admin. The title is stored with
    // blanks around it, so the captions expected further down also prove that it is trimmed.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        FotoWindowsRegister();
        MsgBoxScript::install();
        gFotoServerUrl.clear();
        Titolo(*admin, 100, "  Mensile Casa ", 1);
    }
    // Undoes SetUp before the base class ends its own part. The server address is a global and
    // would otherwise carry over into the next test. The windows are unloaded before the registry
    // that knows them is cleared.
    void TearDown() override
    {
        gFotoServerUrl.clear();
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        WindowRegistry::clear();
        AlLavoroTest::TearDown();
    }
    // Inserts an issue of title 100, then sets the barcode and photo columns in a second
    // statement. The number is the id modulo 100, so issue 611 gets "11" and issue 900 gets "0".
    // Leaving foto out stores NULL, the state of an issue without a photo.
    void uscita(int id, const QVariant& barcode, const QDateTime& data, const QVariant& foto = QVariant())
    {
        Uscita(*admin, id, 100, QString::number(id % 100), data);
        esegui("UPDATE Uscite SET BarcodeAddon = ?, Foto = ? WHERE IDUscita = ?", {barcode, foto, id});
    }
    // Reads the column back as a QVariant so that NULL can be told from stored text; several tests
    // depend on that difference.
    QVariant foto(int id) { return Colonna(*admin, "Uscite", "IDUscita", id, "Foto"); }
    QString cache(const QString& nome) const { return folder() + "/" + nome; }
    // Lists the slot files in slot order. The one-character wildcard before the dash keeps
    // FotoTemp.jpg out of the result, and sorting by name puts slot 0 first.
    QStringList slot() const
    {
        return QDir(folder()).entryList({"Foto?-*.jpg"}, QDir::Files, QDir::Name);
    }
    // ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper alone,
    // and the calling test runs on.
    static void scrivi(const QString& percorso, const QByteArray& dati)
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
    }
    // Opens the photo window on an issue in modify mode. The messages are cleared after the
    // preparation and before show, so what a test counts afterwards comes from showing the window
    // or from later actions.
    frmFoto* apri(int id)
    {
        auto* w = static_cast<frmFoto*>(Finestre::Prepara("frmFoto", {{"IDUscita", id}, {"Modify", true}}));
        MsgBoxScript::clearShown();
        w->show();
        return w;
    }
    HttpProva http;
    // The day the tests count from, at midnight; the list test goes back 15 and 16 days from it.
    QDateTime oggi = QDateTime(QDate(2024, 6, 12), QTime(0, 0));
};

TEST_F(FotoTest, KeysAddressesAndTheListRule)
{
    // A key has 18 characters. A shorter barcode is filled up with zeros on the right, five of
    // them for 13 digits, and a longer one is cut, so the 20-digit code loses its last two.
    struct Chiave { const char* barcode; const char* chiave; };
    for (const Chiave& c : {Chiave{"9771234567003", "977123456700300000"}, Chiave{"977123456700301", "977123456700301000"},
                            Chiave{"97712345670030123456", "977123456700301234"}, Chiave{"", "000000000000000000"}})
        EXPECT_EQ(FotoOnLine::Chiave(c.barcode), c.chiave) << c.barcode;

    // A reply counts as a list when its first word, after leading blanks and line ends, is made of
    // digits alone. "12345 977" passes, "1234x" does not, and neither does a page with digits
    // inside its markup.
    struct Lista { const char* risposta; bool accettata; };
    for (const Lista& l : {Lista{"12345 977", true}, Lista{"  \r\n00042\r\n", true}, Lista{"12", true}, Lista{"1234x", false},
                           Lista{"<html>12345</html>", false}, Lista{"   ", false}, Lista{"", false}})
        EXPECT_EQ(FotoOnLine::ListaAccettata(l.risposta), l.accettata) << l.risposta;

    // The base address and the barcode are trimmed before they are joined. A character other than
    // a digit inside the barcode gives an empty address, which keeps slashes, dots and queries out
    // of the path.
    struct Indirizzo { const char* barcode; const char* atteso; };
    for (const Indirizzo& i : {Indirizzo{"9771234567003", "http://foto.example/c/9771234567003.jpg"},
                               Indirizzo{" 977123456700301 ", "http://foto.example/c/977123456700301.jpg"},
                               Indirizzo{"", "http://foto.example/c/.jpg"}, Indirizzo{"977/../../x", ""},
                               Indirizzo{"977?a=1", ""}, Indirizzo{"97712A", ""}})
        EXPECT_EQ(FotoOnLine::IndirizzoFoto("  http://foto.example/c/ ", i.barcode), i.atteso) << i.barcode;

    // The issue id is read from the digits after the dash up to the first other character, so 12x9
    // gives 12. A name without such digits gives 0, and the prefix may begin with a small letter.
    struct File { const char* nome; int uscita; };
    for (const File& f : {File{"Foto0-1234.jpg", 1234}, File{"foto3-77.jpg", 77}, File{"Foto1-abc.jpg", 0}, File{"", 0},
                          File{"Foto2-12x9.jpg", 12}})
        EXPECT_EQ(FotoOnLine::UscitaDelFile(f.nome), f.uscita) << f.nome;
}

TEST_F(FotoTest, AServiceThatDoesNotAnswerIsGivenUp)
{
    http.silenzioso(true);
    const FotoOnLine::RispostaHttp r = FotoOnLine::HttpGet(http.indirizzo("/ListaFoto.asp"), 300);
    EXPECT_EQ(r.stato, 0);
    EXPECT_FALSE(r.errore.isEmpty());
    // The request did reach the server, so the status 0 and the error text above stand for a reply
    // that failed to come, not for a refused connection.
    EXPECT_EQ(http.richieste(), QStringList{"/ListaFoto.asp"});
}

TEST_F(FotoTest, WithoutTheServiceNothingIsAskedAndTheOnlineButtonsStayHidden)
{
    uscita(500, "9771234567003", oggi);
    // An address made of blanks counts as no address, the same as an empty one. The three calls
    // must end without marking the issue, which is checked after the loop.
    for (const QString& url : {QString(), QStringLiteral("   ")}) {
        gFotoServerUrl = url;
        auto* w = WindowRegistry::get<frmFoto>("frmFoto");
        w->AggiornaTutteLeFotoParziale();
        w->AggiornaTutteLeFotoCompleta();
        w->cmdonline_Click();
    }
    gFotoServerUrl.clear();
    frmFoto* w = apri(500);
    EXPECT_FALSE(w->cmdonline->isVisible());
    EXPECT_FALSE(w->cmdAggiornaFoto->isVisible());
    EXPECT_FALSE(w->CmdUltime10->isVisible());
    EXPECT_FALSE(w->PB->isVisible());
    EXPECT_TRUE(w->txtDBBackUpPath->isEnabled());
    // 0 means that no stock picture stands in for the photo; a failed download gives 1 here.
    EXPECT_EQ(w->StockMostrata(), 0);
    EXPECT_TRUE(http.richieste().isEmpty());
    EXPECT_TRUE(foto(500).isNull());
}

TEST_F(FotoTest, ListUpdatesMarkTheIssuesWhoseKeyTheReplyHolds)
{
    gFotoServerUrl = http.indirizzo("/servizio");
    uscita(501, "977123456700301", oggi);                                // inside a longer code
    uscita(502, "9771234567010", oggi.addDays(-15));                    // the first day of the recent list
    uscita(503, "9771234567027", oggi.addDays(-16).addSecs(23 * 3600)); // the day before it
    uscita(504, "9771234567034", oggi, "");                             // saved with an empty box
    uscita(505, "9771234567041", oggi, "/srv/foto/505.bmp");
    uscita(506, QVariant(), oggi);                                       // no barcode: 18 zeros
    uscita(507, "9771234567058", oggi);                                  // not listed
    // The keys are looked for anywhere in the text: 501 is found between A and B, and 506 within a
    // run of zeros. 504 and 505 are listed too, so it is their filled Foto column that keeps them
    // as they are. The first line is a plain number, which makes the reply acceptable as a list.
    const QByteArray elenco = "00042\r\nA977123456700301000B\r\n977123456701000000\r\n977123456702700000\r\n"
                              "977123456703400000;977123456704100000\r\nx000000000000000000000y\r\n";

    // A reply that does not begin with a number changes nothing.
    http.imposta("/servizio/ListaFoto.asp", 200, "<html>" + elenco);
    auto* w = WindowRegistry::get<frmFoto>("frmFoto");
    w->AggiornaTutteLeFotoParziale();
    // These are the listed issues with a NULL photo, the ones an accepted reply could have marked.
    for (int id : {501, 502, 503, 506})
        EXPECT_TRUE(foto(id).isNull()) << id;

    http.imposta("/servizio/ListaFoto.asp", 200, elenco);
    w->AggiornaTutteLeFotoParziale();
    // The base address has no slash at its end, so the update has to put one before the page name.
    EXPECT_EQ(http.richieste().last(), "/servizio/ListaFoto.asp");
    // NULL is spelled out as a word, because converted to text it would look like the empty text
    // of 504.
    const auto stato = [&] {
        QStringList r;
        for (int id = 501; id <= 507; ++id)
            r << (foto(id).isNull() ? QStringLiteral("Null") : foto(id).toString());
        return r;
    };
    // Counted from 12 June, 502 lies on 28 May at midnight and is still recent, while 503 lies on
    // 27 May at 23:00 and is not. One hour parts them, so the limit falls at the start of the
    // fifteenth day back.
    EXPECT_EQ(stato(), (QStringList{"OnLine", "OnLine", "Null", "", "/srv/foto/505.bmp", "OnLine", "Null"}));

    // The full update, from its button: every issue without photo, whatever its date.
    http.imposta("/servizio/ListaFotoCompleta.asp", 200, elenco);
    frmFoto* f = apri(507);
    f->cmdAggiornaFoto->click();
    EXPECT_EQ(http.richieste().last(), "/servizio/ListaFotoCompleta.asp");
    // Of the seven, 503 alone has changed: the full update drops the date limit but leaves filled
    // columns and the unlisted 507 as they were.
    EXPECT_EQ(stato(), (QStringList{"OnLine", "OnLine", "OnLine", "", "/srv/foto/505.bmp", "OnLine", "Null"}));
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(f->PB->isVisible());
    // The reply refused in the first step is not logged as an error either.
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(FotoTest, TheSendReceiveWindowsBarGetsTheCountAndEveryTenth)
{
    gFotoServerUrl = http.indirizzo();
    QByteArray elenco = "12345\r\n";
    // The even values of i from 0 to 24 go into the list, which makes 13 of the 25 issues.
    for (int i = 0; i < 25; ++i) {
        const QString barcode = QStringLiteral("97700000%1").arg(1000 + i);
        uscita(1000 + i, barcode, oggi);
        if (i % 2 == 0)
            elenco += FotoOnLine::Chiave(barcode).toLatin1() + "\r\n";
    }
    http.imposta("/ListaFoto.asp", 200, elenco);
    // The send/receive window as the photo update sees it: its visibility and its bar.
    auto* scambio = new QWidget;
    auto* barra = new QProgressBar(scambio);
    barra->setObjectName("ProgressBar1");
    (new QVBoxLayout(scambio))->addWidget(barra);
    // The update reaches this window by its registered name, so a plain widget with a bar called
    // ProgressBar1 can take its place.
    WindowRegistry::add("frmInfoRiv", [scambio] { return scambio; });
    WindowRegistry::get("frmInfoRiv");
    scambio->show();
    QList<int> valori;
    QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) { valori << v; });
    WindowRegistry::get<frmFoto>("frmFoto")->AggiornaTutteLeFotoParziale();
    EXPECT_EQ(barra->maximum(), 25);
    // The maximum is the number of issues examined, not of those marked. The bar moves at 10 and
    // 20 and gets no last step for the remaining five.
    EXPECT_EQ(valori, (QList<int>{10, 20}));
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE Foto = 'OnLine'").toInt(), 13);

    // Hidden, the window's bar is left alone.
    scambio->hide();
    // A maximum other than 25 shows whether the update touches the bar. The marks are taken off
    // below as well, since marked issues would be skipped and the second count of 13 would prove
    // nothing.
    barra->setMaximum(100);
    valori.clear();
    esegui("UPDATE Uscite SET Foto = NULL");
    WindowRegistry::get<frmFoto>("frmFoto")->AggiornaTutteLeFotoParziale();
    EXPECT_EQ(barra->maximum(), 100);
    EXPECT_TRUE(valori.isEmpty());
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE Foto = 'OnLine'").toInt(), 13);
}

TEST_F(FotoTest, FailuresOfTheListUpdatesAreReportedAndTheWindowEndsEnabled)
{
    // Listening on port 0 gets a free port from the system. Closing the server again leaves a port
    // on which a connection is refused.
    QTcpServer chiuso;
    chiuso.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = chiuso.serverPort();
    chiuso.close();
    gFotoServerUrl = QStringLiteral("http://127.0.0.1:%1").arg(porta);
    uscita(500, "9771234567003", oggi);
    frmFoto* w = apri(500);
    // Opening the window has already failed to download the photo. It shows no message for that,
    // so the one box expected below comes from the button.
    EXPECT_EQ(w->StockMostrata(), 1);
    w->cmdAggiornaFoto->click();
    EXPECT_TRUE(ErrorLogLast().contains("AggiornaTutteLeFotoCompleta")) << ErrorLogLast().toStdString();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Aggiorna Storico Foto Completo");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->PB->isVisible());

    // The partial update is called directly, and its failure is recognised by the method name in
    // the log.
    w->AggiornaTutteLeFotoParziale();
    EXPECT_TRUE(ErrorLogLast().contains("AggiornaTutteLeFotoParziale")) << ErrorLogLast().toStdString();

    // The database failing is reported the same way and marks nothing.
    gFotoServerUrl = http.indirizzo();
    http.imposta("/ListaFoto.asp", 200, "12345 977123456700300000");
    // Renaming the table makes the update's query fail although the list arrives. The name has to
    // be restored before foto reads the same table.
    Rinomina(*admin, "Uscite");
    w->AggiornaTutteLeFotoParziale();
    Ripristina(*admin, "Uscite");
    EXPECT_TRUE(ErrorLogLast().contains("AggiornaTutteLeFotoParziale")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(foto(500).isNull());
}

TEST_F(FotoTest, ElevenDownloadsLeaveTheNewestTenInTheSlots)
{
    gFotoServerUrl = http.indirizzo("/c/");
    // Each photo gets its own shade of red, from 20 to 220, so the bytes of a file tell which
    // download it came from. Padding i to two digits keeps the barcodes at 13 digits.
    for (int i = 1; i <= 11; ++i) {
        const QString barcode = QStringLiteral("97700000000%1").arg(i, 2, 10, QLatin1Char('0'));
        uscita(600 + i, barcode, oggi);
        http.imposta("/c/" + barcode + ".jpg", 200, Jpeg(QColor(i * 20, 0, 0)), "image/jpeg");
    }
    for (int i = 1; i <= 11; ++i) {
        frmFoto* w = apri(600 + i);
        EXPECT_EQ(w->StockMostrata(), 0) << i;
        EXPECT_FALSE(w->Foto->pixmap().isNull()) << i;
        // The path box stays empty although the download marks the issue, because the mark is not
        // a file path.
        EXPECT_TRUE(w->txtDBBackUpPath->text().isEmpty());
        w->hide();
        EXPECT_EQ(foto(600 + i).toString(), "OnLine") << i;
    }
    QStringList attesi;
    // Slot n holds issue 611 - n: the newest, 611, is in slot 0 and 602 in slot 9, while 601 was
    // pushed out by the eleventh download.
    for (int n = 0; n <= 9; ++n)
        attesi << QStringLiteral("Foto%1-%2.jpg").arg(n).arg(611 - n);
    EXPECT_EQ(slot(), attesi);
    // The last download stays in FotoTemp.jpg byte for byte as received, besides its copy in slot
    // 0. A file ending in .part must not be left over.
    QFile temp(cache("FotoTemp.jpg"));
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), Jpeg(QColor(11 * 20, 0, 0)));
    QFile zero(cache("Foto0-611.jpg"));
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    EXPECT_EQ(zero.readAll(), Jpeg(QColor(11 * 20, 0, 0)));
    EXPECT_FALSE(QFile::exists(cache("FotoTemp.jpg.part")));
}

TEST_F(FotoTest, AnEmptySlotBeforeAFilledOneLeavesOnePhotoTwice)
{
    gFotoServerUrl = http.indirizzo("/c/");
    scrivi(cache("Foto0-1.jpg"), Jpeg(Qt::red));
    scrivi(cache("Foto2-3.jpg"), Jpeg(Qt::blue));
    uscita(700, "9771234567003", oggi);
    http.imposta("/c/9771234567003.jpg", 200, Jpeg(Qt::green), "image/jpeg");
    apri(700)->hide();
    // Photos go up one slot, beginning at the highest. Slot 2 goes to 3; slot 1 is empty, so
    // nothing replaces slot 2, which keeps its photo; slot 0 goes to 1 and issue 700 takes slot 0.
    EXPECT_EQ(slot(), (QStringList{"Foto0-700.jpg", "Foto1-1.jpg", "Foto2-3.jpg", "Foto3-3.jpg"}));

    // The same issue again takes slots 0 and 1.
    apri(700)->hide();
    // With slots 0 to 3 filled there is no gap: 3 goes to 4, 2 to 3, 1 to 2 and 0 to 1. An earlier
    // copy of the same issue is not removed.
    EXPECT_EQ(slot(), (QStringList{"Foto0-700.jpg", "Foto1-700.jpg", "Foto2-1.jpg", "Foto3-3.jpg", "Foto4-3.jpg"}));
}

TEST_F(FotoTest, AFailedDownloadShowsStockPictureOneAndKeepsTheCache)
{
    gFotoServerUrl = http.indirizzo("/c/");
    scrivi(cache("Foto0-1.jpg"), Jpeg(Qt::red));
    // The temporary file starts with a known photo, which has to survive the failed downloads.
    scrivi(cache("FotoTemp.jpg"), Jpeg(Qt::red));
    // chiesta tells whether a request is expected at all, mancanti how many bytes the reply states
    // beyond those it sends.
    struct Caso { const char* nome; const char* barcode; int stato; QByteArray corpo; bool chiesta; qsizetype mancanti = 0; };
    const Caso casi[] = {
        {"error page", "9771234567003", 404, "<html>Not Found</html>", true},
        {"a page with status 200", "9771234567010", 200, "<html>Nessuna foto</html>", true},
        {"a photo cut short", "9771234567027", 200, Jpeg(Qt::green).left(40), true},
        {"a barcode that is no number", "97712/../x", 200, Jpeg(Qt::green), false},
        // What arrived decodes, but the reply stated more: the transfer broke off.
        {"a reply shorter than it stated", "9771234567034", 200, Jpeg(Qt::green), true, 100},
    };
    int id = 800;
    for (const Caso& c : casi) {
        uscita(++id, c.barcode, oggi);
        // A reply is prepared even for the barcode that must not be asked for, so a request would
        // be answered and counted.
        http.imposta(QStringLiteral("/c/%1.jpg").arg(c.barcode), c.stato, c.corpo);
        http.tronca(QStringLiteral("/c/%1.jpg").arg(c.barcode), c.mancanti);
        // Empties the request log, so that the count below belongs to this case alone.
        http.azzera();
        frmFoto* w = apri(id);
        EXPECT_EQ(w->StockMostrata(), 1) << c.nome;
        EXPECT_EQ(w->Foto->pixmap().size(), QSize(400, 250)) << c.nome;
        EXPECT_EQ(http.richieste().size(), c.chiesta ? 1 : 0) << c.nome;
        EXPECT_EQ(slot(), QStringList{"Foto0-1.jpg"}) << c.nome;
        EXPECT_TRUE(foto(id).isNull()) << c.nome;
        QFile temp(cache("FotoTemp.jpg"));
        ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
        EXPECT_EQ(temp.readAll(), Jpeg(Qt::red)) << c.nome;
        w->hide();
    }
    // A photo that cannot be had is an ordinary outcome: none of the five cases writes to the
    // error log.
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(FotoTest, AnOnLineMarkLoadsNothingAndThePhotoIsFetched)
{
    uscita(900, "9771234567003", oggi, "OnLine");
    frmFoto* w = apri(900);
    EXPECT_TRUE(w->Foto->pixmap().isNull());
    EXPECT_TRUE(w->txtDBBackUpPath->text().isEmpty());
    // Without the service there is nothing to show for the mark. The picture stays empty and the
    // failed attempt is logged under UscitaInfoLoad.
    EXPECT_TRUE(ErrorLogLast().contains("UscitaInfoLoad")) << ErrorLogLast().toStdString();
    w->hide();

    gFotoServerUrl = http.indirizzo("/c/");
    http.imposta("/c/9771234567003.jpg", 200, Jpeg(Qt::green), "image/jpeg");
    w = apri(900);
    EXPECT_EQ(w->StockMostrata(), 0);
    EXPECT_FALSE(w->Foto->pixmap().isNull());
    EXPECT_EQ(http.richieste(), QStringList{"/c/9771234567003.jpg"});
    EXPECT_EQ(slot(), QStringList{"Foto0-900.jpg"});

    // Back from the gallery, with the path box still empty, the photo is fetched again.
    ASSERT_TRUE(w->CmdUltime10->isVisible());
    QString didascalia;
    // The action has to be queued before the click, because the gallery is open while the click
    // runs. It copies the caption and closes the gallery, which lets the click return.
    inAttesa(w, [&] {
        auto* g = static_cast<frmFotoUltime*>(WindowRegistry::existing("frmFotoUltime"));
        didascalia = g->lblFoto[0]->text();
        g->cmdClose->click();
    });
    w->CmdUltime10->click();
    // Issue 900 has the number 900 % 100 = 0, and two blanks part it from the trimmed title.
    EXPECT_EQ(didascalia, "Mensile Casa  0");
    EXPECT_EQ(http.richieste().size(), 2);
    EXPECT_EQ(slot(), (QStringList{"Foto0-900.jpg", "Foto1-900.jpg"}));
}

TEST_F(FotoTest, SaveStoresTheBoxAsTypedAndDeleteAlwaysRemovesTheLink)
{
    uscita(901, "9771234567003", oggi);
    frmFoto* w = apri(901);
    w->txtDBBackUpPath->clear();
    w->cmdSave->click();
    EXPECT_FALSE(w->isVisible());
    // A cleared box is stored as text and not as NULL. The list updates fill NULL columns alone,
    // so such an issue is no longer marked as online.
    EXPECT_FALSE(foto(901).isNull());
    EXPECT_EQ(foto(901).toString(), "");

    // A path that names no file is refused, nothing stored; one that does is stored as typed.
    w = apri(901);
    MsgBoxScript::install();
    // The blanks around the path are left out of the message, and below they do not stop an
    // existing file from being found. What gets stored is still the text with its blanks.
    w->txtDBBackUpPath->setText(" /srv/foto/a.bmp ");
    w->cmdSave->click();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il file indicato non esiste: /srv/foto/a.bmp");
    EXPECT_EQ(foto(901).toString(), "");
    const QString esistente = folder() + "/a.bmp";
    QImage(8, 8, QImage::Format_RGB32).save(esistente, "BMP");
    w->txtDBBackUpPath->setText(" " + esistente + " ");
    w->cmdSave->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(foto(901).toString(), " " + esistente + " ");

    // The picture file goes only when asked, and only from the photo folder.
    QDir().mkpath(FotoOnLine::CartellaFoto());
    QDir().mkpath(folder() + "/altrove");
    // The two folders have to lie side by side for the path through .. in the cases below to reach
    // the file outside.
    const QString dentro = FotoOnLine::CartellaFoto() + "/901.bmp";
    const QString fuori = folder() + "/altrove/901.bmp";
    // foto is the stored link, file the picture looked at afterwards, and resta whether it should
    // still be there. An empty file skips that check, since the online mark names no file.
    struct Caso { const char* nome; QString foto; MsgBoxResult risposta; QString file; bool resta; };
    // The fourth path begins with the photo folder but leads out of it, so comparing the start of
    // the text would not be enough to keep that file.
    const Caso casi[] = {
        {"No keeps the file", dentro, vbNo, dentro, true},
        {"Yes deletes a file of the photo folder", dentro, vbYes, dentro, false},
        {"Yes keeps a file of another folder", fuori, vbYes, fuori, true},
        {"Yes with the folder named through ..", FotoOnLine::CartellaFoto() + "/../altrove/901.bmp", vbYes, fuori, true},
        {"Yes with the online mark", "OnLine", vbYes, QString(), false},
    };
    for (const Caso& c : casi) {
        // Both files are written anew for each case, since a Yes may have deleted the one in the
        // photo folder.
        QImage(8, 8, QImage::Format_RGB32).save(dentro, "BMP");
        QImage(8, 8, QImage::Format_RGB32).save(fuori, "BMP");
        esegui("UPDATE Uscite SET Foto = ? WHERE IDUscita = 901", {c.foto});
        w = apri(901);
        MsgBoxScript::install({c.risposta});
        w->cmdExec->click();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.nome;
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Vuoi eliminare anche la foto ?");
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Eliminazione Immagine");
        EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbYesNo);
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
        EXPECT_FALSE(w->isVisible()) << c.nome;
        // The answer decides about the file alone: the link is removed after No as well.
        EXPECT_TRUE(foto(901).isNull()) << c.nome;
        if (!c.file.isEmpty()) {
            EXPECT_EQ(QFile::exists(c.file), c.resta) << c.nome;
        }
        EXPECT_TRUE(QFile::exists(fuori)) << c.nome;
    }

    // No issue: nothing is asked, the window stays.
    w = apri(999);
    w->cmdExec->click();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(w->isVisible());
    w->cmdSave->click();
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FotoTest, TheGalleryShowsTheTitleTwoBlanksAndTheNumber)
{
    uscita(950, "9771234567003", oggi);
    // Replaces the number 50 that uscita gave. The blanks around the 7 must not reach the caption.
    esegui("UPDATE Uscite SET NumeroCopertina = ' 7 ' WHERE IDUscita = 950");
    scrivi(cache("Foto0-950.jpg"), Jpeg(Qt::red));
    scrivi(cache("Foto1-abc.jpg"), Jpeg(Qt::green));
    scrivi(cache("Foto2-4242.jpg"), Jpeg(Qt::blue));  // its issue deleted since
    scrivi(cache("Foto3-950.jpg"), Jpeg(Qt::red));
    auto* g = static_cast<frmFotoUltime*>(Finestre::Prepara("frmFotoUltime"));
    g->show();
    EXPECT_EQ(g->windowTitle(), "Ultime 10 Foto Visualizzate");
    EXPECT_EQ(g->lblFoto[0]->text(), "Mensile Casa  7");
    EXPECT_EQ(g->lblFoto[0]->toolTip(), "Mensile Casa  7");
    EXPECT_EQ(g->Foto[0]->toolTip(), "Mensile Casa  7");
    EXPECT_EQ(g->lblFoto[3]->text(), "Mensile Casa  7");
    // Slot 1 has a name without an id, slot 2 an issue that is not in the table, and 4 and 9 have
    // no file. The first two still show their picture, just without caption and tooltip.
    for (int i : {1, 2, 4, 9}) {
        EXPECT_TRUE(g->lblFoto[i]->text().isEmpty()) << i;
        EXPECT_TRUE(g->Foto[i]->toolTip().isEmpty()) << i;
    }
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(g->Foto[i]->pixmap().isNull()) << i;
    EXPECT_TRUE(g->Foto[4]->pixmap().isNull());
    // The grid: five cells a row, the margin between them, the second row under the first.
    EXPECT_NEAR(g->Foto[1]->x() - g->Foto[0]->x(), g->Foto[0]->width() + 8, 1);
    EXPECT_EQ(g->Foto[5]->x(), g->Foto[0]->x());
    EXPECT_GT(g->Foto[5]->y(), g->Foto[0]->y() + g->Foto[0]->height());
    EXPECT_TRUE(g->cmdClose->isVisible());
    g->cmdClose->click();
    EXPECT_FALSE(g->isVisible());
    // Looking at the gallery leaves the slot files as they were.
    EXPECT_EQ(slot().size(), 4);
}

TEST_F(FotoTest, ThePreviewDrawsThePictureAtItsZoom)
{
    auto* a = static_cast<FrmFotoAnteprima*>(Finestre::Prepara("FrmFotoAnteprima"));
    a->show();
    QLabel sorgente;
    sorgente.resize(120, 80);
    sorgente.setPixmap(QPixmap::fromImage(QImage::fromData(Jpeg(Qt::red, 40))));
    // Drawn before a zoom is set, the picture has no size.
    a->zooms(&sorgente);
    EXPECT_EQ(a->PicAnteprima->size(), QSize(0, 0));
    // The size is that of the source label times the zoom, 120 by 80 and then 240 by 160; the 40
    // by 40 of the photo itself does not count.
    for (float zoom : {1.0f, 2.0f}) {
        a->Zoom = zoom;
        a->zooms(&sorgente);
        EXPECT_EQ(a->PicAnteprima->size(), QSize(int(120 * zoom), int(80 * zoom)));
        EXPECT_EQ(a->PicAnteprima->pixmap().size(), QSize(int(120 * zoom), int(80 * zoom)));
    }
    // Scrolling must not resize the picture.
    const QSize prima = a->PicAnteprima->size();
    a->HScroll1->setValue(500);
    a->VScroll1->setValue(500);
    EXPECT_EQ(a->PicAnteprima->size(), prima);
}

}  // namespace
