#pragma once

#include "core/FinestraDialogo.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Carica Tabacchi": the tobacco price list. "Aggiornamento Prezzi" downloads the lists of the
// last 30 days into the "tabacchi" folder, reads the newest and writes its prices into the
// products the catalogue holds; "Carica" reads the newest and, once confirmed, adds the products
// the catalogue lacks, for the chosen supplier.
class frmTabacchiCarica : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmTabacchiCarica(QWidget* parent = nullptr);

    int IDFornitoreCarico = 0;
    bool AggiornamentoInCorso = false;

    QFrame* Frame1;
    QLineEdit* txtFornitore;
    QPushButton* CmdControllo;
    QPushButton* CmdLinkTabacchi;
    QPushButton* cmdApplicazioneconai;
    QPushButton* CmdClose;
    QTableWidget* grdRighe;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* lblInfo;
    QProgressBar* ProgressBar1;

    // How long a request of the download waits for the service.
    static int AttesaMs;

    void Initialize();
    void CmdLinkTabacchi_Click();
    // True when a list was read into the grid.
    bool cmdApplicazioneconai_Click();
    void CmdControllo_Click();
    void Label1_Click();
    void txtFornitore_DblClick();
    bool InserisciCaricoNelDatabase();
    bool AggiornaCaricoNelDatabase();

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FornitoreScelto() const;
    void Abilita();
};
