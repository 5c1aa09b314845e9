#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Resa Extra": adds rows to an open returns note for copies the call-up did not list. The issue
// is found by its barcode or through the issue picker (F6); each save writes one ticked row and
// clears the dialog for the next one, which stays open until "Chiudi". The opener sets IDDL and
// IDBolla and reads ret (True once a row was saved) after it closes.
class frmResa : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int IDBolla MEMBER IDBolla)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmResa(QWidget* parent = nullptr);

    int IDDL = 0;
    int IDBolla = 0;
    bool ret = false;

    // The window's state, read by the tests.
    int IDUscitaExtra = 0;
    bool BarcodeControllo = false;

    QLineEdit* txtTitolo;
    QLineEdit* txtBarcodeExtra;
    QLineEdit* txtUscita;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtFornito;
    QLineEdit* txtGiacenza;
    QComboBox* CboCausali;
    QLineEdit* txtQta;
    QPushButton* CmdClose;
    QPushButton* CmdConfirm;

    void ResaInitialize();
    bool UsciteFind();
    bool ResaSave();
    void CmdConfirm_Click();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResaExtraUscitaDatiLoad(int IDUscita);
    void UscitaMostra(int IDUscita, const char* procedura);
    void txtBarcodeExtra_KeyDown();
};
