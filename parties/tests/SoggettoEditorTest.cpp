/*
 * Tests the party editor by opening it for each party type, filling its boxes and reading the
 * saved rows, folders and messages back. The usual path is apri, then the boxes, then a save
 * through cmdSave, after which ret tells the opener whether anything was stored. A new party is
 * opened with key 0 and takes its key from the counter, which SetUp fixes so that the first one is
 * 101. The editor is reused from one opening to the next, so several tests check that nothing of
 * the previous type, text or focus remains. The later tests cover what hangs on the editor: the
 * FTP test, the customer's card and the movements window.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include "core/Globals.h"
#include "core/Help.h"
#include "core/CaratteriControllo.h"
#include "parties/frmMovimenti.h"
#include "parties/frmSoggetto.h"
#include "parties/frmfidelity.h"
#include "parties/tests/PartiesTest.h"
#include "platform/MsgBox.h"
#include "platform/RecordInUso.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/FtpServer.h"

namespace {

class SoggettoEditorTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Saving a distributor creates folders below this global path, so it is pointed into the
        // test's own folder before a save can happen.
        gInfoRivBasePath = folder() + "/INFORIV";
        // The payment terms belong to the documents' part of the schema: a known set of them.
        tabellaMinima("TipiPagamento", "CREATE TABLE TipiPagamento (IDTipoPagamento integer PRIMARY KEY, Descrizione citext)");
        // Empties the table first, so that the three rows below are the whole set whatever was
        // there before. In order of description "Bonifico 30 gg" comes first, not the type with
        // the lowest key.
        esegui("DELETE FROM TipiPagamento");
        esegui("INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione) VALUES (1, 'Rimessa diretta'), (2, 'Bonifico 30 gg'), "
               "(5, 'Contanti')");
        // With the counter at 100 the next new party gets 101, the key the tests look for after a
        // save.
        esegui("SELECT contatore_imposta('IDSoggetto', 100)");
    }

    // Opens the editor on the party with this key, or on a new one when id is 0. Initialize loads
    // fields and layout, so it has to come before show.
    frmSoggetto* apri(int id, const QString& tipo)
    {
        auto* w = WindowRegistry::get<frmSoggetto>("frmSoggetto");
        w->Initialize(id, tipo);
        w->show();
        return w;
    }

    // Leaving a field, as the focus moving on to another control does.
    static void esci(QWidget* campo)
    {
        // sendEvent delivers at once and does not take the event over, so the event can live on
        // the stack and the field has already been formatted when this returns.
        QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(campo, &uscita);
    }

    QStringList messaggi() const
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }

    // Fills what a distributor needs to pass the checks of the save. The two exchange folders are
    // not set here because the editor fills them in itself for a new distributor; "123" is a trade
    // code that can name a folder.
    void distributore(frmSoggetto* w)
    {
        w->txtRagioneSociale->setText("Distribuzione Nord");
        w->txtCodFIEG->setText("123");
        w->txtCodiceEdicola->setText("0042");
        w->txtFTPServer->setText("ftp.example.it");
        w->txtFTPUserName->setText("edicola");
        w->txtFTPPassword->setText("Segreta1");
    }
};

// What each type shows beyond the register fields, its title, F1 topic and whether it can be
// saved. Columns: shop code and FTP account, trade code, path and test, exchange folders and
// option pair, required markers, VAT marker, payment type, summary document, card, picture.
TEST_F(SoggettoEditorTest, TheTypeDecidesLayoutTitleHelpAndSaving)
{
    struct Caso {
        const char* tipo;
        const char* mostra;
        const char* titolo;
        int aiuto;
        bool salva;
    };
    // Each digit of mostra belongs to the group at the same position in gruppi. "0000001111" for
    // "CL" therefore means payment type, summary document, card and picture, and nothing before
    // them. The unknown "XX" gets an empty title but can still be saved.
    const Caso casi[] = {
        {"CL", "0000001111", "Clienti", 270, true},   {"FO", "0000001000", "Fornitori", 271, true},
        {"ET", "0100000000", "Editori", 272, false},  {"SE", "0100000000", "Sotto Editori", -1, false},
        {"DL", "1111101000", "Distributori", 404, true}, {"CC", "0000000000", "Concessionari", 406, true},
        {"ED", "0000010000", "Edicola", 283, true},   {"VE", "0000001000", "Vettori", -1, true},
        {"XX", "0001001001", "", -1, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        frmSoggetto* w = apri(0, c.tipo);
        // The order of these groups has to match the digits in casi; adding or moving a group
        // means changing the string of each type.
        const QList<QList<QWidget*>> gruppi = {
            {w->txtCodiceEdicola, w->lblCodiceEdicola, w->txtFTPServer, w->txtFTPUserName, w->txtFTPPassword, w->lblFTPPassword},
            {w->txtCodFIEG, w->lblCodFIEG},
            {w->txtFTPPath, w->lblFTPPath, w->cmdFTPTest},
            {w->txtINputFolder, w->txtOutFolder, w->lblOutFolder, w->optCorvalli, w->optAltri},
            {w->lblDatiObbligatori[0], w->lblDatiObbligatori[4]},
            {w->lblPIvaObbligatoria},
            {w->cboTipoPagamento, w->lblTipoPagamento},
            {w->cboDocRiep, w->lblDocRiep},
            {w->txtBarcodecli, w->TxtSaldobadge, w->lblSaldobadge, w->CmdCodCliente, w->CmdMovimenti},
            {w->Picture1},
        };
        // isVisibleTo is used because it gives a control's state within the editor independently
        // of the window itself.
        for (int g = 0; g < gruppi.size(); ++g)
            for (QWidget* controllo : gruppi[g])
                EXPECT_EQ(controllo->isVisibleTo(w), c.mostra[g] == '1') << controllo->objectName().toStdString() << " " << g;
        // Always there.
        for (QWidget* sempre : {static_cast<QWidget*>(w->txtRagioneSociale), static_cast<QWidget*>(w->txtSito),
                                static_cast<QWidget*>(w->fraDatiContabili), static_cast<QWidget*>(w->lblRagioneSocialeObbligatoria),
                                static_cast<QWidget*>(w->cmdSave), static_cast<QWidget*>(w->cmdESC)})
            EXPECT_TRUE(sempre->isVisibleTo(w));
        EXPECT_EQ(w->windowTitle(), c.titolo);
        EXPECT_EQ(HelpContextGet(w), c.aiuto);
        EXPECT_FALSE(w->windowIcon().isNull());
        EXPECT_EQ(w->cmdSave->isEnabled(), c.salva);
        // The two publisher types can be looked at but not changed: the name is read-only and the
        // payment list disabled along with the save button.
        EXPECT_EQ(w->txtRagioneSociale->isReadOnly(), !c.salva);
        EXPECT_EQ(w->cboTipoPagamento->isEnabled(), c.salva);
        EXPECT_FALSE(w->txtBanca->isEnabled());
        w->close();
    }
}

TEST_F(SoggettoEditorTest, ANewCustomerOpensEmptyAndSavesTheFirstPaymentType)
{
    frmSoggetto* w = apri(0, "CL");
    EXPECT_EQ(w->txtRagioneSociale->text(), QString());
    EXPECT_EQ(w->txtBarcodecli->text(), "Non presente");
    EXPECT_EQ(w->TxtSaldobadge->text(), "Non presente");
    EXPECT_EQ(w->cboDocRiep->currentText(), "Nessuno");
    EXPECT_EQ(w->cboDocRiep->count(), 3);
    EXPECT_TRUE(w->optCorvalli->isChecked());
    // The list is sorted by description, so the first entry has key 2; TipoPagamentoScelto has to
    // return that key and not the position in the list.
    EXPECT_EQ(w->cboTipoPagamento->currentText(), "Bonifico 30 gg");
    EXPECT_EQ(w->TipoPagamentoScelto(), 2);
    EXPECT_EQ(w->txtFTPPassword->echoMode(), QLineEdit::Password);
    // A customer still to be saved gets no card.
    EXPECT_FALSE(w->CmdCodCliente->isEnabled());

    w->txtRagioneSociale->setText("Rossi Mario");
    // The box holds five characters and QLineEdit cuts longer text, so "201001" becomes the
    // "20100" found in the table below.
    w->txtCAP->setText("201001");
    // The position in the list is what gets stored: the third entry is saved as 2.
    w->cboDocRiep->setCurrentIndex(2);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(w->ret);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->IDSoggetto, 0);  // the opener's field; the record now has its key
    EXPECT_EQ(colonna("RagioneSociale", 101).toString(), "Rossi Mario");
    EXPECT_EQ(colonna("Cap", 101).toString(), "20100");
    EXPECT_EQ(colonna("IDTipoPagamento", 101).toInt(), 2);
    EXPECT_EQ(colonna("DocumentoRiepilogo", 101).toInt(), 2);
    EXPECT_TRUE(messaggi().isEmpty());

    // Shown again and closed without saving: ret is False.
    w = apri(101, "CL");
    EXPECT_EQ(w->txtRagioneSociale->text(), "Rossi Mario");
    EXPECT_TRUE(w->CmdCodCliente->isEnabled());
    QTest::mouseClick(w->cmdESC, Qt::LeftButton);
    // The save above left ret true, so the editor has to reset it for each use; otherwise the
    // opener would take a plain close for a save.
    EXPECT_FALSE(w->ret);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SoggettoEditorTest, WithoutPaymentTypesTheSaveStoresType3)
{
    // With an empty list there is no entry to read a key from, and the save falls back to the
    // fixed value 3.
    esegui("DELETE FROM TipiPagamento");
    frmSoggetto* w = apri(0, "FO");
    EXPECT_EQ(w->cboTipoPagamento->count(), 0);
    // A name made of blanks is not empty.
    w->txtRagioneSociale->setText("   ");
    // Three blanks pass the check that refuses an empty name, and they are stored as typed,
    // without trimming.
    w->cmdSave_Click();
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(colonna("IDTipoPagamento", 101).toInt(), 3);
    EXPECT_EQ(colonna("RagioneSociale", 101).toString(), "   ");
}

TEST_F(SoggettoEditorTest, TheChecksRunInOrderAndTheFirstThatFailsSavesNothing)
{
    struct Caso {
        const char* tipo;
        std::function<void(frmSoggetto*)> prepara;
        const char* messaggio;
    };
    // Each distributor case fills one more field than the one before, so its message names the
    // next check in line: shop code, server, user name, password. The folder checks come after
    // these, which is why their cases start from a complete distributor and clear a single box.
    std::vector<Caso> casi = {
        {"CL", [](frmSoggetto*) {}, "E' necessario specificare la ragione Sociale "},
        {"ED", [](frmSoggetto* w) { w->txtRagioneSociale->setText("Edicola"); }, "E' necessario specificare la Partita IVA"},
        {"DL", [](frmSoggetto* w) { w->txtRagioneSociale->setText("D"); }, "E' necessario specificare il Codice Edicola "},
        {"DL",
         [](frmSoggetto* w) {
             w->txtRagioneSociale->setText("D");
             w->txtCodiceEdicola->setText("0042");
         },
         "E' necessario specificare il Server FTP "},
        {"DL",
         [](frmSoggetto* w) {
             w->txtRagioneSociale->setText("D");
             w->txtCodiceEdicola->setText("0042");
             w->txtFTPServer->setText("ftp");
         },
         "E' necessario specificare lo username FTP "},
        {"DL",
         [](frmSoggetto* w) {
             w->txtRagioneSociale->setText("D");
             w->txtCodiceEdicola->setText("0042");
             w->txtFTPServer->setText("ftp");
             w->txtFTPUserName->setText("u");
         },
         "E' necessario specificare la password FTP "},
        {"DL",
         [this](frmSoggetto* w) {
             distributore(w);
             w->txtINputFolder->clear();
         },
         "E' Necessario specificare la cartella di INput"},
        {"DL",
         [this](frmSoggetto* w) {
             distributore(w);
             w->txtOutFolder->clear();
         },
         "E' Necessario specificare la cartella di Output"},
    };
    // A trade code that cannot name a folder.
    for (const char* codice : {"12 3", "12\n3", "*", "$(id)", "../x", "DL\t1"})
        casi.push_back({"DL",
                        [this, codice](frmSoggetto* w) {
                            // Each of these codes has a character outside letters, digits, "-" and
                            // "_": a blank, a line break, a wildcard, shell signs, a path, a tab.
                            // The code becomes part of a path on disk, so it has to be refused
                            // before folders are made. codice is captured by value because the
                            // lambda runs after the loop that built it.
                            distributore(w);
                            w->txtCodFIEG->setText(QString::fromUtf8(codice));
                        },
                        "Il Codice FIEG dà il nome alla cartella dei flussi del distributore: può contenere solo lettere, cifre, "
                        "\"-\" e \"_\"."});
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        // Without this the messages of earlier cases would add up and the count of one below would
        // fail from the second case on.
        MsgBoxScript::clearShown();
        frmSoggetto* w = apri(0, c.tipo);
        c.prepara(w);
        w->cmdSave_Click();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, c.messaggio);
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbExclamation));
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->ret);
        w->close();
    }
    // Party 1 comes from the fixture; no other row may exist, so none of the refused saves wrote
    // anything.
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto <> 1"), 0);
}

TEST_F(SoggettoEditorTest, AFailedRecordSaveKeepsTheWindowOpen)
{
    // A new party cannot get a key without its counter row, which makes the save fail after the
    // checks have passed. The typed name must survive, so the user can try again.
    esegui("DELETE FROM Contatori WHERE Nome = 'IDSoggetto'");
    frmSoggetto* w = apri(0, "CL");
    w->txtRagioneSociale->setText("Rossi");
    w->cmdSave_Click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Soggetto");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->ret);
    EXPECT_EQ(w->txtRagioneSociale->text(), "Rossi");
}

// A party that another workstation is saving: the save waits a few seconds at most and says why.
TEST_F(SoggettoEditorTest, APartyHeldAtAnotherWorkstationIsReportedInUseWithinTheShortWait)
{
    ConnectionPool::closeIdle();
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (7, 'CL', 'Rossi')");
    // A connection of its own plays the other workstation, with its transaction left open across
    // the save.
    Connection altro(db->admin());
    altro.beginOrThrow();
    // FOR UPDATE holds the row until that transaction ends. Plain reads in PostgreSQL are not
    // blocked by it, so the editor can still load party 7 and only the save has to wait.
    ExecOrThrow(altro, "SELECT 1 FROM Soggetti WHERE IDSoggetto = 7 FOR UPDATE");
    frmSoggetto* w = apri(7, "CL");
    w->txtRagioneSociale->setText("Rossi Srl");
    QElapsedTimer t;
    t.start();
    w->cmdSave_Click();
    // The short wait, not a long run's: a busy machine may add seconds to it, never thirty.
    EXPECT_LT(t.elapsed(), kAttesaLungaMs);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il record è in uso presso un'altra postazione.\nRiprovare tra qualche istante.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Soggetto");
    EXPECT_TRUE(w->isVisible());
    // Ending the transaction releases the row.
    altro.rollback();

    // Once the other workstation is done, the same save goes through; a later failure of
    // another kind shows the generic text again.
    MsgBoxScript::clearShown();
    w->cmdSave_Click();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(scalare("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 7").toString(), "Rossi Srl");
    // Removing the counter makes the next save of a new party fail for a reason that has nothing
    // to do with a held record.
    esegui("DELETE FROM Contatori WHERE Nome = 'IDSoggetto'");
    frmSoggetto* nuovo = apri(0, "CL");
    nuovo->txtRagioneSociale->setText("Bianchi");
    nuovo->cmdSave_Click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.");
}

TEST_F(SoggettoEditorTest, TheInitialFtpPathLosesOneSeparatorAtEachEnd)
{
    // One separator, slash or backslash, goes from each end and no more: "//flussi" keeps its
    // second slash. A lone "/" leaves an empty path.
    const std::pair<const char*, const char*> casi[] = {
        {"/flussi/edicola/", "flussi/edicola"}, {"\\flussi\\", "flussi"}, {"//flussi", "/flussi"},
        {"/", ""},                              {"flussi", "flussi"},     {"", ""},
    };
    // Starts at the counter's value and goes up with each save, so it names the key the new party
    // has just received.
    int id = 100;
    for (const auto& [scritto, salvato] : casi) {
        SCOPED_TRACE(scritto);
        frmSoggetto* w = apri(0, "DL");
        distributore(w);
        w->txtFTPPath->setText(scritto);
        w->cmdSave_Click();
        // Stops at a failed save, because id would then no longer match the counter in the cases
        // that follow.
        ASSERT_TRUE(w->ret);
        EXPECT_EQ(w->txtFTPPath->text(), salvato);
        EXPECT_EQ(colonna("FTPPath", ++id).toString(), salvato);
    }
}

TEST_F(SoggettoEditorTest, CodesAreZeroFilledWhenTheFieldIsLeft)
{
    // Codes are filled with zeros on the left to three digits for "DL" and four for "ED". Longer
    // ones keep their last digits: "1234" gives "234" and "12345" gives "2345". Another type gets
    // an empty text.
    const std::tuple<const char*, const char*, const char*> casi[] = {
        {"7", "DL", "007"},   {"", "DL", "000"},    {"1234", "DL", "234"}, {"12", "DL", "012"},
        {"7", "ED", "0007"}, {"", "ED", "0000"},   {"12345", "ED", "2345"}, {"7", "CL", ""},
    };
    for (const auto& [codice, tipo, atteso] : casi)
        EXPECT_EQ(frmSoggetto::FormattaCodEDDL(codice, tipo), atteso) << codice << " " << tipo;

    frmSoggetto* w = apri(0, "DL");
    // The shop code has four digits even though the party is a distributor, so an empty box
    // becomes "0000".
    esci(w->txtCodiceEdicola);
    EXPECT_EQ(w->txtCodiceEdicola->text(), "0000");
    w->txtCodFIEG->setText("12");
    esci(w->txtCodFIEG);
    EXPECT_EQ(w->txtCodFIEG->text(), "012");
    // A drop-down or another window taking the focus for a while is not leaving the field.
    w->txtCodFIEG->setText("5");
    // Formatting here would turn "5" into "005" while the user is still in the middle of typing
    // the code.
    QFocusEvent via(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->txtCodFIEG, &via);
    EXPECT_EQ(w->txtCodFIEG->text(), "5");
    w->close();

    // A publisher's national code is not touched, and all seven digits show.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG) VALUES (9, 'ET', 'Editrice', '1234567')");
    // The limit of the box has to be raised to seven before the code is put in; QLineEdit would
    // otherwise cut "1234567" to the three digits a distributor may have.
    w = apri(9, "ET");
    EXPECT_EQ(w->txtCodFIEG->text(), "1234567");
    EXPECT_EQ(w->lblCodFIEG->text(), "Codice NAZ.:");
    EXPECT_EQ(w->txtCodFIEG->maxLength(), 7);
    esci(w->txtCodFIEG);
    EXPECT_EQ(w->txtCodFIEG->text(), "1234567");
    EXPECT_TRUE(w->txtCodFIEG->isReadOnly());
    w->close();
    // The next party opens unlocked.
    w = apri(0, "DL");
    // Label, length limit and lock all have to be undone, since the editor was just used for a
    // publisher.
    EXPECT_EQ(w->lblCodFIEG->text(), "Codice FIEG:");
    EXPECT_EQ(w->txtCodFIEG->maxLength(), 3);
    EXPECT_FALSE(w->txtCodFIEG->isReadOnly());
    EXPECT_TRUE(w->cmdSave->isEnabled());
}

TEST_F(SoggettoEditorTest, ANewDistributorIsSavedWithItsFoldersAndItsExchangeSystem)
{
    frmSoggetto* w = apri(0, "DL");
    EXPECT_EQ(w->txtINputFolder->text(), "INPUT");
    EXPECT_EQ(w->txtOutFolder->text(), "OUTPUT");
    distributore(w);
    // The typed names are stored in CartelleInforiv, one row for each direction, and not in the
    // party's own row.
    w->txtINputFolder->setText("IN_EDICOLE");
    w->txtOutFolder->setText("OUT_EDICOLE");
    w->optAltri->setChecked(true);
    w->cmdSave_Click();
    ASSERT_TRUE(w->ret);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join("|").toStdString();
    EXPECT_EQ(scalare("SELECT Descrizione FROM CartelleInforiv WHERE Direzione = 'I'").toString(), "IN_EDICOLE");
    EXPECT_EQ(scalare("SELECT Descrizione FROM CartelleInforiv WHERE Direzione = 'O'").toString(), "OUT_EDICOLE");
    EXPECT_EQ(colonna("DLCorvalli", 101).toBool(), false);
    EXPECT_EQ(colonna("CodiceEdicola", 101).toString(), "0042");
    EXPECT_EQ(colonna("FTPPassword", 101).toString(), "Segreta1");
    // On disk the folders are still called INPUT and OUTPUT, below one named after the trade code
    // 123; the names typed above do not change them.
    EXPECT_TRUE(QFileInfo(gInfoRivBasePath + "/123/INPUT").isDir());
    EXPECT_TRUE(QFileInfo(gInfoRivBasePath + "/123/OUTPUT").isDir());
    EXPECT_EQ(vociLog("SOGG_INS"), 1);

    // Opened again it shows the stored choice of exchange system.
    w = apri(101, "DL");
    EXPECT_TRUE(w->optAltri->isChecked());
    EXPECT_EQ(w->txtFTPPassword->text(), "Segreta1");
    w->optCorvalli->setChecked(true);
    // Folders that cannot be stored: a message, and the party is saved all the same.
    esegui("ALTER TABLE CartelleInforiv RENAME TO CartelleInforiv_guasta");
    // The failure to store the folders does not undo the party: ret is true and the new choice of
    // exchange system is in the table, with only a message to tell the user.
    w->cmdSave_Click();
    EXPECT_EQ(messaggi(), QStringList{"Le cartelle non sono state salvate"});
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(colonna("DLCorvalli", 101).toBool(), true);
    EXPECT_EQ(vociLog("SOGG_UPD"), 1);
}

TEST_F(SoggettoEditorTest, TheFtpTestTriesTheAccountAndTheFolderAndSaysWhichFailed)
{
    FtpServer server("edicola", "Segreta-Ftp-4721");
    ASSERT_TRUE(server.running());
    // Writing this file also gives the server a DL123 folder, which the path in the successful
    // case needs; DL999 is never created.
    ASSERT_TRUE(server.write("DL123/OUTPUT/leggimi.txt", "x"));
    const QString chiuso = "127.0.0.1:" + QString::number(FtpServer::closedPort());
    const QString fallita = "Impossibile completare l'operazione.\n";
    struct Caso {
        const char* nome;
        QString host;
        QString password;
        QString percorso;
        QString messaggio;  // its start
    };
    // Each failure is caused by one wrong value with the others right, so its message can be tied
    // to one stage: login, connection or folder. An empty path is no error and tests the account
    // alone.
    const Caso casi[] = {
        {"account e cartella giusti", server.host(), server.password(), "/DL123/", "Operazione riuscita."},
        {"senza cartella", server.host(), server.password(), "", "Operazione riuscita."},
        {"password sbagliata", server.host(), "Sbagliata-9931", "DL123",
         fallita + "Il server FTP \"" + server.host() + "\" ha rifiutato il nome utente o la password."},
        {"porta chiusa", chiuso, server.password(), "DL123",
         fallita + "Il server FTP \"" + chiuso + "\" non risponde: controllare il nome del server e la connessione a Internet."},
        {"cartella mancante", server.host(), server.password(), "DL999",
         fallita + "L'accesso al server riesce, ma la cartella \"DL999\" non esiste o non è accessibile."},
    };
    // The stored account differs from the boxes: the boxes are what is tested.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, FTPServer, FTPUserName, FTPPassword) "
           "VALUES (7, 'DL', 'Distributore', '127.0.0.1:1', 'altro', 'Memorizzata-5510')");
    // Party 7 has an account that could not work with this server, so the successful cases show
    // that the boxes are used and not the stored row.
    frmSoggetto* w = apri(7, "DL");
    QStringList risposte;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Answers the question about the Internet connection. The outcome box that follows needs
        // no scripted reply.
        MsgBoxScript::install({vbYes});
        MsgBoxScript::clearShown();
        w->txtFTPServer->setText(c.host);
        w->txtFTPUserName->setText(server.user());
        w->txtFTPPassword->setText(c.password);
        w->txtFTPPath->setText(c.percorso);
        // Remembers how long the log is, so the check below looks only at what this case has
        // written.
        const int erroriPrima = int(ErrorLogText().size());
        QTest::mouseClick(w->cmdFTPTest, Qt::LeftButton);
        // One box asks and one reports; both are read by index below, so a different count has to
        // end the test here.
        ASSERT_EQ(MsgBoxScript::shown().size(), 2);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' richiesta una connessione ad Internet attiva\nVuoi effettuare il test ora ?");
        EXPECT_EQ(MsgBoxScript::shown()[0].buttons, int(vbYesNo));
        const MsgBoxShown& esito = MsgBoxScript::shown()[1];
        EXPECT_EQ(esito.title, "FTP Test connessione");
        EXPECT_TRUE(esito.text.startsWith(c.messaggio)) << esito.text.toStdString();
        if (c.messaggio.startsWith("Operazione riuscita")) {
            EXPECT_EQ(esito.icon, int(vbInformation));
        } else {
            EXPECT_EQ(esito.icon, int(vbExclamation));
            EXPECT_TRUE(ErrorLogText().mid(erroriPrima).contains("DLFTPConnectionTest"));
            risposte << esito.text;
        }
        // The test writes nothing: the box keeps the path as typed.
        EXPECT_EQ(w->txtFTPPath->text(), c.percorso);
    }
    // The three failures must give three different texts, or the user could not tell what to
    // correct.
    EXPECT_EQ(QSet<QString>(risposte.begin(), risposte.end()).size(), 3);
    // "No": no test at all.
    MsgBoxScript::install({vbNo});
    MsgBoxScript::clearShown();
    w->cmdFTPTest_Click();
    // Just the question was shown, so no connection was tried.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    // No password of any account reaches a log line or a message.
    for (const char* segreto : {"Segreta-Ftp-4721", "Sbagliata-9931", "Memorizzata-5510"}) {
        // The passwords are unusual enough not to occur in the logs by chance. The stored one is
        // searched for as well, although it was never typed into a box.
        EXPECT_FALSE(ErrorLogText().contains(segreto)) << segreto;
        EXPECT_FALSE(appLog().contains(segreto)) << segreto;
        for (const QString& r : risposte)
            EXPECT_FALSE(r.contains(segreto)) << segreto;
    }
}

TEST_F(SoggettoEditorTest, AReusedEditorStartsOnItsNameBoxEveryTime)
{
    frmSoggetto* w = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    // Qt remembers the focus widget of a closed window. The first round ends in the payment list,
    // so the second would begin there if the editor did not set its focus again.
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        w->Initialize(0, "CL");
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->txtRagioneSociale);
        EXPECT_TRUE(w->txtRagioneSociale->text().isEmpty());
        // The keys go to whatever has the focus and not to the name box by name, as they would for
        // a user.
        QTest::keyClicks(QApplication::focusWidget(), "Rossi");
        EXPECT_EQ(w->txtRagioneSociale->text(), "Rossi");
        // The use ends elsewhere: in the payment list.
        w->cboTipoPagamento->setFocus();
        w->close();
    }
}

TEST_F(SoggettoEditorTest, EachTypeLaysOutAsAFreshEditorAndEveryBoxFitsItsColumn)
{
    // In turn, as a user opens the registers one after the other.
    const char* const tipi[] = {"CC", "ED", "VE", "CL", "DL", "ET", "FO", "CL"};
    frmSoggetto* w = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    for (const char* tipo : tipi) {
        SCOPED_TRACE(tipo);
        w->Initialize(0, tipo);
        w->show();
        // A new editor that has never shown another type serves as the model: an equal size means
        // that the reused one kept no space from the type before.
        frmSoggetto nuovo;
        nuovo.Initialize(0, tipo);
        nuovo.show();
        EXPECT_EQ(w->size(), nuovo.size());
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            if (!box->isVisibleTo(w))
                continue;
            EXPECT_GE(box->width(), box->minimumWidth()) << box->objectName().toStdString();
            // A code shows all its digits; a longer text at least a dozen of them.
            const int cifre = box->maxLength() <= 16 ? box->maxLength() : 12;
            EXPECT_GE(box->minimumWidth(), box->fontMetrics().horizontalAdvance(QString(cifre, QLatin1Char('0'))))
                << box->objectName().toStdString();
        }
        nuovo.close();
        w->close();
    }
    // A tax code shows whole; a box takes no more than its column holds.
    w->Initialize(0, "CL");
    w->show();
    EXPECT_EQ(w->txtCF->maxLength(), 16);
    // Measured on a sample of sixteen letters and digits and not on zeros, because letters differ
    // in width.
    EXPECT_GE(w->txtCF->width(), w->txtCF->fontMetrics().horizontalAdvance("RSSMRA85T10A562S") + 8);
    EXPECT_EQ(w->txtCAP->maxLength(), 5);
    EXPECT_EQ(w->txtProv->maxLength(), 2);
    EXPECT_EQ(w->txtPIVA->maxLength(), 11);
    EXPECT_EQ(w->txtRagioneSociale->maxLength(), 100);
    w->close();
}

// Control characters pasted into a box never reach the stored party.
TEST_F(SoggettoEditorTest, PastedControlCharactersNeverReachTheStoredParty)
{
    // Has to be installed before the paste, since it is what keeps control characters out of the
    // boxes.
    CaratteriControlloInstalla();
    frmSoggetto* w = apri(0, "CL");
    w->txtRagioneSociale->setFocus();
    // The null character is added as a QChar, because inside the literal it would be easy to lose;
    // the escape and the final line break are the other things to be dropped. The blank before
    // "Mario" has to stay.
    QApplication::clipboard()->setText(QStringLiteral("Rossi") + QChar(u'\0') + QChar(0x1b) + QStringLiteral(" Mario\r\n"));
    w->txtRagioneSociale->paste();
    EXPECT_EQ(w->txtRagioneSociale->text(), "Rossi Mario");
    MsgBoxScript::install();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(w->ret);
    // The fixture's customer 1 is excluded, which leaves the new party as the only row.
    EXPECT_EQ(scalare("SELECT RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'CL' AND IDSoggetto <> 1").toString(), "Rossi Mario");
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(SoggettoEditorTest, AVeryLongNameIsCutByItsBoxAndSaved)
{
    // 3,000 varied characters of three bytes each: more than an index holds.
    QString lungo;
    // 7 and 9000 have no common factor, so the 3,000 characters are all different and the text
    // cannot be compressed to almost nothing.
    for (int i = 0; i < 3000; ++i)
        lungo += QChar(0x4E00 + i * 7 % 9000);
    frmSoggetto* w = apri(0, "CL");
    w->txtRagioneSociale->setFocus();
    // insert respects the limit of the box and keeps the part that fits, as it would with pasted
    // text.
    w->txtRagioneSociale->insert(lungo);
    EXPECT_EQ(w->txtRagioneSociale->text().size(), 100);
    MsgBoxScript::install();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(scalare("SELECT RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'CL' AND IDSoggetto <> 1").toString(), w->txtRagioneSociale->text());
}

TEST_F(SoggettoEditorTest, IssuingACardCodeAsksAndReloadsTheEditor)
{
    soggetto(12, "CL", "Rossi");
    soggetto(13, "CL", "Bianchi");
    // Another customer's card, whose code contains "12345"; the second scanned case below depends
    // on it.
    esegui("INSERT INTO Badge (codbadge, idcliente, saldo) VALUES ('4791234567894', 13, 0)");
    frmSoggetto* w = apri(12, "CL");
    EXPECT_EQ(w->txtBarcodecli->text(), "Non presente");

    // Generated: no card yet, so no further question.
    MsgBoxScript::install({vbYes});
    // The single Yes answers the question about generating a code. The customer has no card, so a
    // second question would find no reply and also fail the comparison below.
    w->CmdCodCliente_Click();
    EXPECT_EQ(messaggi(), QStringList{"Vuoi Generare il codice automaticamente?\n"});
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nuovo Codice Badge");
    const QString generato = scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString();
    EXPECT_EQ(generato.size(), 13);
    EXPECT_EQ(w->txtBarcodecli->text(), generato);
    EXPECT_EQ(w->TxtSaldobadge->text(), "0");

    // Scanned, but part of a stored code: a generated code takes its place, after the question.
    struct Caso {
        const char* letto;
        MsgBoxResult sostituisci;
        bool nuovoLetto;  // the scanned code itself is issued
        bool cambiato;
    };
    // The first code is free and is issued as scanned. "12345" is part of 4791234567894, the card
    // of customer 13, so a generated code is issued in its place. With No to the replacement the
    // old card stays.
    const Caso casi[] = {
        {"4798888888888", vbYes, true, true},
        {"12345", vbYes, false, true},
        {"4797777777777", vbNo, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letto);
        const QString prima = scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString();
        // The replies are used in the order of the questions: No to generating, which leads to the
        // scan, then the answer about replacing the card.
        MsgBoxScript::install({vbNo, c.sostituisci});
        MsgBoxScript::installInput({c.letto});
        MsgBoxScript::clearShown();
        // An edit that is never saved serves as a marker: if the town is empty afterwards, the
        // editor has been loaded again from the database.
        w->txtCitta->setText("non salvata");
        w->CmdCodCliente_Click();
        EXPECT_EQ(messaggi(), (QStringList{"Vuoi Generare il codice automaticamente?\n",
                                           "Il Codice Badge è già Esistente\nSei Sicuro di volerlo cambiare?"}));
        ASSERT_EQ(MsgBoxScript::inputsShown().size(), 1);
        EXPECT_EQ(MsgBoxScript::inputsShown().last().text, "Spara il Barcode che si vuole assegnare");
        EXPECT_EQ(MsgBoxScript::inputsShown().last().title, "INSERIMENTO BARCODE");
        const QString dopo = scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString();
        EXPECT_EQ(dopo != prima, c.cambiato);
        // A generated code is not known beforehand, so the test can only check that it differs
        // from both the old and the scanned one.
        if (c.cambiato) {
            EXPECT_EQ(dopo == c.letto, c.nuovoLetto);
        }
        // The old card is replaced and not joined by a second one.
        EXPECT_EQ(conta("SELECT count(*) FROM Badge WHERE idcliente = 12"), 1);
        EXPECT_EQ(w->txtBarcodecli->text(), dopo);
        // The editor was loaded again: the unsaved edit is gone.
        EXPECT_EQ(w->txtCitta->text(), QString());
        MsgBoxScript::installInput({});
    }
    EXPECT_EQ(scalare("SELECT codbadge FROM Badge WHERE idcliente = 13").toString(), "4791234567894");

    // A cancelled input box issues nothing and keeps the editor as it is.
    const QString prima = scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString();
    MsgBoxScript::install({vbNo});
    MsgBoxScript::installInput({""});
    MsgBoxScript::clearShown();
    w->txtCitta->setText("non salvata");
    w->CmdCodCliente_Click();
    EXPECT_EQ(messaggi().size(), 1);
    EXPECT_EQ(scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString(), prima);
    // The marker is still there: nothing was issued, so the editor was not loaded again. In the
    // loop above it was reloaded even when the answer was No.
    EXPECT_EQ(w->txtCitta->text(), "non salvata");
    w->close();

    // A customer not yet saved: nothing is issued.
    w = apri(0, "CL");
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    // Called directly because the button is disabled for a new customer. The handler has its own
    // check, which logs an error and asks nothing, so no card can be stored under key 0.
    w->CmdCodCliente_Click();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(conta("SELECT count(*) FROM Badge WHERE idcliente = 0"), 0);
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:CmdCodCliente_Click"));
}

TEST_F(SoggettoEditorTest, TheMovementsWindowWorksOnTheEditorsCustomerAndItsBalanceIsShownAfterwards)
{
    soggetto(12, "CL", "Rossi");
    esegui("INSERT INTO Badge (codbadge, idcliente, saldo) VALUES ('4791234567894', 12, 2)");
    frmSoggetto* w = apri(12, "CL");
    EXPECT_EQ(w->TxtSaldobadge->text(), "2");
    w->txtCitta->setText("non salvata");
    auto* movimenti = WindowRegistry::get<frmMovimenti>("frmMovimenti");
    // The lambda may never run if the window fails to open, and its checks would then be skipped
    // without a failure; this flag makes that visible.
    bool aperta = false;
    inAttesa(movimenti, [&] {
        aperta = movimenti->isVisible();
        EXPECT_EQ(movimenti->IDSoggetto, 12);
        EXPECT_EQ(movimenti->TxtCredito->text(), "2");
        // The amount is typed with a decimal comma: 2 plus 3,5 has to show as "5,5".
        MsgBoxScript::installInput({"3,5"});
        QTest::mouseClick(movimenti->CmdInserisci, Qt::LeftButton);
        EXPECT_EQ(movimenti->TxtCredito->text(), "5,5");
        // Closing the window lets the click on CmdMovimenti below return.
        QTest::mouseClick(movimenti->CmdEsci, Qt::LeftButton);
    });
    QTest::mouseClick(w->CmdMovimenti, Qt::LeftButton);
    EXPECT_TRUE(aperta);
    EXPECT_FALSE(movimenti->isVisible());
    EXPECT_EQ(w->TxtSaldobadge->text(), "5,5");
    // Only the balance is refreshed here. A full reload, as after issuing a card, would lose the
    // user's unsaved changes.
    EXPECT_EQ(w->txtCitta->text(), "non salvata");

    // The card picture opens the "Fidelity Card" window.
    auto* fidelity = WindowRegistry::get<frmfidelity>("frmfidelity");
    // Filled while the window is open; it stays empty, and the last check fails, if the picture
    // opens nothing.
    QString titolo;
    inAttesa(fidelity, [&] {
        titolo = fidelity->windowTitle();
        fidelity->close();
    });
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(titolo, "Fidelity Card");
}

}  // namespace
