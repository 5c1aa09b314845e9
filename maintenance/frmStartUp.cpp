/*
 * Runs the first set-up as a row of eight pages, with CurrentStep as the common index into Steps,
 * lblMsg and the stacked widget. "&Successivo" calls StepExecute, which does or checks the work of
 * the page, and StepNext follows when it returns true. StepShow is the entry to a page: it reads
 * the data again, writes the message and, on some pages, moves on by itself. Caricamento fills
 * Steps and must run before any page is shown. Pages keep no open connection: each database task
 * opens its own inside Procedura. Closing empties Steps and ends the dialog as rejected.
 */
#include "maintenance/frmStartUp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/Utenti.h"
#include "core/AppConfigOpen.h"
#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Impostazioni.h"
#include "core/PasswordHash.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/Versione.h"
#include "maintenance/DataBaseAdmin.h"
#include "maintenance/FileElimina.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {
// Pages, counted from 0.
enum Pagina { kDatabase, kAccesso, kPassword, kEdicola, kDistributori, kVuota, kInizializzazione, kFine };

const QString kRestore = QStringLiteral("Restore Database");
const QString kImpossibile = QStringLiteral("Impossibile completare l'operazione.");

// The name joins the prefix and the current year, padded to four digits: in 2031 it is
// "Nevari_2031". Restore creates the database under this name and StepShow looks for the same one
// in the list, so both must keep calling this function.
QString NomeDatabase() { return QStringLiteral("Nevari_") + QString::number(Clock::today().year()).rightJustified(4, QLatin1Char('0')); }

// Qt keeps override cursors on a stack, so each call with true needs exactly one with false, or
// the wait cursor stays on for the whole program.
void Attesa(bool si)
{
    if (si)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The tests go from left to right, so a missing application object or a user not yet logged in
// gives false instead of a null access.
bool UtenteAmministratore() { return gApp && gApp->User && gApp->User->Admin(); }
}  // namespace

// Builds the widgets and the connections and reads no data. Steps is still empty when it ends, so
// nothing here may call StepShow or StepExecute directly.
frmStartUp::frmStartUp(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmStartUp"));
    resize(kFinestraLarghezzaMassima, 700);

    auto* layout = new QVBoxLayout(this);
    auto* picHeader = new QWidget(this);
    picHeader->setObjectName(QStringLiteral("picHeader"));
    auto* header = new QHBoxLayout(picHeader);
    auto* icona = new QLabel(picHeader);
    icona->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    header->addWidget(icona);
    lblStep = new QLabel(picHeader);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    header->addWidget(lblStep, 1);
    layout->addWidget(picHeader);

    picMain = new QStackedWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    layout->addWidget(picMain, 1);
    // The layouts are kept by page number so that the blocks below can add to a page through its
    // Pagina value.
    QList<QVBoxLayout*> pagine;
    // kPagine, the values of Pagina and the rows of Steps must agree in number and order: a new
    // page needs a change in all three. The loop also gives each page its own message label, the
    // one Msg writes to.
    for (int i = 0; i < kPagine; ++i) {
        auto* fra = new QWidget(picMain);
        fra->setObjectName(QStringLiteral("fraSteps_%1").arg(i));
        auto* l = new QVBoxLayout(fra);
        auto* msg = new QLabel(fra);
        msg->setObjectName(QStringLiteral("lblMsg_%1").arg(i));
        msg->setWordWrap(true);
        l->addWidget(msg);
        lblMsg.append(msg);
        pagine.append(l);
        picMain->addWidget(fra);
    }
    auto pulsante = [this](const QString& testo, const char* nome, QWidget* dove) {
        auto* b = new QPushButton(testo, dove);
        b->setObjectName(QString::fromLatin1(nome));
        // In a QDialog a button with auto-default on can be pressed by Enter in a text box; off,
        // Enter in the password boxes does not start a step.
        b->setAutoDefault(false);
        return b;
    };

    QWidget* p = picMain->widget(kDatabase);
    pagine[kDatabase]->addWidget(new QLabel(QStringLiteral("Elenco Database Nevari:"), p));
    cboDatabase = new QComboBox(p);
    cboDatabase->setObjectName(QStringLiteral("cboDatabase"));
    pagine[kDatabase]->addWidget(cboDatabase);
    cmdConfigView = pulsante(QStringLiteral("Confi&gurazione..."), "cmdConfigView", p);
    pagine[kDatabase]->addWidget(cmdConfigView, 0, Qt::AlignLeft);

    p = picMain->widget(kPassword);
    auto* campi = new QGridLayout;
    campi->setColumnStretch(1, 1);  // the boxes beside their labels, not across the wide page
    txtPassword = new QLineEdit(p);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPasswordConferma = new QLineEdit(p);
    txtPasswordConferma->setObjectName(QStringLiteral("txtPasswordConferma"));
    txtPasswordConferma->setEchoMode(QLineEdit::Password);
    campi->addWidget(new QLabel(QStringLiteral("Nuova password:"), p), 0, 0);
    campi->addWidget(txtPassword, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Conferma password:"), p), 1, 0);
    campi->addWidget(txtPasswordConferma, 1, 1);
    pagine[kPassword]->addLayout(campi);

    p = picMain->widget(kEdicola);
    auto* edicola = new QGridLayout;
    edicola->setColumnStretch(1, 1);  // the shop's data beside their labels
    lblEdicolaCodice = new QLabel(p);
    lblEdicolaCodice->setObjectName(QStringLiteral("lblEdicolaCodice"));
    lblEdicolaRagioneSociale = new QLabel(p);
    lblEdicolaRagioneSociale->setObjectName(QStringLiteral("lblEdicolaRagioneSociale"));
    edicola->addWidget(new QLabel(QStringLiteral("Codice Edicola:"), p), 0, 0);
    edicola->addWidget(lblEdicolaCodice, 0, 1);
    edicola->addWidget(new QLabel(QStringLiteral("Ragione Sociale:"), p), 1, 0);
    edicola->addWidget(lblEdicolaRagioneSociale, 1, 1);
    pagine[kEdicola]->addLayout(edicola);
    cmdEdicolaModify = pulsante(QStringLiteral("Modifica..."), "cmdEdicolaModify", p);
    pagine[kEdicola]->addWidget(cmdEdicolaModify, 0, Qt::AlignLeft);

    p = picMain->widget(kDistributori);
    pagine[kDistributori]->addWidget(new QLabel(QStringLiteral("Lista Distributori Locali:"), p));
    lstDL = new QListWidget(p);
    lstDL->setObjectName(QStringLiteral("lstDL"));
    pagine[kDistributori]->addWidget(lstDL, 1);
    auto* dl = new QHBoxLayout;
    cmdInsert = pulsante(QStringLiteral("Inserisci..."), "cmdInsert", p);
    cmdDLModify = pulsante(QStringLiteral("Modifica..."), "cmdDLModify", p);
    dl->addWidget(cmdInsert);
    dl->addWidget(cmdDLModify);
    dl->addStretch();
    pagine[kDistributori]->addLayout(dl);

    p = picMain->widget(kInizializzazione);
    pagine[kInizializzazione]->addWidget(new QLabel(QStringLiteral("Inizializzazione DataBase:"), p));
    cmdInitialize = pulsante(QStringLiteral("Inizializzazione"), "cmdInitialize", p);
    pagine[kInizializzazione]->addWidget(cmdInitialize, 0, Qt::AlignLeft);
    // Comes after the pages are filled, so that the spacer lies below their contents and pushes
    // them up. On the distributors' page the list has stretch factor 1 against the spacer's 0 and
    // takes the free height itself.
    for (QVBoxLayout* l : pagine)
        l->addStretch();

    auto* pulsanti = new QHBoxLayout;
    cmdPrevious = pulsante(QStringLiteral("&Precedente"), "cmdPrevious", this);
    cmdNext = pulsante(QStringLiteral("&Successivo"), "cmdNext", this);
    cmdEnd = pulsante(QStringLiteral("&Fine"), "cmdEnd", this);
    CmdClose = pulsante(QStringLiteral("&Chiudi"), "CmdClose", this);
    cmdHelp = pulsante(QStringLiteral("&Help"), "cmdHelp", this);
    pulsanti->addStretch();
    for (QPushButton* b : {cmdPrevious, cmdNext, cmdEnd, CmdClose, cmdHelp})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);

    connect(cmdPrevious, &QPushButton::clicked, this, &frmStartUp::StepPrev);
    connect(cmdNext, &QPushButton::clicked, this, &frmStartUp::cmdNext_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmStartUp::cmdEnd_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmStartUp::CmdClose_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { HelpTopicMostra(0); });
    // The settings may now point to another server, so the page is entered anew and the database
    // list read again.
    connect(cmdConfigView, &QPushButton::clicked, this, [this] {
        AppConfigOpen();
        StepShow(CurrentStep);
    });
    connect(cmdEdicolaModify, &QPushButton::clicked, this, &frmStartUp::EdicolaModify);
    connect(cmdInsert, &QPushButton::clicked, this, &frmStartUp::DLInsert);
    connect(cmdDLModify, &QPushButton::clicked, this, &frmStartUp::DLModify);
    // DLList stores each party's IDSoggetto in the row's UserRole; a click makes it the party that
    // DLModify opens.
    connect(lstDL, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { IDDL = i->data(Qt::UserRole).toInt(); });
    connect(cmdInitialize, &QPushButton::clicked, this, &frmStartUp::cmdInitialize_Click);
}

frmStartUp::~frmStartUp() = default;

// The order matters: Steps must be filled before StepShow, which reads the title and description
// from it, and CurrentStep must be 0 before StepEnable works out the buttons. The result of making
// the files writable is not used, so a failure there does not stop the wizard.
void frmStartUp::Caricamento()
{
    SetAppFilesReadWrite();
    const QString database = QStringLiteral(
        "Non è stato rilevato nessun database Nevari esistente.\r\n"
        "Verrà pertanto effettuato il ripristino di un database di partenza.\r\n"
        "L'operazione protrebbe richiedere qualche minuto per essere completata.\r\n\r\n"
        "Premere il pulsante successivo per procedere");
    // The rows follow the order of Pagina. Just the first has a fixed description; the other pages
    // get their text in StepShow, according to what is found there.
    Steps = {{QStringLiteral("Inizializzazione database"), database},
             {QStringLiteral("Accesso"), QString()},
             {QStringLiteral("Cambia Password"), QString()},
             {QStringLiteral("Definizione Edicola"), QString()},
             {QStringLiteral("Definizione Distributori Locali"), QString()},
             {QString(), QString()},
             {QStringLiteral("Inizializzazione"), QString()},
             {QStringLiteral("Fine"), QString()}};
    CurrentStep = 0;
    IDDL = 0;
    // StepEnable can turn this button on but never off, so its starting state has to be set here.
    cmdEnd->setEnabled(false);
    picMain->setCurrentIndex(0);
    StepEnable();
    StepShow(0);
}

// Blanks around the value are dropped, so a setting made of blanks counts as not set: Restore then
// refuses to start and PasswordDaCambiare answers false.
QString frmStartUp::PasswordInizialeHash()
{
    return ImpostazioneGet(QStringLiteral("PrimoAvvio/PasswordAmministratore")).trimmed();
}

// Writes to the label of the current page, so CurrentStep must already be the page meant and lie
// between 0 and kPagine - 1.
void frmStartUp::Msg(const QString& testo)
{
    lblMsg.at(CurrentStep)->setText(testo);
}

void frmStartUp::TitleRefresh()
{
    setWindowTitle(ProgramTitle() + QLatin1Char(' ') + VersioneGet() + QStringLiteral(" - Configurazione "));
    // Pages count from 0 but are shown from 1: with CurrentStep 0 the label reads "Passo 1 di 8 -
    // Inizializzazione database".
    lblStep->setText(QStringLiteral("Passo %1 di %2 - ").arg(CurrentStep + 1).arg(kPagine) + Steps.value(CurrentStep).Title);
}

// With eight pages, page 0 has just "&Successivo", pages 1 to 6 have both directions, and page 7
// has neither.
void frmStartUp::StepEnable()
{
    cmdPrevious->setEnabled(CurrentStep > 0 && CurrentStep < kPagine - 1);
    cmdNext->setEnabled(CurrentStep < kPagine - 1);
    // Nothing disables "&Fine" again: the last page cannot be left.
    if (CurrentStep == kPagine - 1)
        cmdEnd->setEnabled(true);
}

void frmStartUp::DataBaseListFill()
{
    if (!DataBaseList(cboDatabase, gDBServerName, gDBAdminUsername, gDBAdminPassword))
        MsgBox(QStringLiteral("Impossibile recuperare la lista dei database"), vbExclamation, ProgramTitle());
}

// Entering a page can do more than show it: it may open a modal window, or call StepNext and so
// enter this method again before the first call returns. After the switch CurrentStep may
// therefore differ from indice, and code added there must not take them as equal.
void frmStartUp::StepShow(int indice)
{
    CurrentStep = indice;
    TitleRefresh();
    picMain->setCurrentIndex(indice);
    Msg(Steps.value(indice).Description);
    switch (indice) {
    case kDatabase: {
        // The list below is asked of this server, so the settings are opened first when no server
        // name is known yet.
        if (gDBServerName.isEmpty())
            AppConfigOpen();
        DataBaseListFill();
        if (cboDatabase->count() > 0)
            Msg(QStringLiteral("Esiste già almeno un database Nevari."));
        // Preselects the database of the current year, whatever its letter case. Without a match
        // the box keeps the entry it had.
        for (int i = 0; i < cboDatabase->count(); ++i)
            if (cboDatabase->itemText(i).compare(NomeDatabase(), Qt::CaseInsensitive) == 0) {
                cboDatabase->setCurrentIndex(i);
                break;
            }
        break;
    }
    case kAccesso:
        Msg(gApp && gApp->User ? QStringLiteral("Login effettuato.")
                               : QStringLiteral("E' necessario effettuare il login specificando l'account Amminstratore per proseguire."));
        break;
    case kPassword:
        // Passes by itself unless the administrator still has the installation's password.
        if (PasswordDaCambiare()) {
            Msg(QStringLiteral("La password dell'amministratore è quella di installazione: digitare due volte la nuova password."));
            txtPassword->clear();
            txtPasswordConferma->clear();
            txtPassword->setFocus();
            break;
        }
        // StepNext changes CurrentStep within this call: it goes from 2 to 3, and the shop's page
        // is already on show when control comes back here.
        Steps[indice].Passed = true;
        StepNext();
        break;
    case kEdicola:
        if (EdicolaIDGet() != 0) {
            Msg(QStringLiteral("Edicola configurata."));
            EdicolaRefresh();
            cmdEdicolaModify->setEnabled(true);
            Steps[indice].Passed = true;
        } else {
            Msg(QStringLiteral("E' necessario configurare i dati dell'Edicola per proseguire."));
            // The editor opens as soon as the page is entered, without waiting for "&Successivo".
            // If it is closed without saving, the page stays and StepExecute opens it again at the
            // next press.
            Edicola();
            cmdEdicolaModify->setEnabled(false);
        }
        break;
    case kDistributori:
        DLList();
        Msg(lstDL->count() > 0 ? QStringLiteral("Distributori Locali configurati.") : QStringLiteral("E' necessario configurare almeno un DL."));
        break;
    case kVuota:
        // This page has no contents and is passed at once: leaving page 4 forward, CurrentStep
        // becomes 5, then 6 through the nested StepNext, and the user sees the initialization
        // page.
        Steps[indice].Passed = true;
        StepNext();
        break;
    case kInizializzazione:
        Msg(QString());
        // Passed on entry, because the initialization is optional: "&Successivo" works whether or
        // not its button was used.
        Steps[indice].Passed = true;
        break;
    case kFine:
        Msg(QStringLiteral("Per completare la procedura di Configurazione premere il tasto Fine."));
        break;
    }
}

// The limit keeps CurrentStep inside Steps. When StepShow moves on by itself, the nested call sets
// the buttons for its own page, so those of the page finally reached are the ones that remain.
void frmStartUp::StepNext()
{
    if (CurrentStep >= kPagine - 1)
        return;
    ++CurrentStep;
    picMain->setCurrentIndex(CurrentStep);
    StepEnable();
    StepShow(CurrentStep);
}

// The page being left is not checked and its Passed flag stays as it is. The earlier page is
// entered through StepShow, so its data are read again.
void frmStartUp::StepPrev()
{
    if (CurrentStep <= 0)
        return;
    --CurrentStep;
    picMain->setCurrentIndex(CurrentStep);
    StepEnable();
    StepShow(CurrentStep);
}

void frmStartUp::cmdNext_Click()
{
    if (StepExecute())
        StepNext();
}

// The returned value decides whether cmdNext_Click goes on. Work already done is not repeated:
// each page first looks at the present state and starts its task when something is still missing.
// The last page falls into the default and gives false.
bool frmStartUp::StepExecute()
{
    CStartUpStep& passo = Steps[CurrentStep];
    switch (CurrentStep) {
    case kDatabase:
        // A single database in the list, of whatever year, is enough to go on; the restore is for
        // an empty list.
        return cboDatabase->count() == 0 ? Restore() : true;
    case kAccesso:
        return UtenteAmministratore() ? true : Login();
    case kPassword:
        return PasswordDaCambiare() ? PasswordCambia() : true;
    case kEdicola:
        if (EdicolaIDGet() != 0) {
            passo.Passed = true;
        } else if (Edicola()) {
            Msg(QStringLiteral("Edicola configurata."));
            passo.Passed = true;
        } else {
            passo.Passed = false;
        }
        return passo.Passed;
    case kDistributori:
        passo.Passed = lstDL->count() > 0;
        if (!passo.Passed)
            MsgBox(QStringLiteral("E' necessario definire almeno un Distributore Locale."), vbExclamation, ProgramTitle());
        return passo.Passed;
    case kVuota:
    case kInizializzazione:
        passo.Passed = true;
        return true;
    default:
        return false;
    }
}

// Works in a fixed order: starting hash, restore of the backup, administrator's password, database
// user. Each stage needs the one before it and a failure skips the rest; true means that all of
// them succeeded.
bool frmStartUp::Restore()
{
    const QString nome = NomeDatabase();
    const QString file = ProgramFolder() + QStringLiteral("/BACKUP/NEVARISTARTUP.BAK");
    Attesa(true);
    // The starter database comes without any password: without the installation's own starting
    // one, no one could log in to it afterwards.
    const QString hash = PasswordInizialeHash();
    // ripristinato stands for the restore alone, riuscito for the whole chain. They differ when
    // the backup was restored but a later stage failed: avviso does not explain that failure, so
    // the plain message is shown without it.
    bool riuscito = false, ripristinato = false;
    QString avviso;
    if (hash.isEmpty()) {
        ErrorReport(QStringLiteral("Restore"), QStringLiteral("Password iniziale dell'amministratore non impostata in Nevari.ini "
                                                              "([PrimoAvvio] PasswordAmministratore)"));
    } else if ((ripristinato = DataBaseRestore(gDBServerName, gDBAdminUsername, gDBAdminPassword, file, nome, {}, &avviso))) {
        riuscito = Procedura("Restore", false, [&] {
            // The administrative account is used because the program's own database user is added
            // to the restored database only afterwards. The connection names the new database
            // explicitly, so that the password is written there.
            ConnectionParams params = ConnectionStringGet(gDBServerName, gDBAdminUsername, gDBAdminPassword);
            params.database = nome;
            Connection cn;
            cn.openOrThrow(params);
            UtentePrimoPasswordImposta(cn, hash);
            return true;
        });
        // The && skips this call when the password could not be set, so the program's user is not
        // added to a database left half prepared.
        riuscito = riuscito && DataBaseAddUser(gDBServerName, gDBAdminUsername, gDBAdminPassword, nome, gDBUsername, gDBPassword);
    }
    // Comes before the message boxes so that they do not appear under the wait cursor. There is no
    // return between the two calls, which keeps them paired.
    Attesa(false);
    if (riuscito) {
        MsgBox(QStringLiteral("Operazione completata correttamente"), vbInformation, kRestore);
        // The starter database still lacks updates the installation no longer keeps.
        if (!avviso.isEmpty())
            MsgBox(avviso, vbExclamation, kRestore);
        DataBaseListFill();
    } else {
        // Why, when the restore could say it (a starter backup that is not there).
        MsgBox(ripristinato || avviso.isEmpty() ? kImpossibile : kImpossibile + QLatin1Char('\n') + avviso, vbExclamation, kRestore);
    }
    Steps[kDatabase].Passed = riuscito;
    return riuscito;
}

// Two conditions must hold: the login succeeded and the user is an administrator. A valid login
// without that role leaves its message on the page, and the next "&Successivo" opens the login
// again. A window that could not be prepared counts as no login.
bool frmStartUp::Login()
{
    QWidget* login = Finestre::PreparaSegnalando("Login", QStringLiteral("frmLogin"));
    bool esito = false;
    if (login) {
        Finestre::ModaleMostra(login, this);
        if (!Finestre::CampoGet(login, "LoginSucceeded").toBool())
            Msg(QStringLiteral("Login fallito"));
        else if (!UtenteAmministratore())
            Msg(QStringLiteral("E' necessario avere il ruolo di amministratore per proseguire."));
        else {
            Msg(QStringLiteral("Login completato"));
            esito = true;
        }
    }
    Steps[kAccesso].Passed = esito;
    return esito;
}

// Asks whether the logged-in user still has the starting password. Without a starting hash there
// is nothing to compare, and without a user nobody to check, so both give false. StepShow uses the
// answer to skip the page, StepExecute to decide whether a change is due.
bool frmStartUp::PasswordDaCambiare()
{
    const QString hash = PasswordInizialeHash();
    if (hash.isEmpty() || !gApp || !gApp->User)
        return false;
    return Procedura("PasswordDaCambiare", false, [&] { return UtentePasswordIniziale(gApp->User->IDUser(), hash); });
}

// Must be called with a user logged in, since gApp->User is used without a test; StepExecute
// ensures it by calling PasswordDaCambiare first. The checks stop at the first reason found, and
// the boxes then keep their text so that it can be corrected.
bool frmStartUp::PasswordCambia()
{
    const QString nuova = txtPassword->text();
    QString motivo;
    if (nuova.isEmpty() || txtPasswordConferma->text().isEmpty())
        motivo = QStringLiteral("Digitare due volte la nuova password.");
    else if (nuova != txtPasswordConferma->text())
        motivo = QStringLiteral("Le due password digitate non coincidono.");
    else if (PasswordHashCheck(nuova, PasswordInizialeHash()))
        motivo = QStringLiteral("La nuova password deve essere diversa da quella di installazione.");
    if (!motivo.isEmpty()) {
        MsgBox(motivo, vbExclamation, ProgramTitle());
        return false;
    }
    const bool esito = Procedura("PasswordCambia", false, [&] {
        UtentePasswordCambia(gApp->User->IDUser(), nuova);
        return true;
    });
    // Both boxes are emptied whether or not the change worked, so the password does not stay in
    // the window; after a failure it must be typed twice again.
    txtPassword->clear();
    txtPasswordConferma->clear();
    if (!esito)
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, ProgramTitle());
    else
        Msg(QStringLiteral("Password modificata."));
    Steps[kPassword].Passed = esito;
    return esito;
}

// Reads the shop's identifier on a new connection at each call, so it also sees a shop just saved
// in the editor. 0 means that there is none, and is also the value given for a failure.
int frmStartUp::EdicolaIDGet()
{
    return Procedura("EdicolaIDGet", 0, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(gDBServerName, gDBUsername, gDBPassword));
        return gApp ? gApp->Edicola(cn) : 0;
    });
}

// id is 0 for a new party, and tipo is "ED" for the shop or "DL" for a distributor. The editor
// must get both before it is shown, and ret is read after the modal call, when the user has
// finished. True means saved.
bool frmStartUp::SoggettoEdit(int id, const QString& tipo)
{
    return Procedura("SoggettoEdit", false, [&] {
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmSoggetto"));
        Finestre::Inizializza(editor, id, tipo);
        Finestre::ModaleMostra(editor, this);
        return Finestre::CampoGet(editor, "ret").toBool();
    });
}

// The editor opens just when no shop is found, so a second one is not created. The outcome comes
// from asking the database again, not from the editor's answer.
bool frmStartUp::Edicola()
{
    if (EdicolaIDGet() == 0 && SoggettoEdit(0, QStringLiteral("ED")))
        EdicolaRefresh();
    const bool esiste = EdicolaIDGet() != 0;
    Steps[CurrentStep].Passed = esiste;
    return esiste;
}

void frmStartUp::EdicolaModify()
{
    if (SoggettoEdit(EdicolaIDGet(), QStringLiteral("ED")))
        EdicolaRefresh();
}

void frmStartUp::EdicolaRefresh()
{
    lblEdicolaRagioneSociale->setText(gApp ? gApp->EdicolaRagioneSociale() : QString());
}

// The list is emptied before the query, so after a failed read it holds no rows from the previous
// fill. The number of rows is what StepExecute uses to let the page pass.
void frmStartUp::DLList()
{
    lstDL->clear();
    Procedura("DLList", [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(gDBServerName, gDBUsername, gDBPassword));
        // The house's parties keep the whole name in RagioneSociale (there is no Nome column).
        Query q(cn, QStringLiteral("SELECT IDSoggetto, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'DL' ORDER BY IDSoggetto"));
        q.execOrThrow();
        while (q.next()) {
            // Giving the list as parent both adds the item and hands over its ownership; the clear
            // above deletes it at the next fill.
            auto* voce = new QListWidgetItem(ColonnaTesto(q.value(1)), lstDL);
            voce->setData(Qt::UserRole, ColonnaIntero(q.value(0)));
        }
    });
    if (lstDL->count() > 0) {
        // Selecting a row from code does not emit itemClicked, so IDDL has to be set here as well,
        // or "Modifica..." would still refer to the previous choice.
        lstDL->setCurrentRow(0);
        IDDL = lstDL->item(0)->data(Qt::UserRole).toInt();
    }
}

// The list is read again even when the editor was closed without saving, and Passed follows the
// rows found, not the editor's result.
void frmStartUp::DLInsert()
{
    SoggettoEdit(0, QStringLiteral("DL"));
    DLList();
    Steps[CurrentStep].Passed = lstDL->count() > 0;
}

// Opens the party in IDDL: the row last clicked, or the first one after a fill. The new fill
// afterwards moves both the selection and IDDL back to the first row.
void frmStartUp::DLModify()
{
    SoggettoEdit(IDDL, QStringLiteral("DL"));
    DLList();
}

void frmStartUp::cmdInitialize_Click()
{
    if (QWidget* w = Finestre::PreparaSegnalando("cmdInitialize_Click", QStringLiteral("frmInfoRivFSInitialize")))
        Finestre::ModaleMostra(w, this);
}

bool frmStartUp::SetAppFilesReadWrite()
{
    return SetFolderFilesReadWrite(ProgramFolder());
}

// Handles the files of the folder first, then calls itself for each subfolder. The result travels
// in esito, captured by reference, because this form of Procedura returns no value.
bool frmStartUp::SetFolderFilesReadWrite(const QString& cartella)
{
    bool esito = true;
    // An error ends this folder's work and is a failure for the caller, which goes on with its
    // next folder. Links are not followed: nothing outside the program folder changes.
    Procedura("SetFolderFilesReadWrite", [&] {
        const QDir dir(cartella);
        if (!dir.exists())
            throw Fallimento(QStringLiteral("Cartella non trovata: ") + cartella, QStringLiteral("SetFolderFilesReadWrite"));
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            if (!FileScrivibile(f.absoluteFilePath())) {
                // Set before the throw, which leaves the lambda at once: the return at the end of
                // the method has just esito to tell the caller that a file stayed read-only.
                esito = false;
                throw Fallimento(QStringLiteral("Impossibile rendere scrivibile il file ") + f.absoluteFilePath(),
                                 QStringLiteral("SetFolderFilesReadWrite"));
            }
        }
        // Without NoDotAndDotDot the list would contain "." and "..", and the recursion would run
        // on the same folder again and climb out to its parent.
        for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (!SetFolderFilesReadWrite(d.absoluteFilePath())) {
                esito = false;
                break;
            }
    });
    return esito;
}

// Records the end of the set-up, then restarts the program, in this order: if the record file
// cannot be deleted the wizard stays open, because a new instance would find the set-up still
// pending.
void frmStartUp::cmdEnd_Click()
{
    const bool scritto = Procedura("cmdEnd_Click", false, [&] {
        QFile record(ProgramFolder() + QStringLiteral("/PrimoAvvio"));
        // A file that is already gone counts as done; just a failed deletion is an error.
        if (record.exists() && !record.remove())
            throw Fallimento(QStringLiteral("Impossibile eliminare ") + record.fileName() + QStringLiteral(": ") + record.errorString(),
                             QStringLiteral("cmdEnd_Click"));
        return true;
    });
    if (!scritto) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Configurazione"));
        return;
    }
    MsgBox(QStringLiteral("Operazione conclusa correttamente."), vbInformation, QStringLiteral("Configurazione Applicazione"));
    // The new instance gets this one's command line (the configuration file it was started with).
    const QStringList argomenti = gCommandLine.isEmpty() ? QStringList() : QStringList{gCommandLine};
    // The new process is detached, so it lives on after this one ends. If it cannot be started,
    // the error is reported and the wizard closes all the same, since the set-up is already
    // recorded.
    if (!QProcess::startDetached(ProgramFolder() + QStringLiteral("/Nevari"), argomenti, ProgramFolder()))
        ErrorReport(QStringLiteral("cmdEnd_Click"), QStringLiteral("Impossibile avviare ") + ProgramFolder() + QStringLiteral("/Nevari"));
    close();
}

void frmStartUp::CmdClose_Click()
{
    // Any answer other than yes leaves the wizard as it is.
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Interrompi procedura di Configurazione")) != vbYes)
        return;
    close();
}

// Escape is "&Chiudi": it asks first.
void frmStartUp::reject()
{
    CmdClose_Click();
}

// The frame's close box closes without asking.
void frmStartUp::closeEvent(QCloseEvent* e)
{
    // From here on indexing Steps is no longer valid until Caricamento fills it again.
    Steps.clear();
    e->accept();
    // Ends the dialog through done and not through reject, which is overridden here to ask for
    // confirmation and would put the question on every close.
    FinestraDialogo::done(QDialog::Rejected);
}
