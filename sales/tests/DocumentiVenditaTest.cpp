/*
 * Drives the window that turns the open sale into documents for a customer, and the window that
 * lists documents already created. The first splits the sale's rows into publications, index 0 of
 * its arrays, and other goods, index 1. Ok writes a document for each part that has rows and
 * removes the sale, all or nothing. Tests set the customer's defaults in the database, open the
 * window with apri or from the sale screen, and read the outcome back with SQL.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/WindowRegistry.h"
#include "platform/report/ReportEngine.h"
#include "sales/frmDocumentoVendita.h"
#include "sales/frmSelezioneDocumenti.h"
#include "sales/tests/VenditaExtraProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"

namespace {

// A sale of two publications and a sweet, its rows numbered with gaps; the customer 30 pays by
// "Rimessa diretta" (0 days) unless a case says otherwise.
class DocumentiVenditaTest : public VenditaExtraTest {
protected:
    void SetUp() override
    {
        VenditaExtraTest::SetUp();
        ModelliReportCopia(folder());
        // The window reads these defaults when it loads, so a case that needs others must update
        // them before calling apri.
        esegui("UPDATE Soggetti SET IDTipoPagamento = 1, DocumentoRiepilogo = 0 WHERE IDSoggetto = 30");
        vendi(1001, "2");
        vendi(2000);
        vendi(1201);
        // Taken after the rows are sold, since the sale screen has a document key only once a sale
        // is open.
        vendita = p->IDDocumento;
        // Leaves gaps: 1, 2 and 3 become 5, 8 and 11. Documents numbered from 1 then show that the
        // rows were renumbered and not just moved.
        esegui("UPDATE DocumentiRighe SET NumeroRiga = NumeroRiga * 3 + 2 WHERE IDDocumento = ?", {vendita});
        // The registry hands out the same window that the sale screen opens, which lets a test act
        // on it through this pointer.
        w = WindowRegistry::get<frmDocumentoVendita>("frmDocumentoVendita");
    }
    // Both keys are set before show, which loads the data. A customer set later needs a call to
    // DatiLoad.
    void apri(int cliente)
    {
        w->IDDocumento = vendita;
        w->IDCliente = cliente;
        w->show();
    }
    // The customer's documents: type, number, description, terms, due date, paid, payment date, totals.
    QStringList documenti()
    {
        // A null operand makes the whole SQL concatenation null, hence COALESCE on the description
        // and the payment date. trim_scale drops trailing zeros, so 8.20 reads 8.2.
        Query q(*admin, "SELECT IDTipoDocumento || ' ' || Numero || ' ' || COALESCE(Descrizione, '') || '|' || CondizionePagamento || ' ' || "
                        "to_char(Scadenza, 'YYYY-MM-DD') || ' ' || Pagato || ' ' || COALESCE(to_char(DataPagamento, 'YYYY-MM-DD'), '-') || ' ' || "
                        "trim_scale(TotaleImponibile) || ' ' || trim_scale(TotaleIVA) || ' ' || trim_scale(TotaleBolla) "
                        "FROM Documenti WHERE IDFornitore = 30 ORDER BY IDDocumento");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Same filter and order as documenti(), so an index means the same document in both lists.
    QList<int> chiavi() 
    {
        Query q(*admin, "SELECT IDDocumento FROM Documenti WHERE IDFornitore = 30 ORDER BY IDDocumento");
        q.execOrThrow();
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    QString pdfTesto(const ReportEngine& engine)
    {
        // Each call writes over the same file, so the text of one report is read before the next
        // is printed.
        const QString pdf = folder() + "/documento.pdf";
        EXPECT_TRUE(engine.pages().writePdf(pdf, "Documento"));
        QProcess pr;
        pr.start("pdftotext", {"-layout", pdf, "-"});
        pr.waitForFinished(30000);
        return QString::fromUtf8(pr.readAllStandardOutput());
    }

    int vendita = 0;
    // Belongs to the registry; the fixture does not delete it.
    frmDocumentoVendita* w = nullptr;
};

TEST_F(DocumentiVenditaTest, PublicationsAndGoodsGiveTwoDocumentsAndTheSaleIsGone)
{
    // Summary setting 1 must preselect type 9 for both parts, and payment type 2 brings terms of
    // 30 days.
    esegui("UPDATE Soggetti SET IDTipoPagamento = 2, DocumentoRiepilogo = 1 WHERE IDSoggetto = 30");
    apri(30);
    EXPECT_EQ(w->txtCliente->text(), "Bar Centrale");
    EXPECT_EQ(w->txtDocumentoRiepilogativo->text(), "Fatturazione Differita");
    EXPECT_TRUE(w->tbProdotti->isEnabled());
    EXPECT_TRUE(w->tbProdotti->isTabEnabled(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w->Dati[i].IDTipoDocumento, 9);
        EXPECT_EQ(w->cboTipoDocumento[i]->currentText(), "DOCUMENTO DI TRASPORTO");
        EXPECT_EQ(w->Dati[i].IDTipoPagamento, 2);
        EXPECT_FALSE(w->cboTipoPagamento[i]->isHidden());
    }
    // With this ticked, Ok also fills Report, which is read further down without a click on
    // cmdPrint.
    w->chkPrintAuto->setChecked(true);
    w->cmdOk->click();
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_TRUE(w->ret);
    // The window stays open after success, but Ok is disabled: the sale no longer exists and must
    // not be turned into documents twice.
    EXPECT_FALSE(w->cmdOk->isEnabled());
    EXPECT_FALSE(w->cboTipoDocumento[0]->isEnabled());
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    const QList<int> k = chiavi();
    ASSERT_EQ(k.size(), 2);
    // The publications come to 8.2: two copies at 1.60 and one at 5, without VAT. The sweet is 1
    // plus 0.22. Thirty days from 12 June is 12 July, and nothing is paid yet.
    EXPECT_EQ(documenti(), (QStringList{"9 1 DOCUMENTO DI TRASPORTO|30 giorni data fattura 2024-07-12 false - 8.2 0 8.2",
                                        "9 2 DOCUMENTO DI TRASPORTO|30 giorni data fattura 2024-07-12 false - 1 0.22 1.22"}));
    EXPECT_EQ(righe(k[0]), (QStringList{"1 1001 2", "2 1201 1"}));
    EXPECT_EQ(righe(k[1]), QStringList{"1 2000 1"});
    EXPECT_EQ(conta("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento IN (?, ?) AND IDCliente = 30 AND IDOperatore = 1", {k[0], k[1]}), 3);
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {vendita}), 0);
    EXPECT_EQ(conta("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {vendita}), 0);
    // The stock was taken by the sale, once.
    EXPECT_EQ(giacenza(1001), "18");
    // Each line of the list carries its document's key as user data, besides the text.
    ASSERT_EQ(w->lstMsg->count(), 2);
    EXPECT_EQ(w->lstMsg->item(0)->text(), QString("DOCUMENTO DI TRASPORTO N° 1 del 12/06/2024 #%1").arg(k[0]));
    EXPECT_EQ(w->lstMsg->item(1)->data(Qt::UserRole).toInt(), k[1]);
    // The prints hold their rows.
    ASSERT_TRUE(w->Report[0] && w->Report[1]);
    const QString editoriali = pdfTesto(*w->Report[0]);
    EXPECT_TRUE(editoriali.contains("CORRIERE DELLA SERA")) << editoriali.toStdString();
    EXPECT_TRUE(editoriali.contains("Mensile"));
    EXPECT_FALSE(editoriali.contains("Caramelle"));
    EXPECT_TRUE(pdfTesto(*w->Report[1]).contains("Caramelle"));
    w->cmdCancel->click();
    // Closing clears the customer; the window is reused, and the next opening must not start with
    // the previous one.
    EXPECT_EQ(w->IDCliente, 0);
}

TEST_F(DocumentiVenditaTest, TheSummarySettingPreselectsTheTypesAndZeroDaysPayToday)
{
    struct Caso {
        int riepilogo;
        QString testo;
        int tipo;
    };
    // Settings 0 and 2 both lead to type 7. The value 5 has no meaning to the window: the text is
    // empty, no type is chosen and the list of types has no entries.
    const QList<Caso> casi = {{0, "Nessuno", 7}, {2, "Estratto Conto", 7}, {5, "", 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riepilogo);
        esegui("UPDATE Soggetti SET DocumentoRiepilogo = ? WHERE IDSoggetto = 30", {c.riepilogo});
        apri(30);
        EXPECT_EQ(w->txtDocumentoRiepilogativo->text(), c.testo);
        EXPECT_EQ(w->Dati[0].IDTipoDocumento, c.tipo);
        EXPECT_EQ(w->cboTipoDocumento[1]->count() > 0, c.tipo != 0);
        if (c.tipo == 7) {  // not a type of the accounts: no payment shown, its choice kept
            EXPECT_TRUE(w->cboTipoPagamento[0]->isHidden());
        }
        // Closes the window so that the next case loads it again with the changed setting.
        w->cmdCancel->click();
    }
    esegui("UPDATE Soggetti SET DocumentoRiepilogo = 0 WHERE IDSoggetto = 30");
    apri(30);
    w->cmdOk->click();
    EXPECT_TRUE(w->ret);
    const QStringList d = documenti();
    ASSERT_EQ(d.size(), 2);
    EXPECT_TRUE(d[0].startsWith("7 ")) << d[0].toStdString();
    // With 0 days the due date is the sale's own day, and the document is written as already paid
    // on that day.
    EXPECT_TRUE(d[0].endsWith("|Rimessa diretta 2024-06-12 true 2024-06-12 8.2 0 8.2")) << d[0].toStdString();
    w->cmdCancel->click();
}

TEST_F(DocumentiVenditaTest, OnlyGoodsGiveOneDocumentAndNoCustomerIsRefused)
{
    // Only the sweet is left in the sale.
    esegui("DELETE FROM DocumentiRighe WHERE IDDocumento = ? AND IDUscita <> 2000", {vendita});
    apri(0);
    EXPECT_FALSE(w->tbProdotti->isEnabled());
    EXPECT_EQ(w->txtCliente->text(), "Selezinare Un Cliente...");
    // Without a customer Ok shows the message and writes nothing; the window stays usable, and the
    // same sale goes through below.
    w->cmdOk->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionario un cliente a cui emettere i documenti"});
    EXPECT_FALSE(w->ret);
    w->IDCliente = 30;
    w->DatiLoad();
    w->cmdOk->click();
    EXPECT_TRUE(w->ret);
    // The part without rows gives no document at all, not an empty one, and the sale is still
    // removed.
    ASSERT_EQ(chiavi().size(), 1);
    EXPECT_EQ(righe(chiavi()[0]), QStringList{"1 2000 1"});
    EXPECT_EQ(w->lstMsg->count(), 1);
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {vendita}), 0);
    w->cmdCancel->click();
}

TEST_F(DocumentiVenditaTest, AFailureKeepsEverythingAndTheSaleScreenKeepsItsSale)
{
    const QStringList prima = righe(vendita);
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    // The trigger blocks the deletion of the sale's header and does not touch inserts. That no new
    // document is found afterwards shows that the documents and the deletion stand or fall
    // together.
    esegui("CREATE TRIGGER rifiuta BEFORE DELETE ON Documenti FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    bool rifiutato = false;
    // The steps are handed over before the click that opens the window and run while it is open.
    // What they find is kept in rifiutato and checked after the click returns.
    inAttesa(p, [&] {
        EXPECT_EQ(w->IDCliente, 0);  // the sale's rows record no customer
        w->IDCliente = 30;
        w->DatiLoad();
        w->cmdOk->click();
        // Inside the lambda a failed ASSERT leaves just the lambda; rifiutato then stays false and
        // the test still fails below.
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.");
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Crea Documento");
        MsgBoxScript::clearShown();
        rifiutato = !w->ret && w->cmdOk->isEnabled();
        w->cmdCancel->click();
    });
    p->cmdDocumentoVendita_Click();
    EXPECT_TRUE(rifiutato);
    EXPECT_TRUE(documenti().isEmpty());
    EXPECT_EQ(righe(vendita), prima);
    // The sale screen must keep its key after a failure, or the cashier would lose the sale
    // although its rows are still there.
    EXPECT_EQ(p->IDDocumento, vendita);

    // Without the failure the sale ends once its documents exist.
    esegui("DROP TRIGGER rifiuta ON Documenti");
    // The same sale is tried again, which also shows that the failed attempt left nothing in the
    // way.
    inAttesa(p, [&] {
        w->IDCliente = 30;
        w->DatiLoad();
        w->cmdOk->click();
        w->cmdCancel->click();
    });
    p->cmdDocumentoVendita_Click();
    EXPECT_EQ(documenti().size(), 2);
    EXPECT_EQ(p->IDDocumento, 0);
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);
}

TEST_F(DocumentiVenditaTest, TheCreatedDocumentsAreListedByCustomer)
{
    DatiProva::Soggetto(*admin, 31, "CL", "Tabaccheria Sud");
    auto* s = WindowRegistry::get<frmSelezioneDocumenti>("frmSelezioneDocumenti");
    // An entry is the customer's key, a hash sign and the document's key. The count decides how
    // many are shown: with 2, the third entry is ignored.
    gDocumentiCreati = {"30#501", "31#502", "30#503"};
    gDocumentiCreatiCount = 2;
    s->show();
    EXPECT_EQ(s->windowTitle(), "Visualizza Documenti");
    ASSERT_EQ(s->grdDocumenti->rowCount(), 2);
    EXPECT_EQ(s->grdDocumenti->item(0, 0)->text(), "Bar Centrale");
    EXPECT_EQ(s->grdDocumenti->item(1, 0)->text(), "Tabaccheria Sud");
    EXPECT_EQ(s->grdDocumenti->item(1, 1)->text(), "502");
    // The hidden column keeps the document's key for the row, while the user sees the customer's
    // name.
    EXPECT_TRUE(s->grdDocumenti->isColumnHidden(1));
    s->cmdChiudi->click();
    // Nothing created: only the header.
    gDocumentiCreatiCount = 0;
    s->show();
    EXPECT_EQ(s->grdDocumenti->rowCount(), 0);
    EXPECT_EQ(s->grdDocumenti->horizontalHeaderItem(0)->text(), "Cliente");
    s->cmdChiudi->click();
    // These are globals that outlive the test, so they are emptied for the tests that follow.
    gDocumentiCreati.clear();
}

}  // namespace
