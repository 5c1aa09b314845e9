/*
 * Fills in the support request window, presses its button and judges the result from outside: the
 * ZIP archive left in the TMP folder, the message boxes shown and the folders opened. The fixture
 * prepares a distributor's INPUT folder, an application log line and 520 operation log rows, and
 * richiesta drives the form for each test. The archive is read by a separate Python process, so
 * the program's own ZIP writing is not checked with its own code.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmSupportRequest.h"
#include "platform/Cp1252.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// It must be a QObject with a slot because QDesktopServices calls a URL handler by method name;
// Q_OBJECT in a .cpp file is also why the .moc is included at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The entries of a ZIP file, read by Python's own zipfile; with contenuto, one entry's bytes.
QStringList Voci(const QString& zip)
{
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)", zip});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
QByteArray Contenuto(const QString& zip, const QString& voce)
{
    QProcess p;
    // The bytes go out through sys.stdout.buffer, with no text decoding, so the CR LF checks see
    // exactly what is stored. If Python fails, the result is empty.
    p.start("/usr/bin/python3", {"-c", "import sys, zipfile\nsys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))", zip, voce});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

class RichiestaAssistenzaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        MaintenanceWindowsRegister();
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
        // Opening a folder now lands in aperti instead of starting a file manager. The handler is
        // global, so TearDown must remove it before aperti is destroyed.
        QDesktopServices::setUrlHandler("file", &aperti, "open");
        gInfoRivBasePath = folder() + "/InfoRiv";
        DatiProva::Soggetto(*admin, 20, "DL", "Primo", "A01");
        // This distributor has no code, and the tests expect the combo box to leave it out.
        DatiProva::Soggetto(*admin, 21, "DL", "Senza codice", "");
        // The subfolder gives the test something to catch: an entry stored with its path would
        // contain a slash.
        QDir().mkpath(gInfoRivBasePath + "/A01/INPUT/vecchi");
        for (const char* n : {"F1.TXT", "F2.OLD", "vecchi/F0.TXT"}) {
            QFile f(gInfoRivBasePath + "/A01/INPUT/" + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(n);
        }
        LogAppWrite("una riga");
        // The rows run from 900001 at 08:01 to 900520 at 16:40, one a minute, which is 20 more
        // than the 500 the archive is expected to hold.
        esegui("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
               "SELECT 900000 + i, 1, 'LOGIN', 'riga ' || i, TIMESTAMP '2024-06-01 08:00' + i * INTERVAL '1 minute' "
               "FROM generate_series(1, 520) i");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    // Returns the window still open, so that the caller can inspect it and must close it.
    frmSupportRequest* richiesta(const QString& oggetto, const QString& testo)
    {
        auto* w = WindowRegistry::get<frmSupportRequest>("frmSupportRequest");
        w->show();
        w->txtOggetto->setText(oggetto);
        w->txtMessaggio->setPlainText(testo);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        return w;
    }
    QString tmp() const { return folder() + "/TMP"; }
    UrlRecorder aperti;
};

TEST_F(RichiestaAssistenzaTest, LArchivioDelGiornoRaccoglieTuttoInPiano)
{
    frmSupportRequest* w = richiesta("Stampante", "Non stampa.\nDa ieri.");
    ASSERT_EQ(w->cboDL->count(), 1);
    EXPECT_EQ(w->cboDL->itemText(0), "Primo");
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(QDir(tmp()).entryList(QDir::Files), QStringList({"2024_06_12.ZIP"}));
    ASSERT_EQ(aperti.urls.size(), 1);
    EXPECT_EQ(aperti.urls.at(0).toLocalFile(), tmp());

    const QString zip = tmp() + "/2024_06_12.ZIP";
    const QStringList voci = Voci(zip);
    // Only these first four entries have a fixed order; the application log is looked for anywhere
    // after them.
    EXPECT_EQ(voci.mid(0, 4), QStringList({"MESSAGGIO.TXT", "OPERAZIONILOG.TXT", "F1.TXT", "F2.OLD"}));
    EXPECT_TRUE(voci.contains(QFileInfo(LogAppPathGet()).fileName())) << voci.join(' ').toStdString();
    for (const QString& v : voci)
        EXPECT_FALSE(v.contains('/')) << v.toStdString();
    // The line break typed inside the message stays a bare LF, while the two fields end in CR LF.
    EXPECT_EQ(Contenuto(zip, "MESSAGGIO.TXT"), QByteArray("OGGETTO:Stampante\r\nTESTO:Non stampa.\nDa ieri.\r\n"));

    const QList<QByteArray> righe = Contenuto(zip, "OPERAZIONILOG.TXT").split('\n');
    ASSERT_EQ(righe.size(), 501);  // 500 lines, each ended by CR LF
    // Newest first: 08:00 plus 520 minutes is 16:40, and the 500th row is 900520 - 499 = 900021.
    EXPECT_TRUE(righe.at(0).startsWith("900520\t1\tLOGIN\triga 520\t01/06/2024 16:40:00\t")) << righe.at(0).toStdString();
    EXPECT_TRUE(righe.at(0).endsWith("\t\r"));
    EXPECT_TRUE(righe.at(499).startsWith("900021\t"));

    // A second request that day leaves only the new archive.
    QFile altro(tmp() + "/altro.txt");
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.close();
    // The leftover is read-only, so the clean-up is also tried on a file its owner may not write.
    altro.setPermissions(QFileDevice::ReadOwner);
    richiesta("Secondo", "");
    EXPECT_EQ(QDir(tmp()).entryList(QDir::Files), QStringList({"2024_06_12.ZIP"}));
    EXPECT_TRUE(Contenuto(zip, "MESSAGGIO.TXT").startsWith("OGGETTO:Secondo\r\n"));
    w->close();
}

TEST_F(RichiestaAssistenzaTest, SenzaDistributoreNessunFileRicevuto)
{
    // Only the distributor without a code remains, so the list is empty, yet the request still
    // goes through with its message and no received files.
    esegui("DELETE FROM Soggetti WHERE IDSoggetto = 20");
    frmSupportRequest* w = richiesta("Prova", "");
    EXPECT_EQ(w->cboDL->count(), 0);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    const QStringList voci = Voci(tmp() + "/2024_06_12.ZIP");
    EXPECT_TRUE(voci.contains("MESSAGGIO.TXT"));
    EXPECT_FALSE(voci.contains("F1.TXT"));
    w->close();
}

TEST_F(RichiestaAssistenzaTest, UnaRichiestaVuotaNonCreaNulla)
{
    // The second pair holds only blanks, a line break and a tab, which must count as empty just
    // like the first.
    for (const auto& [oggetto, testo] : {std::pair<QString, QString>{"", ""}, {"  ", "\n \t"}}) {
        MsgBoxScript::clearShown();
        frmSupportRequest* w = richiesta(oggetto, testo);
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Scrivere l'oggetto o il messaggio della richiesta di assistenza.");
        EXPECT_TRUE(QDir(tmp()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(aperti.urls.isEmpty());
        w->close();
    }
}

TEST_F(RichiestaAssistenzaTest, UnaCartellaMancanteFaFallireLaRichiesta)
{
    // The distributor is still there with its code; only its folder is gone. Unlike having no
    // distributor at all, this must fail, be logged and open no folder.
    QDir(gInfoRivBasePath + "/A01/INPUT").removeRecursively();
    frmSupportRequest* w = richiesta("Prova", "");
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown().at(0).title, "Crea richiesta di assistenza");
    EXPECT_TRUE(ErrorLogLast().contains("SupportRequestCreate")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(aperti.urls.isEmpty());
    w->close();
}

}  // namespace

#include "RichiestaAssistenzaTest.moc"
