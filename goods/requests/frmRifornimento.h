#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct VariazioneUscita;

// "Rifornimento": enters restocking requests one after another (IDRifornimento 0) or changes a
// stored one. The issue comes from a scanned barcode (Enter) or the issue picker (F6); the window
// shows its stock and supplied copies, the user types the copies and a note. A new request
// clears the window after its save, a changed one closes it. A request sent or answered already,
// and an answer row, open read-only: a change would never reach the distributor. ret is true
// after a save and after "Chiudi  ".
class frmRifornimento : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDRifornimento MEMBER IDRifornimento)

public:
    explicit frmRifornimento(QWidget* parent = nullptr);

    bool ret = false;
    int IDRifornimento = 0;
    int IDUscita = 0;
    int IDDL = 0;

    QComboBox* cboDL;
    QLineEdit* txtBarcode;
    QLineEdit* txtDescrizioneTitolo;
    QLineEdit* txtUscita;
    QLineEdit* txtCopieRichieste;
    QLineEdit* txtGiacenza;
    QLineEdit* txtFornito;
    QPlainTextEdit* txtNote;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    void CercaTitoliBarcode();
    void UscitaFind();
    void Save();
    void RifornimentoClear();

protected:
    void Caricamento() override;
    void DopoCaricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UscitaDatiLoad();
    void RifornimentoLoad(int chiave);
    bool CopieRichiesteCheck();
    bool RifornimentoSave(int copie);
    void SolaLettura(bool sola);
    void UscitaMostra(const VariazioneUscita& u);

    bool mSolaLettura = false;
};
