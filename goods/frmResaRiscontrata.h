#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "goods/ReseRiscontrate.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ReportEngine;

// "Resa Riscontrata": a distributor's acknowledged return beside the shop's own returns note,
// issue by issue, the differing rows red, with six totals and a print. It only reads. The opener
// sets IDDocumento (an acknowledged document); the list button and F4 pick another one.
class frmResaRiscontrata : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)

public:
    explicit frmResaRiscontrata(QWidget* parent = nullptr);
    ~frmResaRiscontrata() override;

    int IDDocumento = 0;

    QLabel* lblBolla;
    QPushButton* cmdBolle;
    QPushButton* cmdSpuntati;
    QLabel* lblResa;
    QTableWidget* grdRighe;
    QLabel* lblCaricamento;
    QLabel* lblRighe;
    QLineEdit* txTotcalcPV;
    QLineEdit* txTotcalcDL;
    QLineEdit* txtTotaleTD;
    QLineEdit* txttotaleTR;
    QLineEdit* txtTotCopiePV;
    QLineEdit* txtCopieDL;
    QPushButton* cmdStampa;
    QPushButton* CmdClose;

    // The comparison list of the last load, which the print reads.
    QList<Rese::RigaRiscontro> Lista;
    // The last print, kept while the window lives.
    std::unique_ptr<ReportEngine> Report;

    bool ReseRiscontrateLoad(bool SoloDiscordanti);
    void cmdBolle_Click();
    void cmdSpuntati_Click();
    void cmdStampa_Click();

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Initialize();
    void SetGridRowColor();
    void SelectRow();
};
