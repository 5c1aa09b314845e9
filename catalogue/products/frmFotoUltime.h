#pragma once

#include <QList>

#include "core/FinestraDialogo.h"

class QFrame;
class QLabel;
class QPushButton;

// "Ultime 10 Foto Visualizzate": the ten photos last downloaded from the photo service, as the
// cache keeps them in the program folder, each under its issue's title and cover number. Opened
// by the cover photo window over itself; it only shows, and reads the folder and the database
// again at every activation.
class frmFotoUltime : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmFotoUltime(QWidget* parent = nullptr);

    QList<QLabel*> Foto;     // the image cells, slot 0 to 9
    QList<QLabel*> lblFoto;  // their captions
    QPushButton* cmdClose;
    QFrame* Line1;

    // The pictures, then the captions of the ten slots.
    void Carica();

protected:
    void Caricamento() override;
    void DopoCaricamento() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Disponi();
    bool mAttesaPrimaAttivazione = false;
};
