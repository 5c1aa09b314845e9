#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Resa Respinta": copies of an issue that the distributor rejected and sent back. "Conferma"
// records them on the issue with today's date and puts them back into its stock. The opener sets
// IDUscita and reads ret (True after a save) once the dialog has closed.
class frmResaRespinta : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmResaRespinta(QWidget* parent = nullptr);

    int IDUscita = 0;
    bool ret = false;

    QLabel* lblDescrizione;
    QLabel* lblNumero;
    QLineEdit* txtQta;
    QPushButton* cmdOk;
    QPushButton* CmdClose;

    void ResaInitialize();
    bool ResaSave();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOk_Click();
};
