#pragma once

#include <QColor>

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "Scarica Vendita Terminale": imports the terminal files of the program folder's
// "VenditaTerminale" folder, lists the rows waiting, lets the cashier give a row without issue
// its issue or delete a row, and sells the rows with an issue into the counter sale.
class frmScaricaVenditaTerminale : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool VenditaTerminale MEMBER VenditaTerminale)
    Q_PROPERTY(int IDVenditaTerminale MEMBER IDVenditaTerminale)

public:
    explicit frmScaricaVenditaTerminale(QWidget* parent = nullptr);

    bool VenditaTerminale = false;
    int IDVenditaTerminale = 0;

    void AnalizzaFileVenditaTerminale();
    void Inizializza();
    void Carica();
    void ItemBackColorSet(int riga, const QColor& colore);
    void grdRighe_DblClick();
    void CmdElimina_Click();
    void CmdVendi_Click();

    QLabel* lblPercorso;
    QTableWidget* grdRighe;
    QPushButton* CmdVendi;
    QPushButton* CmdElimina;
    QPushButton* CmdEsci;

protected:
    void Caricamento() override;

private:
    int chiaveRiga(int riga) const;
};
