/*
 * Lets the user pick one delivery note and leaves the choice in public members for the opener. The
 * opener sets TipoBolla and any options first, shows the window, then reads ret and, if it is
 * true, IDBolla, IDDL and DescrizioneBolla. Caricamento resets the result and fills the
 * distributor box, whose key filters BolleLoad. Moving through the list keeps the result members
 * in step with the current row through ItemSelect, but only BollaSelect sets ret to true.
 */
#include "goods/frmBolle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "goods/ControlloBolla.h"
#include "goods/ControlloImmagini.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmBolle::frmBolle(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBolle"));
    setWindowTitle(QStringLiteral("Bolle"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Distributore:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    lblTitle = new QLabel(QStringLiteral("Bolle:"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lvwBolle = ListaReportCrea(this, {QStringLiteral("Descrizione"), QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("IDDL")},
                               {3000, 800, 1500, 0});
    lvwBolle->setObjectName(QStringLiteral("lvwBolle"));
    // The hidden column carries the distributor's ID, which ItemSelect reads back from the row.
    lvwBolle->setColumnHidden(3, true);
    // The list keeps the order it was read in: newest first.
    lvwBolle->setSortingEnabled(false);
    lblTotalRecord = new QLabel(this);
    lblTotalRecord->setObjectName(QStringLiteral("lblTotalRecord"));
    chkTutte = new QCheckBox(QStringLiteral("Tutte le Bolle"), this);
    chkTutte->setObjectName(QStringLiteral("chkTutte"));
    CheckOrdine = new QCheckBox(QStringLiteral("Ordianto "), this);
    CheckOrdine->setObjectName(QStringLiteral("CheckOrdine"));
    CheckOrdine->setVisible(false);
    cmdSelect = pulsante(this, "cmdSelect", QStringLiteral("&Seleziona"));
    // Enter confirms the highlighted note, as this is the dialog's one default button.
    cmdSelect->setDefault(true);
    cmdCancel = pulsante(this, "cmdCancel", QStringLiteral("Chiudi"));

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Label1, 0, 0);
    griglia->addWidget(cboDL, 0, 1, 1, 2);
    griglia->addWidget(lblTitle, 1, 0, 1, 3);
    griglia->addWidget(lvwBolle, 2, 0, 1, 3);
    griglia->addWidget(lblTotalRecord, 3, 0, 1, 3);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(chkTutte);
    opzioni->addWidget(CheckOrdine);
    opzioni->addStretch();
    opzioni->addWidget(cmdSelect);
    opzioni->addWidget(cmdCancel);
    griglia->addLayout(opzioni, 4, 0, 1, 3);
    griglia->setColumnStretch(2, 1);
    resize(450, 380);

    // The signal also fires when code clears or fills the box, not just on a user's choice;
    // mCaricamento keeps those calls from reading the list.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { cboDL_Click(); });
    connect(chkTutte, &QCheckBox::clicked, this, [this] { BolleLoad(); });
    connect(CheckOrdine, &QCheckBox::clicked, this, [this](bool spuntato) {
        if (spuntato)
            OrdianaBolla = 1;
    });
    connect(lvwBolle, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // Covers moves made with the keyboard, which give no itemClicked. The item is null when the
    // list loses its current row, for example on clear.
    connect(lvwBolle, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ItemSelect(item);
    });
    connect(lvwBolle, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        ItemSelect(item);
        BollaSelect();
    });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { BollaSelect(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// ret and IDBolla are reset first, so a window closed without a choice cannot hand back the result
// of an earlier showing.
void frmBolle::Caricamento()
{
    ret = false;
    IDBolla = 0;
    chkTutte->setChecked(false);
    // While the flag is set, cboDL_Click takes over the key without loading. Otherwise clearing,
    // filling and selecting would each read the notes again; the one load comes at the end.
    mCaricamento = true;
    cboDL->clear();
    DLLoad(cboDL, false);
    if (cboDL->count() > 0)
        cboDL->setCurrentIndex(0);
    // Called directly because setCurrentIndex gives no signal when the index is already 0, as it
    // is once a first item enters an empty box.
    cboDL_Click();
    mCaricamento = false;
    BolleLoad();
}

void frmBolle::Chiusura()
{
    // Each showing starts as a new window: the sort option is offered only when the opener asks.
    CheckOrdine->setVisible(false);
}

void frmBolle::cboDL_Click()
{
    // IDDL has to be set before BolleLoad, which filters by it.
    IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    if (!mCaricamento)
        BolleLoad();
}

bool frmBolle::BolleLoad()
{
    // The request for unregistered notes serves one load. It is cleared before the query, so a
    // failed load uses it up as well, and a later change of distributor or of chkTutte reads
    // without it.
    const bool soloNonRegistrate = BollaNotRegistrata;
    BollaNotRegistrata = false;
    lvwBolle->clear();
    if (!Procedura("BolleLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<BollaVoce> voci = BolleElenco(cn, TipoBolla, IDDL, chkTutte->isChecked(), soloNonRegistrate);
        for (const BollaVoce& v : voci) {
            // The document ID is the row's key; the fourth text fills the hidden distributor
            // column.
            QTreeWidgetItem* item = ListaReportAggiungi(lvwBolle, QString::number(v.IDDocumento),
                                                        {v.DescrizioneTipoDoc, QString::number(v.Numero), BollaVoceDataTesto(v),
                                                         QString::number(v.IDFornitore)});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            if (v.Chiusa)
                item->setIcon(0, ControlloImmagini::Chiusa());
        }
        return true;
    })) {
        // The count is rewritten after a failure too, so it matches the rows now in the list and
        // not those of the previous load.
        lblTotalRecord->setText(QStringLiteral("Totale records: ") + QString::number(lvwBolle->topLevelItemCount()));
        return false;
    }
    if (lvwBolle->topLevelItemCount() > 0) {
        // The first row, the newest note, is preselected, so IDBolla can be filled before the user
        // has chosen anything.
        lvwBolle->setCurrentItem(lvwBolle->topLevelItem(0));
        ItemSelect(lvwBolle->topLevelItem(0));
    }
    lblTotalRecord->setText(QStringLiteral("Totale records: ") + QString::number(lvwBolle->topLevelItemCount()));
    return true;
}

// Copies a row into the result members. IDDL takes the row's own distributor in place of the box's
// key. Texts "Consegna" and "12" give "Consegna N. 12 del " followed by the date shown in the row.
void frmBolle::ItemSelect(QTreeWidgetItem* item)
{
    if (!item)
        return;
    IDBolla = ListaReportChiave(item).toInt();
    IDDL = item->text(3).toInt();
    DescrizioneBolla = item->text(0) + QStringLiteral(" N. ") + item->text(1) + QStringLiteral(" del ") + item->text(2);
}

void frmBolle::BollaSelect()
{
    QTreeWidgetItem* item = lvwBolle->currentItem();
    // A row can be current without being selected, for instance after a Ctrl click, so both are
    // checked. On refusal the window stays open.
    if (!item || !item->isSelected()) {
        ret = false;
        MsgBox(QStringLiteral("E' necessario selezionare una bolla"), vbExclamation, QStringLiteral("Seleziona Bolla"));
        return;
    }
    // Copied once more before closing, so that the members surely belong to the confirmed row.
    ItemSelect(item);
    ret = true;
    accept();
}

// Clears the ID that highlighting a row had filled in. ret has been false since Caricamento unless
// a note was confirmed, so closing the window in another way also counts as no choice.
void frmBolle::cmdCancel_Click()
{
    IDBolla = 0;
    ret = false;
    reject();
}
