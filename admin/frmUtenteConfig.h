#pragma once

#include <QList>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QPushButton;

// "Configurazione Utenti": the functions one user may use. Check1 holds the 31 boxes, whose
// captions are the permission names.
class frmUtenteConfig : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmUtenteConfig(QWidget* parent = nullptr);

    QComboBox* CboUtenti;
    QPushButton* cmdCerca;
    QList<QCheckBox*> Check1;
    QCheckBox* chkSelect;
    QPushButton* cmdSalva;
    QPushButton* cmdChiudi;

    void UtentiLoad();
    void LabelLoad();
    bool UtenteLivSave();

protected:
    void Caricamento() override;

private:
    void cmdSalva_Click();
    int utenteScelto() const;  // the key of the chosen entry; 0 for none or the first one
};
