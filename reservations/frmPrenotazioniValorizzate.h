#pragma once

#include <memory>

#include "reservations/ListaUsciteAperte.h"

class QPushButton;
class QTreeWidgetItem;
class ReportEngine;

// "Scarico Prenotazioni": the open reserved issues of all customers or one, optionally of one
// title. The ticked ones go to the counter sale (the main window sells them once this window
// has closed), are sold quickly with one document per customer, or are deleted; the selected one
// opens in the editor for its note and suspension; the last search is printed.
class frmPrenotazioniValorizzate : public ListaUsciteAperte {
    Q_OBJECT
public:
    explicit frmPrenotazioniValorizzate(QWidget* parent = nullptr);
    ~frmPrenotazioniValorizzate() override;

    QPushButton* cmdModify;
    QPushButton* CmdVendi;
    QPushButton* cmdVenditaRapida;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;

    void ItemSelect(QTreeWidgetItem* riga) override;
    void PrenotazioneModify();
    // Only the rows of one customer are ticked all at once.
    void PrenotazioniSelectAll(bool spunta) override;
    bool PrenotazioniValorizzatePrint();
    bool PrenotazioniDeleteDue();
    void PrenotazioniSellPrepare();
    void cmdVenditaRapida_Click();
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void RicercaFinita(int righe) override;

private:
    std::unique_ptr<ReportEngine> mStampa;
};
