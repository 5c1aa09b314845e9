#include "maintenance/frmAgent.h"

frmAgent::frmAgent(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Agente"));
}
