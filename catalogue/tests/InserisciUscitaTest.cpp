/*
 * Checks the window that creates a title together with its first issue, and the save routine
 * behind it. The window is modal, so the tests queue their typing and clicks before exec() and
 * look at the window's fields, the messages and the database once it has closed. The cases cover
 * the proposed title code, the checks on each box, the conversions applied on storing, and the
 * rollback of a failed save. Two tests call the save routine directly, to reach the case where a
 * code is taken by another workstation after the window's checks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/InserisciUscita.h"
#include "catalogue/frmInserisciUscita.h"
#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "tests/support/DatiProva.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"

namespace {

class InserisciUscitaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fixed clock keeps anything derived from the current date the same on every run;
        // TearDown hands back an empty function to remove it.
        Clock::set([] { return QDateTime(QDate(2024, 12, 14), QTime(9, 0)); });
        auto utente = std::make_shared<CUser>();
        utente->Initialize(1);
        gApp->User = utente;
        CatalogueWindowsRegister();
        MsgBoxScript::install();
        admin = std::make_unique<Connection>(db->admin());
        // The registry hands out this window, and the same pointer serves repeated saves within a
        // test. It must not be used after unloadAll() in TearDown.
        w = WindowRegistry::get<frmInserisciUscita>("frmInserisciUscita");
    }
    void TearDown() override
    {
        // The connection is closed before the base class tears down the database it is connected
        // to.
        admin.reset();
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        WindowRegistry::clear();
        Clock::set({});
        DbTest::TearDown();
    }
    QVariant valore(const QString& sql, const QVariantList& v = {}) { return ScalarOrThrow(*admin, sql, v); }
    // Shows the window, fills the required boxes, changes what the case asks and presses "Salva".
    void salva(std::function<void()> cambia = {}, bool chiudi = true)
    {
        // exec() blocks until the window closes, so the work is queued first and runs inside its
        // event loop. A window still visible after the click means the save was refused; it is
        // then closed with cmdESC, or exec() would not return. With chiudi false the caller has to
        // arrange the closing.
        QTimer::singleShot(0, w, [this, cambia, chiudi] {
            w->txtTestata->setText("Mensile di Prova");
            w->txtNumeroCopertina->setText("45");
            w->txtBarcode->setText("97712345678901234567");
            w->txtCopieFornite->setText("6");
            w->txtPrezzoCopertina->setText("3,50");
            // Runs after the default values are in place, so a case can overwrite or empty any of
            // them.
            if (cambia)
                cambia();
            QTest::mouseClick(w->cmdSave, Qt::LeftButton);
            if (w->isVisible()) {
                // Read before cmdESC is clicked, since that click could move the focus. A
                // successful save does not touch fuoco, which then keeps its previous value.
                fuoco = w->focusWidget() ? w->focusWidget()->objectName() : QString();
                if (chiudi)
                    QTest::mouseClick(w->cmdESC, Qt::LeftButton);
            }
        });
        w->exec();
    }
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }
    int titoli() { return valore("SELECT count(*) FROM Prodotti").toInt(); }
    // A title that passes the checks, with the first internal code.
    static InserisciUscitaDati secondo()
    {
        InserisciUscitaDati d;
        d.Testata = d.Titolo = "Secondo";
        d.NumeroCopertina = "1";
        d.Barcode = "977";
        d.CopieFornite = "1";
        d.PrezzoCopertina = "1";
        // These are "0" and not empty because an empty net price makes the save fail.
        d.PrezzoNetto = d.PrezzoCessione = d.ScontoEdicola = d.Sovrapprezzo = d.ScorporoIVA = d.PrezzoBuonoSconto = "0";
        // The code an empty table yields, so it collides with the first title saved through the
        // window.
        d.CodTitolo = "100000000";
        return d;
    }

    std::unique_ptr<Connection> admin;
    frmInserisciUscita* w = nullptr;
    QString fuoco;
};

TEST_F(InserisciUscitaTest, TheFirstInternalCodeThenTheGreatestPlusOne)
{
    {
        Connection cn(db->data());
        EXPECT_EQ(GeneraCodiceTitolo(cn), "100000000");
    }
    DatiProva::Titolo(*admin, 1, "Uno", 2);
    DatiProva::Titolo(*admin, 2, "Due", 2);
    DatiProva::Titolo(*admin, 3, "Tre", 2);
    // The greatest code is 100000041, so the next is 100000042. As text '99999' would sort last,
    // so a plain text maximum would pick the wrong row.
    ExecOrThrow(*admin, "UPDATE Prodotti SET CodiceTestata = CASE IDProd WHEN 1 THEN '100000041' WHEN 2 THEN '99999' ELSE '100000007' END");
    // The window is closed without saving; the proposed code can still be read from its box
    // afterwards.
    QTimer::singleShot(0, w, [this] { QTest::mouseClick(w->cmdESC, Qt::LeftButton); });
    w->exec();
    EXPECT_EQ(w->txtCodTitolo->text(), "100000042");
}

TEST_F(InserisciUscitaTest, EachCheckSaysWhatIsMissingAndPutsTheFocusThere)
{
    DatiProva::Titolo(*admin, 1, "Esistente", 2);
    ExecOrThrow(*admin, "UPDATE Prodotti SET CodiceTestata = '555' WHERE IDProd = 1");
    struct Caso {
        const char* campo;
        const char* testo;
        const char* messaggio;
    };
    // Each row is the box to change, the text to put in it and the message expected. The cover
    // price appears three times, for an empty, a non-numeric and a negative value, each with its
    // own message.
    const Caso casi[] = {
        {"txtTestata", "", "Campo TESTATA Obbligatorio"},
        {"txtNumeroCopertina", "", "Campo NUMERO COPERTINA Obbligatorio"},
        {"txtBarcode", "", "Campo BARCODE Obbligatorio"},
        {"txtCopieFornite", "", "Campo COPIE Obbligatorio"},
        {"txtPrezzoCopertina", "", "Campo PREZZO COPERTINA Obbligatorio"},
        {"txtPrezzoNetto", "abc", "Campo PREZZO NETTO non valido"},
        {"txtCodTitolo", "555", "Codice Titolo Già Esistente"},
        {"txtPrezzoBuonoSconto", "abc", "Campo PREZZO BUONO SCONTO non valido"},
        {"txtPrezzoCessione", "abc", "Campo PREZZO CESSIONE non valido"},
        {"txtPrezzoCopertina", "abc", "Campo PREZZO COPERTINA non valido"},
        {"txtScorporoIVA", "abc", "Campo SCORPORO IVA non valido"},
        {"txtScontoEdicola", "abc", "Campo SCONTO EDICOLA non valido"},
        {"txtSovrapprezzo", "abc", "Campo SOVRAPPREZZO non valido"},
        {"txtPrezzoVenditaExtra", "abc", "Campo PREZZO VENDITA EXTRA non valido"},
        {"txtPrezzoCopertina", "-1,50", "Campo PREZZO COPERTINA non può essere negativo"},
        {"txtPrezzoCessione", "-1", "Campo PREZZO CESSIONE non può essere negativo"},
        {"txtPrezzoNetto", "-0,01", "Campo PREZZO NETTO non può essere negativo"},
        {"txtPrezzoVenditaExtra", "-2", "Campo PREZZO VENDITA EXTRA non può essere negativo"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo);
        MsgBoxScript::clearShown();
        fuoco.clear();
        // setText() bypasses the filtering of typed keys, so "abc" reaches the check made on
        // saving. The name must be the box's objectName, as findChild() returns null for any
        // other.
        salva([&] { w->findChild<QLineEdit*>(c.campo)->setText(c.testo); });
        // Exactly one message: the first check that fails ends the save. The assertion also
        // protects the [0] accesses below.
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Inserisci Uscita");
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbCritical));
        EXPECT_EQ(fuoco, c.campo);
        EXPECT_FALSE(w->ret);
    }
    // Only "Esistente" is there, so none of the refused saves stored a title.
    EXPECT_EQ(titoli(), 1);
}

TEST_F(InserisciUscitaTest, ASaveStoresTheTitleAndTheIssueWithTheirConversions)
{
    struct Caso {
        const char* sovrasconto;
        const char* flag;
    };
    // Only the exact lower-case words count: "si" is stored as S and "no" as N, while "Si" and "0"
    // give an empty flag.
    const Caso casi[] = {{"si", "S"}, {"no", "N"}, {"Si", ""}, {"0", ""}};
    QString codice = "100000000";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sovrasconto);
        MsgBoxScript::clearShown();
        salva([&] {
            w->txtSovrascontoNatale->setText(c.sovrasconto);
            // The same text goes into two boxes with different results: the percentage is stored
            // as 10, the net price as 10.5.
            w->txtPercentualeSovrascontoNatale->setText("10,5");
            w->txtPrezzoNetto->setText("10,5");
            w->txtPrezzoBuonoSconto->clear();
            w->dtpDataUscita->setDate(QDate(2024, 12, 14));
        });
        EXPECT_EQ(messaggi(), QStringList{"Titolo Creato Correttamente"});
        ASSERT_TRUE(w->ret);
        const int uscita = w->IDUscita;
        const int titolo = valore("SELECT IDProd FROM Uscite WHERE IDUscita = ?", {uscita}).toInt();
        // The 20-digit barcode is cut to its first 13 digits for the title: 9771234567890. In SQL,
        // joining with a NULL gives NULL, so this also proves that the two zero ids are stored as
        // 0.
        EXPECT_EQ(valore("SELECT Testata || '|' || BarcodeTitolo || '|' || CodiceTestata || '|' || IDDL || '|' || IDEditore FROM Prodotti "
                         "WHERE IDProd = ?",
                         {titolo})
                      .toString(),
                  "Mensile di Prova|9771234567890|" + codice + "|0|0");
        // The issue keeps the first 18 digits of the barcode. IDProdotto is the last five digits
        // of the code, the cover number, a space and the date as ddMMyy: the first save gives
        // "0000045 141224", the second "0000145 141224". The stock equals the 6 copies supplied,
        // and the emptied coupon price is stored as 0.
        EXPECT_EQ(valore("SELECT BarcodeAddon || '|' || IDProdotto || '|' || SovrascontoNatale || '|' || trim_scale(PercentualeSovrascontoNatale) "
                         "|| '|' || trim_scale(PrezzoNetto) || '|' || trim_scale(Giacenza) || '|' || trim_scale(CopieFornite) || '|' || "
                         "trim_scale(PrezzoBuonoScontoEuro) FROM Uscite WHERE IDUscita = ?",
                         {uscita})
                      .toString(),
                  "977123456789012345|" + codice.right(5) + "45 141224|" + c.flag + "|10|10.5|6|6|0");
        // Each save stores the proposed code, so the next proposal is one higher: 100000000 up to
        // 100000003.
        codice = QString::number(codice.toInt() + 1);
    }
    // Both entries, once each save is stored.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'").toInt(), 8);
}

TEST_F(InserisciUscitaTest, AFailedSaveLeavesNoTitleAndATakenCodeIsRefusedUnderTheLock)
{
    // An emptied net price passes the checks and fails the save: nothing of it stays.
    salva([&] { w->txtPrezzoNetto->clear(); });
    EXPECT_EQ(messaggi(), QStringList{"Impossibile Completare l'operazione"});
    EXPECT_EQ(titoli(), 0);
    // The log entries are absent too, so a failed save leaves no trace of an operation that did
    // not happen.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'").toInt(), 0);
    MsgBoxScript::clearShown();
    // The helper does not fill the net price, so this success also shows that the value emptied by
    // the first attempt has been set again on reopening.
    salva();
    EXPECT_EQ(messaggi(), QStringList{"Titolo Creato Correttamente"});
    EXPECT_EQ(titoli(), 1);

    // A code stored by another workstation after the checks: the save itself refuses it.
    InserisciUscitaDati d = secondo();
    Connection cn(db->data());
    // Calling the routine directly skips the window's checks. A taken code comes back as a flag in
    // the result, not as an exception.
    const InserisciUscitaEsito e = InserisciUscitaSalva(cn, d);
    EXPECT_TRUE(e.CodiceEsistente);
    EXPECT_EQ(titoli(), 1);
}

TEST_F(InserisciUscitaTest, TwoWorkstationsNeverStoreOneCode)
{
    InserisciUscitaDati d = secondo();
    // Another workstation is saving a title with the same code and has not committed yet.
    Connection altra(db->data());
    altra.beginOrThrow();
    // The lock key is a pair of hashes, the word and the code itself, and PostgreSQL holds it
    // until the transaction ends. The test relies on the save asking for the same pair.
    ExecOrThrow(altra, "SELECT pg_advisory_xact_lock(hashtext('CodiceTestata'), hashtext(?))", {d.CodTitolo});
    ExecOrThrow(altra, "INSERT INTO Prodotti (IDProd, Testata, CodiceTestata) VALUES (900, 'Altro', ?)", {d.CodTitolo});
    {
        // This save waits for it, and gives up without storing anything.
        Connection cn(db->data());
        // The other transaction commits only further down in this same thread, so the wait must
        // end by itself or the test would hang. Giving up is a Failure, unlike the flag used for a
        // code known to be taken.
        EXPECT_THROW(InserisciUscitaSalva(cn, d), Failure);
    }
    // The row inserted by the other workstation is not committed, so the admin connection does not
    // count it yet.
    EXPECT_EQ(titoli(), 0);
    // The commit releases the lock and makes title 900 visible in one step, so the next save gets
    // through and finds the code.
    altra.commitOrThrow();
    // Once the other is stored, the code is taken.
    Connection cn(db->data());
    EXPECT_TRUE(InserisciUscitaSalva(cn, d).CodiceEsistente);
    EXPECT_EQ(titoli(), 1);
}

TEST_F(InserisciUscitaTest, KeysTheBoxesRefuseAndTheCopiedBoxes)
{
    QTimer::singleShot(0, w, [this] {
        // This box takes digits only: of "1a2," it keeps "12", and the stock box receives the same
        // text.
        QTest::keyClicks(w->txtCopieFornite, "1a2,");
        // The "x" is dropped but the comma is accepted. The box starts with "0", so typing "1,5"
        // after it gives "01,5".
        QTest::keyClicks(w->txtPrezzoNetto, "x1,5");
        QTest::keyClicks(w->txtTestata, "Rivista");
        QTest::mouseClick(w->cmdESC, Qt::LeftButton);
    });
    w->exec();
    EXPECT_EQ(w->txtCopieFornite->text(), "12");
    EXPECT_EQ(w->txtGiacenza->text(), "12");
    EXPECT_EQ(w->txtPrezzoNetto->text(), "01,5");
    EXPECT_EQ(w->txtTitolo->text(), "Rivista");
    EXPECT_FALSE(w->ret);
}

}  // namespace
