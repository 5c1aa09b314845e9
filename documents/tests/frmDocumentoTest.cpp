/*
 * Drives the document window through its own controls on a prepared database and compares the
 * list, the labels and the buttons with the rows, totals and stock that the tables then hold. A
 * test opens a document with apri, scans codes with scansiona and reads the outcome on screen and
 * through the admin connection. A scan can open a modal window, which blocks the test's own call
 * until it closes, so a Utente with its queued steps has to exist beforehand. Answers to message
 * boxes are likewise installed before the click that asks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "documents/DocumentsWindows.h"
#include "documents/frmDocumento.h"
#include "documents/frmDocumentoPagamento.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"

using namespace DatiProva;

namespace {

// SetUp writes these codes to the issues 2000, 2100 and 1000 in turn, so a scan of one finds a
// single issue unless a test gives the code to a second one.
const QString kPenne = QStringLiteral("8001234567890");
const QString kQuaderni = QStringLiteral("8009999999999");
const QString kSettimanale = QStringLiteral("977000000001");

// Plays the user in the modal windows that the document window opens: every window that shows
// is recorded by name and handled by the next step given for it; a window that no step awaits,
// or that a step leaves open, is closed without an answer.
class Utente : public QObject {
public:
    using Passo = std::function<void(QDialog*)>;
    explicit Utente(QWidget* documento) : documento_(documento)
    {
        // The timer also fires inside the event loop of a modal window, which is how that window
        // gets its answer while the test is still blocked in the call that opened it.
        connect(&timer_, &QTimer::timeout, this, &Utente::guarda);
        timer_.start(5);
    }
    // Steps are taken strictly in the order given: one whose window has not come up yet holds back
    // those queued behind it.
    void poi(const QString& finestra, Passo passo) { passi_.append({finestra, std::move(passo)}); }
    // Object names in order of appearance, including windows that no step awaited, so a test can
    // also prove that nothing opened.
    QStringList aperte;

private:
    void guarda()
    {
        auto* finestra = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The document window is left out because it would otherwise be rejected here whenever it
        // is itself the active modal window.
        if (!finestra || finestra == documento_ || !finestra->isVisible())
            return;
        aperte << finestra->objectName();
        // The step leaves the queue before it runs, so it is used once even if it opens a further
        // window and the timer calls this method again meanwhile.
        if (!passi_.isEmpty() && passi_.first().first == finestra->objectName())
            passi_.takeFirst().second(finestra);
        // Without this a window left open would keep its caller blocked and be recorded again at
        // the next tick.
        if (finestra->isVisible())
            finestra->reject();
    }
    // Kept for the comparison in guarda; the window belongs to the registry, not to this object.
    QWidget* documento_;
    QTimer timer_;
    QList<QPair<QString, Passo>> passi_;
};

// Serves as a whole step and as the end of longer ones, because the row editor and the note window
// both have a button with this object name.
void conferma(QDialog* finestra)
{
    finestra->findChild<QPushButton*>("CmdConfirm")->click();
}

// Builds a step that types a quantity before confirming. The text is captured by value, since the
// step runs later, from the timer.
std::function<void(QDialog*)> quantita(const QString& testo)
{
    return [testo](QDialog* riga) {
        riga->findChild<QLineEdit*>("txtQta")->setText(testo);
        conferma(riga);
    };
}

// Fixture with a supplier, three issues of known price and stock, and two documents still open and
// without rows: 1 is the supplier's delivery, 2 the customer's document. The totals and stock
// figures expected in the tests are worked out from the values set here.
class frmDocumentoTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        // Fixes the current time before the base set-up runs. Closing a delivery is expected to
        // write this day, at midnight, as the issue's DataUscita.
        adesso = QDateTime(QDate(2024, 6, 12), QTime(9, 15, 0));
        DocumentiProvaTest::SetUp();
        Soggetto(*admin, 40, "FO", "Cartoleria Rossi");
        Titolo(*admin, 100, "Settimanale", 1);
        Titolo(*admin, 200, "Penne", 8);
        Titolo(*admin, 210, "Quaderni", 8);
        // The pens' row in the supplier's delivery is expected to carry this unit as its UM.
        ExecOrThrow(*admin, "UPDATE Prodotti SET UMAcquisto = 'CF' WHERE IDProd IN (200, 210)");
        Uscita(*admin, 1000, 100, "12");
        Uscita(*admin, 2000, 200, "1");
        Uscita(*admin, 2100, 210, "1");
        ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = ?, PrezzoCopertinaEuroDistributore = 2.50, PrezzoNetto = 2.50, IDIva = 1, "
                            "Giacenza = 40 WHERE IDUscita = 1000", {kSettimanale});
        // The prices differ, so a test can tell which one a row took: 1.20 is expected on the
        // supplier's row and 1.50 on the customer's. Starting from 10 in stock and 7 copies
        // supplied makes the effect of closing a delivery visible on both figures.
        ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = ?, PrezzoCessione = 1.20, PrezzoNetto = 1.50, "
                            "PrezzoCopertinaEuroDistributore = 1.83, IDIva = 2, Giacenza = 10, CopieFornite = 7 WHERE IDUscita = 2000", {kPenne});
        ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = ?, PrezzoCessione = 2, PrezzoNetto = 3, "
                            "PrezzoCopertinaEuroDistributore = 3.66, IDIva = 2, Giacenza = 20 WHERE IDUscita = 2100", {kQuaderni});
        // A supplier's delivery that loads stock when it is closed.
        ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, AggiornaGiacenza) "
                            "VALUES (300, 'Carico da fornitore', 'FO', '+', true)");
        // Document 1 has the type 300 just inserted and belongs to supplier 40; document 2 has
        // type 9 and belongs to party 30.
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
                            "(1, 300, 14, '2024-06-10', 40), (2, 9, 3, '2024-06-12', 30)");
        DocumentsWindowsRegister();
        w = WindowRegistry::get<frmDocumento>("frmDocumento");
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        // The pointer is null when set-up stopped early or the window has been destroyed. An open
        // window is closed before the registry unloads it, and both happen before the base class
        // takes the data down.
        if (w)
            w->reject();
        WindowRegistry::unloadAll();
        DocumentiProvaTest::TearDown();
    }

    void apri(int documento)
    {
        // Closing comes first because the window resets its IDDocumento to 0 when it closes: a
        // number set before the reject would be lost. It also makes every call a fresh showing,
        // even for the same document.
        if (w->isVisible())
            w->reject();
        w->setProperty("IDDocumento", documento);
        w->show();
    }
    void scansiona(const QString& codice)
    {
        w->txtBarcode->setText(codice);
        // Return starts the search. If the scan opens a modal window, this call comes back once
        // that window has closed, so the results can be checked on the next line.
        QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    }
    QStringList colonna(const QString& titolo) const
    {
        // An unknown title leaves c equal to the column count, and the items then give empty
        // texts: a wrong title shows up as a list of blanks, one for each row.
        int c = 0;
        while (c < w->lvwVendite->columnCount() && w->lvwVendite->headerItem()->text(c) != titolo)
            ++c;
        QStringList testi;
        for (int i = 0; i < w->lvwVendite->topLevelItemCount(); ++i)
            testi << w->lvwVendite->topLevelItem(i)->text(c);
        return testi;
    }
    bool colonnaVisibile(const QString& titolo) const
    {
        // A title that is absent counts as not visible, just like a hidden column.
        for (int c = 0; c < w->lvwVendite->columnCount(); ++c)
            if (w->lvwVendite->headerItem()->text(c) == titolo)
                return !w->lvwVendite->isColumnHidden(c);
        return false;
    }
    // The document's rows in their order: issue, quantity and row number.
    QStringList righe(int documento)
    {
        // Two pens in the first row read "2000:2:1"; trim_scale drops trailing zeros, so the text
        // does not depend on the column's scale.
        Query q(*admin, "SELECT IDUscita || ':' || trim_scale(Qta) || ':' || NumeroRiga FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga",
                {documento});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QString valore(const QString& sql, const QVariantList& valori = {})
    {
        return ScalarOrThrow(*admin, sql, valori).toString();
    }
    // Picks the error log lines that report a window as not available, which is how an attempt to
    // open an unregistered window is noticed.
    QStringList finestreMancanti() const { return ErrorLogLines().filter("non disponibile"); }

    // Becomes null by itself if the registry destroys the window, which TearDown relies on.
    QPointer<frmDocumento> w;
};

TEST_F(frmDocumentoTest, ASupplierDeliveryScannedTwiceHoldsOneRowOfTwoAndLoadsTheStockWhenClosed)
{
    Utente utente(w);
    // One step for two scans: the second scan is expected to open nothing, and a window opened by
    // it would appear in aperte.
    utente.poi("frmDocumentoRiga", conferma);
    apri(1);
    EXPECT_EQ(w->windowTitle(), "Documento");
    EXPECT_EQ(w->txtSoggetto->text(), "Cartoleria Rossi");
    EXPECT_EQ(w->txtTipoDocumento->text(), "Carico da fornitore");
    EXPECT_EQ(w->txtNumero->text(), "14");
    EXPECT_EQ(w->txtData->text(), "10/06/2024");
    // A supplier's document shows the ordered quantity and the purchase prices and hides the
    // stock; the customer's document in the next test shows the reverse.
    EXPECT_TRUE(colonnaVisibile("Ord."));
    EXPECT_FALSE(colonnaVisibile("Giac."));
    EXPECT_TRUE(colonnaVisibile("Prz.Imp.Acq."));

    // The first scan of an issue that the document lacks opens the row editor for it.
    scansiona(kPenne);
    EXPECT_EQ(utente.aperte, QStringList({"frmDocumentoRiga"}));
    EXPECT_EQ(righe(1), QStringList({"2000:1:1"}));
    EXPECT_TRUE(w->txtBarcode->text().isEmpty());
    // The second adds one to that row and takes the prices from the issue again.
    scansiona(kPenne);
    EXPECT_EQ(utente.aperte, QStringList({"frmDocumentoRiga"}));
    EXPECT_EQ(righe(1), QStringList({"2000:2:1"}));
    // The price is the cession price 1.20, and the price with 22% VAT is 1.20 × 1.22 = 1.464, not
    // the issue's cover price of 1.83.
    EXPECT_EQ(valore("SELECT trim_scale(PrezzoNetto) || ' ' || trim_scale(IVA) || ' ' || trim_scale(PrezzoCopertina) || ' ' || UM || ' ' || "
                     "Descrizione FROM DocumentiRighe WHERE IDDocumento = 1"),
              "1.2 22 1.464 CF Penne");
    // Two copies at 1.20 make 2.40; VAT is 0.528, rounded to 0.53, and the total is 2.93.
    EXPECT_EQ(totaliSalvati(1), QStringList({"2.4", "0.53", "2.93"}));
    EXPECT_EQ(w->LblImpo->text(), "2,40");
    EXPECT_EQ(w->LblIva->text(), "0,53");
    EXPECT_EQ(w->LblTotivato->text(), "2,93");
    EXPECT_EQ(w->lblTotale->text(), "2,93");
    EXPECT_EQ(w->lblTotRighe->text(), "Totale Righe : 1");
    EXPECT_EQ(colonna("Qta"), QStringList({"2"}));
    EXPECT_EQ(colonna("Ord."), QStringList({"1"}));  // as the row editor wrote it: a scan counts in Qta only
    // This column holds the amount of the whole row, 2 × 1.20, with six decimals, whereas the next
    // one holds the unit price with VAT, 1.464 shown as 1.46.
    EXPECT_EQ(colonna("Prz.Imp.Acq."), QStringList({"2,400000"}));
    EXPECT_EQ(colonna("Prz.Iv.Acq."), QStringList({"1,46"}));
    EXPECT_EQ(colonna("Tot. riga"), QStringList({"2,93"}));
    EXPECT_EQ(giacenza(2000), "10");  // a supplier's document moves stock when it is closed
    EXPECT_TRUE(w->ret);

    // The answer must be in place before the click, because the question is asked while the click
    // is being handled.
    MsgBoxScript::install({vbYes});
    w->cmdSave->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Questa operazione conferma la chiusura del Documento.\nUn Documento chiuso non può essere più modificata.\n"
                                             "Vuoi chiudere il Documento visualizzato ?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Chiusura Documento");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbYesNo);
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_EQ(valore("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 1"), "true");
    // The 10 copies in stock plus the 2 delivered.
    EXPECT_EQ(giacenza(2000), "12");
    // The copies supplied go from 7 to 2: closing replaces the earlier figure with the delivered
    // quantity instead of adding to it, and sets the issue's date to the current day.
    EXPECT_EQ(valore("SELECT trim_scale(CopieFornite) || ' ' || DataUscita::text FROM Uscite WHERE IDUscita = 2000"), "2 2024-06-12 00:00:00");
    EXPECT_TRUE(w->Registrato());
    for (QPushButton* b : {w->cmdAdd, w->cmdModify, w->cmdRemove, w->cmdCopia, w->cmdOrdine, w->cmdSave})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_FALSE(w->txtBarcode->isEnabled());

    // A closed document takes no new row by any path, and its stock is not moved again.
    MsgBoxScript::clearShown();
    const QStringList prima = righe(1);
    // The box is disabled and would not receive a key press, so its handler is called directly.
    // One code is already in the document and would raise a quantity; the other is not and would
    // insert a row.
    w->txtBarcode->setText(kPenne);
    w->txtBarcode_Invio();
    w->txtBarcode->setText(kQuaderni);
    w->txtBarcode_Invio();
    w->cmdAdd->click();
    w->cmdOrdine->click();
    w->cmdCopia->click();
    w->cmdProdottScorta_Click();
    // The same two cases, an existing row and a new one, tried below the controls: the methods
    // themselves have to refuse with false, not just the hidden buttons.
    EXPECT_FALSE(w->DocumentoRigaUpdate(1, 2000, 1));
    EXPECT_FALSE(w->DocumentoRigaUpdate(1, 2100, 1));
    EXPECT_FALSE(w->DocumentoRigaDelete(1, valore("SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = 1").toInt()));
    EXPECT_EQ(righe(1), prima);
    EXPECT_EQ(giacenza(2000), "12");
    EXPECT_EQ(utente.aperte, QStringList({"frmDocumentoRiga"}));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // No line here means that the refused actions did not even try to open a window.
    EXPECT_TRUE(finestreMancanti().isEmpty()) << finestreMancanti().join("\n").toStdString();
    // Reopened, it still shows closed.
    apri(1);
    // The flag reports changes made during one showing, so opening the document again starts it
    // from false.
    EXPECT_FALSE(w->ret);
    EXPECT_FALSE(w->cmdAdd->isVisible());
    EXPECT_FALSE(w->txtBarcode->isEnabled());
}

TEST_F(frmDocumentoTest, ACustomerDocumentMovesTheStockRowByRowAndRenumbersAfterARemoval)
{
    Utente utente(w);
    apri(2);
    EXPECT_TRUE(colonnaVisibile("Giac."));
    EXPECT_FALSE(colonnaVisibile("Ord."));
    EXPECT_TRUE(colonnaVisibile("Prz.Imp.Vnd"));
    // With no row in the list there is nothing to change or remove.
    EXPECT_FALSE(w->cmdModify->isEnabled());
    EXPECT_FALSE(w->cmdRemove->isEnabled());
    EXPECT_EQ(w->lblTotRighe->text(), "Totale Righe : 0");

    utente.poi("frmDocumentoRiga", conferma);
    scansiona(kPenne);
    // A customer's row takes its copy out as soon as it is saved, 10 to 9, without waiting for the
    // document to be closed.
    EXPECT_EQ(giacenza(2000), "9");
    EXPECT_EQ(colonna("Giac."), QStringList({"9"}));
    // Scanning a code the list holds opens that row: 3 copies take 2 more out.
    utente.poi("frmDocumentoRiga", quantita("3"));
    scansiona(kPenne);
    EXPECT_EQ(righe(2), QStringList({"2000:3:1"}));
    EXPECT_EQ(giacenza(2000), "7");
    utente.poi("frmDocumentoRiga", conferma);
    scansiona(kQuaderni);
    utente.poi("frmDocumentoRiga", conferma);
    scansiona(kSettimanale);
    EXPECT_EQ(giacenza(2100), "19");
    EXPECT_EQ(giacenza(1000), "39");
    // A note row: no stock, no quantity shown.
    utente.poi("FrmDocumentoNote", [](QDialog* nota) {
        nota->findChild<QLineEdit*>("TxtNota")->setText("Consegna al mattino");
        conferma(nota);
    });
    w->cmdOrdine->click();
    EXPECT_EQ(utente.aperte, QStringList({"frmDocumentoRiga", "frmDocumentoRiga", "frmDocumentoRiga", "frmDocumentoRiga", "FrmDocumentoNote"}));
    // The note row is stored with issue 0 and quantity 0 but takes a row number like the others.
    EXPECT_EQ(righe(2), QStringList({"2000:3:1", "2100:1:2", "1000:1:3", "0:0:4"}));
    EXPECT_EQ(colonna("Descrizione").last(), "Consegna al mattino");
    EXPECT_EQ(colonna("Qta"), QStringList({"3", "1", "1", ""}));
    EXPECT_EQ(colonna("Giac."), QStringList({"7", "19", "39", ""}));
    EXPECT_TRUE(w->ret);
    // Changing the note row (Enter in the list) opens the note window, not the row editor.
    w->lvwVendite->setCurrentItem(w->lvwVendite->topLevelItem(3));
    QTest::keyClick(w->lvwVendite, Qt::Key_Return);
    EXPECT_EQ(utente.aperte.last(), "FrmDocumentoNote");
    // No step was queued this time, so the helper recorded the window and closed it without an
    // answer.
    EXPECT_EQ(utente.aperte.size(), 6);

    // Removing row 2 after "No" and then after "Yes".
    w->lvwVendite->setCurrentItem(w->lvwVendite->topLevelItem(1));
    // The two answers are used in turn: the first click must leave all four rows, the second
    // removes one.
    MsgBoxScript::install({vbNo, vbYes});
    w->cmdRemove->click();
    EXPECT_EQ(righe(2).size(), 4);
    w->cmdRemove->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Elimina Riga Documento");
    EXPECT_EQ(MsgBoxScript::shown()[1].buttons, vbYesNo);
    // The rows after the removed one move up, 3 to 2 and 4 to 3, leaving no gap in the numbers.
    EXPECT_EQ(righe(2), QStringList({"2000:3:1", "1000:1:2", "0:0:3"}));
    // The removed row gives its copy back, 19 to 20, while the stock of the other issues stays as
    // it was.
    EXPECT_EQ(giacenza(2100), "20");
    EXPECT_EQ(giacenza(2000), "7");
    // One entry for two clicks: the removal that was declined is not logged.
    EXPECT_EQ(operazioni().count("DOCROW_DEL"), 1);
    EXPECT_EQ(colonna("N°Riga"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(w->lblTotRighe->text(), "Totale Righe : 3");
    // Pens at their net price, the weekly at its cover price.
    EXPECT_EQ(totaliSalvati(2), QStringList({"7", "0.99", "7.99"}));
    EXPECT_EQ(w->lblTotale->text(), "7,99");

    // Closing a customer document moves no more stock.
    MsgBoxScript::install({vbYes});
    w->cmdSave->click();
    // Each row has already taken its copies out, so taking them again at closing would count them
    // twice.
    EXPECT_TRUE(w->Registrato());
    EXPECT_EQ(giacenza(2000), "7");
    EXPECT_EQ(giacenza(1000), "39");
}

TEST_F(frmDocumentoTest, CodesThatNoIssueOrSeveralIssuesCarryAddNothing)
{
    // Two issues with one code: the choice among them is not available here.
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = ? WHERE IDUscita = 2100", {kPenne});
    struct Caso {
        const char* nome;
        int documento;
        QString codice;
        QStringList messaggi;
        bool finestraMancante;
    };
    // Nothing in the loop clears the error log, so the one case that expects a line about a
    // missing window stands last.
    const QList<Caso> casi = {
        {"fornitore, codice sconosciuto", 1, "8000000000000", {"Barcode Non Trovato"}, false},
        {"cliente, codice sconosciuto", 2, "1234567890", {"Barcode Non Trovato"}, false},
        {"cliente, codice di due uscite", 2, kPenne, {}, true},
    };
    Utente utente(w);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        apri(c.documento);
        scansiona(c.codice);
        QStringList messaggi;
        for (const MsgBoxShown& m : MsgBoxScript::shown()) {
            messaggi << m.text;
            EXPECT_EQ(m.title, "Barcode");
        }
        EXPECT_EQ(messaggi, c.messaggi);
        EXPECT_EQ(finestreMancanti().filter("frmBarcodes").isEmpty(), !c.finestraMancante);
        EXPECT_TRUE(righe(c.documento).isEmpty());
        EXPECT_FALSE(w->ret);
        // The box is emptied after a failed scan as well, ready for the next code.
        EXPECT_TRUE(w->txtBarcode->text().isEmpty());
    }
    // No step was queued, so even a window closed unanswered would have left its name here.
    EXPECT_TRUE(utente.aperte.isEmpty());
}

TEST_F(frmDocumentoTest, TheButtonsFollowTheTypeAndTheClosedMark)
{
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, IDFornitore, FlagRegistrata) VALUES "
                        "(10, 7, 1, 30, false), (11, 7, 2, 30, true), (12, 107, 1, 40, false), (13, 8, 1, 30, true), (14, 112, 1, 30, false)");
    struct Caso {
        int documento;
        // What the window should show: the closing button, the under-stock search, the payment
        // button, the row buttons together with an enabled barcode box, then the stock and ordered
        // columns.
        bool registra, sottoScorta, pagamento, righe, giacenza, ordinato;
    };
    const QList<Caso> casi = {
        {10, false, false, false, true, true, false},   // the daily cash sale is never closed here
        {11, false, false, false, false, true, false},  // ... open or closed
        {12, true, true, false, true, false, false},    // the supplier's order offers the under-stock search
        {13, false, false, true, false, true, false},   // closed: no row buttons, payment still there
        {14, true, false, true, true, true, false},
        {1, true, false, false, true, false, true},
        {2, true, false, true, true, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.documento);
        apri(c.documento);
        EXPECT_EQ(w->cmdSave->isVisible(), c.registra);
        EXPECT_EQ(w->cmdProdottScorta->isVisible(), c.sottoScorta);
        EXPECT_EQ(w->cmdPagamento->isVisible(), c.pagamento);
        for (QPushButton* b : {w->cmdAdd, w->cmdModify, w->cmdRemove, w->cmdCopia, w->cmdOrdine})
            EXPECT_EQ(b->isVisible(), c.righe) << b->objectName().toStdString();
        EXPECT_EQ(w->txtBarcode->isEnabled(), c.righe);
        for (QPushButton* b : {w->cmdProdotto, w->cmdPrint, w->cmdChiudi})
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_EQ(colonnaVisibile("Giac."), c.giacenza);
        // Among these cases only document 1, the delivery of type 300, shows the ordered column;
        // the supplier's order 12 shows neither this one nor the stock.
        EXPECT_EQ(colonnaVisibile("Ord."), c.ordinato);
        // The windows of the under-stock search and the issue and product editors are not there yet.
        EXPECT_FALSE(w->cmdProdottScorta->isEnabled());
        EXPECT_EQ(w->cmdProdottScorta->toolTip(), "Non ancora disponibile");
        EXPECT_FALSE(w->cmdProdotto->isEnabled());
        EXPECT_EQ(w->cmdProdotto->toolTip(), "Non ancora disponibile");
    }
    // F5 and F7 reach the window whichever control has the focus.
    QTest::keyClick(w->txtBarcode, Qt::Key_F7);
    EXPECT_EQ(w->focusWidget(), w->lvwVendite);
    QTest::keyClick(w->lvwVendite, Qt::Key_F5);
    EXPECT_EQ(w->focusWidget(), w->txtBarcode);
    // The payment window is shown for the document.
    Utente utente(w);
    w->cmdPagamento->click();
    EXPECT_EQ(utente.aperte.size(), 1);
    // The payment window still holds the number after it has been closed, so it can be read here.
    EXPECT_EQ(WindowRegistry::get<frmDocumentoPagamento>("frmDocumentoPagamento")->IDDocumento, 2);
    // The window forgets its document when it closes.
    w->cmdChiudi->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->property("IDDocumento").toInt(), 0);
}

}  // namespace

TEST_F(frmDocumentoTest, EscapeClosesTheEditorAsChiudiDoes)
{
    apri(1);
    w->activateWindow();
    // Focus and key handling depend on the window being active, and activation arrives
    // asynchronously, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The casts give both controls one common type, which the braced list needs.
    for (QWidget* campo : {static_cast<QWidget*>(w->txtBarcode), static_cast<QWidget*>(w->lvwVendite)}) {
        // The first Escape has closed the window and made it forget its document, so apri has to
        // set the number again before the second control is tried.
        if (!w->isVisible())
            apri(1);
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << campo->objectName().toStdString();
        EXPECT_EQ(w->IDDocumento, 0);
    }
}
