/*
 * Builds a modal dialog around one label showing the picture from BadgeImmagine; it connects no
 * signals, so closing is left to the base dialog.
 */
#include "parties/frmfidelity.h"

#include <QLabel>
#include <QVBoxLayout>

#include "parties/SoggettiIcone.h"

frmfidelity::frmfidelity(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmfidelity"));
    setWindowTitle(QStringLiteral("Fidelity Card"));
    setModal(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(BadgeImmagine(430));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
}
