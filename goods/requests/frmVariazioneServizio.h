#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
struct VariazioneUscita;

// "Variazione Servizio": enters service variations one after another. The title comes from a
// scanned barcode of one of its issues (Enter) or from the title picker (F6); the window shows
// that cover number, stock and supplied copies, the user types the copies asked for and
// optionally the end; each save adds one row and empties the entry. ret is true once a save ran.
class frmVariazioneServizio : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDVariazione MEMBER IDVariazione)

public:
    explicit frmVariazioneServizio(QWidget* parent = nullptr);

    bool ret = false;
    int IDVariazione = 0;
    int IDDL = 0;
    int IDProd = 0;
    int IDUscita = 0;

    QComboBox* cboDL;
    QLineEdit* txtBarcode;
    QLineEdit* txtTitolo;
    QLineEdit* txtNumCopertina;
    QLineEdit* txtGiacenza;
    QLineEdit* txtFornitoUltimoNumero;
    QLineEdit* txtCopie;
    QLineEdit* txtNumFineVar;
    QCheckBox* chkData;
    QDateEdit* dtpDataFineVar;
    QLineEdit* txtNote;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    void TitoloFind();
    bool VariazioneFind();
    void CercaTitoliBarcode();
    void Save();
    bool VariazioneClear();

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool VariazioneSave();
    void chkData_Click();
    void UscitaMostra(const VariazioneUscita& u);
};
