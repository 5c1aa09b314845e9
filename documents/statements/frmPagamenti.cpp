/*
 * Lists the payments of the statement chosen in two linked combos, deletes one and opens the entry
 * of a new one. A distributor's choice refills the statements, and both keys are kept in members.
 * The search button, a deletion and a stored new payment all go through PagamentiLoad with those
 * keys. Each row carries its payment's key, which ItemSelect keeps as the target of a deletion.
 */
#include "documents/statements/frmPagamenti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "documents/statements/ControlliEstratti.h"
#include "documents/statements/Pagamenti.h"
#include "platform/MsgBox.h"

namespace {
// The help topic that F1 opens from this window.
constexpr int kHelp = 251;
}

frmPagamenti::frmPagamenti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPagamenti"));
    setWindowTitle(QStringLiteral("Pagamenti"));
    setModal(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cboDL = new QComboBox(Frame1);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    cboEstrattiConto = new QComboBox(Frame1);
    cboEstrattiConto->setObjectName(QStringLiteral("cboEstrattiConto"));
    cboEstrattiConto->setMinimumContentsLength(24);
    cmdSearch = PulsanteNominato(Frame1, "cmdSearch", QStringLiteral("&Cerca"));
    cmdNuovo = PulsanteNominato(Frame1, "cmdNuovo", QStringLiteral("&Nuovo"));
    // Each column a fifth of the list, the first two 50 twips less.
    const int quinto = 9000 / 5;
    // A fifth of 9000 is 1800, so the widths are 1750, 1750, 1800, 1800 and 1800.
    lvwPagamenti = EstrattiLista(this, "lvwPagamenti",
                                 {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Importo  €"), QStringLiteral("Acconto/Saldo"),
                                  QStringLiteral("Descrizione")},
                                 {quinto - 50, quinto - 50, quinto, quinto, quinto}, {2});
    LblCount = EtichettaNominata(this, "LblCount");
    cmdDelete = PulsanteNominato(this, "cmdDelete", QStringLiteral("&Elimina"));
    CmdEsci = PulsanteNominato(this, "CmdEsci", QStringLiteral("Chiudi"));

    auto* filtri = new QGridLayout(Frame1);
    filtri->addWidget(new QLabel(QStringLiteral("Distributore:"), Frame1), 0, 0);
    filtri->addWidget(cboDL, 0, 1);
    filtri->addWidget(cmdSearch, 0, 2);
    filtri->addWidget(new QLabel(QStringLiteral("Estratto Conto:"), Frame1), 1, 0);
    filtri->addWidget(cboEstrattiConto, 1, 1);
    filtri->addWidget(cmdNuovo, 1, 2);
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Frame1, 0, 0);
    griglia->addWidget(new QLabel(QStringLiteral("Pagamenti:"), this), 1, 0);
    griglia->addWidget(lvwPagamenti, 2, 0);
    griglia->addWidget(LblCount, 3, 0);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdDelete);
    pulsanti->addStretch();
    pulsanti->addWidget(CmdEsci);
    griglia->addLayout(pulsanti, 4, 0);
    resize(640, 460);
    FocusHighlightAttach(cboDL);
    FocusHighlightAttach(cboEstrattiConto);

    // currentIndexChanged also fires when code fills the combo or moves its index, not only on the
    // user's choice, and it does not fire when the current entry is chosen again.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { cboDL_Click(); });
    connect(cboEstrattiConto, &QComboBox::currentIndexChanged, this, [this] { cboEstrattiConto_Click(); });
    // The keys are read at the click, not when the connection is made, so the search uses the
    // latest choice.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { PagamentiLoad(mIDEstrattoConto, mIDDL); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { cmdNuovo_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    // A click on the row that is already current does not emit currentItemChanged, so both signals
    // are connected. Another click may run ItemSelect twice, which gives the same result.
    connect(lvwPagamenti, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // A row reached with the keys is chosen as a clicked one.
    connect(lvwPagamenti, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item is passed over here; Caricamento and PagamentiLoad, which empty the list,
        // call ItemSelect themselves afterwards.
        if (item)
            ItemSelect(item);
    });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

void frmPagamenti::Caricamento()
{
    // The keys are zeroed before DLLoad fills the combo: an index change during the filling runs
    // cboDL_Click, which sets them, and zeroing them later would lose that choice.
    mIDDL = 0;
    mIDEstrattoConto = 0;
    lvwPagamenti->clear();
    LblCount->clear();
    DLLoad(cboDL, false, 0);
    // The list is empty at this point, so this sets the chosen payment to 0 and disables the
    // deletion.
    ItemSelect(lvwPagamenti->currentItem());
}

// F1 stops here; other keys must go on to the base class, or the dialog loses its own handling of
// them.
void frmPagamenti::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpTopicMostra(kHelp);
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

void frmPagamenti::cboDL_Click()
{
    // An emptied combo has index -1 and no key to read; the last distributor's key is then kept.
    if (cboDL->currentIndex() < 0)
        return;
    mIDDL = VoceChiave(cboDL, cboDL->currentIndex());
    {
        // Without the blocker, each change of index during the refill would run
        // cboEstrattiConto_Click on a list still being built. The inner braces end the blocking
        // before the explicit call below.
        const QSignalBlocker blocco(cboEstrattiConto);
        EstrattiContoLoad(cboEstrattiConto, false, mIDDL);
        // The placeholder has 0 as its key, so the combo is never left empty and a distributor
        // without statements ends up with statement key 0.
        if (cboEstrattiConto->count() == 0)
            cboEstrattiConto->addItem(QStringLiteral("Nessun Estratto conto Trovato"), 0);
        cboEstrattiConto->setCurrentIndex(0);
    }
    // Entry 0 is either the first statement or the placeholder, so its key alone tells whether
    // there is a statement to pay.
    cmdNuovo->setEnabled(VoceChiave(cboEstrattiConto, 0) != 0);
    // The refill was silent, so the key of the entry now current has to be taken by hand.
    cboEstrattiConto_Click();
}

// Only the key changes. The rows on show stay those of the last search, while the next reload, a
// deletion's included, reads by the new key.
void frmPagamenti::cboEstrattiConto_Click()
{
    mIDEstrattoConto = VoceChiave(cboEstrattiConto, cboEstrattiConto->currentIndex());
}

void frmPagamenti::PagamentiLoad(int IDEstrattoConto, int IDDL)
{
    lvwPagamenti->clear();
    cmdSearch->setEnabled(false);
    QList<PagamentoRiga> righe;
    PagamentiLeggi(IDEstrattoConto, IDDL, righe);
    // The payment's key goes with its row as text, and ItemSelect turns it back into a number: 57
    // is stored as "57" and read as 57.
    for (const PagamentoRiga& r : righe)
        ListaReportAggiungi(lvwPagamenti, QString::number(r.IDPagamento), {r.data, r.tipo, r.importo, r.accontoSaldo, r.descrizione});
    EstrattiAllinea(lvwPagamenti);
    cmdSearch->setEnabled(true);
    LblCount->setText(QStringLiteral("Totale Record Trovati: ") + QString::number(lvwPagamenti->topLevelItemCount()));
    if (lvwPagamenti->topLevelItemCount() > 0)
        lvwPagamenti->setCurrentItem(lvwPagamenti->topLevelItem(0));
    // Needed for an empty list, where no row becomes current: the chosen payment goes back to 0
    // and the deletion is disabled.
    ItemSelect(lvwPagamenti->currentItem());
}

// The one place that changes mIDPagamento, so that the key and the state of the delete button move
// together. Without an item the key is 0.
void frmPagamenti::ItemSelect(QTreeWidgetItem* item)
{
    mIDPagamento = item ? ListaReportChiave(item).toInt() : 0;
    cmdDelete->setEnabled(item != nullptr);
}

// True means that the list has to be read again, not that a row was deleted. GiaSpedito has
// already shown its own message and also covers a payment no longer there, whose row the reload
// then removes. False leaves the message to the caller.
bool frmPagamenti::PagamentoDelete(int IDPagamento)
{
    switch (::PagamentoDelete(IDPagamento)) {
    case PagamentoEliminazione::Eliminato:
        return true;
    case PagamentoEliminazione::GiaSpedito:
        MsgBox(QStringLiteral("Pagamento Già spedito impossibile da Eliminare"), vbCritical, QStringLiteral("Elimina"));
        return true;
    case PagamentoEliminazione::Fallita:
        break;
    }
    return false;
}

void frmPagamenti::cmdDelete_Click()
{
    // Any answer but Yes, closing the box included, leaves the payment alone.
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina Pagamento")) != vbYes)
        return;
    if (PagamentoDelete(mIDPagamento))
        PagamentiLoad(mIDEstrattoConto, mIDDL);
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione "), vbExclamation, QStringLiteral("Elimina Pagamento"));
}

void frmPagamenti::cmdNuovo_Click()
{
    // The keys are handed over by name, and the names must match the properties that frmPagamento
    // declares. The list is read again only when the window reports a stored payment.
    QWidget* w = Finestre::PreparaSegnalando("cmdNuovo_Click", QStringLiteral("frmPagamento"),
                                             {{"IDEstrattoConto", mIDEstrattoConto}, {"IDDL", mIDDL}});
    if (Finestre::ModaleRet(w))
        PagamentiLoad(mIDEstrattoConto, mIDDL);
}
