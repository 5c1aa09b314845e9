#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "documents/statements/EstrattoContoRighe.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReportEngine;

// "Estratti Conto": a distributor's statements, newest first; the chosen one's delivery and
// returns lines with their weekly balance, its other lines with the totals and the balance the
// distributor states; its print, its check against the documents and its messages. Reads only.
class frmEstrattiConto : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmEstrattiConto(QWidget* parent = nullptr);
    ~frmEstrattiConto() override;

    QLabel* lblDL;
    QComboBox* cboDL;
    QLabel* lblEstrattiConto;
    QComboBox* cboEstrattiConto;
    QLabel* lblRighe;
    QTreeWidget* GrigliaEstratto;
    QLabel* lblTotali;
    QTreeWidget* GrigliaTotali;
    QPushButton* cmdStampa;
    QPushButton* cmdVerifica;
    QPushButton* cmdMessaggi;
    QPushButton* CmdEsci;

    void EstrattiContoLoad(int IDDL);
    bool EstrattoContoPrint(int IDEstrattoConto);
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EstrattoContoLoad(int IDEstrattoConto);
    void cboDL_Click();
    void cboEstrattiConto_Click();
    void cmdStampa_Click();
    void cmdVerifica_Click();
    void cmdMessaggi_Click();

    int mIDDL = 0;
    int mIDEstrattoConto = 0;
    EstrattoContoMostrato mMostrato;
    std::unique_ptr<ReportEngine> mStampa;
};
