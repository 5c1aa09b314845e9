/*
 * Asks for a database, a user name and a password, and performs the login on the global
 * application object. Choosing a database writes its name into that object at once, before any
 * login; OK then tries the credentials and, on success, saves the choice and closes the dialog. A
 * failed attempt leaves the dialog open for another try. The caller reads the outcome from
 * LoginSucceeded.
 */
#include "shell/frmLogin.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Versione.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmLogin::frmLogin(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    HelpContextSet(this, 1);
    auto* form = new QFormLayout;
    cboAziende = new QComboBox(this);
    cboAziende->setObjectName(QStringLiteral("cboAziende"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* lblDb = new QLabel(QStringLiteral("Database:"), this);
    auto* lblUser = new QLabel(QStringLiteral("&Nome utente:"), this);
    auto* lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    lblUser->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    form->addRow(lblDb, cboAziende);
    form->addRow(lblUser, txtUserName);
    form->addRow(lblPassword, txtPassword);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(cboAziende, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cboAziende_Click(); });
    FocusHighlightInstall(this);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Runs at each opening, so the database list is read again every time. The list must be filled
// before the configured database is searched in it; selecting that one fires cboAziende_Click when
// it differs from the first entry.
void frmLogin::Form_Load()
{
    setWindowTitle(ProgramTitle() + QLatin1Char(' ') + VersioneGet());
    AziendeLoad();
    ControlSet();
    if (!gDataBaseName.isEmpty()) {
        // The configured database, by its exact name.
        const int i = cboAziende->findData(gDataBaseName, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // When the configured name is not in the list, the first database chosen by AziendeLoad
        // stays selected.
        if (i >= 0)
            cboAziende->setCurrentIndex(i);
    }
    // The password of an earlier login never stays in the box.
    txtPassword->clear();
}

QWidget* frmLogin::PrimoCampo() const
{
    return txtUserName;
}

void frmLogin::DopoCaricamento()
{
    txtUserName->selectAll();
}

void frmLogin::AziendeLoad()
{
    // Signals are blocked so that filling the list does not write passing selections into
    // gApp->Name. The index is put back to -1 so that the later move to 0 is a real change and
    // runs cboAziende_Click once. With an empty list it stays at -1 and OK is disabled.
    cboAziende->blockSignals(true);
    const bool ok = DataBaseList(cboAziende, gDBServerName, gDBAdminUsername, gDBAdminPassword);
    cboAziende->setCurrentIndex(-1);
    cboAziende->blockSignals(false);
    if (!ok)
        MsgBox(QStringLiteral("Impossibile stabilire la connessione con il database server."), vbExclamation, ProgramTitle());
    if (cboAziende->count() > 0)
        cboAziende->setCurrentIndex(0);
}

void frmLogin::ControlSet()
{
    cmdOk->setEnabled(cboAziende->currentIndex() >= 0);
}

void frmLogin::cboAziende_Click()
{
    // The name changes even if the login is later cancelled, so a caller with a session to keep
    // must save the old name first, as frmNevariMain::LogOff does.
    if (gApp && cboAziende->currentIndex() >= 0)
        gApp->Name = cboAziende->currentData().toString();
    ControlSet();
}

void frmLogin::cmdOk_Click()
{
    // The method is public and can be called without the button, so the disabled state is tested
    // again here.
    if (!cmdOk->isEnabled())
        return;
    OperazioneLogAdd(QStringLiteral("LOGIN"), QStringLiteral("Tentativo di login Username: ") + txtUserName->text());
    if (gApp && gApp->Login(txtUserName->text(), txtPassword->text())) {
        ConfigDataBaseNameSave();
        // From now on Form_Load preselects this database.
        gDataBaseName = gApp->Name;
        OperazioneLogAdd(QStringLiteral("LOGIN"), QStringLiteral("Completato"));
        LoginSucceeded = true;
        accept();
        return;
    }
    OperazioneLogAdd(QStringLiteral("LOGIN"), QStringLiteral("Fallito"));
    // A database that cannot be reached with the program's own account is a fault of the server
    // or of the configuration, not of what the user typed.
    Connection dati;
    // This second connection separates the two causes of failure: if it opens, the server works
    // and the typed user name or password is blamed; if not, the failure is logged and the message
    // names the configuration file.
    if (!dati.open(DataConnectionString())) {
        ErrorReport(QStringLiteral("Login"), QString(), dati.lastFailure());
        MsgBox(QStringLiteral("Impossibile accedere al database \"%1\": il server non risponde oppure ha rifiutato l'account "
                              "del programma (DBUsername e DBPassword di %2).\nAvvisare chi ha installato il programma.")
                   .arg(gApp ? gApp->Name : QString(), QFileInfo(ConfigFilePathGet()).fileName()),
               vbExclamation, QStringLiteral("Accesso"));
        return;
    }
    MsgBox(QStringLiteral("Nome utente o Password non valida. Riprovare."), vbOKOnly, QStringLiteral("Accesso"));
    txtUserName->setFocus();
    txtUserName->selectAll();
}

void frmLogin::cmdCancel_Click()
{
    // The flag may still be true from an earlier login in the same window, as Form_Load does not
    // reset it.
    LoginSucceeded = false;
    reject();
}
