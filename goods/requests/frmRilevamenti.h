#pragma once

#include "goods/requests/ListaRichieste.h"

// "Rilevamenti": the distributors' stock surveys with their answers. It opens empty and loads on
// "&Cerca"; a row's tick says whether its answer goes with the next run and "&Salva" stores the
// ticks of the rows listed; "&Visualizza" opens the entry of the survey's answer, "&Stampa"
// prints the last load.
class frmRilevamenti : public ListaRichieste {
    Q_OBJECT

public:
    explicit frmRilevamenti(QWidget* parent = nullptr);

    QTreeWidget* lvwRilevamenti;
    QLabel* LblCount;
    QComboBox* cboRilevamenti;  // "Tutti", "Inviati", "Da Inviare"
    QComboBox* cboRiferimento;  // "(tutti)" and one entry per survey row
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    using ListaRichieste::ItemSelect;
    void RilevamentiLoad();
    bool RilevamentiUpdate();
    void RilevamentiPrint();
    void RiferimentiRilevamentiLoad(QComboBox* combo, bool tutti, int chiave = 0);

protected:
    void Caricamento() override;
    void ListaLoad() override { RilevamentiLoad(); }
    void Cerca() override { RilevamentiLoad(); }
    void ListaPrint() override { RilevamentiPrint(); }
    bool EditorApri(int chiave) override;
    bool RecordDelete() override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};
