/*
 * Runs the load of a catalogue file from a window that also receives the loader's messages and
 * progress. Choosing a file examines it at once and keeps the examined CInfoRivInitialize object;
 * the load button asks for confirmation and runs that object inside the click handler. Because the
 * work is synchronous, a click on the same button during the load arrives nested in the first, and
 * inCorso_ tells the two apart. The inversion is a separate path through InversioneCopia and
 * InversioneScrivi that shares the path box and TotRow with the load.
 */
#include "inforiv/caricamento/frmInfoRivFSInitialize.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include "core/CNevari.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "inforiv/caricamento/CaricamentoIncompleto.h"
#include "inforiv/caricamento/InversioneFSAP.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {
const QString kElabora = QStringLiteral("&Elabora");
const QString kStoria = QStringLiteral(" Inserire il percorso dello storico ");

// Holds the wait cursor for the length of a scope. Qt stacks override cursors, so each set needs
// its restore; the destructor gives it on every way out, an exception included.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

frmInfoRivFSInitialize::frmInfoRivFSInitialize(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Inizializzazione da DL"));
    auto* g = new QGridLayout(this);
    lblFS = new QLabel(QStringLiteral("Selezionare il file di flusso contenente i records Forniture Storiche [FS] per "
                                      "l'inizializzazione della base dati:"), this);
    lblFS->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("File di flusso selezionato:"), this);
    txtFilePath = new QLineEdit(this);
    cmdFileBrowse = new QPushButton(QStringLiteral("&Seleziona..."), this);
    Label2 = new QLabel(QStringLiteral("Attività:"), this);
    lstMsg = new QListWidget(this);
    lblStatus = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    lblRecordCaption = new QLabel(QStringLiteral("Record:"), this);
    lblRecord = new QLabel(this);
    lblRecordCaption->hide();
    lblRecord->hide();
    CMDiNVERTI = new QPushButton(QStringLiteral("Inverti FS/AP FILE"), this);
    Command1 = new QPushButton(QStringLiteral("Inverti FS/AP"), this);
    // Hidden, but still connected below to InvertFSAP, which is the writing half of the inversion
    // alone.
    Command1->hide();
    cmdLoad = new QPushButton(kElabora, this);
    cmdLoad->setEnabled(false);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdFileBrowse->setObjectName(QStringLiteral("cmdFileBrowse"));
    CMDiNVERTI->setObjectName(QStringLiteral("CMDiNVERTI"));
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
    lstMsg->setObjectName(QStringLiteral("lstMsg"));

    g->addWidget(lblFS, 0, 0, 1, 4);
    g->addWidget(Label1, 1, 0, 1, 4);
    g->addWidget(txtFilePath, 2, 0, 1, 3);
    g->addWidget(cmdFileBrowse, 2, 3);
    g->addWidget(Label2, 3, 0, 1, 4);
    g->addWidget(lstMsg, 4, 0, 1, 4);
    g->addWidget(lblStatus, 5, 0, 1, 4);
    g->addWidget(ProgressBar1, 6, 0, 1, 2);
    g->addWidget(lblRecordCaption, 6, 2);
    g->addWidget(lblRecord, 6, 3);
    g->addWidget(CMDiNVERTI, 7, 0);
    g->addWidget(Command1, 7, 1);
    g->addWidget(cmdLoad, 7, 2);
    g->addWidget(CmdClose, 7, 3);

    // An object exists from the start, so Progress and the click handlers can use the pointer
    // before a file has been chosen.
    InfoRivInitialize = std::make_unique<CInfoRivInitialize>(this);
    // Any non-empty text enables the load, also text set by cmdFileBrowse_Click; there
    // InfoRivInformation runs afterwards and has the last word.
    connect(txtFilePath, &QLineEdit::textChanged, this, [this](const QString& t) { cmdLoad->setEnabled(!t.isEmpty()); });
    connect(cmdFileBrowse, &QPushButton::clicked, this, [this] { cmdFileBrowse_Click(); });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(CMDiNVERTI, &QPushButton::clicked, this, [this] { CMDiNVERTI_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { InvertFSAP(); });
    connect(CmdClose, &QPushButton::clicked, this, &QWidget::close);
}

frmInfoRivFSInitialize::~frmInfoRivFSInitialize() = default;

void frmInfoRivFSInitialize::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HelpTopicMostra(402);
        return;
    }
    // The close button is disabled while a load runs, and Escape follows it: closing here would
    // take the window away from under the running carica.
    if (e->key() == Qt::Key_Escape && CmdClose->isEnabled()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmInfoRivFSInitialize::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored; without this return the warnings would be added again each time.
    if (e->spontaneous())
        return;
    for (const QString& m : CaricamentiIncompletiMessaggi())
        MsgAdd(m);
}

void frmInfoRivFSInitialize::MsgAdd(const QString& testo)
{
    lstMsg->addItem(Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + testo);
    // Selecting the newest row keeps it in view as the list grows.
    lstMsg->setCurrentRow(lstMsg->count() - 1);
    // The logs receive the text without the time put in front of it for the list.
    LogInfoRivWrite(testo);
    InfoRivLogInfo(testo);
}

void frmInfoRivFSInitialize::Progress(qint32 Percentage, qint32 Record, const QString& StartedAt, const QString& EstimatedMinutes)
{
    lblStatus->setText(QStringLiteral("Elaborazione In Corso. Processo attivato il ") + StartedAt + QStringLiteral(" termine stimato ") +
                       EstimatedMinutes + QLatin1Char(' ') + QString::number(Percentage) + QStringLiteral("% completata..."));
    // QProgressBar ignores a value outside its range, so the bound makes 103 show as a full bar
    // instead of leaving the old position. The label above keeps the unbounded figure.
    ProgressBar1->setValue(qBound(0, Percentage, 100));
    lblRecord->setText(QString::number(Record) + QLatin1Char('/') + QString::number(InfoRivInitialize->TotRow));
}

void frmInfoRivFSInitialize::cmdFileBrowse_Click()
{
    // The filter holds zero characters as separators, so its length is given: 20 for the
    // description, 5 for the pattern and 2 zeros make 27. Without the length the text would end at
    // the first zero and lose the pattern.
    const QString file = FileOpenDialog(QString(), ProgramFolder(), QString::fromLatin1("file di dati (*.dat)\0*.dat\0", 27), this);
    if (file.isEmpty())
        return;
    txtFilePath->setText(file);
    InfoRivInformation(txtFilePath->text());
}

// Examines a file and lists its counts, leaving the load enabled only if the examination succeeds.
// A new object is made for each file so that no count of the previous one is carried over.
void frmInfoRivFSInitialize::InfoRivInformation(const QString& path)
{
    // The whole window is disabled while the file is read, and enabled again after the inner block
    // has restored the cursor.
    setEnabled(false);
    {
        Clessidra c;
        MsgAdd(QStringLiteral("Lettura file di flusso in corso..."));
        InfoRivInitialize = std::make_unique<CInfoRivInitialize>(this);
        auto& i = *InfoRivInitialize;
        if (i.Initialize(path)) {
            MsgAdd(QStringLiteral("Il file selezionato contiene i seguenti dati:"));
            MsgAdd(QStringLiteral("Totale Record: ") + QString::number(i.TotRow));
            MsgAdd(QStringLiteral("Totale Record AP: ") + QString::number(i.TotAP));
            MsgAdd(QStringLiteral("Totale Record FS: ") + QString::number(i.TotFS));
            if (i.TotCorvalliAP > 0)
                MsgAdd(QStringLiteral("Totale Record @AP: ") + QString::number(i.TotCorvalliAP));
            if (i.TotCorvalliFO > 0)
                MsgAdd(QStringLiteral("Totale Record @FO: ") + QString::number(i.TotCorvalliFO));
            MsgAdd(i.RecordOrderAPAP ? QStringLiteral("Record in ordine APAP") : QStringLiteral("Record in ordine APFS"));
            cmdLoad->setEnabled(true);
        } else {
            cmdLoad->setEnabled(false);
            MsgAdd(QStringLiteral("Impossibile recuperare informazioni sul file di flusso selezionato."));
        }
    }
    setEnabled(true);
}

// One button starts and cancels. While carica is running a click can get here only through events
// handled inside it, so this branch just asks the loader to stop and returns; carica itself sees
// the result and resets the buttons.
void frmInfoRivFSInitialize::cmdLoad_Click()
{
    if (inCorso_) {
        InfoRivInitialize->Cancel();
        return;
    }
    if (!FileEsistente())
        return;
    const QString domanda = QStringLiteral("ATTENZIONE\r\nLa procedura cancellerà tutti i dati delle tabelle Prodotti Uscite del "
                                           "Distributore dal database corrente.\r\nL'operazione non è reversibile.\r\n"
                                           "Vuoi proseguire con l'operazione ?");
    if (MsgBox(domanda, vbYesNo | vbExclamation, QStringLiteral("Inizializzazione DataBase")) != vbYes)
        return;
    carica();
}

// Expects the path to be checked and the user's consent given. It locks the controls that could
// change the file, keeps cmdLoad usable as the cancel button, and unlocks them after the
// compaction, whatever the load's result.
void frmInfoRivFSInitialize::carica()
{
    // The load works on the file the path box shows: a path typed by hand is examined first.
    if (InfoRivInitialize->FilePathName() != txtFilePath->text()) {
        InfoRivInitialize = std::make_unique<CInfoRivInitialize>(this);
        InfoRivInitialize->Initialize(txtFilePath->text());
    }
    InfoRivInitialize->Reset();
    // Set before the load starts, so that a click arriving during it is taken as a cancellation
    // and not as a second load.
    inCorso_ = true;
    CmdClose->setEnabled(false);
    cmdFileBrowse->setEnabled(false);
    txtFilePath->setReadOnly(true);
    CMDiNVERTI->setEnabled(false);
    cmdLoad->setText(QStringLiteral("Annulla"));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblRecordCaption->show();
    lblRecord->show();
    qint32 esito;
    {
        Clessidra c;
        // The block ends the wait cursor before the message boxes below are shown.
        esito = InfoRivInitialize->RouteFunctionsInitialize();
    }
    const QString quando = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The result is 0 for a finished load and 2 for one the user stopped; other values count as
    // failures.
    if (esito == 0) {
        MsgAdd(QStringLiteral("Operazione completata alle ore ") + Clock::now().toString(QStringLiteral("HH:mm:ss")));
        MsgBox(QStringLiteral("Operazione completata"), vbInformation, ProgramTitle());
    } else if (esito == 2) {
        MsgAdd(QStringLiteral("Operazione interrotta dall'utente. Ore ") + quando);
    } else {
        MsgAdd(QStringLiteral("Operazione non riuscita. Ore ") + quando);
    }
    // The compaction follows all three results, since a cancelled or failed load can also have
    // committed deletions and new rows.
    MsgAdd(QStringLiteral("Compattazione database in corso..."));
    // The application object may be null, and an empty name is passed then. The operation log
    // entry depends on this call's result, not on esito.
    if (DataBaseCompact(gDBServerName, gDBAdminUsername, gDBAdminPassword, gApp ? gApp->Name : QString())) {
        MsgAdd(QStringLiteral("Operazione completata "));
        OperazioneLogAdd(QStringLiteral("CARICA_STOR"), QStringLiteral("Carica Storico"));
    } else {
        MsgAdd(QStringLiteral("Operazione fallita"));
    }
    inCorso_ = false;
    cmdLoad->setText(kElabora);
    // The load stays off after a run, so a further click cannot repeat it. A changed path, a file
    // chosen and examined again, or a completed inversion turns it back on.
    cmdLoad->setEnabled(false);
    CmdClose->setEnabled(true);
    cmdFileBrowse->setEnabled(true);
    txtFilePath->setReadOnly(false);
    CMDiNVERTI->setEnabled(true);
}

bool frmInfoRivFSInitialize::FileEsistente()
{
    // A path typed by hand that names no file would run nothing and leave the buttons off.
    const QString path = txtFilePath->text().trimmed();
    // This is false for a folder as well as for a name that does not exist.
    if (QFileInfo(path).isFile())
        return true;
    MsgAdd(QStringLiteral("Il file indicato non esiste: ") + path);
    MsgBox(QStringLiteral("Il file indicato non esiste: ") + path, vbExclamation, ProgramTitle());
    return false;
}

// Does the whole inversion: the file is copied into the work table first, and only if that
// succeeds does InvertFSAP write it back. The load is disabled meanwhile because it would read the
// file being replaced.
void frmInfoRivFSInitialize::CMDiNVERTI_Click()
{
    if (txtFilePath->text().isEmpty()) {
        MsgBox(kStoria, vbOKOnly, ProgramTitle());
        return;
    }
    if (!FileEsistente())
        return;
    CMDiNVERTI->setEnabled(false);
    cmdLoad->setEnabled(false);
    cmdFileBrowse->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblRecordCaption->show();
    lblRecord->show();
    if (!InversioneCopia(txtFilePath->text(), InfoRivInitialize->TotRow, this))
        return;  // the buttons stay as they are: the window is opened again
    MsgAdd(QStringLiteral("Lettura Dati Completata. Ore ") + Clock::now().toString(QStringLiteral("HH:mm:ss")));
    if (!InvertFSAP())
        return;
    CMDiNVERTI->setEnabled(true);
    cmdLoad->setEnabled(true);
    cmdFileBrowse->setEnabled(true);
}

// Writes the work table back over the file in the path box. It tests for an empty path itself
// because Command1 calls it directly, without the checks of CMDiNVERTI_Click.
bool frmInfoRivFSInitialize::InvertFSAP()
{
    const QString path = txtFilePath->text();
    if (path.isEmpty()) {
        MsgBox(kStoria, vbOKOnly, ProgramTitle());
        return false;
    }
    if (!InversioneScrivi(path, this))
        return false;
    MsgBox(QStringLiteral("Converisone effettuata"), vbOKOnly, ProgramTitle());
    return true;
}
