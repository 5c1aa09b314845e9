#pragma once

#include <QString>
#include <QtGlobal>

#include "sms/Costanti.h"

#if defined(VelmoSMSCORE_EXPORTS)
#define VELMOSMS_EXPORT Q_DECL_EXPORT
#else
#define VELMOSMS_EXPORT Q_DECL_IMPORT
#endif

// Sends one SMS message or reads the account's credit through the provider's gateway. Every
// instance shares the one exchange of the process: a second exchange asked while one waits is
// refused with 502 and the running one goes on untouched. Works on the user-interface thread;
// while an exchange waits, the caller's events run.
class VELMOSMS_EXPORT VelmoSMS_CORE {
public:
    // Where the gateway is: the program reads it from the workstation's settings. Without a
    // host nothing is sent (502).
    struct Gateway {
        QString host;
        int porta = VelmoSMS::kPortaPredefinita;
        int timeOutMs = VelmoSMS::kTimeOutPredefinitoMs;
    };
    static void impostaGateway(const Gateway& gateway);
    static Gateway gateway();

    // Last result code in decimal ("0" before the first exchange of this instance).
    QString codiceErrore() const;
    // One credit check, then the credit last reported.
    short nSms();

    void setNick(const QString& nick);
    QString nick() const;
    void setPass(const QString& pass);
    QString pass() const;
    // "True"/"False" in any case, or a number (0 False); anything else is refused (false) and
    // the flag stays.
    bool setMostraPausa(const QString& valore);
    QString mostraPausa() const;

    short checkUtente();
    short inoltra(const QString& testoSMS, const QString& mittente, const QString& destinatario);

private:
    static QString codificaTesto(const QString& testo);
    static QString esaDueCifre(int codice);
    short scambio(bool invio, const QString& testo, const QString& mittente, const QString& numero);

    QString nick_;
    QString pass_;
    bool mostraPausa_ = false;
    short nSms_ = 0;
    short codiceErrore_ = 0;
};
