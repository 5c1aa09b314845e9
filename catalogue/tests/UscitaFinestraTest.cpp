#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmEditorialeInfo.h"
#include "catalogue/frmSottoTitoloSearch.h"
#include "catalogue/frmUscita.h"
#include "catalogue/products/FotoWindows.h"
#include "catalogue/products/frmFoto.h"
#include "core/Contatori.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

class UscitaFinestraTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the inserts below already go through its admin
        // connection.
        AlLavoroTest::SetUp();
        CatalogueWindowsRegister();
        Soggetto(*admin, 10, "DL", "Distribuzione Nord", "0010");
        Soggetto(*admin, 11, "ET", "Editrice Alfa", "0077");
        // Title 100 has issues and title 200 has none, so the two ways of starting a new issue can
        // both be tested. Their return periods differ too, 30 days against 15.
        esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDTipoProdotto, IDDL, IDEditore, GiorniScadenzaResa, "
               "DescrizioneAggEdicola, BarcodeTitolo) VALUES (100, 'Mensile Casa', '000100', 1, 10, 11, 30, 'Arredamento', '977000')");
        esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDTipoProdotto, IDDL, IDEditore, DescrizioneAggEdicola, "
               "BarcodeTitolo, GiorniScadenzaResa) VALUES (200, 'Annuario', '000200', 1, 10, 11, 'Libri', '977111', 15)");
        // Issue 501 is dated a month after 500, which makes it the newest of title 100 and the one
        // a new issue without a template copies from.
        Uscita(*admin, 500, 100, "7", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        Uscita(*admin, 501, 100, "8", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        // The figures differ from those of 501 below, so a value found in a new issue tells which
        // of the two it came from: stock 3 means 500, stock 9 means 501. InfoRiv is true here so
        // that a copy can be seen not to inherit it.
        esegui("UPDATE Uscite SET CopieFornite = 10, Giacenza = 3, CopieRese = 5, PrezzoCopertinaEuroDistributore = 3.5, "
               "PrezzoNetto = 2.8, PrezzoCessione = 2.6, ScontoEdicola = 0.2, SovraprezzoEuro = 0, ScorporoIVA = 0.1, "
               "NoteNumeroEdicola = 'nota 7', BarcodeAddon = '9771234567003', NumeroConInserti = 'S', IDDL = 10, IDEditore = 11, "
               "InfoRiv = true WHERE IDUscita = 500");
        esegui("UPDATE Uscite SET CopieFornite = 12, Giacenza = 9, CopieRese = 0, PrezzoCopertinaEuroDistributore = 4, PrezzoNetto = 3, "
               "PrezzoCessione = 3, ScontoEdicola = 0, SovraprezzoEuro = 0, ScorporoIVA = 0, NoteNumeroEdicola = 'nota 8', "
               "BarcodeAddon = '9771234567004', NumeroConInserti = 'N' WHERE IDUscita = 501");
        // The counter holds the last key used, so the first new issue saved in a test gets 502.
        ContatoreSet(*admin, "IDUscita", 501);
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }

    // Opens the editor in one of three modes. With nuovo true and an uscita, that issue is the
    // template; with nuovo true and uscita 0, the data come from the title; with nuovo false, the
    // issue itself is edited and titolo may be 0. The fields are set before show() because the
    // tests find the boxes filled once it returns. Clearing ret means that a true value later
    // comes from a save made after this opening.
    frmUscita* editor(int uscita, int titolo, bool nuovo)
    {
        auto* w = WindowRegistry::get<frmUscita>("frmUscita");
        w->IDUscita = uscita;
        w->IDProd = titolo;
        w->Nuovo = nuovo;
        w->ret = false;
        w->show();
        return w;
    }
    // Reads the stored value from the table and not from the window, so a check on it proves what
    // the save wrote.
    QVariant colonna(int id, const char* nome) { return Colonna(*admin, "Uscite", "IDUscita", id, nome); }
};

// Issue 500 is the template. The test follows it from the filled boxes, through three typed
// changes, to the new row 502, and then checks that row 500 has not moved.
TEST_F(UscitaFinestraTest, ANewIssueFromATemplateTakesItsDataAndTheTypedCoverNumber)
{
    frmUscita* w = editor(500, 100, true);
    EXPECT_TRUE(w->windowTitle().endsWith(" - Dettagli Uscita"));
    EXPECT_TRUE(w->txtNumeroCopertina->text().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->txtNumeroCopertina);
    EXPECT_EQ(w->txtCopieFornite->text(), "10");
    // The number of decimals depends on the box: the stored 3.5 shows with two, the net price 2.8
    // with six, the discount 0.2 with three, all with a decimal comma.
    EXPECT_EQ(w->txtPrezzoCopertina->text(), "3,50");
    EXPECT_EQ(w->txtPrezzoNetto->text(), "2,800000");
    EXPECT_EQ(w->txtScontoEdicola->text(), "0,200");
    EXPECT_EQ(w->txtNumeroConInserti->text(), "Si");
    EXPECT_EQ(w->txtDL->text(), "Distribuzione Nord");
    // Everything the new issue stores can be typed; what it would not store cannot.
    for (QLineEdit* t : {w->txtNumeroCopertina, w->txtCopieFornite, w->txtPrezzoNetto, w->txtNoteNumEdicola, w->txtIDProdotto})
        EXPECT_FALSE(t->isReadOnly()) << t->objectName().toStdString();
    for (QLineEdit* t : {w->txtSottotitolo, w->txtCodInforete, w->txtTitolo, w->txtDescAssociazione, w->txtScadenzaResa, w->txtResaRespinta})
        EXPECT_TRUE(t->isReadOnly()) << t->objectName().toStdString();
    EXPECT_FALSE(w->dtpDataUscita->isReadOnly());
    // The photo, the notes and the rejected copies would act on the template, not on the issue being made.
    for (QPushButton* b : {w->cmdFoto, w->cmdEdicolaInfo, w->cmdReseRespinte})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    w->txtNumeroCopertina->setText("9");
    w->txtCopieFornite->setText("15");
    w->dtpDataUscita->setDate(QDate(2024, 7, 1));
    w->cmdSave->click();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(w->ret);
    EXPECT_FALSE(w->isVisible());
    // After the save the window stands for the stored issue: it has taken the new key and is no
    // longer in new mode.
    EXPECT_FALSE(w->Nuovo);
    EXPECT_EQ(w->IDUscita, 502);
    EXPECT_EQ(colonna(502, "IDProd").toInt(), 100);
    EXPECT_EQ(colonna(502, "NumeroCopertina").toString(), "9");
    EXPECT_EQ(colonna(502, "CopieFornite").toInt(), 15);
    // Stock was not typed, so 3 must come from template 500. The newest issue, 501, would have
    // given 9.
    EXPECT_EQ(colonna(502, "Giacenza").toInt(), 3);
    EXPECT_EQ(colonna(502, "NumeroConInserti").toString(), "S");
    // The template has InfoRiv true, but the copy is made in the shop and must not carry the
    // distributor's flag, which would lock its fields when reopened.
    EXPECT_EQ(colonna(502, "InfoRiv").toBool(), false);
    EXPECT_EQ(colonna(502, "DataUscita").toDateTime().date(), QDate(2024, 7, 1));
    // The template is as it was.
    EXPECT_EQ(colonna(500, "NumeroCopertina").toString(), "7");
    EXPECT_EQ(colonna(500, "CopieFornite").toInt(), 10);
}

TEST_F(UscitaFinestraTest, ThePhotoButtonOpensThePhotoWindowForTheIssue)
{
    // The photo button depends on this registration. Without it the button stays disabled even for
    // an existing issue, as another test here checks.
    FotoWindowsRegister();
    esegui("UPDATE Uscite SET Foto = 'OnLine' WHERE IDUscita = 500");
    frmUscita* w = editor(500, 0, false);
    ASSERT_TRUE(w->cmdFoto->isEnabled());
    int uscita = 0;
    bool modifica = false, abilitata = false;
    // The callback is handed over before the click, since it has to act on the photo window while
    // that is open and then close it. It copies the state into locals that are checked after the
    // click; had it not run, uscita would still be 0 and the test would fail.
    inAttesa(w, [&] {
        auto* f = static_cast<frmFoto*>(WindowRegistry::existing("frmFoto"));
        uscita = f->IDUscita;
        modifica = f->Modify;
        abilitata = f->txtDBBackUpPath->isEnabled();
        f->reject();
    });
    w->cmdFoto->click();
    EXPECT_EQ(uscita, 500);
    EXPECT_TRUE(modifica);
    EXPECT_TRUE(abilitata);
    EXPECT_EQ(colonna(500, "Foto").toString(), "OnLine");
    w->reject();
}

// Types a different date into ten boxes of a new issue and follows them to ten columns. Since no
// two dates are equal, a box saved into the wrong column shows up. The later part tries
// separators, stepping and impossible days on the issue date.
TEST_F(UscitaFinestraTest, DatesTypedIntoEachDateBoxOfANewIssueAreSaved)
{
    frmUscita* w = editor(0, 200, true);
    // Ties a date box to the column it is saved in and to the date typed, so the same table serves
    // for the typing and for the final check of the row.
    struct Caso { QDateEdit* casella; const char* colonna; QDate data; };
    const QList<Caso> casi = {
        {w->dtpDataUscita, "DataUscita", QDate(2024, 7, 15)},
        {w->dtpDataResa, "DataResa", QDate(2024, 8, 3)},
        {w->dtpDataUltimaResa, "DataUltimaResa", QDate(2024, 9, 30)},
        {w->dtpDataUltimissimaResa, "DataUltimissimaResa", QDate(2024, 10, 1)},
        {w->dtpDataResaExtra, "DataResaExtra", QDate(2024, 11, 12)},
        {w->dtpDataEsuberanza, "DataEsu", QDate(2024, 12, 24)},
        {w->dtpDatapresFattContoDeposito, "DataPresuntaFattCD", QDate(2025, 1, 2)},
        {w->dtpDataFattContoDeposito, "DataFattContoDeposito", QDate(2025, 2, 28)},
        {w->dtpDataInizioPromozione, "DataInizioPromozione", QDate(2024, 6, 20)},
        {w->dtpDataResaBuono, "DataResaBuono", QDate(2024, 6, 21)},
    };
    w->txtNumeroCopertina->setText("1");
    w->activateWindow();
    // Keyboard focus works only in an active window, so the typing below has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const Caso& c : casi) {
        // As a person does: into the box with Tab (the day is selected), digits only.
        w->tabPagine->setCurrentWidget(c.casella->parentWidget()->parentWidget());
        c.casella->setFocus(Qt::TabFocusReason);
        // The digits run through day, month and year without separators: 15 July 2024 is typed as
        // 15072024.
        QTest::keyClicks(c.casella, c.data.toString("ddMMyyyy"));
        EXPECT_EQ(c.casella->date(), c.data) << c.colonna;
    }
    // The box of the messages' kind: day, month and year each typed with their separators.
    w->tabPagine->setCurrentIndex(0);
    // Focus goes to another box first so that coming back by Tab enters the date box anew, with
    // the day selected. Otherwise the keys would land in the section where the caret was left.
    w->txtCopieFornite->setFocus(Qt::TabFocusReason);
    w->dtpDataUscita->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->dtpDataUscita, "5/7/2024");
    EXPECT_EQ(w->dtpDataUscita->date(), QDate(2024, 7, 5));
    QTest::keyClick(w->dtpDataUscita, Qt::Key_Up);
    EXPECT_EQ(w->dtpDataUscita->date(), QDate(2025, 7, 5));  // Up steps the section the caret is in
    // Types 15 July 2024 again, because the separator and Up checks left 5 July 2025 in the box.
    // The refusals below and the final comparison with the table both count on that date.
    w->txtCopieFornite->setFocus(Qt::TabFocusReason);
    w->dtpDataUscita->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->dtpDataUscita, "15072024");

    // A day the month has not is refused with a message, whether the year is typed after it
    // or the focus leaves; the box keeps the date it had, it is not moved to the 28th.
    for (const char* digitato : {"31022026", "3104"}) {
        SCOPED_TRACE(digitato);
        MsgBoxScript::clearShown();
        w->txtCopieFornite->setFocus(Qt::TabFocusReason);
        w->dtpDataUscita->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->dtpDataUscita, digitato);
        // The two inputs are refused at different moments. With eight digits the date is complete
        // at the last key; with four the year 2024 is kept and the check waits until the box is
        // left, so focus is moved and pending events are run.
        if (QByteArray(digitato).size() == 4) {
            w->txtCopieFornite->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        // Stops the test here when no message came, since the next line reads the first element.
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text,
                  QByteArray(digitato).size() == 4 ? "La data 31/04/2024 non esiste." : "La data 31/02/2026 non esiste.");
        EXPECT_EQ(w->dtpDataUscita->date(), QDate(2024, 7, 15));
    }
    w->cmdSave->click();
    ASSERT_TRUE(w->ret);
    for (const Caso& c : casi)
        EXPECT_EQ(colonna(w->IDUscita, c.colonna).toDateTime().date(), c.data) << c.colonna;
}

// A day the month has not, typed and not yet left, is refused before anything is stored, however
// the save is asked for: the button's letter, a click on the button, the button pressed by code.
TEST_F(UscitaFinestraTest, AnImpossibleDateIsRefusedBeforeAnySaveWhateverSaves)
{
    // Pairs a way of saving with its name, which is put in the trace so that a failure tells which
    // one it was.
    struct Caso {
        const char* nome;
        std::function<void(frmUscita*)> salva;
    };
    // The three ways differ in what happens to focus. The shortcut is sent to the date box itself,
    // and click() called from code does not move focus, so a check hanging only on the box losing
    // focus would miss them.
    const Caso casi[] = {
        {"Alt+S", [](frmUscita* w) { QTest::keyClick(w->dtpDataUscita, Qt::Key_S, Qt::AltModifier); }},
        {"clic su Salva", [](frmUscita* w) { QTest::mouseClick(w->cmdSave, Qt::LeftButton); }},
        {"Salva premuto dal programma", [](frmUscita* w) { w->cmdSave->click(); }},
    };
    // One window serves the three cases, because a refused save leaves it open with its date
    // unchanged.
    frmUscita* w = editor(0, 100, true);
    w->txtNumeroCopertina->setText("9");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        w->txtCopieFornite->setFocus(Qt::TabFocusReason);
        w->dtpDataUscita->setFocus(Qt::TabFocusReason);
        // The date is read instead of being written out, since the expected message takes its
        // year: typing 3102 replaces day and month only.
        const QDate prima = w->dtpDataUscita->date();
        QTest::keyClicks(w->dtpDataUscita, "3102");  // the year is left as it is
        c.salva(w);
        // The letter clicks its button as a short press does, once released.
        ASSERT_TRUE(aspetta([&] { return !MsgBoxScript::shown().isEmpty() || w->ret; }));
        // Lets a second message, if one is pending, arrive before the list is compared, because
        // exactly one is expected.
        QCoreApplication::processEvents();
        QStringList testi;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            testi << m.text;
        EXPECT_EQ(testi, QStringList{"La data 31/02/" + QString::number(prima.year()) + " non esiste."});
        EXPECT_FALSE(w->ret);
        EXPECT_TRUE(w->isVisible());
        // Still the two issues of the fixture, so the refusal came before any row was inserted.
        EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 2);
        EXPECT_EQ(w->dtpDataUscita->date(), prima);
    }
    // A date that exists is saved as typed.
    MsgBoxScript::clearShown();
    w->txtCopieFornite->setFocus(Qt::TabFocusReason);
    w->dtpDataUscita->setFocus(Qt::TabFocusReason);
    // 29 February exists in 2024, a leap year, so the same shortcut that was refused above now
    // goes through.
    QTest::keyClicks(w->dtpDataUscita, "29022024");
    QTest::keyClick(w->dtpDataUscita, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(aspetta([&] { return w->ret; }));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(colonna(w->IDUscita, "DataUscita").toDateTime().date(), QDate(2024, 2, 29));
}

// Title 200 has no issue to copy, so texts come from the title, numbers start at zero and dates at
// 1 January 1900. The saved issue is then reopened to see that the empty date survives the round
// trip.
TEST_F(UscitaFinestraTest, ANewIssueOfATitleWithoutIssuesStartsFromZeroAndTheEmptyDate)
{
    frmUscita* w = editor(0, 200, true);
    EXPECT_EQ(w->txtTestata->text(), "Annuario");
    EXPECT_EQ(w->txtCodTitolo->text(), "000200");
    EXPECT_EQ(w->txtBarcode->text(), "977111");
    EXPECT_EQ(w->txtNoteNumEdicola->text(), "Libri");
    for (QLineEdit* t : {w->txtCopieFornite, w->txtGiacenza, w->txtCopieRese, w->txtCodiceBuono})
        EXPECT_EQ(t->text(), "0") << t->objectName().toStdString();
    // Zeros and commas are stripped before comparing, so a zero passes with whatever number of
    // decimals its box uses: 0,00 and 0,000000 both become empty.
    for (QLineEdit* t : {w->txtPrezzoCopertina, w->txtPrezzoNetto, w->txtScontoEdicola})
        EXPECT_EQ(t->text().remove('0').remove(','), "") << t->objectName().toStdString();
    EXPECT_EQ(w->dtpDataUscita->date(), QDate(1900, 1, 1));
    w->txtNumeroCopertina->setText("1");
    w->cmdSave->click();
    ASSERT_TRUE(w->ret);
    // The empty date.
    const QVariant data = colonna(502, "DataUscita");
    // Both ways of storing an empty date are accepted, a null and 1 January 1900.
    EXPECT_TRUE(data.isNull() || data.toDateTime().date() == QDate(1900, 1, 1));
    EXPECT_EQ(colonna(502, "IDDL").toInt(), 10);

    // Reopened, it shows the empty date and no return deadline.
    w = editor(502, 0, false);
    // The window was reopened with title 0, and the return period of 15 days below still appears:
    // for an existing issue the key of the issue is enough.
    EXPECT_EQ(w->dtpDataUscita->date(), QDate(1900, 1, 1));
    EXPECT_EQ(w->txtScadenzaResa->text(), "15");
    // The deadline is the issue date plus the return period, so without a real issue date it stays
    // blank instead of showing a day in 1900.
    EXPECT_TRUE(w->Textdatascadenzaresa->text().isEmpty());
    EXPECT_EQ(w->txtNumeroCopertina->text(), "1");
    w->cmdESC->click();
}

// With no template given, the figures come from 501, the title's latest by date, while the cover
// number is left empty to be typed.
TEST_F(UscitaFinestraTest, ANewIssueOfATitleWithIssuesTakesTheNewestOnesFigures)
{
    // One date is emptied and one is filled, to show the two rules side by side: the empty one
    // becomes the fixture's today, 12 June 2024, and the filled one is carried over.
    esegui("UPDATE Uscite SET DataResa = NULL, DataEsu = '2024-06-05' WHERE IDUscita = 501");
    frmUscita* w = editor(0, 100, true);
    EXPECT_TRUE(w->txtNumeroCopertina->text().isEmpty());
    EXPECT_EQ(w->txtCopieFornite->text(), "12");
    EXPECT_EQ(w->txtGiacenza->text(), "9");
    EXPECT_EQ(w->txtNoteNumEdicola->text(), "nota 8");
    EXPECT_EQ(w->txtNumeroConInserti->text(), "No");
    EXPECT_EQ(w->txtPrezzoVenditaExtra->text(), "");
    // An empty date of the previous issue shows today.
    EXPECT_EQ(w->dtpDataResa->date(), QDate(2024, 6, 12));
    EXPECT_EQ(w->dtpDataEsuberanza->date(), QDate(2024, 6, 5));
    w->txtNumeroCopertina->setText("9");
    w->cmdSave->click();
    ASSERT_TRUE(w->ret);
    EXPECT_EQ(colonna(502, "CopieFornite").toInt(), 12);
    EXPECT_EQ(colonna(502, "Giacenza").toInt(), 9);
    EXPECT_EQ(colonna(502, "NumeroConInserti").toString(), "N");
}

// The four values are the note, the barcode, the package guide number and the extra sale price.
// The test changes them and also forces a fifth, the copies supplied, to show that the save leaves
// it out.
TEST_F(UscitaFinestraTest, AnExistingIssueChangesOnlyInItsFourValues)
{
    // Closed boxes that would not pass the new issue's checks do not stop the save of the shop's values.
    esegui("UPDATE Uscite SET PrezzoNetto = NULL WHERE IDUscita = 500");
    frmUscita* w = editor(500, 0, false);
    EXPECT_EQ(w->txtNumeroCopertina->text(), "7");
    EXPECT_TRUE(w->txtPrezzoNetto->text().isEmpty());
    EXPECT_EQ(w->txtScadenzaResa->text(), "30");
    // Issue date 1 May 2024 plus the title's 30 days gives 31 May 2024.
    EXPECT_EQ(w->Textdatascadenzaresa->text(), "31/05/2024");
    EXPECT_EQ(w->txtPrezzoVenditaExtra->text(), "0,00");
    for (QLineEdit* t : {w->txtNoteNumEdicola, w->txtBarcode, w->txtFascicoloGuidaPaccotto, w->txtPrezzoVenditaExtra})
        EXPECT_FALSE(t->isReadOnly()) << t->objectName().toStdString();
    // What the save of an existing issue would drop is closed to typing.
    for (QLineEdit* t : {w->txtNumeroCopertina, w->txtCopieFornite, w->txtGiacenza, w->txtPrezzoNetto, w->txtIDProdotto})
        EXPECT_TRUE(t->isReadOnly()) << t->objectName().toStdString();
    EXPECT_TRUE(w->dtpDataUscita->isReadOnly());
    EXPECT_TRUE(w->cmdEdicolaInfo->isEnabled());
    EXPECT_FALSE(w->cmdFoto->isEnabled());  // the photo window is not there yet

    // Typed past the limit, the note stops at 30 characters.
    w->txtNoteNumEdicola->clear();
    QTest::keyClicks(w->txtNoteNumEdicola, QString(35, 'n'));
    EXPECT_EQ(w->txtNoteNumEdicola->text().size(), 30);
    w->txtNoteNumEdicola->setText("nuova");
    w->txtBarcode->setText("9771234567999");
    w->txtFascicoloGuidaPaccotto->setText("00000000000012");
    // An extra price left blank is valid and is stored as 0, not refused as a missing number.
    w->txtPrezzoVenditaExtra->setText("");
    // A read-only box stops typing but not setText(), so 99 does reach the box. The stored 10
    // checked below shows that the save itself ignores it.
    w->txtCopieFornite->setText("99");
    w->cmdSave->click();
    ASSERT_TRUE(w->ret);
    EXPECT_EQ(colonna(500, "NoteNumeroEdicola").toString(), "nuova");
    EXPECT_EQ(colonna(500, "BarcodeAddon").toString(), "9771234567999");
    EXPECT_EQ(colonna(500, "FascicoloGuidaPaccotti").toString(), "00000000000012");
    EXPECT_EQ(colonna(500, "PrezzoVenditaExtra").toDouble(), 0.0);
    EXPECT_EQ(colonna(500, "CopieFornite").toInt(), 10);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 2);
}

// Two refusals in a row on the same window, then a good save, which shows that a refusal keeps the
// window usable and spends no key: the row is still 502.
TEST_F(UscitaFinestraTest, AnEmptyCoverNumberOrALetterPriceRefusesTheSave)
{
    frmUscita* w = editor(0, 100, true);
    w->cmdSave->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile Completare l'operazione\nIl campo \"Numero Copertina\" è obbligatorio.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Attenzione");
    EXPECT_TRUE(w->isVisible());
    w->txtNumeroCopertina->setText("9");
    w->txtPrezzoNetto->setText("tre");
    w->cmdSave->click();
    // The list was not cleared after the first refusal, so it holds both messages and the new one
    // is at index 1. value(1) gives an empty entry when it is absent, where an index would go out
    // of range.
    EXPECT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown().value(1).text, "Impossibile Completare l'operazione\nIl campo \"Prezzo Netto\" deve contenere un numero.");
    EXPECT_EQ(w->focusWidget(), w->txtPrezzoNetto);
    EXPECT_FALSE(w->ret);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 2);
    // Corrected, it saves.
    w->txtPrezzoNetto->setText("3,10");
    w->cmdSave->click();
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(colonna(502, "PrezzoNetto").toDouble(), 3.1);
}

// A price below zero is refused naming its box, and nothing is stored: the cover, transfer and
// net prices of a new issue, the extra sale price of every save. So is an extra price of letters,
// and a code pasted longer than its column.
TEST_F(UscitaFinestraTest, APriceBelowZeroOrATextTooLongIsRefusedNamingItsBox)
{
    // A case names the text to enter, the issue to open, the box and the expected reason. The same
    // rows serve new and existing issues.
    struct Caso {
        const char* testo;
        int uscita;  // 0: a new issue of title 100
        // A pointer to member, not a widget, so the table can be built before any window is open
        // and applied to the one opened for the case.
        QLineEdit* frmUscita::* casella;
        QString motivo;
    };
    const Caso casi[] = {
        {"-1,50", 0, &frmUscita::txtPrezzoCopertina, "Il campo \"Copertina\" non può essere negativo."},
        {"-0,5", 0, &frmUscita::txtPrezzoCessione, "Il campo \"Cessione\" non può essere negativo."},
        {"-1", 0, &frmUscita::txtPrezzoNetto, "Il campo \"Prezzo Netto\" non può essere negativo."},
        {"-2", 501, &frmUscita::txtPrezzoVenditaExtra, "Il campo \"Prezzo Vendita Extra\" non può essere negativo."},
        {"due", 501, &frmUscita::txtPrezzoVenditaExtra, "Il campo \"Prezzo Vendita Extra\" deve contenere un numero."},
        {"0000000000000000000000000000000", 501, &frmUscita::txtBarcode, "Il campo \"Barcode\" può contenere al massimo 30 caratteri."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        MsgBoxScript::clearShown();
        frmUscita* w = editor(c.uscita, 100, c.uscita == 0);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        if (c.uscita == 0)
            w->txtNumeroCopertina->setText("9");
        QLineEdit* box = w->*c.casella;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        // Typed first, as a user would. A box may not take all the keys, and then the whole text
        // is set directly so that the save meets it.
        QTest::keyClicks(box, QString::fromLatin1(c.testo));
        if (box->text() != QLatin1String(c.testo))
            box->setText(QString::fromLatin1(c.testo));  // more than typing takes: pasted
        // Focus leaves the box before the save, so finding it there afterwards proves that the
        // refusal brought it back.
        w->txtCopieFornite->setFocus(Qt::TabFocusReason);
        w->cmdSave->click();
        QStringList testi;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            testi << m.text;
        // The length refusal comes as the bare reason, while the price refusals put a general line
        // before theirs.
        if (c.casella == &frmUscita::txtBarcode)
            EXPECT_EQ(testi, QStringList{c.motivo});
        else
            EXPECT_EQ(testi, QStringList{"Impossibile Completare l'operazione\n" + c.motivo});
        EXPECT_FALSE(w->ret);
        EXPECT_EQ(w->focusWidget(), box);
        EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 2);
        EXPECT_TRUE(colonna(501, "PrezzoVenditaExtra").isNull());
        EXPECT_EQ(colonna(501, "BarcodeAddon").toString(), "9771234567004");
        w->cmdESC->click();
    }
}

// The notes window writes to the same note column that the editor saves. If the editor kept the
// text it had loaded, its save would put back nota 7 over the newer note.
TEST_F(UscitaFinestraTest, ASaveAfterTheNotesWindowKeepsTheNoteItWrote)
{
    auto* sottotitoli = WindowRegistry::get<frmSottoTitoloSearch>("frmSottoTitoloSearch");
    // Simulates a pick left in the subtitle window, to see that saving the same issue clears it.
    sottotitoli->IDUscita = 500;
    frmUscita* w = editor(500, 0, false);
    inAttesa(w, [] {
        auto* note = WindowRegistry::get<frmEditorialeInfo>("frmEditorialeInfo");
        EXPECT_EQ(note->IDUscita, 500);
        EXPECT_TRUE(note->Modify);
        EXPECT_EQ(note->txtNoteEdicola->text(), "nota 7");
        note->txtNoteEdicola->setText("dalle note");
        note->cmdSalva->click();
    });
    w->cmdEdicolaInfo->click();
    // The box was reloaded when the notes window closed, before any save of the editor.
    EXPECT_EQ(w->txtNoteNumEdicola->text(), "dalle note");
    w->cmdSave->click();
    ASSERT_TRUE(w->ret);
    EXPECT_EQ(colonna(500, "NoteNumeroEdicola").toString(), "dalle note");
    // The issues window will not open the picked issue again.
    EXPECT_EQ(sottotitoli->IDUscita, 0);
}

TEST_F(UscitaFinestraTest, ALoadThatEndedEarlyRefusesTheSave)
{
    // With the view renamed, the load fails and the boxes are not reliably filled. A save from
    // that state could overwrite good values with blanks, so it must be refused.
    Rinomina(*admin, "vUscite");
    frmUscita* w = editor(500, 0, false);
    w->cmdSave->click();
    // Load and save together give a single message.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_FALSE(w->ret);
    // The view is put back before closing, so the database is whole again for what follows.
    Ripristina(*admin, "vUscite");
    EXPECT_EQ(colonna(500, "NoteNumeroEdicola").toString(), "nota 7");
    w->cmdESC->click();
}

}  // namespace
