#include "documents/frmAliquoteIVA.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/frmAliquotaIVA.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloElimina = QStringLiteral("Elimina Aliquota IVA");
// Codes up to this key are the publications' and stay out of the list's reach.
constexpr int kUltimaChiaveRiservata = 1;
}

frmAliquoteIVA::frmAliquoteIVA(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tabella Aliquote IVA"));
    setModal(true);
    HelpContextSet(this, 282);
    lvwAliquote = ListaReportCrea(this, {QStringLiteral("Descrizione"), QStringLiteral("Aliquota")}, {3000, 3000});
    lvwAliquote->setObjectName(QStringLiteral("lvwAliquote"));
    cmdNuovo = new QPushButton(QStringLiteral("&Nuovo"), this);
    cmdModify = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdDelete = new QPushButton(QStringLiteral("&Elimina"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Aliquote IVA:"), this));
    layout->addWidget(lvwAliquote);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(lvwAliquote, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { mSelezionato = ListaReportChiave(item).toInt(); });
    connect(lvwAliquote, &QTreeWidget::itemDoubleClicked, this, [this] { AliquotaShow(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { AliquotaShow(); });
    connect(cmdNuovo, &QPushButton::clicked, this, &frmAliquoteIVA::cmdNuovo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAliquoteIVA::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmAliquoteIVA::cmdChiudi_Click);
}

void frmAliquoteIVA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        AliquoteLoad();
}

void frmAliquoteIVA::AliquoteLoad()
{
    lvwAliquote->clear();
    lvwAliquote->setUpdatesEnabled(false);
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDIva, Descrizione, Aliquota FROM IVA ORDER BY IDIva"));
        q.execOrThrow();
        while (q.next()) {
            if (q.value(0).toInt() <= kUltimaChiaveRiservata)
                continue;
            ListaReportAggiungi(lvwAliquote, q.value(0).toString(),
                                {q.value(1).isNull() ? QString() : q.value(1).toString(), NumeroTestoRegionale(q.value(2))});
            QCoreApplication::processEvents();
        }
        QTreeWidgetItem* primo = lvwAliquote->topLevelItem(0);
        if (primo)
            lvwAliquote->setCurrentItem(primo);
        mSelezionato = primo ? ListaReportChiave(primo).toInt() : 0;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("AliquoteLoad"), QString(), Failure::from(e));
    }
    lvwAliquote->setUpdatesEnabled(true);
}

void frmAliquoteIVA::AliquotaShow()
{
    if (!lvwAliquote->currentItem())
        return;
    auto* editor = WindowRegistry::get<frmAliquotaIVA>(QStringLiteral("frmAliquotaIVA"));
    if (!editor)
        return;
    editor->IDAliquota = mSelezionato;
    editor->exec();
    if (editor->ret)
        AliquoteLoad();
}

void frmAliquoteIVA::cmdNuovo_Click()
{
    auto* editor = WindowRegistry::get<frmAliquotaIVA>(QStringLiteral("frmAliquotaIVA"));
    if (!editor)
        return;
    editor->IDAliquota = 0;
    editor->exec();
    if (editor->ret)
        AliquoteLoad();
}

bool frmAliquoteIVA::AliquotaIsDeletable()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Uscite WHERE IDIva = ? LIMIT 1"), {mSelezionato}).isNull();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("AliquotaIsDeletable"), QString(), Failure::from(e));
        return false;
    }
}

bool frmAliquoteIVA::AliquotaDelete()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("DELETE FROM IVA WHERE IDIva = ? AND IDIva > ?"), {mSelezionato, kUltimaChiaveRiservata});
        cn.commitOrThrow();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("AliquotaDelete"), QString(), Failure::from(e));
        return false;
    }
}

void frmAliquoteIVA::cmdDelete_Click()
{
    if (!AliquotaIsDeletable()) {
        MsgBox(QStringLiteral("Impossibile procedere con l'operazione."), vbExclamation, kTitoloElimina);
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (AliquotaDelete())
        AliquoteLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloElimina);
}

void frmAliquoteIVA::cmdChiudi_Click()
{
    if (gApp)
        gApp->EventsLoad();
    reject();
}
