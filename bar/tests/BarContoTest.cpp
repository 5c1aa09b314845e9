#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "bar/BarConto.h"
#include "bar/BarOrdine.h"
#include "bar/frmBarResto.h"
#include "core/ConnectionStrings.h"
#include "bar/tests/BarProva.h"
#include "core/Registratori.h"
#include "platform/SerialPortSetup.h"
#include "sales/SalesWindows.h"
#include "sales/frmDocumentoVendita.h"
#include "sales/registers/RegistratoreInvio.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PtyCoppia.h"

namespace {

const QString kCard = QStringLiteral("4790000000017");

// The bill's keypad, lines, closing, change and card over the small bar of BarProvaTest.
class BarContoTest : public BarProvaTest {
protected:
    void SetUp() override
    {
        BarProvaTest::SetUp();
        esegui("UPDATE Uscite SET Giacenza = 10, PrezzoNetto = 1 WHERE IDUscita IN (1010, 1030)");
        SalesWindowsRegister();
        cartella = std::make_unique<QTemporaryDir>();
        RegistratoreCartellaBaseSet(cartella->path());
    }
    void TearDown() override
    {
        gRegistratoreAttivo = false;
        gRegistratoreTipo.clear();
        gTipoPagamentoScontrino = 0;
        RegistratoreCartellaBaseSet(QString());
        SerialPortDeviceSet(1, QString());
        BarProvaTest::TearDown();
    }
    // The bar open on the place with its stored lines.
    void apriSu(int tavolo)
    {
        apri();
        if (tavolo != 0)
            bar->Option1_Click(tavolo);
    }
    int conta(const QString& sql, const QVariantList& v = {}) { return valore(sql, v).toInt(); }
    QString cella(int riga, int colonna) { return bar->MSFlexGrid1->item(riga, colonna)->text(); }
    QString movimenti()
    {
        return testo("SELECT COALESCE(string_agg(idmovimento || ' ' || trim_scale(ImportoMovimento) || ' ' || causale || ' ' || "
                     "IdDocRiferimento, ', ' ORDER BY idmovimento), '') FROM BadgeRighe WHERE codbadge = ?",
                     {kCard});
    }
    // The sales documents: type, description, party, rows as quantity x unit price / VAT.
    QStringList vendite()
    {
        Query q(*admin,
                "SELECT d.IDTipoDocumento || ' ' || COALESCE(d.Descrizione, '') || ' ' || d.IDFornitore || ':' || "
                "COALESCE((SELECT string_agg(r.NumeroRiga || '=' || r.IDUscita || 'x' || trim_scale(r.Qta) || '@' || trim_scale(r.PrezzoCopertina) "
                "|| '/' || trim_scale(r.IVA), ' ' ORDER BY r.NumeroRiga) FROM DocumentiRighe r WHERE r.IDDocumento = d.IDDocumento), '') "
                "FROM Documenti d WHERE d.IDTipoDocumento = 7 ORDER BY d.IDDocumento");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QString giacenze() { return testo("SELECT string_agg(trim_scale(Giacenza)::text, ' ' ORDER BY IDUscita) FROM Uscite WHERE IDUscita IN (1010, 1030)"); }
    void registratore(const char* modello)
    {
        gRegistratoreAttivo = true;
        gRegistratoreTipo = QString::fromLatin1(modello);
        gRegistratorePorta = 1;
        gRegistratoreSettings = QStringLiteral("9600,n,8,1");
        gRegistratoreHandshaking = 0;
    }
    // The place's stored lines as a screen that has just read them holds them.
    QList<RigaConto> mostrate(int tavolo)
    {
        OrdineBar o;
        OrdineLeggi(*admin, tavolo, &o);
        QList<RigaConto> r;
        for (const RigaOrdine& l : o.righe)
            r.append({l.IDUscita, l.Qta.toSql(), l.PrezzoRiga.toSql(), l.IDRiga, l.Qta, l.PrezzoRiga});
        return r;
    }
    std::unique_ptr<QTemporaryDir> cartella;
};

TEST_F(BarContoTest, TheKeypadAndThePriceFilterWriteWhereTheModeSays)
{
    apri();
    // Quantity mode: a selected "1" is replaced, then the digits are appended.
    for (const bool selezionato : {true, false}) {
        bar->TextPz_GotFocus();
        bar->TextPz->setText("1");
        if (selezionato)
            bar->TextPz->selectAll();
        bar->CmdNum[2]->click();
        bar->CmdNum[5]->click();
        EXPECT_EQ(bar->TextPz->text(), selezionato ? "25" : "125");
    }
    // Price mode, typed from the keyboard: each case starts from its text with the caret at the end.
    const struct {
        const char* prima;
        const char* digitato;
        const char* dopo;
    } casi[] = {
        {"12", ".500", "12.50"},     // two decimals at most
        {"123456", "7.", "123456."},  // six characters for a digit, not for "."
        {"-12", "-", "-12"},          // a second minus
        {"1,5", ".", "1,5"},          // one separator
        {"", "a,-3", "-3"},           // letters and the keyboard's comma never pass
    };
    bar->CmdPrezzo_Click();
    EXPECT_TRUE(bar->TextPz->isReadOnly());
    EXPECT_FALSE(bar->TextPrezzo->isReadOnly());
    for (const auto& c : casi) {
        SCOPED_TRACE(c.prima);
        bar->TextPrezzo->setText(c.prima);
        QTest::keyClicks(bar->TextPrezzo, c.digitato);
        EXPECT_EQ(bar->TextPrezzo->text(), c.dopo);
    }
    // With the whole text selected a minus at the start passes.
    bar->TextPrezzo->setText("-12");
    bar->TextPrezzo->selectAll();
    QTest::keyClicks(bar->TextPrezzo, "-");
    EXPECT_EQ(bar->TextPrezzo->text(), "-");
    // The keypad's comma, then a typed ".".
    bar->TextPrezzo->clear();
    bar->CmdNum[1]->click();
    bar->CmdVirgola->click();
    bar->CmdVirgola->click();
    bar->CmdNum[5]->click();
    QTest::keyClicks(bar->TextPrezzo, ".");
    EXPECT_EQ(bar->TextPrezzo->text(), "1,5");

    // Both locked (the confirm of an empty bill): digits go nowhere, "C" and "," act on the price.
    bar->cmdINVIO_Click();
    EXPECT_TRUE(bar->TextPz->isReadOnly() && bar->TextPrezzo->isReadOnly());
    bar->TextPrezzo->setText("12");
    bar->CmdNum[3]->click();
    bar->CmdCancTesto->click();
    bar->CmdVirgola->click();
    EXPECT_EQ(bar->TextPrezzo->text(), "1,");
    EXPECT_TRUE(bar->TextPz->text().isEmpty());

    // A code read into the quantity field moves to the code field when it loses the focus.
    for (const char* testo : {"12345678", "8000000000011"}) {
        bar->TextPz->setFocus();
        bar->TextPz->setText(testo);
        bar->TextPrezzo->setFocus();
        const bool codice = QByteArray(testo).size() > 8;
        EXPECT_EQ(bar->txtBarcode->text(), codice ? testo : "");
        EXPECT_EQ(bar->TextPz->text(), testo);
        if (codice) {
            EXPECT_EQ(QApplication::focusWidget(), bar->txtBarcode);
        }
    }
}

TEST_F(BarContoTest, TheConfirmChangesTheLastLineAndStoresTheWholeBillAgain)
{
    riga(0, 1000, 0, "1", "1");
    riga(0, 1010, 1, "1", "2.5");
    riga(0, 1030, 2, "1", "1.6");
    apri();
    const struct {
        const char* qta;
        const char* prezzo;
        const char* cellaQta;
        const char* cellaImporto;
        const char* pezzi;
        const char* totale;
        const char* ultimaRiga;  // as stored: quantity, unit price, amount
    } casi[] = {
        {"2", "1,5", "2", "3,00", "4", "6,50", "2:1030:2:1.5:3"},
        {"1", ".5", "1", "0,50", "3", "4,00", "2:1030:1:0.5:0.5"},
        {"", "", "1", "0,50", "3", "4,00", "2:1030:1:0.5:0.5"},
        // An empty price box charges the new quantity at the line's unit price.
        {"3", "", "3", "1,50", "5", "5,00", "2:1030:3:0.5:1.5"},
        {"2,5", "2", "2,5", "5,00", "4", "8,50", "2:1030:2.5:2:5"},
        {"3", "", "3", "6,00", "5", "9,50", "2:1030:3:2:6"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.qta + std::string("/") + c.prezzo);
        adesso = adesso.addSecs(60);
        bar->MSFlexGrid1->setCurrentCell(0, 0);
        bar->TextPz->setText(c.qta);
        bar->TextPrezzo->setText(c.prezzo);
        bar->cmdINVIO_Click();
        EXPECT_EQ(cella(2, 1), c.cellaQta);
        EXPECT_EQ(cella(2, 2), c.cellaImporto);
        EXPECT_EQ(cella(0, 1), "1");
        EXPECT_EQ(bar->TextPezzi->text(), c.pezzi);
        EXPECT_EQ(bar->TextTOT->text(), c.totale);
        EXPECT_EQ(testo("SELECT string_agg(NumeroRiga || ':' || IDProdotto || ':' || trim_scale(Qta) || ':' || trim_scale(PrezzoUnitario) "
                        "|| ':' || trim_scale(PrezzoRiga), ' ' ORDER BY NumeroRiga) FROM BarTavoliOrdine WHERE IDTavolo = 0"),
                  "0:1000:1:1:1 1:1010:1:2.5:2.5 " + QString(c.ultimaRiga));
        // Every line carries this confirm's time.
        EXPECT_EQ(testo("SELECT string_agg(DISTINCT OraOrdinazione::text, ',') FROM BarTavoliOrdine WHERE IDTavolo = 0"),
                  adesso.time().toString("HH:mm:ss"));
        EXPECT_TRUE(bar->TextPz->isReadOnly() && bar->TextPrezzo->isReadOnly());
        EXPECT_TRUE(bar->TextPz->text().isEmpty() && bar->TextPrezzo->text().isEmpty());
    }
    // A quantity that is no number, or that counts no copy, is refused: nothing changes.
    const QString prima = righe();
    for (const char* qta : {"abc", "0", "0,4"}) {
        bar->TextPz->setText(qta);
        bar->TextPrezzo->setText("1");
        bar->cmdINVIO_Click();
        EXPECT_EQ(messaggi(), QStringList{"Inserire il numero di copie"});
        EXPECT_EQ(righe(), prima);
        EXPECT_EQ(cella(2, 1), "3");
        EXPECT_EQ(bar->TextPz->text(), qta);
    }
}

TEST_F(BarContoTest, DeletingALineRenumbersTheRestOfItsPlaceOnly)
{
    riga(0, 1000, 0, "1", "1");
    riga(0, 1010, 1, "2", "2.5");
    riga(0, 1030, 2, "3", "1.6");
    riga(100, 1000, 0, "1", "1");
    apri();
    bar->MSFlexGrid1->setCurrentCell(1, 0);
    bar->CmdElimina_Click();
    EXPECT_EQ(righe(0), "0:1000:1:1 1:1030:3:4.8");
    EXPECT_EQ(testo("SELECT string_agg(DISTINCT OraOrdinazione::text, ',') FROM BarTavoliOrdine WHERE IDTavolo = 0"), "10:00:00");
    EXPECT_EQ(griglia(), (QStringList{"1000 1,00", "1030 4,80"}));
    EXPECT_EQ(bar->TextPezzi->text(), "4");
    EXPECT_EQ(bar->TextTOT->text(), "5,80");
    EXPECT_TRUE(bar->TextPz->isReadOnly());

    // The suspended bill's only line: its place is empty, the counter keeps its lines.
    bar->Option1_Click(100);
    bar->MSFlexGrid1->setCurrentCell(0, 0);
    bar->CmdElimina_Click();
    EXPECT_EQ(righe(100), "");
    EXPECT_EQ(righe(0), "0:1000:1:1 1:1030:3:4.8");
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(bar->TextPezzi->text(), "0");
    EXPECT_EQ(bar->TextTOT->text(), "0,00");

    // With no line chosen, the last one goes.
    bar->Option1_Click(0);
    ASSERT_EQ(bar->MSFlexGrid1->currentRow(), -1);
    bar->CmdElimina_Click();
    EXPECT_EQ(righe(0), "0:1000:1:1");
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarContoTest, AReceiptRecordsTheBillOnceAndSendsItToTheRegister)
{
    PtyCoppia linea;
    ASSERT_TRUE(linea.pronta());
    SerialPortDeviceSet(1, linea.programma());
    registratore("CUSTOM");
    // An empty bill does nothing.
    apri();
    bar->CmdScontrino_Click();
    EXPECT_TRUE(vendite().isEmpty());

    riga(0, 1010, 0, "2", "1.2");
    riga(0, 1030, 1, "1", "3");
    riga(3, 1010, 0, "1", "2.5");
    bar->Caricaliste();
    bar->OptTipoPagamento[1]->click();
    bar->CmdScontrino_Click();
    // VAT key 2 is charged at its rate, key 1 carries none.
    EXPECT_EQ(vendite(), QStringList{"7 CASSA 1:1=1010x2@1.2/22 2=1030x1@3/0"});
    EXPECT_EQ(giacenze(), "8 9");
    EXPECT_EQ(righe(0), "");
    EXPECT_EQ(righe(3), "0:1010:1:2.5");
    const QByteArray ricevuto = linea.leggiFino("1T");
    EXPECT_TRUE(ricevuto.contains("1T")) << ricevuto.toStdString();
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(bar->TextPezzi->text(), "0");
    EXPECT_EQ(bar->TextTOT->text(), "0");
    EXPECT_TRUE(bar->OptTipoPagamento[0]->isChecked());
    EXPECT_EQ(gTipoPagamentoScontrino, 0);

    // A bill changed meanwhile on another workstation is not recorded: the barman is told, and the
    // bar shows it again.
    bar->Option1_Click(3);
    riga(3, 1030, 1, "1", "3");
    bar->CmdScontrino_Click();
    EXPECT_EQ(vendite().size(), 1);
    EXPECT_EQ(messaggi(), QStringList{ContoCambiatoMessaggio()});
    EXPECT_EQ(griglia(), (QStringList{"1010 2,50", "1030 3,00"}));
    // Nor one closed there.
    esegui("DELETE FROM BarTavoliOrdine WHERE IDTavolo = 3");
    bar->CmdScontrino_Click();
    EXPECT_EQ(vendite().size(), 1);
    EXPECT_EQ(messaggi(), QStringList{ContoCambiatoMessaggio()});
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);

    // A line that counts no copy: nothing is recorded and the bill stays open.
    riga(3, 1010, 0, "0", "2.5");
    bar->Option1_Click(3);
    bar->CmdScontrino_Click();
    EXPECT_EQ(vendite().size(), 1);
    EXPECT_EQ(righe(3), "0:1010:0:0");
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("VenditaScontrino")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_F(BarContoTest, ThePaymentKindReachesTheRegister)
{
    registratore("OLIVETTIELA");
    esegui("INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES (5, 'RegCassaPath', '1', ?)",
           {cartella->filePath("Scontrini")});
    apri();
    for (const int tipo : {1, 2}) {
        riga(0, 1030, 0, "1", "3");
        bar->Caricaliste();
        bar->OptTipoPagamento[tipo]->click();
        bar->CmdScontrino_Click();
    }
    QFile f(cartella->filePath("Scontrini/scontrino.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The card's receipt alone: a transfer writes nothing in this format.
    EXPECT_EQ(f.readAll().count("1020;5"), 1);
    EXPECT_EQ(vendite().size(), 2);
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarContoTest, TheDocumentButtonRecordsTheSuspendedBillAndOpensTheCustomerDocuments)
{
    riga(0, 1010, 0, "1", "2.5");
    riga(100, 1030, 0, "2", "1.6");
    apriSu(100);
    bool aperta = false;
    inAttesa(bar, [&] {
        auto* d = qobject_cast<frmDocumentoVendita*>(WindowRegistry::existing("frmDocumentoVendita"));
        ASSERT_NE(d, nullptr);
        aperta = d->IDDocumento != 0 && d->IDCliente == 0;
        d->cmdCancel->click();
    });
    bar->CmdBarFattura_Click();
    EXPECT_TRUE(aperta);
    EXPECT_EQ(vendite(), QStringList{"7 CASSA 1:1=1030x2@1.6/0"});
    EXPECT_EQ(righe(100), "");
    EXPECT_EQ(righe(0), "0:1010:1:2.5");
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
}

TEST_F(BarContoTest, TheChangeWindowShowsTheChangeAndClosesTheBillByReceipt)
{
    riga(0, 1010, 0, "5", "2.5");
    apri();
    frmBarResto* resto = nullptr;
    inAttesa(bar, [&] {
        resto = qobject_cast<frmBarResto*>(WindowRegistry::existing("frmBarResto"));
        ASSERT_NE(resto, nullptr);
        resto->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(resto));
        EXPECT_EQ(resto->txtTotale->text(), "12,50");
        // No register in use: its button is hidden.
        EXPECT_TRUE(resto->cmdRegistratore->isHidden());
        const struct {
            const char* contante;
            const char* mostrato;
            const char* resto;
        } casi[] = {{"20", "20,00", "7,50"}, {"10", "10,00", "-2,50"}};
        for (const auto& c : casi) {
            resto->txtContante->setFocus();
            resto->txtContante->setText(c.contante);
            QTest::keyClick(resto->txtContante, Qt::Key_Return);
            EXPECT_EQ(resto->txtContante->text(), c.mostrato);
            EXPECT_EQ(resto->txtResto->text(), c.resto);
            EXPECT_EQ(resto->focusWidget(), resto->txtResto);
        }
        resto->txtContante->clear();
        for (QPushButton* b : {resto->CmdNum[2], resto->CmdNum[0], resto->CmdVirgola, resto->CmdNum[5]})
            b->click();
        EXPECT_EQ(resto->txtContante->text(), "20,5");
        // An empty cash field computes nothing: the failure is logged.
        resto->txtContante->clear();
        const QString prima = resto->txtResto->text();
        QTest::keyClick(resto->txtContante, Qt::Key_Return);
        EXPECT_TRUE(ErrorLogLast().contains("txtContante_KeyPress")) << ErrorLogLast().toStdString();
        EXPECT_EQ(resto->txtResto->text(), prima);
        // No to the receipt: the window closes, the bill stays open.
        MsgBoxScript::install({vbNo});
        resto->txtResto->setFocus();
        QTest::keyClick(resto->txtResto, Qt::Key_Return);
    });
    bar->CmdBarResto_Click();
    EXPECT_EQ(messaggi(), QStringList{"Vuoi stampare lo scontrino?"});
    EXPECT_TRUE(vendite().isEmpty());
    EXPECT_EQ(righe(0), "0:1010:5:12.5");
    EXPECT_EQ(bar->focusWidget(), bar->txtBarcode);

    // F4 closes the bill by receipt, with no register as with one.
    inAttesa(bar, [&] { QTest::keyClick(resto->txtContante, Qt::Key_F4); });
    bar->CmdBarResto_Click();
    EXPECT_FALSE(resto->isVisible());
    EXPECT_EQ(vendite(), QStringList{"7 CASSA 1:1=1010x5@2.5/22"});
    EXPECT_EQ(righe(0), "");
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
}

TEST_F(BarContoTest, TheCardPaysTheBillAndAsksBeforeAnyChargeBeyondWhatItCovers)
{
    DatiProva::Soggetto(*admin, 30, "CL", "Mario Rossi");
    esegui("INSERT INTO Badge (codbadge, idcliente, saldo) VALUES (?, 30, 12.5)", {kCard});
    apri();
    const auto documenti = [&] {
        return testo("SELECT COALESCE(string_agg(IDTipoDocumento || ' ' || IDFornitore || ' ' || CondizionePagamento || ' ' || Pagato || ' ' || "
                     "trim_scale(TotaleBolla) || ' ' || (SELECT count(*) FROM DocumentiRighe r WHERE r.IDDocumento = d.IDDocumento), ', ' "
                     "ORDER BY IDDocumento), '') FROM Documenti d");
    };
    // An empty bill: a code no card has, then the card's balance; nothing is written.
    scansiona("4790000000024");
    EXPECT_EQ(messaggi(), QStringList{" Tessara del cliente non trovata"});
    EXPECT_TRUE(bar->txtBarcode->text().isEmpty());
    scansiona("  " + kCard + " ");
    EXPECT_EQ(messaggi(), QStringList{"Credito residuo 12,5 €\r\n\r\nTessera '" + kCard + "'"});
    EXPECT_TRUE(bar->txtBarcode->text().isEmpty());
    EXPECT_EQ(movimenti(), "");

    // A bill of the whole balance is paid at once; the bill stays open.
    riga(0, 1010, 0, "5", "2.5");
    bar->Caricaliste();
    scansiona("4790000000024");
    EXPECT_EQ(messaggi(), QStringList{" Tessara del cliente non trovata"});
    EXPECT_EQ(bar->txtBarcode->text(), "4790000000024");
    scansiona(" " + kCard);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(movimenti(), "1 -12.5 Vendita 1");
    EXPECT_EQ(testo("SELECT trim_scale(saldo) FROM Badge WHERE codbadge = ?", {kCard}), "0");
    EXPECT_EQ(documenti(), "7 30 Tessera prepagata true 0 0");
    EXPECT_EQ(righe(0), "0:1010:5:12.5");
    EXPECT_EQ(bar->txtBarcode->text(), " " + kCard);

    // Again on the same bill: asked first; No writes nothing.
    MsgBoxScript::install({vbNo});
    scansiona(kCard);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Credito");
    messaggi();
    EXPECT_EQ(movimenti(), "1 -12.5 Vendita 1");

    // Another place, one cent beyond the balance: the question, No, then Yes.
    esegui("UPDATE Badge SET saldo = 12.5 WHERE codbadge = ?", {kCard});
    riga(2, 1010, 0, "1", "12.51");
    bar->Option1_Click(2);
    for (const MsgBoxResult risposta : {vbNo, vbYes}) {
        MsgBoxScript::install({risposta});
        scansiona(kCard);
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Credito residuo 12,5 € Vuoi accreditare la vendita,Comunque?");
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Credito");
        messaggi();
    }
    EXPECT_EQ(movimenti(), "1 -12.5 Vendita 1, 2 -12.51 Vendita 1");

    // A document that cannot be written leaves no movement and the balance as it was.
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON Documenti FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    const QString saldo = testo("SELECT trim_scale(saldo) FROM Badge WHERE codbadge = ?", {kCard});
    bar->Option1_Click(0);
    MsgBoxScript::install({vbYes, vbYes});
    scansiona(kCard);
    messaggi();
    EXPECT_EQ(movimenti(), "1 -12.5 Vendita 1, 2 -12.51 Vendita 1");
    EXPECT_EQ(testo("SELECT trim_scale(saldo) FROM Badge WHERE codbadge = ?", {kCard}), saldo);
    EXPECT_TRUE(ErrorLogLast().contains("controllofydelity")) << ErrorLogLast().toStdString();
}

// The rewrites stand or fall whole, and take turns on one place.
TEST_F(BarContoTest, APlacesLinesAreRewrittenWholeAndOneWorkstationAtATime)
{
    riga(0, 1010, 0, "1", "2.5");
    riga(0, 1030, 1, "1", "1.6");
    const QString prima = righe(0);
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    esegui("CREATE TRIGGER rifiuta BEFORE UPDATE ON BarTavoliOrdine FOR EACH ROW WHEN (NEW.IDProdotto = 1030) EXECUTE FUNCTION rifiuta()");
    QList<RigaConto> conto = mostrate(0);
    conto[0].Qta = "2";
    conto[0].Importo = "5,00";
    EXPECT_THROW(OrdineConferma(cn, 0, conto, QTime(11, 0)), Failure);
    EXPECT_EQ(righe(0), prima);
    esegui("DROP TRIGGER rifiuta ON BarTavoliOrdine");
    // An issue gone from the catalogue: nothing is sold, nothing leaves stock, the lines stay.
    riga(4, 1010, 0, "1", "2.5");
    riga(4, 5555, 1, "1", "1.6");
    EXPECT_THROW(ContoChiudi(cn, 4, mostrate(4), 1, adesso), Failure);
    EXPECT_EQ(righe(4), "0:1010:1:2.5 1:5555:1:1.6");
    EXPECT_TRUE(vendite().isEmpty());
    EXPECT_EQ(giacenze(), "10 10");

    // Another workstation holds the place: the deletion waits for it, then finds the lines changed
    // and deletes nothing.
    const QList<RigaConto> viste = mostrate(0);
    Connection altra;
    altra.openOrThrow(DataConnectionString());
    altra.beginOrThrow();
    ScalarOrThrow(altra, "SELECT count(*) FROM (SELECT pg_advisory_xact_lock(hashtext('BarTavolo'), 0)) AS turno");
    std::atomic<bool> finito = false;
    std::string errore;
    EsitoConto eliminata = EsitoConto::Fatto;
    std::thread elimina([&] {
        try {
            Connection c;
            c.openOrThrow(DataConnectionString());
            eliminata = OrdineRigaElimina(c, 0, viste, viste[0].IDRiga);
        } catch (const Failure& f) {
            errore = f.descrizione.toStdString();
        }
        finito = true;
    });
    const bool attende = aspetta([&] {
        return valore("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
                   .toInt() == 1;
    });
    EXPECT_TRUE(attende);
    EXPECT_FALSE(finito);
    ExecOrThrow(altra, "INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta) VALUES (0, 1000, 2, 1)");
    altra.commitOrThrow();
    elimina.join();
    EXPECT_EQ(errore, "");
    EXPECT_EQ(eliminata, EsitoConto::Cambiato);
    EXPECT_EQ(righe(0), "0:1010:1:2.5 1:1030:1:1.6 2:1000:1:0");
}

// The quantity a button or a scan proposes is replaced by the first keypad digit, as a selection
// would be; the digits after it are appended.
TEST_F(BarContoTest, TheKeypadReplacesTheProposedQuantityAfterAButtonOrAScan)
{
    apri();
    bar->primavolta = true;
    const struct {
        const char* nome;
        std::function<void()> scegli;
        QList<int> cifre;
        const char* riga;  // the stored line after "Invio"
    } casi[] = {
        {"lettura, 2", [&] { scansiona("977000000000100012"); }, {2}, "1030:2:3.2"},
        {"lettura, 2 e 5", [&] { scansiona("977000000000100012"); }, {2, 5}, "1030:25:40"},
        {"pulsante, 2", [&] { premi(0, 1); }, {2}, "1010:2:5"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui("DELETE FROM BarTavoliOrdine");
        bar->Caricaliste();
        c.scegli();
        ASSERT_EQ(bar->TextPz->text(), "1");
        for (int cifra : c.cifre)
            bar->CmdNum[cifra]->click();
        bar->cmdINVIO_Click();
        EXPECT_EQ(righe(), "0:" + QString(c.riga));
    }
    EXPECT_TRUE(messaggi().isEmpty());
}

// A price typed at the till is what the sale records: its rows, its totals and the receipt agree
// with the amount charged, not with the list prices.
TEST_F(BarContoTest, ATypedPriceIsWhatTheSaleDocumentTotals)
{
    registratore("OLIVETTIELA");
    esegui("INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES (5, 'RegCassaPath', '1', ?)",
           {cartella->filePath("Scontrini")});
    esegui("UPDATE Uscite SET PrezzoNetto = 2.0492 WHERE IDUscita = 1010");
    apri();
    const struct {
        const char* codice;
        int pulsante;
        const char* qta;
        QList<int> prezzo;  // keypad digits, -1 the comma
    } righeConto[] = {
        {"977000000000100012", -1, "3", {2, -1, 6, 5}},  // 1,60 listed, 2,65 charged, no VAT
        {nullptr, 1, "2", {3, -1, 0, 5}},                  // 2,50 listed, 3,05 charged, VAT 22%
    };
    bar->primavolta = true;
    for (const auto& r : righeConto) {
        if (r.codice)
            scansiona(r.codice);
        else
            premi(0, r.pulsante);
        bar->TextPz->setText(r.qta);
        bar->CmdPrezzo_Click();
        for (int k : r.prezzo)
            (k < 0 ? bar->CmdVirgola : bar->CmdNum[k])->click();
        bar->cmdINVIO_Click();
    }
    EXPECT_EQ(griglia(), (QStringList{"1030 7,95", "1010 6,10"}));
    EXPECT_EQ(bar->TextTOT->text(), "14,05");
    bar->CmdScontrino_Click();
    EXPECT_EQ(vendite(), QStringList{"7 CASSA 1:1=1030x3@2.65/0 2=1010x2@3.05/22"});
    // The net of the taxed line is that of what was charged: 3,05 is 2,50 and its 22%.
    EXPECT_EQ(testo("SELECT trim_scale(TotaleBolla) || ' ' || trim_scale(TotaleImponibile) || ' ' || trim_scale(TotaleIVA) || ' ' || "
                    "(SELECT trim_scale(SUM(Qta * PrezzoCopertina)) FROM DocumentiRighe r WHERE r.IDDocumento = d.IDDocumento) "
                    "FROM Documenti d WHERE Descrizione = 'CASSA'"),
              "14.05 5 1.1 14.05");
    QFile f(cartella->filePath("Scontrini/scontrino.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray scontrino = f.readAll();
    for (const char* importo : {";7,95;", ";6,10;", ";14,05"})
        EXPECT_TRUE(scontrino.contains(importo)) << importo << scontrino.toStdString();
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

// Six drinks for the price of one was what a quantity changed with the price box empty charged:
// the amount follows the quantity at the line's unit price, in the bill, the sale and the stock.
TEST_F(BarContoTest, AQuantityWithAnEmptyPriceBoxIsChargedAtTheLinesUnitPrice)
{
    apri();
    bar->primavolta = true;
    premi(0, 1);
    // Confirmed as it came; the price box is empty after it.
    bar->cmdINVIO->click();
    ASSERT_TRUE(bar->TextPrezzo->text().isEmpty());
    ASSERT_EQ(righe(), "0:1010:1:2.5");
    QTest::mouseClick(bar->TextPz, Qt::LeftButton);
    bar->CmdNum[6]->click();
    bar->cmdINVIO->click();
    EXPECT_EQ(griglia(), QStringList{"1010 15,00"});
    EXPECT_EQ(bar->TextTOT->text(), "15,00");
    EXPECT_EQ(righe(), "0:1010:6:15");
    bar->CmdScontrino->click();
    EXPECT_EQ(vendite(), QStringList{"7 CASSA 1:1=1010x6@2.5/22"});
    EXPECT_EQ(giacenze(), "4 10");
    EXPECT_TRUE(messaggi().isEmpty());
}

// A line's rows at whole cents add up to its copies and its amount, whatever their signs.
TEST(RigheCentesimiTest, TheRowsOfALineAddUpToItsCopiesAndAmountAtWholeCents)
{
    const struct {
        int qta;
        const char* importo;
        const char* righe;
    } casi[] = {
        {2, "5", "2x2.50"},
        {6, "1.15", "5x0.19 1x0.20"},
        {2, "2.75", "1x1.37 1x1.38"},
        {3, "-1", "1x-0.34 2x-0.33"},
        {-2, "3.01", "-1x-1.51 -1x-1.50"},
        {-3, "-1", "-2x0.33 -1x0.34"},
        {7, "0.03", "4x0.00 3x0.01"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.importo);
        QStringList righe;
        for (const RigaCentesimi& r : RigheCentesimi(c.qta, Currency::fromString(c.importo)))
            righe << QString::number(r.Qta) + "x" + r.Prezzo.toString(2);
        EXPECT_EQ(righe.join(' '), c.righe);
    }
    EXPECT_THROW(RigheCentesimi(0, Currency(1)), Failure);
}

// What each register would charge for the receipt it was sent: its rows' quantities times their
// unit prices, or the row amounts where the format sends them.
Currency totaleScontrino(ModelloRegistratore m, const QByteArray& byte)
{
    const QString t = QString::fromLatin1(byte);
    const struct {
        ModelloRegistratore modello;
        const char* riga;  // captures the quantity and the price, or the row amount alone
        int qta;           // which capture is the quantity
        bool centesimi;
    } formati[] = {
        {ModelloRegistratore::Olivetti, "VEND:[^:]*:([^:]+):([^:]+):\\d+\\r", 2, false},
        {ModelloRegistratore::OlivettiEla, "1021;1;;\\d+;1;;[^;]*;([^;]+);;;;;;", 0, false},
        {ModelloRegistratore::DataProcess, "^1\\x7f[^\\x7f]*\\x7f(\\d+)000\\x7f(\\d+)\\x7f", 1, true},
        {ModelloRegistratore::Fasy, "^1 {26}(.{10}).{3}.{42}(.{1,10})\\r$", 2, false},
        {ModelloRegistratore::CustomFile, "\"[^\"]*\"([^*]+)\\*(\\d+)H\\d+R", 1, true},
        {ModelloRegistratore::Custom, "\"[^\"]*\"([^*]+)\\*(\\d+)H\\d+R", 1, true},
        {ModelloRegistratore::Sarema, "\"[^\"]*\"([^*]+)\\*([^H]+)H\\d+R", 1, false},
        {ModelloRegistratore::Rch, "=R\\d+/\\$(\\d+)/\\*(\\S+)", 2, true},
    };
    Currency totale;
    for (const auto& f : formati) {
        if (f.modello != m)
            continue;
        QRegularExpressionMatchIterator i = QRegularExpression(QString::fromLatin1(f.riga), QRegularExpression::MultilineOption).globalMatch(t);
        while (i.hasNext()) {
            const QRegularExpressionMatch r = i.next();
            Currency a, b;
            EXPECT_TRUE(Currency::parse(r.captured(1).trimmed(), &a)) << r.captured(0).toStdString();
            if (f.qta == 0) {
                totale += a;
                continue;
            }
            EXPECT_TRUE(Currency::parse(r.captured(2).trimmed(), &b)) << r.captured(0).toStdString();
            const Currency qta = f.qta == 1 ? a : b;
            Currency prezzo = f.qta == 1 ? b : a;
            if (f.centesimi)
                prezzo = prezzo / 100;
            totale += qta * prezzo;
        }
    }
    return totale;
}

// A bill whose lines are not a whole number of cents a copy (6 juices for 1,15 and 3 for 1,00
// stored by an earlier version, 2,5 typed from the keyboard at 1,10): every register format is
// sent the bill's total to the cent, and so are the sale's rows and totals.
TEST_F(BarContoTest, EveryRegisterFormatIsSentTheBillsTotalToTheCent)
{
    PtyCoppia linea;
    ASSERT_TRUE(linea.pronta());
    SerialPortDeviceSet(1, linea.programma());
    esegui("INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES (5, 'RegCassaPath', '1', ?)",
           {cartella->filePath("Scontrini")});
    esegui("UPDATE Uscite SET Giacenza = 100 WHERE IDUscita IN (1000, 1010, 1030)");
    apri();
    const struct {
        const char* nome;
        ModelloRegistratore modello;
        const char* file;  // under the folder of the receipt files; none for a serial line
    } modelli[] = {
        {"OLIVETTI", ModelloRegistratore::Olivetti, "Scontrini/scontrino.txt"},
        {"OLIVETTIELA", ModelloRegistratore::OlivettiEla, "Scontrini/scontrino.txt"},
        {"DATAPROCESS", ModelloRegistratore::DataProcess, "Rodedi/Dati/SCONTRINO.TXT"},
        {"FASY", ModelloRegistratore::Fasy, "Scontrini/scontrino.txt"},
        {"CUSTOMFILE", ModelloRegistratore::CustomFile, "Scontrini/Dati"},
        {"SAREMA", ModelloRegistratore::Sarema, nullptr},
        {"CUSTOM", ModelloRegistratore::Custom, nullptr},
        {"RCH", ModelloRegistratore::Rch, nullptr},
    };
    for (const auto& m : modelli) {
        SCOPED_TRACE(m.nome);
        QDir(cartella->path()).removeRecursively();
        QDir().mkpath(cartella->path());
        esegui("DELETE FROM BarTavoliOrdine");
        esegui("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, OraOrdinazione) VALUES "
               "(0, 1010, 0, 6, 0.1917, 1.15, '10:00'), (0, 1030, 1, 2.5, 1.1, 2.75, '10:00'), (0, 1000, 2, 3, 0.3333, 1, '10:00')");
        bar->Caricaliste();
        ASSERT_EQ(bar->TextTOT->text(), "4,90");
        const Currency conto = Currency::fromString("4.90");
        registratore(m.nome);
        const int prima = conta("SELECT COALESCE(MAX(IDDocumento), 0) FROM Documenti");
        bar->CmdScontrino->click();
        const int documento = conta("SELECT MAX(IDDocumento) FROM Documenti");
        ASSERT_GT(documento, prima);
        // Every stored row is its unit price times its quantity, to the cent.
        EXPECT_EQ(conta("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ? AND PrezzoCopertina <> round(PrezzoCopertina, 2)", {documento}), 0);
        EXPECT_EQ(testo("SELECT trim_scale(SUM(Qta * PrezzoCopertina)) FROM DocumentiRighe WHERE IDDocumento = ?", {documento}), "4.9");
        EXPECT_EQ(testo("SELECT trim_scale(TotaleBolla) FROM Documenti WHERE IDDocumento = ?", {documento}), "4.9");
        EXPECT_EQ(testo("SELECT trim_scale(SUM(Qta)) FROM DocumentiRighe WHERE IDDocumento = ?", {documento}), "11");
        QByteArray scontrino;
        if (m.modello == ModelloRegistratore::Rch) {
            // No maker's control here: the commands it would be given.
            EXPECT_EQ(messaggi(), QStringList{"Lo scontrino non è stato inviato al registratore di cassa"});
            for (const RigaScontrino& r : ScontrinoRigheLeggi(*admin, documento))
                scontrino += ComandoRchRiga(r).toLatin1() + "\n";
        } else if (!m.file) {
            scontrino = linea.leggiFino("1T");
        } else {
            QString percorso = cartella->filePath(m.file);
            if (m.modello == ModelloRegistratore::CustomFile) {
                const QStringList file = QDir(percorso).entryList(QDir::Files);
                ASSERT_EQ(file.size(), 1);
                percorso += "/" + file.first();
            }
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << percorso.toStdString();
            scontrino = f.readAll();
        }
        EXPECT_EQ(totaleScontrino(m.modello, scontrino).toString(2), conto.toString(2)) << scontrino.toStdString();
        if (m.modello == ModelloRegistratore::OlivettiEla) {
            EXPECT_TRUE(scontrino.contains("1030;1;1;4,90 ")) << scontrino.toStdString();
        }
        if (m.modello != ModelloRegistratore::Rch) {
            EXPECT_TRUE(messaggi().isEmpty());
        }
    }
    EXPECT_EQ(testo("SELECT string_agg(trim_scale(Giacenza)::text, ' ' ORDER BY IDUscita) FROM Uscite WHERE IDUscita IN (1000, 1010, 1030)"),
              "76 52 84");
}

}  // namespace
