#pragma once

#include <memory>

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Anagrafica Uscite": the issues of one title, newest first. The title comes from a scanned
// code (F5), the title picker (F6) or the subtitle picker (F7, which also opens the issue it
// found); every opening starts with no title.
class frmUscite : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmUscite(QWidget* parent = nullptr);
    ~frmUscite() override;

    // The title listed and the issue selected; 0 for none.
    int IDProd = 0;
    int IDUscita = 0;

    QLabel *lblTitolo, *lblSottotitolo, *LblCodTitolo, *LblCodInforete, *LblCodEditore, *LblGScadResa, *LblTipoProdotto;
    QLabel *LblTipoUscita, *Lbllocazione, *LblDL;
    QLineEdit *txtBarcode, *txtDescrizioneTitolo, *txtDescrizioneSottotitolo;
    QLabel* lblUscite;
    QTreeWidget* lvwUscite;
    QLabel* lblTotaleRecord;
    QPushButton *cmdNew, *cmdDettagli, *cmdDelete, *cmdPrint, *cmdCancel;

    bool CaricaDati(int IDProd);
    void ProdottoInfoClear();
    void ItemSelect(QTreeWidgetItem* item);
    bool CercaTitoliBarcode();
    bool TitoloSearch();
    bool SottoTitoloSearch();
    void AnagraficaUsciteLoad();
    void UscitaOpen();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

protected:
    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListaMostra(bool visibile);
    std::unique_ptr<ReportEngine> mStampa;
};
