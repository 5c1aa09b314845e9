/*
 * Checks the window that tells customers by SMS that a reserved issue has arrived. A search lists
 * the open reserved issues, the ticked rows are sent one after another, each result is added to
 * List1, and a row that was sent gets its SMS flag set in the database. The base fixture supplies
 * a gateway that records the requests, read with invii, and answers with the text given to
 * risposta. The main window is disabled while this window is open, so the tests also check that
 * closing enables it again.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "reservations/AccountSmsPannello.h"
#include "reservations/frmSmsprenotazioni.h"
#include "reservations/tests/SmsProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

namespace {

// Open reserved issues of customer 12 (issues 2000 and 2001) and of customer 5 (2001, already
// told), the main window standing by.
class frmSmsprenotazioniTest : public SmsProvaTest {
protected:
    void SetUp() override
    {
        SmsProvaTest::SetUp();
        DatiProva::Uscita(*admin, 2001, 200, "24", QDate(2024, 6, 8).startOfDay());
        esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, DataOrdine, CopiePrenotate) VALUES (1, 12, 200, '2024-06-03', 1), "
               "(2, 5, 200, '2024-06-04', 1)");
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie, SMS) VALUES "
               "(1, 1, 2000, 12, 1, 0), (2, 1, 2001, 12, 1, 0), (3, 2, 2001, 5, 1, 1)");
        // With no mobile number the send has to fall back on Telefono and strip its separators:
        // "333/123.45 67" becomes 3331234567.
        esegui("UPDATE Soggetti SET Cellulare = '', Telefono = '333/123.45 67' WHERE IDSoggetto = 12");
        esegui("UPDATE Soggetti SET Cellulare = '3470000000' WHERE IDSoggetto = 5");
        // This value is expected back as the nick in the request.
        esegui("UPDATE Parametri SET Valore = 'user' WHERE IDParametro = 15");
        // Created before the registry asks for it, because the factory returns whatever the member
        // holds at that moment.
        principale = new QWidget;
        WindowRegistry::add("frmNevariMain", [this] { return principale; });
        WindowRegistry::get<QWidget>("frmNevariMain");
    }
    frmSmsprenotazioni* finestra() { return apri<frmSmsprenotazioni>("frmSmsprenotazioni"); }
    static QTreeWidgetItem* riga(const QTreeWidget* l, int chiave)
    {
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (ListaReportChiave(l->topLevelItem(i)).toInt() == chiave)
                return l->topLevelItem(i);
        return nullptr;
    }
    // Gives key and flag of each reserved issue in key order, as in "1=0 2=0 3=1", where 1 means
    // already told.
    QString avvisate() { return testo("SELECT string_agg(IDPrenotazioneUscita || '=' || SMS, ' ' ORDER BY IDPrenotazioneUscita) FROM PrenotazioniUscite"); }
    QWidget* principale = nullptr;
};

TEST_F(frmSmsprenotazioniTest, TheTickedCustomersAreToldAndTheSentRowsMarked)
{
    frmSmsprenotazioni* w = finestra();
    EXPECT_EQ(w->windowTitle(), "INVIO SMS PRENOTAZIONI CLIENTI");
    EXPECT_FALSE(principale->isEnabled());
    EXPECT_EQ(w->Text1->text(), "42");
    EXPECT_FALSE(w->Frameinvio->isVisible());

    // Nothing listed, then nothing ticked.
    w->CmdSMS->click();
    w->cmdFindDue->click();
    ASSERT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 3);
    EXPECT_TRUE(w->cmdSelectAll->isEnabled());
    EXPECT_EQ(riga(w->lvwPrenotazioni, 1)->text(frmSmsprenotazioni::cSMS), "NO");
    EXPECT_EQ(riga(w->lvwPrenotazioni, 3)->text(frmSmsprenotazioni::cSMS), "SI");
    EXPECT_EQ(riga(w->lvwPrenotazioni, 3)->text(frmSmsprenotazioni::cIDPrenotazioneUscita), "3");
    w->CmdSMS->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    for (const MsgBoxShown& m : MsgBoxScript::shown()) {
        EXPECT_EQ(m.text, "Nessun destinatario selezionato");
        EXPECT_EQ(m.title, "selezione");
        EXPECT_EQ(m.icon, vbCritical);
    }
    EXPECT_TRUE(invii().isEmpty());

    // The one already told is asked about; No sends nothing.
    MsgBoxScript::clearShown();
    // The No is for key 3 alone; key 1 has not been told yet and goes out without a question.
    MsgBoxScript::install({vbNo});
    riga(w->lvwPrenotazioni, 1)->setCheckState(0, Qt::Checked);
    riga(w->lvwPrenotazioni, 3)->setCheckState(0, Qt::Checked);
    w->CmdSMS->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sicuro di voler ripetere l'invio del sms?");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbYesNo);
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_TRUE(w->Frameinvio->isVisible());
    // The refused row is logged too, so the log has one line for each ticked row.
    EXPECT_EQ(righe(w->List1), (QStringList{"Invio a Rossi Mario <<<Messaggio inviato>>> ",
                                            "Invio a Bar Centrale Il cliente era stato avvertito Non inviato"}));
    // One request, for key 1: the number is the cleaned Telefono with +39 in front, and the text
    // names the title and the issue.
    EXPECT_EQ(invii(), QStringList{QString::fromUtf8("nick=user&pass=&inviosms=SI&numero=+393331234567"
                                                     "&testo=La informiamo che Settimanale N° 23 -- 01/06/2024 può ritiralo in edicola"
                                                     "&mittente=Velmotek")});
    // Key 2 belongs to the same customer but was not ticked, so its flag stays 0.
    EXPECT_EQ(avvisate(), "1=1 2=0 3=1");
    // The list shows it at the next search.
    EXPECT_EQ(riga(w->lvwPrenotazioni, 1)->text(frmSmsprenotazioni::cSMS), "NO");

    w->cmdCloseDue->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(principale->isEnabled());
}

TEST_F(frmSmsprenotazioniTest, AWrongPasswordMarksNothingAndACustomerWithoutANumberIsNotSent)
{
    // "--" leaves no digits once the separators are gone, so customer 5 has no number to send to.
    esegui("UPDATE Soggetti SET Cellulare = NULL, Telefono = '--' WHERE IDSoggetto = 5");
    risposta("501#");
    frmSmsprenotazioni* w = finestra();
    w->cmdFindDue->click();
    w->cmdSelectAll->click();
    // Closing during the run waits for its end.
    bool apertaDuranteLaCorsa = false;
    // Runs in the middle of the send, when the request reaches the gateway. The close is refused
    // there, and the flag keeps what was seen at that moment. The handler refers to local
    // variables, so it is removed right after the run.
    gateway->allaRichiesta = [&] {
        w->close();
        apertaDuranteLaCorsa = w->isVisible();
    };
    w->CmdSMS->click();
    gateway->allaRichiesta = nullptr;
    EXPECT_TRUE(apertaDuranteLaCorsa);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(righe(w->List1), (QStringList{"Invio a Rossi Mario Nick o Password sbagliate Non inviato",
                                            "Invio a Rossi Mario Nick o Password sbagliate Non inviato",
                                            "Invio a Bar Centrale Non Inviato numero di telefono non valido"}));
    // Requests go out per row and not per customer, and the first failure does not stop the
    // second.
    EXPECT_EQ(invii().size(), 2);
    EXPECT_EQ(avvisate(), "1=0 2=0 3=1");
    // Key 3 was already told, yet no question about a repeat appears: the missing number settles
    // that row first.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // The request carries the nick and password fields, so its text must not end up in the error
    // log.
    EXPECT_FALSE(ErrorLogText().contains("nick="));

    // The log stays until the window closes.
    w->reject();
    EXPECT_TRUE(principale->isEnabled());
    w = finestra();
    EXPECT_EQ(w->List1->count(), 0);
}

}  // namespace
