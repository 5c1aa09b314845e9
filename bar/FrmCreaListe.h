#pragma once

#include "core/FinestraDialogo.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Configurazione liste": which list each of the bar's twelve blocks shows. A click marks a
// block, a double click on a list name gives it that list, "Elimina" takes it away; each change
// is stored at once (BarBlocchi) and the blocks read again. The mark lasts while the window is open.
class FrmCreaListe : public FinestraDialogo {
    Q_OBJECT
public:
    explicit FrmCreaListe(QWidget* parent = nullptr);

    QGroupBox* Frame1[12];
    QTableWidget* MSFlexGrid1[12];
    QPushButton* CmdIiserisci0[12];
    QListWidget* List2;
    QPushButton* CmdEliminaLista;
    QPushButton* cmdEnd;

    void Form_Load();
    void MSFlexGrid1_Click(int indice);
    void List2_DblClick();
    void CmdEliminaLista_Click();
    // The marked block; -1 when none is.
    int BloccoSegnato() const { return mSegnato; }

protected:
    void Caricamento() override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    int mSegnato = -1;
};
