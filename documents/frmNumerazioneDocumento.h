/*
 * Declares the dialog that shows a named counter and writes back the value typed for it, telling
 * the caller through ret whether it was saved.
 */
#pragma once

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;

// The value of one document counter, set by hand.
class frmNumerazioneDocumento : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmNumerazioneDocumento(QWidget* parent = nullptr);

    // Key for both the load and the save.
    QString NomeContatore;
    bool ret = false;

    QLineEdit* txtDescrizione;
    QLineEdit* txtValore;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    bool NumerazioneDocumentoLoad();
    bool NumerazioneDocumentoSave();

protected:
    void Caricamento() override;

private:
    void cmdSave_Click();
    int mValore = 0;
};
