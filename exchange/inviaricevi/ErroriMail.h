#pragma once

#include <QString>
#include <QStringList>

// The mail of the latest error log to the shop's dealer (the party of type "CC"). The mail
// goes by SMTP with the account of the workstation configuration, or through a configured
// mail program started with an argument list; the user sees the message and confirms it first.

// The account, from the element <mail> of the configuration file:
//   <mail server="smtp://host:port" user="..." password="..." from="..."/>  (smtps:// for TLS)
// or a mail program, one <arg> per argument, where %DESTINATARIO%, %OGGETTO%, %TESTO% and
// %ALLEGATO% stand for the message's parts:
//   <mail><comando><arg>programma</arg><arg>--to=%DESTINATARIO%</arg>...</comando></mail>
struct MailAccount {
    QString server;
    QString user;
    QString password;
    QString from;
    QStringList comando;
};
MailAccount MailAccountLeggi(const QString& configPath);

struct MailMessaggio {
    QString destinatario;
    QString oggetto;
    QString testo;
    QString allegato;  // a file's full path; none when empty
};

// The outcome of a send, as the mail error codes number it; each SMTP failure takes the code whose
// text means the same (MailErroreTesto).
constexpr int kMailInviata = 0;
constexpr int kMailAnnullata = 32001;          // cancelled by the user
constexpr int kMailErrore = 32002;             // any other failure
constexpr int kMailLogin = 32003;              // login refused, or no way to log in (no account, no common method)
constexpr int kMailDiscoPieno = 32004;         // the server has no room for the message
constexpr int kMailMemoria = 32005;            // out of memory
constexpr int kMailAccessoNegato = 32006;      // the server refuses the sender
constexpr int kMailAllegatoAssente = 32011;    // the attachment is not there
constexpr int kMailAllegatoApertura = 32012;   // the attachment cannot be read
constexpr int kMailDestinatario = 32014;       // the server refuses the recipient
constexpr int kMailTroppoGrande = 32018;       // the message exceeds the server's size
constexpr int kMailRete = 32023;               // the server cannot be reached, or the connection broke
constexpr int kMailDestinatarioErrato = 32025; // the recipient's address is not an address
constexpr int kMailNonSupportata = 32026;      // the account's server address has a scheme other than smtp or smtps
constexpr int kMailNessunDestinatario = 32057; // no recipient address
// With a mail program the outcome is not known: it is only started.
constexpr int kMailAffidata = -1;

int MailInvia(const MailAccount& account, const MailMessaggio& messaggio);
// The text of a mail error code (32000 to 32058), its two lines joined by CR LF; empty for any
// other code.
QString MailErroreTesto(int codice);

// The newest error log ("Errore_????_??_??.txt", the last name in order) of the folder; empty
// when there is none.
QString ErroreLogUltimo(const QString& cartella);

// The whole button: the dealer's address, the newest log of the program's LOGS folder, the
// message shown for confirmation, the send, the log deleted only after an SMTP send that went.
void ErroriLogInvia(const QString& configPath);
