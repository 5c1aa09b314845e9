#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Utente": one user of the shop's database. The opener sets IDUtente (0 for a new user),
// shows it modally, then reads ret. The stored password is never shown: the password box
// starts empty, and left empty it keeps the stored one.
class frmUtente : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUtente MEMBER IDUtente)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmUtente(QWidget* parent = nullptr);

    int IDUtente = 0;
    bool ret = false;

    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLineEdit* txtDescrizione;
    QCheckBox* chkAdmin;
    QPushButton* cmdSalva;
    QPushButton* cmdChiudi;

    void UtenteLoad();
    bool UtenteSave();

protected:
    void Caricamento() override;

private:
    void cmdSalva_Click();
    bool mNomeInUso = false;
};
