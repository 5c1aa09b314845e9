#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QScrollBar;

// "FotoAnteprima": a cover photo drawn at a chosen scale. No window opens it yet, and nothing
// sets its zoom factor; its scroll bars do nothing.
class FrmFotoAnteprima : public FinestraDialogo {
    Q_OBJECT
public:
    explicit FrmFotoAnteprima(QWidget* parent = nullptr);

    float Zoom = 0;
    QLabel* PicAnteprima;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;

    // Draws the source's picture into the preview box, both of the source's size times Zoom.
    void zooms(const QLabel* sorgente);
};
