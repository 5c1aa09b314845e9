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

// "Prenotazioni": the customers' reservations by customer and title. From here the editor
// enters a new reservation or shows the selected one, a reservation is deleted with its unsent
// request, and the last search is printed.
class frmPrenotazioni : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmPrenotazioni(QWidget* parent = nullptr);
    ~frmPrenotazioni() override;

    QGroupBox* FrameRicerca;
    QLineEdit* txtCliente;
    QLineEdit* txtTitolo;
    QPushButton* cmdFind;
    QTreeWidget* lvwPrenotazioni;
    QLabel* LblRecordCount;
    PannelloCaricamento* frameLoad;
    QPushButton* CmdNew;
    QPushButton* CmdNewold;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* CmdClose;

    int IDCliente = 0;  // the customer filter, 0 for all
    int IDProd = 0;     // the title filter of the title picker's one search

    void PrenotazioniFind();
    bool TitoloSearch();
    bool PrenotazioneDelete();
    bool PrenotazioniPrint();
    void ItemSelect(QTreeWidgetItem* riga);
    void PrenotazioneModify();
    void PrenotazioneNew(bool nuovoNumero);
    void ClienteSearch();
    static QString GetDays(int giorno);
    // The preview of the last print, for a test to read.
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IDPrenotazione = 0;
    bool mCercando = false;
    RicercaPrenotazioni mRicerca;
    std::unique_ptr<ReportEngine> mStampa;
};
