#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Assegnazione Lista al Blocco ": the bar's product lists, made, filled from the catalogue by
// product type, ordered, emptied and deleted; each change is stored at once (BarListe) and the
// views read again.
class frmListeBlocchi : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmListeBlocchi(QWidget* parent = nullptr);

    QComboBox* CboListe;
    QPushButton* CmdNuovalista;
    QPushButton* Command1;
    QGroupBox* Frame1;
    QLineEdit* Text1[2];
    QTableWidget* CreaListGrid;
    QLineEdit* TextprodottiLista;
    QPushButton* CmdSu;
    QPushButton* CmdGiu;
    QPushButton* CmdElimina;
    QPushButton* CmdColor;
    QComboBox* CboTipologia;
    QGroupBox* Frame2;
    QListWidget* Listone;
    QLineEdit* TextprodottiListone1;
    QLineEdit* TextProdSel;
    QCheckBox* chkSelect;
    QPushButton* CmdInserisciProdotti;
    QLineEdit* txtBarcode;
    QLineEdit* txtDescrizioneProdotto;
    QPushButton* Command5;
    QPushButton* Command4;
    QPushButton* CmdAnagProdotti;

    void ListeLoad();
    void TipologiaLoad();
    void CboListe_Click();
    void CboTipologia_Click();
    void CmdNuovalista_Click();
    void Command1_Click();
    void CmdInserisciProdotti_Click();
    void CmdElimina_Click();
    void spostasu();
    void spostagiu();
    void CmdColor_Click();
    void ProdottoSearchbar();
    // The key of the chosen list; -1 when none is chosen.
    int ListaScelta() const;

protected:
    void Caricamento() override;

private:
    void sposta(int verso, const char* procedura);
    void selezionatiMostra();
};
