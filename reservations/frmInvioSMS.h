#pragma once

#include <QList>

#include "core/FinestraDialogo.h"
#include "reservations/InvioSms.h"

class AccountSmsPannello;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// "Invio SMS": a free text to one typed number or to the chosen customers, the account's credit
// and the shop's SMS account. Three panels in turn: the information, the sending, the run.
class frmInvioSMS : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmInvioSMS(QWidget* parent = nullptr);

    QStackedWidget* pannelli;
    QGroupBox* Frame2;
    QLabel* Label1;
    QLabel* Label8;
    QPushButton* cmdokstampa;
    QGroupBox* Frame1;
    QListWidget* ListCL;
    QCheckBox* Check1;
    QLineEdit* Textcerca;
    QPushButton* Command6;
    AccountSmsPannello* Frame3;
    QPlainTextEdit* txttesto;
    QCheckBox* Check4;
    QLineEdit* Texttelsingolo;
    QLineEdit* Text1;
    QPushButton* Command3;
    QPushButton* Command1;
    QGroupBox* Frameinvio;
    QLabel* Label5;
    QListWidget* List1;
    QLineEdit* Text2;
    QPushButton* Command5;

    void cmdokstampa_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();
    void Label1_Click();

    // A run is not left half-way: the window stays until it ends.
    void reject() override;

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The customers' numbers, in list order: from their records, not from the entries' texts.
    QList<ClienteSms> mClienti;
    QString mUltimaRicerca;
    int mPosizioneRicerca = 0;
    bool mInCorso = false;

    void invia(const QString& destinatario, const QString& numero);
};
