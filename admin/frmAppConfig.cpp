/*
 * Builds a modal tabbed dialog that edits two stores at once: this workstation's configuration
 * file and the parameters the shop shares. Caricamento fills the controls from global variables
 * and from ParametriConfigurazioneCarica, and the controls then hold the edits until the save. The
 * save checks the serial port and the server name, tries both database logins, and only then
 * writes the file, followed by the shared parameters. A refused check leaves the dialog open with
 * what was typed. The FTP tests read the controls as they stand and save nothing.
 */
#include "admin/frmAppConfig.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/ConfigurazioneSchermo.h"
#include "core/ConfigFile.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloSalva = QStringLiteral("Salva Configurazione Applicazione");
const QString kTitoloTest = QStringLiteral("FTP Test connessione");
}  // namespace

frmAppConfig::frmAppConfig(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmAppConfig"));
    setWindowTitle(QStringLiteral("Configurazione Applicazione"));
    setModal(true);

    tabConfig = new QTabWidget(this);
    tabConfig->setObjectName(QStringLiteral("tabConfig"));
    // Adds a page to the tab widget and returns the form layout installed on it. Adding a row to
    // that layout makes the page the parent of the row's controls, which start as children of the
    // dialog; cmdSave_Click relies on this when it uses parentWidget() to find the tab to show.
    auto scheda = [this](const QString& titolo) {
        auto* pagina = new QWidget(tabConfig);
        tabConfig->addTab(pagina, titolo);
        return new QFormLayout(pagina);
    };
    auto campo = [this](const char* nome, bool password = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (password)
            e->setEchoMode(QLineEdit::Password);
        FocusHighlightAttach(e);
        return e;
    };
    auto casella = [this](const QString& testo, const char* nome) {
        auto* c = new QCheckBox(testo, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto pulsante = [this](const QString& testo, const char* nome) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        // In a dialog, Enter in a text field clicks an auto-default button. With the flag off,
        // Enter cannot set off a save or an FTP test by accident.
        b->setAutoDefault(false);
        return b;
    };

    QFormLayout* database = scheda(QStringLiteral("Database"));
    txtServerName = campo("txtServerName");
    cmdComputerNameGet = pulsante(QStringLiteral("..."), "cmdComputerNameGet");
    auto* server = new QHBoxLayout;
    server->addWidget(txtServerName, 1);
    server->addWidget(cmdComputerNameGet);
    database->addRow(QStringLiteral("Server Name:"), server);
    txtUserName = campo("txtUserName");
    database->addRow(QStringLiteral("Username:"), txtUserName);
    txtPassword = campo("txtPassword", true);
    database->addRow(QStringLiteral("Password:"), txtPassword);
    txtAdminUserName = campo("txtAdminUserName");
    database->addRow(QStringLiteral("Admin Username:"), txtAdminUserName);
    txtAdminPassword = campo("txtAdminPassword", true);
    database->addRow(QStringLiteral("Admin Password:"), txtAdminPassword);

    QFormLayout* altri = scheda(QStringLiteral("Altri dati"));
    txtTerminale = campo("txtTerminale");
    altri->addRow(QStringLiteral("Descrizione terminale:"), txtTerminale);
    chkInfoRivCompression = casella(QStringLiteral("Abilita gestione flussi compressi"), "chkInfoRivCompression");
    chkShowToolbar = casella(QStringLiteral("Visualizza Toolbar"), "chkShowToolbar");
    chkInfoRivMaster = casella(QStringLiteral("Abilita Invio/Ricezione InfoRiv + Schedulazione Eventi"), "chkInfoRivMaster");
    chkDebug = casella(QStringLiteral("Dati di Debug nei Log"), "chkDebug");
    chkEliminaBollaftp = casella(QStringLiteral("Elimina Bolla FTP"), "chkEliminaBollaftp");
    ChkEliminaBollaDoppia = casella(QStringLiteral("Elimina Bolla Doppia"), "ChkEliminaBollaDoppia");
    for (QCheckBox* c : {chkInfoRivCompression, chkShowToolbar, chkInfoRivMaster, chkDebug, chkEliminaBollaftp, ChkEliminaBollaDoppia})
        altri->addRow(c);

    QFormLayout* scanner = scheda(QStringLiteral("Lettore Barcode Seriale"));
    chkSerialScanner = casella(QStringLiteral("Abilitato"), "chkSerialScanner");
    scanner->addRow(chkSerialScanner);
    txtSerialPort = campo("txtSerialPort");
    scanner->addRow(QStringLiteral("Porta seriale:"), txtSerialPort);
    txtSerialConfig = campo("txtSerialConfig");
    scanner->addRow(QStringLiteral("Configurazione:"), txtSerialConfig);

    QFormLayout* aggiornamenti = scheda(QStringLiteral("Aggiornamenti"));
    txtServerAggiornamenti = campo("txtServerAggiornamenti");
    txtUserNameAggiornamenti = campo("txtUserNameAggiornamenti");
    txtPasswordAggiornamenti = campo("txtPasswordAggiornamenti", true);
    txtFTPCartellaAggiornamenti = campo("txtFTPCartellaAggiornamenti");
    txtFTPPath = campo("txtFTPPath");
    cmdTest = pulsante(QStringLiteral("FTP Test Connessione "), "cmdTest");

    QFormLayout* backup = scheda(QStringLiteral("BackUp"));
    txtServerBackUp = campo("txtServerBackUp");
    txtUserBackUp = campo("txtUserBackUp");
    txtPassBackUp = campo("txtPassBackUp", true);
    txtCartellaBackUp = campo("txtCartellaBackUp");
    txtPathBackUp = campo("txtPathBackUp");
    cmdTestBackUp = pulsante(QStringLiteral("FTP Test Connessione "), "cmdTestBackUp");
    struct Riga {
        QFormLayout* scheda;
        const char* etichetta;
        QWidget* campo;
    };
    // Both FTP tabs get the same five rows. Entries of the two tabs can be mixed here, since each
    // names its own layout and only the order within one tab decides what stands above what.
    const Riga righe[] = {
        {aggiornamenti, "FTP Server :", txtServerAggiornamenti}, {aggiornamenti, "FTP User Name:", txtUserNameAggiornamenti},
        {aggiornamenti, "FTP Password:", txtPasswordAggiornamenti}, {aggiornamenti, "FTP Cartella:", txtFTPCartellaAggiornamenti},
        {aggiornamenti, "FTP Path iniziale:", txtFTPPath},         {backup, "FTP Server :", txtServerBackUp},
        {backup, "FTP User Name:", txtUserBackUp},                 {backup, "FTP Password:", txtPassBackUp},
        {backup, "FTP Cartella:", txtCartellaBackUp},              {backup, "FTP Path iniziale:", txtPathBackUp},
    };
    for (const Riga& r : righe)
        r.scheda->addRow(QString::fromLatin1(r.etichetta), r.campo);
    aggiornamenti->addRow(cmdTest);
    backup->addRow(cmdTestBackUp);

    QFormLayout* sms = scheda(QStringLiteral("Invio SMS"));
    TxtUtenteSMS = campo("TxtUtenteSMS");
    sms->addRow(QStringLiteral("Utente"), TxtUtenteSMS);
    TxtPasswordSMS = campo("TxtPasswordSMS", true);
    sms->addRow(QStringLiteral("Password"), TxtPasswordSMS);
    TxtMittenteSMS = campo("TxtMittenteSMS");
    sms->addRow(QStringLiteral("Mittente"), TxtMittenteSMS);

    cmdSave = pulsante(QStringLiteral("&Salva"), "cmdSave");
    CmdClose = pulsante(QStringLiteral("Chiudi"), "CmdClose");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabConfig);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(CmdClose);
    layout->addLayout(pulsanti);

    connect(cmdComputerNameGet, &QPushButton::clicked, this, [this] { txtServerName->setText(ComputerNameGet()); });
    // The clicked signal does not come from setChecked, which is why Caricamento calls
    // ScannerAbilita itself after it sets the box.
    connect(chkSerialScanner, &QCheckBox::clicked, this, &frmAppConfig::ScannerAbilita);
    connect(cmdTest, &QPushButton::clicked, this,
            [this] { FtpTest(txtServerAggiornamenti, txtUserNameAggiornamenti, txtPasswordAggiornamenti); });
    connect(cmdTestBackUp, &QPushButton::clicked, this, [this] { FtpTest(txtServerBackUp, txtUserBackUp, txtPassBackUp); });
    connect(cmdSave, &QPushButton::clicked, this, &frmAppConfig::cmdSave_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Workstation values come from the globals, the shared ones from ParametriConfigurazioneCarica.
// Resetting ConfigSaved first keeps the result of an earlier opening from being taken for this
// one.
void frmAppConfig::Caricamento()
{
    ConfigSaved = false;
    // With no server configured yet, this computer's own name is proposed, the same value the
    // "..." button fills in.
    txtServerName->setText(gDBServerName.isEmpty() ? ComputerNameGet() : gDBServerName);
    txtAdminUserName->setText(gDBAdminUsername);
    txtAdminPassword->setText(gDBAdminPassword);
    txtUserName->setText(gDBUsername);
    txtPassword->setText(gDBPassword);
    chkDebug->setChecked(gDebug);
    chkInfoRivMaster->setChecked(gInfoRivMaster);
    chkShowToolbar->setChecked(gToolbarShow);
    chkInfoRivCompression->setChecked(gInfoRivCompression);
    txtTerminale->setText(gTerminal);

    const ConfigurazioneParametri p = ParametriConfigurazioneCarica();
    chkEliminaBollaftp->setChecked(p.eliminaBollaFtp);
    ChkEliminaBollaDoppia->setChecked(p.eliminaBollaDoppia);

    // Port 0 stands for no scanner. A stored 3 ticks the box, enables both fields and shows "3"; a
    // stored 0 leaves the box clear and the fields disabled, with "0" in the port.
    chkSerialScanner->setChecked(gBarcodeScannerPort != 0);
    ScannerAbilita();
    txtSerialPort->setText(QString::number(gBarcodeScannerPort));
    txtSerialConfig->setText(gBarcodeScannerSettings);

    // The position in these arrays is the only link between a field and its parameter: index 2 of
    // either one is the password. ConfigSave lists the fields in the same order, and changing one
    // list alone would save a value in another parameter's place.
    QLineEdit* const aggiornamenti[] = {txtServerAggiornamenti, txtUserNameAggiornamenti, txtPasswordAggiornamenti,
                                        txtFTPCartellaAggiornamenti, txtFTPPath};
    QLineEdit* const backup[] = {txtServerBackUp, txtUserBackUp, txtPassBackUp, txtCartellaBackUp, txtPathBackUp};
    for (int i = 0; i < 5; ++i) {
        aggiornamenti[i]->setText(p.aggiornamenti[i]);
        backup[i]->setText(p.backup[i]);
    }
    QLineEdit* const sms[] = {TxtUtenteSMS, TxtPasswordSMS, TxtMittenteSMS};
    for (int i = 0; i < 3; ++i)
        sms[i]->setText(p.sms[i]);
}

// Disabling only stops typing. The text stays and ConfigSave still reads it, so the scanner
// settings are kept while the scanner is switched off.
void frmAppConfig::ScannerAbilita()
{
    txtSerialPort->setEnabled(chkSerialScanner->isChecked());
    txtSerialConfig->setEnabled(chkSerialScanner->isChecked());
}

// The checks that need no connection come before the two logins, and each refusal shows its
// message and returns before anything is written.
void frmAppConfig::cmdSave_Click()
{
    // An unticked box is saved as port 0 whatever the field held. This must come before the port
    // check: a leftover "abc" becomes "0" and no longer holds up the save.
    if (!chkSerialScanner->isChecked())
        txtSerialPort->setText(QStringLiteral("0"));
    // A port that is no whole number would stop the next start: it is not saved.
    if (!PortaSerialeValida(txtSerialPort->text())) {
        MsgBox(QStringLiteral("La porta seriale deve essere un numero intero, 0 o più."), vbExclamation, kTitoloSalva);
        // Brings the field's tab to the front, since the save can be pressed while another one is
        // showing.
        tabConfig->setCurrentWidget(txtSerialPort->parentWidget());
        return;
    }
    // A server this workstation cannot reach would lock the shop out at the next start: it is
    // tried with the accounts typed before anything is saved.
    if (txtServerName->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario specificare il nome del server del database."), vbExclamation, kTitoloSalva);
        tabConfig->setCurrentWidget(txtServerName->parentWidget());
        txtServerName->setFocus();
        return;
    }
    if (!ServerRaggiungibile()) {
        MsgBox(QStringLiteral("Impossibile effettuare connessione al database server con i dati indicati: "
                              "controllare nome del server, utente e password. La configurazione non è stata salvata."),
               vbExclamation, kTitoloSalva);
        tabConfig->setCurrentWidget(txtServerName->parentWidget());
        return;
    }
    if (!ConfigSave(ConfigFilePathGet())) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, kTitoloSalva);
        return;
    }
    // Set before accept ends the dialog, so the opener finds it when the modal call returns.
    ConfigSaved = true;
    accept();
}

// Tries real logins with the typed values, not with the globals in use. The administrator account
// goes first, and if it fails the data account is not tried. True means that both connections
// opened.
bool frmAppConfig::ServerRaggiungibile() const
{
    const QString server = txtServerName->text().trimmed();
    Connection master;
    if (!master.open(ConnectionStringMasterGet(server, txtAdminUserName->text(), txtAdminPassword->text())))
        return false;
    // The data account on the shop's database once one is chosen, on the server's own before.
    ConnectionParams p = ConnectionStringGet(server, txtUserName->text(), txtPassword->text());
    if (p.database.isEmpty())
        p = ConnectionStringMasterGet(server, txtUserName->text(), txtPassword->text());
    Connection dati;
    return dati.open(p);
}

// Copies the controls into two structures and writes each in turn: the workstation's values to the
// file at path, then the shared ones through ParametriConfigurazioneSalva. The file is written by
// the global function of the same name; its leading :: is needed because the plain name would find
// this member first. The result is false only when the file fails.
bool frmAppConfig::ConfigSave(const QString& path)
{
    ConfigSaveValues v;
    v.infoRivCompression = chkInfoRivCompression->isChecked();
    v.debug = chkDebug->isChecked();
    v.terminal = txtTerminale->text();
    v.inforivMaster = chkInfoRivMaster->isChecked();
    v.toolbarShow = chkShowToolbar->isChecked();
    // Blanks around the number are dropped: " 3 " goes to the file as "3".
    v.scannerPort = txtSerialPort->text().trimmed();
    v.scannerSettings = txtSerialConfig->text();
    v.dbServerName = txtServerName->text();
    v.dbAdminUsername = txtAdminUserName->text();
    v.dbAdminPassword = txtAdminPassword->text();
    v.dbUsername = txtUserName->text();
    v.dbPassword = txtPassword->text();
    // The file first: when it cannot be written nothing of the database is.
    if (!::ConfigSave(path, v))
        return false;

    ConfigurazioneParametri p;
    // Same order as in Caricamento: the initial path, index 4 here, was filled from index 4 there.
    QLineEdit* const aggiornamenti[] = {txtServerAggiornamenti, txtUserNameAggiornamenti, txtPasswordAggiornamenti,
                                        txtFTPCartellaAggiornamenti, txtFTPPath};
    QLineEdit* const backup[] = {txtServerBackUp, txtUserBackUp, txtPassBackUp, txtCartellaBackUp, txtPathBackUp};
    for (int i = 0; i < 5; ++i) {
        p.aggiornamenti[i] = aggiornamenti[i]->text();
        p.backup[i] = backup[i]->text();
    }
    QLineEdit* const sms[] = {TxtUtenteSMS, TxtPasswordSMS, TxtMittenteSMS};
    for (int i = 0; i < 3; ++i)
        p.sms[i] = sms[i]->text();
    p.eliminaBollaFtp = chkEliminaBollaftp->isChecked();
    p.eliminaBollaDoppia = ChkEliminaBollaDoppia->isChecked();
    // The file is saved: a parameter that could not be written is told, and the save still counts.
    for (const QString& avviso : ParametriConfigurazioneSalva(p))
        MsgBox(avviso, vbExclamation, QStringLiteral("Attenzione"));
    // Reached even after warnings, so cmdSave_Click still sets ConfigSaved and closes the dialog.
    return true;
}

// Serves both FTP tabs with the text typed at that moment. Only server, user and password take
// part; the folder and the initial path are not tried. Any answer but yes ends it without a
// connection.
void frmAppConfig::FtpTest(QLineEdit* server, QLineEdit* user, QLineEdit* password)
{
    if (MsgBox(QStringLiteral("E' richiesta una connessione ad Internet attiva\nVuoi effettuare il test ora ?"), vbYesNo | vbExclamation,
               kTitoloTest) != vbYes)
        return;
    // Redraws the dialog where the question stood and runs the waiting events first, because this
    // method does nothing more for the window until the test below returns.
    repaint();
    QCoreApplication::processEvents();
    if (TestConnessioneFTP(server->text(), user->text(), password->text()))
        MsgBox(QStringLiteral("Operazione riuscita."), vbInformation, kTitoloTest);
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, kTitoloTest);
}
