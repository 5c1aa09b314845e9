#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "Titoli con fornito uguale a zero": the publications that a delivery note offers without
// supplying them. The opener sets IDBolla and shows it; it only reads.
class frmPubbDisponibili : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDBolla MEMBER IDBolla)

public:
    explicit frmPubbDisponibili(QWidget* parent = nullptr);

    int IDBolla = 0;

    QLabel* lblTitolo;
    QTreeWidget* lvwPubblicazioni;
    QLabel* lblTotRecords;
    QPushButton* CmdExit;

    void PubblicazioniLoad();

protected:
    void Caricamento() override;
};
