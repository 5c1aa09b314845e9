#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct UscitaExtraCampi;

// "Fornitura Extra": copies of an issue that came with the note being checked although the note
// does not list them. The issue is found by its barcode (F5), by its title (F6, the title's
// latest issue as the model of a new one) or entered by hand ("Nuovo Prodotto"); confirming
// saves the issue and a ticked row of the note, and adds the row to the check's grid. The opener
// sets IDDL and IDBolla and may read ret.
class frmFornituraExtra : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDBolla MEMBER IDBolla)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmFornituraExtra(QWidget* parent = nullptr);

    int IDBolla = 0;
    int IDDL = 0;
    bool ret = false;

    // The window's state, read by the tests.
    int IDUscita = 0;
    int IDProd = 0;
    bool UscitaEsistente = false;
    bool Modificato = false;

    QLineEdit* txtBarcodeExtra;
    QLineEdit* txtTitolo;
    QLineEdit* txtTestata;
    QLineEdit* txtSottotitolo;
    QLineEdit* txtNumeroCopertina;
    QLineEdit* dtpDataUscita;
    QLineEdit* txtPrezzoCopertina;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtFornito;
    QLineEdit* txtCopieArrivateIniziali;
    QLineEdit* txtNoteNumDL;
    QLineEdit* txtNoteNumEdicola;
    QCheckBox* chkContoDeposito;
    QLineEdit* txtScontoEdicola;
    QLineEdit* txtPrezzoCessione;
    QLineEdit* txtSovrapprezzo;
    QLineEdit* txtScorporoIVA;
    QLineEdit* txtCopieContoDeposito;
    QLineEdit* dtpDatapresFattContoDeposito;
    QLineEdit* txtIDProdotto;
    QLineEdit* txtCodTitolo;
    QLineEdit* txtCodInforete;
    QLineEdit* txtDL;
    QLineEdit* txtFIEGDL;
    QLineEdit* txtBarcode;
    QLineEdit* txtScadenzaResa;
    QLineEdit* Textdatascadenzaresa;
    QPushButton* cmdNew;
    QPushButton* CmdConfirm;
    QPushButton* CmdClose;

    void ResaInitialize();
    bool ResaExtraUscitaDatiLoad(int IDUscita);
    int CercaPerBarcode(const QString& Barcode);
    bool UsciteFind();
    void SetContols();
    void txtBarcodeExtra_Enter();
    void cmdNew_Click();
    void CmdConfirm_Click();
    void CmdClose_Click();

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields that a found issue fixes.
    void Blocca(bool bloccati);
    // A model's data with the proposed cover number; false when its number cannot be increased.
    bool ModelloCarica(int modello, const char* procedura);
    void CampiMostra(const UscitaExtraCampi& c);
    bool Salva();
};
