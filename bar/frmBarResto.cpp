/*
 * Feeds the inherited change window a total set from outside and passes its receipt request to the
 * bar window, when one is linked.
 */
#include "bar/frmBarResto.h"

#include <QPushButton>

#include "bar/frmNevariBar.h"

frmBarResto::frmBarResto(QWidget* parent) : frmResto(parent)
{
    setObjectName(QStringLiteral("frmBarResto"));
}

QString frmBarResto::TotaleDaMostrare() const
{
    return Totale;
}

void frmBarResto::ScontrinoManda()
{
    if (bar)
        bar->CmdScontrino_Click();
}

void frmBarResto::Caricamento()
{
    // The base load runs first, so that the visibility set here is the one that stays.
    frmResto::Caricamento();
    cmdRegistratore->setVisible(Registratore);
}
