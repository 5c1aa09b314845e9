/*
 * Lists the users and opens or deletes the one whose key is in IDUtente. Caricamento fills the
 * list through UtentiLoad, which ends in ItemSelect; that method copies the row's key to IDUtente
 * and switches the two buttons that need a user. After a saved or deleted user the list is read
 * again from the database, which also puts the selection back on the first row.
 */
#include "admin/frmUtenti.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/Utenti.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina Utente");
}

frmUtenti::frmUtenti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmUtenti"));
    setWindowTitle(QStringLiteral("Gestione Utenti"));
    setModal(true);

    lvwUtenti = ListaReportCrea(this, "lvwUtenti", {QStringLiteral("Utente"), QStringLiteral("Descrizione")}, {2000, 6000});
    cmdNuovo = PulsanteNominato(this, "cmdNuovo", QStringLiteral("&Nuovo"));
    cmdVisualizza = PulsanteNominato(this, "cmdVisualizza", QStringLiteral("&Visualizza"));
    cmdElimina = PulsanteNominato(this, "cmdElimina", QStringLiteral("&Elimina"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwUtenti);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdVisualizza, cmdElimina, cmdChiudi})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    resize(600, 400);

    connect(lvwUtenti, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwUtenti, &QTreeWidget::itemDoubleClicked, this, [this] { UtenteShow(); });
    connect(cmdVisualizza, &QPushButton::clicked, this, &frmUtenti::UtenteShow);
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { UtenteApri(0); });
    connect(cmdElimina, &QPushButton::clicked, this, &frmUtenti::cmdElimina_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUtenti::Caricamento()
{
    UtentiLoad();
}

void frmUtenti::UtentiLoad()
{
    lvwUtenti->clear();
    Procedura("UtentiLoad", [&] {
        for (const UtenteRiga& u : UtentiElenco()) {
            ListaReportAggiungi(lvwUtenti, QString::number(u.IDUtente), {u.Username, u.Descrizione});
            // Pending events are handled after each row, so the list shows while it grows; a
            // handler can therefore run before the loop has ended.
            QCoreApplication::processEvents();
        }
    });
    // Null when the list is empty.
    QTreeWidgetItem* primo = lvwUtenti->topLevelItem(0);
    if (primo) {
        lvwUtenti->setCurrentItem(primo);
        primo->setSelected(true);
    }
    // Selecting by code emits no itemClicked, so the key and the buttons are set here; a null item
    // gives key 0 and disables both.
    ItemSelect(primo);
}

void frmUtenti::ItemSelect(QTreeWidgetItem* item)
{
    IDUtente = item ? ListaReportChiave(item).toInt() : 0;
    cmdVisualizza->setEnabled(item != nullptr);
    cmdElimina->setEnabled(item != nullptr);
}

void frmUtenti::UtenteShow()
{
    QTreeWidgetItem* item = lvwUtenti->currentItem();
    // The current item of a tree need not be selected, so both are tested before opening.
    if (!item || !item->isSelected())
        return;
    UtenteApri(IDUtente);
}

void frmUtenti::UtenteApri(int idUtente)
{
    // The window is named by text and its key is passed by property name, so IDUtente must stay a
    // Q_PROPERTY of frmUtente. Key 0 opens it for a new user.
    QWidget* utente = Finestre::PreparaSegnalando("UtenteShow", QStringLiteral("frmUtente"), {{"IDUtente", idUtente}});
    if (Finestre::ModaleRet(utente))
        UtentiLoad();
}

void frmUtenti::cmdElimina_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedre con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (UtenteDelete())
        UtentiLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}

bool frmUtenti::UtenteDelete()
{
    return Procedura("UtenteDelete", false, [&] {
        // An exception from here skips the return of true, so true means that the deletion came
        // back normally.
        UtenteElimina(IDUtente);
        return true;
    });
}
