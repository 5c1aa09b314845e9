/*
 * Builds a dialog of three tabs and runs backup, restore, copy, compaction and deletion of
 * databases on the configured server. Each button's handler checks its input first, then logs the
 * start, calls the database function with the three settings, and logs and shows the outcome. The
 * database names come from the data of the list items or the text of the tree nodes, which keep
 * the stored spelling, while the lists show upper case. Operations that add or remove a database
 * refill the lists and the tree through DBListLoadInContainer. KambrelMain reads the settings and
 * makes the window, which fills itself when first shown.
 */
#include "restore/frmBackUpRestore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "maintenance/BackUpRegole.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "restore/frmFolderSelect.h"

namespace kambrel {

namespace {

// The busy pointer for the length of a step, given back however the step ends.
struct Occupato {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on a return and on an exception alike.
    Occupato() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Occupato() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away the pointer of an enclosing
    // step.
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;
};

// An event's boundary: an unexpected failure is one error line under the event's name.
template <class F>
void Evento(const char* nome, F&& corpo)
{
    // A return inside the body leaves only the lambda, which for the handlers below ends the whole
    // event, as nothing follows the call. DBListLoadInContainer is the exception: it goes on after
    // it.
    Procedura(nome, std::forward<F>(corpo));
}

QPushButton* Bottone(QWidget* parent, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them. With this off, typing a file name and pressing Enter cannot
    // start an operation.
    b->setAutoDefault(false);
    return b;
}

// The tree's pictures: a database and the root, each with its selected form.
QIcon Icona(QStyle::StandardPixmap normale, QStyle::StandardPixmap scelta)
{
    QStyle* s = QApplication::style();
    QIcon icona = s->standardIcon(normale);
    icona.addPixmap(s->standardIcon(scelta).pixmap(16, 16), QIcon::Selected);
    return icona;
}

// Marks the root in its UserRole data. The nodes of databases carry no such data, so a database
// that is itself called "DataBase" is still told apart from the root.
const QString kRadice = QStringLiteral("D");

}  // namespace

frmBackUpRestore::frmBackUpRestore(const Impostazioni& impostazioni, QWidget* parent)
    : QDialog(parent), mImpostazioni(impostazioni)
{
    setObjectName(QStringLiteral("frmBackUpRestore"));
    setWindowTitle(QStringLiteral("Gestione DataBase"));
    setMinimumSize(640, 440);
    resize(720, 480);

    lblServer = new QLabel(this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    cmdChiudi = Bottone(this, QStringLiteral("Chiudi"), "cmdChiudi");
    TabDB = new QTabWidget(this);
    TabDB->setObjectName(QStringLiteral("TabDB"));

    // The pages are made without a parent; addTab hands each one to the tab widget, which then
    // owns it with all its controls.
    auto* backup = new QWidget;
    cboDBBackupName = new QComboBox(backup);
    cboDBBackupName->setObjectName(QStringLiteral("cboDBBackupName"));
    lblDataBaseSize = new QLabel(backup);
    lblDataBaseSize->setObjectName(QStringLiteral("lblDataBaseSize"));
    txtDBBackUpPath = new QLineEdit(backup);
    txtDBBackUpPath->setObjectName(QStringLiteral("txtDBBackUpPath"));
    // The folder can only come from the selection dialog, so cmdBackUp_Click has just the empty
    // case to check.
    txtDBBackUpPath->setReadOnly(true);
    cmdDBBackUpFilePathName = Bottone(backup, QStringLiteral("..."), "cmdDBBackUpFilePathName");
    txtDBBackUpFileName = new QLineEdit(backup);
    txtDBBackUpFileName->setObjectName(QStringLiteral("txtDBBackUpFileName"));
    cmdBackUp = Bottone(backup, QStringLiteral("&BackUp"), "cmdBackUp");
    auto* percorso = new QHBoxLayout;
    percorso->addWidget(txtDBBackUpPath);
    percorso->addWidget(cmdDBBackUpFilePathName);
    auto* fb = new QFormLayout;
    fb->addRow(QStringLiteral("Database Kambrel:"), cboDBBackupName);
    fb->addRow(QStringLiteral("Dimensioni:"), lblDataBaseSize);
    fb->addRow(QStringLiteral("Percorso del file di BackUp:"), percorso);
    fb->addRow(QStringLiteral("Nome del file di BackUp:"), txtDBBackUpFileName);
    auto* lb = new QVBoxLayout(backup);
    lb->addLayout(fb);
    lb->addStretch();
    lb->addWidget(cmdBackUp, 0, Qt::AlignRight);
    TabDB->addTab(backup, QStringLiteral("Backup"));

    auto* restore = new QWidget;
    txtDBRestoreFilePathName = new QLineEdit(restore);
    txtDBRestoreFilePathName->setObjectName(QStringLiteral("txtDBRestoreFilePathName"));
    txtDBRestoreFilePathName->setReadOnly(true);
    cmdDBRestoreFilePathName = Bottone(restore, QStringLiteral("..."), "cmdDBRestoreFilePathName");
    cboDBRestoreName = new QComboBox(restore);
    cboDBRestoreName->setObjectName(QStringLiteral("cboDBRestoreName"));
    // Editable, because a restore may create a database that is not on the server yet.
    cboDBRestoreName->setEditable(true);
    // Otherwise Enter would add the typed text as an item without data, and cmdRestore_Click would
    // collect an empty name among the stored ones.
    cboDBRestoreName->setInsertPolicy(QComboBox::NoInsert);
    cmdRestore = Bottone(restore, QStringLiteral("&Restore"), "cmdRestore");
    auto* file = new QHBoxLayout;
    file->addWidget(txtDBRestoreFilePathName);
    file->addWidget(cmdDBRestoreFilePathName);
    auto* fr = new QFormLayout;
    fr->addRow(QStringLiteral("File di BackUp da ripristinare:"), file);
    fr->addRow(QStringLiteral("Nome del Database:"), cboDBRestoreName);
    auto* lr = new QVBoxLayout(restore);
    lr->addLayout(fr);
    lr->addStretch();
    lr->addWidget(cmdRestore, 0, Qt::AlignRight);
    TabDB->addTab(restore, QStringLiteral("Restore"));

    auto* varie = new QWidget;
    TreeViewDB = new QTreeWidget(varie);
    TreeViewDB->setObjectName(QStringLiteral("TreeViewDB"));
    TreeViewDB->setHeaderHidden(true);
    TreeViewDB->setColumnCount(1);
    cmdClona = Bottone(varie, QStringLiteral("&Duplica"), "cmdClona");
    cmdCompact = Bottone(varie, QStringLiteral("&Compatta"), "cmdCompact");
    cmdDelete = Bottone(varie, QStringLiteral("&Elimina "), "cmdDelete");
    auto* operazioni = new QVBoxLayout;
    operazioni->addWidget(cmdClona);
    operazioni->addWidget(cmdCompact);
    operazioni->addWidget(cmdDelete);
    operazioni->addStretch();
    auto* lv = new QHBoxLayout(varie);
    lv->addWidget(TreeViewDB, 1);
    lv->addLayout(operazioni);
    TabDB->addTab(varie, QStringLiteral(" Operazioni Varie"));

    auto* testa = new QHBoxLayout;
    testa->addWidget(new QLabel(QStringLiteral("Server:"), this));
    testa->addWidget(lblServer, 1);
    testa->addWidget(cmdChiudi);
    auto* l = new QVBoxLayout(this);
    l->addLayout(testa);
    l->addWidget(TabDB, 1);

    // This signal also comes when code changes the index, not just the user: cmdRestore_Click
    // relies on that to refresh the size, and DBListLoadInContainer blocks it while refilling.
    connect(cboDBBackupName, &QComboBox::currentIndexChanged, this, [this] { cboDBBackupName_Click(); });
    connect(cmdBackUp, &QPushButton::clicked, this, &frmBackUpRestore::cmdBackUp_Click);
    connect(cmdDBBackUpFilePathName, &QPushButton::clicked, this, &frmBackUpRestore::cmdDBBackUpFilePathName_Click);
    connect(cmdDBRestoreFilePathName, &QPushButton::clicked, this, &frmBackUpRestore::cmdDBRestoreFilePathName_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackUpRestore::cmdRestore_Click);
    connect(cmdClona, &QPushButton::clicked, this, &frmBackUpRestore::cmdClona_Click);
    connect(cmdCompact, &QPushButton::clicked, this, &frmBackUpRestore::cmdCompact_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBackUpRestore::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBackUpRestore::MostraServer(const QString& server)
{
    lblServer->setText(server);
}

// Loads on the first showing only. Spontaneous events come from the window system, as when a
// minimised window is restored, and must not count as that first showing.
void frmBackUpRestore::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mCaricata && !event->spontaneous()) {
        // Set before the load, so that a further show event arriving while it runs cannot start a
        // second one.
        mCaricata = true;
        Form_Load();
    }
}

void frmBackUpRestore::Form_Load()
{
    // An empty server is no failure: the lists stay empty and the tree shows its root alone.
    Evento("Form_Load", [&] {
        // What a restore killed last time left on the server: dropped, each named in the log.
        if (!mImpostazioni.server.isEmpty())
            RestoreResiduiPulisci(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password);
        // Runs after the clean-up, so that the leftovers dropped there do not turn up in the
        // lists.
        DBListLoadInContainer();
    });
}

// Clears before asking the server, so a failed reading leaves the list empty rather than with
// names that may no longer be true. DataBaseTreeLoad does the opposite and keeps its old nodes.
bool frmBackUpRestore::DataBaseList(QComboBox* list)
{
    list->clear();
    QStringList nomi;
    if (!UserDatabaseNames(QStringLiteral("DataBaseList"), mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, nomi))
        return false;
    // A database stored as "Shop" is shown as "SHOP" and carries "Shop" as data. Code that names a
    // database to the server must take the data, not the text.
    for (const QString& nome : nomi)
        list->addItem(nome.toUpper(), nome);
    return true;
}

bool frmBackUpRestore::DataBaseTreeLoad()
{
    QStringList nomi;
    if (!UserDatabaseNames(QStringLiteral("DataBaseTreeLoad"), mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, nomi))
        return false;
    // Reached only with the new names in hand, so a failed reading leaves the tree as it was.
    TreeViewDB->clear();
    auto* radice = new QTreeWidgetItem(TreeViewDB, {QStringLiteral("DataBase")});
    radice->setData(0, Qt::UserRole, kRadice);
    radice->setIcon(0, Icona(QStyle::SP_DriveHDIcon, QStyle::SP_DriveNetIcon));
    const QIcon database = Icona(QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon);
    for (const QString& nome : nomi) {
        auto* nodo = new QTreeWidgetItem(radice, {nome});
        nodo->setIcon(0, database);
    }
    return true;
}

// The three loads do not depend on each other's result: one that returns false does not keep the
// next from running. Any earlier selection is lost, so a caller that wants a certain database
// shown must select it afterwards.
void frmBackUpRestore::DBListLoadInContainer()
{
    Evento("DBListLoadInContainer ", [&] {
        // Clearing the list and adding its first item both change the current index, and each
        // change would ask the server for a size in the middle of the refill. The block ends with
        // this body, and the size is then asked for once, below.
        const QSignalBlocker blocca(cboDBBackupName);
        DataBaseList(cboDBBackupName);
        DataBaseList(cboDBRestoreName);
        DataBaseTreeLoad();
        // An empty list gets -1, meaning no entry, since index 0 would not exist.
        cboDBRestoreName->setCurrentIndex(cboDBRestoreName->count() ? 0 : -1);
        cboDBBackupName->setCurrentIndex(cboDBBackupName->count() ? 0 : -1);
    });
    // The size of the first database, or none.
    cboDBBackupName_Click();
}

// Shows the size of the database chosen for backup. It runs on each change of selection and
// directly after a refill, where the signal was blocked.
void frmBackUpRestore::cboDBBackupName_Click()
{
    Evento("cboDBBackupName_Click ", [&] {
        // Emptied first, so that with no database chosen, or after a failure, the size of the
        // previous one does not stay on show.
        lblDataBaseSize->clear();
        const QString database = cboDBBackupName->currentData().toString();
        if (database.isEmpty())
            return;
        QString size;
        // The result is not looked at: the label gets whatever was written to size, and stays
        // blank if nothing was.
        DataBaseSize(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, database, size);
        lblDataBaseSize->setText(size);
    });
}

// Checks the database, then the folder, then the file name, and returns at the first one lacking.
// Nothing is logged as started until all three hold.
void frmBackUpRestore::cmdBackUp_Click()
{
    Evento("cmdBackUp_Click ", [&] {
        const QString database = cboDBBackupName->currentData().toString();
        if (database.isEmpty()) {
            MsgBox(QStringLiteral("Selezionare un DataBase !"), vbExclamation, QStringLiteral("Backup"));
            return;
        }
        const QString cartella = txtDBBackUpPath->text();
        if (cartella.isEmpty()) {
            MsgBox(QStringLiteral("Selezionare Il percorso del File di Backup !"), vbExclamation, ProgramTitle());
            return;
        }
        const QString typed = txtDBBackUpFileName->text();
        // An empty name is allowed, but only after a yes to the automatic one. That name holds
        // just the day, so two automatic backups made on one day in the same folder share a file
        // name.
        if (typed.isEmpty()) {
            if (MsgBox(QStringLiteral("Inserire Automaticalente Il Nome del File di Backup?"), vbYesNo | vbExclamation,
                       QStringLiteral("Backup")) != vbYes)
                return;
        } else if (const QString errore = BackUpFileNameError(BackUpFileName(typed, Clock::today())); !errore.isEmpty()) {
            // The typed name stays inside the chosen folder, and fits with the extension added.
            MsgBox(errore, vbExclamation, QStringLiteral("Backup"));
            return;
        }
        // The file is replaced only once the new backup is complete: a failed one leaves the old.
        const QString file = cartella + QLatin1Char('/') + BackUpFileName(typed, Clock::today());
        // Declared outside the block below, which ends before any message box opens: the user then
        // answers it with the normal pointer, not the busy one.
        bool ok;
        {
            Occupato occupato;
            LogAppWrite(QStringLiteral("Backup Avviato"));
            ok = DataBaseBackUpFile(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, database, file);
        }
        if (ok) {
            LogAppWrite(QStringLiteral("Backup Completato Correttamente"));
            MsgBox(QStringLiteral("Operazione Completata !"), vbInformation, QStringLiteral("Backup"));
        } else {
            LogAppWrite(QStringLiteral("Backup Fallito"));
            MsgBox(QStringLiteral("Operazione Fallita !"), vbExclamation, QStringLiteral("Backup"));
        }
    });
}

void frmBackUpRestore::cmdDBBackUpFilePathName_Click()
{
    Evento("cmdDBBackUpFilePathName_Click", [&] {
        // Opens at the folder already chosen; with an empty field the dialog starts from the home
        // folder. Closing it without a choice keeps the field.
        frmFolderSelect scelta(txtDBBackUpPath->text(), this);
        if (scelta.exec() == QDialog::Accepted)
            txtDBBackUpPath->setText(scelta.Cartella());
    });
}

void frmBackUpRestore::cmdDBRestoreFilePathName_Click()
{
    Evento("cmdDBRestoreFilePathName_Click", [&] {
        // A cancelled choice leaves the field as it was.
        const QString file = FileOpenDialog(QString(), ProgramFolder(), QStringLiteral("*.*"), this);
        if (!file.isEmpty())
            txtDBRestoreFilePathName->setText(file);
    });
}

void frmBackUpRestore::cmdRestore_Click()
{
    Evento("cmdRestore_Click", [&] {
        // The text is read, not the item's data, because a typed name need not match any item.
        // Picking an entry gives its upper-case form, which RestoreTarget below turns back into
        // the stored spelling: "SHOP" becomes "Shop".
        const QString typed = cboDBRestoreName->currentText().trimmed();
        if (const QString errore = DatabaseNameError(typed); !errore.isEmpty()) {
            MsgBox(errore, vbExclamation, QStringLiteral("Restore"));
            return;
        }
        QStringList stored;
        for (int i = 0; i < cboDBRestoreName->count(); ++i)
            stored << cboDBRestoreName->itemData(i).toString();
        const QString database = RestoreTarget(typed, stored);
        const QString file = txtDBRestoreFilePathName->text();
        // Catches a file removed or renamed since it was chosen. The path stays in the field here,
        // unlike after an attempted restore.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            MsgBox(file.isEmpty() ? QStringLiteral("Selezionare il File di BackUp da ripristinare !")
                                  : QStringLiteral("Il File di BackUp da ripristinare non esiste: ") + file,
                   vbExclamation, QStringLiteral("Restore"));
            return;
        }
        bool ok;
        QString avviso;
        {
            Occupato occupato;
            LogAppWrite(QStringLiteral("Restore Avviato"));
            // The existing database of that name is replaced only once the new one is complete.
            ok = DataBaseRestore(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, file, database, {}, &avviso);
            if (ok) {
                // Must come before the two selections below, because it puts both lists back on
                // their first entry. It runs under the busy pointer as it queries the server too.
                DBListLoadInContainer();
                // The lists show the database just restored.
                cboDBRestoreName->setCurrentIndex(cboDBRestoreName->findData(database));
                // The signal is not blocked here, so moving to another entry also shows that
                // database's size. findData compares the stored spelling and gives -1, no
                // selection, when the name is not in the list.
                cboDBBackupName->setCurrentIndex(cboDBBackupName->findData(database));
            }
        }
        if (ok) {
            LogAppWrite(QStringLiteral("Restore Terminato Con successo"));
            MsgBox(QStringLiteral("Operazione Completata Correttamente !"), vbInformation, QStringLiteral("Restore"));
            // Restored, it still lacks updates the installation no longer keeps.
            if (!avviso.isEmpty())
                MsgBox(avviso, vbExclamation, QStringLiteral("Restore"));
        } else {
            LogAppWrite(QStringLiteral("Restore fallito"));
            // On failure avviso holds a reason, if any, and goes under the message; on success it
            // is a warning of its own, shown after the confirmation.
            MsgBox(avviso.isEmpty() ? QStringLiteral("Operazione Fallita !") : QStringLiteral("Operazione Fallita !\n") + avviso, vbExclamation,
                   QStringLiteral("Restore"));
        }
        // Emptied after every attempt that ran to its end, failed ones included, so the next
        // restore needs its file chosen again.
        txtDBRestoreFilePathName->clear();
    });
}

// The tree shows names as stored, so the node's text can go to the server unchanged, with no
// separate data as in the lists.
QString frmBackUpRestore::NodoScelto() const
{
    const QTreeWidgetItem* nodo = TreeViewDB->currentItem();
    if (!nodo || nodo->data(0, Qt::UserRole).toString() == kRadice)
        return QString();
    return nodo->text(0);
}

QString frmBackUpRestore::DataBaseScelto(const QString& caption)
{
    const QString nome = NodoScelto();
    // The root is no database: nothing runs on a database named after it.
    if (nome.isEmpty())
        MsgBox(QStringLiteral("Selezionare un DataBase !"), vbExclamation, caption);
    return nome;
}

// Asks for the new name, checks it and makes the copy by way of a temporary backup file. A refused
// name and a failed copy both give false, so cmdClona_Click logs either as failed.
bool frmBackUpRestore::DataBaseClone()
{
    return Procedura("DataBaseClone", false, [&] {
        const QString source = NodoScelto();
        // cmdClona_Click has already ruled this out, but the method is public and may be called
        // without that check.
        if (source.isEmpty())
            throw Fallimento(QStringLiteral("Nessun DataBase selezionato"), QStringLiteral("DataBaseClone"));
        const QString nome = InputBox(QStringLiteral("Inserire il nome del database"), QStringLiteral("Duplica Database")).trimmed();
        // Collects every text in the tree, the root's included. The check is therefore against the
        // names as last loaded, not against a fresh reading of the server.
        QStringList testi;
        for (QTreeWidgetItemIterator it(TreeViewDB); *it; ++it)
            testi << (*it)->text(0);
        if (const QString errore = CloneNameError(nome, testi); !errore.isEmpty()) {
            MsgBox(errore, vbExclamation, nome.isEmpty() ? QStringLiteral("Duplica Database") : QStringLiteral("Duplica DataBase"));
            return false;
        }
        // Set only now, after the input box and any refusal, so that the user does not type under
        // a busy pointer.
        Occupato occupato;
        // A failed restore leaves the temporary file, for a look at what was saved.
        return DataBaseCloneFile(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, source, nome,
                                 ProgramFolder() + QStringLiteral("/TMP.BAK"), &mAvvisoCopia) == EsitoClone::Riuscito;
    });
}

void frmBackUpRestore::cmdClona_Click()
{
    Evento("cmdClona_Click", [&] {
        // Used only for its check and its message; DataBaseClone reads the selected node again by
        // itself.
        if (DataBaseScelto(QStringLiteral("Duplica DataBase")).isEmpty())
            return;
        LogAppWrite(QStringLiteral("Clona DB Avviato"));
        // DataBaseClone fills this member through a pointer. Without clearing it, a warning from
        // an earlier copy could be shown again after this one.
        mAvvisoCopia.clear();
        if (DataBaseClone()) {
            DBListLoadInContainer();
            LogAppWrite(QStringLiteral("Clona DB Completato"));
            MsgBox(QStringLiteral("Operazione Completata Correttamente !"), vbInformation, QStringLiteral("Duplica DataBase"));
            if (!mAvvisoCopia.isEmpty())
                MsgBox(mAvvisoCopia, vbExclamation, QStringLiteral("Duplica DataBase"));
        } else {
            LogAppWrite(QStringLiteral("Clona DB Fallito"));
            MsgBox(QStringLiteral("Operazione Fallita !"), vbExclamation, QStringLiteral("Duplica DataBase"));
        }
    });
}

// No refill follows, because compaction neither adds nor removes a database. The size label keeps
// its figure until another database is selected or the lists are refilled.
void frmBackUpRestore::cmdCompact_Click()
{
    Evento("cmdCompact_Click", [&] {
        const QString database = DataBaseScelto(QStringLiteral("Compatta DataBase"));
        if (database.isEmpty())
            return;
        bool ok;
        {
            Occupato occupato;
            LogAppWrite(QStringLiteral("Compatta DB Avviato"));
            ok = DataBaseCompact(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, database);
        }
        if (ok) {
            LogAppWrite(QStringLiteral("Compatta DB Completato"));
            MsgBox(QStringLiteral("Operazione Completata Correttamente !"), vbInformation, QStringLiteral("Compatta DataBase"));
        } else {
            LogAppWrite(QStringLiteral("Compatta DB Fallito"));
            MsgBox(QStringLiteral("Operazione Fallita !"), vbExclamation, QStringLiteral("Compatta DataBase"));
        }
    });
}

void frmBackUpRestore::cmdDelete_Click()
{
    Evento("cmdDelete_Click", [&] {
        const QString database = DataBaseScelto(QStringLiteral("Elimina Database"));
        if (database.isEmpty())
            return;
        // Asked before anything is logged or sent. Every answer other than yes, closing the box
        // included, leaves the database alone.
        if (MsgBox(QStringLiteral("Sei Sicuro di Voler Eliminare il DataBase Selezonato ? "), vbYesNo | vbExclamation,
                   QStringLiteral("Elimina DataBase")) != vbYes)
            return;
        bool ok;
        {
            Occupato occupato;
            LogAppWrite(QStringLiteral("Elimina DB Avviato"));
            // A database others are working in is not taken from under them.
            ok = DataBaseDeleteUnused(mImpostazioni.server, mImpostazioni.login, mImpostazioni.password, database);
            // The refill takes the dropped name out of both lists and the tree, so that no later
            // operation can be started on it. After a failure the selection stays as it was.
            if (ok)
                DBListLoadInContainer();
        }
        if (ok) {
            LogAppWrite(QStringLiteral("Elimina DB Completato"));
            MsgBox(QStringLiteral("Operazione Completata Correttamente !"), vbInformation, QStringLiteral("Elimina Database"));
        } else {
            LogAppWrite(QStringLiteral("Elimina DB Fallito"));
            MsgBox(QStringLiteral("Operazione Fallita!"), vbExclamation, QStringLiteral("Elimina Database"));
        }
    });
}

// Gives null when a failure ends the body before the window is made, so the caller must check. The
// window has no parent: no other Qt object deletes it, and it belongs to the caller.
frmBackUpRestore* KambrelMain()
{
    frmBackUpRestore* finestra = nullptr;
    Procedura("Main", [&] {
        const QString path = KambrelXmlPath();
        Impostazioni impostazioni;
        FileConfigurazione stato = FileConfigurazione::Letto;
        const bool letto = ReadKambrelXML(path, impostazioni, &stato);
        // Told before the window opens, so that no one takes the defaults for the shop's server.
        if (const QString avviso = AvvisoConfigurazione(stato, path); !avviso.isEmpty())
            MsgBox(avviso, vbExclamation, ProgramTitle());
        // The window keeps its own copy of the settings, as this local ends with the body.
        finestra = new frmBackUpRestore(impostazioni);
        // False means the file was loaded but lacks an element. ReadKambrelXML has then reported
        // it, no notice is shown above, and the window still opens, with its server label empty.
        if (letto)
            finestra->MostraServer(impostazioni.server);
    });
    return finestra;
}

}  // namespace kambrel
