/*
 * Drives the SMS window through its own buttons and checks both what the user sees and what
 * reaches a gateway on loopback. Opening the window loads the account and asks the gateway for the
 * credit; one button leads to the writing panel, another saves the account, and sending moves on
 * to a panel that lists an outcome per recipient. The gateway's answer must be set before the step
 * that uses it, and opening the window is such a step too. Message boxes are recorded by a script,
 * so the tests count them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "core/AccountSms.h"
#include "reservations/AccountSmsPannello.h"
#include "reservations/frmInvioSMS.h"
#include "reservations/tests/SmsProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

// Receives the addresses the window opens, in place of a browser. QDesktopServices calls the
// handler by slot name, so the class needs Q_OBJECT, and being declared in a .cpp it also needs
// the .moc included at the end.
class IndirizziAperti : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void apri(const QUrl& url) { urls.append(url); }
};

namespace {

class frmInvioSMSTest : public SmsProvaTest {
protected:
    // Hides a window left open before showing it again, because the account and the credit are
    // read when it is shown; without this a second call would not load them afresh.
    frmInvioSMS* finestra()
    {
        if (auto* w = WindowRegistry::existing("frmInvioSMS"))
            w->hide();
        return apri<frmInvioSMS>("frmInvioSMS");
    }
    // The sending panel of a window just opened.
    frmInvioSMS* invio()
    {
        frmInvioSMS* w = finestra();
        w->cmdokstampa->click();
        return w;
    }
    // The single number is used only while Check4 is ticked, and all three fields must be filled
    // before the click that sends.
    void singolo(frmInvioSMS* w, const QString& numero, const QString& testo)
    {
        w->Check4->setChecked(true);
        w->Texttelsingolo->setText(numero);
        w->txttesto->setPlainText(testo);
        w->Command3->click();
    }
    // The three rows of the account in a fixed order: 15 the user, 16 the password, 17 the sender.
    QString righeAccount()
    {
        return testo("SELECT string_agg(IDParametro || ' ' || Descrizione || ' ' || Valore, '|' ORDER BY IDParametro) FROM Parametri "
                     "WHERE IDParametro BETWEEN 15 AND 17");
    }
    // Rows start with blanks, hence the trim. The text is matched from its start with the customer
    // id, so "5-Bar" cannot match a row such as "15-Bar"; -1 means not found.
    static int riga(const QListWidget* l, const QString& inizio)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().trimmed().startsWith(inizio))
                return i;
        return -1;
    }
};

TEST_F(frmInvioSMSTest, TheAccountIsSavedInOneTransactionAndThePasswordNeverInClear)
{
    // An earlier installation's plain password.
    esegui("UPDATE Parametri SET Valore = CASE IDParametro WHEN 15 THEN 'vecchio' WHEN 16 THEN 'Vecchia#1' ELSE 'Edic' END "
           "WHERE IDParametro BETWEEN 15 AND 17");
    frmInvioSMS* w = finestra();
    EXPECT_EQ(w->windowTitle(), "Invio SMS");
    EXPECT_EQ(w->pannelli->currentWidget(), w->Frame2);
    EXPECT_EQ(w->Frame3->Textid->text(), "vecchio");
    EXPECT_EQ(w->Frame3->Textpassw->text(), "Vecchia#1");
    EXPECT_EQ(w->Frame3->Textpassw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->Frame3->Textnomevis->text(), "Edic");
    // Comes from the gateway's default answer, read while the window loaded.
    EXPECT_EQ(w->Text1->text(), "42");
    // The '#' of the password travels as %23. The 31 characters reach just past the '&' that ends
    // the password, so they also show that nothing follows it.
    EXPECT_EQ(ultimoCorpo().left(31), "nick=vecchio&pass=Vecchia%231&i");
    w->Frame3->Command4->click();
    EXPECT_EQ(w->Frame3->Textpassw->echoMode(), QLineEdit::Normal);

    w->cmdokstampa->click();
    w->Frame3->Textid->setText("user");
    // The '&' would end the field in the request body if it were sent as it is; further down it is
    // expected as %26.
    w->Frame3->Textpassw->setText("Nuova&77");
    w->Frame3->Textnomevis->setText("Edicola");
    // A different credit shows that saving queries the gateway again, with the account just typed
    // and inviosms=NO, so no message goes out.
    risposta("600#601#41@");
    w->Frame3->Command2->click();
    // Kept for later: the stored text is compared as a whole, so even the same password protected
    // a second time would be noticed if its text differed.
    const QString protetta = testo("SELECT Valore FROM Parametri WHERE IDParametro = 16");
    EXPECT_TRUE(protetta.startsWith("{NVX1}"));
    EXPECT_FALSE(protetta.contains("Nuova"));
    EXPECT_EQ(righeAccount(), "15 UtenteSMS user|16 PasswordSMS " + protetta + "|17 Mittente Edicola");
    EXPECT_EQ(w->Text1->text(), "41");
    EXPECT_TRUE(ultimoCorpo().startsWith("nick=user&pass=Nuova%2677&inviosms=NO&"));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // A save that fails on its last row leaves all three as they were.
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.IDParametro = 17 THEN "
           "RAISE EXCEPTION 'riga rifiutata'; END IF; RETURN NEW; END $$");
    // The trigger fires on INSERT and rejects row 17 alone, so the failure comes from the sender's
    // row while the other two are acceptable. It works only as long as the save inserts the rows.
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON Parametri FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    w->Frame3->Textid->setText("altro");
    w->Frame3->Textpassw->setText("Terza%99");
    w->Frame3->Command2->click();
    // Still the account of the previous save, with the identical protected password; neither
    // "altro" nor the third password was kept.
    EXPECT_EQ(righeAccount(), "15 UtenteSMS user|16 PasswordSMS " + protetta + "|17 Mittente Edicola");
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile salvare i parametri per l'invio degli SMS!");
    EXPECT_TRUE(ErrorLogText().contains("Aggiorna Parametri Invio SMS"));
    esegui("DROP TRIGGER rifiuta ON Parametri");

    // Loaded again, the stored password is its plain text.
    w = finestra();
    EXPECT_EQ(w->Frame3->Textid->text(), "user");
    EXPECT_EQ(w->Frame3->Textpassw->text(), "Nuova&77");

    // Without the key the account cannot be read: the user is told and nothing is sent.
    QFile::remove(ChiaveSmsPathGet());
    // Messages and connections are counted from here, before the window opens, so the checks cover
    // the load as well as the attempt to send.
    MsgBoxScript::clearShown();
    const int connessioni = gateway->connessioni();
    w = invio();
    singolo(w, "3331234567", "Ciao");
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith("Impossibile leggere l'account SMS: Manca il file della chiave"));
    EXPECT_TRUE(MsgBoxScript::shown()[1].text.startsWith("L'account SMS memorizzato non si può leggere"));
    EXPECT_EQ(gateway->connessioni(), connessioni);
    EXPECT_EQ(w->List1->count(), 0);

    // No request, password or account in the logs.
    for (const char* segreto : {"Vecchia#1", "Nuova&77", "Terza%99", "Nuova%2677", "nick="})
        EXPECT_FALSE(ErrorLogText().contains(segreto)) << segreto;
}

TEST_F(frmInvioSMSTest, ASingleNumberIsCheckedThenSentAndItsOutcomeLogged)
{
    // Only the user is set; the password stays empty, which is why the request expected below has
    // "pass=" with nothing after it.
    esegui("UPDATE Parametri SET Valore = 'user' WHERE IDParametro = 15");
    frmInvioSMS* w = invio();
    EXPECT_EQ(w->pannelli->currentWidget(), w->Frame1);
    struct Caso {
        bool singolo;
        const char* numero;
        const char* testo;
        const char* messaggio;
    };
    // Each case breaks one condition and leaves the others valid. In the fourth the single number
    // is switched off and no customer is selected, so it is the recipient that is missing.
    const Caso casi[] = {
        {true, "  ", "Ciao", "Numero telefono non corretto"},
        {true, "333&testo=x", "Ciao", "Numero telefono non corretto"},
        {true, "+39 333-1234", "Ciao", "Numero telefono non corretto"},
        {false, "", "Ciao", "Nessun destinatario selezionato"},
        {true, "3331234567", " \n ", "Testo messaggio Vuoto"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.numero);
        MsgBoxScript::clearShown();
        w->Check4->setChecked(c.singolo);
        w->Texttelsingolo->setText(c.numero);
        w->txttesto->setPlainText(c.testo);
        w->Command3->click();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, c.messaggio);
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "selezione");
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbCritical);
        // A refused message leaves the user on the writing panel, with the text still there to
        // correct.
        EXPECT_EQ(w->pannelli->currentWidget(), w->Frame1);
    }
    // Reading the credit also reaches the gateway, so only requests marked as sends are counted
    // here.
    EXPECT_TRUE(invii().isEmpty());

    risposta("600#601#41@");
    singolo(w, " 333 1234567 ", QString::fromUtf8("Ciao Mario, è pronto!"));
    EXPECT_EQ(w->pannelli->currentWidget(), w->Frameinvio);
    EXPECT_TRUE(w->Frameinvio->isEnabled());
    // The blanks in the number are dropped, in the outcome as in the request, where the prefix +39
    // is added. A number already typed with the prefix is accepted as it is, as the next send
    // shows.
    EXPECT_EQ(righe(w->List1), QStringList{"Invio a 3331234567 <<<Messaggio inviato>>> "});
    EXPECT_EQ(invii(), QStringList{QString::fromUtf8("nick=user&pass=&inviosms=SI&numero=+393331234567&testo=Ciao Mario, è pronto!&mittente=Velmotek")});
    EXPECT_EQ(w->Text2->text(), "41");

    // Set before the window opens, so the credit read on loading gets this answer too, and it
    // carries no credit.
    risposta("501#");
    w = invio();
    singolo(w, "+393331234567", "Ciao");
    EXPECT_EQ(righe(w->List1), QStringList{"Invio a +393331234567 Nick o Password sbagliate Non inviato"});
    // The credit stays the last one known.
    EXPECT_EQ(w->Text1->text(), "41");
}

TEST_F(frmInvioSMSTest, CustomersAreSentToTheNumbersOfTheirRecords)
{
    // With both numbers on record the mobile is used: '333 111.2222' loses its blank and dot and
    // goes out as +393331112222.
    esegui("UPDATE Soggetti SET Cellulare = '333 111.2222', Telefono = '0511234567' WHERE IDSoggetto = 5");
    DatiProva::Soggetto(*admin, 20, "CL", "Verdi");
    DatiProva::Soggetto(*admin, 21, "CL", "Neri");
    // A blank mobile counts as missing and the telephone is tried instead; 'n.d.' is no number, so
    // the customer is reported as not valid, unlike customer 12, who has none at all.
    esegui("UPDATE Soggetti SET Cellulare = '  ', Telefono = 'n.d.' WHERE IDSoggetto = 20");
    esegui("UPDATE Soggetti SET Telefono = '051/765432' WHERE IDSoggetto = 21");
    frmInvioSMS* w = invio();
    const int bar = riga(w->ListCL, "5-Bar Centrale");
    ASSERT_GE(bar, 0);
    EXPECT_EQ(w->ListCL->item(bar)->text(), "   5-Bar Centrale - 333 111.2222");
    for (const char* voce : {"12-Rossi Mario", "20-Verdi", "21-Neri"}) {
        ASSERT_GE(riga(w->ListCL, voce), 0) << voce;
        w->ListCL->item(riga(w->ListCL, voce))->setSelected(true);
    }
    // Selected last but expected first: the outcomes follow the list's order and not the order of
    // selection.
    w->ListCL->item(bar)->setSelected(true);
    w->txttesto->setPlainText("Arrivato");
    w->Command3->click();
    EXPECT_EQ(righe(w->List1), (QStringList{"Invio a 5-Bar Centrale - 333 111.2222 <<<Messaggio inviato>>> ",
                                            "Invio a 12-Rossi Mario - Non Inviato manca il numero di telefono",
                                            "Invio a 20-Verdi - n.d. Non Inviato numero di telefono non valido",
                                            "Invio a 21-Neri - 051/765432 <<<Messaggio inviato>>> "}));
    const QStringList inviati = invii();
    // Four outcomes but two requests: customers without a usable number are reported and the run
    // goes on to the next.
    ASSERT_EQ(inviati.size(), 2);
    EXPECT_TRUE(inviati[0].contains("&numero=+393331112222&"));
    EXPECT_TRUE(inviati[1].contains("&numero=+39051765432&"));

    // "Seleziona/Deseleziona tutte".
    w = invio();
    w->Check1->setChecked(true);
    EXPECT_EQ(w->ListCL->selectedItems().size(), w->ListCL->count());
    w->Check1->setChecked(false);
    EXPECT_TRUE(w->ListCL->selectedItems().isEmpty());
}

TEST_F(frmInvioSMSTest, TheSearchFindsTheNextNameAndWrapsRound)
{
    DatiProva::Soggetto(*admin, 30, "CL", "ROSSI Anna");
    DatiProva::Soggetto(*admin, 31, "CL", "Bianchi rossini");
    frmInvioSMS* w = invio();
    const int mario = riga(w->ListCL, "12-Rossi Mario");
    const int anna = riga(w->ListCL, "30-ROSSI Anna");
    const int bianchi = riga(w->ListCL, "31-Bianchi rossini");
    const int bar = riga(w->ListCL, "5-Bar Centrale");
    // The expected sequence below relies on this order of the rows, so it is asserted first.
    ASSERT_LT(mario, anna);
    ASSERT_LT(anna, bianchi);
    w->Textcerca->setText("ross");
    // Five searches over three matches: after the third the search starts again from the top. Case
    // is ignored and the text may be anywhere in the name, as in "Bianchi rossini".
    for (int attesa : {mario, anna, bianchi, mario, anna}) {
        w->Command6->click();
        EXPECT_EQ(w->ListCL->currentRow(), attesa);
    }
    // Searching moves the current row without selecting it, so looking for a name does not add a
    // recipient.
    EXPECT_TRUE(w->ListCL->selectedItems().isEmpty());
    w->Textcerca->setText("bar");
    w->Command6->click();
    EXPECT_EQ(w->ListCL->currentRow(), bar);
    w->Textcerca->setText("nessuno");
    w->Command6->click();
    // Without a match the current row stays where it was.
    EXPECT_EQ(w->ListCL->currentRow(), bar);
}

TEST_F(frmInvioSMSTest, WithoutAGatewayHostTheUserIsToldAndNothingIsSent)
{
    // The temporary object writes the change to the file when it is destroyed, at the end of this
    // statement, before the window reads its settings.
    QSettings(folder() + "/Nevari.ini", QSettings::IniFormat).remove("SMS/Host");
    frmInvioSMS* w = finestra();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith("Il server per l'invio degli SMS non è impostato"));
    w->cmdokstampa->click();
    singolo(w, "3331234567", "Ciao");
    // One message on opening and a second for the attempt to send.
    EXPECT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(gateway->connessioni(), 0);
    EXPECT_EQ(w->List1->count(), 0);
}

}  // namespace

TEST_F(frmInvioSMSTest, NothingStartsAnotherExchangeWhileTheLoadReadsTheCredit)
{
    // Taken from the registry but not shown yet: the hook must be in place before the load sends
    // its request.
    auto* w = WindowRegistry::get<frmInvioSMS>("frmInvioSMS");
    int durante = -1;
    // Runs when the load's request reaches the gateway, so the clicks arrive while the window is
    // still waiting for the answer.
    gateway->allaRichiesta = [&] {
        gateway->allaRichiesta = nullptr;
        w->Frame3->Textid->setText("altro");
        w->cmdokstampa->click();
        w->Frame3->Command2->click();
        durante = gateway->connessioni();
    };
    w->show();
    ASSERT_TRUE(aspetta([w] { return w->isVisible(); }));
    // 1 is the load's own exchange. A -1 would mean the hook never ran, and 2 or more that a click
    // had started another.
    EXPECT_EQ(durante, 1);
    EXPECT_EQ(gateway->connessioni(), 1);
    EXPECT_EQ(w->pannelli->currentWidget(), w->Frame2);
    // The user typed during the load was not saved, and the click on cmdokstampa did not change
    // panel either.
    EXPECT_EQ(righeAccount(), "15 UtenteSMS |16 PasswordSMS |17 Mittente ");
    EXPECT_EQ(w->Text1->text(), "42");
}

TEST_F(frmInvioSMSTest, TheInformationPanelLinksToTheProvidersSite)
{
    IndirizziAperti aperti;
    QDesktopServices::setUrlHandler("https", &aperti, "apri");
    frmInvioSMS* w = finestra();
    QStringList testi;
    // Several labels share the object name Label7, so they are collected together and their text
    // is checked as one.
    for (QLabel* l : w->Frame2->findChildren<QLabel*>("Label7"))
        testi << l->text();
    EXPECT_EQ(testi.size(), 4);
    EXPECT_TRUE(testi.join(' ').contains("https://www.esempio.it/sms"));
    EXPECT_EQ(w->Label1->text(), "Connetti al sito");
    // Label8 does not react to a click; only Label1 opens the site, whose address comes from
    // Nevari.ini.
    QTest::mouseClick(w->Label8, Qt::LeftButton);
    EXPECT_TRUE(aperti.urls.isEmpty());
    QTest::mouseClick(w->Label1, Qt::LeftButton);
    // The handler is a local object, so it is unregistered before it goes out of scope; otherwise
    // QDesktopServices would be left with a receiver that no longer exists.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(aperti.urls, QList<QUrl>{QUrl("https://www.esempio.it/sms")});
}

#include "frmInvioSMSTest.moc"
