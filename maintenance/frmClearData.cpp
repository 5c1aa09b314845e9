/*
 * Builds the window that deletes old data area by area up to a chosen end date, and runs the
 * deletion. The list from AreePulizia() drives it: the constructor makes a check box, a limit
 * label and an info button per area, filed under the area's index, and the other methods find them
 * by that index. A click on "Elimina" passes through a check and a confirmation to ClearDataExec,
 * while an opening with flgInteractive False reaches it through tmrShow with no question.
 * ClearData does one area, writes its progress to the list and notes a failure in mFallite, from
 * which the final message is made. Caricamento reads flgInteractive and Parameters, so they must
 * be set before it runs.
 */
#include "maintenance/frmClearData.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Schermo.h"
#include "maintenance/PuliziaDati.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"

namespace {
constexpr int kHelp = 410;
// The lower end of the range: it fills dtpDal, which stays hidden, so the user chooses only the
// upper end.
const QDate kInizio(1900, 1, 1);

// Captions carry "&" to mark a shortcut key on the check box; in a message box it would show as a
// plain character. A caption "A&rea" comes out as "Area".
QString SenzaAcceleratore(const char* didascalia) { return QString::fromUtf8(didascalia).remove(QLatin1Char('&')); }
}  // namespace

frmClearData::frmClearData(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmClearData"));
    setWindowTitle(QStringLiteral("Manutenzione Dati"));
    setModal(true);
    resize(kFinestraLarghezzaMassima, 700);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Intervallo di data:"), this));
    auto* date = new QHBoxLayout;
    auto* lblDal = new QLabel(QStringLiteral("Dal:"), this);
    // Hidden but still in use: ClearData reads its date as the start of the deletion.
    dtpDal = new QDateEdit(kInizio, this);
    dtpDal->setObjectName(QStringLiteral("dtpDal"));
    lblDal->hide();
    dtpDal->hide();
    dtpAl = new QDateEdit(this);
    dtpAl->setObjectName(QStringLiteral("dtpAl"));
    dtpAl->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpAl->setCalendarPopup(true);
    date->addWidget(lblDal);
    date->addWidget(dtpDal);
    date->addWidget(new QLabel(QStringLiteral("Fino a:"), this));
    date->addWidget(dtpAl);
    date->addStretch();
    layout->addLayout(date);

    auto* aree = new QGridLayout;
    int riga = 0;
    // The grid row is counted apart from the area's index, as the indexes have gaps: with no area
    // 1, index 2 still goes on the row right after index 0 if it follows it in the list.
    for (const AreaPulizia& a : AreePulizia()) {
        auto* chk = new QCheckBox(QString::fromUtf8(a.didascalia), this);
        chk->setObjectName(QStringLiteral("chkData_%1").arg(a.indice));
        auto* lbl = new QLabel(this);
        lbl->setObjectName(QStringLiteral("lblData_%1").arg(a.indice));
        auto* info = new QPushButton(QStringLiteral("Info..."), this);
        info->setObjectName(QStringLiteral("cmdInfo_%1").arg(a.indice));
        info->setAutoDefault(false);
        // The index is copied into the lambda because the click comes long after the loop variable
        // is gone.
        connect(info, &QPushButton::clicked, this, [this, i = a.indice] { cmdInfo_Click(i); });
        chkData.insert(a.indice, chk);
        lblData.insert(a.indice, lbl);
        cmdInfo.insert(a.indice, info);
        aree->addWidget(chk, riga, 0);
        aree->addWidget(lbl, riga, 1);
        aree->addWidget(info, riga, 2);
        ++riga;
    }
    // Index 1 has no area: its box is there for the numbering only.
    auto* nessuna = new QCheckBox(this);
    // This box is not put in chkData, so "Seleziona tutti", the reset on closing and the run all
    // pass it by.
    nessuna->setObjectName(QStringLiteral("chkData_1"));
    nessuna->hide();
    chkSelect = new QCheckBox(QStringLiteral("Seleziona tutti"), this);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    chkSelect->setToolTip(QStringLiteral("seleziona/deseleziona tutti i titoli"));
    aree->addWidget(chkSelect, riga, 0);
    layout->addLayout(aree);

    layout->addWidget(new QLabel(QStringLiteral("Elenco delle attività:"), this));
    lstMsg = new QListWidget(this);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    layout->addWidget(lstMsg, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cmdExec = new QPushButton(QStringLiteral("Elimina"), this);
    cmdExec->setObjectName(QStringLiteral("cmdExec"));
    cmdExec->setAutoDefault(false);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    CmdClose->setAutoDefault(false);
    pulsanti->addWidget(cmdExec);
    pulsanti->addWidget(CmdClose);
    layout->addLayout(pulsanti);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    // One shot per opening. The timeout needs the event loop, so Caricamento has returned before
    // the deletion takes over the GUI thread.
    tmrShow->setSingleShot(true);
    tmrShow->setInterval(100);

    connect(dtpAl, &QDateEdit::dateChanged, this, &frmClearData::dtpAl_Change);
    // Tied to clicked, which setChecked does not emit: when Chiusura clears this box, the slot
    // does not run.
    connect(chkSelect, &QCheckBox::clicked, this, &frmClearData::chkSelect_Click);
    connect(cmdExec, &QPushButton::clicked, this, &frmClearData::cmdExec_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmClearData::close);
    connect(tmrShow, &QTimer::timeout, this, &frmClearData::tmrShow_Timer);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { HelpTopicMostra(kHelp); });
}

void frmClearData::Caricamento()
{
    // A text that does not split counts as no parameters.
    colParams.Clear();
    ParametriSplit(Parameters, colParams);
    lstMsg->clear();
    mFallite.clear();
    {
        // Without the blocker a change of date would run dtpAl_Change here. The labels are
        // refreshed explicitly below, which also covers the case where the date is already today's
        // and no signal would come.
        const QSignalBlocker fermo(dtpAl);
        dtpAl->setDate(Clock::today());
    }
    EtichetteAggiorna();
    // Chiusura leaves no area ticked, so the opener has to tick the areas of an unattended run
    // before the timer fires; with none ticked the run deletes nothing and just closes.
    if (!flgInteractive)
        tmrShow->start();
}

// The one instance keeps its fields: the next opening (by the user) starts as a new window,
// waiting, with no area ticked.
void frmClearData::Chiusura()
{
    // A window closed before the 100 ms are over must not start deleting afterwards.
    tmrShow->stop();
    flgInteractive = true;
    Parameters.clear();
    chkSelect->setChecked(false);
    for (QCheckBox* c : std::as_const(chkData))
        c->setChecked(false);
}

// Shows beside each area the date up to which it would be cleaned. The limit comes from the same
// PuliziaDataLimite call that ClearData makes, so a change to one has to be made to the other, or
// the label no longer tells what will be deleted.
void frmClearData::EtichetteAggiorna()
{
    for (const AreaPulizia& a : AreePulizia())
        lblData.value(a.indice)->setText(PuliziaDataLimite(a, dtpAl->date()).toString(QStringLiteral("dd/MM/yyyy")));
}

void frmClearData::dtpAl_Change()
{
    // Today passes; a later day is put back to today before the message appears.
    if (dtpAl->date() > Clock::today()) {
        {
            // Setting the date inside its own change handler would call the handler again; the
            // refresh at the end covers the corrected date.
            const QSignalBlocker fermo(dtpAl);
            dtpAl->setDate(Clock::today());
        }
        MsgBox(QStringLiteral("Puoi impostare solo date antecedenti."), vbOKOnly, ProgramTitle());
    }
    EtichetteAggiorna();
}

void frmClearData::chkSelect_Click()
{
    for (QCheckBox* c : std::as_const(chkData))
        c->setChecked(chkSelect->isChecked());
}

void frmClearData::MsgAdd(const QString& testo)
{
    lstMsg->addItem(Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + testo);
    // Moving to the last row (row 2 of 3 lines) keeps the newest line in view during a long run.
    lstMsg->setCurrentRow(lstMsg->count() - 1);
    lstMsg->scrollToBottom();
}

// Runs one area from its opening line to its outcome line. An unknown index returns false before
// anything is written, and is not counted in mFallite.
bool frmClearData::ClearData(int indice)
{
    const AreaPulizia* area = AreaPuliziaDi(indice);
    if (!area)
        return false;
    MsgAdd(QString::fromUtf8(area->inizio));
    // The observer ties the deletion to the window: text lines go to the list, the progress calls
    // to the bar, and eventi handles waiting events so that the window can repaint while
    // PuliziaAreaEsegui holds the thread.
    PuliziaOsservatore o;
    o.riga = [this](const QString& t) { MsgAdd(t); };
    o.avanzamento = [this](bool visibile) { ProgressBar1->setVisible(visibile); };
    o.massimo = [this](int n) { ProgressBar1->setRange(0, n); };
    o.posizione = [this](int n) { ProgressBar1->setValue(n); };
    o.eventi = [] { QCoreApplication::processEvents(); };
    // Only these two areas show the wait cursor. Qt stacks override cursors, so the same flag
    // guards both the set and the restore: one without the other would leave the wrong cursor on.
    const bool attesa = indice == 4 || indice == 14;
    if (attesa)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The word "t" of the opener's parameters goes to the deletion as it is. Caricamento empties
    // colParams first, so a value from an earlier run does not carry over.
    const QString tipo = colParams.Value(QStringLiteral("t"));
    const bool riuscita = PuliziaAreaEsegui(indice, dtpDal->date(), PuliziaDataLimite(*area, dtpAl->date()), tipo, o);
    if (attesa)
        QApplication::restoreOverrideCursor();
    MsgAdd(QString::fromUtf8(riuscita ? area->riuscita : area->fallita));
    if (!riuscita)
        mFallite.append(SenzaAcceleratore(area->didascalia).trimmed());
    return riuscita;
}

// Runs the ticked areas in the order of AreePulizia(), not in the order of ticking. The result of
// ClearData is not looked at here, so a failed area does not stop the next ones. Failures are
// emptied at the start and survive the closing, so the opener of an unattended run can still read
// them with Fallite().
void frmClearData::ClearDataExec()
{
    mFallite.clear();
    for (const AreaPulizia& a : AreePulizia())
        if (chkData.value(a.indice)->isChecked())
            ClearData(a.indice);
    if (!flgInteractive)
        close();
}

void frmClearData::cmdExec_Click()
{
    const auto& aree = AreePulizia();
    if (std::none_of(aree.begin(), aree.end(), [this](const AreaPulizia& a) { return chkData.value(a.indice)->isChecked(); })) {
        MsgBox(QStringLiteral("Selezionare almeno un'area da eliminare."), vbExclamation, QStringLiteral("Elimina i dati selezionati"));
        return;
    }
    // Any answer other than yes leaves the data untouched.
    if (MsgBox(QStringLiteral("I dati selezionati saranno cancellati definitivamente.\nSei sicuro di volere procedere con l'operazione ?"),
               vbYesNo | vbExclamation, QStringLiteral("Elimina i dati selezionati")) != vbYes)
        return;
    // The run handles waiting events through eventi, so without this a second click on "Elimina"
    // could start a new run inside the first.
    setEnabled(false);
    ClearDataExec();
    setEnabled(true);
    // The user learns here which areas failed: the list alone scrolls them away.
    QString testo = QStringLiteral("Pulizia dati completata!");
    // With areas A and B failed, the second line reads "Non completate: A, B"; with none, the
    // message stays on one line.
    if (!mFallite.isEmpty())
        testo += QStringLiteral("\nNon completate: ") + mFallite.join(QStringLiteral(", "));
    MsgBox(testo, vbOKOnly, ProgramTitle());
}

void frmClearData::tmrShow_Timer()
{
    tmrShow->stop();
    ClearDataExec();
}

// An area without a text gives an empty string, on which cmdInfo_Click shows no message. A new
// area needs its case here for its "Info..." button to answer.
QString frmClearData::InfoData(int indice) const
{
    switch (indice) {
    case 0: return QStringLiteral("Dati relativi alle attività svolte dal'operatore.");
    case 2: return QStringLiteral("Dati relativi agli errori di run-time generati durante l'uso dell'applicazione.");
    case 3: return QStringLiteral("Dati relativi alle sessioni di Invio/Ricezione InfoRiv.");
    case 4:
        return QStringLiteral("Dati relativi ai Documenti ricevuti per via telematica e/o generati durante le Vendite.\n"
                              "ATTENZIONE I DATI SONO PARTICOLARMENTE SENSIBILI.\n"
                              "ELIMINANDO I DOCUMENTI NON SARA' PIU' POSSIBILE EFFETTAURE STATISTICHE SULLE VENDITE, "
                              "VISUALIZZARE ESTRATTO CONTO CLIENTE");
    case 5: return QStringLiteral("Flussi telematici INFORIV ricevuti ed elaborati + flussi telematici generati e spediti.");
    default: return QString();
    }
}

void frmClearData::cmdInfo_Click(int indice)
{
    const QString testo = InfoData(indice);
    const AreaPulizia* area = AreaPuliziaDi(indice);
    if (testo.isEmpty() || !area)
        return;
    MsgBox(testo, vbExclamation, SenzaAcceleratore(area->didascalia) + QStringLiteral(" Info..."));
}
