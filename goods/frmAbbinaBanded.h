#pragma once

#include "core/FinestraDialogo.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
struct UscitaBanded;

// "Abbina Banded": the issues of one delivery note without a bundle code and those with one,
// to link selected issues under one code or unlink them. The opener sets IDDL and IDBolla.
class frmAbbinaBanded : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int IDBolla MEMBER IDBolla)

public:
    explicit frmAbbinaBanded(QWidget* parent = nullptr);

    int IDDL = 0;
    int IDBolla = 0;

    QLabel* lblBolla;
    QLabel* Label4;
    QTreeWidget* lvwDaAbbinare;
    QTreeWidget* lvwAbbinati;
    QLabel* lblcountDaAbbinare;
    QLabel* LblAbbinati;
    QPushButton* cmdBolle;
    QPushButton* cmdAbbina;
    QPushButton* cmdScollega;
    QPushButton* cmdLegenda;
    QPushButton* CmdClose;
    QFrame* picLegendaBox;

    bool DaAbbinarePerBollaLoad(int IDBolla);
    bool AbbinatiPerBollaLoad(int IDBolla);
    bool Abbina();
    bool Scollega();
    static bool ControlRowSelected(const QTreeWidget* lista);
    void lvwAbbinati_Click();
    void cmdBolle_Click();

protected:
    void Caricamento() override;

private:
    void righeAggiungi(QTreeWidget* lista, const QList<UscitaBanded>& uscite);
    QList<int> selezionate(const QTreeWidget* lista) const;
};
