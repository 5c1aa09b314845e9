/*
 * Lists the scheduled events and opens, creates or deletes them. EventiLoad fills the list from
 * the database and selects the first row; ItemSelect then keeps the id of the chosen row in
 * IDEvento, which the editor and the deletion use. After a save or a deletion the whole list is
 * read again. Opening pauses the agent's timer, and closing reloads the events and starts it
 * again, so the two ends have to stay paired.
 */
#include "maintenance/frmEventi.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "maintenance/Eventi.h"
#include "maintenance/frmAgent.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina Evento");

// With no application object or no user yet the answer is false, so restricted events stay hidden
// in doubt.
bool UtenteAdmin()
{
    return gApp && gApp->User && gApp->User->Admin();
}
}  // namespace

frmEventi::frmEventi(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEventi"));
    setModal(true);
    HelpContextSet(this, 293);

    lvwEventi = ListaReportCrea(this, "lvwEventi", {QStringLiteral("Descrizione"), QStringLiteral("Azione"), QStringLiteral("Ora"),
                                                   QStringLiteral("Data Scadenza")},
                                {3000, 3000, 1500, 1500}, {2, 3});
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    auto pulsante = [this](const QString& testo, const char* nome) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    cmdNuovo = pulsante(QStringLiteral("&Nuovo"), "cmdNuovo");
    cmdModify = pulsante(QStringLiteral("&Visualizza"), "cmdModify");
    cmdDelete = pulsante(QStringLiteral("&Elimina"), "cmdDelete");
    cmdChiudi = pulsante(QStringLiteral("Chiudi"), "cmdChiudi");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Eventi:"), this));
    layout->addWidget(lvwEventi);
    layout->addWidget(LblCount);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    resize(640, 400);

    connect(lvwEventi, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // A double click is preceded by a plain click on the same row, so IDEvento is already set when
    // EventoShow runs.
    connect(lvwEventi, &QTreeWidget::itemDoubleClicked, this, [this] { EventoShow(); });
    connect(cmdModify, &QPushButton::clicked, this, &frmEventi::EventoShow);
    // Id 0 stands for no event; when the editor finds no row for its id it stays blank, ready for
    // a new one.
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { EditorApri(0); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmEventi::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmEventi::cmdChiudi_Click);
}

void frmEventi::Caricamento()
{
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Gestione Eventi"));
    EventiLoad();
    TimerPause();
}

void frmEventi::Chiusura()
{
    // However the list is closed (Chiudi, Escape, the window's X) the agent works on the edited table.
    if (gApp)
        gApp->EventsLoad();
    // Comes after the reload, so the agent starts again with the events as they now are in the
    // table.
    TimerPlay();
}

void frmEventi::EventiLoad()
{
    lvwEventi->clear();
    const bool admin = UtenteAdmin();
    // The rows are added inside the guarded body: if the connection cannot be opened, openOrThrow
    // leaves it before any row is added.
    Procedura("EventiLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        for (const EventoRiga& r : EventiElenco(cn)) {
            // Skipped rows are left out of the total too: of 10 events with 3 restricted ones, a
            // user who is not an administrator reads 7.
            if (EventoAzioneCheck(r.Azione) && !admin)
                continue;
            const QString data = r.DataScadenza.isValid() ? r.DataScadenza.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            // The id is stored as the row's key, from which ItemSelect reads it back; an event
            // without a valid expiry date gets an empty cell.
            QTreeWidgetItem* item = ListaReportAggiungi(lvwEventi, QString::number(r.IDEvento), {r.Descrizione, r.Azione, r.Ora, data});
            for (int c : {2, 3})
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            QCoreApplication::processEvents();
        }
    });
    QTreeWidgetItem* primo = lvwEventi->topLevelItem(0);
    if (primo) {
        lvwEventi->setCurrentItem(primo);
        primo->setSelected(true);
    }
    // Selecting from code does not emit itemClicked, so the id is set by hand. On an empty list
    // the first item is null and IDEvento becomes 0, which also drops the id of an event just
    // deleted.
    ItemSelect(primo);
    LblCount->setText(QStringLiteral("Totale Records : ") + QString::number(lvwEventi->topLevelItemCount()));
}

void frmEventi::ItemSelect(QTreeWidgetItem* item)
{
    IDEvento = item ? ListaReportChiave(item).toInt() : 0;
}

void frmEventi::EventoShow()
{
    QTreeWidgetItem* item = lvwEventi->currentItem();
    // A row can be current without being selected, for instance after the selection is cleared;
    // the editor opens only when both hold.
    if (!item || !item->isSelected())
        return;
    EditorApri(IDEvento);
}

// Opens the editor on an event and waits for it. The list is read again only when ModaleRet
// answers true; frmEvento sets its ret to true only after a successful save. The reload moves the
// selection back to the first row.
void frmEventi::EditorApri(int id)
{
    QWidget* editor = Finestre::PreparaSegnalando("EventoShow", QStringLiteral("frmEvento"), {{"IDEvento", id}});
    if (Finestre::ModaleRet(editor))
        EventiLoad();
}

void frmEventi::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (EventoDelete())
        EventiLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}

// True means that EventoElimina ended without throwing. The false given to Procedura is the result
// for a failed run, on which cmdDelete_Click shows its message and leaves the list as it is.
bool frmEventi::EventoDelete()
{
    return Procedura("EventoDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        EventoElimina(cn, IDEvento);
        return true;
    });
}

void frmEventi::cmdChiudi_Click()
{
    accept();
}
