#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Evento": one scheduled event. The opener sets IDEvento (0 for a new event), shows it modally,
// then reads ret (true when it was saved). The parameter pairs show as the chosen action has
// them; each is checked when the focus leaves it for another field and again on "&Salva", so
// that no value below its minimum, outside "BC"/"RR" or with a blank is stored.
class frmEvento : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDEvento MEMBER IDEvento)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmEvento(QWidget* parent = nullptr);

    int IDEvento = 0;
    bool ret = false;

    QLineEdit* txtDescrizione;
    QComboBox* cboAzione;
    QTimeEdit* dtpOra;
    QLineEdit* txtDataScadenza;
    QCheckBox* chkIgnorabile;
    QLabel* lblParameter[2];
    QLineEdit* txtParameter[2];
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    bool EventoLoad();
    bool EventoSave();
    void ParametersSet(const QString& Azione, const QString& Parametri);
    QString ParametersGet(const QString& Azione) const;
    // The check of pair indice for the chosen action: false after its message, with the focus
    // back in the box.
    bool ParametroValida(int indice);

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdSave_Click();
};
