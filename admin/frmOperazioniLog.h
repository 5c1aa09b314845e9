#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Operazioni Log": the whole operations log, newest first; one entry can be viewed or deleted.
class frmOperazioniLog : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmOperazioniLog(QWidget* parent = nullptr);

    QLabel* lblTitolo;
    QTreeWidget* lvwOperazioniLog;
    QLabel* LblCount;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int IDOperazioneLog = 0;  // the current entry; 0 when the list is empty

    void OperazioniLogLoad();
    void OperazioneLogShow();
    bool OperazioneLogDelete();

protected:
    void Caricamento() override;

private:
    void cmdDelete_Click();
    void cmdChiudi_Click();
};
