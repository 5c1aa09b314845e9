/*
 * Shows whether one document is paid and on what date, and writes the user's change back. The
 * opener sets IDDocumento, then Caricamento fills the boxes from the Documenti row through
 * DocumentoPagamentoLoad. Confirming runs DocumentoPagamentoSave, which locks the document and the
 * ones billed by it before handing the mark and date to DocumentoPagamentoSet in one transaction.
 * The tick in chkPagato drives both sides: it decides whether the date is visible and whether a
 * date is saved. Load and save open their own connection, and a failure in either comes back as
 * false.
 */
#include "documents/frmDocumentoPagamento.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataDigitabile.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmDocumentoPagamento::frmDocumentoPagamento(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Pagamento"));
    setModal(true);
    lblDataScadenza = new QLabel(this);
    lblDataScadenza->setObjectName(QStringLiteral("lblDataScadenza"));
    txtCondizioniDiPagamento = new QLineEdit(this);
    txtCondizioniDiPagamento->setObjectName(QStringLiteral("txtCondizioniDiPagamento"));
    chkPagato = new QCheckBox(this);
    chkPagato->setObjectName(QStringLiteral("chkPagato"));
    lblDataPagamento = new QLabel(QStringLiteral("Data Pagamento:"), this);
    lblDataPagamento->setObjectName(QStringLiteral("lblDataPagamento"));
    dtpDataPagamento = new QDateEdit(this);
    dtpDataPagamento->setObjectName(QStringLiteral("dtpDataPagamento"));
    dtpDataPagamento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataPagamento->setCalendarPopup(true);
    DataDigitabile(dtpDataPagamento);
    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Neither button takes Enter by gaining the focus, so Enter in the date or text box does not
    // save or close the window by accident.
    cmdOk->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Data Scadenza:"), this), 0, 0);
    grid->addWidget(lblDataScadenza, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Condizioni di pagamento:"), this), 1, 0);
    grid->addWidget(txtCondizioniDiPagamento, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pagato:"), this), 2, 0);
    grid->addWidget(chkPagato, 2, 1);
    grid->addWidget(lblDataPagamento, 3, 0);
    grid->addWidget(dtpDataPagamento, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(chkPagato, &QCheckBox::toggled, this, &frmDocumentoPagamento::chkPagato_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDocumentoPagamento::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // The box starts unticked and has emitted no toggled signal yet, so the handler is run once by
    // hand to hide the date fields.
    chkPagato_Click();
}

void frmDocumentoPagamento::Caricamento()
{
    // The result is not needed here: after a failed load the window still opens, with the boxes as
    // far as the load got.
    DocumentoPagamentoLoad();
}

void frmDocumentoPagamento::chkPagato_Click()
{
    lblDataPagamento->setVisible(chkPagato->isChecked());
    dtpDataPagamento->setVisible(chkPagato->isChecked());
}

bool frmDocumentoPagamento::DocumentoPagamentoLoad()
{
    // The window lives on between documents: what the last one showed goes first.
    lblDataScadenza->clear();
    txtCondizioniDiPagamento->clear();
    chkPagato->setEnabled(true);
    dtpDataPagamento->setEnabled(true);
    // Unticking a ticked box emits toggled, which hides the date fields left visible by the
    // previous document.
    chkPagato->setChecked(false);
    return Procedura("DocumentoPagamentoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Scadenza, CondizionePagamento, Pagato, DataPagamento FROM Documenti WHERE IDDocumento = ?"),
                {IDDocumento});
        q.execOrThrow();
        if (!q.next()) {
            // With no such document the window stays unpaid and empty, and today is ready as the
            // date should the user tick the box.
            dtpDataPagamento->setDate(Clock::today());
            return true;
        }
        const QVariant scadenza = q.value(0);
        lblDataScadenza->setText(ColonnaData(scadenza).date().toString(QStringLiteral("dd/MM/yyyy")));
        const bool pagato = ColonnaFlag(q.value(2));
        chkPagato->setChecked(pagato);
        // A paid document can be neither turned back nor re-dated here.
        chkPagato->setEnabled(!pagato);
        dtpDataPagamento->setEnabled(!pagato);
        const QVariant dataPagamento = q.value(3);
        // An unpaid document has no payment date, so today is proposed; it becomes visible once
        // the box is ticked.
        dtpDataPagamento->setDate(dataPagamento.isNull() ? Clock::today() : dataPagamento.toDateTime().date());
        txtCondizioniDiPagamento->setText(ColonnaTesto(q.value(1)));
        return true;
    });
}

bool frmDocumentoPagamento::DocumentoPagamentoSave()
{
    return Procedura("DocumentoPagamentoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // Locks the document row until the commit, so another save of the same document waits.
        // When the row no longer exists nothing is written, and the save still counts as done.
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDDocumento FROM Documenti WHERE IDDocumento = ? FOR UPDATE"), {IDDocumento});
        if (!esiste.isNull()) {
            const bool pagato = chkPagato->isChecked();
            // Unpaid passes a null date and time; paid passes midnight of the chosen day, for
            // example 05/03 at 00:00, since the box holds no time.
            const QDateTime data = pagato ? QDateTime(dtpDataPagamento->date(), QTime(0, 0)) : QDateTime();
            // The documents this one billed, when it is a deferred invoice, follow it.
            ExecOrThrow(cn, QStringLiteral("SELECT IDDocumento FROM Documenti WHERE IDFatturaDifferita = ? ORDER BY IDDocumento FOR UPDATE"),
                        {IDDocumento});
            // Both calls take the same mark and date and come before the single commit, so an
            // exception in the second keeps the first from being committed.
            DocumentoPagamentoSet(cn, IDDocumento, pagato, data, true);
            DocumentoPagamentoSet(cn, IDDocumento, pagato, data, false);
        }
        cn.commitOrThrow();
        return true;
    });
}

void frmDocumentoPagamento::cmdOk_Click()
{
    // The window closes after a successful save; otherwise it stays open with the user's entries,
    // so the save can be tried again.
    if (DocumentoPagamentoSave())
        accept();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Pagamento Documento"));
}
