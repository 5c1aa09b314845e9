#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The counted-copies question: the opener sets Qta (the row's current count) and the labels,
// shows it modally and, when ret is true, reads the accepted Qta.
class frmMancanzaEccedenzaCopie : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int Qta MEMBER Qta)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmMancanzaEccedenzaCopie(QWidget* parent = nullptr);

    int Qta = 0;
    bool ret = false;

    QLineEdit* Qta_txt;
    QToolButton* UD1Su;
    QToolButton* UD1Giu;
    QLabel* lblDescrizione;
    QLabel* lblNumero;
    QLabel* lblPrezzo;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    QWidget* PrimoCampo() const override;

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void QtaConferma();
    void passo(int n);
};
