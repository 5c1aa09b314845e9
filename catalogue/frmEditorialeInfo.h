#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Informazioni Aggiuntive Edicola": the shop's notes on an issue and its title. The opener sets
// IDUscita and Modify (false shows them read-only) and reads nothing back.
class frmEditorialeInfo : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool Modify MEMBER Modify)
public:
    explicit frmEditorialeInfo(QWidget* parent = nullptr);

    int IDUscita = 0;
    bool Modify = false;

    QLabel *lblTitolo, *lblSottotitolo;
    QLineEdit *txtDescrizioneAgg, *txtLocazione, *txtNoteEdicola;
    QPushButton *cmdSalva, *cmdChiudi;

    bool SetControls();
    bool UscitaInfoLoad(int IDUscita);
    bool InfoSave(int IDUscita);

protected:
    void Caricamento() override;
};
