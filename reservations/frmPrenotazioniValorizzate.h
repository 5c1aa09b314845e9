#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "reservations/Prenotazioni.h"

class PannelloCaricamento;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Scarico Prenotazioni": the open reserved issues of all customers or one, optionally of one
// title. The ticked ones go to the counter sale (the main window sells them once this window
// has closed), are sold quickly with one document per customer, or are deleted; the selected one
// opens in the editor for its note and suspension; the last search is printed.
class frmPrenotazioniValorizzate : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmPrenotazioniValorizzate(QWidget* parent = nullptr);
    ~frmPrenotazioniValorizzate() override;

    QGroupBox* FrameRicerca1;
    QLineEdit* txtCliente;
    QLineEdit* txtTitolo;
    QPushButton* cmdFindDue;
    QTreeWidget* lvwPrenotazioni;
    QLabel* LblRecordCount;
    PannelloCaricamento* frameLoad;
    QPushButton* cmdSelectAll;
    QPushButton* cmdModify;
    QPushButton* CmdVendi;
    QPushButton* cmdVenditaRapida;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdCloseDue;

    int IDCliente = 0;  // the customer filter, 0 for all
    int IDProd = 0;     // the title filter of the title picker's one search
    int IDUscita = 0;   // the issue filter

    void PrenotazioniFind();
    void ItemSelect(QTreeWidgetItem* riga);
    void PrenotazioneModify();
    bool TitoloSearch();
    void PrenotazioniSelectAll(bool spunta);
    bool PrenotazioniValorizzatePrint();
    bool PrenotazioniDeleteDue();
    void PrenotazioniSellPrepare();
    void cmdVenditaRapida_Click();
    void cmdSelectAll_Click();
    void ClienteSearch(bool tasto);
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IDPrenotazioneUscita = 0;
    bool mCercando = false;
    RicercaPrenotazioni mRicerca;
    std::unique_ptr<ReportEngine> mStampa;

    QList<QTreeWidgetItem*> spuntate() const;
};
