#include "maintenance/frmStartUp.h"

#include <QLabel>
#include <QVBoxLayout>

frmStartUp::frmStartUp(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Configurazione iniziale"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Configurazione iniziale di Nevari"), this));
}
