/*
 * Feeds bytes to the serial barcode scanner and follows them to the sale. ScannerCodiciTaglia is
 * tested alone on chunks; the fixture maps port 5 to a line the test can write to, and the tests
 * watch which rows the sale panel gains. The mapping and the port globals must be set before a
 * scanner window is made, since it opens its port on construction.
 */
#include <QListWidget>
#include <QSerialPort>

#include "platform/SerialPortSetup.h"
#include "sales/frmScannerSerial.h"
#include "sales/tests/VenditaExtraProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/PtyCoppia.h"

namespace {

// The buffer lives across the chunks of one case, so a code may span them; only the line feed
// cuts, and each code keeps its line end. With "A\r", "\nB", "\r\n" the second chunk completes A
// and leaves B waiting.
TEST(ScannerCodiciTaglia, CutsAtEveryLineFeedAndKeepsTheRest)
{
    struct Caso {
        QList<QByteArray> blocchi;
        QStringList codici;
        QByteArray resto;
    };
    const QList<Caso> casi = {
        {{"977", "123\r\n"}, {"977123\r\n"}, ""},
        {{"A\r\nB\r\nC"}, {"A\r\n", "B\r\n"}, "C"},
        {{"A\r", "\nB", "\r\n"}, {"A\r\n", "B\r\n"}, ""},
        {{"A\n\n"}, {"A\n", "\n"}, ""},
        {{"senza fine"}, {}, "senza fine"},
    };
    for (const Caso& c : casi) {
        QByteArray buffer;
        QStringList codici;
        for (const QByteArray& b : c.blocchi)
            codici += ScannerCodiciTaglia(buffer, b);
        EXPECT_EQ(codici, c.codici);
        EXPECT_EQ(buffer, c.resto);
    }
}

class ScannerSerialTest : public VenditaExtraTest {
protected:
    void SetUp() override
    {
        VenditaExtraTest::SetUp();
        ASSERT_TRUE(linea.pronta());
        SerialPortDeviceSet(5, linea.programma());
        gBarcodeScannerPort = 5;
        gBarcodeScannerSettings = "9600,n,8,1";
    }
    void TearDown() override
    {
        SerialPortDevicesClear();
        VenditaExtraTest::TearDown();
    }
    int righeVendita() { return p->IDDocumento == 0 ? 0 : righe(p->IDDocumento).size(); }

    PtyCoppia linea;
};

TEST_F(ScannerSerialTest, CodesAreSoldAsTheirLineEndArrives)
{
    frmScannerSerial scanner;
    ASSERT_TRUE(scanner.MSComm->isOpen());
    // One code in two chunks: sold once.
    linea.scrivi("97711234567");
    // Gives the event loop time to deliver the half code, which must not be sold yet.
    QTest::qWait(100);
    EXPECT_EQ(righeVendita(), 0);
    linea.scrivi("8900012\r\n");
    ASSERT_TRUE(aspetta([&] { return righeVendita() == 1; }));
    // Two codes in one chunk: both, in order.
    linea.scrivi("977222222222200010\r\n977112345678900012\r\n");
    ASSERT_TRUE(aspetta([&] { return righeVendita() == 3; }));
    // A code sold twice would show up here as a late fourth row.
    QTest::qWait(100);
    EXPECT_EQ(righe(p->IDDocumento), (QStringList{"1 1001 1", "2 1201 1", "3 1001 1"}));
    EXPECT_EQ(giacenza(1001), "18");
    EXPECT_TRUE(messaggi().isEmpty());
    // A code no issue has; a code without its carriage return is no code.
    linea.scrivi("8001999\r\n8001\n");
    ASSERT_TRUE(aspetta([&] { return !MsgBoxScript::shown().isEmpty(); }));
    QTest::qWait(100);
    // Only the first code is looked up: 8001 is the barcode of issue 2000 and would have added a
    // fourth row.
    EXPECT_EQ(messaggi(), QStringList{"Barcode non trovato"});
    EXPECT_EQ(righeVendita(), 3);
}

TEST_F(ScannerSerialTest, TheListStaysBoundedAndAMissingPortOnlyWritesTheLog)
{
    frmScannerSerial scanner;
    // Three times the limit, and without carriage returns, so the lines fill the list but sell
    // nothing.
    for (int i = 0; i < 3 * frmScannerSerial::kRigheMassime; ++i)
        scanner.Ricevi("x\n");
    EXPECT_LE(scanner.lstMsg->count(), frmScannerSerial::kRigheMassime);
    EXPECT_EQ(righeVendita(), 0);

    const int errori = ErrorLogCount();
    SerialPortDeviceSet(6, folder() + "/nessuna-porta");
    gBarcodeScannerPort = 6;
    frmScannerSerial senza;
    EXPECT_FALSE(senza.MSComm->isOpen());
    EXPECT_GT(ErrorLogCount(), errori);
    EXPECT_TRUE(ErrorLogLast().contains("ScannerSerialOpen")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(messaggi().isEmpty());
}

}  // namespace
