#pragma once

#include "reservations/ListaUsciteAperte.h"

class AccountSmsPannello;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "INVIO SMS PRENOTAZIONI CLIENTI": the open reserved issues as the counter's serving window
// lists them, with whether each customer was told; the ticked ones' customers are told by SMS
// that their copy can be collected. The main window stays disabled while this one is open.
class frmSmsprenotazioni : public ListaUsciteAperte {
    Q_OBJECT
public:
    explicit frmSmsprenotazioni(QWidget* parent = nullptr);

    enum AltreColonne { cSMS = cIDProd + 1, cIDPrenotazioneUscita };

    AccountSmsPannello* Frame3;
    QLineEdit* Text1;
    QPushButton* CmdSMS;
    QGroupBox* Frameinvio;
    QListWidget* List1;
    QLineEdit* Text2;
    QLabel* lblStato;
    QPushButton* Command5;

    void CmdSMS_Click();

    // A run is not left half-way: the window stays until it ends.
    void reject() override;

protected:
    void Caricamento() override;
    void hideEvent(QHideEvent* event) override;
    QStringList AltreColonne(const Query& q) const override;
    void RicercaFinita(int righe) override;

private:
    bool mInCorso = false;
    void principaleAbilita(bool abilitata);
};
