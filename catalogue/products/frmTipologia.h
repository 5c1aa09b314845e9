#pragma once

#include "core/FinestraDialogo.h"

class QListWidget;
class QPushButton;
class QTabWidget;

// "Tipologia Prodotto": product types ticked in two lists (editorial and other) and titles
// added one by one with F6 on the "Titolo" tab. "Seleziona" sets ret and leaves the choice in
// lista and BARIDPod as key lists ("9,5,2,": each key followed by a comma, the last scanned
// first), which the opener reads back; "Chiudi" leaves them as they were.
class frmTipologia : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(QString lista MEMBER lista)
    Q_PROPERTY(QString BARIDPod MEMBER BARIDPod)
public:
    explicit frmTipologia(QWidget* parent = nullptr);

    bool ret = false;
    QString lista;
    QString BARIDPod;

    QTabWidget* SSTab;
    QListWidget *lvwTipo, *lvwNonEditoriali, *lvwTitoli;
    QPushButton *cmdselection, *cmdExit;

    void TitoloSearch();
    bool TitoloADD(int IDProd, const QString& DescrizioneTitolo);
    QString BarcodesSelected() const;
    QString TitoliSelected() const;

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
