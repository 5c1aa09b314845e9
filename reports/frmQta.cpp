/*
 * Lets the user type or step a quantity and, on confirmation, writes it straight into the selected
 * row of the open under-stock list. The list is looked up by name in WindowRegistry rather than
 * passed in. Both the confirm button and Enter in the box end in QtaConfirm, which sets ret before
 * closing; Chiudi rejects the dialog and leaves ret as it was.
 */
#include "reports/frmQta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/WindowRegistry.h"
#include "reports/frmSearchProdottiSottoScorta.h"

namespace {

// The up-down control steps the quantity by one within these bounds.
constexpr int kQtaMinima = 0;
constexpr int kQtaMassima = 99999;

}  // namespace

frmQta::frmQta(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmQta"));
    setWindowTitle(QStringLiteral("Quantità"));
    setModal(true);
    auto* etichetta = new QLabel(QStringLiteral("Quantità:"), this);
    txtQta = new QLineEdit(this);
    txtQta->setObjectName(QStringLiteral("txtQta"));
    txtQta->setAlignment(Qt::AlignRight);
    InputSoloNumericoInstall(txtQta, false, false);
    UpDownQtaSu = new QToolButton(this);
    UpDownQtaSu->setArrowType(Qt::UpArrow);
    UpDownQtaGiu = new QToolButton(this);
    UpDownQtaGiu->setArrowType(Qt::DownArrow);
    cmdConfirm = new QPushButton(QStringLiteral("&Conferma"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // Enter in the box already calls QtaConfirm; an auto-default button would be pressed by the
    // same key as well.
    for (QPushButton* b : {cmdConfirm, cmdChiudi})
        b->setAutoDefault(false);
    auto* freccie = new QVBoxLayout;
    freccie->setSpacing(0);
    freccie->addWidget(UpDownQtaSu);
    freccie->addWidget(UpDownQtaGiu);
    auto* riga = new QHBoxLayout;
    riga->addWidget(etichetta);
    riga->addWidget(txtQta, 1);
    riga->addLayout(freccie);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConfirm);
    pulsanti->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(riga);
    v->addLayout(pulsanti);

    auto passo = [this](int d) {
        // The number is the text before the first space, and text that is no integer counts as 0.
        // So "12 pz" steps up to 13, an empty box steps up to 1, and 0 stepped down stays 0.
        const int n = std::clamp(txtQta->text().section(QLatin1Char(' '), 0, 0).toInt() + d, kQtaMinima, kQtaMassima);
        txtQta->setText(QString::number(n));
    };
    connect(UpDownQtaSu, &QToolButton::clicked, this, [passo] { passo(1); });
    connect(UpDownQtaGiu, &QToolButton::clicked, this, [passo] { passo(-1); });
    connect(txtQta, &QLineEdit::returnPressed, this, &frmQta::QtaConfirm);
    connect(cmdConfirm, &QPushButton::clicked, this, &frmQta::QtaConfirm);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmQta::Caricamento()
{
    ret = false;
}

void frmQta::QtaConfirm()
{
    auto* lista = qobject_cast<frmSearchProdottiSottoScorta*>(WindowRegistry::existing(QStringLiteral("frmSearchProdottiSottoScorta")));
    // The table counts rows from 0 and ItemSetProperty from 1: current row 2 is passed as 3.
    if (lista && lista->grdProdotti->currentRow() >= 0)
        ItemSetProperty(lista->grdProdotti, lista->grdProdotti->currentRow() + 1, QStringLiteral("quantità da ordinare"), txtQta->text());
    ret = true;
    accept();
}
