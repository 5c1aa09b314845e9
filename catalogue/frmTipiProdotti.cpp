#include "catalogue/frmTipiProdotti.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/frmTipoProdotto.h"
#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina TipoProdotto");
constexpr int kTwipsPerPixel = 15;
}

frmTipiProdotti::frmTipiProdotti(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tabella Tipi Prodotti"));
    setModal(true);
    HelpContextSet(this, 282);
    lvwTipiProdotti = new QTreeWidget(this);
    lvwTipiProdotti->setObjectName(QStringLiteral("lvwTipiProdotti"));
    lvwTipiProdotti->setRootIsDecorated(false);
    lvwTipiProdotti->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTipiProdotti->setColumnCount(1);
    lvwTipiProdotti->setHeaderLabels({QStringLiteral("Descrizione")});
    lvwTipiProdotti->setColumnWidth(0, 3000 / kTwipsPerPixel);
    lvwTipiProdotti->header()->setSectionsClickable(true);
    cmdNuovo = new QPushButton(QStringLiteral("&Nuovo"), this);
    cmdModify = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdDelete = new QPushButton(QStringLiteral("&Elimina"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tipi prodotto:"), this));
    layout->addWidget(lvwTipiProdotti);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(lvwTipiProdotti, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwTipiProdotti, &QTreeWidget::itemDoubleClicked, this, [this] { TipoProdottoShow(); });
    connect(lvwTipiProdotti->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvwTipiProdotti->sortItems(column, Qt::AscendingOrder); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { TipoProdottoShow(); });
    connect(cmdNuovo, &QPushButton::clicked, this, &frmTipiProdotti::cmdNuovo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTipiProdotti::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmTipiProdotti::cmdChiudi_Click);
}

void frmTipiProdotti::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        TipiProdottiLoad();
}

void frmTipiProdotti::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Chiudi"; the close box only closes.
    if (event->key() == Qt::Key_Escape) {
        cmdChiudi_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTipiProdotti::TipiProdottiLoad()
{
    lvwTipiProdotti->clear();
    lvwTipiProdotti->setUpdatesEnabled(false);
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDTipoProdotto, Descrizione FROM TipiProdotto WHERE TipoProdottoInfoRiv IS NULL "
                                   "ORDER BY IDTipoProdotto"));
        q.execOrThrow();
        while (q.next()) {
            auto* item = new QTreeWidgetItem(lvwTipiProdotti);
            item->setData(0, Qt::UserRole, QStringLiteral("#") + q.value(0).toString());
            item->setText(0, q.value(1).isNull() ? QString() : q.value(1).toString());
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipiProdottiLoad"), QString(), Failure::from(e));
    }
    lvwTipiProdotti->setUpdatesEnabled(true);
    QTreeWidgetItem* primo = lvwTipiProdotti->topLevelItem(0);
    if (primo)
        lvwTipiProdotti->setCurrentItem(primo);
    ItemSelect(primo);
}

void frmTipiProdotti::ItemSelect(QTreeWidgetItem* item)
{
    mSelezionato = item ? item->data(0, Qt::UserRole).toString().mid(1).toInt() : 0;
    cmdModify->setEnabled(item != nullptr);
    cmdDelete->setEnabled(item != nullptr);
}

void frmTipiProdotti::TipoProdottoShow()
{
    if (!lvwTipiProdotti->currentItem())
        return;
    auto* editor = WindowRegistry::get<frmTipoProdotto>(QStringLiteral("frmTipoProdotto"));
    if (!editor)
        return;
    editor->IDTipoProdotto = mSelezionato;
    editor->exec();
    if (editor->ret)
        TipiProdottiLoad();
}

void frmTipiProdotti::cmdNuovo_Click()
{
    auto* editor = WindowRegistry::get<frmTipoProdotto>(QStringLiteral("frmTipoProdotto"));
    if (!editor)
        return;
    editor->IDTipoProdotto = 0;
    editor->exec();
    if (editor->ret)
        TipiProdottiLoad();
}

bool frmTipiProdotti::TipoProdottoIsDeletable()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Prodotti WHERE IDTipoProdotto = ? LIMIT 1"), {mSelezionato}).isNull();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipoProdottoIsDeletable"), QString(), Failure::from(e));
        return false;
    }
}

bool frmTipiProdotti::TipoProdottoDelete()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("DELETE FROM TipiProdotto WHERE IDTipoProdotto = ?"), {mSelezionato});
        cn.commitOrThrow();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipoProdottoDelete"), QString(), Failure::from(e));
        return false;
    }
}

void frmTipiProdotti::cmdDelete_Click()
{
    if (!TipoProdottoIsDeletable()) {
        MsgBox(QStringLiteral("Impossibile procedere con l'operazione."), vbExclamation, kTitoloElimina);
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (TipoProdottoDelete())
        TipiProdottiLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}

void frmTipiProdotti::cmdChiudi_Click()
{
    if (gApp)
        gApp->EventsLoad();
    reject();
}
