/*
 * Edits one alternative barcode and the product it belongs to, in a modal dialog with two modes.
 * NewBarcode chooses the mode: it decides whether the code can be typed, which field gets the
 * focus and the tab order. Saving goes through fixed steps, each of which can stop it: compute the
 * full code, check that it is unique, then store it with the product. The window closes with ret
 * true after the last step succeeds.
 */
#include "catalogue/products/frmBarcodeAlternativo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/products/BarcodeRegole.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "platform/MsgBox.h"

frmBarcodeAlternativo::frmBarcodeAlternativo(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarcodeAlternativo"));
    setWindowTitle(QStringLiteral("Barcode alternativo"));
    setModal(true);
    txtBarcode = new QLineEdit(this);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    cboTitoli = new QComboBox(this);
    cboTitoli->setObjectName(QStringLiteral("cboTitoli"));
    auto* modulo = new QFormLayout;
    modulo->addRow(QStringLiteral("Barcode:"), txtBarcode);
    modulo->addRow(QStringLiteral("Prodotto:"), cboTitoli);
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi "), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton* b : {cmdSave, cmdChiudi})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(modulo);
    v->addLayout(pulsanti);
    resize(480, 140);
    FocusHighlightAttach(txtBarcode, true);
    FocusHighlightAttach(cboTitoli);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* frmBarcodeAlternativo::PrimoCampo() const
{
    // Focus starts on the field the user can change: the code when it is new, the product when the
    // code is locked.
    return NewBarcode ? static_cast<QWidget*>(txtBarcode) : cboTitoli;
}

void frmBarcodeAlternativo::Caricamento()
{
    txtBarcode->setText(BarcodeValue);
    DLTestateLoad(cboTitoli, false, 0, IDProd);
    // The list must be filled before the search. A product that is not in it gives index -1, which
    // leaves the box without a choice.
    cboTitoli->setCurrentIndex(cboTitoli->findData(IDProd));
    txtBarcode->setReadOnly(!NewBarcode);
    txtBarcode->setMaxLength(NewBarcode ? 12 : 13);
    if (NewBarcode)
        setTabOrder(txtBarcode, cboTitoli);
    else
        setTabOrder(cboTitoli, txtBarcode);
}

void frmBarcodeAlternativo::Chiusura()
{
    // The new-code mode lasts for one opening, so the opener has to set it again each time.
    NewBarcode = false;
}

QString frmBarcodeAlternativo::BarcodeGenerate(const QString& CODE)
{
    return Procedura("BarcodeGenerate", QString(), [&] {
        if (CODE.size() != 12)
            return QString();
        // By the EAN-13 rule the twelve digits weigh 1 and 3 in turn: 200000000001 sums to 2 + 1 *
        // 3 = 5, the next multiple of ten is 5 away, and the result is 2000000000015. A negative
        // answer marks a character that is not a digit.
        const int cifra = BarcodeRegole::CifraControllo(CODE);
        if (cifra < 0) {
            MsgBox(QStringLiteral("Inserire solo Cifre il Barcode non è valido!"), vbExclamation);
            return QString();
        }
        return CODE + QString::number(cifra);
    });
}

void frmBarcodeAlternativo::cmdSave_Click()
{
    if (txtBarcode->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire un barcode"), vbExclamation);
        return;
    }
    // Only the first twelve count: the check digit is always computed again.
    const QString codice = BarcodeGenerate(txtBarcode->text().left(12));
    // The limit is raised before the text is set, because a new code is typed under a limit of 12
    // and its check digit would be cut off. When no code could be made, the field is left empty.
    txtBarcode->setMaxLength(13);
    txtBarcode->setText(codice);
    cboTitoli->setFocus();
    if (codice.isEmpty())
        return;
    const QString titolo = QStringLiteral("Salva Barcode Alternativo");
    if (!BarcodeRegole::BarcodeAlternativoIsUnique(codice, IDBarcode)) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione.\r\nIl Barcode è già presente in archivio."), vbExclamation, titolo);
        txtBarcode->setFocus();
        return;
    }
    // With no product chosen the save receives key 0.
    const int prodotto = cboTitoli->currentIndex() >= 0 ? cboTitoli->currentData().toInt() : 0;
    if (!BarcodeRegole::SaveBarcode(IDBarcode, codice, prodotto)) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, titolo);
        return;
    }
    ret = true;
    QDialog::accept();
}
