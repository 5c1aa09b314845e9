/*
 * Shows the flow files waiting in a distributor's input and output folders in a modal window and
 * starts the send/receive run. Caricamento fills the combo and the lists; mIDDL and mCodiceFIEG
 * then hold the distributor that the lists, the folder buttons and the preview work on. A click on
 * cmdSendReceive disables the other controls and calls Esegui, which hands the window and the
 * connection to InfoRivSendReceive and waits for its return before DopoCorsa. Progress calls serve
 * pending events in mid-run, so a second click can arrive with the first still on the stack:
 * mInCorso tells them apart and mCancel carries the request to stop.
 */
#include "exchange/inviaricevi/frmInfoRiv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "core/ConfigFile.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "exchange/flussi/FlussiInfoRiv.h"
#include "exchange/inviaricevi/ErroriMail.h"
#include "exchange/transport/CWinInetConnection.h"
#include "exchange/transport/ElencoFtp.h"
#include "exchange/transport/cFTP.h"
#include "inforiv/import/CInfoRivReader.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

QTreeWidget* listaFlussi(QWidget* owner, const char* nome)
{
    QTreeWidget* l = ListaReportCrea(owner, nome, {QStringLiteral("Nome"), QStringLiteral("Dim."), QStringLiteral("Percorso")}, {1500, 1000, 4000});
    // Rows stay in the order in which they are added, whichever header is clicked.
    l->setSortingEnabled(false);
    return l;
}

// Replaces the rows of the list. A missing result is shown as an empty list, just like a folder
// with no flows.
void ListaFlussiRiempi(QTreeWidget* lista, const std::optional<ElencoFlussi>& flussi)
{
    lista->clear();
    for (const FlussoInfoRiv& f : flussi.value_or(ElencoFlussi())) {
        // The column order matters beyond the display: FlussoRemove and FlussoPreview rebuild the
        // file's path as column 2, a slash and column 0.
        QTreeWidgetItem* item = ListaReportAggiungi(lista, f.Name, {f.Name, QString::number(f.Size), f.Path});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

}  // namespace

frmInfoRiv::frmInfoRiv(QWidget* parent) : FinestraDialogo(parent), mLettore(std::make_unique<LettoreFlussi>())
{
    setObjectName(QStringLiteral("frmInfoRiv"));
    setWindowTitle(QStringLiteral("Invia/Ricevi Dati"));
    setModal(true);

    Label4 = EtichettaNominata(this, "Label4", QStringLiteral("Elenco Distributori Locali:"));
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    chkDL = new QCheckBox(QStringLiteral("Elabora tutti "), this);
    chkDL->setObjectName(QStringLiteral("chkDL"));
    Label5 = EtichettaNominata(this, "Label5", QStringLiteral("Flussi in input (PV <- DL ) in attesa di essere elaborati:"));
    lvwFlussiInput = listaFlussi(this, "lvwFlussiInput");
    Label6 = EtichettaNominata(this, "Label6", QStringLiteral("Flussi in output (PV -> DL ) in attesa di essere trasmessi:"));
    lvwFlussiOutput = listaFlussi(this, "lvwFlussiOutput");
    Label3 = EtichettaNominata(this, "Label3", QStringLiteral("Elenco delle attività:"));
    lstMsg = new QListWidget(this);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    lstMsg->setFont(QFont(QStringLiteral("Tahoma")));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    lblTipoRecord = EtichettaNominata(this, "lblTipoRecord", QString());
    LblRecordCount = EtichettaNominata(this, "LblRecordCount", QString());
    cmdSendReceive = PulsanteNominato(this, "cmdSendReceive", QStringLiteral("Invia/Ricevi"));
    CmdClose = PulsanteNominato(this, "CmdClose", QStringLiteral("Chiudi"));
    cmdFlussoInputAdd = PulsanteNominato(this, "cmdFlussoInputAdd", QStringLiteral("Aggiungi"));
    cmdFlussoInputRemove = PulsanteNominato(this, "cmdFlussoInputRemove", QStringLiteral("Elimina"));
    cmdFlussoInputPreview = PulsanteNominato(this, "cmdFlussoInputPreview", QStringLiteral("Anteprima"));
    cmdFlussoOutputAdd = PulsanteNominato(this, "cmdFlussoOutputAdd", QStringLiteral("Aggiungi"));
    cmdFlussoOutputRemove = PulsanteNominato(this, "cmdFlussoOutputRemove", QStringLiteral("Elimina"));
    cmdINput = PulsanteNominato(this, "cmdINput", QStringLiteral("INPUT"));
    cmdOUTput = PulsanteNominato(this, "cmdOUTput", QStringLiteral("OUTPUT"));
    cmdLog = PulsanteNominato(this, "cmdLog", QStringLiteral("&Operazioni Log..."));
    cmdLogErrori = PulsanteNominato(this, "cmdLogErrori", QStringLiteral("&Errori Log..."));
    CmdInvioErr = PulsanteNominato(this, "CmdInvioErr", QStringLiteral("Invio Errori"));

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Label4, 0, 0);
    griglia->addWidget(cboDL, 0, 1);
    griglia->addWidget(chkDL, 0, 2);
    griglia->addWidget(Label5, 1, 0, 1, 3);
    griglia->addWidget(lvwFlussiInput, 2, 0, 1, 3);
    auto* input = new QVBoxLayout;
    for (QPushButton* b : {cmdFlussoInputAdd, cmdFlussoInputRemove, cmdFlussoInputPreview, cmdINput})
        input->addWidget(b);
    input->addStretch();
    griglia->addLayout(input, 2, 3);
    griglia->addWidget(Label6, 3, 0, 1, 3);
    griglia->addWidget(lvwFlussiOutput, 4, 0, 1, 3);
    auto* output = new QVBoxLayout;
    for (QPushButton* b : {cmdFlussoOutputAdd, cmdFlussoOutputRemove, cmdOUTput})
        output->addWidget(b);
    output->addStretch();
    griglia->addLayout(output, 4, 3);
    griglia->addWidget(Label3, 5, 0, 1, 3);
    griglia->addWidget(lstMsg, 6, 0, 1, 3);
    auto* log = new QVBoxLayout;
    for (QPushButton* b : {cmdLog, cmdLogErrori, CmdInvioErr})
        log->addWidget(b);
    log->addStretch();
    griglia->addLayout(log, 6, 3);
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(ProgressBar1, 1);
    fondo->addWidget(lblTipoRecord);
    fondo->addWidget(LblRecordCount);
    fondo->addWidget(cmdSendReceive);
    fondo->addWidget(CmdClose);
    griglia->addLayout(fondo, 7, 0, 1, 4);
    griglia->setColumnStretch(1, 1);
    resize(760, 620);

    // What the import tells of its own goes to the run's list, and from there to the logs.
    mLettore->domande.attivita = [this](const QString& testo) { MsgAdd(testo); };
    // A cancel that arrives while no reader exists cannot stop anything at once. It stays in
    // mCancel and is passed on here, as soon as a reader is handed over.
    mLettore->collega = [this](CInfoRivReader& r) {
        if (mCancel)
            r.Cancel();
        connect(&r, &CInfoRivReader::Progress, this,
                [this](qint32 tot, qint32 record, const QString& tipo) { InfoRivReader_Progress(tot, record, tipo); });
    };

    // currentIndexChanged also fires when code changes the row, but not when the same row is set
    // again. DLRefresh and DLSeleziona are written around both facts.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { cboDL_Click(); });
    connect(cmdSendReceive, &QPushButton::clicked, this, [this] { cmdSendReceive_Click(); });
    // Goes through reject, so that the check on mInCorso holds for the button as well.
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdFlussoInputAdd, &QPushButton::clicked, this, [this] { FlussoAdd(true); });
    connect(cmdFlussoOutputAdd, &QPushButton::clicked, this, [this] { FlussoAdd(false); });
    connect(cmdFlussoInputRemove, &QPushButton::clicked, this, [this] { FlussoRemove(true); });
    connect(cmdFlussoOutputRemove, &QPushButton::clicked, this, [this] { FlussoRemove(false); });
    connect(cmdFlussoInputPreview, &QPushButton::clicked, this, [this] { FlussoPreview(); });
    connect(cmdINput, &QPushButton::clicked, this, [this] { CartellaApri(true); });
    connect(cmdOUTput, &QPushButton::clicked, this, [this] { CartellaApri(false); });
    // When the window cannot be prepared the pointer is null and nothing is opened.
    connect(cmdLog, &QPushButton::clicked, this, [this] {
        if (QWidget* w = Finestre::PreparaSegnalando("cmdLog_Click", QStringLiteral("frmOperazioniLog")))
            Finestre::ModaleMostra(w, this);
    });
    connect(cmdLogErrori, &QPushButton::clicked, this, [] {
        QString motivo;
        if (!LogAppShow(&motivo))
            MsgBox(motivo, vbExclamation, QStringLiteral("Errori Log"));
    });
    connect(CmdInvioErr, &QPushButton::clicked, this, [] { ErroriLogInvia(ConfigFilePathGet()); });
}

// Defined here, where the types held by the unique_ptr members are complete; their deletion needs
// that.
frmInfoRiv::~frmInfoRiv() = default;

// Takes ownership of the connection for later runs; with null, Esegui creates its own. It must not
// be called during a run, because InfoRivSendReceive holds a reference to the present object,
// which the assignment would destroy.
void frmInfoRiv::ReteImposta(std::unique_ptr<CWinInetConnection> rete)
{
    mRete = std::move(rete);
}

// Keeps the request in mCancel and passes it to the current reader, if there is one. True cancels
// that reader; false resets it, so that it can be used again after a cancelled run.
void frmInfoRiv::setInfoRivSendReceiveCancel(bool v)
{
    mCancel = v;
    if (mLettore && mLettore->InfoRivReader) {
        if (v)
            mLettore->InfoRivReader->Cancel();
        else
            mLettore->InfoRivReader->Reset();
    }
}

// Brings the window back to its starting state. It also enables cmdSendReceive again, which
// cmdSendReceive_Click leaves disabled after a run and which Abilita skips.
void frmInfoRiv::Caricamento()
{
    lstMsg->clear();
    ProgressBar1->setValue(0);
    lblTipoRecord->clear();
    LblRecordCount->clear();
    cmdSendReceive->setText(QStringLiteral("Invia/Ricevi"));
    Abilita(true);
    cmdSendReceive->setEnabled(true);
    // Must come before the run below, which works on the distributors in the combo.
    DLRefresh();
    if (flgSendReceive) {
        // Cleared before the run, so that the request counts once and a later load does not start
        // another run.
        flgSendReceive = false;
        Esegui();
    }
}

void frmInfoRiv::DopoCaricamento() {}

void frmInfoRiv::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the window while a run goes on.
    if (event->key() == Qt::Key_Escape && mInCorso)
        return;
    FinestraDialogo::keyPressEvent(event);
}

// Refuses to close during a run: events are served while InfoRivSendReceive is still working with
// this window by reference.
void frmInfoRiv::reject()
{
    if (mInCorso)
        return;
    FinestraDialogo::reject();
}

void frmInfoRiv::DLRefresh()
{
    // Clearing the combo and adding its first row both change the current index. Unblocked,
    // cboDL_Click would run on a half-filled combo; it is called once by hand at the end instead.
    const QSignalBlocker blocco(cboDL);
    cboDL->clear();
    for (const DistributoreInfoRiv& d : DLElenca([this](const QString& t) { MsgAdd(t); }))
        cboDL->addItem(d.RagioneSociale, d.IDSoggetto);
    // The choice of all distributors makes sense from two upwards. With three, the box is shown
    // and ticked and DLSelezionato holds for rows 0, 1 and 2; with one, it is hidden and unticked,
    // and row 0 counts because it is the current one.
    chkDL->setVisible(cboDL->count() >= 2);
    chkDL->setChecked(cboDL->count() >= 2);
    lvwFlussiInput->clear();
    lvwFlussiOutput->clear();
    // Without distributors no row is chosen below, so the values of the previous one must not
    // remain.
    mIDDL = 0;
    mCodiceFIEG.clear();
    if (cboDL->count() > 0) {
        cboDL->setCurrentIndex(0);
        cboDL_Click();
    }
}

// Makes the chosen row the current distributor and reads its two lists. With no row, currentData
// is invalid and mIDDL becomes 0; the missing code is then no error, and the warning is kept for a
// real row.
void frmInfoRiv::cboDL_Click()
{
    DebugLog(QStringLiteral("------ Combo DL Click su Invia Ricevi  <Inizio> ------"));
    mIDDL = cboDL->currentData().toInt();
    mCodiceFIEG = DLCodiceFIEGGet(mIDDL);
    if (!mCodiceFIEG.isEmpty()) {
        InfoRivFlussiInputRefresh();
        InfoRivFlussiOutputRefresh();
    } else if (cboDL->currentIndex() >= 0) {
        MsgBox(QStringLiteral("Errore DL con CodiceFIEG non valorizzato."), vbExclamation);
        ErrorReport(QStringLiteral("cboDL_Click"), QStringLiteral("Errore DL con CodiceFIEG non valorizzato."));
    }
    DebugLog(QStringLiteral("------ Combo DL Click su Invia Ricevi  <Fine> ------"));
}

void frmInfoRiv::InfoRivFlussiInputRefresh()
{
    ListaFlussiRiempi(lvwFlussiInput, DLInfoRivFlussiView(mIDDL, true, kFlussoDat));
}

void frmInfoRiv::InfoRivFlussiOutputRefresh()
{
    ListaFlussiRiempi(lvwFlussiOutput, DLInfoRivFlussiView(mIDDL, false, kFlussoDat));
}

int frmInfoRiv::DLCount() const
{
    return cboDL->count();
}

QString frmInfoRiv::DLNome(int i) const
{
    return cboDL->itemText(i);
}

qint32 frmInfoRiv::DLChiave(int i) const
{
    return cboDL->itemData(i).toInt();
}

// With the box ticked each row takes part, otherwise the current one alone: unticked and with row
// 1 current, row 1 gives true and row 2 gives false.
bool frmInfoRiv::DLSelezionato(int i) const
{
    return chkDL->isChecked() || i == cboDL->currentIndex();
}

// Makes cboDL_Click run exactly once either way. If row 0 is current and row 0 is asked for,
// setCurrentIndex would emit nothing and the lists would not be read again, hence the direct call.
void frmInfoRiv::DLSeleziona(int i)
{
    if (cboDL->currentIndex() == i)
        cboDL_Click();
    else
        cboDL->setCurrentIndex(i);
}

// The time is added for the list alone; both logs receive the bare text. Making the new row
// current keeps the latest activity in view.
void frmInfoRiv::MsgAdd(const QString& testo)
{
    lstMsg->addItem(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + testo);
    lstMsg->setCurrentRow(lstMsg->count() - 1);
    LogInfoRivWrite(testo);
    InfoRivLogInfo(testo);
}

void frmInfoRiv::InfoRivReader_Progress(qint32 TotRecords, qint32 Record, const QString& TipoRecord)
{
    // The maximum goes first because QProgressBar ignores a value beyond its range: after an
    // import of 100 records, record 150 of 200 would be dropped if it were set before the new
    // maximum.
    ProgressBar1->setMaximum(TotRecords);
    ProgressBar1->setValue(Record);
    lblTipoRecord->setText(TipoRecord);
    LblRecordCount->setText(QString::number(Record) + QLatin1Char('/') + QString::number(TotRecords));
    // The import runs on the window's own thread. Serving events here repaints the window and lets
    // a click on Annulla reach cmdSendReceive_Click while the import goes on.
    QCoreApplication::processEvents();
}

// The same bar for steps counted in units other than records. A total of 0 makes the range 0 to 0,
// which Qt draws as a busy indicator.
void frmInfoRiv::Avanzamento(int fatto, int totale)
{
    ProgressBar1->setMaximum(totale);
    ProgressBar1->setValue(fatto);
    QCoreApplication::processEvents();
}

// Leaves out cmdSendReceive, which must stay usable as Annulla, and child widgets that are windows
// of their own. The search is recursive, so it also reaches the inner parts of lists and combo.
void frmInfoRiv::Abilita(bool abilitato)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != cmdSendReceive && !w->isWindow())
            w->setEnabled(abilitato);
}

// Runs the whole exchange and returns when it is over. mInCorso must span the entire call, since
// clicks and key presses served inside it are judged by it. The connection is created on first
// need and kept for the next run.
void frmInfoRiv::Esegui()
{
    mInCorso = true;
    if (!mRete)
        mRete = std::make_unique<CWinInetConnection>();
    InfoRivSendReceive(*this, gInfoRivCompression, *mRete);
    mInCorso = false;
}

// One button with two roles: the first click starts the run, and a click that arrives during it,
// nested in the first call, asks it to stop.
void frmInfoRiv::cmdSendReceive_Click()
{
    if (mInCorso) {
        // Only recorded: the run stops at its next import and the steps after it run once, when
        // it has returned; the window keeps its controls disabled until then.
        setInfoRivSendReceiveCancel(true);
        return;
    }
    // DopoCorsa sends the error log when this is true, so a value left by an earlier run must not
    // count for this one.
    gBollaDifettosa = false;
    cmdSendReceive->setText(QStringLiteral("Annulla"));
    // A cancel left from before would otherwise be passed to the first reader of the new run.
    setInfoRivSendReceiveCancel(false);
    Abilita(false);
    cmdSendReceive->setEnabled(true);
    // Paints the new caption at once; the run below blocks, and it may take a while before events
    // are served.
    cmdSendReceive->repaint();
    Esegui();
    Abilita(true);
    cmdSendReceive->setText(QStringLiteral("Invia/Ricevi"));
    // Stays disabled until Caricamento prepares the window again.
    cmdSendReceive->setEnabled(false);
    DopoCorsa();
}

// The steps after a run, cancelled or not: the input list, the photo update, the error log if a
// defective note was flagged, and the check for updates.
void frmInfoRiv::DopoCorsa()
{
    InfoRivFlussiInputRefresh();
    if (!gFotoServerUrl.trimmed().isEmpty() && WindowRegistry::has(QStringLiteral("frmFoto"))) {
        MsgAdd(QStringLiteral("INIZIO: Aggiornamento parziale del file foto disponibili sul web"));
        MsgAdd(QString(64, QLatin1Char('=')));
        // Abilita(true) has just enabled this button. It is held back during the remaining steps
        // and enabled after ControlUpDateFTP, outside the condition, so that it comes back on
        // either path.
        CmdClose->setEnabled(false);
        ProgressBar1->setMinimum(0);
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        LblRecordCount->setText(QStringLiteral(" Foto"));
        lblTipoRecord->setText(QStringLiteral("Scarico"));
        // Called by name, so this code needs no knowledge of the photo window's class. Both
        // windows live on the GUI thread, so the call is direct and returns when the method has
        // ended.
        if (QWidget* foto = WindowRegistry::get(QStringLiteral("frmFoto")))
            QMetaObject::invokeMethod(foto, "AggiornaTutteLeFotoParziale");
        ProgressBar1->setVisible(false);
        MsgBox(QStringLiteral("Scarico informazioni foto Completata"), vbOKOnly);
        LblRecordCount->clear();
        lblTipoRecord->clear();
        MsgAdd(QStringLiteral("FINE:Aggiornamento parziale del file foto disponibili sul web"));
        MsgAdd(QString(75, QLatin1Char('=')));
    }
    if (gBollaDifettosa)
        ErroriLogInvia(ConfigFilePathGet());
    ControlUpDateFTP();
    CmdClose->setEnabled(true);
    MsgAdd(QStringLiteral("FINE"));
}

// Looks for ZIP files in the update folder of the server and tells the user if there are any; it
// fetches nothing. Server, user, password, folder and subfolder come from parameters 3 to 7.
void frmInfoRiv::ControlUpDateFTP()
{
    Procedura("ControlUpDateFTP", [&] {
        const QString server = GetParametro(3);
        // Most shops have no update server: that is a set-up, not a failure.
        if (server.trimmed().isEmpty()) {
            MsgAdd(QStringLiteral("Controllo aggiornamenti: nessun server di aggiornamento configurato"));
            return;
        }
        const QString user = GetParametro(4);
        const QString password = GetParametro(5);
        const QString cartella = GetParametro(6);
        const QString sotto = GetParametro(7);
        QDir().mkpath(ProgramFolder() + QStringLiteral("/Aggiornamenti"));
        // With both parts set, "A" and "B" give "A\B"; with one set, that part stands alone,
        // without a separator.
        QString remota;
        if (!cartella.isEmpty() && !sotto.isEmpty())
            remota = cartella + QStringLiteral("\\") + sotto;
        else
            remota = cartella.isEmpty() ? sotto : cartella;
        cFTP ftp;
        if (!ftp.Connect(server, user, password)) {
            ErrorReport(QStringLiteral("ControlUpDateFTP"), QString());
            return;
        }
        const std::unique_ptr<ElencoFtp> elenco = ftp.GetDirectoryList(remota, QStringLiteral("*.ZIP"));
        // A listing that failed (null) is treated like an empty one: no message appears.
        if (elenco && elenco->RecordCount() > 0)
            MsgBox(QStringLiteral("SONO PRESENTI NUOVI AGGIRNAMENTI!\rDA SCARICARE"), vbExclamation, QStringLiteral("AGGIORNAMENTI"));
        ftp.Disconnect();
    });
}

void frmInfoRiv::FlussoAdd(bool input)
{
    const QString titolo = input ? QStringLiteral("Aggiungi flusso INFORIV in input") : QStringLiteral("Aggiungi flusso INFORIV in Output");
    // A path placed in FlussoScelto replaces the file dialog for one call; it is cleared at once,
    // so the next call asks the user again.
    QString scelto = FlussoScelto;
    FlussoScelto.clear();
    if (scelto.isEmpty())
        scelto = QFileDialog::getOpenFileName(this, titolo, InfoRivBasePathGet(), QStringLiteral("file di dati (*.dat *.DAT)"), nullptr,
                                              QFileDialog::ReadOnly);
    if (scelto.isEmpty())
        return;
    const QString cartella = input ? DLInfoRivPathInputGet(mCodiceFIEG) : DLInfoRivPathOutputGet(mCodiceFIEG);
    const QString destinazione = cartella + QLatin1Char('/') + QFileInfo(scelto).fileName();
    // Copied beside under a name no list shows, then put in place in one step: a failed copy
    // leaves the file of that name as it was.
    const QString temporaneo = cartella + QStringLiteral("/.") + QFileInfo(scelto).fileName() + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a leftover of an earlier attempt would make each new
    // one fail.
    QFile::remove(temporaneo);
    // For "F1.dat" the copy is made as ".F1.dat.part" in the same folder, so the rename stays
    // within one file system. std::rename replaces an existing target on POSIX systems, where
    // QFile::rename would refuse.
    const bool ok = !cartella.isEmpty() && QFile::copy(scelto, temporaneo) &&
                    std::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(destinazione).constData()) == 0;
    if (!ok) {
        QFile::remove(temporaneo);
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, titolo);
        return;
    }
    if (input)
        InfoRivFlussiInputRefresh();
    else
        InfoRivFlussiOutputRefresh();
}

void frmInfoRiv::FlussoRemove(bool input)
{
    QTreeWidget* lista = input ? lvwFlussiInput : lvwFlussiOutput;
    QTreeWidgetItem* item = lista->currentItem();
    // The current item of a tree may be unselected; without this check a row that is not
    // highlighted could be deleted.
    if (!item || !item->isSelected())
        return;
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina il flusso selezionato")) != vbYes)
        return;
    // The lists are read again after a successful removal; on failure the row stays, as the file
    // may still be there.
    if (!InfoRivFlussoRemove(item->text(2) + QLatin1Char('/') + item->text(0))) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Elimina flusso"));
        return;
    }
    if (input)
        InfoRivFlussiInputRefresh();
    else
        InfoRivFlussiOutputRefresh();
}

void frmInfoRiv::FlussoPreview()
{
    QTreeWidgetItem* item = lvwFlussiInput->currentItem();
    if (!item || !item->isSelected()) {
        MsgBox(QStringLiteral("Selezionare nell'elenco dei flussi ricevuti il flusso da visualizzare"), vbInformation,
               QStringLiteral("Anteprima"));
        return;
    }
    // The preview receives the distributor's key and the full path, built from the folder in
    // column 2 and the name in column 0.
    QWidget* anteprima = Finestre::PreparaSegnalando("cmdFlussoInputPreview_Click", QStringLiteral("frmInfoRivPreview"),
                                                     {{"IDDL", mIDDL}, {"FlussoFilePathName", item->text(2) + QLatin1Char('/') + item->text(0)}});
    if (anteprima)
        Finestre::ModaleMostra(anteprima, this);
}

void frmInfoRiv::CartellaApri(bool input)
{
    // The exchange folders of the configuration, wherever they lie.
    const QString cartella = input ? DLInfoRivPathInputGet(mCodiceFIEG) : DLInfoRivPathOutputGet(mCodiceFIEG);
    if (cartella.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // fromLocalFile builds a proper file URL from the path, so that spaces and special characters
    // in folder names are kept.
    QDesktopServices::openUrl(QUrl::fromLocalFile(cartella));
    QApplication::restoreOverrideCursor();
}
