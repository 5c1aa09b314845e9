/*
 * Lists the operations log and lets the user open or delete one entry. Loading turns each row read
 * into a tree item that carries its key, adds the items in blocks and selects the first one.
 * IDOperazioneLog is the state the actions share: the load and a click on a row set it, and the
 * viewer and the deletion use it. A successful deletion reloads the whole list.
 */
#include "admin/frmOperazioniLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/OperazioniLogElenco.h"
#include "core/CNevari.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina OperazioneLog");
// Rows added to the list at once: one insertion per row would cost the view a layout each.
constexpr int kBlocco = 2000;
// Pending events run at least this often while a long log loads.
constexpr int kEventiMs = 50;
}  // namespace

frmOperazioniLog::frmOperazioniLog(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmOperazioniLog"));
    setWindowTitle(QStringLiteral("Operazioni Log"));
    setModal(true);

    lblTitolo = new QLabel(QStringLiteral("Operazioni Log:"), this);
    lvwOperazioniLog = ListaReportCrea(this, "lvwOperazioniLog", {QStringLiteral("Descrizione"), QStringLiteral("Messaggio"), QStringLiteral("Ora")},
                                       {3000, 4500, 2000}, {2});
    // Lets the view measure one row and use that height for the rest, which matters with a long
    // log. It holds as long as the items all have the same height.
    lvwOperazioniLog->setUniformRowHeights(true);
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    cmdModify = PulsanteNominato(this, "cmdModify", QStringLiteral("&Visualizza"));
    cmdDelete = PulsanteNominato(this, "cmdDelete", QStringLiteral("&Elimina"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitolo);
    layout->addWidget(lvwOperazioniLog);
    auto* piede = new QHBoxLayout;
    piede->addWidget(LblCount);
    piede->addStretch();
    for (QPushButton* b : {cmdModify, cmdDelete, cmdChiudi})
        piede->addWidget(b);
    layout->addLayout(piede);
    resize(700, 480);

    connect(lvwOperazioniLog, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { IDOperazioneLog = ListaReportChiave(item).toInt(); });
    // The first click of a double click has already stored the row's key through the handler
    // above.
    connect(lvwOperazioniLog, &QTreeWidget::itemDoubleClicked, this, [this] { OperazioneLogShow(); });
    connect(cmdModify, &QPushButton::clicked, this, &frmOperazioniLog::OperazioneLogShow);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOperazioniLog::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmOperazioniLog::cmdChiudi_Click);
}

void frmOperazioniLog::Caricamento()
{
    OperazioniLogLoad();
}

// Rebuilds the list from nothing. The key goes back to 0 first, so an empty log or a read that
// fails at once leaves no key of a removed row behind.
void frmOperazioniLog::OperazioniLogLoad()
{
    lvwOperazioniLog->clear();
    IDOperazioneLog = 0;
    QList<QTreeWidgetItem*> blocco;
    blocco.reserve(kBlocco);
    QElapsedTimer eventi;
    eventi.start();
    // Hands the collected items to the tree, which owns them from then on. The clear drops only
    // the pointers and readies the block for the next rows.
    auto versa = [&] {
        lvwOperazioniLog->addTopLevelItems(blocco);
        blocco.clear();
    };
    Procedura("OperazioniLogLoad", [&] {
        OperazioniLogLeggi([&](const OperazioneLogRiga& r) {
            auto* item = new QTreeWidgetItem(QStringList{r.Descrizione, r.Messaggio, r.DataOra});
            // The key travels with the item as text: entry 42 is stored as "#42" under the first
            // column, and ListaReportChiave gives it back as the number's text.
            item->setData(0, Qt::UserRole, QStringLiteral("#") + QString::number(r.IDOperazioneLog));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // If 5000 rows arrive within 50 ms, the block is emptied at 2000 and at 4000, and the
            // call after the loop adds the last 1000.
            blocco.append(item);
            if (blocco.size() >= kBlocco)
                versa();
            // The window stays responsive while a long log loads.
            if (eventi.elapsed() >= kEventiMs) {
                // The partial block goes in first, so the events that run next can paint the rows
                // read so far. The timer restarts after them, so the time they take is not counted
                // in the next interval.
                versa();
                QCoreApplication::processEvents();
                eventi.restart();
            }
        });
    });
    // What was read before a failure stays in the list.
    versa();
    if (QTreeWidgetItem* primo = lvwOperazioniLog->topLevelItem(0)) {
        lvwOperazioniLog->setCurrentItem(primo);
        primo->setSelected(true);
        IDOperazioneLog = ListaReportChiave(primo).toInt();
    }
    LblCount->setText(QStringLiteral("Totale Records : ") + QString::number(lvwOperazioniLog->topLevelItemCount()));
}

void frmOperazioniLog::OperazioneLogShow()
{
    // A tree can have a current item that is not selected, so both are checked before the viewer
    // opens.
    QTreeWidgetItem* item = lvwOperazioniLog->currentItem();
    if (!item || !item->isSelected())
        return;
    // The key is passed by property name, which must match the Q_PROPERTY of frmOperazioneLog. A
    // null result means there is no window to show.
    QWidget* viewer =
        Finestre::PreparaSegnalando("OperazioneLogShow", QStringLiteral("frmOperazioneLog"), {{"IDOperazioneLog", IDOperazioneLog}});
    if (viewer)
        Finestre::ModaleMostra(viewer);
}

void frmOperazioniLog::cmdDelete_Click()
{
    // Opened from the send/receive window too, where any user may read it.
    if (!OperazioniLogEliminabili()) {
        MsgBox(QStringLiteral("QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE"), vbOKOnly, ProgramTitle());
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    // The reload puts the selection and IDOperazioneLog on the first entry again, so the deleted
    // key is not used twice.
    if (OperazioneLogDelete())
        OperazioniLogLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}

bool frmOperazioniLog::OperazioneLogDelete()
{
    return Procedura("OperazioneLogDelete", false, [&] {
        OperazioneLogElimina(IDOperazioneLog);
        return true;
    });
}

void frmOperazioniLog::cmdChiudi_Click()
{
    // The due scheduled events are read again: the log may have changed what is due.
    if (gApp)
        gApp->EventsLoad();
    reject();
}
