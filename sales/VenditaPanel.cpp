#include "sales/VenditaPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VenditaPanel::VenditaPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picVendita"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Barcode:"), this));
    txtBarcode = new QLineEdit(this);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    row->addWidget(txtBarcode, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    cmdRegistratore = new QPushButton(QStringLiteral("Registratore Cassa F4"), this);
    cmdRegistratore->setObjectName(QStringLiteral("cmdRegistratore"));
    cmdEnd = new QPushButton(QStringLiteral("Esci"), this);
    cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    buttons->addStretch(1);
    buttons->addWidget(cmdRegistratore);
    buttons->addWidget(cmdEnd);
    layout->addLayout(buttons);
}

void VenditaPanel::LvwVenditeInitialize()
{
    txtBarcode->clear();
}
