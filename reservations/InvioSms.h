#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "sms/Costanti.h"

class Connection;

// What the two SMS windows share, without widgets: the gateway's settings, the meaning of the
// library's result codes, the customers' numbers and the texts of the run.

// The gateway, from the workstation's Nevari.ini:
//   [SMS]
//   Host=sms.esempio.it     the gateway's host (nothing is sent while it is not set)
//   Porta=80                its port (80 unless set)
//   TimeOut=30              seconds a reply is waited for (30 unless set)
//   Sito=https://...        the provider's web site, where the account and credits are bought
struct ImpostazioniSms {
    QString host;
    int porta = VelmoSMS::kPortaPredefinita;
    int timeOutMs = VelmoSMS::kTimeOutPredefinitoMs;
    QString sito;
};
ImpostazioniSms ImpostazioniSmsGet();
// Hands the settings to the library; false (nothing handed) when the host is not set.
bool GatewaySmsImposta();
extern const QString kGatewayNonImpostato;

// The log's text for a result code and whether the row is marked "Non inviato".
struct EsitoSms {
    QString messaggio;
    bool nonInviato = false;
};
// The code a window gives when the user declines to send again.
constexpr short kGiaAvvertito = 505;
EsitoSms EsitoInvio(short codice);
// "Invio a ", who, " ", the message, " " and the mark.
QString RigaInvio(const QString& destinatario, const EsitoSms& esito);

// The digits 0 to 9 of the text, in order.
QString SoloCifre(const QString& testo);
// A typed number: digits with an optional "+" in front, blanks dropped; empty when it is not one.
QString NumeroDigitato(const QString& testo);

// A customer's number: its mobile number when not blank, else its phone number, else empty.
QString NumeroCliente(Connection& cn, int IDSoggetto);

struct ClienteSms {
    int id = 0;
    QString ragioneSociale;
    QString numero;  // as NumeroCliente
};
// Every party of type CL.
QList<ClienteSms> ClientiSms(Connection& cn);
// The list's entry: the key right-aligned in 4, "-", the name, " - ", the number.
QString VoceCliente(const ClienteSms& c);
// The first name from da on that contains the text, any case; when none and da was not the
// first, once more from the first. -1 when none.
int ClienteCerca(const QStringList& nomi, const QString& testo, int da);

// The pick-up notice of a reserved issue.
QString TestoRitiro(const QString& titolo, const QString& uscita);
