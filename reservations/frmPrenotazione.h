#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct PrenotazioneDati;

// The reservation editor: a new-number reservation (the coming issues of a title), a back-issue
// reservation (one issue to request), or a valued one (a reserved issue). The opener sets every
// field before the showing; with OnlyView only the note and the suspension can be changed. After
// a save the window stays open, cleared for the next reservation of the same customer, unless
// it shows an existing record. ret is true after a save or "Chiudi".
class frmPrenotazione : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDPrenotazione MEMBER IDPrenotazione)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(bool flgNuovoNumero MEMBER flgNuovoNumero)
    Q_PROPERTY(bool flgValorizzata MEMBER flgValorizzata)
    Q_PROPERTY(bool OnlyView MEMBER OnlyView)
    Q_PROPERTY(int IDCliente MEMBER IDCliente)

public:
    explicit frmPrenotazione(QWidget* parent = nullptr);

    int IDPrenotazione = 0;
    bool ret = false;
    bool flgNuovoNumero = false;
    bool flgValorizzata = false;
    bool OnlyView = false;
    int IDCliente = 0;

    QLineEdit* txtCliente;
    QLineEdit* txtDescrizioneTitolo;
    QGroupBox* FrameUscita;
    QLineEdit* txtUscita;
    QLineEdit* txtFornito;
    QLineEdit* txtGiacenza;
    QLineEdit* txtDataOrdine;
    QLineEdit* txtCopiePrenotate;
    QLineEdit* txtNumeroUscite;
    QLineEdit* txtCopieEvase;
    QLineEdit* txtNote;
    QGroupBox* fraDays;
    QListWidget* lstDays;
    QGroupBox* fraSospesa;
    QCheckBox* chkSospesa;
    QCheckBox* chksospesatempo;
    QGroupBox* frasospesatempo;
    QDateEdit* dtpda;
    QDateEdit* dtpa;
    QCheckBox* CheckEvasa;
    QLineEdit* txtDataEvasione;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    void PrenotazioneShow();
    void SetControls();
    void DaysLoad();
    bool UscitaFind(bool soloTitolo);
    void UscitaLoadInfo(int IDUscitaScelta);
    void PrenotazioneClearMaschera();
    bool PrenotazioneSave();
    void ClienteSearch();
    void TitoloSearch();

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IDProd = 0;
    int IDUscita = 0;
    bool giorniInCambio = false;

    PrenotazioneDati dati() const;
    void lstDays_ItemCheck(QListWidgetItem* voce);
    void sospensioneMostra();
    void giorniMostra(bool quotidiano);
};
