#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/PasswordHash.h"
#include "core/Registratori.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "sales/frmResto.h"
#include "sales/registers/RegistratoreInvio.h"
#include "sales/tests/VenditaProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/PtyCoppia.h"

using namespace DatiProva;

namespace {

const char* const kNonInviato = "Lo scontrino non è stato inviato al registratore di cassa";

// The RCH control as a test sees it: every call in order; it fails at the call numbered
// fallisceAl (from 1), when set.
class RchRegistrato : public RchControllo {
public:
    QStringList chiamate;
    int fallisceAl = 0;
    int Apri(QSerialPort* porta) override
    {
        chiama(QStringLiteral("apri ") + (porta ? QStringLiteral("porta") : QStringLiteral("nessuna")));
        return 1;
    }
    int InviaComando(qint32 a, qint16 b, const QString& testo) override
    {
        chiama(QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(testo));
        return 1;
    }
    void Chiudi() override { chiamate << QStringLiteral("chiudi"); }

private:
    void chiama(const QString& c)
    {
        chiamate << c;
        if (chiamate.size() == fallisceAl)
            throw Failure(QStringLiteral("-1"), QStringLiteral("Comando rifiutato"), QStringLiteral("RCH"));
    }
};

// A sale on the sale panel of its own window: issue 1001 (daily, department 1 "GIORNALI",
// 1,50), 2001 (goods of a type without a department, 2,00) and 3001 (monthly, department 2
// "RIVISTE", 1.234,50), scanned in that order.
class RegistratoreInvioTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        cartella = std::make_unique<QTemporaryDir>();
        RegistratoreCartellaBaseSet(cartella->path());
        gBarcodeScannerPort = 0;
        gNumDL = 1;
        gTipoPagamentoScontrino = 0;
        Titolo(*admin, 100, "QUOTIDIANO LOCALE", 1);
        Titolo(*admin, 200, "Caramelle", 8);
        Titolo(*admin, 300, "MENSILE DI VIAGGI: MONDO", 2);
        Uscita(*admin, 1001, 100, "1");
        Uscita(*admin, 2001, 200, "1");
        Uscita(*admin, 3001, 300, "1");
        const char* dati[] = {
            "UPDATE Uscite SET BarcodeAddon = '8000000000011', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.5, PrezzoNetto = 1.2, Giacenza = 20 WHERE IDUscita = 1001",
            "UPDATE Uscite SET BarcodeAddon = '8000000000028', IDIva = 1, PrezzoCopertinaEuroDistributore = 2, PrezzoNetto = 1.5, Giacenza = 20 WHERE IDUscita = 2001",
            "UPDATE Uscite SET BarcodeAddon = '8000000000035', IDIva = 1, PrezzoCopertinaEuroDistributore = 1234.5, PrezzoNetto = 1000, Giacenza = 20 WHERE IDUscita = 3001",
            "INSERT INTO RepartoRegistratori (IDRepartoRegistratori, IDTipoProdotto, NumeroReparto, NomeReparto) VALUES "
            "(1, '1', 1, 'GIORNALI'), (2, '2', 2, 'RIVISTE')",
        };
        for (const char* sql : dati)
            ExecOrThrow(*admin, sql);
        // A user with a name, for the log entry of each dispatch.
        ExecOrThrow(*admin, "INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (10, 'Mario', ?, '', false)",
                    {PasswordHashMake("segreta")});
        ASSERT_TRUE(gApp->Login("Mario", "segreta"));
        ASSERT_EQ(gApp->User->Name(), "Mario");
        SalesWindowsRegister();
        finestra = VenditaProva::FinestraVendita(&p);
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        finestra.reset();
        gRegistratoreAttivo = false;
        gRegistratoreTipo.clear();
        gTipoPagamentoScontrino = 0;
        RegistratoreCartellaBaseSet(QString());
        SerialPortDeviceSet(1, QString());
        DocumentiProvaTest::TearDown();
    }

    void registratore(const char* modello)
    {
        gRegistratoreAttivo = true;
        gRegistratoreTipo = QString::fromLatin1(modello);
    }
    void vendi(const char* codice, const char* qta = "1")
    {
        p->txtBarcode->setText(QString::fromLatin1(codice));
        p->ScanRoad();
        if (QByteArray(qta) != "1") {
            ExecOrThrow(*admin, "UPDATE DocumentiRighe SET Qta = ? WHERE IDDocumento = ? AND IDUscita = (SELECT IDUscita FROM Uscite WHERE BarcodeAddon = ?)",
                        {QString::fromLatin1(qta), p->IDDocumento, QString::fromLatin1(codice)});
        }
    }
    // A, B, C: the daily twice, the goods, the monthly.
    void venditaABC()
    {
        vendi("8000000000011", "2");
        vendi("8000000000028");
        vendi("8000000000035");
        ASSERT_NE(p->IDDocumento, 0);
    }
    QStringList messaggi() { return VenditaProva::Messaggi(); }
    // The sale is closed, logged with the user's name and no type, and the focus is in the barcode box.
    void venditaChiusa(int voci = 1)
    {
        EXPECT_EQ(p->IDDocumento, 0);
        EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);
        EXPECT_FALSE(p->cmdVenditaClose->isEnabled());
        EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM OperazioniLog WHERE COALESCE(IDTipoOperazione, '') = '' AND Messaggio = ?",
                                {gApp->User->Name()})
                      .toInt(),
                  voci)
            << ScalarOrThrow(*admin, "SELECT string_agg(COALESCE(IDTipoOperazione, '-') || '=' || COALESCE(Messaggio, '-'), ', ') FROM OperazioniLog")
                   .toString()
                   .toStdString();
        EXPECT_EQ(finestra->focusWidget(), p->txtBarcode);
    }
    QByteArray file(const QString& relativo) const
    {
        QFile f(cartella->filePath(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void cartellaScontrini(const QString& relativa)
    {
        ExecOrThrow(*admin, "INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES (5, 'RegCassaPath', '1', ?)",
                    {cartella->filePath(relativa)});
    }

    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<QWidget> finestra;
    VenditaPanel* p = nullptr;
};

}  // namespace

TEST_F(RegistratoreInvioTest, ASerialRegisterGetsTheRowsLastFirstAndEveryByteBeforeThePortCloses)
{
    PtyCoppia linea;
    ASSERT_TRUE(linea.pronta());
    SerialPortDeviceSet(1, linea.programma());
    ASSERT_TRUE(SerialPortSetup(*p->MSCSerial, 1, "9600,n,8,1", 0));

    const struct {
        const char* modello;
        QByteArray atteso;
    } casi[] = {
        {"CUSTOM", "\"RIVISTE\"1*123450H2R\"\"1*200H1R\"GIORNALI\"2*150H1R1T"},
        {"SAREMA", "\"RIVISTE\"1*1.234,50H2R\"\"1*2,00H1R\"GIORNALI\"2*1,50H1R1T"},
    };
    int voci = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.modello);
        registratore(c.modello);
        venditaABC();
        // A port left open is opened again.
        ASSERT_TRUE(p->MSCSerial->open(QIODevice::WriteOnly));
        p->txtNum->setFocus();
        EXPECT_FALSE(p->RegistratoreInvioDati());
        EXPECT_FALSE(p->MSCSerial->isOpen());
        EXPECT_EQ(linea.leggiFino("1T"), c.atteso);
        EXPECT_TRUE(messaggi().isEmpty());
        venditaChiusa(++voci);
    }

    // An empty sale sends the closing command only.
    EXPECT_FALSE(p->RegistratoreInvioDati());
    EXPECT_EQ(linea.leggiFino("1T"), QByteArray("1T"));
    venditaChiusa(++voci);
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(RegistratoreInvioTest, AFailedStepEndsTheReceiptIsReportedOnceAndTheSaleIsStillClosed)
{
    // A port that names no device.
    registratore("CUSTOM");
    SerialPortDeviceSet(1, cartella->filePath("nessuna-porta"));
    ASSERT_TRUE(SerialPortSetup(*p->MSCSerial, 1, "9600,n,8,1", 0));
    venditaABC();
    p->RegistratoreInvioDati();
    EXPECT_EQ(messaggi(), QStringList{kNonInviato});
    EXPECT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("RegistratoreInvioDati")) << ErrorLogLast().toStdString();
    venditaChiusa(1);

    // A register in use whose model is none of the eight.
    registratore("ELEKTRA");
    venditaABC();
    p->RegistratoreInvioDati();
    EXPECT_EQ(messaggi(), QStringList{kNonInviato});
    EXPECT_EQ(ErrorLogCount(), 2);
    venditaChiusa(2);

    // No register in use: the sale is closed without a receipt and without a word.
    gRegistratoreAttivo = false;
    gRegistratoreTipo.clear();
    venditaABC();
    p->RegistratoreInvioDati();
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 2);
    venditaChiusa(3);
}

// A register that stops reading in the middle of a long receipt: the receipt is reported not
// sent, what was still pending is dropped (nothing of it arrives later), and the next sale asks
// before it sends, so that its rows never join the receipt left open there.
TEST_F(RegistratoreInvioTest, AReceiptLeftOpenOnTheRegisterHoldsTheNextUntilTheCashierCancelsIt)
{
    PtyCoppia linea;
    ASSERT_TRUE(linea.pronta());
    SerialPortDeviceSet(1, linea.programma());
    ASSERT_TRUE(SerialPortSetup(*p->MSCSerial, 1, "9600,n,8,1", 0));
    registratore("CUSTOM");
    EXPECT_FALSE(ScontrinoApertoPresente(cartella->path()));

    // 1,200 rows of some sixty bytes each: more than twice what the line holds while nobody reads.
    ExecOrThrow(*admin, "INSERT INTO RepartoRegistratori (IDRepartoRegistratori, IDTipoProdotto, NumeroReparto, NomeReparto) "
                        "VALUES (3, '0', 3, repeat('VARIE', 10))");
    vendi("8000000000011");
    const int lunga = p->IDDocumento;
    ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, Qta, PrezzoCopertina, IVA) "
                        "SELECT 100000 + n, ?, n + 1, 'Varie', 1, 1, 0 FROM generate_series(1, 1200) n",
                {lunga});
    p->RegistratoreInvioDati();
    EXPECT_EQ(messaggi(), QStringList{kNonInviato});
    EXPECT_TRUE(ScontrinoApertoPresente(cartella->path()));
    venditaChiusa(1);
    // The register reads again: part of the receipt, never its closing command, and nothing after.
    const QByteArray arrivato = linea.leggi(5000);
    EXPECT_GT(arrivato.size(), 0);
    EXPECT_LT(arrivato.size(), 1200 * 60);
    EXPECT_FALSE(arrivato.endsWith("1T"));
    EXPECT_EQ(linea.leggi(), QByteArray());

    // The next sale: the cashier is asked first; without the confirmation nothing goes and the
    // sale stays open.
    venditaABC();
    const int prossima = p->IDDocumento;
    MsgBoxScript::install({vbCancel});
    EXPECT_FALSE(p->RegistratoreInvioDati());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text,
              "Lo scontrino precedente non è stato chiuso sul registratore: annullarlo sul registratore prima di continuare");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons & 7, int(vbOKCancel));
    EXPECT_EQ(linea.leggi(), QByteArray());
    EXPECT_EQ(p->IDDocumento, prossima);
    // Sent by any other way without that confirmation, it is refused, never appended.
    InvioScontrino altrove;
    altrove.attivo = true;
    altrove.modello = QStringLiteral("CUSTOM");
    altrove.IDDocumento = prossima;
    altrove.porta = p->MSCSerial;
    altrove.cartellaBase = cartella->path();
    EXPECT_FALSE(ScontrinoInvia(altrove));
    EXPECT_EQ(linea.leggi(), QByteArray());
    EXPECT_TRUE(ErrorLogLast().contains("non è stato chiuso")) << ErrorLogLast().toStdString();

    // Once the cashier has cancelled it on the register, the sale goes whole and closes it.
    MsgBoxScript::install({vbOK});
    MsgBoxScript::clearShown();
    p->RegistratoreInvioDati();
    EXPECT_EQ(linea.leggiFino("1T"), QByteArray("\"RIVISTE\"1*123450H2R\"\"1*200H1R\"GIORNALI\"2*150H1R1T"));
    EXPECT_EQ(messaggi(), QStringList{"Lo scontrino precedente non è stato chiuso sul registratore: annullarlo sul registratore prima di continuare"});
    EXPECT_FALSE(ScontrinoApertoPresente(cartella->path()));
    venditaChiusa(2);
}

TEST_F(RegistratoreInvioTest, TheRchControlGetsItsCommandsAndTheCashOfTheChangeWindow)
{
    registratore("RCH");
    auto* rch = new RchRegistrato;
    p->RchEcrOnda1.reset(rch);
    vendi("8000000000011", "2");
    vendi("8000000000028");
    // The change window is open with the cash typed.
    auto* resto = qobject_cast<frmResto*>(WindowRegistry::get("frmResto"));
    ASSERT_TRUE(resto);
    resto->show();
    resto->txtContante->setText("20,5");
    p->RegistratoreInvioDati();
    resto->hide();
    EXPECT_EQ(rch->chiamate, (QStringList{"apri porta", "0 0 =R1/$200/*1", "0 0 =R1/$150/*2", "0 0 =T3/$2050", "0 0 =K", "chiudi"}));
    EXPECT_TRUE(messaggi().isEmpty());
    venditaChiusa(1);

    // The change window closed: no amount.
    rch->chiamate.clear();
    vendi("8000000000035");
    p->RegistratoreInvioDati();
    EXPECT_EQ(rch->chiamate, (QStringList{"apri porta", "0 0 =R2/$123450/*1", "0 0 =T1/$Contanti", "0 0 =K", "chiudi"}));

    // A command refused: the receipt is not closed, the control is.
    rch->chiamate.clear();
    rch->fallisceAl = 3;
    vendi("8000000000011");
    vendi("8000000000028");
    p->RegistratoreInvioDati();
    EXPECT_EQ(rch->chiamate, (QStringList{"apri porta", "0 0 =R1/$200/*1", "0 0 =R1/$150/*1", "chiudi"}));
    EXPECT_EQ(messaggi(), QStringList{kNonInviato});
    EXPECT_TRUE(ScontrinoApertoPresente(cartella->path()));
    venditaChiusa(3);

    // The program's own control, once the cashier has cancelled the open receipt: the model is
    // not available on this system.
    p->RchEcrOnda1 = RchControlloDiSistema();
    vendi("8000000000011");
    MsgBoxScript::install({vbOK});
    MsgBoxScript::clearShown();
    p->RegistratoreInvioDati();
    EXPECT_EQ(messaggi(), (QStringList{"Lo scontrino precedente non è stato chiuso sul registratore: annullarlo sul registratore prima di continuare",
                                       kNonInviato}));
    EXPECT_TRUE(ErrorLogLast().contains("RCH")) << ErrorLogLast().toStdString();
    venditaChiusa(4);
}

TEST_F(RegistratoreInvioTest, ReceiptFilesGoWhereTheirDriverProgramsLookAndASecondReceiptFollowsTheFirst)
{
    cartellaScontrini("Scontrini");
    vendi("8000000000011", "2");
    registratore("OLIVETTI");
    p->RegistratoreInvioDati();
    const QByteArray uno = "VEND:QUOTIDIANO LOCALE N.1:1,50:2:1\r\r\nPAGA::CONTANTE:1\r\r\n";
    EXPECT_EQ(file("Scontrini/scontrino.txt"), uno);
    EXPECT_TRUE(QDir(cartella->filePath("Rodedi/Dati")).exists());
    vendi("8000000000011");
    p->RegistratoreInvioDati();
    EXPECT_EQ(file("Scontrini/scontrino.txt"), uno + "VEND:QUOTIDIANO LOCALE N.1:1,50:1:1\r\r\nPAGA::CONTANTE:1\r\r\n");

    registratore("DATAPROCESS");
    vendi("8000000000011");
    p->RegistratoreInvioDati();
    EXPECT_EQ(file("Rodedi/Dati/SCONTRINO.TXT"), QByteArray("1\x7FQUOTIDIANO LOCAL\x7F" "1000\x7F" "150\x7F" "1\x7F\x7F\x7F" "1\x7F" "1\x7F\r\r\n"
                                                           "0\x7F" "1\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\r\r\n"));

    // The name of a CUSTOMFILE receipt comes from the clock.
    registratore("CUSTOMFILE");
    adesso = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2));
    vendi("8000000000011");
    p->RegistratoreInvioDati();
    EXPECT_EQ(file("Scontrini/Dati/SCO_2024_3_7_9_5_2.TXT"), QByteArray("\"GIORNALI\"1*150H1R\r\n1T\r\n"));
    EXPECT_EQ(QDir(cartella->filePath("Scontrini/Dati")).entryList(QDir::Files), QStringList{"SCO_2024_3_7_9_5_2.TXT"});

    // Paid by transfer: the ELA and FASY formats write nothing.
    gTipoPagamentoScontrino = 2;
    for (const char* modello : {"OLIVETTIELA", "FASY"}) {
        registratore(modello);
        vendi("8000000000011");
        p->RegistratoreInvioDati();
    }
    EXPECT_EQ(file("Scontrini/scontrino.txt").count("PAGA"), 2);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
    venditaChiusa(6);
}

TEST_F(RegistratoreInvioTest, WithoutTheReceiptFolderRowNothingIsWritten)
{
    registratore("FASY");
    vendi("8000000000011");
    p->RegistratoreInvioDati();
    EXPECT_EQ(messaggi(), QStringList{kNonInviato});
    EXPECT_TRUE(ErrorLogLast().contains("RegCassaPath")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(QDir(cartella->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(cartella->filePath("scontrino.txt")));
    venditaChiusa(1);
}
