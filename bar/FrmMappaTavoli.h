#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// "Mappa Tavoli": a square grid on which a click places or removes a table symbol. It keeps
// nothing: each opening starts blank. "&Salva", the timer and "Command1" do nothing.
class FrmMappaTavoli : public FinestraDialogo {
    Q_OBJECT
public:
    explicit FrmMappaTavoli(QWidget* parent = nullptr);

    QTableWidget* MappaTavGrid;
    QLabel* PictureVuoto;
    QLabel* PictureTavolo;
    QTimer* Timer1;
    QPushButton* Command1;
    QPushButton* CmdAssegna;
    QPushButton* CmdClose;

    void MappaTavGrid_Click(int riga, int colonna);
    // Whether the cell shows a table.
    bool Tavolo(int riga, int colonna) const;

protected:
    void Caricamento() override;
};
