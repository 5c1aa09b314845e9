/*
 * Exercises the two register configuration windows through their real buttons against a test
 * database, and checks the stored rows, the global register values and the state of the sale
 * window. The fixture builds a main sale window and scripts the message boxes, so refusals can be
 * read as text instead of waiting for a user. Each test compares table rows as joined strings,
 * which makes an unexpected change in any column visible.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Registratori.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "sales/registers/RegistratoriConfig.h"
#include "sales/registers/frmConfigRegistratori.h"
#include "sales/registers/frmRepartiRegistratore.h"
#include "sales/tests/VenditaProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// Holds the sale window that saves are applied to, with helpers that open the dialog and read back
// its table.
class ConfigRegistratoriTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        // Points the receipt base folder at the test's own folder, so the default path can be
        // predicted and compared.
        RegistratoreCartellaBaseSet(folder());
        SalesWindowsRegister();
        // The panel must exist before a dialog saves, because a save applies the register to it.
        principale = VenditaProva::FinestraVendita(&p);
        MsgBoxScript::install();
    }
    // Message scripting and the window go first and the database fixture last. The register values
    // are globals that outlive a test, so they are set back by hand; otherwise the next test would
    // start with a register in use.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        principale.reset();
        gRegistratoreAttivo = false;
        gRegistratoreTipo.clear();
        gRegistratorePorta = 0;
        gRegistratoreSettings.clear();
        gRegistratoreHandshaking = 0;
        RegistratoreCartellaBaseSet(QString());
        SerialPortDevicesClear();
        DocumentiProvaTest::TearDown();
    }
    // The window as shown by its menu entry: loaded, then driven while it is open.
    frmConfigRegistratori* apri()
    {
        auto* w = qobject_cast<frmConfigRegistratori*>(WindowRegistry::get("frmConfigRegistratori"));
        EXPECT_TRUE(w);
        w->show();
        return w;
    }
    // One string per row in key order, such as "4|Registratore|1|CUSTOM", so righe().value(3) is
    // the row with key 4. COALESCE is needed because joining a NULL with || would turn the whole
    // string into NULL.
    QStringList righe()
    {
        Query q(*admin, "SELECT IDParametroRegistratore || '|' || COALESCE(Descrizione, '') || '|' || COALESCE(Valore, '') || '|' || "
                        "COALESCE(TipoRegistratore, '') FROM ParametriRegistratore ORDER BY IDParametroRegistratore");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QStringList messaggi() { return VenditaProva::Messaggi(); }

    std::unique_ptr<QWidget> principale;
    VenditaPanel* p = nullptr;
};

}  // namespace

// Covers the port rule, the stored rows, their effect on the running sale, and finally a register
// switched off. The rounds build on one another: each opening shows what the previous one saved.
TEST_F(ConfigRegistratoriTest, TheSaveStoresThePortsLeadingNumberAndAppliesTheRegisterAtOnce)
{
    // No model chosen yet: the label says RCH.
    EXPECT_EQ(apri()->lblRegistratore->text(), "RCH");
    const struct {
        const char* porta;
        const char* salvata;
    } porte[] = {{"2x", "2"}, {"3", "3"}};
    // A text with no number is refused, nothing stored.
    const QStringList prima = righe();
    // The empty port is refused here because the register is switched on.
    for (const char* porta : {"COM2", "abc", ""}) {
        SCOPED_TRACE(porta);
        MsgBoxScript::clearShown();
        frmConfigRegistratori* w = apri();
        // The click runs the dialog's handler, which setChecked would not do. The check avoids
        // switching off a register that is already on.
        if (!w->chkRegistratore->isChecked())
            w->chkRegistratore->click();
        w->txtSerialPort->setText(porta);
        w->cmdSalva->click();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "La porta seriale deve essere un numero.");
        EXPECT_EQ(righe(), prima);
        w->cmdChiudi->click();
    }
    for (const auto& c : porte) {
        SCOPED_TRACE(c.porta);
        frmConfigRegistratori* w = apri();
        // In the second round the register loads as on, because the first round saved it that way.
        if (!w->chkRegistratore->isChecked())
            w->chkRegistratore->click();
        w->Option1[4]->click();  // CUSTOM
        EXPECT_EQ(w->lblRegistratore->text(), "CUSTOM");
        EXPECT_FALSE(w->Frame2->isVisible());
        w->txtSerialPort->setText(c.porta);
        w->txtSerialConfig->setText("19200,e,7,1");
        w->optHandShaking[2]->click();
        w->cmdSalva->click();
        EXPECT_FALSE(w->isVisible());
        // The model name stands in the last column and the on/off state in the value column; flow
        // option 2 is stored as its index.
        EXPECT_EQ(righe(), (QStringList{QStringLiteral("1|Porta|%1|").arg(c.salvata), "2|Configurazione|19200,e,7,1|", "3|HandShaking|2|",
                                        "4|Registratore|1|CUSTOM"}));
    }
    // The values are loaded again, the register button is shown, the port is set up and stays shut.
    EXPECT_TRUE(gRegistratoreAttivo);
    EXPECT_EQ(gRegistratoreTipo, "CUSTOM");
    // Port 3 comes from the second round, which replaced the 2 of the first.
    EXPECT_EQ(gRegistratorePorta, 3);
    EXPECT_FALSE(p->cmdRegistratore->isHidden());
    // QSerialPort reports the name without its "/dev/" prefix, so the prefix is put back before
    // comparing.
    EXPECT_EQ(QStringLiteral("/dev/") + p->MSCSerial->portName(), SerialPortName(3));
    EXPECT_EQ(p->MSCSerial->baudRate(), 19200);
    EXPECT_EQ(p->MSCSerial->parity(), QSerialPort::EvenParity);
    // Flow option 2, captioned RTS, reaches the port as hardware control.
    EXPECT_EQ(p->MSCSerial->flowControl(), QSerialPort::HardwareControl);
    EXPECT_FALSE(p->MSCSerial->isOpen());

    // Shown again: what was saved. Cleared and saved: no register, the buttons hidden.
    frmConfigRegistratori* w = apri();
    EXPECT_TRUE(w->chkRegistratore->isChecked());
    EXPECT_TRUE(w->Option1[4]->isChecked());
    EXPECT_TRUE(w->optHandShaking[2]->isChecked());
    EXPECT_EQ(w->txtSerialPort->text(), "3");
    // Switching off clears the label at once, and the label is what the save stores as the model.
    w->chkRegistratore->click();
    EXPECT_EQ(w->lblRegistratore->text(), "");
    // Created before the save, so the button hidden below belongs to a window that already existed
    // when the register was switched off.
    QWidget* resto = WindowRegistry::get("frmResto");
    ASSERT_TRUE(resto);
    w->cmdSalva->click();
    EXPECT_EQ(righe().value(3), "4|Registratore|0|");
    EXPECT_FALSE(gRegistratoreAttivo);
    EXPECT_TRUE(p->cmdRegistratore->isHidden());
    EXPECT_TRUE(resto->findChild<QPushButton*>("cmdRegistratore")->isHidden());
    EXPECT_EQ(ErrorLogCount(), 0);
}

// Walks from a serial model to two file models in the same open dialog, counting rows to see when
// the folder row appears.
TEST_F(ConfigRegistratoriTest, AFileModelAddsTheReceiptFolderRowAndDataProcessLeavesTheFolderAsItIs)
{
    frmConfigRegistratori* w = apri();
    w->chkRegistratore->click();
    // The label already said RCH when the window was loaded; ticking the box does not change it.
    EXPECT_EQ(w->lblRegistratore->text(), "RCH");
    w->Option1[1]->click();
    EXPECT_EQ(w->lblRegistratore->text(), "SAREMA");
    // A serial model adds no folder row.
    EXPECT_EQ(righe().size(), 4);
    w->Option1[2]->click();  // DATAPROCESS: a fixed place, no folder row
    EXPECT_EQ(w->lblRegistratore->text(), "DATAPROCESS");
    EXPECT_TRUE(w->Frame2->isVisible());
    EXPECT_EQ(righe().size(), 4);
    EXPECT_FALSE(w->txtSerialPort->isEnabled());
    w->Option1[7]->click();  // OLIVETTIELA: the row comes at once, with the workstation's folder
    EXPECT_EQ(w->lblRegistratore->text(), "OLIVETTIELA");
    // The folder is kept in the TipoRegistratore column, with 1 as the row's value.
    EXPECT_EQ(righe().value(4), QStringLiteral("5|RegCassaPath|1|") + folder());
    EXPECT_EQ(w->txtRegCassaPath->text(), folder());
    w->txtRegCassaPath->setText("/srv/scontrini");
    // No port is typed here, so the save relies on the loaded port text starting with a digit.
    w->cmdSalva->click();
    EXPECT_EQ(righe().value(3), "4|Registratore|1|OLIVETTIELA");
    EXPECT_EQ(righe().value(4), "5|RegCassaPath|1|/srv/scontrini");
    // The caption on screen differs from the stored name checked above.
    EXPECT_EQ(w->Option1[2]->text(), " DATAPROCES");
}

// Forces an error in the last step of a save and checks that neither the rows, nor the global
// state, nor the sale's button has moved.
TEST_F(ConfigRegistratoriTest, AFailedSaveChangesNoRowAndKeepsTheValues)
{
    // The folder row exists from the start, so choosing a file model adds none and prima stays
    // comparable.
    ExecOrThrow(*admin, "INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES (5, 'RegCassaPath', '1', '/a')");
    // Confirms that the register starts as not in use; the final check on gRegistratoreAttivo
    // depends on it.
    ASSERT_TRUE(ControlloRegistratori() == false);
    const QStringList prima = righe();
    const bool pulsante = p->cmdRegistratore->isHidden();
    frmConfigRegistratori* w = apri();
    w->chkRegistratore->click();
    // OLIVETTI is a file model, so the folder field is in use and its text is part of the save.
    w->Option1[0]->click();
    // The folder row refuses the text: the save fails at its last row.
    ExecOrThrow(*admin, "ALTER TABLE ParametriRegistratore ADD CONSTRAINT prova_cartella CHECK (TipoRegistratore IS DISTINCT FROM '/rifiutata')");
    w->txtRegCassaPath->setText("/rifiutata");
    w->cmdSalva->click();
    EXPECT_TRUE(w->isVisible());
    // The earlier rows were written before the failing one, so equality here shows that the whole
    // transaction was undone.
    EXPECT_EQ(righe(), prima);
    EXPECT_FALSE(gRegistratoreAttivo);
    EXPECT_EQ(p->cmdRegistratore->isHidden(), pulsante);
    // The failure is logged once, under the name the save passes to Procedura.
    EXPECT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("cmdSalva_Click"));
    w->cmdChiudi->click();
}

// Follows one department through creation, change and deletion, with the list window open to show
// each refresh.
TEST_F(ConfigRegistratoriTest, DepartmentsAreKeyedAboveTheCounterKeepTheirTypeAndTheFirstTenStay)
{
    // Key 3 lies among the first ten, so this row must survive the deletions below.
    ExecOrThrow(*admin, "INSERT INTO RepartoRegistratori (IDRepartoRegistratori, IDTipoProdotto, NumeroReparto, NomeReparto) VALUES (3, '2', 2, 'RIVISTE')");
    // The next counter value is 7, and 7 plus 10 gives the key 17 expected further down.
    ExecOrThrow(*admin, "SELECT setval('contatore_idrepartoregistratori', 6)");
    auto* lista = qobject_cast<frmRepartiRegistratore*>(WindowRegistry::get("frmRepartiRegistratore"));
    ASSERT_TRUE(lista);
    lista->show();
    ASSERT_EQ(lista->lvwRepartiRegistratore->topLevelItemCount(), 1);
    auto* editor = qobject_cast<frmTipoReparto*>(WindowRegistry::get("frmTipoReparto"));
    ASSERT_TRUE(editor);

    // A new department: the counter's next value plus 10.
    editor->IDRepartoRegistratori = 0;
    editor->show();
    EXPECT_TRUE(editor->cboTipoProdotti->isEnabled());
    EXPECT_EQ(editor->cboTipoProdotti->currentIndex(), -1);
    // Only the name is filled in, so the save must stop at the missing number and keep the window
    // open.
    editor->txtNomeReparto->setText("TABACCHI");
    editor->cmdSave->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario completare l'inserimento dati"});
    EXPECT_TRUE(editor->isVisible());
    // Typed key by key so that the input filter takes part: the letter, the point and the comma
    // are dropped and 4 remains.
    QTest::keyClicks(editor->txtNumeroReparto, "4a.,");
    EXPECT_EQ(editor->txtNumeroReparto->text(), "4");
    editor->cboTipoProdotti->setCurrentIndex(editor->cboTipoProdotti->findText("Tabacchi"));
    const int tipo = editor->cboTipoProdotti->currentData().toInt();
    editor->cmdSave->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT IDRepartoRegistratori || '|' || IDTipoProdotto || '|' || NumeroReparto || '|' || NomeReparto "
                                    "FROM RepartoRegistratori WHERE NomeReparto = 'TABACCHI'")
                  .toString(),
              QStringLiteral("17|%1|4|TABACCHI").arg(tipo));
    // The save itself refreshed the open list, with no call from the test.
    EXPECT_EQ(lista->lvwRepartiRegistratore->topLevelItemCount(), 2);

    // An existing department keeps its type.
    editor->IDRepartoRegistratori = 17;
    editor->show();
    EXPECT_FALSE(editor->cboTipoProdotti->isEnabled());
    editor->txtNumeroReparto->setText("5");
    editor->cmdSave->click();
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT IDTipoProdotto || '|' || NumeroReparto FROM RepartoRegistratori WHERE IDRepartoRegistratori = 17").toString(),
              QStringLiteral("%1|5").arg(tipo));

    // The first ten cannot be deleted, nor can nothing; a key above ten is.
    for (int chiave : {3, 0}) {
        editor->IDRepartoRegistratori = chiave;
        lista->CmdElimina->click();
        // Expecting one box in the second round as well relies on messaggi() having emptied the
        // list in the first.
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "ATTENZIONE!");
        EXPECT_EQ(messaggi(), QStringList{"Non è Possibile Eliminare questi Reparti!"});
    }
    editor->IDRepartoRegistratori = 17;
    lista->CmdElimina->click();
    EXPECT_TRUE(messaggi().isEmpty());
    // The one row left is the protected key 3, and the list shows the same count after its reload.
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM RepartoRegistratori").toInt(), 1);
    EXPECT_EQ(lista->lvwRepartiRegistratore->topLevelItemCount(), 1);
    EXPECT_EQ(ErrorLogCount(), 0);
}
