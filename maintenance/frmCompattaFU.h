#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "Marca Titoli Fornito Zero": runs the marking of the titles without recent supplies (with a
// cancel from its own start button) and its reverse (maintenance/CompattaFU).
class frmCompattaFU : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmCompattaFU(QWidget* parent = nullptr);

    QLabel* lblnumrec;
    QProgressBar* ProgBar;
    QPushButton* cmdCompatta;
    QPushButton* cmdRipristina;
    QPushButton* CmdClose;
    QLabel* play;
    QLabel* stop;

    void cmdCompatta_Click();
    void cmdRipristina_Click();
    bool InCorso() const { return mInCorso; }

protected:
    void Caricamento() override;
    void reject() override;

private:
    void Avvia(bool avvio);
    void Conta(int n);

    bool mInCorso = false;
    bool mAnnulla = false;
};
