/*
 * Backs up, compacts, duplicates, deletes and restores server databases, and copies a backup file
 * to FTP, from one modal dialog of three tabs. Caricamento must run before use: it shows the
 * backup or the restore tab according to flgBackUp and fills the database combo that the other
 * methods read through DatabaseChosen and DatabaseListed. Each action checks its input first, then
 * calls a free function for the server work under a busy pointer, logs the operations that
 * succeeded and reports the outcome. With flgInteractive off, a short timer started by Caricamento
 * runs BackUp by itself and then closes the dialog; in that run Avviso writes messages to the log
 * instead of opening boxes.
 */
#include "maintenance/frmBackUpRestore.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "maintenance/BackUpRegole.h"
#include "maintenance/CopiaBackUpFtp.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

const QString kOk = QStringLiteral("Operazione completata correttamente");
const QString kKo = QStringLiteral("Impossibile completare l'operazione");
// The same text as kKo with a full stop; the messages that may carry a further line with the cause
// are built on this one.
const QString kKoPunto = QStringLiteral("Impossibile completare l'operazione.");
const QString kTitoloBackUp = QStringLiteral("BackUp DataBase");
const QString kTitoloRestore = QStringLiteral("Restore Database");
const QString kTitoloDuplica = QStringLiteral("Duplica Database");
const QString kPrefisso = QStringLiteral("Nevari_");

// A failure's message with what the restore said of its cause, on a line of its own.
QString ConAvviso(const QString& messaggio, const QString& avviso)
{
    return avviso.isEmpty() ? messaggio : messaggio + QLatin1Char('\n') + avviso;
}
// A database whose size stays changing (another workstation writing) must not keep the window
// compacting for ever.
constexpr int kCompattazioniMassime = 10;

// The default folder: it fills the backup path at load and is where both file pickers start.
// Nothing is created here, so code that needs the folder to exist calls mkpath first.
QString CartellaBackUp()
{
    return ProgramFolder() + QStringLiteral("/BACKUP");
}

// Without an application or a logged user the answer is false, so Caricamento hides the duplicate
// and delete buttons.
bool UtenteAdmin()
{
    return gApp && gApp->User && gApp->User->Admin();
}

// The busy pointer for the life of the object.
struct Occupato {
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. That is why
    // copying is disabled: a copy would pop a cursor it never pushed.
    Occupato() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Occupato() { QApplication::restoreOverrideCursor(); }
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;
};

QPushButton* Pulsante(QWidget* owner, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog, Enter presses an auto-default button; with this off, Enter in a text box cannot
    // start a backup or a restore by accident.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Casella(QWidget* owner, const char* nome)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

}  // namespace

// Builds the widgets and connects them, but loads no data: that is left to Caricamento. The pages
// are added in the order backup, restore, FTP, and Caricamento addresses them by the indexes 0, 1
// and 2, so a change of order here must be made there too.
frmBackUpRestore::frmBackUpRestore(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBackUpRestore"));
    setModal(true);
    setWindowTitle(QStringLiteral("BackUp/Restore"));

    lblServer = new QLabel(this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    tbBackUpRestore = new QTabWidget(this);
    tbBackUpRestore->setObjectName(QStringLiteral("tbBackUpRestore"));
    cmdChiudi = Pulsante(this, QStringLiteral("Chiudi"), "cmdChiudi");

    // "Backup"
    auto* paginaBackUp = new QWidget(tbBackUpRestore);
    cboDataBaseNevari = new QComboBox(paginaBackUp);
    cboDataBaseNevari->setObjectName(QStringLiteral("cboDataBaseNevari"));
    lblDataBaseSize = new QLabel(paginaBackUp);
    lblDataBaseSize->setObjectName(QStringLiteral("lblDataBaseSize"));
    lblDataBaseSize->setAutoFillBackground(true);
    lblDataBaseSize->setMinimumWidth(120);
    lblPercSizeOccupated = new QLabel(QStringLiteral("Spazio occupato:"), paginaBackUp);
    lblPercSizeOccupated->setObjectName(QStringLiteral("lblPercSizeOccupated"));
    prbSizeActual = new QProgressBar(paginaBackUp);
    prbSizeActual->setObjectName(QStringLiteral("prbSizeActual"));
    // The bar takes the value SpazioDaDimensione computes for it, which is kept apart from the
    // percentage written in the label.
    prbSizeActual->setRange(0, 100);
    prbSizeActual->setValue(0);
    txtDBBackUpPath = Casella(paginaBackUp, "txtDBBackUpPath");
    cmdDBBackUpFilePathName = Pulsante(paginaBackUp, QStringLiteral("..."), "cmdDBBackUpFilePathName");
    txtDBBackUpFileName = Casella(paginaBackUp, "txtDBBackUpFileName");
    cmdBackUp = Pulsante(paginaBackUp, QStringLiteral("&BackUp"), "cmdBackUp");
    cmdCompact = Pulsante(paginaBackUp, QStringLiteral("&Compatta"), "cmdCompact");
    cmdClone = Pulsante(paginaBackUp, QStringLiteral("&Duplica"), "cmdClone");
    cmdDelete = Pulsante(paginaBackUp, QStringLiteral("&Elimina"), "cmdDelete");
    cmdControl = Pulsante(paginaBackUp, QStringLiteral("Controllo"), "cmdControl");
    {
        auto* form = new QFormLayout;
        auto* dimensioni = new QHBoxLayout;
        dimensioni->addWidget(lblDataBaseSize);
        dimensioni->addWidget(lblPercSizeOccupated);
        dimensioni->addWidget(prbSizeActual, 1);
        auto* percorso = new QHBoxLayout;
        percorso->addWidget(txtDBBackUpPath, 1);
        percorso->addWidget(cmdDBBackUpFilePathName);
        form->addRow(QStringLiteral("Database Nevari:"), cboDataBaseNevari);
        form->addRow(QStringLiteral("Dimensioni:"), dimensioni);
        form->addRow(QStringLiteral("Percorso del file di BackUp:"), percorso);
        form->addRow(QStringLiteral("Nome del file di BackUp:"), txtDBBackUpFileName);
        auto* pulsanti = new QHBoxLayout;
        for (QPushButton* b : {cmdBackUp, cmdCompact, cmdClone, cmdDelete, cmdControl})
            pulsanti->addWidget(b);
        pulsanti->addStretch(1);
        auto* v = new QVBoxLayout(paginaBackUp);
        v->addLayout(form);
        v->addStretch(1);
        v->addLayout(pulsanti);
    }
    tbBackUpRestore->addTab(paginaBackUp, QStringLiteral("Backup"));

    // "Restore"
    auto* paginaRestore = new QWidget(tbBackUpRestore);
    txtDBRestoreFilePathName = Casella(paginaRestore, "txtDBRestoreFilePathName");
    cmdDBRestoreFilePathName = Pulsante(paginaRestore, QStringLiteral("..."), "cmdDBRestoreFilePathName");
    cboDBRestoreName = new QComboBox(paginaRestore);
    cboDBRestoreName->setObjectName(QStringLiteral("cboDBRestoreName"));
    // Editable because the target of a restore is normally a name that is not in the list yet.
    // NoInsert keeps a typed name from being added to the items when Enter is pressed.
    cboDBRestoreName->setEditable(true);
    cboDBRestoreName->setInsertPolicy(QComboBox::NoInsert);
    cmdRestore = Pulsante(paginaRestore, QStringLiteral("&Restore"), "cmdRestore");
    {
        auto* form = new QFormLayout;
        auto* file = new QHBoxLayout;
        file->addWidget(txtDBRestoreFilePathName, 1);
        file->addWidget(cmdDBRestoreFilePathName);
        form->addRow(QStringLiteral("File di BackUp da ripristinare:"), file);
        form->addRow(QStringLiteral("Nome del Database:"), cboDBRestoreName);
        auto* pulsanti = new QHBoxLayout;
        pulsanti->addWidget(cmdRestore);
        pulsanti->addStretch(1);
        auto* v = new QVBoxLayout(paginaRestore);
        v->addLayout(form);
        v->addStretch(1);
        v->addLayout(pulsanti);
    }
    tbBackUpRestore->addTab(paginaRestore, QStringLiteral("Restore"));

    // "Copia su FTP"
    auto* paginaFtp = new QWidget(tbBackUpRestore);
    txtBackUpCopiare = Casella(paginaFtp, "txtBackUpCopiare");
    cmdBackUpSeleziona = Pulsante(paginaFtp, QStringLiteral("..."), "cmdBackUpSeleziona");
    cmdCopiaFTP = Pulsante(paginaFtp, QStringLiteral("Copia su &FTP"), "cmdCopiaFTP");
    lstMsg = new QListWidget(paginaFtp);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    {
        auto* file = new QHBoxLayout;
        file->addWidget(txtBackUpCopiare, 1);
        file->addWidget(cmdBackUpSeleziona);
        file->addWidget(cmdCopiaFTP);
        auto* v = new QVBoxLayout(paginaFtp);
        v->addWidget(new QLabel(QStringLiteral("File di BackUp da copiare sul FTP:"), paginaFtp));
        v->addLayout(file);
        v->addWidget(lstMsg, 1);
    }
    tbBackUpRestore->addTab(paginaFtp, QStringLiteral("Copia su FTP"));

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    // One tick per start, so an unattended opening makes one backup. The delay also lets control
    // return to the event loop before the long work begins.
    tmrShow->setSingleShot(true);
    tmrShow->setInterval(100);

    auto* alto = new QHBoxLayout;
    alto->addWidget(new QLabel(QStringLiteral("Server:"), this));
    alto->addWidget(lblServer, 1);
    alto->addWidget(cmdChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    layout->addWidget(tbBackUpRestore, 1);
    resize(720, 420);

    // Runs whenever another database becomes current, by the user or by DatabaseSelectCurrent. The
    // item's data goes to the server and its text into the proposed file name, which replaces
    // whatever was typed in the box. Index -1, as after a clear, is ignored and leaves the old
    // figures in place.
    connect(cboDataBaseNevari, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice < 0)
            return;
        DBInfoRefresh(cboDataBaseNevari->itemData(indice).toString());
        txtDBBackUpFileName->setText(BackUpFileNameProposed(cboDataBaseNevari->itemText(indice), Clock::now()));
    });
    connect(cmdBackUp, &QPushButton::clicked, this, &frmBackUpRestore::BackUp);
    connect(cmdCompact, &QPushButton::clicked, this, &frmBackUpRestore::Compatta);
    connect(cmdClone, &QPushButton::clicked, this, &frmBackUpRestore::DataBaseClone);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBackUpRestore::Elimina);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackUpRestore::Restore);
    connect(cmdCopiaFTP, &QPushButton::clicked, this, &frmBackUpRestore::CopiaBackUpFTP);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(tmrShow, &QTimer::timeout, this, &frmBackUpRestore::tmrShow_Timer);
    connect(cmdDBBackUpFilePathName, &QPushButton::clicked, this, [this] {
        const QString cartella = BrowseForFolder(this, QStringLiteral("Selezionare una cartella"), QDir::currentPath());
        // An empty answer means nothing was picked, so the path already in the box is kept.
        if (!cartella.isEmpty())
            txtDBBackUpPath->setText(cartella);
    });
    connect(cmdDBRestoreFilePathName, &QPushButton::clicked, this, [this] {
        const QString file = FileOpenDialog(QString(), CartellaBackUp(), QStringLiteral("*.*"), this);
        if (!file.isEmpty())
            txtDBRestoreFilePathName->setText(file);
    });
    connect(cmdBackUpSeleziona, &QPushButton::clicked, this, [this] {
        const QString file = FileOpenDialog(QString(), CartellaBackUp(), QStringLiteral("*.*"), this);
        if (file.isEmpty())
            return;
        txtBackUpCopiare->setText(file);
        // The messages belong to the file copied before, so a new choice starts with an empty list
        // and makes the copy button usable again.
        lstMsg->clear();
        cmdCopiaFTP->setEnabled(true);
    });
    connect(cmdControl, &QPushButton::clicked, this, [this] {
        Occupato occupato;
        // Opens the default folder, not the one typed in the path box. It is created first, since
        // on a new installation there may be no folder to open yet.
        QDir().mkpath(CartellaBackUp());
        QString motivo;
        if (!ShellExecuteOpen(CartellaBackUp() + QLatin1Char('/'), QStringLiteral("open"), QString(), QString(), 1, &motivo))
            MsgBox(motivo, vbExclamation, ProgramTitle());
    });
}

// Prepares the dialog for one opening. The fields are cleared before a database is selected,
// because the selection itself fills the size and the file name through the combo's handler;
// clearing afterwards would wipe them.
void frmBackUpRestore::Caricamento()
{
    Procedura("Form_Load Backup", [&] {
        // The value named "n" is read later by tmrShow_Timer as the file name of an unattended
        // backup.
        ParametriSplit(Parameters, mParametri);
        lblServer->setText(gDBServerName.toUpper());
        // Needed in restore mode too, although its tab is hidden then: DatabaseListed searches
        // this combo to refuse a restore over an existing database.
        DatabaseListFill();
        lblDataBaseSize->setText(QString());
        lblPercSizeOccupated->setText(QStringLiteral("Spazio occupato:"));
        prbSizeActual->setValue(0);
        lblDataBaseSize->setBackgroundRole(QPalette::Button);
        txtDBBackUpFileName->clear();
        txtDBBackUpPath->setText(CartellaBackUp());
        cmdCopiaFTP->setEnabled(false);
        tbBackUpRestore->setTabVisible(2, true);
        if (flgBackUp) {
            setWindowTitle(QStringLiteral("BackUp"));
            HelpContextSet(this, 409);
            tbBackUpRestore->setTabVisible(0, true);
            tbBackUpRestore->setTabVisible(1, false);
            tbBackUpRestore->setCurrentIndex(0);
            DatabaseSelectCurrent();
            // Started after the selection, so that BackUp finds a database and a proposed file
            // name when the timer fires.
            if (!flgInteractive)
                tmrShow->start();
            cmdClone->setVisible(UtenteAdmin());
            cmdDelete->setVisible(UtenteAdmin());
        } else {
            setWindowTitle(QStringLiteral("Restore"));
            HelpContextSet(this, 408);
            tbBackUpRestore->setTabVisible(1, true);
            tbBackUpRestore->setTabVisible(0, false);
            tbBackUpRestore->setCurrentIndex(1);
            DataBaseList(cboDBRestoreName, gDBServerName, gDBAdminUsername, gDBAdminPassword);
            // Nothing is preselected: Restore refuses an empty name, so the target has to be
            // chosen or typed on purpose.
            cboDBRestoreName->setCurrentIndex(-1);
            cboDBRestoreName->setEditText(QString());
        }
    });
}

// Stops the timer first, so a pending tick cannot start a backup on a closed dialog. The
// parameters are cleared too, otherwise an "n" from this opening could name the file of the next
// one.
void frmBackUpRestore::Chiusura()
{
    tmrShow->stop();
    for (QLineEdit* t : {txtDBBackUpPath, txtDBBackUpFileName, txtDBRestoreFilePathName, txtBackUpCopiare})
        t->clear();
    cboDataBaseNevari->clear();
    cboDBRestoreName->clear();
    lstMsg->clear();
    lblDataBaseSize->clear();
    mParametri.Clear();
}

// Refills the list and leaves no database chosen. Callers that want the current one back must call
// DatabaseSelectCurrent afterwards.
void frmBackUpRestore::DatabaseListFill()
{
    // A combo selects its first item when it is filled from empty, which would make the handler
    // query that database's size and overwrite the file name. The signals stay blocked until the
    // method returns, so the reset to -1 is silent too.
    const QSignalBlocker fermo(cboDataBaseNevari);
    DataBaseList(cboDataBaseNevari, gDBServerName, gDBAdminUsername, gDBAdminPassword);
    cboDataBaseNevari->setCurrentIndex(-1);
}

// Returns the item's data, the form the server calls take, while names are compared on the item's
// text. An empty string means nothing is chosen, and each action must refuse it.
QString frmBackUpRestore::DatabaseChosen() const
{
    const int i = cboDataBaseNevari->currentIndex();
    return i < 0 ? QString() : cboDataBaseNevari->itemData(i).toString();
}

// Compares without regard to case, so "nevari_prova" counts as listed when the combo shows
// "Nevari_Prova".
bool frmBackUpRestore::DatabaseListed(const QString& name) const
{
    for (int i = 0; i < cboDataBaseNevari->count(); ++i)
        if (cboDataBaseNevari->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Selects the database the program is working on. With no application or an empty name the loop
// never runs and the index stays -1. After DatabaseListFill the index is -1, so a match is a real
// change and fires the handler that refreshes size and file name.
void frmBackUpRestore::DatabaseSelectCurrent()
{
    const QString corrente = gApp ? gApp->Name : QString();
    int trovato = -1;
    for (int i = 0; i < cboDataBaseNevari->count() && !corrente.isEmpty(); ++i)
        if (cboDataBaseNevari->itemText(i).compare(corrente, Qt::CaseInsensitive) == 0)
            trovato = i;
    cboDataBaseNevari->setCurrentIndex(trovato);
}

// When the size cannot be read, the figures on screen stay as they were. Compatta relies on the
// label: an unchanged text ends its loop.
void frmBackUpRestore::DBInfoRefresh(const QString& database)
{
    QString dimensione;
    if (DataBaseSize(gDBServerName, gDBAdminUsername, gDBAdminPassword, database, dimensione))
        DimensioneMostra(dimensione);
}

void frmBackUpRestore::DimensioneMostra(const QString& size)
{
    const SpazioDatabase spazio = SpazioDaDimensione(size);
    // The text is kept exactly as received because Compatta compares it from one round to the
    // next; reformatting it here would change when that loop stops.
    lblDataBaseSize->setText(size);
    lblPercSizeOccupated->setText(QStringLiteral("Spazio occupato: %1%").arg(spazio.usato));
    prbSizeActual->setValue(spazio.barra);
    QPalette colori = lblDataBaseSize->palette();
    colori.setColor(QPalette::Window, spazio.rosso ? QColor(Qt::red) : palette().color(QPalette::Button));
    lblDataBaseSize->setPalette(colori);
}

// Undoes the setEnabled(false) of BackUp and DataBaseClone. The search is recursive, so it also
// enables widgets that had been disabled one by one. The children take effect when the dialog
// itself is enabled at the end.
void frmBackUpRestore::ControlliAbilita()
{
    for (QWidget* c : findChildren<QWidget*>())
        c->setEnabled(true);
    setEnabled(true);
}

// Works in two stages: the checks, which can stop it with a message and change nothing, then the
// backup itself. Messages go through Avviso rather than MsgBox because tmrShow_Timer calls this
// method too, with no user to answer.
void frmBackUpRestore::BackUp()
{
    QString database, file;
    const bool pronto = Procedura("BackUp ", false, [&] {
        database = DatabaseChosen();
        if (database.isEmpty()) {
            Avviso(QStringLiteral("E' necessario specificare il Database di cui eseguire di BackUp"), vbExclamation, kTitoloBackUp);
            return false;
        }
        const QString nome = txtDBBackUpFileName->text();
        if (nome.isEmpty()) {
            Avviso(QStringLiteral("E' necessario specificare il Nome del file di BackUp"), vbExclamation, kTitoloBackUp);
            return false;
        }
        // The name is a bare name of the folder: it must not reach a file elsewhere.
        if (const QString errore = BackUpFileNameError(nome); !errore.isEmpty()) {
            Avviso(errore, vbExclamation, kTitoloBackUp);
            return false;
        }
        const QString cartella = txtDBBackUpPath->text();
        if (cartella.isEmpty()) {
            Avviso(QStringLiteral("E' necessario specificare percorso di BackUp"), vbInformation, kTitoloBackUp);
            return false;
        }
        // QDir::filePath returns an absolute name unchanged and would ignore the folder, so the
        // name has to pass BackUpFileNameError before this line.
        file = QDir(cartella).filePath(nome);
        return true;
    });
    if (!pronto)
        return;
    setEnabled(false);
    // Enables the controls again on every way out from here on. It runs when the method ends, so
    // the dialog stays disabled while the final message is up.
    auto fine = qScopeGuard([this] { ControlliAbilita(); });
    bool riuscito = false;
    {
        // The inner block ends before the outcome is told, so the message appears with the normal
        // pointer.
        Occupato occupato;
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The earlier file of this name is replaced only by a complete backup.
        riuscito = DataBaseBackUp(gDBServerName, gDBUsername, gDBPassword, database, file);
    }
    if (riuscito) {
        OperazioneLogAdd(QStringLiteral("BACKUP"), QStringLiteral("Backup Database ") + database + QStringLiteral(" su file ") + file);
        Avviso(kOk, vbInformation, kTitoloBackUp);
    } else {
        Avviso(kKo, vbExclamation, kTitoloBackUp);
    }
}

// A single pass with the gDBUsername login and one message at the end, without refreshing the
// size. Compatta is the repeated form, run with the administrator login.
void frmBackUpRestore::Compact()
{
    const QString database = DatabaseChosen();
    if (!database.isEmpty() && ::DataBaseCompact(gDBServerName, gDBUsername, gDBPassword, database))
        MsgBox(kOk, vbInformation, QStringLiteral("Compatta DataBase"));
    else
        MsgBox(kKo, vbExclamation, QStringLiteral("Compatta DataBase"));
}

// Compacts once to learn whether it works at all, then repeats until the size shown stops
// changing, for at most ten further rounds. A failure in a later round ends the loop but is still
// reported as success, since the first pass did its work.
void frmBackUpRestore::Compatta()
{
    const QString titolo = QStringLiteral("Compattazione DataBase");
    const QString database = DatabaseChosen();
    Occupato occupato;
    // Without a chosen database the server would be asked for the account's default one.
    if (database.isEmpty() || !::DataBaseCompact(gDBServerName, gDBAdminUsername, gDBAdminPassword, database)) {
        MsgBox(kKoPunto, vbExclamation, titolo);
        return;
    }
    // A starting value that differs from the label, so the first round runs. If the label shows A
    // and that round brings it to B, a second round follows; if B is read again, the remembered
    // and shown texts match and the loop ends.
    QString ricordata = QStringLiteral("0");
    for (int giro = 0; giro < kCompattazioniMassime && lblDataBaseSize->text() != ricordata; ++giro) {
        ricordata = lblDataBaseSize->text();
        if (!::DataBaseCompact(gDBServerName, gDBAdminUsername, gDBAdminPassword, database))
            break;
        DBInfoRefresh(database);
    }
    MsgBox(kOk, vbInformation, titolo);
}

// Duplicates by backing up the chosen database to a temporary file and restoring it under a new
// name. The result tells which step failed, and the branches below follow the order of the steps.
void frmBackUpRestore::DataBaseClone()
{
    const QString sorgente = DatabaseChosen();
    if (sorgente.isEmpty()) {
        MsgBox(QStringLiteral("E' necessario specificare il Database di cui eseguire di BackUp"), vbExclamation, kTitoloBackUp);
        return;
    }
    QString nuovo;
    // Asks again only when the name is already taken; an empty answer or an invalid name ends the
    // operation.
    for (;;) {
        const QString risposta = InputBox(QStringLiteral("Inserire il nome del database"), kTitoloDuplica, QString());
        if (risposta.isEmpty()) {
            MsgBox(QStringLiteral("E' necessario specificare il nome da assegnare alla copia del Database."), vbExclamation, kTitoloDuplica);
            return;
        }
        // The prefix is added whatever is typed: "Prova" becomes "Nevari_Prova", and
        // "Nevari_Prova" becomes "Nevari_Nevari_Prova".
        nuovo = kPrefisso + risposta;
        if (const QString errore = DatabaseNameError(nuovo); !errore.isEmpty()) {
            MsgBox(errore, vbExclamation, kTitoloDuplica);
            return;
        }
        // Not over a database of the list, nor over any other the server holds.
        if (!DatabaseListed(nuovo) && !DataBaseExists(gDBServerName, gDBAdminUsername, gDBAdminPassword, nuovo))
            break;
    }
    setEnabled(false);
    auto fine = qScopeGuard([this] { ControlliAbilita(); });
    const QString temporaneo = QDir(txtDBBackUpPath->text()).filePath(QStringLiteral("TMP.BAK"));
    EsitoClone esito;
    QString avviso;
    {
        Occupato occupato;
        QDir().mkpath(QFileInfo(temporaneo).absolutePath());
        // The leading :: is required: inside the class the plain name finds this method, which
        // takes no arguments. The administrator login does the work, and gDBUsername is passed as
        // the login that must be able to use the copy.
        esito = ::DataBaseClone(gDBServerName, gDBAdminUsername, gDBAdminPassword, sorgente, nuovo, temporaneo, gDBUsername,
                                gDBPassword, &avviso);
    }
    if (esito == EsitoClone::BackUpFallito) {
        MsgBox(kKo, vbExclamation, kTitoloBackUp);
        return;
    }
    // Past the check above the backup step has succeeded, so it is logged even if the restore then
    // failed.
    OperazioneLogAdd(QStringLiteral("BACKUP"), QStringLiteral("Backup Database ") + sorgente + QStringLiteral(" su file ") + temporaneo);
    if (esito == EsitoClone::RestoreFallito) {
        MsgBox(ConAvviso(kKoPunto, avviso), vbExclamation, kTitoloRestore);
        return;
    }
    if (esito == EsitoClone::UtenteFallito) {
        // The copy the data login could not use has been dropped: only the failure is told.
        MsgBox(kKoPunto, vbExclamation, kTitoloRestore);
        DatabaseListFill();
        DatabaseSelectCurrent();
        return;
    }
    OperazioneLogAdd(QStringLiteral("RESTORE"), QStringLiteral("Restore Database ") + nuovo + QStringLiteral(" su file ") + temporaneo);
    DatabaseListFill();
    // The refill left nothing chosen; this returns to the program's own database, not to the new
    // copy.
    DatabaseSelectCurrent();
    MsgBox(kOk, vbInformation, QStringLiteral("Duplicazione DataBase"));
    // The copy lacks updates the installation no longer keeps.
    if (!avviso.isEmpty())
        MsgBox(avviso, vbExclamation, QStringLiteral("Duplicazione DataBase"));
}

// Asks for confirmation before anything else. With no database chosen the delete call is skipped,
// sessioni stays 0 and the general failure message is shown.
void frmBackUpRestore::Elimina()
{
    const QString titolo = QStringLiteral("Eliminazione DataBase");
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation, titolo) != vbYes)
        return;
    Occupato occupato;
    const QString database = DatabaseChosen();
    // A database another workstation works in is refused: its sessions are never cut.
    int sessioni = 0;
    if (!database.isEmpty() && DataBaseDelete(gDBServerName, gDBAdminUsername, gDBAdminPassword, database, &sessioni)) {
        MsgBox(kOk, vbInformation, titolo);
        DatabaseListFill();
        DatabaseSelectCurrent();
    } else if (sessioni > 0) {
        // Singular and plural differ in Italian: 1 gives "1 sessione aperta", 3 gives "3 sessioni
        // aperte".
        const QString aperte = sessioni == 1 ? QStringLiteral("1 sessione aperta") : QStringLiteral("%1 sessioni aperte").arg(sessioni);
        MsgBox(kKoPunto + QLatin1Char('\n') + QStringLiteral("Il database %1 è in uso: %2.").arg(database, aperte), vbExclamation, titolo);
    } else {
        MsgBox(kKoPunto, vbExclamation, titolo);
    }
    DatabaseListFill();
}

// Restores a file into a database that must not exist yet. All the checks come before the first
// change, the local ones ahead of the question to the server. The restored database is then opened
// to the gDBUsername login in a separate step that can fail on its own.
void frmBackUpRestore::Restore()
{
    const QString file = txtDBRestoreFilePathName->text();
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("E' necessario specificare il percorso del file di backup del database da ripristinare"), vbExclamation,
               ProgramTitle());
        return;
    }
    const QString scritto = cboDBRestoreName->currentText().trimmed();
    if (scritto.isEmpty()) {
        MsgBox(QStringLiteral("E' necessario specificare il nome del database da ripristinare"), vbExclamation, ProgramTitle());
        return;
    }
    const QString target = RestoreTargetName(scritto);
    // RestoreTargetName may alter the name, so the result is written back for the user to see
    // which database will be created.
    if (target != scritto)
        cboDBRestoreName->setEditText(target);
    if (const QString errore = DatabaseNameError(target); !errore.isEmpty()) {
        MsgBox(errore, vbExclamation, ProgramTitle());
        return;
    }
    const QString esiste = QStringLiteral("Impossibile effettuare il Restore. Esiste già un database con il nome: ") + target;
    if (DatabaseListed(target)) {
        MsgBox(esiste, vbExclamation, ProgramTitle());
        return;
    }
    // Covers the database in use even when the list does not show it, for instance because the
    // list could not be filled.
    if (gApp && target.compare(gApp->Name, Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("Impossibile effettuare l'operazione di restore sul database corrente."), vbExclamation, kTitoloRestore);
        return;
    }
    // A database of the server outside the list is not replaced either.
    if (DataBaseExists(gDBServerName, gDBAdminUsername, gDBAdminPassword, target)) {
        MsgBox(esiste, vbExclamation, ProgramTitle());
        return;
    }
    // Set once every check has passed, so a refused request leaves the values of the restore
    // before it.
    mRestoreDatabase = target;
    mRestoreFile = file;
    // Refills the list on success and failure alike, so that a second restore to the same name is
    // caught by DatabaseListed.
    auto fine = qScopeGuard([this] { DatabaseListFill(); });
    bool ripristinato = false, utente = false;
    QString avviso;
    {
        Occupato occupato;
        ripristinato = DataBaseRestore(gDBServerName, gDBAdminUsername, gDBAdminPassword, file, target, {}, &avviso);
        if (ripristinato) {
            OperazioneLogAdd(QStringLiteral("RESTORE"), QStringLiteral("Restore Database ") + target + QStringLiteral(" su file ") + file);
            // Can only follow the restore, as the login is added to the restored database. If it
            // fails the outcome is told as a failure, yet the database remains and the restore is
            // already logged.
            utente = DataBaseAddUser(gDBServerName, gDBAdminUsername, gDBAdminPassword, target, gDBUsername, gDBPassword);
        }
    }
    if (!ripristinato) {
        // Why it did not run (a file that is not there, an update in progress), when known.
        MsgBox(ConAvviso(kKoPunto, avviso), vbExclamation, kTitoloRestore);
        return;
    }
    MsgBox(utente ? kOk : kKoPunto, utente ? vbInformation : vbExclamation, kTitoloRestore);
    // Restored, it still lacks updates the installation no longer keeps.
    if (!avviso.isEmpty())
        MsgBox(avviso, vbExclamation, kTitoloRestore);
}

bool frmBackUpRestore::DataBaseCreate(const QString& server, const QString& login, const QString& password, const QString& database)
{
    // Without the leading :: the method would call itself without end.
    return ::DataBaseCreate(server, login, password, database);
}

void frmBackUpRestore::MsgAdd(const QString& text)
{
    lstMsg->addItem(Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + text);
    // Making the newest row current keeps it in view as the list grows during a copy.
    lstMsg->setCurrentRow(lstMsg->count() - 1);
}

void frmBackUpRestore::CopiaBackUpFTP()
{
    const QString file = txtBackUpCopiare->text();
    // Checked at the click because the path can also be typed by hand; a folder or a missing file
    // is refused.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        MsgBox(QStringLiteral("Controllare che il Percorso sia Corretto!"), vbCritical, QStringLiteral("Attenzione!"));
        return;
    }
    // Must come before the copy: processEvents lets clicks through while it runs, and a second
    // press would start another copy inside the first.
    cmdCopiaFTP->setEnabled(false);
    EsitoCopiaFtp esito;
    {
        Occupato occupato;
        esito = ::CopiaBackUpFTP(file, [this](const QString& m) { MsgAdd(m); }, [] { QCoreApplication::processEvents(); });
    }
    // After a failure the button waits for a file chosen again.
    if (esito == EsitoCopiaFtp::Riuscita)
        cmdCopiaFTP->setEnabled(true);
}

// The unattended run. A name given in the parameters replaces the proposed one; without it, the
// name set when the database was selected is used.
void frmBackUpRestore::tmrShow_Timer()
{
    tmrShow->stop();
    const QString nome = mParametri.Value(QStringLiteral("n"));
    if (!nome.isEmpty())
        txtDBBackUpFileName->setText(nome);
    // Set before BackUp, whose messages depend on it, and reset by the guard however the backup
    // ends, so later messages open boxes again.
    mNonPresidiato = true;
    auto presidio = qScopeGuard([this] { mNonPresidiato = false; });
    BackUp();
    // Nobody is there to close it: the sale screen must not stay covered.
    accept();
}

// Shows a box when a user is present. In an unattended run a modal box would wait for an answer
// and block the closing of the dialog, so the text goes to the log, without its icon, headed by
// the title.
void frmBackUpRestore::Avviso(const QString& testo, int icona, const QString& titolo)
{
    if (!mNonPresidiato) {
        MsgBox(testo, icona, titolo);
        return;
    }
    const QString riga = titolo + QStringLiteral(": ") + testo;
    LogAppWrite(riga);
    // The cast gives null both when the main window does not exist and when it is of another type;
    // the log line is then the only trace.
    if (auto* principale = qobject_cast<QMainWindow*>(WindowRegistry::existing(QStringLiteral("frmNevariMain"))))
        principale->statusBar()->showMessage(Clock::now().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + riga);
}
