/*
 * Edits one user, or a new one when IDUtente is 0. Caricamento clears the fields and loads the
 * row; the save button collects them into an UtenteDati and passes it to UtenteSalva. On success
 * IDUtente holds the saved key, ret becomes true and the dialog closes; on failure it stays open
 * with what was typed. The mNomeInUso flag links UtenteSave to its caller, so that a refused name
 * gives one message and not two.
 */
#include "admin/frmUtente.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/Utenti.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloSalva = QStringLiteral("Salva Utentio");
}

frmUtente::frmUtente(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmUtente"));
    setWindowTitle(QStringLiteral("Utente"));
    setModal(true);

    auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    txtUserName = campo("txtUserName");
    txtPassword = campo("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtDescrizione = campo("txtDescrizione");
    chkAdmin = new QCheckBox(this);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));
    cmdSalva = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Keeps Enter in a text field from clicking one of these buttons.
    for (QPushButton* b : {cmdSalva, cmdChiudi})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("UserName:"), txtUserName);
    campi->addRow(QStringLiteral("Password:"), txtPassword);
    campi->addRow(QStringLiteral("Descrizione:"), txtDescrizione);
    campi->addRow(QStringLiteral("Amministratore:"), chkAdmin);
    layout->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);

    FocusHighlightAttach(txtUserName, true);
    FocusHighlightAttach(txtDescrizione, true);
    connect(cmdSalva, &QPushButton::clicked, this, &frmUtente::cmdSalva_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUtente::Caricamento()
{
    ret = false;
    UtenteLoad();
}

// The fields are emptied before the read, so a new user, a missing row and a failed read all show
// a blank form. The password field stays empty for an existing user too, and saving it empty keeps
// the stored password.
void frmUtente::UtenteLoad()
{
    txtUserName->clear();
    txtPassword->clear();
    txtDescrizione->clear();
    chkAdmin->setChecked(false);
    Procedura("UtenteLoad", [&] {
        UtenteDati dati;
        if (IDUtente == 0 || !UtenteCarica(IDUtente, &dati))
            return;
        txtUserName->setText(dati.Username);
        txtDescrizione->setText(dati.Descrizione);
        chkAdmin->setChecked(dati.Amministratore);
    });
}

void frmUtente::cmdSalva_Click()
{
    if (txtUserName->text().isEmpty() && txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation, ProgramTitle());
        return;
    }
    if (!UtenteSave()) {
        // A name in use has had its own message.
        if (!mNomeInUso)
            MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloSalva);
        return;
    }
    // Tells the opener that something was saved; Caricamento set it to false, so closing without a
    // save leaves it so.
    ret = true;
    accept();
}

bool frmUtente::UtenteSave()
{
    // Cleared on each attempt. Otherwise a name refused once would silence the general message
    // when a later save fails for another reason.
    mNomeInUso = false;
    return Procedura("UtenteSave", false, [&] {
        UtenteDati dati;
        dati.Username = txtUserName->text();
        dati.Password = txtPassword->text();
        dati.Descrizione = txtDescrizione->text();
        dati.Amministratore = chkAdmin->isChecked();
        int salvato = 0;
        if (UtenteSalva(IDUtente, dati, &salvato) == UtenteEsito::NomeInUso) {
            mNomeInUso = true;
            MsgBox(QStringLiteral("Il nome utente \"%1\" è già di un altro utente: scegliere un altro nome.").arg(dati.Username),
                   vbExclamation, kTitoloSalva);
            return false;
        }
        // A new user goes from 0 to the key just given, for example 7, so another save from this
        // form would update that row and not add a second one.
        IDUtente = salvato;
        return true;
    });
}
