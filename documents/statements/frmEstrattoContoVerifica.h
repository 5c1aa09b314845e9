#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "Estratto Conto DL Verifica": a statement's delivery and returns lines beside the shop's own
// documents of the distributor, day by day, in colour groups. Its opener sets IDEstrattoConto and
// IDDL. Reads only.
class frmEstrattoContoVerifica : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDEstrattoConto MEMBER IDEstrattoConto)
    Q_PROPERTY(int IDDL MEMBER IDDL)

public:
    explicit frmEstrattoContoVerifica(QWidget* parent = nullptr);

    int IDEstrattoConto = 0;
    int IDDL = 0;

    QLabel* lblDal;
    QLabel* lblAl;
    QLabel* lblEstrattoContoNumero;
    QLabel* lblEstrattoContoData;
    QLabel* lblRighe;
    QTreeWidget* lvwRighe;
    QPushButton* CmdEsci;

    void EstrattoContoLoad();
    void EstrattoContoVerificaLoad(int IDEstrattoConto, int IDDL);

protected:
    void Caricamento() override;
};
