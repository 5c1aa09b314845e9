#pragma once

#include "core/FinestraDialogo.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Dettagli": the whole list of one block of the bar, for a product the block's grid does not
// show. A choice sets the bar window's Uscitaaltri and Annulla1Vendi0 to 0; anything else leaves
// Annulla1Vendi0 as the bar set it. It writes nothing.
class frmDettaglioBar : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int numeroblocco MEMBER numeroblocco)

public:
    explicit frmDettaglioBar(QWidget* parent = nullptr);

    int numeroblocco = 0;

    QGroupBox* Frame1;
    QTableWidget* GridAltri;
    QLabel* ListaNome;
    QPushButton* CmdVendi;
    QPushButton* Command11;

    void CmdVendi_Click();

protected:
    void Caricamento() override;
};
