#pragma once

#include <QList>

#include "core/FinestraDialogo.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Configura Registratori di Cassa": whether a register is in use, its model, its serial port
// and the folder of its receipt files. A save writes every row in one transaction, reloads the
// register's values and applies them to the sale's windows and serial port.
class frmConfigRegistratori : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmConfigRegistratori(QWidget* parent = nullptr);

    void LoadParametriRegistratore();
    void Abilita();
    void AbilitaRegistratore();
    bool cmdSalva_Click();

    QCheckBox* chkRegistratore;
    QList<QRadioButton*> Option1;
    QLabel* lblRegistratore;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtSerialPort;
    QLineEdit* txtSerialConfig;
    QList<QRadioButton*> optHandShaking;
    QGroupBox* Frame2;
    QLineEdit* txtRegCassaPath;
    QPushButton* cmdRegCassaFilePathName;
    QPushButton* CmdTestReg;
    QPushButton* cmdReparti;
    QPushButton* cmdSalva;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;

private:
    int scelto(const QList<QRadioButton*>& opzioni) const;
    void sceltaImposta(const QList<QRadioButton*>& opzioni, int indice);
    void cartellaCarica();

    QButtonGroup* modelli_;
    QButtonGroup* flussi_;
};
