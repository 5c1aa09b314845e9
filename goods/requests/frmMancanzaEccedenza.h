#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Mancanza/Eccedenza": one claim by hand on a delivery note still open. The user picks the note
// (F4), one of its titles (F6) and types the copies: negative for a shortage, positive for an
// excess. The pending claim on that note is loaded and saved over; the stock moves by the
// difference. ret is true after a save.
class frmMancanzaEccedenza : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmMancanzaEccedenza(QWidget* parent = nullptr);

    bool ret = false;
    int IDMancanzaEccedenza = 0;
    int IDDL = 0;
    int IDDocumento = 0;
    int IDUscita = 0;
    int IDDocumentoRiga = 0;

    QLineEdit* txtBolla;
    QLineEdit* txtUscita;
    QComboBox* cboDL;
    QLineEdit* txtFornito;
    QLineEdit* txtGiacenza;
    QLineEdit* txtCopieRichieste;
    QPlainTextEdit* txtNote;
    QLineEdit* txtBarcode;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    void BolleList();
    void TitoloSearch();
    void MancanzaEccedenzaLoad(int IDUscita);
    void cmdOk_Click();

protected:
    void Caricamento() override;

private:
    int IDDLSelezionato() const;
};
