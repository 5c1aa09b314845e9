#include "documents/frmTipiPagamento.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "documents/frmTipoPagamento.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina TipoPagamento");
}

frmTipiPagamento::frmTipiPagamento(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tabella Tipi Pagamento"));
    setModal(true);
    HelpContextSet(this, 280);
    lvwTipiPagamento = ListaReportCrea(this, {QStringLiteral("Descrizione")}, {6000});
    lvwTipiPagamento->setObjectName(QStringLiteral("lvwTipiPagamento"));
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    cmdNuovo = new QPushButton(QStringLiteral("&Nuovo"), this);
    cmdModify = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdDelete = new QPushButton(QStringLiteral("&Elimina"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tipi Pagamento:"), this));
    layout->addWidget(lvwTipiPagamento);
    layout->addWidget(LblCount);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    lvwTipiPagamento->installEventFilter(this);
    connect(lvwTipiPagamento, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwTipiPagamento, &QTreeWidget::itemDoubleClicked, this, [this] { TipoPagamentoShow(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { TipoPagamentoShow(); });
    connect(cmdNuovo, &QPushButton::clicked, this, &frmTipiPagamento::cmdNuovo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTipiPagamento::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTipiPagamento::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        TipiPagamentoLoad();
}

bool frmTipiPagamento::eventFilter(QObject* watched, QEvent* event)
{
    // The list taking the focus: its highlighted row becomes the selected term.
    if (watched == lvwTipiPagamento && event->type() == QEvent::FocusIn && lvwTipiPagamento->currentItem())
        mSelezionato = ListaReportChiave(lvwTipiPagamento->currentItem()).toInt();
    return QDialog::eventFilter(watched, event);
}

void frmTipiPagamento::TipiPagamentoLoad()
{
    lvwTipiPagamento->clear();
    lvwTipiPagamento->setUpdatesEnabled(false);
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDTipoPagamento, Descrizione FROM TipiPagamento ORDER BY IDTipoPagamento"));
        q.execOrThrow();
        while (q.next()) {
            ListaReportAggiungi(lvwTipiPagamento, q.value(0).toString(), {q.value(1).isNull() ? QString() : q.value(1).toString()});
            QCoreApplication::processEvents();
        }
        QTreeWidgetItem* primo = lvwTipiPagamento->topLevelItem(0);
        if (primo)
            lvwTipiPagamento->setCurrentItem(primo);
        ItemSelect(primo);
        LblCount->setText(QStringLiteral("Totale Records : ") + QString::number(lvwTipiPagamento->topLevelItemCount()));
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipiPagamentoLoad"), QString(), Failure::from(e));
    }
    lvwTipiPagamento->setUpdatesEnabled(true);
}

void frmTipiPagamento::ItemSelect(QTreeWidgetItem* item)
{
    mSelezionato = item ? ListaReportChiave(item).toInt() : 0;
    cmdModify->setEnabled(item != nullptr);
    cmdDelete->setEnabled(item != nullptr);
}

void frmTipiPagamento::TipoPagamentoShow()
{
    if (!lvwTipiPagamento->currentItem())
        return;
    auto* editor = WindowRegistry::get<frmTipoPagamento>(QStringLiteral("frmTipoPagamento"));
    if (!editor)
        return;
    editor->IDTipoPagamento = mSelezionato;
    editor->exec();
    if (editor->ret)
        TipiPagamentoLoad();
}

void frmTipiPagamento::cmdNuovo_Click()
{
    auto* editor = WindowRegistry::get<frmTipoPagamento>(QStringLiteral("frmTipoPagamento"));
    if (!editor)
        return;
    editor->IDTipoPagamento = 0;
    editor->exec();
    if (editor->ret)
        TipiPagamentoLoad();
}

bool frmTipiPagamento::TipoPagamentoDelete()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("DELETE FROM TipiPagamento WHERE IDTipoPagamento = ?"), {mSelezionato});
        cn.commitOrThrow();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TipoPagamentoDelete"), QString(), Failure::from(e));
        return false;
    }
}

void frmTipiPagamento::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedre con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (TipoPagamentoDelete())
        TipiPagamentoLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}
