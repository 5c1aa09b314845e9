#pragma once

#include "catalogue/RicercaFinestra.h"

class QLabel;

// "Cerca Titolo": the title picker that many windows open by name. The opener says which titles
// are offered through typed fields (a source of the picker's own and the keys that narrow it),
// never through a query text; the picker adds the typed name and the order. After it closes the
// opener reads ret and, when true, IDProd (0 when "&Seleziona" was pressed with nothing chosen).
// The source and its keys go back to their defaults after every showing, so that an opener that
// sets only some of them never inherits the others from an earlier opener.
class frmTitoloSearch : public RicercaFinestra {
    Q_OBJECT
public:
    // Where the titles come from; each row names a title, several rows may name the same one.
    enum Sorgenti {
        Prodotti,            // the titles and products, of one distributor when IDDL is not 0
        RigheDocumento,      // the rows of document IDDocumento, of one distributor when IDDL is not 0
        CopieRese,           // the returned copies of document IDDocumento
        MancanzeEccedenze,   // the shortage and excess claims, of one distributor when IDDL is not 0
        VariazioniServizio,  // the service variations, of one distributor when IDDL is not 0
        Rifornimenti,        // the restocking requests, of one distributor when IDDL is not 0
        PrenotazioniAperte,  // the titles with open reserved issues, of one customer when IDCliente is above 0
        Prenotazioni,        // the titles with reservations, of one customer when IDCliente is above 0
    };
    Q_ENUM(Sorgenti)

private:
    Q_PROPERTY(Sorgenti Sorgente MEMBER Sorgente)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(int IDCliente MEMBER IDCliente)

public:
    explicit frmTitoloSearch(QWidget* parent = nullptr);

    Sorgenti Sorgente = Prodotti;
    int IDDL = 0;
    int IDDocumento = 0;
    int IDCliente = 0;

    QLabel* Label1;
    QLabel* lblTotaleTitoli;
    QLabel* Label2;

    // Fills the list with the offered titles whose name is like the pattern, by name.
    void TestateLoadEx(QListWidget* lista, const QString& strSearch);
    void ListeClear(bool reset) override;


protected:
    void Caricamento() override;
    void Chiusura() override;
    void RicercaCerca(const QString& pattern) override;
    void RicercaInvioCasella() override;
    void RicercaInvioLista() override;
};
