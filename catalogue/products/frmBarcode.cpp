/*
 * Runs a small modal dialog that shows one issue and takes the barcode typed or scanned for it. On
 * opening, UscitaLoad empties the fields and reads the issue through BarcodeRegole; the save
 * button then stores the text under the same IDUscita. That key must therefore be set before the
 * window opens and stay unchanged until it closes. The outcome goes back to the opener through ret
 * and BarCode.
 */
#include "catalogue/products/frmBarcode.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/products/BarcodeRegole.h"
#include "core/FormHelpers.h"
#include "platform/MsgBox.h"

frmBarcode::frmBarcode(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarcode"));
    setWindowTitle(QStringLiteral("Assegna Barcode"));
    setModal(true);
    auto etichetta = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    LblProdotto = etichetta("LblProdotto");
    LblDescTestata = etichetta("LblDescTestata");
    LblNum = etichetta("LblNum");
    txtBarcode = new QLineEdit(this);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    auto* modulo = new QFormLayout;
    modulo->addRow(QStringLiteral("Codice Titolo:"), LblProdotto);
    modulo->addRow(QStringLiteral("Titolo:"), LblDescTestata);
    modulo->addRow(QStringLiteral("Numero:"), LblNum);
    modulo->addRow(QStringLiteral("Barcode:"), txtBarcode);

    CmdAssegna = new QPushButton(QStringLiteral("&Salva"), this);
    CmdAssegna->setObjectName(QStringLiteral("CmdAssegna"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Enter after a scan saves nothing: only "&Salva" does.
    for (QPushButton* b : {CmdAssegna, cmdChiudi}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(CmdAssegna);
    pulsanti->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(modulo);
    v->addLayout(pulsanti);
    resize(460, 180);

    connect(CmdAssegna, &QPushButton::clicked, this, [this] { CmdAssegna_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    FocusHighlightAttach(txtBarcode);
}

QWidget* frmBarcode::PrimoCampo() const
{
    return txtBarcode;
}

void frmBarcode::Caricamento()
{
    UscitaLoad(IDUscita);
}

void frmBarcode::UscitaLoad(int uscita)
{
    // The flag and the fields are emptied before the read, because the window is used again: an
    // issue that is not found then shows blank fields, not those of the issue before it.
    ret = false;
    for (QLabel* l : {LblProdotto, LblDescTestata, LblNum})
        l->clear();
    txtBarcode->clear();
    UscitaBarcode u;
    if (!BarcodeRegole::UscitaLoad(uscita, u)) {
        MsgBox(QStringLiteral("Uscita non trovata"), vbExclamation);
        return;
    }
    LblProdotto->setText(u.CodiceTestata);
    LblDescTestata->setText(u.Testata);
    LblNum->setText(u.NumeroCopertina);
    txtBarcode->setText(u.BarcodeAddon);
    txtBarcode->setEnabled(true);
}

void frmBarcode::CmdAssegna_Click()
{
    const QString codice = txtBarcode->text();
    if (codice.isEmpty()) {
        MsgBox(QStringLiteral("E' necessario specificare un Barcode."), vbExclamation);
        return;
    }
    // A failed save leaves the window open with the typed text still in the field, so the user can
    // correct it and press the button again. ret keeps the false set by UscitaLoad, and becomes
    // true just before the window closes.
    if (!BarcodeRegole::UscitaSalva(IDUscita, codice)) {
        BarCode.clear();
        return;
    }
    BarCode = codice;
    ret = true;
    QDialog::accept();
}
