#pragma once

#include <QGroupBox>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class VelmoSMS_CORE;

// "Invio Sms in corso" of the two SMS windows: the run's status line, its log in a fixed-pitch
// font and the credit during the run, on the foot's row with room for a button.
struct RiquadroInvio {
    QGroupBox* frame;
    QLabel* stato;
    QListWidget* log;
    QLineEdit* crediti;
    QHBoxLayout* piede;
};
RiquadroInvio RiquadroInvioCrea(QWidget* owner, const char* nomeStato);

// "Dati sever SMS" of the two SMS windows: the account's boxes, the password toggle and
// "&Aggiorna", and every exchange with the gateway the windows make. One exchange runs at a time
// in the whole program: while one waits, another is not started.
class AccountSmsPannello : public QGroupBox {
    Q_OBJECT
public:
    AccountSmsPannello(const QString& etichettaUtente, QWidget* parent = nullptr);

    QLineEdit* Textid;
    QLineEdit* Textpassw;
    QLineEdit* Textnomevis;
    QPushButton* Command4;
    QPushButton* Command2;

    // The stored account into the boxes (a missing row leaves its box), then its credit into the
    // box. An account that cannot be read is told to the user, and nothing goes to the gateway
    // until a password is typed or the account is saved.
    void Carica(QLineEdit* credito);
    // "&Aggiorna": the three rows in one transaction; false (told, logged) when not saved.
    bool Salva();
    // Whether an exchange may start: none waits, the gateway is set, the account is known. With
    // avvisa the user is told why not.
    bool Pronto(bool avvisa);
    static bool InScambio();
    // One credit read with the account in the boxes, shown in the box; the last credit known when
    // no exchange may start.
    void Credito(QLineEdit* casella);
    // One send with the account in the boxes and the progress window; the library's code.
    short Invia(const QString& testo, const QString& mittente, const QString& numero);
    void PasswordMostra();

private:
    void account(VelmoSMS_CORE& sms) const;
    bool mLeggibile = true;
};
