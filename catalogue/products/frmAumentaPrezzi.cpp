/*
 * Raises the prices of the products ticked in a list, by a percentage or by an amount in euro. The
 * supplier and type filters feed ProdottiPrezziLoad, which fills the list and keeps each issue's
 * key with its row. cmdExecute_Click checks the selection and the amount, asks its two questions
 * and calls ProdottiPrezziExecute, which gathers the keys of the ticked rows and passes them on
 * with the chosen mode. The supplier's key and the recalculation answer live in members between
 * these steps. Caricamento must prepare the window before use, and Chiusura forgets the supplier.
 */
#include "catalogue/products/frmAumentaPrezzi.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/products/AumentaPrezzi.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

constexpr int kTwip = 15;  // twips per pixel
const QString kNessunFornitore = QStringLiteral("Selezionare un Fornitore...");
const QString kTitolo = QStringLiteral("Variazione Prezzi");

QPushButton* bottone(QWidget* parent, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    // In a dialog, push buttons are auto-default, and Enter in a text box would press one of them.
    // With this off, Enter cannot start a search or a price change by accident.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* casella(QWidget* parent, const char* nome)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// A box that takes no input shows the button face, one that does the window colour.
void abilita(QLineEdit* box, bool si)
{
    box->setEnabled(si);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, si ? QColor(0xFF, 0xFF, 0xFF) : box->palette().color(QPalette::Button));
    box->setPalette(p);
}

// The hourglass while a block runs, the default pointer after it however it ends.
struct Clessidra {
    // Override cursors form a stack, so each one set must be restored exactly once; the destructor
    // does it even on an early return or an exception.
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmAumentaPrezzi::frmAumentaPrezzi(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(kTitolo);
    setModal(true);
    txtFornitore = casella(this, "txtFornitore");
    // The name cannot be typed, because the filter works on the supplier's key and not on this
    // text. The event filter installed below makes a double click open the search.
    txtFornitore->setReadOnly(true);
    txtFornitore->setText(kNessunFornitore);
    txtFornitore->installEventFilter(this);
    cboTipoProdotto = new QComboBox(this);
    cboTipoProdotto->setObjectName(QStringLiteral("cboTipoProdotto"));
    FocusHighlightAttach(cboTipoProdotto);
    cmdCerca = bottone(this, QStringLiteral("&Cerca"), "cmdCerca");
    lvwPrezziProdotti = new QTreeWidget(this);
    lvwPrezziProdotti->setObjectName(QStringLiteral("lvwPrezziProdotti"));
    lvwPrezziProdotti->setRootIsDecorated(false);
    lvwPrezziProdotti->setColumnCount(2);
    lblTotaleRecord = new QLabel(this);
    lblTotaleRecord->setObjectName(QStringLiteral("lblTotaleRecord"));
    cmdSelectAll = bottone(this, QStringLiteral("Seleziona Tutti"), "cmdSelectAll");
    OptPercento = new QRadioButton(QStringLiteral("Aumenta del"), this);
    OptPercento->setObjectName(QStringLiteral("OptPercento"));
    txtPercento = casella(this, "txtPercento");
    OptEuro = new QRadioButton(QStringLiteral("Aumenta di "), this);
    OptEuro->setObjectName(QStringLiteral("OptEuro"));
    txtEuro = casella(this, "txtEuro");
    cmdExecute = bottone(this, QStringLiteral("&Esegui"), "cmdExecute");
    cmdChiudi = bottone(this, QStringLiteral("Chiudi"), "cmdChiudi");

    auto* filtri = new QGridLayout;
    filtri->addWidget(new QLabel(QStringLiteral("Fornitore F8 :"), this), 0, 0);
    filtri->addWidget(txtFornitore, 0, 1);
    filtri->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), this), 1, 0);
    filtri->addWidget(cboTipoProdotto, 1, 1);
    filtri->addWidget(cmdCerca, 1, 2);
    filtri->setColumnStretch(1, 1);
    auto* modi = new QGridLayout;
    modi->addWidget(OptPercento, 0, 0);
    modi->addWidget(txtPercento, 0, 1);
    modi->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    modi->addWidget(OptEuro, 1, 0);
    modi->addWidget(txtEuro, 1, 1);
    modi->addWidget(new QLabel(QStringLiteral("€"), this), 1, 2);
    modi->setColumnStretch(3, 1);
    auto* conteggio = new QHBoxLayout;
    conteggio->addWidget(lblTotaleRecord);
    conteggio->addStretch();
    conteggio->addWidget(cmdSelectAll);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdExecute);
    pulsanti->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(filtri);
    v->addWidget(new QLabel(QStringLiteral("Prodotti"), this));
    v->addWidget(lvwPrezziProdotti, 1);
    v->addLayout(conteggio);
    v->addLayout(modi);
    v->addLayout(pulsanti);
    resize(560, 520);

    connect(cmdCerca, &QPushButton::clicked, this, &frmAumentaPrezzi::ProdottiPrezziLoad);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmAumentaPrezzi::cmdSelectAll_Click);
    connect(cmdExecute, &QPushButton::clicked, this, &frmAumentaPrezzi::cmdExecute_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles OptEuro.
    connect(OptEuro, &QRadioButton::toggled, this, &frmAumentaPrezzi::ModoScelto);
}

// Brings the window back to its starting state and may run more than once on the same window, so
// nothing here relies on the boxes being fresh.
void frmAumentaPrezzi::Caricamento()
{
    ret = false;
    // The headings are set once; on a later run they are already there and the user's column
    // widths are kept.
    if (lvwPrezziProdotti->headerItem()->text(0) != QLatin1String("Prodotto")) {
        lvwPrezziProdotti->setHeaderLabels({QStringLiteral("Prodotto"), QStringLiteral("Prezzo")});
        // Integer division: 2500 ÷ 15 gives 166 pixels.
        lvwPrezziProdotti->setColumnWidth(0, 2500 / kTwip);
        lvwPrezziProdotti->setColumnWidth(1, 2500 / kTwip);
        lvwPrezziProdotti->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    txtFornitore->setText(kNessunFornitore);
    // The type box is still empty: the first list has no filter.
    cboTipoProdotto->clear();
    ProdottiPrezziLoad();
    TipiProdottoLoad(cboTipoProdotto, false, std::nullopt, QVariant(0));
    // The first entry stands for no type: ProdottiPrezziLoad filters only from index 1 on.
    cboTipoProdotto->setCurrentIndex(0);
    OptEuro->setChecked(true);
    // Called directly because toggled is emitted only on a change: if OptEuro was already checked,
    // the line above sends no signal and the boxes would keep their old state.
    ModoScelto();
}

// Caricamento resets the supplier's text but not its key. Clearing the key here keeps a later
// loading from filtering by a supplier that the box no longer shows.
void frmAumentaPrezzi::Chiusura()
{
    mIDFornitore = 0;
}

// Leaves only the box of the chosen mode open to input. A value in the other box stays there but
// is not read.
void frmAumentaPrezzi::ModoScelto()
{
    const bool euro = OptEuro->isChecked();
    abilita(txtEuro, euro);
    abilita(txtPercento, !euro);
}

void frmAumentaPrezzi::ProdottiPrezziLoad()
{
    Clessidra clessidra;
    lvwPrezziProdotti->clear();
    AumentaPrezziFiltro f;
    // An empty box has index -1 and the first entry index 0; both give 0, meaning any type.
    f.IDTipoProdotto = cboTipoProdotto->currentIndex() > 0 ? VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex()) : 0;
    f.IDFornitore = mIDFornitore;
    Procedura("ProdottiPrezziLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        for (const AumentaPrezziRiga& r : AumentaPrezziElenco(cn, f)) {
            // The issue's key travels with the row as text, and ProdottiPrezziExecute reads it
            // back to know which prices to change.
            QTreeWidgetItem* voce = ListaReportAggiungi(lvwPrezziProdotti, QString::number(r.IDUscita), {r.Testata, r.Prezzo});
            voce->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            // An item shows a check box only once it has a check state, so the unticked state must
            // be set too.
            voce->setCheckState(0, Qt::Unchecked);
        }
        lblTotaleRecord->setText(QStringLiteral("Totale records: ") + QString::number(lvwPrezziProdotti->topLevelItemCount()));
    });
}

bool frmAumentaPrezzi::RowIsSelected() const
{
    for (int i = 0; i < lvwPrezziProdotti->topLevelItemCount(); ++i)
        if (lvwPrezziProdotti->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

void frmAumentaPrezzi::cmdSelectAll_Click()
{
    const int n = lvwPrezziProdotti->topLevelItemCount();
    int spuntate = 0;
    for (int i = 0; i < n; ++i)
        spuntate += lvwPrezziProdotti->topLevelItem(i)->checkState(0) == Qt::Checked;
    // Works as a switch: with 3 of 5 rows ticked it ticks all 5, and with 5 of 5 it clears them.
    // On an empty list both counts are 0 and nothing happens.
    const Qt::CheckState stato = spuntate == n ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < n; ++i)
        lvwPrezziProdotti->topLevelItem(i)->setCheckState(0, stato);
}

// Applies the increase to the ticked rows in a single call and answers true only when that call
// came back without a failure. It asks nothing itself: cmdExecute_Click must already have checked
// the selection and the amount, and set mRicalcolo.
bool frmAumentaPrezzi::ProdottiPrezziExecute()
{
    Clessidra clessidra;
    // The keys are collected from the list before the connection is opened, so no database work
    // waits on the widgets.
    QList<int> chiavi;
    for (int i = 0; i < lvwPrezziProdotti->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* voce = lvwPrezziProdotti->topLevelItem(i);
        if (voce->checkState(0) == Qt::Checked)
            chiavi << ListaReportChiave(voce).toInt();
    }
    AumentoPrezzi a;
    a.euro = OptEuro->isChecked();
    a.valore = a.euro ? txtEuro->text() : txtPercento->text();
    a.ricalcolo = mRicalcolo;
    return Procedura("ProdottiPrezziExecute", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        AumentaPrezziEsegui(cn, chiavi, a);
        return true;
    });
}

void frmAumentaPrezzi::cmdExecute_Click()
{
    Procedura("cmdExecute_Click", [&] {
        if (!RowIsSelected()) {
            MsgBox(QStringLiteral("Nessun Prodotto Selezionato!"), vbExclamation | vbOKOnly, QStringLiteral("Seleziona Prodotti"));
            return;
        }
        // The box of the chosen mode must hold a number before anything is asked: a value
        // typed in the other box would only make the run fail.
        AumentoPrezzi a;
        a.euro = OptEuro->isChecked();
        a.valore = a.euro ? txtEuro->text() : txtPercento->text();
        QString valore;
        // Used here only as a test. The number it yields is dropped, and ProdottiPrezziExecute
        // takes the text from the same box again.
        if (!AumentoValore(a, &valore)) {
            MsgBox(QStringLiteral("Immettere il valore di Aumento!"), vbExclamation | vbOKOnly, QStringLiteral("Aumento"));
            return;
        }
        // Answering No here does not cancel: it only leaves out the recalculation of the net
        // price. The next question is the one that can stop the run.
        mRicalcolo = MsgBox(QStringLiteral("Effettuare il ricalcolo del prezzo Imponibile ?"), vbExclamation | vbYesNo, kTitolo) == vbYes;
        if (MsgBox(QStringLiteral("L'operazione andrà a modificare i prezzi dei prodotti selezionati, Continuare? "),
                   vbExclamation | vbYesNo, QStringLiteral("Modifica Prezzi"))
            == vbNo)
            return;
        // On a failure the list, the ticks and the amounts stay as they are, so the user can try
        // again without choosing everything anew.
        if (!ProdottiPrezziExecute()) {
            MsgBox(QStringLiteral("Variazione non eseguita: nessun prezzo è stato modificato."), vbExclamation | vbOKOnly, kTitolo);
            return;
        }
        // The reload shows the new prices and drops the ticks. Together with the emptied boxes,
        // this means a second press cannot apply the same increase twice.
        ProdottiPrezziLoad();
        txtEuro->clear();
        txtPercento->clear();
        MsgBox(QStringLiteral("Operazione Completata"), vbInformation | vbOKOnly, kTitolo);
        // Set only at the end of a completed run. Caricamento puts it back to false, so a
        // cancelled or failed attempt leaves it as it was.
        ret = true;
    });
}

// Opens the supplier search with the box and the key that the filter uses. The list is not
// reloaded here, so the focus moves to the search button for the user to press.
void frmAumentaPrezzi::FornitoreScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtFornitore, mIDFornitore, true, QStringLiteral("FO"));
    cmdCerca->setFocus();
}

// Keys that the focused control does not use travel up to the window, so F8 works from more than
// the supplier box. Other keys keep the base class's handling.
void frmAumentaPrezzi::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8) {
        FornitoreScegli();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmAumentaPrezzi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFornitore && event->type() == QEvent::MouseButtonDblClick) {
        FornitoreScegli();
        // True ends the event here, so the text box does not also select a word on the double
        // click.
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
