#pragma once

#include "core/FinestraDialogo.h"
#include "reservations/Prenotazioni.h"

class PannelloCaricamento;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class QTreeWidget;
class QTreeWidgetItem;

// The open reserved issues of all customers or one, optionally of one title, with ticks: what
// the counter's serving window and the pick-up SMS window share (search, filters, list, ticking,
// F6, F8, the help key, "Chiudi"). Each window lays the parts out with its own buttons.
class ListaUsciteAperte : public FinestraDialogo {
    Q_OBJECT
public:
    // The list's columns (0 name, 1 title, 2 issue, ... 7 customer, 8 issue key, 9 title key)
    // and those the window adds after them.
    enum Colonne { cCliente, cTestata, cUscita, cData, cPrenotate, cDataEvasione, cPrezzo, cIDCliente, cIDUscita, cIDProd };
    ListaUsciteAperte(int topicAiuto, const QStringList& altreColonne, const QList<int>& altreLarghezze, QWidget* parent = nullptr);

    QGroupBox* FrameRicerca1;
    QLineEdit* txtCliente;
    QLineEdit* txtTitolo;
    QPushButton* cmdFindDue;
    QTreeWidget* lvwPrenotazioni;
    QLabel* LblRecordCount;
    PannelloCaricamento* frameLoad;
    QPushButton* cmdSelectAll;
    QPushButton* cmdCloseDue;

    int IDCliente = 0;  // the customer filter, 0 for all
    int IDProd = 0;     // the title filter of the title picker's one search
    int IDUscita = 0;   // the issue filter

    void PrenotazioniFind();
    virtual void ItemSelect(QTreeWidgetItem* riga);
    bool TitoloSearch();
    virtual void PrenotazioniSelectAll(bool spunta);
    void cmdSelectAll_Click();
    void ClienteSearch(bool tasto);

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The texts of the added columns for one row of vPrenotazioniUscite.
    virtual QStringList AltreColonne(const Query& q) const;
    // After the list is filled, with how many rows.
    virtual void RicercaFinita(int righe);
    // The ticked rows, in list order.
    QList<QTreeWidgetItem*> spuntate() const;

    int IDPrenotazioneUscita = 0;
    bool mCercando = false;
    RicercaPrenotazioni mRicerca;
};
