/*
 * Takes the entry of one payment against the statement whose number, date and total it shows.
 * Caricamento resets the fields for each opening; saving gathers them into a NuovoPagamento, has
 * it checked and then passes it to storage. Only a successful save sets ret and accepts the
 * dialog, while a refused or failed one leaves the window open with the entry as typed.
 */
#include "documents/statements/frmPagamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/FormHelpers.h"
#include "core/lookups/ListFillers.h"
#include "documents/statements/ControlliEstratti.h"
#include "documents/statements/Pagamenti.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"

namespace {

// The owner deletes the box; the object name is what findChild and style sheets go by.
QLineEdit* casella(QWidget* owner, const char* nome)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

QCheckBox* spunta(QWidget* owner, const char* nome, const QString& testo)
{
    auto* c = new QCheckBox(testo, owner);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

}  // namespace

frmPagamento::frmPagamento(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPagamento"));
    setWindowTitle(QStringLiteral("Pagamento"));
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral("Estratto Conto"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblNumero = EtichettaNominata(Frame1, "lblNumero");
    lblData = EtichettaNominata(Frame1, "lblData");
    txtTotale = casella(Frame1, "txtTotale");
    txtTotale->setAlignment(Qt::AlignRight);
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    dtpDataPagamento = new QDateEdit(Frame2);
    dtpDataPagamento->setObjectName(QStringLiteral("dtpDataPagamento"));
    dtpDataPagamento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataPagamento->setCalendarPopup(true);
    cboTipoPagamento = new QComboBox(Frame2);
    cboTipoPagamento->setObjectName(QStringLiteral("cboTipoPagamento"));
    chkAcconto = spunta(Frame2, "chkAcconto", QStringLiteral("Acconto"));
    chkSaldo = spunta(Frame2, "chkSaldo", QStringLiteral("Saldo"));
    txtDescPagamento = casella(Frame2, "txtDescPagamento");
    // Typed and pasted text both stop at 30 characters; the notes box below gets no such limit.
    txtDescPagamento->setMaxLength(30);
    txtNote = casella(Frame2, "txtNote");
    cmdSave = PulsanteNominato(this, "cmdSave", QStringLiteral("&Salva"));
    CmdEsci = PulsanteNominato(this, "CmdEsci", QStringLiteral("Chiudi"));

    auto* estratto = new QGridLayout(Frame1);
    estratto->addWidget(new QLabel(QStringLiteral("Numero:"), Frame1), 0, 0);
    estratto->addWidget(lblNumero, 0, 1);
    estratto->addWidget(new QLabel(QStringLiteral("Data:"), Frame1), 0, 2);
    estratto->addWidget(lblData, 0, 3);
    estratto->addWidget(new QLabel(QStringLiteral("Totale € :"), Frame1), 1, 0);
    estratto->addWidget(txtTotale, 1, 1);
    auto* dati = new QGridLayout(Frame2);
    dati->addWidget(new QLabel(QStringLiteral("Data Pagamento:"), Frame2), 0, 0);
    dati->addWidget(dtpDataPagamento, 0, 1);
    dati->addWidget(new QLabel(QStringLiteral("Tipo Pagamento:"), Frame2), 1, 0);
    dati->addWidget(cboTipoPagamento, 1, 1);
    dati->addWidget(chkAcconto, 2, 0);
    dati->addWidget(chkSaldo, 2, 1);
    dati->addWidget(new QLabel(QStringLiteral("Descrizione Pagamento:"), Frame2), 3, 0);
    dati->addWidget(txtDescPagamento, 3, 1);
    dati->addWidget(new QLabel(QStringLiteral("Note:"), Frame2), 4, 0);
    dati->addWidget(txtNote, 4, 1);
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Frame1, 0, 0);
    griglia->addWidget(Frame2, 1, 0);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdSave);
    pulsanti->addStretch();
    pulsanti->addWidget(CmdEsci);
    griglia->addLayout(pulsanti, 2, 0);
    FocusHighlightAttach(txtTotale, true);
    FocusHighlightAttach(txtDescPagamento, true);
    FocusHighlightAttach(cboTipoPagamento);

    // The two boxes exclude each other; clearing the ticked one leaves both clear.
    connect(chkAcconto, &QCheckBox::toggled, this, [this](bool on) {
        // The test for on is what makes the exclusion work. Ticking Acconto unticks Saldo, whose
        // handler then gets false and stops; without the test it would untick Acconto again and
        // undo the choice.
        if (on)
            chkSaldo->setChecked(false);
    });
    connect(chkSaldo, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkAcconto->setChecked(false);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (PagamentiSave()) {
            // ret is set before accept() closes the dialog, so whoever waits for the closing
            // already finds it true.
            ret = true;
            accept();
        }
    });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

void frmPagamento::Caricamento()
{
    // Reset at each load, so that a window opened again and then cancelled does not report the
    // payment stored earlier.
    ret = false;
    DatiEstrattoContoLoad(IDEstrattoConto);
    TipiPagamentoLoad(cboTipoPagamento, 1);
    // Ticking Saldo also unticks an Acconto left from an earlier entry, through the handler above.
    chkSaldo->setChecked(true);
    dtpDataPagamento->setDate(Clock::today());
    txtDescPagamento->clear();
    txtNote->clear();
}

// The fields are emptied before the reading and then set from a fresh DatiEstrattoConto. The total
// is only a proposal: the box stays editable and its text is what gets saved. The leading :: picks
// the free function that this method hides.
void frmPagamento::DatiEstrattoContoLoad(int id)
{
    txtTotale->clear();
    lblNumero->clear();
    lblData->clear();
    DatiEstrattoConto d;
    ::DatiEstrattoContoLoad(id, d);
    lblNumero->setText(d.numero);
    lblData->setText(d.data);
    txtTotale->setText(d.totale);
}

// Collects the entry, has it checked and stores it. False means that nothing was stored, and the
// caller keeps the window open.
bool frmPagamento::PagamentiSave()
{
    NuovoPagamento p;
    p.IDDL = IDDL;
    p.IDEstrattoConto = IDEstrattoConto;
    // The payment counts by day, so its time is fixed at midnight.
    p.DataPagamento = QDateTime(dtpDataPagamento->date(), QTime(0, 0));
    // Without a chosen type the key is 0, which PagamentoControlla refuses.
    p.TipoPagamento = cboTipoPagamento->currentIndex() >= 0 ? VoceChiave(cboTipoPagamento, cboTipoPagamento->currentIndex()) : 0;
    // The amount goes on as typed; parsing and rounding belong to the storing side, where 12,3456
    // becomes 12.35.
    p.importo = txtTotale->text();
    // Only Acconto is passed on. With neither box ticked the payment is therefore stored as a
    // balance, just as when Saldo is ticked.
    p.acconto = chkAcconto->isChecked();
    p.DescPagamento = txtDescPagamento->text();
    p.Note = txtNote->text();
    // Refused before any key is taken, saying why.
    const QString motivo = PagamentoControlla(p);
    if (!motivo.isEmpty()) {
        MsgBox(motivo, vbExclamation, QStringLiteral("Pagamento"));
        // The wording of the reason picks the field to correct: one that begins with "Importo"
        // leads to the amount, any other to the payment type. A change to those messages has to
        // keep that first word. The cast is needed because the two widget pointers have no common
        // type of their own.
        QWidget* campo = motivo.startsWith(QStringLiteral("Importo")) ? static_cast<QWidget*>(txtTotale) : cboTipoPagamento;
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The qualified name reaches the storing function; without :: the name would find this method.
    return ::PagamentiSave(p);
}
