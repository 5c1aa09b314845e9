#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Copie Rese": the copies of one row of a returns note. The opener sets iCopieRese (the copies
// proposed), iGiacenza (the stock) and the three labels, shows it modally and, when ret
// is true, reads the confirmed iCopieRese.
class frmCopieRese : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int iCopieRese MEMBER iCopieRese)
    Q_PROPERTY(int iGiacenza MEMBER iGiacenza)

public:
    explicit frmCopieRese(QWidget* parent = nullptr);

    bool ret = false;
    int iCopieRese = 0;
    int iGiacenza = 0;

    QLabel* lblDescrizione;
    QLabel* lblNumero;
    QLabel* lblPrezzo;
    QLineEdit* txtCopieRese;
    QToolButton* udCopieReseSu;
    QToolButton* udCopieReseGiu;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    QWidget* PrimoCampo() const override;
    void CopieReseConferma();

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void passo(int n);
};
