#pragma once

#include "core/FinestraDialogo.h"
#include "updater/CPatch.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "Nevari Update!": the updater's window. "&Installa" runs the install run over the package
// folders; "Chiudi" ends the updater. The main program is not started again.
class frmNevUpdate : public FinestraDialogo, public FinestraAggiornamento {
    Q_OBJECT
public:
    frmNevUpdate(StatoAggiornamento& stato, CPatch& patch, QWidget* parent = nullptr);

    void MsgAdd(const QString& testo) override;
    void MsgAdd(const QString& testo, const QString& colore);
    void Descrizione(const QString& testo) override;
    void Parziale(int valore, int massimo) override;
    void Totale(int valore, int massimo, const QString& testo) override;

    void cmdInstalla_Click();
    // Not while a run goes on.
    void reject() override;

    QTreeWidget* lvwMsg;
    QLabel* lblAggInsta;
    QProgressBar* PrgBarAggTotali;
    QLabel* LblTot;
    QLabel* lblProgDescription;
    QProgressBar* PrgBarAggParziali;
    QLabel* lblParzial;
    QPushButton* cmdInstalla;
    QPushButton* cmdChiudi;

private:
    void avanzamentoMostra(bool mostra);
    StatoAggiornamento& mStato;
    CPatch& mPatch;
    bool mInCorso = false;
};
